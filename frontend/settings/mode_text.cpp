/*
 * Tests a mode text with one pattern, compiled on its first use.
 */
#include "frontend/settings/mode_text.h"

#include <QRegularExpression>

const QString mode_side_pattern = QStringLiteral("[1-9]{1}[0-9]{2,3}");

bool is_mode_text(const QString& text) {
  // E.g. "1280x720" matches; "640x48" and "0800x600" do not.
  static const QRegularExpression mode(
      QRegularExpression::anchoredPattern(mode_side_pattern + QStringLiteral("[x]") + mode_side_pattern));
  return mode.match(text).hasMatch();
}
