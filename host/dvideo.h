// The picture driver: the caller renders each frame straight into the frame
// surface; present scales it onto the window, darkens every other band of
// lines when scanlines are on, writes a message or the frame counter in the
// bottom right corner and shows the result. A lost device is set up again at
// the next frame.
#pragma once

#include <memory>
#include <string>

#include "host/drv_video.h"
#include "platform/video_system.h"

class DVideo final : public DrvVideo {
 public:
  DVideo() = default;

  // Throws the bare key "d3d_error" when no device can be made on the window.
  void create(VideoWindow window, int width, int height, bool vsync, bool fullscreen);

  bool lock(uint32_t*& pixels, int& pitch, int source_width, int source_height) override;
  void unlock() override;
  VideoResult present() override;
  void set_show_counter(bool show) override { show_counter_ = show; }
  void set_counter(unsigned value) override { counter_ = value; }

  void set_aspect(bool correct);
  // Kind 1 is linear, any other point.
  void set_filter(int kind);
  void set_scanlines(bool on, unsigned intensity);
  void show_message(const std::string& text, int frames, bool error);
  VideoResult clear();

 private:
  bool setup_device();
  void build_scanlines();
  void set_quad(int source_width, int source_height, int texture_width, int texture_height, int x, int y, int w, int h);
  void draw_text();
  VideoSurface* frame_target() const;
  VideoRect picture_area() const;
  void release_resources();
  void release_device();

  std::unique_ptr<VideoSystem> system_;
  VideoPresentParams params_;
  std::unique_ptr<VideoDevice> device_;
  std::unique_ptr<VideoSurface> frame_surface_;  // stretch path
  std::unique_ptr<VideoTexture> frame_texture_;  // texture path
  std::unique_ptr<VideoTexture> scanline_texture_;
  std::unique_ptr<VideoVertexBuffer> vertex_buffer_;
  std::unique_ptr<VideoFont> font_;

  bool fullscreen_ = false;
  int width_ = 0, destination_width_ = 0, destination_x_ = 0, height_ = 0;
  int source_width_ = 0, source_height_ = 0;
  bool stretch_path_ = false;
  unsigned texture_usage_ = 0;
  VideoPool texture_pool_ = VideoPool::Managed, vertex_buffer_pool_ = VideoPool::Managed;
  VideoFilter sampler_filter_ = VideoFilter::Point;
  bool reset_needed_ = true;
  int filter_kind_ = 0;

  bool message_on_ = false, message_error_ = false;
  std::string message_text_;
  int frames_left_ = 0;
  bool scanlines_on_ = false;
  unsigned scanline_intensity_ = 0;
  bool show_counter_ = false;
  unsigned counter_ = 0;
};
