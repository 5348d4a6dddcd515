/*
 * instance() hands out one static list. A code is accepted only when its lower-cased text matches
 * one of three forms and the core decodes it, and after each change the active codes are copied
 * into the host's table. Add, edit and toggle copy the list first and put the copy back when the
 * host refuses a code, so they then return false with the list as it was.
 */
#include "frontend/cheats/cheat_list.h"

#include "core/emulator.h"
#include "frontend/cheats/cheat_host.h"
#include "frontend/cheats/cheat_line.h"

#include <QRegularExpression>

namespace {

struct CodeForm {
  QRegularExpression pattern;
  // 1 for the nine-digit form, which alone keeps the decoded compare value; 0 for the forms
  // starting with "00".
  int type;
};

// Compiled on the first check; each must match the whole lower-cased code.
const std::vector<CodeForm>& code_forms() {
  static const std::vector<CodeForm> forms = {
      {QRegularExpression(QRegularExpression::anchoredPattern("([0-9a-f]){3}(-)?([0-9a-f]){3}(-)?([0-9a-f]){3}")), 1},
      {QRegularExpression(QRegularExpression::anchoredPattern("00([0-9a-f]){4}(:)?([0-9a-f]){2}")), 0},
      {QRegularExpression(QRegularExpression::anchoredPattern("00([0-9a-f]){2}(-)?([0-9a-f]){4}")), 0},
  };
  return forms;
}

}  // namespace

CheatList& CheatList::instance() {
  static CheatList list;
  return list;
}

bool CheatList::decode(const QString& code, CheatEntry& entry) {
  const QString lower = code.toLower();
  for (const CodeForm& form : code_forms()) {
    if (!form.pattern.match(lower).hasMatch()) continue;
    // A code of one of the forms is plain ASCII, and the core's decoding of
    // it is the one that counts.
    const QByteArray text = lower.toLatin1();
    CheatCode decoded;
    // A code that matches a form but that the core refuses fails without trying the later forms.
    if (!Emulator::decode_cheat(text.constData(), decoded)) return false;
    entry.type = form.type;
    entry.address = int(decoded.address);
    entry.value = decoded.value;
    entry.compare = form.type == 1 ? decoded.compare : 0;
    return true;
  }
  return false;
}

int CheatList::active_count() const {
  int n = 0;
  for (const CheatEntry& e : entries_) n += e.active ? 1 : 0;
  return n;
}

// Always false, so `sync_to_core() || restore(...)` rolls back and reports the failure in one
// expression.
bool CheatList::restore(std::vector<CheatEntry> before) {
  entries_ = std::move(before);
  sync_to_core();
  return false;
}

bool CheatList::add(const QString& code, const QString& description, bool active) {
  CheatEntry entry;
  if (count() >= kMaxEntries || !decode(code, entry) || !cheat_line_storable(code, description, kMaxLineBytes))
    return false;
  if (active && active_count() >= kMaxActive) return false;
  entry.active = active;
  entry.code = code;
  entry.description = description;
  std::vector<CheatEntry> before = entries_;
  entries_.push_back(entry);
  return mark_changed(sync_to_core() || restore(std::move(before)));
}

bool CheatList::edit(int position, const QString& code, const QString& description) {
  CheatEntry entry;
  if (position < 0 || position >= count() || !decode(code, entry) ||
      !cheat_line_storable(code, description, kMaxLineBytes))
    return false;
  std::vector<CheatEntry> before = entries_;
  entry.active = entries_[std::size_t(position)].active;
  entry.code = code;
  entry.description = description;
  entries_[std::size_t(position)] = entry;
  return mark_changed(sync_to_core() || restore(std::move(before)));
}

bool CheatList::remove(int position) {
  if (position < 0 || position >= count()) return false;
  // No copy is kept: the removal stands, and the return tells whether the host took the remaining
  // active codes.
  entries_.erase(entries_.begin() + position);
  changed_ = true;
  return sync_to_core();
}

bool CheatList::toggle(int position) {
  if (position < 0 || position >= count()) return false;
  CheatEntry& entry = entries_[std::size_t(position)];
  // Switching a code on is refused at the limit; switching one off always goes ahead.
  if (!entry.active && active_count() >= kMaxActive) return false;
  std::vector<CheatEntry> before = entries_;
  entry.active = !entry.active;
  return sync_to_core() || restore(std::move(before));
}

bool CheatList::sync_to_core() {
  // With no host, every change counts as taken.
  if (!host_) return true;
  host_->clear_cheats();
  bool all_taken = true;
  for (const CheatEntry& e : entries_)
    if (e.active) all_taken = host_->add_cheat(e.code.toLatin1().constData()) && all_taken;
  return all_taken;
}
