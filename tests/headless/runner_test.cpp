// The headless runner on paths it cannot use and counts or scripts it cannot
// take: a clear message and a non-zero exit, never an abort, a run without
// end or a success that wrote nothing; its numbered pictures; and the
// states it loads, refused with their reason or run on from.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lib/files/file_limits.h"
#include "tests/support/event_bound.h"

namespace {

struct Outcome {
  int status;
  std::string output;
};

Outcome run(const std::string& arguments) {
  // A runner that hangs (on a pipe without writer, say) ends as a failure,
  // at the event bound: one that works ends far sooner however busy the
  // machine.
  const std::string command =
      "timeout " + std::to_string(kEventBound.count()) + " '" + HEADLESS_RUNNER + "' " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string output;
  std::array<char, 256> chunk;
  while (std::fgets(chunk.data(), int(chunk.size()), pipe)) output += chunk.data();
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output};
}

struct Case {
  const char* name;
  std::string arguments;
  int status;
  const char* says;
  std::vector<std::string> writes = {};  // files the run leaves in the output folder
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::string kFolder = VANTREL_TEST_OUTPUT "/headless";
const std::string kGame = "'" VANTREL_TESTROMS "/sms/Sprite.sms'";
const std::uintmax_t limit = max_file_size;
// A program halted at each frame's end, with a state after 5 frames; and the
// states of another game and of another console.
const std::string kHalted = "'" + kFolder + "/halted.sms'";
const std::string kHaltedState = "'" + kFolder + "/halted.state'";

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The halted program, waking at the frame interrupt or, for `reload`, at
// the line interrupt every reload + 1 lines.
void write_halted_program(const std::string& path, char reload) {
  std::string image = file_bytes(VANTREL_FIXTURES "/headless_halted_picture.bin");
  image.resize(32 * 1024, '\xFF');
  image[0x100] = reload;
  std::ofstream(path, std::ios::binary) << image;
}

class HeadlessRunner : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    std::filesystem::create_directories(kFolder + "/a folder");
    std::ofstream(kFolder + "/empty.sms").close();
    // The program's own limit: an 8 MiB image with a copier's header loads,
    // one byte more does not.
    for (const auto& [name, size] : {std::pair{"/limit.sms", limit}, std::pair{"/over.sms", limit + 1}}) {
      std::ofstream(kFolder + name).close();
      std::filesystem::resize_file(kFolder + name, size);
    }
    mkfifo((kFolder + "/pipe.sms").c_str(), 0600);
    write_halted_program(kFolder + "/halted.sms", 0);
    write_halted_program(kFolder + "/other.sms", 15);
    run(kHalted + " --frames 5 --state " + kHaltedState);
    run("'" + kFolder + "/other.sms' --frames 5 --state '" + kFolder + "/other.state'");
    run(kHalted + " --system sg --frames 5 --state '" + kFolder + "/sg.state'");
    const std::string whole = file_bytes(kFolder + "/halted.state");
    std::ofstream(kFolder + "/short.state", std::ios::binary) << whole.substr(0, whole.size() / 2);
  }
};

