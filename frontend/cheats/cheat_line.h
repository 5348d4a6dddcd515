// One line of a cheat file: the code as typed, "|", the description, in the
// system's 8-bit encoding. Codes never hold "|", so a line splits at its
// first one and a description may hold more.
#pragma once

#include <QByteArray>
#include <QString>

// Without the line end.
QByteArray cheat_line(const QString& code, const QString& description);
// False for a line without "|".
bool parse_cheat_line(const QByteArray& line, QString& code, QString& description);
// Whether the pair is written as a line that reads back as the same pair and
// is no longer than `max_bytes`.
bool cheat_line_storable(const QString& code, const QString& description, int max_bytes);
