/*
 * Builds and runs the paths page: a console selector, four folder rows, and two BIOS file rows,
 * each with a read-only field, a "select" button and a "default" button. Settings keys are formed
 * from the selected console's key, and every change stores the value and then re-reads all rows
 * through retranslate. "select" opens a folder or file dialog, or the shared test seam while one
 * is set, and keeps the old value on a cancel. "default" stores an empty value, which the folder
 * rows show as the console's default folder. Changing the console hides the BIOS rows the console
 * has no setting for.
 */
#include "frontend/config_window/paths_page.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "frontend/config_window/page_layout.h"
#include "frontend/files/system_folder.h"
#include "frontend/files/system_list.h"
#include "frontend/settings/settings.h"
#include "frontend/support/base_path.h"
#include "frontend/support/language.h"

namespace {

constexpr int row_gap = 5;

// A function-local static: one seam is shared by every PathsGui, made on first use.
PathsGui::DialogSeam& dialog_seam() {
  static PathsGui::DialogSeam seam;
  return seam;
}

// With no stored value, the dialog starts in the data folder.
QString start_of(const QString& current) { return current.isEmpty() ? base_path : current; }

// What an empty folder value means, shown in its place: the console's own
// default folder, "app/" standing for the data folder.
QString or_default(const QString& value, const QString& system_key, const QString& kind) {
  return value.isEmpty() ? QStringLiteral("app/") + default_system_folder(system_key, kind) : value;
}

}  // namespace

// Setting an empty function turns the seam off again, since the choosers test it before each use.
void PathsGui::set_dialog_seam(DialogSeam seam) { dialog_seam() = std::move(seam); }

PathsGui::PathsGui() : language(Language::instance()) {}

// Each row's buttons are connected where the row is made, so no row can act
// on another row's setting.
void PathsGui::build() {
  page = page_layout::new_page(layout);
  selector = add_system_selector(layout);
  // Rows appear on the page in this order: folders first, then the two BIOS files.
  roms = add_folder_row(&PathsGui::slot_roms_select, &PathsGui::slot_roms_default);
  sram = add_folder_row(&PathsGui::slot_sram_select, &PathsGui::slot_sram_default);
  states = add_folder_row(&PathsGui::slot_state_select, &PathsGui::slot_state_default);
  cheats = add_folder_row(&PathsGui::slot_cheat_select, &PathsGui::slot_cheat_default);
  jp_bios = add_bios_row(&PathsGui::slot_jp_bios_select, &PathsGui::slot_jp_bios_default);
  us_bios = add_bios_row(&PathsGui::slot_us_bios_select, &PathsGui::slot_us_bios_default);
  page_layout::finish_page(layout);
  retranslate();
  // Connected once filled: the filling reports the first entry.
  connect(selector.combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &PathsGui::setSelector);
}

// Folder rows go straight into the page layout without a container, so they cannot be hidden.
PathsGui::PathRow PathsGui::add_folder_row(void (PathsGui::*select)(), void (PathsGui::*reset)()) {
  PathRow r;
  fill_row(r, layout, select, reset);
  layout->addSpacing(row_gap);
  return r;
}

// The container is the only thing setSelector hides, taking the caption and the buttons with it.
PathsGui::PathRow PathsGui::add_bios_row(void (PathsGui::*select)(), void (PathsGui::*reset)()) {
  PathRow r;
  r.container = new QWidget;
  r.container_layout = new QVBoxLayout(r.container);
  r.container_layout->setContentsMargins(0, 0, 0, 0);
  r.container_layout->setSpacing(0);
  fill_row(r, r.container_layout, select, reset);
  layout->addWidget(r.container);
  layout->addSpacing(row_gap);
  return r;
}

// A whole click acts: a press dragged off the button does nothing.
void PathsGui::fill_row(PathRow& r, QVBoxLayout* into, void (PathsGui::*select)(), void (PathsGui::*reset)()) {
  r.caption = new QLabel;
  into->addWidget(r.caption);
  r.row = new QHBoxLayout;
  r.row->setContentsMargins(0, 0, 0, 0);
  r.row->setSpacing(row_gap);
  r.field = new QLineEdit;
  r.field->setReadOnly(true);
  r.select = new QPushButton;
  r.reset = new QPushButton;
  r.row->addWidget(r.field);
  r.row->addWidget(r.select);
  r.row->addWidget(r.reset);
  into->addLayout(r.row);
  connect(r.select, &QPushButton::clicked, this, select);
  connect(r.reset, &QPushButton::clicked, this, reset);
}

void PathsGui::show_row(const PathRow& r, const char* caption_key, const QString& value) {
  // Every part of the row is set again, so one call serves both a language change and a new value.
  r.caption->setText(language->translate(QLatin1String(caption_key)));
  r.field->setText(value);
  r.select->setText(language->translate(QStringLiteral("select")));
  r.reset->setText(language->translate(QStringLiteral("default")));
}

