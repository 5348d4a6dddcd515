/*
 * Splits a recent-list entry into its system key and path, preferring the spaced separator, and
 * marks the result valid only when a path remains.
 */
#include "frontend/recent_entry.h"

RecentEntry split_recent_entry(const QString& entry) {
  static const QString separator = QStringLiteral(" | ");
  int at = entry.indexOf(separator);
  int length = separator.size();
  if (at < 0) {
    at = entry.indexOf(QLatin1Char('|'));
    length = 1;
  }
  if (at < 0) return {};
  RecentEntry result{true, entry.left(at).trimmed(), entry.mid(at + length).trimmed()};
  result.valid = !result.path.isEmpty();
  return result;
}
