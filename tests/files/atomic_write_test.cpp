// Each step of replacing a file failing in turn, as a full disk, a quota
// or a failing disk makes it fail: the write, the flush to the disk, the
// close and the rename. The old file stays whole and no temporary remains.
#include "lib/files/atomic_write.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

enum class Step { None, Write, Sync, Close, Rename };
Step failing = Step::None;
int failing_errno = 0;

template <typename F>
F real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool fail_at(Step step) {
  if (failing != step) return false;
  errno = failing_errno;
  return true;
}

}  // namespace

extern "C" {
ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
  return fd > 2 && fail_at(Step::Write) ? -1 : next(fd, bytes, count);
}
int fsync(int fd) {
  static const auto next = real<int (*)(int)>("fsync");
  return fail_at(Step::Sync) ? -1 : next(fd);
}
int close(int fd) {
  static const auto next = real<int (*)(int)>("close");
  const int result = next(fd);  // the descriptor is gone either way, as on NFS
  return fd > 2 && fail_at(Step::Close) ? -1 : result;
}
// The mode the file being written had when it was made, before its mode
// was set: what anyone opening it meanwhile would have found.
mode_t mode_as_made = 0;
int fchmod(int fd, mode_t mode) {
  static const auto next = real<int (*)(int, mode_t)>("fchmod");
  struct stat made;
  if (fstat(fd, &made) == 0) mode_as_made = made.st_mode & 07777;
  return next(fd, mode);
}
int renameat(int from_folder, const char* from, int to_folder, const char* to) {
  static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
  return fail_at(Step::Rename) ? -1 : next(from_folder, from, to_folder, to);
}
}

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("atomic_write_" + std::to_string(getpid()));
    fs::create_directories(folder);
    path = folder / "game.srm";
    std::ofstream(path, std::ios::binary) << "the old save";
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  }
  void TearDown() override {
    failing = Step::None;
    fs::remove_all(folder);
  }
  fs::path folder, path;
};

TEST_F(AtomicWrite, EveryFailedStepKeepsTheOldFileAndLeavesNoTemporary) {
  struct Case {
    const char* what;
    Step step;
    int error;
    const char* says;
  };
  const Case cases[] = {
      {"disk full at a write", Step::Write, ENOSPC, "cannot write: "},
      {"disk full at the flush", Step::Sync, ENOSPC, "cannot flush to the disk: "},
      {"quota at the close", Step::Close, EDQUOT, "cannot close: "},
      {"I/O error at the rename", Step::Rename, EIO, "cannot replace the file: "},
  };
  const std::string small(100, 's'), large(100000, 'l');
  for (const Case& c : cases) {
    for (const std::string* bytes : {&small, &large}) {
      SCOPED_TRACE(std::string(c.what) + (bytes == &small ? ", small" : ", large"));
      failing = c.step;
      failing_errno = c.error;
      const std::string error = write_file_atomically(path.string(), bytes->data(), bytes->size());
      failing = Step::None;
      EXPECT_EQ(error, std::string(c.says) + std::strerror(c.error));
      EXPECT_EQ(contents(path), "the old save");
      EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    }
  }
}

TEST_F(AtomicWrite, ASuccessReplacesTheFileAndKeepsItsPermissionsAndLinks) {
  const fs::path link = folder / "link.srm";
  fs::create_symlink(path, link);
  EXPECT_EQ(write_file_atomically(link.string(), "new", 3), "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(contents(path), "new");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
  // A folder in the file's place is no file to replace.
  fs::create_directories(folder / "in_the_way");
  EXPECT_NE(write_file_atomically((folder / "in_the_way").string(), "x", 1), "");
  EXPECT_TRUE(fs::is_directory(folder / "in_the_way"));
}

}  // namespace

