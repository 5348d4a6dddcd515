// The options page of the configuration window: the language file, which
// re-translates every window at once, and for the console chosen in its
// selector the options that console has (BIOS use; FM sound, 3D display and
// console revision on the Master System only), read at the next cartridge
// start, as the page says beside them: Power restarts the running game as it
// was started.
#pragma once

#include <QObject>

#include "frontend/config_window/system_selector.h"

class CGui;
class Language;
class QButtonGroup;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QRadioButton;
class QVBoxLayout;
class QWidget;

class OptionsGui : public QObject {
  Q_OBJECT

 public:
  explicit OptionsGui(CGui* config_window);

  void build();
  void retranslate();

  QWidget* widget() const { return page; }

 private slots:
  void slot_lang_update();
  void slot_setSelector();
  void slot_bios_switch(bool state);
  void slot_fm_switch(bool state);
  void slot_glasses_switch(bool state);
  void slot_sms1_update();
  void slot_sms2_update();

 private:
  // A caption above a row holding one check box.
  struct SwitchRow {
    QHBoxLayout* row = nullptr;
    QLabel* caption = nullptr;
    QCheckBox* box = nullptr;
  };
  SwitchRow add_switch_row();
  void build_revision_row();
  void fill_languages();
  // Makes the entry of the current language file current, without acting on it.
  void show_language_file();
  void store_switch(const SwitchRow& row, const char* suffix, bool state);
  void show_console_options(bool sms, bool bios);

  CGui* config_window;
  Language* language;
  QWidget* page = nullptr;
  QVBoxLayout* layout = nullptr;
  SystemSelector selector;
  QLabel* next_start_note = nullptr;  // shown while the console has options
  QLabel* language_caption = nullptr;
  QListWidget* language_list = nullptr;
  SwitchRow bios, fm, glasses;
  QHBoxLayout* revision_row = nullptr;
  QLabel* revision_caption = nullptr;
  QButtonGroup* revision_group = nullptr;
  QRadioButton* sms1 = nullptr;
  QRadioButton* sms2 = nullptr;
};
