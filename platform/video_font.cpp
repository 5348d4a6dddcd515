/*
 * Loads a named face through a short table of file names and folders, shrinks it until its line
 * height fits the requested cell, and draws text as one white texture that colour modulation
 * tints. The last text and wrap width are cached with that texture, so repeated draws of the same
 * message skip rendering. Each font holds its own TTF_Init, balanced by TTF_Quit on failure or
 * destruction. As a default-pool resource it loses its texture when the renderer goes, and the
 * next `prepare` builds it again.
 */
#include "platform/video_font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <strings.h>

#include <algorithm>

#include "platform/video_device.h"

namespace {

struct Face {
  const char* name;
  const char* file;
};
constexpr Face faces[] = {{"Arial", "LiberationSans-Regular.ttf"}};
constexpr const char* folders[] = {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"};

TTF_Font* open_face(const char* face, int size) {
  for (const Face& known : faces) {
    if (strcasecmp(known.name, face) != 0) continue;
    for (const char* folder : folders) {
      std::string path = std::string(folder) + known.file;
      if (TTF_Font* font = TTF_OpenFont(path.c_str(), size)) return font;
    }
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<VideoFont> VideoFont::create(VideoDevice& device, int height, const char* face) {
  if (height <= 0 || TTF_Init() != 0) return nullptr;
  TTF_Font* font = open_face(face, height);
  if (!font) {
    TTF_Quit();
    return nullptr;
  }
  // The cell is taller than the em square the size names.
  for (int size = height; size > 1 && TTF_FontHeight(font) > height;) TTF_SetFontSize(font, --size);
  return std::unique_ptr<VideoFont>(new VideoFont(device, font));
}

VideoFont::VideoFont(VideoDevice& device, _TTF_Font* font) : VideoResource(device, VideoPool::Default), font_(font) {}

VideoFont::~VideoFont() {
  drop_renderer_objects();
  TTF_CloseFont(font_);
  TTF_Quit();
}

void VideoFont::drop_renderer_objects() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  text_.clear();
  wrap_ = 0;
}

bool VideoFont::prepare(const char* text, int wrap) {
  SDL_Renderer* renderer = device().renderer();
  if (!renderer || !text || !*text) return false;
  // A cache hit needs a live texture as well, so text cached before a renderer loss is rendered
  // afresh.
  if (texture_ && text_ == text && wrap_ == wrap) return true;
  // Dropping first means a failed render leaves no texture, and this returns false rather than
  // drawing stale text.
  drop_renderer_objects();
  text_ = text;
  wrap_ = wrap;
  const SDL_Color white{255, 255, 255, 255};
  // Set on every render because the font is shared across calls; it only affects the wrapped path.
  TTF_SetFontWrappedAlign(font_, TTF_WRAPPED_ALIGN_RIGHT);
  // Glyphs are rendered white so the later colour modulation yields exactly the requested colour.
  if (SDL_Surface* glyphs = wrap > 0 ? TTF_RenderUTF8_Blended_Wrapped(font_, text, white, Uint32(wrap))
                                     : TTF_RenderUTF8_Blended(font_, text, white)) {
    texture_ = SDL_CreateTextureFromSurface(renderer, glyphs);
    text_width_ = glyphs->w;
    text_height_ = glyphs->h;
    SDL_FreeSurface(glyphs);
  }
  return texture_ != nullptr;
}

// The texture with its top left corner at (x, y), as far as it lies in `clip`.
void VideoFont::copy_at(int x, int y, const VideoRect& clip) {
  // Clipping by hand keeps source and target the same size: x 90, width 40 and clip right 100 give
  // a 10-pixel-wide copy from source column 0.
  int left = std::max(x, clip.left), right = std::min(x + text_width_, clip.right);
  int top = std::max(y, clip.top), bottom = std::min(y + text_height_, clip.bottom);
  if (left >= right || top >= bottom) return;
  SDL_Rect from{left - x, top - y, right - left, bottom - top};
  SDL_Rect to{left, top, right - left, bottom - top};
  SDL_RenderCopy(device().renderer(), texture_, &from, &to);
}

// The text over a black outline, so that it reads on any picture: white on
// a white border, red on blue or black.
void VideoFont::copy(int x, int y, const VideoRect& clip, uint32_t argb) {
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(texture_, Uint8(argb >> 24));
  SDL_SetTextureColorMod(texture_, 0, 0, 0);
  // Outline thickness follows the line height, about one pixel per 14: height 20 gives 1, height
  // 42 gives 3, and below 14 the floor of 1 applies.
  const int width = std::max(1, TTF_FontHeight(font_) / 14);
  for (int dy = -width; dy <= width; dy += width)
    for (int dx = -width; dx <= width; dx += width)
      if (dx || dy) copy_at(x + dx, y + dy, clip);
  SDL_SetTextureColorMod(texture_, Uint8(argb >> 16), Uint8(argb >> 8), Uint8(argb));
  copy_at(x, y, clip);
}

void VideoFont::draw_text(const char* text, const VideoRect& rect, VideoTextAlign align, uint32_t argb) {
  if (!prepare(text, 0)) return;
  copy(align == VideoTextAlign::Right ? rect.right - text_width_ : rect.left, rect.top, rect, argb);
}

void VideoFont::draw_wrapped_text(const char* text, const VideoRect& rect, uint32_t argb) {
  if (rect.right <= rect.left || !prepare(text, rect.right - rect.left)) return;
  // The extra height beyond one line is shifted above `rect.top`, so a 60-pixel texture with
  // 20-pixel lines starts 40 pixels higher; the clip's top of 0 lets those lines show up to the
  // screen edge.
  const int above = std::max(text_height_ - TTF_FontHeight(font_), 0);
  copy(rect.right - text_width_, rect.top - above, VideoRect{rect.left, 0, rect.right, rect.bottom}, argb);
}
