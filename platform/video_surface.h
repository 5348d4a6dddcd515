// A 32-bit picture in system memory with its copy in the renderer: what the
// software filters write into, and what the device scales or blends.
#pragma once

#include <vector>

#include "platform/video_resource.h"

struct SDL_Texture;

class VideoSurface : public VideoResource {
 public:
  VideoSurface(VideoDevice& device, int width, int height, VideoFormat format, unsigned usage, VideoPool pool);
  ~VideoSurface() override;

  int width() const { return width_; }
  int height() const { return height_; }
  // Null when the renderer could not make (or has dropped) its copy.
  SDL_Texture* texture() const { return texture_; }
  VideoFormat format() const { return format_; }
  // What the renderer's copy holds, a row every width pixels.
  const uint32_t* pixels() const { return pixels_.data(); }

  // The caller writes only into the top-left width x height pixels, which
  // reach the renderer at unlock; bits point at the surface's origin.
  bool lock(int width, int height, VideoLockedRect& out);
  void unlock();
  void fill(uint32_t argb);

 private:
  void make_texture();
  void upload(int width, int height);
  void drop_renderer_objects() override;
  void restore_renderer_objects() override;

  int width_, height_;
  VideoFormat format_;
  unsigned usage_;
  std::vector<uint32_t> pixels_;
  SDL_Texture* texture_ = nullptr;
  bool locked_ = false;
  int locked_width_ = 0, locked_height_ = 0;
};

// Textures here have one level, which is the surface itself.
class VideoTexture final : public VideoSurface {
 public:
  using VideoSurface::VideoSurface;
};