namespace {

fs::perms mode_of(const fs::path& path) { return fs::status(path).permissions() & fs::perms::all; }

// A written file keeps its mode, a read-only one too; only one its owner
// could not read back is made the owner's to read and write again.
TEST_F(AtomicWrite, AWrittenFileKeepsItsModeUnlessItsOwnerCouldNotReadIt) {
  using fs::perms;
  struct Case {
    perms before, after;
  };
  const perms read_only = perms::owner_read | perms::group_read | perms::others_read;
  const Case cases[] = {
      {perms::none, perms::owner_read | perms::owner_write},
      {read_only, read_only},
      {perms::owner_read, perms::owner_read},
      {perms::owner_write | perms::group_exec, perms::owner_read | perms::owner_write | perms::group_exec},
      {perms::group_read | perms::others_read,
       perms::owner_read | perms::owner_write | perms::group_read | perms::others_read},
  };
  for (const Case& c : cases) {
    fs::permissions(path, c.before);
    EXPECT_EQ(write_file_atomically(path.string(), "new", 3), "");
    EXPECT_EQ(mode_of(path), c.after) << int(c.before);
  }
  const mode_t old_mask = umask(0777);  // a new file would get no rights at all
  const fs::path made = folder / "new.srm";
  EXPECT_EQ(write_file_atomically(made.string(), "new", 3), "");
  umask(old_mask);
  EXPECT_EQ(mode_of(made), perms::owner_read | perms::owner_write);
}

// A name that fits the folder is written, however long: the temporary's
// name is cut to fit beside it, and a dead writer's long temporary is found.
TEST_F(AtomicWrite, EveryNameThatFitsIsWritten) {
  const std::size_t longest = std::size_t(pathconf(folder.c_str(), _PC_NAME_MAX));
  for (std::size_t length : {longest - 10, longest - 9, longest - 4, longest}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'n') + ".srm";
    const fs::path target = folder / name;
    const fs::path dead = folder / (name.substr(0, std::min(length, longest - 10)) + ".tmp000007");
    std::ofstream(dead, std::ios::binary) << "half a save";
    EXPECT_EQ(write_file_atomically(target.string(), "new", 3), "");
    EXPECT_EQ(contents(target), "new");
    EXPECT_FALSE(fs::exists(dead)) << "the dead writer's temporary";
    fs::remove(target);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  const std::string too_long = (folder / (std::string(longest - 3, 'n') + ".srm")).string();
  EXPECT_EQ(write_file_atomically(too_long, "new", 3),
            std::string("cannot create the file: ") + std::strerror(ENAMETOOLONG));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

TEST_F(AtomicWrite, ADeadWritersTemporariesGoAndALiveOnesStay) {
  const auto make = [&](const char* name, const char* bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return folder / name;
  };
  const fs::path dead = make("game.srm.tmp309525", "half a save");
  const fs::path dead_too = make("game.srm.tmp7", "x");
  const fs::path live = make("game.srm.tmp123456", "being written");
  const fs::path just_made = make("game.srm.tmp42", "");  // a live writer has not locked it yet
  const fs::path others[] = {make("game.srm.tmp", "x"), make("game.srm.tmp12a", "x"), make("other.srm.tmp1", "x"),
                             make("game.srm.tmp1.bak", "x")};
  const int live_fd = open(live.c_str(), O_RDONLY);
  ASSERT_GE(live_fd, 0);
  ASSERT_EQ(flock(live_fd, LOCK_EX), 0);

  EXPECT_EQ(write_file_atomically(path.string(), "new", 3), "");
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(dead_too));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(just_made));
  for (const fs::path& other : others) EXPECT_TRUE(fs::exists(other)) << other;
  EXPECT_EQ(contents(path), "new");
  ::close(live_fd);
}

}  // namespace

