// Opening a file that the user or a tool names for reading. Only a regular
// file is read: a FIFO would wait for a writer for ever, a device may never
// end (/dev/zero), and a folder holds no bytes of its own. The path is opened
// without waiting and refused by what it turns out to be, so no check and
// open can race either.
#pragma once

#include <sys/types.h>

#include <string>

// A descriptor open for reading on the regular file at `path` (blocking
// reads, close-on-exec), or -1 with the reason in `error`.
int open_regular_file(const char* path, std::string& error);

// What a file of `mode` that is no regular file is, as a refusal says it.
const char* not_regular_kind(mode_t mode);
