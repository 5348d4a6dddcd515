// What tests look at inside the App: its frame timer, whose interval tells a
// turn that ran a frame from an idle one.
#pragma once

#include <QTimer>

#include "frontend/app.h"

class AppProbe {
 public:
  static const QTimer& frame_timer(const App& app) { return app.timer; }
};
