// The headless runner on paths it cannot use and counts or scripts it cannot
// take: a clear message and a non-zero exit, never an abort, a run without
// end or a success that wrote nothing; and its numbered pictures.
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
    ::testing::Values(Case{"folder", "'" + kFolder + "/a folder'", 1, "Is a directory"},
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
                      Case{"numbered into no folder",
                           kGame + " --frames 2 --every 1 --png '" + kFolder + "/none/f.png'", 1, "cannot write"},
                      Case{"numbered pictures",
                           kGame + " --frames 7 --every 3 --png '" + kFolder + "/every.png'",
                           0,
                           "7 frames sent",
                           {"every-00003.png", "every-00006.png", "every-00007.png"}},
                      Case{"a short run", kGame + " --frames 3", 0, "3 frames sent"}),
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

}  // namespace
