// The console chooser of the options and paths pages: a right-aligned row
// with a fixed-width combo box of the enabled systems, in list order, the
// first one current. Each page has its own.
#pragma once

#include <QString>

class QComboBox;
class QHBoxLayout;
class QVBoxLayout;

struct SystemSelector {
  QHBoxLayout* row = nullptr;
  QComboBox* combo = nullptr;

  // The key ("sms", "gg", "sg") of the current entry.
  QString key() const;
  // Its SystemType code.
  int system() const;
};

// Appends the filled row to `page`. Nothing is connected yet: a combo box
// reports its first entry as it is filled.
SystemSelector add_system_selector(QVBoxLayout* page);
