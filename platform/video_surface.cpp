/*
 * Keeps the pixels in a CPU buffer of width × height 32-bit values, mirrored into a renderer
 * texture. Lock hands out that buffer, and unlock uploads the locked top-left region. When the
 * renderer is rebuilt, the texture is recreated and the whole buffer uploaded again, so the
 * contents survive a reset.
 */
#include "platform/video_surface.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/video_device.h"

VideoSurface::VideoSurface(VideoDevice& device, int width, int height, VideoFormat format, unsigned usage,
                           VideoPool pool)
    : VideoResource(device, pool),
      width_(width),
      height_(height),
      format_(format),
      usage_(usage),
      pixels_(size_t(width) * size_t(height)) {
  make_texture();
}

VideoSurface::~VideoSurface() { drop_renderer_objects(); }

void VideoSurface::make_texture() {
  SDL_Renderer* renderer = device().renderer();
  if (!renderer) return;
  // Every format other than A8R8G8B8 maps to RGB888, whose top byte is ignored.
  Uint32 sdl_format = format_ == VideoFormat::A8R8G8B8 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
  // Dynamic surfaces get streaming textures; all others get static ones.
  int access = usage_ & VideoUsage::Dynamic ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
  texture_ = SDL_CreateTexture(renderer, sdl_format, access, width_, height_);
}

void VideoSurface::upload(int width, int height) {
  if (!texture_ || width <= 0 || height <= 0) return;
  SDL_Rect area{0, 0, width, height};
  // The pitch is always the full surface width, even when only a smaller top-left area is
  // uploaded.
  SDL_UpdateTexture(texture_, &area, pixels_.data(), width_ * int(sizeof(uint32_t)));
}

bool VideoSurface::lock(int width, int height, VideoLockedRect& out) {
  // A second lock fails until `unlock`; the buffer pointer stays the same across locks.
  if (locked_) return false;
  locked_ = true;
  // Oversized requests are clamped: lock(1000, 50) on a 640 × 480 surface uploads 640 × 50 at
  // unlock.
  locked_width_ = std::clamp(width, 0, width_);
  locked_height_ = std::clamp(height, 0, height_);
  out.bits = pixels_.data();
  out.pitch = width_ * int(sizeof(uint32_t));
  return true;
}

void VideoSurface::unlock() {
  if (!locked_) return;
  locked_ = false;
  upload(locked_width_, locked_height_);
}

void VideoSurface::fill(uint32_t argb) {
  std::fill(pixels_.begin(), pixels_.end(), argb);
  upload(width_, height_);
}

void VideoSurface::drop_renderer_objects() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
}

void VideoSurface::restore_renderer_objects() {
  make_texture();
  upload(width_, height_);
}
