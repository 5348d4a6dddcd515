// Writes what a window shows to a PNG file.
#pragma once

#include <string>

#include "platform/video_types.h"

bool save_window_png(VideoWindow window, const std::string& path);
