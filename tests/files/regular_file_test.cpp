// Opening for reading what a user names: only a regular file opens, and
// nothing waits, whatever the path turns out to be.
#include "lib/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(RegularFile, OnlyARegularFileOpensAndNothingWaits) {
  const fs::path folder = fs::temp_directory_path() / ("regular_file_" + std::to_string(getpid()));
  fs::create_directories(folder / "a folder");
  std::ofstream(folder / "plain") << "bytes";
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  fs::create_symlink(folder / "plain", folder / "link");
  const std::string base = folder.string() + "/";
  const std::string paths[] = {base + "plain",    base + "link", base + "pipe",
                               base + "a folder", "/dev/zero",   base + "missing"};
  // Empty where the path opens.
  const char* errors[] = {
      "", "", "a pipe, not a file", "Is a directory", "a device, not a file", "No such file or directory"};
  for (std::size_t i = 0; i < std::size(paths); ++i) {
    SCOPED_TRACE(paths[i]);
    std::string error;
    const int fd = open_regular_file(paths[i].c_str(), error);
    if (*errors[i] == 0) {
      ASSERT_GE(fd, 0) << error;
      char bytes[8] = {};
      EXPECT_EQ(read(fd, bytes, sizeof bytes), 5);  // blocking reads again
      EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
      close(fd);
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(error, errors[i]);
    }
  }
  fs::remove_all(folder);
}

}  // namespace
