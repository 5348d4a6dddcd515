#include "frontend/files/system_list.h"

#include "core/codes.h"

namespace {

std::vector<SystemInfo>& rows() {
  static std::vector<SystemInfo> list;
  return list;
}

SystemInfo master_system() { return {SystemType::Sms, "sms", "SMS", true, "SMS (*.sms *.sg *.mv "}; }

}  // namespace

void init_system_list() {
  rows() = {
      master_system(),
      {SystemType::GameGear, "gg", "Game Gear", true, "Game Gear (*.gg *.sms "},
      {SystemType::Sg1000, "sg", "SG-1000", true, "SG-1000 (*.sg *.mv "},
  };
}

std::vector<SystemInfo> system_list() { return rows(); }

SystemInfo find_system(const QString& key) {
  for (const SystemInfo& row : rows())
    if (row.key == key) return row;
  return rows().empty() ? master_system() : rows().front();
}
