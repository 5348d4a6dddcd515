// The frame a window manager puts around a top-level window, known before
// the window has been framed: a window placed by its measured frame alone
// would take the frame as nothing at its first showing.
#pragma once

#include <optional>

#include "platform/video_types.h"

struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// The frame of `window` as the window manager announces it on the window,
// asking it first where it takes such requests; waits at most `wait_ms` for
// the answer. Nothing without an X display, without a window manager that
// announces frames, or for a window X does not know.
std::optional<FrameExtents> ask_frame_extents(VideoWindow window, int wait_ms);
