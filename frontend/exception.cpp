/*
 * Shows the exception's text in an error box, and shows a fixed message if that throws.
 */
#include "frontend/exception.h"

#include "frontend/msg_box.h"

bool Exception::show() const {
  if (text.isEmpty()) return false;
  try {
    MsgBox::error(text, QString());
  } catch (...) {
    MsgBox::error(QStringLiteral("Unhandled error! Here goes nothing!"), QString());
  }
  return true;
}
