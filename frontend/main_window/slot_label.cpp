/*
 * Formats save-slot menu labels: the slot number counted from 1, followed by either the stamp's
 * local date and time or a given word.
 */
#include "frontend/main_window/slot_label.h"

#include <QDateTime>

QString slot_label(int slot, std::int64_t stamp) {
  QString label = QString::number(slot + 1);
  if (stamp == 0) return label;
  QDateTime when = QDateTime::fromSecsSinceEpoch(std::uint32_t(stamp), Qt::LocalTime);
  return label + QStringLiteral(" - ") + when.toString(QStringLiteral("ddd d. MMMM yyyy - hh:mm:ss"));
}

QString worded_slot_label(int slot, const QString& word) { return slot_label(slot, 0) + QStringLiteral(" - ") + word; }
