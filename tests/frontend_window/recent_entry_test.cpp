// Recent-list entries taken apart into the system key and the path.
#include <gtest/gtest.h>

#include "frontend/recent_entry.h"

namespace {

struct EntryCase {
  const char* entry;
  bool valid;
  const char* key;
  const char* path;
};

const EntryCase entry_cases[] = {
    {"sms | /roms/sonic.sms", true, "sms", "/roms/sonic.sms"},
    {"gg | /roms/a | b.zip", true, "gg", "/roms/a | b.zip"},  // a path holding " | " stays whole
    {"sg | /roms/x|y.sg", true, "sg", "/roms/x|y.sg"},
    {"gg|/roms/puzzle.gg", true, "gg", "/roms/puzzle.gg"},    // written by hand, without blanks
    {"  sms  |  /roms/with blank.sms  ", true, "sms", "/roms/with blank.sms"},
    {"xyz | /roms/game.sms", true, "xyz", "/roms/game.sms"},  // an unknown key loads as SMS later
    {"/roms/no-system.sms", false, "", ""},
    {"", false, "", ""},
    {" | ", false, "", ""},
    {"sms |   ", false, "sms", ""},
};

TEST(RecentEntry, SplitsAtTheFirstSeparator) {
  for (const EntryCase& c : entry_cases) {
    RecentEntry entry = split_recent_entry(c.entry);
    EXPECT_EQ(entry.valid, c.valid) << c.entry;
    EXPECT_EQ(entry.key.toStdString(), c.key) << c.entry;
    EXPECT_EQ(entry.path.toStdString(), c.path) << c.entry;
  }
}

}  // namespace
