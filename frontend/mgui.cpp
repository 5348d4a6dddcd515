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
