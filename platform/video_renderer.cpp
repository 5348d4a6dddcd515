/*
 * Picks the renderer for a window. An explicitly named driver is honoured as it is. Otherwise
 * SDL's default is tried, and if it turns out to be GL rasterised in software, it is destroyed and
 * SDL's software renderer is used instead. That finding is kept in a process-wide flag, so later
 * windows go straight to the software renderer.
 */
#include "platform/video_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cstring>
#include <initializer_list>

namespace {

constexpr const char* software_name = "software";
bool gl_is_software = false;  // found once, it holds for the process

const char* named_renderer() { return SDL_GetHint(SDL_HINT_RENDER_DRIVER); }

// Asked of the renderer's own context, which SDL leaves current.
bool draws_with_software_gl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // Any renderer whose name starts with "opengl" is probed; any other renderer is taken as
  // hardware.
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* text = get_string ? get_string(GL_RENDERER) : nullptr;
  if (!text) return false;
  const char* name = reinterpret_cast<const char*>(text);
  // A substring match, so renderer strings with extra version or driver text still match.
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
    if (std::strstr(name, software)) return true;
  return false;
}

int software_index() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, software_name) == 0) return i;
  }
  return -1;
}

}  // namespace

bool software_renderer_chosen() {
  const char* named = named_renderer();
  // A non-empty hint decides on its own; otherwise the flag learned from an earlier device does.
  return named && *named ? std::strcmp(named, software_name) == 0 : gl_is_software;
}

SDL_Renderer* create_renderer(SDL_Window* window, bool vsync) {
  const Uint32 flags = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  const char* named = named_renderer();
  const bool choosing = !named || !*named;
  // Skips building a GL renderer only to throw it away again.
  if (choosing && gl_is_software) return SDL_CreateRenderer(window, software_index(), flags);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  // A named renderer is returned as it is, even when it draws with software GL.
  if (!renderer || !choosing || !draws_with_software_gl(renderer)) return renderer;
  SDL_DestroyRenderer(renderer);
  gl_is_software = true;
  // If no software driver is listed, the index is -1, which lets SDL choose.
  return SDL_CreateRenderer(window, software_index(), flags);
}
