// platform/ is our own layer over SDL2 and X11 that gives the drivers in host/
// the picture, sound and input devices they were designed for (Direct3D 9,
// DirectSound and DirectInput 8 on Windows).
//
// The small value types of the picture device: what the video driver names
// when it asks for a device, a surface, a texture or a draw.
#pragma once

#include <cstdint>

// A native X11 window id: Qt's winId() of a native widget, or a plain Xlib window.
using VideoWindow = unsigned long;

enum class VideoFormat { X8R8G8B8, A8R8G8B8 };

// Default-pool resources are tied to the device and must be released before a
// reset; managed ones keep a copy of their contents and come back by themselves.
enum class VideoPool { Default, Managed };

struct VideoUsage {
  enum : unsigned { Dynamic = 1, WriteOnly = 2 };
};

enum class VideoFilter : int { Point = 1, Linear = 2 };

struct VideoFilterCaps {
  enum : unsigned { MinPoint = 1, MinLinear = 2, MagPoint = 4, MagLinear = 8 };
};

struct VideoCaps {
  bool dynamic_textures = false;
  bool stretch_from_textures = false;
  unsigned stretch_filters = 0;  // VideoFilterCaps bits
};

enum class VideoResult { Ok, DeviceLost };

// Edges as left, top, right, bottom; right and bottom are exclusive.
struct VideoRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct VideoPresentParams {
  VideoWindow window = 0;
  bool windowed = true;
  // Always 32-bit. Fullscreen switches no display mode: the caller makes its
  // window fullscreen and a back buffer of this size is scaled onto it.
  int back_buffer_width = 0;  // 0 x 0: the window's size
  int back_buffer_height = 0;
  bool vsync = false;
};

// A pre-transformed vertex: pixel position (pixel centres on whole numbers),
// depth, reciprocal w, diffuse colour and texture coordinates.
struct VideoVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(VideoVertex) == 28);

struct VideoLockedRect {
  uint32_t* bits = nullptr;
  int pitch = 0;  // bytes
};

enum class VideoTextAlign { Left, Right };
