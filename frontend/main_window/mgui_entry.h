// One keyed text of the main window: an action or a (sub)menu, and the
// language key its text is translated from at every retranslation.
#pragma once

#include <QString>

#include "frontend/main_window/mgui.h"

struct MGui::Entry {
  QAction* action;
  QMenu* menu;
  QString key;
};
