// Replacing a user's file (a save, a configuration, a cheat list) so that
// it is never lost: the bytes go to a new file beside it, every write, the
// flush to the disk and the close are checked, and only then does the new
// file take the old one's name. A full disk, a quota or an I/O error at any
// step leaves the old file whole and no temporary file behind.
#pragma once

#include <cstddef>
#include <string>

#include "lib/files/own_place.h"

struct AtomicWriteOptions {
  // The folders missing on the way are made first.
  bool make_folders = false;
  // The most the file's permissions may allow: a file that carries another
  // one's bytes (a state, the battery RAM) is no more readable than it.
  unsigned widest_mode = 07777;
  // When given, the new file is left open for the caller, under the system's
  // lock (flock) it had from before it took the file's name: a caller that
  // holds the old file's lock keeps the file held with no moment between. It
  // is -1 after a failure.
  int* held = nullptr;
};

// Empty on success, else why the file was not replaced. An existing file
// keeps its permissions, except that one its owner could not read is made
// the owner's to read and write again; a new file gets the user's umask.
// Neither is ever open to more than `widest_mode`, not even for a moment
// while it is written. The path is walked as OwnPlace walks it: a link the
// user made is followed, so its target is replaced (or made, for a dangling
// one) and the link stays; one another user made, on the way or at the
// name, is refused, and so is a file that belongs to another user.
// Temporaries of the same file that a writer of the user's killed midway
// left behind are removed first; a live writer's are not. The temporary's
// name fits wherever the file's own name does.
std::string write_file_atomically(const std::string& path, const void* bytes, std::size_t size,
                                  const AtomicWriteOptions& how = {});
// The same at a place walked already, without walking again: what a rename
// on the way did since cannot turn the write elsewhere.
std::string write_file_atomically(const OwnPlace& place, const void* bytes, std::size_t size,
                                  const AtomicWriteOptions& how = {});
