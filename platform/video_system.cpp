#include "platform/video_system.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstring>

#include "platform/input_x11.h"
#include "platform/x_errors.h"

std::unique_ptr<VideoSystem> VideoSystem::create() {
  // The program owns its signals and its screen saver; SDL must not take them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SDL's software renderer is used only where GL is missing or software
  // itself: its picture goes straight to X, not through a GL texture.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  const char* driver = SDL_GetCurrentVideoDriver();
  Display* display = driver && std::strcmp(driver, "x11") == 0 ? XOpenDisplay(nullptr) : nullptr;
  if (!display) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::unique_ptr<VideoSystem>(new VideoSystem(display));
}

VideoSystem::~VideoSystem() {
  XCloseDisplay(display_);
  // SDL puts back the error handler it found before it closes its
  // connection: the last errors about a gone window must arrive first.
  if (sdl_display_) XSync(sdl_display_, False);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  forget_x_errors(sdl_display_);
}

bool VideoSystem::window_exists(VideoWindow window) const {
  // SDL would take a bad id to Xlib's default handler, which ends the process.
  if (window == 0) return false;
  XWindowAttributes attributes;
  return without_x_errors(display_, [&] { return XGetWindowAttributes(display_, window, &attributes) != 0; });
}

SDL_Window* VideoSystem::adopt(VideoWindow window, bool for_gl) {
  if (!window_exists(window)) return nullptr;
  // A GL renderer needs the window marked for GL before SDL adopts it.
  SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, for_gl ? "1" : "0");
  SDL_Window* adopted = SDL_CreateWindowFrom(reinterpret_cast<const void*>(window));
  // SDL draws on a connection of its own; a request there about a window
  // its owner has destroyed must not end the owner's process.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (adopted && !sdl_display_ && SDL_GetWindowWMInfo(adopted, &info) && info.subsystem == SDL_SYSWM_X11) {
    sdl_display_ = info.info.x11.display;
    trap_x_errors(sdl_display_);
  }
  return adopted;
}

void VideoSystem::watch_size(VideoWindow window, bool on) {
  without_x_errors(display_, [&] { return XSelectInput(display_, window, on ? StructureNotifyMask : NoEventMask); });
  if (!on) {
    XEvent event;
    while (XCheckWindowEvent(display_, window, StructureNotifyMask, &event)) {
    }
  }
}

bool VideoSystem::take_new_size(VideoWindow window, int& width, int& height) {
  // Reads only what has already arrived: no round trip to the server.
  bool changed = false;
  XEvent event;
  while (XCheckWindowEvent(display_, window, StructureNotifyMask, &event)) {
    if (event.type != ConfigureNotify) continue;
    width = event.xconfigure.width;
    height = event.xconfigure.height;
    changed = true;
  }
  return changed;
}

std::unique_ptr<VideoDevice> VideoSystem::create_device(const VideoPresentParams& params) {
  if (!window_exists(params.window)) return nullptr;
  std::unique_ptr<VideoDevice> device(new VideoDevice(*this, params));
  if (!device->make_renderer()) return nullptr;
  return device;
}
