/*
 * Builds and runs the options page: a list of valid language files, a console selector, check
 * boxes for BIOS, FM sound and 3D glasses, and SMS1/SMS2 revision buttons. Choosing a language
 * loads it, stores the file actually loaded, and has the configuration window retranslate
 * everything. Changing the console shows only the options that console has settings for. Each
 * check box slot both stores its setting under the selected console's key and sets the box. build
 * sets the initial states before it connects the boxes, and the revision buttons store only when
 * one becomes checked.
 */
#include "frontend/config_window/options_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/codes.h"
#include "frontend/config_window/cgui.h"
#include "frontend/config_window/page_layout.h"
#include "frontend/files/system_list.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"
#include "frontend/support/language.h"

namespace {

// A fixed height keeps the language list short, whatever the number of files.
constexpr int language_list_height = 50;
constexpr int row_gap = 5;
constexpr int option_gap = 10;

// "sms_revision" values.
constexpr int revision_1 = 0;
constexpr int revision_2 = 1;

}  // namespace

OptionsGui::OptionsGui(CGui* config_window) : config_window(config_window), language(Language::instance()) {}

void OptionsGui::build() {
  page = page_layout::new_page(layout);
  language_caption = new QLabel;
  layout->addWidget(language_caption);
  language_list = new QListWidget;
  fill_languages();
  // Connected once filled, so filling the list stores nothing.
  connect(language_list, &QListWidget::currentRowChanged, this, &OptionsGui::slot_lang_update);
  language_list->setFixedHeight(language_list_height);
  layout->addWidget(language_list);
  layout->addSpacing(row_gap);

  selector = add_system_selector(layout);
  connect(selector.combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &OptionsGui::slot_setSelector);
  next_start_note = new QLabel;
  next_start_note->setWordWrap(true);
  layout->addWidget(next_start_note);
  layout->addSpacing(option_gap);
  bios = add_switch_row();
  fm = add_switch_row();
  glasses = add_switch_row();
  build_revision_row();
  page_layout::finish_page(layout);
  retranslate();

  // Each slot stores the value under the selected console's key and checks the box; this happens
  // before the toggled connections, so nothing runs twice.
  slot_bios_switch(Settings::get_bool(setting::sms_use_bios));
  slot_fm_switch(Settings::get_bool(setting::sms_use_fm));
  slot_glasses_switch(Settings::get_bool(setting::sms_disable_3d));
  const int revision = Settings::get_int(setting::sms_revision);
  // A stored revision other than these two leaves both buttons unchecked.
  if (revision == revision_1) sms1->setChecked(true);
  if (revision == revision_2) sms2->setChecked(true);

  connect(bios.box, &QCheckBox::toggled, this, &OptionsGui::slot_bios_switch);
  connect(fm.box, &QCheckBox::toggled, this, &OptionsGui::slot_fm_switch);
  connect(glasses.box, &QCheckBox::toggled, this, &OptionsGui::slot_glasses_switch);
  // On becoming checked, so the stored revision is always the checked one.
  connect(sms1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) slot_sms1_update();
  });
  connect(sms2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) slot_sms2_update();
  });
}

// The caption sits above the row, and the row holds only the check box, followed by the common
// option gap.
OptionsGui::SwitchRow OptionsGui::add_switch_row() {
  SwitchRow r;
  r.caption = new QLabel;
  layout->addWidget(r.caption);
  r.row = new QHBoxLayout;
  r.row->setContentsMargins(0, 0, 0, 0);
  r.row->setSpacing(row_gap);
  r.box = new QCheckBox;
  r.row->addWidget(r.box);
  layout->addLayout(r.row);
  layout->addSpacing(option_gap);
  return r;
}

void OptionsGui::build_revision_row() {
  revision_caption = new QLabel;
  layout->addWidget(revision_caption);
  revision_row = new QHBoxLayout;
  revision_row->setContentsMargins(0, 0, 0, 0);
  revision_row->setSpacing(row_gap);
  // A button group is exclusive by default, so checking one revision unchecks the other, and it is
  // deleted with the page.
  revision_group = new QButtonGroup(page);
  sms1 = new QRadioButton(QStringLiteral("SMS1"));
  sms2 = new QRadioButton(QStringLiteral("SMS2"));
  for (QRadioButton* radio : {sms1, sms2}) {
    revision_group->addButton(radio);
    revision_row->addWidget(radio);
  }
  layout->addLayout(revision_row);
  layout->addSpacing(option_gap);
}

