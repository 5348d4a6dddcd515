// The headless runner on paths it cannot use and counts it cannot read: a
// clear message and a non-zero exit, never an abort or a run without end.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct Outcome {
  int status;
  std::string output;
};

Outcome run(const std::string& arguments) {
  const std::string command = std::string("'") + HEADLESS_RUNNER + "' " + arguments + " 2>&1";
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
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const std::string kFolder = VANTREL_TEST_OUTPUT "/headless";
const std::string kGame = "'" VANTREL_TESTROMS "/sms/Sprite.sms'";

class HeadlessRunner : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    std::filesystem::create_directories(kFolder + "/a folder");
    std::ofstream(kFolder + "/empty.sms").close();
  }
};

TEST_P(HeadlessRunner, ExitsWithItsStatusAndSaysWhy) {
  const Case& c = GetParam();
  const Outcome outcome = run(c.arguments);
  EXPECT_EQ(outcome.status, c.status) << outcome.output;
  EXPECT_NE(outcome.output.find(c.says), std::string::npos) << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeadlessRunner,
    ::testing::Values(Case{"folder", "'" + kFolder + "/a folder'", 1, "Is a directory"},
                      Case{"missing", "'" + kFolder + "/missing.sms'", 1, "No such file"},
                      Case{"device without end", "/dev/zero", 1, "larger than any cartridge"},
                      Case{"empty", "'" + kFolder + "/empty.sms'", 1, "empty"},
                      Case{"count too large", kGame + " --frames 99999999999999999999", 2, "usage"},
                      Case{"count with letters", kGame + " --frames 12x", 2, "usage"},
                      Case{"no count", kGame + " --every ''", 2, "usage"},
                      Case{"a short run", kGame + " --frames 3", 0, "3 frames sent"}));

}  // namespace
