/*
 * Draws the core picture through a video device. create opens the device and picks one of two
 * targets: an offscreen surface stretched onto the back buffer, or a 1024-square texture drawn as
 * a quad. The caller locks that target, fills it and unlocks it; present then draws it, the
 * scanline overlay and the text. When present reports the device lost it sets reset_needed_. The
 * next lock, present, clear or set_filter then resets the device in setup_device and rebuilds
 * every resource, and draws nothing until that succeeds.
 */
#include "host/dvideo.h"

#include <algorithm>
#include <cstring>

namespace {

// Both targets are this size each way, and lock clamps the picture to it.
constexpr int frame_size = 1024;  // the frame surface's width and height
constexpr uint32_t opaque_black = 0xFF000000;
// Opaque, over the font's black outline: a translucent red was dark on
// blue or black.
constexpr uint32_t message_white = 0xFFFFFFFF;
constexpr uint32_t message_red = 0xFFFF0000;

}  // namespace

// Any earlier device is dropped first, so create may be called again. Back-buffer sizes are given
// only for full screen.
void DVideo::create(VideoWindow window, int width, int height, bool vsync, bool fullscreen) {
  release_device();
  system_ = VideoSystem::create();
  if (!system_) throw "d3d_error";
  width_ = width;
  height_ = height;
  fullscreen_ = fullscreen;

  params_ = VideoPresentParams{};
  params_.window = window;
  params_.windowed = !fullscreen;
  params_.back_buffer_width = fullscreen ? width : 0;
  params_.back_buffer_height = fullscreen ? height : 0;
  params_.vsync = vsync;
  device_ = system_->create_device(params_);
  if (!device_) throw "d3d_error";

  const VideoCaps& caps = device_->caps();
  constexpr unsigned all_filters =
      VideoFilterCaps::MinPoint | VideoFilterCaps::MinLinear | VideoFilterCaps::MagPoint | VideoFilterCaps::MagLinear;
  // Stretching is used only when both point and linear filtering are offered for minifying and
  // magnifying. set_filter may pick either, and stretch_rect is given that choice.
  stretch_path_ = caps.stretch_from_textures && (caps.stretch_filters & all_filters) == all_filters;
  texture_usage_ = caps.dynamic_textures ? unsigned(VideoUsage::Dynamic) : 0u;
  texture_pool_ = vertex_buffer_pool_ = caps.dynamic_textures ? VideoPool::Default : VideoPool::Managed;

  // The flag starts true; clearing it here keeps setup_device from resetting the device it was
  // just given.
  reset_needed_ = false;
  setup_device();
}

bool DVideo::setup_device() {
  if (!device_) throw "d3d_error";
  if (reset_needed_) {
    release_resources();
    // If the reset fails the flag stays set, so the next call releases the resources and tries
    // again.
    if (!device_->reset(params_)) return false;
  }
  // Cleared before the rebuild so that set_filter below, which checks the flag too, does not call
  // back into here.
  reset_needed_ = false;

  device_->set_alpha_blend(false);
  vertex_buffer_ = device_->create_vertex_buffer(4 * sizeof(VideoVertex), vertex_buffer_pool_);
  if (stretch_path_) {
    frame_surface_.reset();
    frame_surface_ = device_->create_offscreen_surface(frame_size, frame_size, VideoFormat::X8R8G8B8);
  } else {
    frame_texture_.reset();
    frame_texture_ =
        device_->create_texture(frame_size, frame_size, VideoFormat::X8R8G8B8, texture_usage_, texture_pool_);
  }
  font_ = device_->create_font(14, "Arial");
  if (scanlines_on_) build_scanlines();
  set_filter(filter_kind_);
  clear();
  return true;
}

// Where this present's picture will be drawn, opaque; empty when none will be.
VideoRect DVideo::picture_area() const {
  VideoSurface* target = frame_target();
  if (!target || !target->texture() || (!stretch_path_ && !vertex_buffer_) || source_width_ <= 0 || source_height_ <= 0)
    return VideoRect{};
  return VideoRect{destination_x_, 0, destination_x_ + destination_width_, height_};
}

