#include "frontend/config_window/system_selector.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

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
  s.combo->setFixedWidth(selector_width);
  for (const SystemInfo& system : system_list())
    if (system.enabled) s.combo->addItem(system.name, system.key);
  s.combo->setCurrentIndex(0);
  s.row->addWidget(s.combo);
  page->addLayout(s.row);
  return s;
}
