// Replacing a user's file (a save, a configuration, a cheat list) so that
// it is never lost: the bytes go to a new file beside it, every write, the
// flush to the disk and the close are checked, and only then does the new
// file take the old one's name. A full disk, a quota or an I/O error at any
// step leaves the old file whole and no temporary file behind.
#pragma once

#include <cstddef>
#include <string>

// Empty on success, else why the file was not replaced. An existing file
// keeps its permissions, except that one its owner could not read is made
// the owner's to read and write again; a new file gets the user's umask.
// A symbolic link the user owns is followed, so its target is replaced (or
// made, for a dangling one) and the link stays; one another user made is
// refused, and so is a file that belongs to another user. Temporaries of the same file that a
// writer killed midway left behind are removed first; a live writer's are
// not. The temporary's name fits wherever the file's own name does.
//
// With `held`, the new file is left open for the caller, under the system's
// lock (flock) it had from before it took the file's name: a caller that
// holds the old file's lock keeps the file held with no moment between. It
// is -1 after a failure.
std::string write_file_atomically(const std::string& path, const void* bytes, std::size_t size, int* held = nullptr);