VideoSurface* DVideo::frame_target() const { return stretch_path_ ? frame_surface_.get() : frame_texture_.get(); }

bool DVideo::lock(uint32_t*& pixels, int& pitch, int source_width, int source_height) {
  // The sizes are recorded before any check, so present scales by them even when the lock then
  // fails.
  source_width_ = std::clamp(source_width, 0, frame_size);
  source_height_ = std::clamp(source_height, 0, frame_size);
  if (!device_) return false;
  if (reset_needed_ && !setup_device()) return false;
  VideoSurface* target = frame_target();
  if (!target) return false;
  // The filters write one column and one row past the picture, so that linear
  // scaling at the right and bottom edges blends the edge with itself.
  VideoLockedRect locked;
  if (!target->lock(source_width_ + 1, source_height_ + 1, locked)) return false;
  pixels = locked.bits;
  pitch = locked.pitch;
  return true;
}

void DVideo::unlock() {
  if (VideoSurface* target = frame_target()) target->unlock();
}

void DVideo::set_aspect(bool correct) {
  if (correct && fullscreen_) {
    // Gives 4:3 with side bars: on 1920 x 1080 the width is 1080 / 3 * 4 = 1440, placed at x =
    // (1920 - 1440) / 2 = 240.
    destination_width_ = height_ / 3 * 4;
    destination_x_ = (width_ - destination_width_) / 2;
  } else {
    destination_width_ = width_;
    destination_x_ = 0;
  }
}

void DVideo::set_filter(int kind) {
  filter_kind_ = kind;
  if (!device_) return;
  if (reset_needed_ && !setup_device()) return;
  // Also stored, because the stretch path passes it to stretch_rect.
  sampler_filter_ = kind == 1 ? VideoFilter::Linear : VideoFilter::Point;
  device_->set_sampler_filter(sampler_filter_);
}

void DVideo::set_scanlines(bool on, unsigned intensity) {
  scanlines_on_ = on;
  scanline_intensity_ = intensity;
  if (on) build_scanlines();
}

void DVideo::show_message(const std::string& text, int frames, bool error) {
  message_text_ = text;
  frames_left_ = frames;
  message_error_ = error;
  message_on_ = true;
}

void DVideo::build_scanlines() {
  if (!device_) return;
  scanline_texture_.reset();
  scanline_texture_ = device_->create_texture(8, height_, VideoFormat::A8R8G8B8, texture_usage_, texture_pool_);
  VideoLockedRect locked;
  if (!scanline_texture_ || !scanline_texture_->lock(8, height_, locked)) return;
  // Past 100 % the alpha would spill out of its byte.
  uint32_t dark = uint32_t(std::min(scanline_intensity_, 100u) * 255 / 100) << 24;
  int band = (height_ + 240) / 480;  // height / 480, halves up
  for (int y = 0; y < height_; ++y) {
    // Odd bands are dark. At 1080 rows band is 2, so rows 2-3, 6-7 and so on; at 600 rows every
    // other row is dark; below 240 rows band is 0 and nothing is darkened.
    uint32_t texel = band > 0 && (y / band) % 2 == 1 ? dark : 0;
    uint32_t* row = locked.bits + size_t(y) * size_t(locked.pitch / 4);
    std::fill(row, row + 8, texel);
  }
  scanline_texture_->unlock();
}

