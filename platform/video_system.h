// Entry to the picture devices: SDL's video subsystem on the X display.
#pragma once

#include <memory>

#include "platform/video_device.h"
#include "platform/video_types.h"

struct _XDisplay;

class VideoSystem {
 public:
  // Null when there is no X display to draw on.
  static std::unique_ptr<VideoSystem> create();
  VideoSystem(const VideoSystem&) = delete;
  VideoSystem& operator=(const VideoSystem&) = delete;
  ~VideoSystem();

  // A device drawing into params.window; null when the window does not exist
  // or no renderer works on it.
  std::unique_ptr<VideoDevice> create_device(const VideoPresentParams& params);

 private:
  explicit VideoSystem(_XDisplay* display) : display_(display) {}
  bool window_exists(VideoWindow window) const;

  _XDisplay* display_;  // our own connection, for checking windows
};
