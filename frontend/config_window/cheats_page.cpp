/*
 * The cheats page's actions, built on the CheatList singleton. build lays out a code row and a
 * description row, each a field with two buttons, above a three-column tree. Every button, a click
 * on a row or a row's activation reads the tree's current row as a list position and asks the list
 * for the change. When the list refuses, a translated warning is shown. After any change the tree
 * is rebuilt from the list, so the page holds no copy of its own.
 */
#include "frontend/config_window/cheats_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "frontend/cheats/cheat_line.h"
#include "frontend/cheats/cheat_list.h"
#include "frontend/config_window/page_layout.h"
#include "frontend/support/language.h"
#include "frontend/support/msg_box.h"

namespace {

constexpr int row_spacing = 10;
constexpr int field_gap = 10;
constexpr int tree_gap = 30;
constexpr int bottom_gap = 15;
constexpr int active_column_width = 100;
constexpr int code_column_width = 150;

// The tree's column indexes, matching setColumnCount(3) and the header labels in retranslate.
enum Column { ActiveColumn = 0, CodeColumn = 1, DescriptionColumn = 2 };

// Lays out the field and then its two buttons; the caller adds the row to the page layout.
QHBoxLayout* button_row(QLineEdit* field, QPushButton* first, QPushButton* second) {
  auto* row = new QHBoxLayout;
  row->setSpacing(row_spacing);
  row->addWidget(field);
  row->addWidget(first);
  row->addWidget(second);
  return row;
}

}  // namespace

CheatsGui::CheatsGui() : language(Language::instance()) {}

void CheatsGui::build() {
  page = page_layout::new_page(layout);
  code_label = new QLabel;
  code_edit = new QLineEdit;
  add = new QPushButton;
  del = new QPushButton;
  description_label = new QLabel;
  description_edit = new QLineEdit;
  activate = new QPushButton;
  edit = new QPushButton;

  layout->addWidget(code_label);
  code_row = button_row(code_edit, add, del);
  layout->addLayout(code_row);
  layout->addSpacing(field_gap);
  layout->addWidget(description_label);
  description_row = button_row(description_edit, activate, edit);
  layout->addLayout(description_row);
  layout->addSpacing(tree_gap);

  tree = new QTreeWidget;
  tree->setColumnCount(3);
  tree->setRootIsDecorated(false);
  tree->setColumnWidth(ActiveColumn, active_column_width);
  tree->setColumnWidth(CodeColumn, code_column_width);
  layout->addWidget(tree);
  layout->addSpacing(bottom_gap);
  page_layout::finish_page(layout);

  retranslate();
  connect(add, &QPushButton::released, this, &CheatsGui::new_code);
  connect(del, &QPushButton::released, this, &CheatsGui::del_code);
  connect(edit, &QPushButton::released, this, &CheatsGui::edit_code);
  connect(activate, &QPushButton::released, this, &CheatsGui::active_code);
  // Once, here: refresh rebuilds the rows, and a connection made there would
  // run a double click's toggle once for every refresh so far.
  connect(tree, &QTreeWidget::itemClicked, this, &CheatsGui::click_item);
  // An activated row (a double click, or Return on the current row) switches that code on or off,
  // as the activate button does.
  connect(tree, &QTreeWidget::itemActivated, this, &CheatsGui::active_code);
  // The page starts locked until a cartridge runs; enable_edits also empties both fields.
  enable_edits(false);
}

void CheatsGui::retranslate() {
  add->setText(language->translate(QStringLiteral("cheat_add_code")));
  del->setText(language->translate(QStringLiteral("cheat_delete_code")));
  code_label->setText(language->translate(QStringLiteral("cheat_code")));
  description_label->setText(language->translate(QStringLiteral("cheat_description")));
  activate->setText(language->translate(QStringLiteral("cheat_active_code")));
  edit->setText(language->translate(QStringLiteral("cheat_edit_code")));
  tree->setHeaderLabels({language->translate(QStringLiteral("cheat_active")),
                         language->translate(QStringLiteral("cheat_code")),
                         language->translate(QStringLiteral("cheat_description"))});
  // Rebuilding the rows lets the "yes"/"no" of the active column follow the new language.
  refresh();
}

