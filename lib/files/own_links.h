// Following a symbolic link in a folder others may write (a save folder two
// players share): a link is followed only when the user owns it, as the
// kernel follows links in sticky folders. One another user made could name
// anything the user may read or write (a private file, a third user's), and
// reading or writing through it would hand that over. The links the user
// made keep working.
#pragma once

#include <string>

// The file that `path` stands for: `path` itself when it is no link (or is
// not there), else the end of the chain of links the user owns that starts
// there, which need not exist yet (a dangling link stays a link once the
// file is written). Empty, with the reason in `error`, when a link on the
// way is another user's or the links loop.
std::string own_link_target(const std::string& path, std::string& error);
