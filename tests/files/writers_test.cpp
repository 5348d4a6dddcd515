// Copies of the program that share a folder write the same file at once: a
// live writer's temporary must never be taken for a dead writer's, so every
// write lands whole and none fails.
#include "lib/files/atomic_write.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder in memory where there is one: the writes flush to the disk, and
// on a disk thousands of them would take the test's time with no other race.
fs::path scratch_folder() {
  const fs::path memory = "/dev/shm";
  std::error_code error;
  const fs::path base =
      fs::is_directory(memory, error) && access(memory.c_str(), W_OK) == 0 ? memory : fs::temp_directory_path();
  return base / ("writers_" + std::to_string(getpid()));
}

// `writers` processes each write the file `times` times, each its own bytes;
// the failed writes of all of them.
int failed_writes(const fs::path& file, int writers, int times) {
  for (int w = 0; w < writers; ++w) {
    if (fork() != 0) continue;
    const std::string bytes(8192, char('a' + w));
    int failures = 0;
    for (int i = 0; i < times; ++i)
      failures += !write_file_atomically(file.string(), bytes.data(), bytes.size()).empty();
    _exit(failures > 255 ? 255 : failures);
  }
  int failures = 0, status = 0;
  while (wait(&status) > 0) failures += WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
  return failures;
}

TEST(Writers, TwoAndFourWritersOfOneFileNeverFail) {
  const fs::path folder = scratch_folder();
  fs::create_directories(folder);
  const fs::path file = folder / "game.srm";
  for (int writers : {2, 4}) {
    SCOPED_TRACE(writers);
    EXPECT_EQ(failed_writes(file, writers, 2000), 0);
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(written.size(), 8192u);
    EXPECT_EQ(written, std::string(8192, written[0])) << "one writer's bytes, whole";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "a temporary is left";
  }
  fs::remove_all(folder);
}

}  // namespace
