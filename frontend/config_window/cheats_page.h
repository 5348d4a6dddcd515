// The cheats page of the configuration window: the running cartridge's cheat
// codes in a tree, two fields and four buttons to add, change, delete and
// switch them on or off. It keeps no codes itself: every action changes the
// cheat list and redraws the tree from it, so tree row i is list position i.
#pragma once

#include <QObject>
#include <QString>

class Language;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

class CheatsGui : public QObject {
  Q_OBJECT

 public:
  CheatsGui();

  void build();
  void retranslate();
  // The buttons, fields and tree take input only while a cartridge runs;
  // either way both fields are emptied.
  void enable_edits(bool enabled);
  void refresh();

  QWidget* widget() const { return page; }
  QLineEdit* code_field() const { return code_edit; }
  QLineEdit* description_field() const { return description_edit; }
  QPushButton* add_button() const { return add; }
  QPushButton* delete_button() const { return del; }
  QPushButton* activate_button() const { return activate; }
  QPushButton* edit_button() const { return edit; }
  QTreeWidget* code_tree() const { return tree; }

 private slots:
  void click_item();
  void new_code();
  void edit_code();
  void del_code();
  void active_code();

 private:
  // The list position of the tree's current row; -1 when none is current.
  int current_position() const;
  // Why the list refused the fields' code and description.
  QString refusal_key(const QString& code, const QString& description) const;
  void warn(const QString& key);

  Language* language;
  QWidget* page = nullptr;
  QVBoxLayout* layout = nullptr;
  QHBoxLayout* code_row = nullptr;
  QHBoxLayout* description_row = nullptr;
  QLabel* code_label = nullptr;
  QLineEdit* code_edit = nullptr;
  QPushButton* add = nullptr;
  QPushButton* del = nullptr;
  QLabel* description_label = nullptr;
  QLineEdit* description_edit = nullptr;
  QPushButton* activate = nullptr;
  QPushButton* edit = nullptr;
  QTreeWidget* tree = nullptr;
};
