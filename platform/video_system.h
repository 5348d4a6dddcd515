// Entry to the picture devices: SDL's video subsystem on the X display.
#pragma once

#include <memory>

#include "platform/video_device.h"
#include "platform/video_types.h"

struct _XDisplay;
struct SDL_Window;

class VideoSystem {
 public:
  // Null when there is no X display to draw on.
  static std::unique_ptr<VideoSystem> create();
  VideoSystem(const VideoSystem&) = delete;
  VideoSystem& operator=(const VideoSystem&) = delete;
  ~VideoSystem();

  // A device drawing into params.window; null when the window does not exist
  // or no renderer works on it. The system must outlive its devices.
  std::unique_ptr<VideoDevice> create_device(const VideoPresentParams& params);

 private:
  friend class VideoDevice;
  explicit VideoSystem(_XDisplay* display) : display_(display) {}
  bool window_exists(VideoWindow window) const;
  // The window as an SDL window (its size read now), made ready for a GL
  // renderer or not; null when it is gone.
  SDL_Window* adopt(VideoWindow window, bool for_gl);
  // Whoever else sizes a device's window (Qt's layout, the window manager),
  // the device learns of it through this connection.
  void watch_size(VideoWindow window, bool on);
  // The window's newest size among the changes that have arrived since the
  // last call; false when none has.
  bool take_new_size(VideoWindow window, int& width, int& height);

  _XDisplay* display_;                // our own connection, for checking and watching windows
  _XDisplay* sdl_display_ = nullptr;  // SDL's, once it has adopted a window
};
