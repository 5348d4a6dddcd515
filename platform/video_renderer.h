// Which SDL renderer a picture device draws with.
//
// SDL's first choice is GL. Where GL itself is a software rasteriser (Mesa's
// llvmpipe, softpipe or swrast: no GPU, as under Xvfb or in a virtual
// machine) it scales one textured quad on a pool of threads and copies the
// result out again, several times the work of SDL's own software renderer,
// which then takes its place. A renderer named in SDL_RENDER_DRIVER is kept.
#pragma once

struct SDL_Renderer;
struct SDL_Window;

// True when devices draw with SDL's software renderer: named so, or GL found
// to be software on an earlier device. Such windows need no GL.
bool software_renderer_chosen();

// Null when no renderer works on the window.
SDL_Renderer* create_renderer(SDL_Window* window, bool vsync);
