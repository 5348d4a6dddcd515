/*
 * Checks the table of systems and the device list of each port. init_system_list fills the table
 * in a fixed order (Master System, Game Gear, SG-1000), and a second call leaves it at three rows.
 * find_system matches keys exactly and falls back to the Master System row, while is_system_key
 * tells whether a key is known. The BIOS questions are asked of the system that find_system
 * returns. port_device_list gives each port of an InputManager its own list of device kinds and
 * names.
 */
#include "frontend/files/system_list.h"

#include "core/codes.h"
#include "frontend/emulation/input_manager.h"
#include "frontend/emulation/port_devices.h"
#include "scripted_input_host.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemList, ThreeSystemsInOrder) {
  init_system_list();
  const auto list = system_list();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].key, "sms");
  EXPECT_EQ(list[0].filter, "SMS (*.sms *.sg *.mv ");
  EXPECT_EQ(list[1].id, SystemType::GameGear);
  EXPECT_EQ(list[1].name, "Game Gear");
  EXPECT_EQ(list[2].id, SystemType::Sg1000);
  EXPECT_EQ(list[2].filter, "SG-1000 (*.sg *.mv ");
  for (const SystemInfo& row : list) EXPECT_TRUE(row.enabled) << row.key.toStdString();
  init_system_list();
  EXPECT_EQ(system_list().size(), 3u);
}

TEST(SystemList, FindSystemMatchesKeysExactly) {
  init_system_list();
  // Each pair is a key and the key of the row found. The match is exact and case-sensitive, so
  // "GG", "", "gg " and "nes" all give "sms".
  const std::pair<const char*, const char*> cases[] = {{"gg", "gg"}, {"sg", "sg"},   {"sms", "sms"}, {"GG", "sms"},
                                                       {"", "sms"},  {"gg ", "sms"}, {"nes", "sms"}};
  for (auto [key, found] : cases) EXPECT_EQ(find_system(key).key, found) << key;
}

// Per-system setting names are formed from these answers, so a key or system
// that has no such setting must say no.
TEST(SystemList, WhatEachSystemHasSettingsFor) {
  init_system_list();
  struct Case {
    const char* key;
    bool known;
    bool jp_bios;
    bool us_bios;
  };
  // An unknown key is taken as the Master System, as a load takes it.
  const Case cases[] = {{"sms", true, true, true}, {"gg", true, true, false}, {"sg", true, false, false},
                        {"", false, true, true},   {"GG", false, true, true}, {"nes", false, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(is_system_key(c.key), c.known) << c.key;
    // The BIOS answers come from find_system's id, so an unknown key gets the Master System's
    // answers: both true.
    EXPECT_EQ(has_jp_bios(find_system(c.key).id), c.jp_bios) << c.key;
    EXPECT_EQ(has_us_bios(find_system(c.key).id), c.us_bios) << c.key;
  }
}

TEST(PortDeviceList, DevicesOfEachPort) {
  ScriptedInputHost host;
  InputManager input{host};
  struct Case {
    unsigned port;
    std::vector<std::pair<int, std::string>> devices;
  };
  // Ports 0 and 1 share four kinds, and port 0 alone also offers Terebi Oekaki. Port 2 offers only
  // Pause, and port 3 gives an empty list.
  const Case cases[] = {
      {0,
       {{DeviceKind::Joypad, "Joypad"},
        {DeviceKind::Lightgun, "Lightgun"},
        {DeviceKind::Paddle, "Paddle"},
        {DeviceKind::SportsPad, "SportsPad"},
        {DeviceKind::TerebiOekaki, "Terebi Oekaki"}}},
      {1,
       {{DeviceKind::Joypad, "Joypad"},
        {DeviceKind::Lightgun, "Lightgun"},
        {DeviceKind::Paddle, "Paddle"},
        {DeviceKind::SportsPad, "SportsPad"}}},
      {2, {{DeviceKind::Pause, "Pause"}}},
      {3, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, std::string>> got;
    // The kind is stored as an int so it compares with the DeviceKind values in the table.
    for (const PortDevice& d : port_device_list(input, c.port)) got.emplace_back(d.kind, d.name);
    EXPECT_EQ(got, c.devices) << "port " << c.port;
  }
}

}  // namespace
