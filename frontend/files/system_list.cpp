/*
 * Keeps the three systems as a fixed table built on first use, which init_system_list copies into
 * the mutable rows. find_system and system_list read the rows, so before init find_system finds
 * nothing and returns the table's first row, the Master System. is_system_key reads the fixed
 * table instead, so it answers the same before init as after.
 */
#include "frontend/files/system_list.h"

#include "core/codes.h"

namespace {

std::vector<SystemInfo>& rows() {
  static std::vector<SystemInfo> list;
  return list;
}

const std::vector<SystemInfo>& three_systems() {
  static const std::vector<SystemInfo> list = {
      {SystemType::Sms, "sms", "SMS", true, "SMS (*.sms *.sg *.mv "},
      {SystemType::GameGear, "gg", "Game Gear", true, "Game Gear (*.gg *.sms "},
      {SystemType::Sg1000, "sg", "SG-1000", true, "SG-1000 (*.sg *.mv "},
  };
  return list;
}

}  // namespace

void init_system_list() { rows() = three_systems(); }

std::vector<SystemInfo> system_list() { return rows(); }

SystemInfo find_system(const QString& key) {
  for (const SystemInfo& row : rows())
    if (row.key == key) return row;
  return three_systems().front();
}

bool is_system_key(const QString& key) {
  for (const SystemInfo& row : three_systems())
    if (row.key == key) return true;
  return false;
}

bool has_jp_bios(int system_id) { return system_id == SystemType::Sms || system_id == SystemType::GameGear; }

bool has_us_bios(int system_id) { return system_id == SystemType::Sms; }
