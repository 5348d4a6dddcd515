// On-screen text through SDL2_ttf. Windows face names are met by their
// metric-compatible Debian fonts ("Arial" by Liberation Sans).
#pragma once

#include <memory>
#include <string>

#include "platform/video_resource.h"

struct _TTF_Font;
struct SDL_Texture;

class VideoFont final : public VideoResource {
 public:
  // `height` is the character cell (ascent plus descent) in pixels. Null when
  // the face is unknown or its file cannot be read.
  static std::unique_ptr<VideoFont> create(VideoDevice& device, int height, const char* face);
  ~VideoFont() override;

  // One line of UTF-8 text from the top of `rect`, clipped to it, outlined in
  // black; the colour's top byte is its alpha (the outline's too).
  void draw_text(const char* text, const VideoRect& rect, VideoTextAlign align, uint32_t argb);
  // UTF-8 text broken at its blanks into lines no wider than `rect` (a word
  // wider than that between its letters), each right-aligned: the last line
  // from the top of `rect` as one line would be, the lines before it above,
  // so that nothing of it is cut but by the top of the screen.
  void draw_wrapped_text(const char* text, const VideoRect& rect, uint32_t argb);

 private:
  VideoFont(VideoDevice& device, _TTF_Font* font);
  void drop_renderer_objects() override;
  // The texture of `text`, lines broken at `wrap` pixels (0: one line).
  bool prepare(const char* text, int wrap);
  void copy(int x, int y, const VideoRect& clip, uint32_t argb);
  void copy_at(int x, int y, const VideoRect& clip);

  _TTF_Font* font_;
  // The last text drawn, kept as a texture: messages and the counter change
  // far less often than frames.
  std::string text_;
  int wrap_ = 0;
  SDL_Texture* texture_ = nullptr;
  int text_width_ = 0, text_height_ = 0;
};