void DVideo::set_quad(int source_width, int source_height, int texture_width, int texture_height, int x, int y, int w,
                      int h) {
  if (!vertex_buffer_) return;
  // Taking half a pixel off each edge puts texel centres on pixel centres.
  float left = float(x) - 0.5f, right = float(x + w) - 0.5f;
  float top = float(y) - 0.5f, bottom = float(y + h) - 0.5f;
  // u and v are the share of the texture the picture fills: 256 x 240 in the 1024 texture gives
  // 0.25 and 0.234375.
  float u = float(source_width) / float(texture_width), v = float(source_height) / float(texture_height);
  const VideoVertex quad[4] = {
      {left, top, 1.0f, 1.0f, 0, 0.0f, 0.0f},
      {right, top, 1.0f, 1.0f, 0, u, 0.0f},
      {left, bottom, 1.0f, 1.0f, 0, 0.0f, v},
      {right, bottom, 1.0f, 1.0f, 0, u, v},
  };
  std::memcpy(vertex_buffer_->data(), quad, sizeof quad);
  device_->set_stream_source(vertex_buffer_.get(), sizeof(VideoVertex));
}

VideoResult DVideo::present() {
  if (!device_) return VideoResult::Ok;
  if (reset_needed_ && !setup_device()) return VideoResult::DeviceLost;
  device_->begin_scene();
  device_->clear_around(picture_area(), opaque_black);

  if (stretch_path_) {
    if (frame_surface_)
      device_->stretch_rect(*frame_surface_, VideoRect{0, 0, source_width_, source_height_},
                            VideoRect{destination_x_, 0, destination_x_ + destination_width_, height_},
                            sampler_filter_);
  } else {
    // Set on every frame, because the scanline quad below overwrites the same vertex buffer.
    set_quad(source_width_, source_height_, frame_size, frame_size, destination_x_, 0, destination_width_, height_);
    device_->set_alpha_blend(false);
    device_->set_texture(frame_texture_.get());
    device_->draw_quad_strip();
  }
  if (scanlines_on_) {
    // The overlay covers the whole width, not only the picture.
    set_quad(8, height_, 8, height_, 0, 0, width_, height_);
    device_->set_alpha_blend(true);
    device_->set_texture(scanline_texture_.get());
    device_->draw_quad_strip();
  }
  draw_text();

  VideoResult result = device_->present();
  // Only a lost device marks a reset; the result goes back to the caller either way.
  if (result == VideoResult::DeviceLost) reset_needed_ = true;
  return result;
}

void DVideo::draw_text() {
  int right = destination_x_ + destination_width_;
  if (message_on_) {
    // A message given n frames is drawn on exactly n presents.
    if (frames_left_ <= 0) {
      message_on_ = false;
      return;
    }
    --frames_left_;
    // A message wider than its place goes on in lines above, never cut: the
    // start of "Unreadable slot 3: ..." is what it says.
    if (font_)
      font_->draw_wrapped_text(message_text_.c_str(),
                               VideoRect{std::max(right - 270, 5), height_ - 20, right - 5, height_ - 5},
                               message_error_ ? message_red : message_white);
  } else if (show_counter_ && font_) {
    // The counter is drawn only while no message is on, in a 25-pixel box.
    font_->draw_text(std::to_string(counter_).c_str(), VideoRect{right - 25, height_ - 20, right, height_},
                     VideoTextAlign::Left, message_white);
  }
}

VideoResult DVideo::clear() {
  if (!device_) return VideoResult::Ok;
  if (reset_needed_ && !setup_device()) return VideoResult::DeviceLost;
  // The target is blackened too, so a present before the next lock draws black rather than the
  // last frame.
  if (VideoSurface* target = frame_target()) target->fill(opaque_black);
  VideoResult result = VideoResult::Ok;
  // Only the last present's result is returned.
  for (int i = 0; i < 3; ++i) {
    device_->clear(opaque_black);
    result = device_->present();
  }
  return result;
}

void DVideo::release_resources() {
  frame_surface_.reset();
  frame_texture_.reset();
  vertex_buffer_.reset();
  scanline_texture_.reset();
  font_.reset();
}

void DVideo::release_device() {
  // Resources go before their device, and the device before its system.
  release_resources();
  device_.reset();
  system_.reset();
}
