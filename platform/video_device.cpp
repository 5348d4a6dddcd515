#include "platform/video_device.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/video_injection.h"
#include "platform/video_renderer.h"
#include "platform/video_system.h"

namespace {

// Call only right before drawing with the texture: SDL's GL renderers bind a
// texture to change its scale mode without telling their own binding cache,
// so the next draw of another texture would sample this one.
void apply_filter_and_blend(SDL_Texture* texture, VideoFilter filter, bool blend) {
  SDL_ScaleMode mode = filter == VideoFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
  SDL_ScaleMode current;
  if (SDL_GetTextureScaleMode(texture, &current) != 0 || current != mode) SDL_SetTextureScaleMode(texture, mode);
  SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
}

VideoCaps own_caps() {
  // Every SDL renderer scales a texture copy with point and linear filters.
  VideoCaps caps;
  caps.dynamic_textures = true;
  caps.stretch_from_textures = true;
  caps.stretch_filters =
      VideoFilterCaps::MinPoint | VideoFilterCaps::MinLinear | VideoFilterCaps::MagPoint | VideoFilterCaps::MagLinear;
  return caps;
}

}  // namespace

VideoDevice::VideoDevice(VideoSystem& system, const VideoPresentParams& params)
    : system_(system), window_id_(params.window), params_(params), loss_seen_(video_injected_loss_count()) {
  const VideoCaps* injected = video_injected_caps();
  caps_ = injected ? *injected : own_caps();
  system_.watch_size(window_id_, true);
}

VideoDevice::~VideoDevice() {
  assert(resources_.empty() && "release the device's resources before the device");
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);  // a foreign window: the X window itself stays
  system_.watch_size(window_id_, false);
}

bool VideoDevice::make_renderer() {
  if (!window_) {
    window_ = system_.adopt(window_id_, !software_renderer_chosen());
    if (!window_) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    display_ = SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11 ? info.info.x11.display : nullptr;
  }
  renderer_ = create_renderer(window_, params_.vsync);
  if (!renderer_) return false;
  // SDL's own framebuffer on X ends each present with a sync of its own.
  SDL_RendererInfo info;
  keeps_target_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  target_known_ = false;
  synced_by_sdl_ = keeps_target_ && !SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_TRUE);
  if (!params_.windowed) SDL_RenderSetLogicalSize(renderer_, params_.back_buffer_width, params_.back_buffer_height);
  return true;
}

// The renderer sizes its output by the window's size when SDL adopted the
// window, and SDL hears nothing of a foreign window's later changes (a window
// manager making the window fullscreen, say). On a change the window is
// adopted again, with every resource kept, so each scene covers all of it.
void VideoDevice::follow_window_size() {
  int width = 0, height = 0;
  if (!system_.take_new_size(window_id_, width, height) || !window_) return;
  // SDL may have heard of the change first and given its renderer a new
  // window surface, whatever it holds.
  target_known_ = false;
  int known_width = 0, known_height = 0;
  SDL_GetWindowSize(window_, &known_width, &known_height);
  if (width == known_width && height == known_height) return;
  for (VideoResource* r : resources_) r->drop_renderer_objects();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (!make_renderer()) {
    lost_ = true;
    return;
  }
  for (VideoResource* r : resources_) r->restore_renderer_objects();
}

void VideoDevice::attach(VideoResource* resource) { resources_.push_back(resource); }

void VideoDevice::detach(VideoResource* resource) {
  std::erase(resources_, resource);
  if (texture_ == resource) texture_ = nullptr;
  if (stream_ == resource) stream_ = nullptr;
}

bool VideoDevice::reset(const VideoPresentParams& params) {
  if (std::any_of(resources_.begin(), resources_.end(),
                  [](const VideoResource* r) { return r->pool() == VideoPool::Default; }))
    return false;
  if (lost_ && failed_resets_left_ > 0) {
    --failed_resets_left_;
    return false;
  }
  for (VideoResource* r : resources_) r->drop_renderer_objects();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  params_ = params;
  sampler_filter_ = VideoFilter::Point;
  alpha_blend_ = false;
  texture_ = nullptr;
  stream_ = nullptr;
  if (!make_renderer()) {
    lost_ = true;
    return false;
  }
  for (VideoResource* r : resources_) r->restore_renderer_objects();
  lost_ = false;
  return true;
}