void PathsGui::retranslate() {
  const bool has_jp = has_jp_bios(selector.system());
  const bool has_us = has_us_bios(selector.system());
  // The cartridge folder shows its raw value, empty included, while the other three folders show
  // the default in place of an empty value.
  show_row(roms, "rom_path", Settings::get_string(folder_key(QStringLiteral("rom"))));
  show_row(sram, "sram_path", folder_shown(QStringLiteral("sram")));
  show_row(states, "state_path", folder_shown(QStringLiteral("savestate")));
  show_row(cheats, "cheat_path", folder_shown(QStringLiteral("cheat")));
  // A BIOS key is formed only when the console has that BIOS; otherwise the field is blanked.
  show_row(jp_bios, "bios_jp", has_jp ? Settings::get_string(bios_key(QStringLiteral("jp"))) : QString());
  show_row(us_bios, "bios_us", has_us ? Settings::get_string(bios_key(QStringLiteral("us"))) : QString());
}

// Only rows whose setting exists for the selected console are shown, so no
// unregistered name is ever formed.
void PathsGui::setSelector() {
  jp_bios.container->setVisible(has_jp_bios(selector.system()));
  us_bios.container->setVisible(has_us_bios(selector.system()));
  retranslate();
}

// For a console key K, "rom" gives "K_path_rom".
QString PathsGui::folder_key(const QString& kind) const { return selector.key() + QStringLiteral("_path_") + kind; }

QString PathsGui::folder_shown(const QString& kind) const {
  return or_default(Settings::get_string(folder_key(kind)), selector.key(), kind);
}

// For a console key K, "jp" gives "K_path_jp_bios".
QString PathsGui::bios_key(const QString& region) const {
  return selector.key() + QStringLiteral("_path_") + region + QStringLiteral("_bios");
}

QString PathsGui::choose_folder(const QString& title, const QString& current) {
  // While a seam is set, no real dialog opens; it receives the same title and starting place
  // instead.
  if (dialog_seam()) return dialog_seam()(Dialog::Folder, title, start_of(current));
  return QFileDialog::getExistingDirectory(nullptr, title, start_of(current), QFileDialog::ShowDirsOnly);
}

// "*" rather than "*.*": a file name without a dot is an ordinary name here.
QString PathsGui::choose_file(const QString& title, const QString& current) {
  if (dialog_seam()) return dialog_seam()(Dialog::File, title, start_of(current));
  return QFileDialog::getOpenFileName(nullptr, title, start_of(current), QStringLiteral("*"));
}

// A cancelled dialog answers empty and changes nothing: only "default"
// stores an empty value.
void PathsGui::choose_into(const QString& key, const QString& title, Dialog kind) {
  const QString current = Settings::get_string(key);
  // The current value is passed on only so that the dialog can start from it.
  const QString chosen = kind == Dialog::Folder ? choose_folder(title, current) : choose_file(title, current);
  if (chosen.isEmpty()) return;
  Settings::set_string(key, chosen);
  // Re-reads every row, so the field shows the new value at once.
  retranslate();
}

void PathsGui::clear(const QString& key) {
  // The empty value is what or_default turns into the default folder when the row is shown.
  Settings::set_string(key, QString());
  retranslate();
}

void PathsGui::select_folder(const QString& kind) {
  // The title key, for example "rom_path", is the same key that captions the row.
  choose_into(folder_key(kind), language->translate(kind + QStringLiteral("_path")), Dialog::Folder);
}

void PathsGui::default_folder(const QString& kind) { clear(folder_key(kind)); }

void PathsGui::select_bios(const QString& region) {
  // The title key, "bios_jp" or "bios_us", matches the caption of the row.
  choose_into(bios_key(region), language->translate(QStringLiteral("bios_") + region), Dialog::File);
}

void PathsGui::default_bios(const QString& region) { clear(bios_key(region)); }

void PathsGui::slot_roms_select() { select_folder(QStringLiteral("rom")); }
void PathsGui::slot_roms_default() { default_folder(QStringLiteral("rom")); }
void PathsGui::slot_sram_select() { select_folder(QStringLiteral("sram")); }
void PathsGui::slot_sram_default() { default_folder(QStringLiteral("sram")); }
void PathsGui::slot_cheat_select() { select_folder(QStringLiteral("cheat")); }
void PathsGui::slot_cheat_default() { default_folder(QStringLiteral("cheat")); }
void PathsGui::slot_state_select() { select_folder(QStringLiteral("savestate")); }
void PathsGui::slot_state_default() { default_folder(QStringLiteral("savestate")); }
void PathsGui::slot_jp_bios_select() { select_bios(QStringLiteral("jp")); }
void PathsGui::slot_jp_bios_default() { default_bios(QStringLiteral("jp")); }
void PathsGui::slot_us_bios_select() { select_bios(QStringLiteral("us")); }
void PathsGui::slot_us_bios_default() { default_bios(QStringLiteral("us")); }
