// A folder whose disk is full, for the tests of every writer of a user's
// file. Where the process may mount (root, or CAP_SYS_ADMIN in a container
// that allows it) the folder becomes a small tmpfs in the test's own mount
// namespace, and the disk really fills; elsewhere each write() into the
// folder fails with ENOSPC, as a full disk answers the flush of a buffered
// file. Link tests/support/full_disk.cpp into the test program: it carries
// the interposed write().
#pragma once

#include <functional>
#include <string>
#include <vector>

class FullDisk {
 public:
  enum class Kind { Real, Interposed };

  // Makes `folder` (created if need be) a disk of `kind`. `prepare` puts in
  // it the files that must survive before the disk is filled. A real disk
  // that cannot be mounted leaves `ready()` false.
  FullDisk(Kind kind, const std::string& folder, const std::function<void()>& prepare);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool ready() const { return ready_; }
  // The names in the folder, without the file that fills the disk.
  std::vector<std::string> names() const;

 private:
  std::string folder_;
  Kind kind_;
  bool ready_ = false;
};