void OptionsGui::retranslate() {
  language_caption->setText(language->translate(QStringLiteral("language")));
  bios.caption->setText(QStringLiteral("Bios:"));
  fm.caption->setText(QStringLiteral("Fm Sound:"));
  glasses.caption->setText(language->translate(QStringLiteral("glasses")) + QLatin1Char(':'));
  bios.box->setText(language->translate(QStringLiteral("sms_use_bios")));
  fm.box->setText(language->translate(QStringLiteral("sms_use_fm")));
  glasses.box->setText(language->translate(QStringLiteral("sms_use_glasses")));
  revision_caption->setText(language->translate(QStringLiteral("sms_unit")));
  next_start_note->setText(language->translate(QStringLiteral("options_next_start")));
}

// Every file of the language folder that parses as XML, by name without
// regard to case.
void OptionsGui::fill_languages() {
  const QDir folder(base_path + QStringLiteral("language/"));
  // Only plain files are listed, sorted by name without regard to case, and each one must pass
  // Language::is_valid_file.
  for (const QString& name : folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
    if (Language::is_valid_file(base_path, name)) language_list->addItem(name);
  show_language_file();
}

void OptionsGui::show_language_file() {
  // Blocked so that selecting the row does not run slot_lang_update and reload the language; if no
  // entry matches, no row becomes current.
  const QSignalBlocker quiet(language_list);
  const QString current = Settings::get_string(setting::language_file);
  for (int row = 0; row < language_list->count(); ++row)
    if (language_list->item(row)->text() == current) language_list->setCurrentRow(row);
}

void OptionsGui::slot_lang_update() {
  const QListWidgetItem* item = language_list->currentItem();
  // No item means an empty list or a cleared selection, and nothing changes.
  if (!item) return;
  language->set_file(item->text());
  // A file deleted or spoilt since it was listed falls back to the default
  // here, with its warning, and the setting and the list follow at once.
  language->load();
  // Stores the file actually loaded, which after a fallback differs from the clicked entry.
  Settings::set_string(setting::language_file, language->file());
  if (language->file() != item->text()) show_language_file();
  config_window->retranslate_all();
}

void OptionsGui::slot_setSelector() {
  // The systems that take a BIOS file are the ones with a "_use_bios" setting.
  const bool bios_shown = has_jp_bios(selector.system());
  show_console_options(selector.system() == SystemType::Sms, bios_shown);
  // The box is set from the selected console's stored value, and the slot writes that same value
  // back.
  if (bios_shown) slot_bios_switch(Settings::get_bool(selector.key() + QStringLiteral("_use_bios")));
}

// Only options whose setting exists for the selected console are shown, so
// no unregistered name is ever formed.
void OptionsGui::show_console_options(bool sms, bool bios_shown) {
  // The note shows whenever at least one option row is visible.
  next_start_note->setVisible(sms || bios_shown);
  bios.caption->setVisible(bios_shown);
  bios.box->setVisible(bios_shown);
  QWidget* const sms_only[] = {fm.caption, fm.box, glasses.caption, glasses.box, revision_caption, sms1, sms2};
  for (QWidget* w : sms_only) w->setVisible(sms);
}

void OptionsGui::store_switch(const SwitchRow& row, const char* suffix, bool state) {
  // The key is the console key plus the suffix; for a console key K, the FM switch stores
  // "K_use_fm". setChecked with the current state emits no toggled signal, so the call made from a
  // toggled slot does not loop.
  Settings::set_bool(selector.key() + QLatin1String(suffix), state);
  row.box->setChecked(state);
}

void OptionsGui::slot_bios_switch(bool state) { store_switch(bios, "_use_bios", state); }
void OptionsGui::slot_fm_switch(bool state) { store_switch(fm, "_use_fm", state); }
void OptionsGui::slot_glasses_switch(bool state) { store_switch(glasses, "_disable_3d", state); }

// Only ever called when sms1 becomes checked, so the stored value matches the checked button.
void OptionsGui::slot_sms1_update() { Settings::set_int(setting::sms_revision, revision_1); }
void OptionsGui::slot_sms2_update() { Settings::set_int(setting::sms_revision, revision_2); }
