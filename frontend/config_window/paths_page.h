// The paths page of the configuration window: for the console chosen in its
// selector, the folders of cartridge images, battery saves, save states and
// cheat files, and the BIOS image files. The page only stores the values;
// each user of a folder or file reads its setting when it needs it. An empty
// value means the default folder.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "frontend/config_window/system_selector.h"

class Language;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

class PathsGui : public QObject {
  Q_OBJECT

 public:
  PathsGui();

  void build();
  // Every text, and the stored values of the selected console.
  void retranslate();

  QWidget* widget() const { return page; }

  // Test seam: while set, the folder and file dialogs are handed to it (with
  // their title and starting place) and it answers the choice, empty for a
  // cancel, so nothing waits on a modal dialog.
  enum class Dialog { Folder, File };
  using DialogSeam = std::function<QString(Dialog kind, const QString& title, const QString& start)>;
  static void set_dialog_seam(DialogSeam seam);

 private slots:
  void setSelector();
  void slot_roms_select();
  void slot_roms_default();
  void slot_sram_select();
  void slot_sram_default();
  void slot_cheat_select();
  void slot_cheat_default();
  void slot_state_select();
  void slot_state_default();
  void slot_jp_bios_select();
  void slot_jp_bios_default();
  void slot_us_bios_select();
  void slot_us_bios_default();

 private:
  // A caption over a read-only path field with its "select" and "default"
  // buttons; a BIOS row sits in a container the selector hides.
  struct PathRow {
    QWidget* container = nullptr;
    QVBoxLayout* container_layout = nullptr;
    QLabel* caption = nullptr;
    QHBoxLayout* row = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* select = nullptr;
    QPushButton* reset = nullptr;
  };
  PathRow add_folder_row(void (PathsGui::*select)(), void (PathsGui::*reset)());
  PathRow add_bios_row(void (PathsGui::*select)(), void (PathsGui::*reset)());
  void fill_row(PathRow& row, QVBoxLayout* into, void (PathsGui::*select)(), void (PathsGui::*reset)());
  void show_row(const PathRow& row, const char* caption_key, const QString& value);

  static QString choose_folder(const QString& title, const QString& current);
  static QString choose_file(const QString& title, const QString& current);
  void choose_into(const QString& key, const QString& title, Dialog kind);
  void clear(const QString& key);
  void select_folder(const QString& kind);
  void default_folder(const QString& kind);
  void select_bios(const QString& region);
  void default_bios(const QString& region);
  QString folder_key(const QString& kind) const;
  QString bios_key(const QString& region) const;

  Language* language;
  QWidget* page = nullptr;
  QVBoxLayout* layout = nullptr;
  SystemSelector selector;
  PathRow roms, sram, states, cheats, jp_bios, us_bios;
};
