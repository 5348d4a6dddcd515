// Save-state slot files: their names per system and folder setting, the
// newest-slot choice, and a real core state written, read back and applied.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/emulator.h"
#include "frontend/files/state_files.h"
#include "frontend/main_window/slot_label.h"
#include "frontend/support/base_path.h"
#include "tests/frontend/files/settings_fixture.h"
#include "tests/state/busy_cartridge.h"

using files_test::SettingsFixture;

namespace {

class StateFilesTest : public SettingsFixture {
 protected:
  // Points the global base_path at this test's scratch folder for the test's life and clears it
  // afterwards, so every default-folder path lands in a folder that starts empty.
  StateFilesTest() { base_path = scratch(); }
  ~StateFilesTest() override { base_path.clear(); }
};

TEST_F(StateFilesTest, SlotFilesAreNamedPerSystemAndFolderSetting) {
  // Only the sms folder is set; the fixture left gg and sg empty, so they, and a key with no
  // setting at all, fall back to base_path plus savestate/, with .sa and the slot digit as the
  // extension.
  Settings::set_string(setting::sms_path_savestate, QStringLiteral("/states/sms"));
  struct Case {
    const char* key;
    int slot;
    QString path;
  };
  const Case cases[] = {
      {"sms", 0, QStringLiteral("/states/sms/Puzzle.sa0")},
      {"gg", 9, base_path + QStringLiteral("savestate/Puzzle.sa9")},
      {"sg", 4, base_path + QStringLiteral("savestate/Puzzle.sa4")},
      {"other", 1, base_path + QStringLiteral("savestate/Puzzle.sa1")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StateFiles::slot_path(QStringLiteral("Puzzle"), QString::fromLatin1(c.key), c.slot), c.path) << c.key;
  }
  // Read at every call.
  Settings::set_string(setting::sms_path_savestate, QStringLiteral("/elsewhere"));
  EXPECT_EQ(StateFiles::folder(QStringLiteral("sms")), QStringLiteral("/elsewhere"));
}

TEST_F(StateFilesTest, SavingCreatesTheFolderAndLoadingReadsTheFileBack) {
  StateFiles& store = StateFiles::instance();
  const std::uint8_t image[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // The scratch folder starts without savestate/, so the file found below proves that save made
  // the folder itself.
  ASSERT_FALSE(QDir(base_path + QStringLiteral("savestate")).exists());
  ASSERT_TRUE(store.save(QStringLiteral("Puzzle"), QStringLiteral("gg"), 9, image, sizeof image));
  EXPECT_TRUE(QFile::exists(base_path + QStringLiteral("savestate/Puzzle.sa9")));

  const std::uint8_t* read = store.load(QStringLiteral("Puzzle"), QStringLiteral("gg"), 9);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(store.size(), sizeof image);
  EXPECT_EQ(std::vector<std::uint8_t>(read, read + store.size()),
            std::vector<std::uint8_t>(image, image + sizeof image));

  EXPECT_EQ(store.load(QStringLiteral("Puzzle"), QStringLiteral("gg"), 3), nullptr);
  EXPECT_EQ(store.status(), 0);
}

TEST_F(StateFilesTest, AFolderThatCannotBeMadeFailsTheSave) {
  // A plain file stands where the folder setting wants a parent folder, so file/states can never
  // be created and save must report false.
  QFile blocker(base_path + QStringLiteral("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Settings::set_string(setting::sms_path_savestate, base_path + QStringLiteral("file/states"));
  const std::uint8_t image[16] = {};
  EXPECT_FALSE(StateFiles::instance().save(QStringLiteral("Puzzle"), QStringLiteral("sms"), 0, image, sizeof image));
}

TEST(StateFilesNewest, LowestSlotOfTheNewestStampWins) {
  struct Case {
    std::int64_t stamps[StateFiles::slot_count];
    int newest;
  };
  // Zero marks an empty slot, so all zeros give -1 and -5 still wins over the zeros; among equal
  // newest stamps the lowest slot wins, as the 9 at slots 2 and 3 gives 2. In the last case
  // 4294967297, whose low 32 bits are only 1, must beat 1614834367.
  const Case cases[] = {
      {{}, -1},
      {{0, 0, 5}, 2},
      {{7, 0, 9, 9, 3}, 2},
      {{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 9},
      {{-5, 0, 0}, 0},                                 // a stamp before 1970 still names a file
      {{(std::int64_t{1} << 32) + 1, 1614834367}, 0},  // compared in 64 bits
  };
  for (const Case& c : cases) EXPECT_EQ(StateFiles::newest_slot(c.stamps), c.newest);
}

// Unit 1 running a busy cartridge; its state image as a vector.
class CoreStateTest : public StateFilesTest {
 protected:
  // Ten frames after power-on give a state worth saving before each test; the destructor unloads
  // the game so the next test starts with none.
  CoreStateTest() : rom_(state_test::busy_cartridge()) {
    Emulator::load_sms(rom_.data(), static_cast<std::uint32_t>(rom_.size()));
    Emulator::power();
    run(10);
  }
  ~CoreStateTest() override { Emulator::unload(); }

  static void run(int frames) {
    for (int i = 0; i < frames; ++i) Emulator::run_frame();
  }
  static std::vector<std::uint8_t> state() {
    // Sized to the largest state the core can write, then cut to the length save_state reports.
    std::vector<std::uint8_t> image(Emulator::state_capacity());
    std::uint32_t length = 0;
    EXPECT_EQ(Emulator::save_state(image.data(), static_cast<std::uint32_t>(image.size()), length), StateSave::Saved);
    image.resize(length);
    return image;
  }
  // Without the time stamp, which differs between two saves.
  static std::vector<std::uint8_t> body(const std::vector<std::uint8_t>& image) {
    return std::vector<std::uint8_t>(image.begin() + 12, image.end());
  }

  std::vector<std::uint8_t> rom_;
};

TEST_F(CoreStateTest, AStateSavedToItsSlotLoadsBackIntoTheCore) {
  const std::vector<std::uint8_t> saved = state();
  StateFiles& store = StateFiles::instance();
  ASSERT_TRUE(store.save(QStringLiteral("Busy"), QStringLiteral("sms"), 3, saved.data(),
                         static_cast<std::uint32_t>(saved.size())));
  // Five more frames must change the body, so matching it after load_state proves that the file's
  // state was restored rather than left as it was.
  run(5);
  ASSERT_NE(body(state()), body(saved));

  const std::uint8_t* image = store.load(QStringLiteral("Busy"), QStringLiteral("sms"), 3);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(Emulator::state_time(image, store.size()), Emulator::state_time(saved.data(), saved.size()));
  // A slot whose file carries a stamp gets a label other than the bare slot number plus one, which
  // would be 4 here.
  EXPECT_NE(slot_label(3, Emulator::state_time(image, store.size())), QStringLiteral("4"));
  ASSERT_TRUE(Emulator::load_state(image, store.size()));
  EXPECT_EQ(body(state()), body(saved));
}

TEST_F(CoreStateTest, ADamagedSlotFileLeavesTheRunningGameAsItWas) {
  const std::vector<std::uint8_t> saved = state();
  // A 5-byte cut cannot even hold the 12-byte stamp, and size-1 has the whole header but lacks its
  // last byte; the store saves and loads both as given, and the core must refuse each.
  const std::pair<std::uint32_t, const char*> cuts[] = {
      {5, "shorter than its header"}, {static_cast<std::uint32_t>(saved.size() - 1), "one byte short"}};
  StateFiles& store = StateFiles::instance();
  for (const auto& [length, what] : cuts) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(store.save(QStringLiteral("Busy"), QStringLiteral("sms"), 0, saved.data(), length));
    const std::vector<std::uint8_t> before = state();
    const std::uint8_t* image = store.load(QStringLiteral("Busy"), QStringLiteral("sms"), 0);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(store.size(), length);
    // Under 12 bytes no stamp can be read, so state_time gives 0 and slot 0 is labelled just 1.
    if (length < 12) {
      EXPECT_EQ(Emulator::state_time(image, store.size()), 0);
      EXPECT_EQ(slot_label(0, Emulator::state_time(image, store.size())), QStringLiteral("1"));
    }
    EXPECT_FALSE(Emulator::load_state(image, store.size()));
    // The state taken just before the refused load must be unchanged, so a refused image touched
    // nothing.
    EXPECT_EQ(body(state()), body(before));
  }
}

}  // namespace
