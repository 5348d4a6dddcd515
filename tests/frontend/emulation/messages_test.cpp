// On-screen messages: the translated key and the number, on screen 1, for 90 frames.
#include "tests/frontend/emulation/host_fixture.h"

namespace {

using MessageTest = HostTest;

TEST_F(MessageTest, TranslatedKeyThenNumberForNinetyFramesWithItsErrorFlag) {
  struct Case {
    const char* key;
    int number;
    bool error;
    const char* shown;
  } cases[] = {
      {"state_saved", 3, false, "Saved in 3"},
      {"state_error_save", 10, true, "Not saved in 10"},
      {"no_such_key", 1, false, "no_such_key1"},
  };
  for (const Case& c : cases) {
    host->show_message(QString::fromLatin1(c.key), c.number, c.error);
    EXPECT_EQ(screen(0).message, c.shown);
    EXPECT_EQ(screen(0).message_frames, 90);
    EXPECT_EQ(screen(0).message_error, c.error);
  }
  EXPECT_EQ(fakes.log.count("screen2"), 0);
}

}  // namespace
