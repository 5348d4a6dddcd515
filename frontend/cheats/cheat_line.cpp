/*
 * Joins and splits a line at its first bar through the local 8-bit encoding, and checks that a
 * pair survives that round trip.
 */
#include "frontend/cheats/cheat_line.h"

QByteArray cheat_line(const QString& code, const QString& description) {
  return (code + '|' + description).toLocal8Bit();
}

bool parse_cheat_line(const QByteArray& line, QString& code, QString& description) {
  const int bar = line.indexOf('|');
  if (bar < 0) return false;
  code = QString::fromLocal8Bit(line.left(bar));
  description = QString::fromLocal8Bit(line.mid(bar + 1));
  return true;
}

bool cheat_line_storable(const QString& code, const QString& description, int max_bytes) {
  // A bar in the code would move the split, and a line end would cut the line in two.
  if (code.contains('|') || description.contains('\n') || description.contains('\r')) return false;
  const QByteArray line = cheat_line(code, description);
  QString code_back, description_back;
  return line.size() <= max_bytes && parse_cheat_line(line, code_back, description_back) && code_back == code &&
         description_back == description;
}