namespace {

constexpr uid_t other_user = 65534;  // nobody

// Whether what is at `path` (a link itself, not its target) could be made
// another user's: only root may give a file away.
bool give_away(const fs::path& path) { return geteuid() == 0 && lchown(path.c_str(), other_user, other_user) == 0; }

uid_t owner_of(const fs::path& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_uid : uid_t(-1);
}

// A save folder others may write: one who plants a link there in a save's
// name must not have the player's file read or replaced through it, nor
// a third user's file taken from them. Only a link the player made is
// followed (a dangling one too, which stays a link), and another user's
// file is never replaced. The cases another user plants need root to plant
// them; for anyone else they are passed over.
TEST_F(AtomicWrite, OnlyALinkTheUserMadeIsFollowedAndNoOtherUsersFileIsReplaced) {
  struct Case {
    const char* what;
    std::function<void()> plant;  // the save's name at `save`
    const char* error;            // empty: written, at `end`
    bool needs_root;
  };
  const fs::path save = folder / "planted.srm";
  const fs::path secret = folder / "secret";  // the player's private file
  const fs::path third = folder / "third";    // another user's file
  const fs::path end = folder / "end.srm";
  const fs::path link = folder / "link";
  const Case cases[] = {
      {"another user's link to the player's private file",
       [&] {
         fs::create_symlink(secret, save);
         give_away(save);
       },
       "the file is a link another user made", true},
      {"another user's link to a third user's file",
       [&] {
         fs::create_symlink(third, save);
         give_away(save);
       },
       "the file is a link another user made", true},
      {"the player's link to another user's link",
       [&] {
         fs::create_symlink(secret, link);
         give_away(link);
         fs::create_symlink(link, save);
       },
       "the file is a link another user made", true},
      {"another user's file",
       [&] {
         fs::copy_file(third, save);
         give_away(save);
       },
       "the file belongs to another user", true},
      {"the player's link that names no file yet", [&] { fs::create_symlink("end.srm", save); }, "", false},
      {"the player's links to the player's file",
       [&] {
         std::ofstream(end) << "old";
         fs::create_symlink(end, link);
         fs::create_symlink("link", save);
       },
       "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const fs::path& p : {save, end, link, secret, third}) fs::remove(p);
    std::ofstream(secret) << "private";
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    std::ofstream(third) << "the third user's";
    give_away(third);
    if (c.needs_root && geteuid() != 0) continue;  // nobody else's file can be made here
    c.plant();
    const std::string before = fs::is_symlink(save) ? fs::read_symlink(save).string() : contents(save);
    EXPECT_EQ(write_file_atomically(save.string(), "new", 3), c.error);
    EXPECT_EQ(contents(secret), "private");
    EXPECT_EQ(contents(third), "the third user's");
    if (*c.error) {
      EXPECT_EQ(fs::is_symlink(save) ? fs::read_symlink(save).string() : contents(save), before) << "changed";
    } else {
      EXPECT_TRUE(fs::is_symlink(save)) << "the player's link is gone";
      EXPECT_EQ(contents(end), "new");
    }
  }
  EXPECT_FALSE(geteuid() == 0 && owner_of(third) != other_user) << "the third user's file was taken";
}

}  // namespace

namespace {

// A file narrower than the user's umask would make it (a private save, a
// state of a private battery file) is written through a temporary that is
// never wider than the file becomes: another user who opened it while it
// was wider would read every byte written after.
TEST_F(AtomicWrite, ATemporaryIsNeverMoreOpenThanTheFileItBecomes) {
  const mode_t old_mask = umask(022);
  for (const mode_t mode : {mode_t(0600), mode_t(0400), mode_t(0640), mode_t(0604)}) {
    SCOPED_TRACE(mode);
    fs::permissions(path, fs::perms(mode));
    mode_as_made = 07777;
    EXPECT_EQ(write_file_atomically(path.string(), "new", 3), "");
    EXPECT_EQ(mode_as_made & ~mode, 0u) << std::oct << mode_as_made;
    EXPECT_EQ(mode_of(path), fs::perms(mode));
  }
  umask(old_mask);
}

// A file that carries another file's bytes is never more open than that
// file: a new one, one replaced, and the temporary on the way.
TEST_F(AtomicWrite, AFileIsNeverMoreOpenThanItsWidestMode) {
  struct Case {
    const char* what;
    bool there;
    mode_t before, widest, after;
  };
  const Case cases[] = {
      {"a new file, umask 022", false, 0, 0600, 0600},          {"a new file within the widest", false, 0, 0664, 0644},
      {"a wider file replaced", true, 0644, 0600, 0600},        {"a narrower file replaced", true, 0600, 0644, 0600},
      {"one its owner could not read", true, 0044, 0640, 0640},
  };
  const mode_t old_mask = umask(022);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path);
    if (c.there) {
      std::ofstream(path, std::ios::binary) << "old";
      fs::permissions(path, fs::perms(c.before));
    }
    mode_as_made = 07777;
    AtomicWriteOptions how;
    how.widest_mode = c.widest;
    EXPECT_EQ(write_file_atomically(path.string(), "new", 3, how), "");
    EXPECT_EQ(mode_of(path), fs::perms(c.after));
    EXPECT_EQ(mode_as_made & ~c.after, 0u) << std::oct << mode_as_made;
  }
  umask(old_mask);
}

// A link anywhere on the path, not only at the file's name: another user
// who may rename in a shared parent puts a link in the save folder's place.
// Only the user's own links are followed; the refusal names the link.
TEST_F(AtomicWrite, ALinkAnotherUserMadeOnTheWayIsNeverFollowed) {
  const fs::path shared = folder / "shared";
  const fs::path mine = folder / "mine";  // the player's private folder
  struct Case {
    const char* what;
    bool another_users;
    const char* relative;  // the link's target, from the shared folder
  };
  const Case cases[] = {
      {"another user's link as the folder", true, "../mine"},
      {"another user's link through the player's own", true, "../mine"},
      {"the player's own link as the folder", false, "../mine"},
      {"the player's own link, named from the root", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.another_users && geteuid() != 0) continue;
    fs::remove_all(shared);
    fs::remove_all(mine);
    fs::create_directories(shared);
    fs::create_directories(mine);
    std::ofstream(mine / "game.srm") << "private";
    const fs::path link = shared / "saves";
    fs::create_symlink(*c.relative ? fs::path(c.relative) : mine, link);
    if (c.another_users) {
      ASSERT_TRUE(give_away(link));
    }
    fs::path save = link / "game.srm";
    if (std::string(c.what).find("through") != std::string::npos) {
      fs::create_symlink(link, folder / "own");
      save = folder / "own" / "game.srm";
    }
    const std::string error = write_file_atomically(save.string(), "new", 3);
    if (c.another_users) {
      EXPECT_EQ(error, "the folder " + link.string() + " is a link another user made");
      EXPECT_EQ(contents(mine / "game.srm"), "private");
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(contents(mine / "game.srm"), "new");
    }
    fs::remove(folder / "own");
  }
}

}  // namespace