std::unique_ptr<VideoSurface> VideoDevice::create_offscreen_surface(int width, int height, VideoFormat format) {
  if (width <= 0 || height <= 0) return nullptr;
  auto surface = std::make_unique<VideoSurface>(*this, width, height, format, VideoUsage::Dynamic, VideoPool::Default);
  if (!surface->texture()) return nullptr;
  return surface;
}

std::unique_ptr<VideoTexture> VideoDevice::create_texture(int width, int height, VideoFormat format, unsigned usage,
                                                          VideoPool pool) {
  if (width <= 0 || height <= 0) return nullptr;
  auto texture = std::make_unique<VideoTexture>(*this, width, height, format, usage, pool);
  if (!texture->texture()) return nullptr;
  return texture;
}

std::unique_ptr<VideoVertexBuffer> VideoDevice::create_vertex_buffer(size_t bytes, VideoPool pool) {
  if (!renderer_) return nullptr;
  return std::make_unique<VideoVertexBuffer>(*this, bytes, pool);
}

std::unique_ptr<VideoFont> VideoDevice::create_font(int height, const char* face) {
  if (!renderer_) return nullptr;
  return VideoFont::create(*this, height, face);
}

void VideoDevice::set_stream_source(VideoVertexBuffer* buffer, int stride) {
  stream_ = buffer;
  stride_ = stride;
}

void VideoDevice::draw_quad_strip() {
  if (!renderer_ || !texture_ || !texture_->texture() || !stream_) return;
  size_t stride = size_t(std::max(stride_, 0));
  if (stride < sizeof(VideoVertex) || stream_->size() < 3 * stride + sizeof(VideoVertex)) return;
  VideoVertex left_top, right_bottom;
  std::memcpy(&left_top, stream_->data(), sizeof left_top);
  std::memcpy(&right_bottom, stream_->data() + 3 * stride, sizeof right_bottom);
  // Pixel centres sit at whole coordinates here and at half ones in SDL.
  SDL_FRect to{left_top.x + 0.5f, left_top.y + 0.5f, right_bottom.x - left_top.x, right_bottom.y - left_top.y};
  int u0 = int(std::lround(left_top.u * float(texture_->width())));
  int v0 = int(std::lround(left_top.v * float(texture_->height())));
  int u1 = int(std::lround(right_bottom.u * float(texture_->width())));
  int v1 = int(std::lround(right_bottom.v * float(texture_->height())));
  SDL_Rect from{u0, v0, u1 - u0, v1 - v0};
  if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0) return;
  apply_filter_and_blend(texture_->texture(), sampler_filter_, alpha_blend_);
  SDL_RenderCopyF(renderer_, texture_->texture(), &from, &to);
}

void VideoDevice::stretch_rect(VideoSurface& surface, const VideoRect& from, const VideoRect& to, VideoFilter filter) {
  if (!renderer_ || !surface.texture()) return;
  SDL_Rect source{from.left, from.top, from.right - from.left, from.bottom - from.top};
  SDL_Rect target{to.left, to.top, to.right - to.left, to.bottom - to.top};
  if (source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) return;
  if (stretch_into_target(surface, source, target, filter)) return;
  apply_filter_and_blend(surface.texture(), filter, false);
  SDL_RenderCopy(renderer_, surface.texture(), &source, &target);
}

// A fullscreen back buffer of the window's own size lands on it unmoved.
bool VideoDevice::drawn_unscaled() const {
  if (params_.windowed) return true;
  float scale_x = 0, scale_y = 0;
  SDL_RenderGetScale(renderer_, &scale_x, &scale_y);
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  return scale_x == 1.0f && scale_y == 1.0f && viewport.x == 0 && viewport.y == 0 && viewport.w == width &&
         viewport.h == height;
}

