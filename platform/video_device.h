// A picture device on one window, drawing through an SDL renderer.
//
// Its fixed pipeline is the one state set the video driver uses: textures
// give colour and alpha (the diffuse colour is ignored), no culling, lighting
// or depth test, and optional blending by the source alpha. Pixel centres lie
// on whole coordinates, so a quad at x - 0.5 covers pixel x exactly.
#pragma once

#include <memory>
#include <vector>

#include "platform/video_font.h"
#include "platform/video_nearest_stretch.h"
#include "platform/video_surface.h"
#include "platform/video_types.h"
#include "platform/video_vertex_buffer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Rect;
struct _XDisplay;
class VideoSystem;

class VideoDevice {
 public:
  VideoDevice(const VideoDevice&) = delete;
  VideoDevice& operator=(const VideoDevice&) = delete;
  ~VideoDevice();

  const VideoCaps& caps() const { return caps_; }
  // Fails while default-pool resources are alive and while a lost device
  // cannot come back yet; managed resources survive it.
  bool reset(const VideoPresentParams& params);

  // Null when the device cannot make them (no renderer, no memory, no font).
  std::unique_ptr<VideoSurface> create_offscreen_surface(int width, int height, VideoFormat format);
  std::unique_ptr<VideoTexture> create_texture(int width, int height, VideoFormat format, unsigned usage,
                                               VideoPool pool);
  std::unique_ptr<VideoVertexBuffer> create_vertex_buffer(size_t bytes, VideoPool pool);
  std::unique_ptr<VideoFont> create_font(int height, const char* face);

  void set_sampler_filter(VideoFilter filter) { sampler_filter_ = filter; }
  void set_alpha_blend(bool on) { alpha_blend_ = on; }
  void set_texture(VideoTexture* texture) { texture_ = texture; }
  void set_stream_source(VideoVertexBuffer* buffer, int stride);
  // One triangle strip of two triangles from the stream's first four
  // vertices (left-top, right-top, left-bottom, right-bottom): the
  // screen-aligned rectangle they span, textured from the bound texture.
  void draw_quad_strip();
  // Scaled copy of a surface rectangle to a back-buffer rectangle; parts
  // outside the back buffer are clipped.
  void stretch_rect(VideoSurface& surface, const VideoRect& from, const VideoRect& to, VideoFilter filter);

  // A scene fills the window's size as it is now, whoever changed it since
  // the last one. It starts from what the target held: `clear_around` or
  // `clear` first.
  void begin_scene();
  void clear(uint32_t argb);
  // Clears all but `covered`, a back-buffer rectangle the caller is about to
  // draw over with opaque pixels (an empty one clears all): what the target
  // still holds from earlier scenes shows nowhere.
  void clear_around(const VideoRect& covered, uint32_t argb);
  VideoResult present();

  SDL_Renderer* renderer() const { return renderer_; }

 private:
  friend class VideoSystem;
  friend class VideoResource;
  VideoDevice(VideoSystem& system, const VideoPresentParams& params);
  bool make_renderer();
  void follow_window_size();
  bool drawn_unscaled() const;
  bool stretch_into_target(const VideoSurface& surface, const SDL_Rect& from, const SDL_Rect& to, VideoFilter filter);
  void attach(VideoResource* resource);
  void detach(VideoResource* resource);

  VideoSystem& system_;
  VideoWindow window_id_;
  SDL_Window* window_ = nullptr;  // adopted again when the window's size changes
  _XDisplay* display_ = nullptr;  // SDL's own connection, synced after each present
  bool synced_by_sdl_ = false;    // then SDL syncs it itself
  // SDL's software renderer draws into the window's own surface, which keeps
  // its pixels from scene to scene; GL's back buffers may hold anything.
  bool keeps_target_ = false;
  bool target_known_ = false;  // kept, and cleared whole since it was made
  VideoPresentParams params_;
  VideoCaps caps_;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<VideoResource*> resources_;
  VideoFilter sampler_filter_ = VideoFilter::Point;
  bool alpha_blend_ = false;
  VideoTexture* texture_ = nullptr;
  VideoVertexBuffer* stream_ = nullptr;
  int stride_ = 0;
  unsigned loss_seen_;
  bool lost_ = false;
  int failed_resets_left_ = 0;
  NearestStretch nearest_stretch_;
};
