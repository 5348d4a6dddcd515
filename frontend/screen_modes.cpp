/*
 * Checks whether a whole text is a width-by-height mode with 3- or 4-digit sides.
 */
#include "frontend/screen_modes.h"

#include <QRegularExpression>

bool ScreenModes::is_mode_text(const QString& text) {
  static const QRegularExpression mode(QRegularExpression::anchoredPattern(
      QStringLiteral("[1-9]{1}[0-9]{2,3}[x][1-9]{1}[0-9]{2,3}")));
  return mode.match(text).hasMatch();
}