TEST_P(HeadlessRunner, ExitsWithItsStatusAndSaysWhy) {
  const Case& c = GetParam();
  const Outcome outcome = run(c.arguments);
  EXPECT_EQ(outcome.status, c.status) << outcome.output;
  EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
  for (const std::string& file : c.writes) EXPECT_TRUE(std::filesystem::exists(kFolder + "/" + file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeadlessRunner,
    ::testing::Values(
        Case{"folder", "'" + kFolder + "/a folder'", 1, "Is a directory"},
        Case{"missing", "'" + kFolder + "/missing.sms'", 1, "No such file"},
        Case{"device without end", "/dev/zero", 1, "a device, not a file"},
        Case{"pipe without writer", "'" + kFolder + "/pipe.sms'", 1, "a pipe, not a file"},
        Case{"empty", "'" + kFolder + "/empty.sms'", 1, "empty"},
        Case{"largest image", "'" + kFolder + "/limit.sms' --frames 1", 0, "1 frames sent"},
        Case{"too large", "'" + kFolder + "/over.sms'", 1, "larger than"},
        Case{"help", "--help", 0, "usage: vantrel_headless_run IMAGE"},
        Case{"short help", "-h", 0, "usage: vantrel_headless_run IMAGE"},
        Case{"help after the image", kGame + " --help", 0, "usage: vantrel_headless_run IMAGE"},
        Case{"count too large", kGame + " --frames 99999999999999999999", 2, "usage"},
        Case{"count with letters", kGame + " --frames 12x", 2, "usage"},
        Case{"no count", kGame + " --every ''", 2, "usage"},
        Case{"negative count", kGame + " --frames -5", 2, "whole number from 1"},
        Case{"no frames", kGame + " --frames 0", 2, "whole number from 1"},
        Case{"every nothing", kGame + " --every 0 --png x.png", 2, "whole number from 1"},
        Case{"reversed range", kGame + " --input 20-10:a", 2, "input script"},
        Case{"unknown button", kGame + " --input 5:x", 2, "input script"},
        Case{"numbered into no folder", kGame + " --frames 2 --every 1 --png '" + kFolder + "/none/f.png'", 1,
             "cannot write"},
        Case{"numbered pictures",
             kGame + " --frames 7 --every 3 --png '" + kFolder + "/every.png'",
             0,
             "7 frames sent",
             {"every-00003.png", "every-00006.png", "every-00007.png"}},
        Case{"a short run", kGame + " --frames 3", 0, "3 frames sent"},
        Case{"its own state", kHalted + " --load-state " + kHaltedState + " --frames 2", 0, "2 frames sent"},
        Case{"another game's state", kHalted + " --load-state '" + kFolder + "/other.state'", 1,
             "it was made by another game"},
        Case{"another console's state", kHalted + " --load-state '" + kFolder + "/sg.state'", 1,
             "it was made on another console"},
        Case{"a state cut short", kHalted + " --load-state '" + kFolder + "/short.state'", 1, "it is cut short"},
        Case{"no state", kHalted + " --load-state '" + kFolder + "/missing.state'", 1, "No such file"},
        Case{"a folder as the state", kHalted + " --load-state '" + kFolder + "/a folder'", 1, "Is a directory"}),
    // Named, not numbered, so that a filter can pick the cases that run a game.
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The numbered picture after 1 frame is the picture of a 1-frame run (this
// program's first picture differs from its second), and numbering starts at
// the first frame run, not before it.
TEST(HeadlessRunnerPictures, NumberedAfterTheFramesRun) {
  std::filesystem::create_directories(kFolder + "/numbered");
  const std::string folder = "'" + kFolder + "/numbered/";
  ASSERT_EQ(run(kGame + " --frames 2 --every 1 --png " + folder + "n.png'").status, 0);
  ASSERT_EQ(run(kGame + " --frames 1 --png " + folder + "one.png'").status, 0);
  ASSERT_EQ(run(kGame + " --frames 2 --png " + folder + "two.png'").status, 0);
  const auto bytes = [](const std::string& name) {
    std::ifstream in(kFolder + "/numbered/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_FALSE(std::filesystem::exists(kFolder + "/numbered/n-00000.png"));
  EXPECT_NE(bytes("one.png"), bytes("two.png"));
  EXPECT_EQ(bytes("n-00001.png"), bytes("one.png"));
  EXPECT_EQ(bytes("n-00002.png"), bytes("two.png"));
}

struct Resumed {
  const char* name;
  const char* system;
  char reload;  // 0: the program wakes at the frame interrupt
};

class HeadlessRunnerStates : public ::testing::TestWithParam<Resumed> {};

// A state written after N frames and run for one more frame gives the
// picture of frame N + 1 of a run that was never stopped, although the
// program, halted at the frame's end, saves inside that frame.
TEST_P(HeadlessRunnerStates, OneFrameFromAStateIsTheNextFrameOfTheRun) {
  const Resumed& r = GetParam();
  const std::string at = kFolder + "/resumed-" + r.name;
  write_halted_program(at + ".sms", r.reload);
  const std::string game = "'" + at + ".sms' --system " + r.system;
  ASSERT_EQ(run(game + " --frames 20 --state '" + at + ".state'").status, 0);
  ASSERT_EQ(run(game + " --frames 20 --png '" + at + "-20.png'").status, 0);
  ASSERT_EQ(run(game + " --frames 21 --png '" + at + "-21.png'").status, 0);
  const Outcome resumed = run(game + " --load-state '" + at + ".state' --frames 1 --png '" + at + "-loaded.png'");
  ASSERT_EQ(resumed.status, 0) << resumed.output;
  EXPECT_TRUE(file_bytes(at + "-loaded.png") == file_bytes(at + "-21.png"));
  EXPECT_FALSE(file_bytes(at + "-20.png") == file_bytes(at + "-21.png")) << "each frame's picture is its own";
}

INSTANTIATE_TEST_SUITE_P(Programs, HeadlessRunnerStates,
                         ::testing::Values(Resumed{"master_system", "sms", 0}, Resumed{"line_interrupt", "sms", 15},
                                           Resumed{"game_gear", "gg", 0}, Resumed{"game_gear_line", "gg", 47}),
                         [](const ::testing::TestParamInfo<Resumed>& info) { return std::string(info.param.name); });

}  // namespace
