/*
 * Shows an Exception's text in an error box, with a fixed text if showing it throws.
 */
#include "frontend/support/exception.h"

#include "frontend/support/msg_box.h"

bool Exception::show() const {
  if (text.isEmpty()) return false;
  try {
    MsgBox::error(text, QString());
  } catch (...) {
    MsgBox::error(QStringLiteral("Unhandled error! Here goes nothing!"), QString());
  }
  return true;
}
