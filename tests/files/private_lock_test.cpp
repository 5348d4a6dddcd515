// The holds that keep two copies of the program apart lie where only the
// user's own processes reach them: the runtime folder when it is the user's
// alone, else a private folder of the user's own.
#include "lib/files/private_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/other_holder.h"

namespace {

namespace fs = std::filesystem;

// Points XDG_RUNTIME_DIR at the given folder while the object lives. Afterwards it restores the
// earlier value, or unsets the variable if there was none, so each pass of the loop sees its own
// runtime folder and later tests see the environment unchanged.
class RuntimeFolder {
 public:
  explicit RuntimeFolder(const fs::path& folder) {
    // The value is copied before setenv runs, because setenv may overwrite the storage that
    // getenv's pointer refers to.
    if (const char* was = std::getenv("XDG_RUNTIME_DIR")) was_ = was;
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
  }
  ~RuntimeFolder() {
    if (was_)
      setenv("XDG_RUNTIME_DIR", was_->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }

 private:
  std::optional<std::string> was_;
};

TEST(PrivateLock, HoldsLieInAFolderOfTheUsersAloneAndKeepCopiesApart) {
  const fs::path scratch = fs::temp_directory_path() / ("private_lock_" + std::to_string(getpid()));
  fs::create_directories(scratch / "private");
  fs::create_directories(scratch / "shared");
  // Only the private folder is the user's alone; the shared one lets group and others list it, so
  // the hold's file is expected under vantrel in the first pass only.
  chmod((scratch / "private").c_str(), 0700);
  chmod((scratch / "shared").c_str(), 0755);
  const std::string key = "save-test-" + std::to_string(getpid());
  for (const char* runtime : {"private", "shared"}) {
    SCOPED_TRACE(runtime);
    const RuntimeFolder folder(scratch / runtime);
    std::string reason;
    PrivateLock lock;
    ASSERT_EQ(lock.take(key, reason), PrivateLock::Taken::Held) << reason;
    const bool private_one = std::string(runtime) == "private";
    EXPECT_EQ(fs::exists(scratch / runtime / "vantrel" / key), private_one) << "the hold's file";
    {
      // The lock taken inside is made with new and never deleted, so no destructor lets its hold
      // go before the result is reported.
      OtherHolder other([&] {
        std::string why;
        return (new PrivateLock)->take(key, why) == PrivateLock::Taken::Held;
      });
      EXPECT_FALSE(other.held()) << "another copy took the hold";
    }
    // A hold taken again over itself lasts until the last is let go.
    PrivateLock again;
    EXPECT_EQ(again.take(key, reason), PrivateLock::Taken::Held);
    // Two holds of the key now live in this process; letting go of the first must still keep
    // another copy out.
    lock.release();
    {
      OtherHolder other([&] {
        std::string why;
        return (new PrivateLock)->take(key, why) == PrivateLock::Taken::Held;
      });
      EXPECT_FALSE(other.held()) << "let go while still held";
    }
    again.release();
    EXPECT_FALSE(fs::exists(scratch / runtime / "vantrel" / key)) << "left behind";
    OtherHolder other([&] {
      std::string why;
      return (new PrivateLock)->take(key, why) == PrivateLock::Taken::Held;
    });
    EXPECT_TRUE(other.held()) << "not free once let go";
  }
  struct stat folder;
  std::string reason;
  // This is checked after the loop, once the environment is restored: the folder that holds go in
  // must belong to the effective user and carry no group or other permission bits.
  const int fd = private_lock_folder(reason);
  ASSERT_GE(fd, 0) << reason;
  ASSERT_EQ(fstat(fd, &folder), 0);
  close(fd);
  EXPECT_EQ(folder.st_uid, geteuid());
  EXPECT_EQ(folder.st_mode & 077, 0u);
  fs::remove_all(scratch);
}

}  // namespace