void CheatsGui::enable_edits(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{add, del, activate, edit, code_edit, description_edit, tree})
    w->setEnabled(enabled);
  code_edit->clear();
  description_edit->clear();
}

// One row per code, however many the list holds.
void CheatsGui::refresh() {
  // Clearing deletes every row, so no row is current afterwards; edit_code and active_code select
  // their row again for that reason.
  tree->clear();
  const CheatList& list = CheatList::instance();
  const QString yes = language->translate(QStringLiteral("yes"));
  const QString no = language->translate(QStringLiteral("no"));
  for (int i = 0; i < list.count(); ++i) {
    const CheatEntry& entry = list.entry(i);
    auto* row = new QTreeWidgetItem(tree);
    row->setText(ActiveColumn, entry.active ? yes : no);
    row->setText(CodeColumn, entry.code);
    row->setText(DescriptionColumn, entry.description);
  }
}

int CheatsGui::current_position() const {
  const int row = tree->indexOfTopLevelItem(tree->currentItem());
  // A null current item gives -1. A row at or past the list's count is also turned into -1 (with 3
  // codes, row 3 gives -1), so entry() is never given a position the list does not hold.
  return row < CheatList::instance().count() ? row : -1;
}

void CheatsGui::click_item() {
  const int position = current_position();
  if (position < 0) return;
  const CheatEntry& entry = CheatList::instance().entry(position);
  code_edit->setText(entry.code);
  description_edit->setText(entry.description);
}

// The list reports only success or failure, so the cause is found again here. A code that does not
// decode is reported first, then a line that cannot be stored. Any other refusal, such as an
// out-of-range position, falls back to the general invalid-code message.
QString CheatsGui::refusal_key(const QString& code, const QString& description) const {
  CheatEntry decoded;
  if (!CheatList::decode(code, decoded)) return QStringLiteral("cheat_invalid");
  if (!cheat_line_storable(code, description, CheatList::kMaxLineBytes))
    return QStringLiteral("cheat_description_invalid");
  return QStringLiteral("cheat_invalid");
}

void CheatsGui::warn(const QString& key) { MsgBox::warning(language->translate(key), QString()); }

// A refused code leaves both fields as typed, so it can be mended.
void CheatsGui::new_code() {
  CheatList& list = CheatList::instance();
  // Checked here so that a full list gets its own message; add would refuse the code as well, but
  // refusal_key could not tell why.
  if (list.count() >= CheatList::kMaxEntries) return warn(QStringLiteral("cheat_limit"));
  const QString code = code_edit->text(), description = description_edit->text();
  // New codes start inactive, so adding one can never go past the active limit.
  if (!list.add(code, description, false)) return warn(refusal_key(code, description));
  code_edit->clear();
  description_edit->clear();
  refresh();
}

void CheatsGui::edit_code() {
  const int position = current_position();
  if (position < 0) return warn(QStringLiteral("cheat_select"));
  const QString code = code_edit->text(), description = description_edit->text();
  if (!CheatList::instance().edit(position, code, description)) return warn(refusal_key(code, description));
  refresh();
  // Selects the edited row again, which exists because an edit keeps the count, so a following
  // toggle or edit acts on the same code.
  tree->setCurrentItem(tree->topLevelItem(position));
}

void CheatsGui::del_code() {
  const int position = current_position();
  if (position < 0) return warn(QStringLiteral("cheat_select"));
  // After the rebuild no row is current, so the next edit or delete first needs a new selection.
  CheatList::instance().remove(position);
  refresh();
}

// The core applies only so many codes at once: switching on one more is
// refused, and the list and the fields stay as they are.
void CheatsGui::active_code() {
  const int position = current_position();
  if (position < 0) return;
  if (!CheatList::instance().toggle(position)) return warn(QStringLiteral("cheat_active_limit"));
  refresh();
  // Selects the toggled row again, so a repeated Return or a button press acts on the same code.
  tree->setCurrentItem(tree->topLevelItem(position));
}
