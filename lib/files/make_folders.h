// Making the folder a user's file goes into, with the parents it lacks, and
// saying why when it cannot be made: the player is told the cause (a file in
// the way, no right to write), not only that the save failed.
#pragma once

#include <string>

// Empty when `folder` is a folder now, else "cannot create the folder <the
// part that failed>: <reason>".
std::string make_folders(const std::string& folder);