// SDL's software renderer scales every pixel of every row on its own, which
// at a large window costs several times the emulation. Where it would draw
// into the window's surface unscaled by a logical size, the same pixels are
// written there straight from the surface's own copy, repeated rows copied.
// Linear scaling stays SDL's.
bool VideoDevice::stretch_into_target(const VideoSurface& surface, const SDL_Rect& from, const SDL_Rect& to,
                                      VideoFilter filter) {
  if (!keeps_target_ || filter != VideoFilter::Point || surface.format() != VideoFormat::X8R8G8B8 ||
      video_injected_reference_path() || !drawn_unscaled())
    return false;
  if (from.x < 0 || from.y < 0 || from.x + from.w > surface.width() || from.y + from.h > surface.height()) return false;
  SDL_Surface* window_surface = SDL_GetWindowSurface(window_);
  if (!window_surface || window_surface->format->format != SDL_PIXELFORMAT_RGB888 || SDL_MUSTLOCK(window_surface) ||
      to.x < 0 || to.y < 0 || to.x + to.w > window_surface->w || to.y + to.h > window_surface->h)
    return false;
  // What the renderer still has queued goes under the picture.
  SDL_RenderFlush(renderer_);
  const size_t source_pitch = size_t(surface.width());
  const size_t target_pitch = size_t(window_surface->pitch) / sizeof(uint32_t);
  nearest_stretch_.run(surface.pixels() + size_t(from.y) * source_pitch + size_t(from.x), source_pitch, from.w, from.h,
                       static_cast<uint32_t*>(window_surface->pixels) + size_t(to.y) * target_pitch + size_t(to.x),
                       target_pitch, to.w, to.h);
  return true;
}

void VideoDevice::begin_scene() { follow_window_size(); }

void VideoDevice::clear(uint32_t argb) {
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_, Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), Uint8(argb >> 24));
  SDL_RenderClear(renderer_);
  target_known_ = keeps_target_;
}

// Clearing a whole large target costs as much as scaling the picture onto
// it, and the picture mostly covers all of it.
void VideoDevice::clear_around(const VideoRect& covered, uint32_t argb) {
  if (!renderer_) return;
  if (video_injected_reference_path()) {
    clear(argb);
    return;
  }
  int width = params_.back_buffer_width, height = params_.back_buffer_height;
  if (params_.windowed) SDL_GetRendererOutputSize(renderer_, &width, &height);
  const VideoRect inside{std::max(covered.left, 0), std::max(covered.top, 0), std::min(covered.right, width),
                         std::min(covered.bottom, height)};
  if (inside.left >= inside.right || inside.top >= inside.bottom) {
    clear(argb);
    return;
  }
  if (!params_.windowed) {
    // Scaled onto the window, the back buffer leaves bands outside it that
    // only a whole clear reaches, and rectangles inside it land on whole
    // pixels by SDL's own rounding: only a picture over all of it is safe,
    // on a target that keeps the cleared bands.
    const bool covers_all = inside.left == 0 && inside.top == 0 && inside.right == width && inside.bottom == height;
    if (!covers_all || !target_known_) clear(argb);
    return;
  }
  SDL_Rect bands[4];
  int count = 0;
  if (inside.top > 0) bands[count++] = SDL_Rect{0, 0, width, inside.top};
  if (inside.bottom < height) bands[count++] = SDL_Rect{0, inside.bottom, width, height - inside.bottom};
  const int band_height = inside.bottom - inside.top;
  if (inside.left > 0) bands[count++] = SDL_Rect{0, inside.top, inside.left, band_height};
  if (inside.right < width) bands[count++] = SDL_Rect{inside.right, inside.top, width - inside.right, band_height};
  if (count == 0) return;
  SDL_SetRenderDrawColor(renderer_, Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb), Uint8(argb >> 24));
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRects(renderer_, bands, count);
}

VideoResult VideoDevice::present() {
  if (video_injected_loss_count() != loss_seen_) {
    loss_seen_ = video_injected_loss_count();
    lost_ = true;
    failed_resets_left_ = video_injected_failed_resets();
  }
  if (lost_ || !renderer_) return VideoResult::DeviceLost;
  SDL_RenderPresent(renderer_);
  // The frame is on the screen when present returns, not in a client buffer.
  if (display_ && !synced_by_sdl_) XSync(display_, False);
  return VideoResult::Ok;
}
