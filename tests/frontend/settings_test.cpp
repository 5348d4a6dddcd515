/*
 * Checks the settings registry: its fixed list of records with types, ranges, defaults and
 * descriptions, exact lookup, pattern search, typed getters and setters, reset and toggle. Each
 * test starts from fresh_settings(), which registers the records once per process and returns
 * every value to its default, so a change made in one test cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <map>

#include "devkit/frontend_harness/shell_test_util.h"
#include "frontend/settings/settings.h"
#include "frontend/support/exception.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { shell_test::fresh_settings(); }
};

TEST_F(SettingsTest, RegistryHoldsEveryRecordInFileOrder) {
  // 115 is the 111 saved records (46 Text, 19 Integer, 10 Boolean, 36 InputCode) plus the 4
  // unsaved ones listed below.
  ASSERT_EQ(Settings::count(), 115);
  std::map<SettingType, int> saved_types;
  QStringList unsaved;
  for (const Setting* s : Settings::records()) {
    if (s->saved)
      ++saved_types[s->type];
    else
      unsaved << s->name;
  }
  EXPECT_EQ(unsaved, (QStringList{"save_slot", "speed_select", "speed_0", "gg_gear_to_gear"}));
  EXPECT_EQ(saved_types[SettingType::Text], 46);
  EXPECT_EQ(saved_types[SettingType::Integer], 19);
  EXPECT_EQ(saved_types[SettingType::Boolean], 10);
  EXPECT_EQ(saved_types[SettingType::InputCode], 36);

  // Landmarks of the order, which is also the file's.
  const std::pair<int, const char*> at[] = {
      {0, "save_slot"},         {3, "window_mode_0"},    {22, "fullscreen_mode_9"}, {23, "video_vsync"},
      {38, "speed_select"},     {40, "speed_1"},         {44, "language_file"},     {45, "sms_joypad_1_up"},
      {59, "sms_lightgun_1_x"}, {80, "sms_pause_pause"}, {81, "sms_port_1"},        {85, "sms_path_jp_bios"},
      {86, "sms_path_us_bios"}, {91, "gg_path_jp_bios"}, {96, "sg_path_savestate"}, {98, "sms_revision"},
      {103, "gg_gear_to_gear"}, {104, "recent0"},        {114, "recent_lock"},
  };
  // Indexing records() by position relies on registration keeping the declared order.
  for (const auto& [index, name] : at) EXPECT_EQ(Settings::records()[index]->name, name) << index;
}

// A constant whose name the registry lacks would compile and fail only when
// its line runs.
TEST_F(SettingsTest, EveryNamedSettingIsRegistered) {
  // lookup() is used rather than find() so a missing name fails its own expectation instead of
  // throwing out of the loop.
  for (const SettingName& name : setting::all) EXPECT_NE(Settings::lookup(name), nullptr) << name.text;
}

TEST_F(SettingsTest, RecordsCarryTheirTypesRangesDefaultsAndDescriptions) {
  const Setting* contrast = Settings::find(setting::video_contrast);
  EXPECT_EQ(contrast->type, SettingType::Integer);
  EXPECT_EQ(contrast->min, -100);
  EXPECT_EQ(contrast->max, 100);
  EXPECT_EQ(contrast->description, "Set Contrast\n range -100 - 100\n < 0 = lower contrast\n > 0 = higher contrast");
  // The getters take either a named constant or a plain string, as "speed_4" and "window_mode_3"
  // show.
  EXPECT_EQ(Settings::get_int(setting::video_gamma), 100);
  EXPECT_EQ(Settings::get_int(setting::sms_port_1), 1);
  EXPECT_EQ(Settings::get_int(setting::speed_0), 100);
  EXPECT_EQ(Settings::get_int("speed_4"), 200);
  EXPECT_TRUE(Settings::get_bool(setting::audio_active));
  EXPECT_EQ(Settings::get_string("window_mode_3"), "720x576");
  EXPECT_EQ(Settings::get_string("fullscreen_mode_6"), "1366x768");
  EXPECT_EQ(Settings::get_string(setting::language_file), "english.xml");
  EXPECT_EQ(Settings::find(setting::sms_sports_pad_2_b)->description, "Sports Pad2 b");
  EXPECT_EQ(Settings::find(setting::sms_port_2)->description,
            "Select Controller for Port 2\n  0 = None\n  1 = Joypad\n  2 = LightGun\n  3 = Paddle\n"
            "  4 = SportsPad");
}

// find() matches case and whitespace exactly and throws Exception on a miss, with the name in the
// message; lookup() answers the same miss with nullptr.
TEST_F(SettingsTest, FindIsExactAndItsMissIsFatal) {
  EXPECT_EQ(Settings::find(setting::video_vsync)->name, "video_vsync");
  try {
    Settings::find("Video_vsync");
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.message(), "Setting name: Video_vsync is not found");
  }
  EXPECT_THROW(Settings::get_int("video_vsync "), Exception);
  EXPECT_EQ(Settings::lookup("Video_vsync"), nullptr);
}

TEST_F(SettingsTest, NamesMatchingGivesTextSettingsOnly) {
  QStringList recent;
  for (int i = 0; i < 10; ++i) recent << QStringLiteral("recent%1").arg(i);
  // The pattern is searched anywhere in the name and results keep registry order; recent_lock
  // matches too, but the result holds only Text records.
  EXPECT_EQ(Settings::names_matching("recent"), recent);  // not recent_lock
  QStringList window;
  for (int i = 0; i < 10; ++i) window << QStringLiteral("window_mode_%1").arg(i);
  EXPECT_EQ(Settings::names_matching("window_mode"), window);
  // "mode" is also inside video_mode_window and video_mode_fullscreen.
  EXPECT_EQ(Settings::names_matching("mode").size(), 20);
  EXPECT_EQ(Settings::names_matching("^sg_path_(rom|cheat)"), (QStringList{"sg_path_rom", "sg_path_cheat"}));
  // Case matters, and a pattern that does not compile gives an empty list instead of an exception.
  EXPECT_TRUE(Settings::names_matching("Recent").isEmpty());
  EXPECT_TRUE(Settings::names_matching("(").isEmpty());  // not a valid pattern
}

TEST_F(SettingsTest, ResetToggleAndSetters) {
  Settings::set_int(setting::video_gamma, 250);
  // The returned number is the integer default: 100 for gamma, but 0 for the Boolean vsync and the
  // Text window_mode_0, even though vsync's default reads back as true.
  EXPECT_EQ(Settings::reset_to_default(setting::video_gamma), 100);
  EXPECT_EQ(Settings::get_int(setting::video_gamma), 100);

  Settings::set_bool(setting::video_vsync, true);
  EXPECT_EQ(Settings::reset_to_default(setting::video_vsync), 0);
  EXPECT_TRUE(Settings::get_bool(setting::video_vsync));
  EXPECT_EQ(Settings::reset_to_default("window_mode_0"), 0);

  Settings::toggle(setting::video_vsync);
  EXPECT_FALSE(Settings::get_bool(setting::video_vsync));
  Settings::toggle(setting::video_vsync);
  EXPECT_TRUE(Settings::get_bool(setting::video_vsync));
  Settings::set_int(setting::audio_volume, 7);
  // toggle() on an Integer record leaves its value as it was.
  Settings::toggle(setting::audio_volume);
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 7);

  Settings::set_int(setting::audio_volume, 150);  // no range check in memory
  EXPECT_EQ(Settings::get_int(setting::audio_volume), 150);
  Settings::set_string("recent3", "sms|/games/a.sms");
  EXPECT_EQ(Settings::get_string("recent3"), "sms|/games/a.sms");
}

TEST_F(SettingsTest, RegisteringAgainKeepsTheRecords) {
  Setting* before = Settings::find(setting::sms_joypad_1_up);
  // find() returns a mutable pointer into the registry, so this writes the stored record directly.
  before->value = 30;
  shell_test::fresh_settings();
  EXPECT_EQ(Settings::count(), 115);
  // Registering again neither adds records nor moves them: the count stays 115 and the earlier
  // pointer still points at the record.
  EXPECT_EQ(Settings::find(setting::sms_joypad_1_up), before);
}

}  // namespace
