#include "frontend/config_window/system_selector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "frontend/files/system_list.h"

namespace {
constexpr int selector_width = 80;
}

QString SystemSelector::key() const { return combo->currentData().toString(); }

int SystemSelector::system() const { return find_system(key()).id; }

SystemSelector add_system_selector(QVBoxLayout* page) {
  SystemSelector s;
  s.row = new QHBoxLayout;
  s.row->setAlignment(Qt::AlignRight);
  s.combo = new QComboBox;
  for (const SystemInfo& system : system_list())
    if (system.enabled) s.combo->addItem(system.name, system.key);
  // The width was chosen for a smaller font than a desktop here may use; a
  // wider one keeps "Game Gear" and "SG-1000" whole.
  s.combo->setFixedWidth(std::max(selector_width, s.combo->sizeHint().width()));
  s.combo->setCurrentIndex(0);
  s.row->addWidget(s.combo);
  page->addLayout(s.row);
  return s;
}
