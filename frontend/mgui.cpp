#include "frontend/mgui.h"

#include <QCloseEvent>

#include "frontend/cgui.h"

MGui::MGui(CGui* config) : config_window(config) {}

void MGui::build() { setWindowTitle(QStringLiteral("Vantrel")); }

void MGui::apply_settings() {}

void MGui::init_geometry() {
  resize(640, 480);
  show();
}

// Closing the main window ends the program: the configuration window goes
// with it, so the event loop ends with the last window.
void MGui::closeEvent(QCloseEvent* event) {
  config_window->close();
  event->accept();
}

VideoWindow MGui::main_window() { return static_cast<VideoWindow>(winId()); }
VideoWindow MGui::screen_window() { return main_window(); }
VideoWindow MGui::screen2_window() { return main_window(); }
void MGui::refresh_input_page() { config_window->refresh_input_page(); }
void MGui::set_title(const QString& title) { setWindowTitle(title); }
void MGui::refresh_cheats_page() { config_window->refresh_cheats_page(); }
void MGui::enable_cheat_edits(bool enabled) { config_window->enable_cheat_edits(enabled); }
