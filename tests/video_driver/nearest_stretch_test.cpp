// The renderer's point scaling done in the device holds to SDL's own, pixel
// for pixel, at the sizes the pictures and windows come in and beyond.
#include <gtest/gtest.h>

#include <SDL2/SDL_surface.h>

#include <memory>
#include <vector>

#include "platform/video_nearest_stretch.h"

namespace {

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

Surface make_surface(int width, int height) {
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888), SDL_FreeSurface);
}

uint32_t* row(SDL_Surface& surface, int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface.pixels) + size_t(y) * size_t(surface.pitch));
}

TEST(NearestStretch, SameAsSdlsScaling) {
  struct Size {
    int width, height;
  };
  // Pictures: a 1-pixel one, the Game Gear's, the Master System's with and
  // without the border, the NTSC filter's widths and the frame surface's.
  const Size sources[] = {{1, 1}, {160, 144}, {256, 192}, {256, 224}, {284, 242}, {378, 144}, {602, 192}, {1024, 1024}};
  // Windows: every default window and fullscreen size, odd sizes, narrower
  // and shorter than the picture.
  const Size targets[] = {{320, 240},   {480, 360},  {640, 480},   {768, 576},   {800, 600},   {960, 720},
                          {1120, 840},  {1280, 960}, {1440, 1080}, {1600, 1200}, {1920, 1080}, {1920, 1200},
                          {1364, 1024}, {1, 1},      {257, 193},   {99, 77},     {2048, 1536}};
  NearestStretch stretch;  // one for all, as a device keeps it
  for (Size source : sources)
    for (Size target : targets) {
      SCOPED_TRACE(testing::Message() << source.width << "x" << source.height << " to " << target.width << "x"
                                      << target.height);
      Surface from = make_surface(source.width, source.height);
      Surface sdl = make_surface(target.width, target.height), ours = make_surface(target.width, target.height);
      ASSERT_TRUE(from && sdl && ours);
      for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) row(*from, y)[x] = uint32_t(y) << 12 | uint32_t(x);
      ASSERT_EQ(SDL_SoftStretch(from.get(), nullptr, sdl.get(), nullptr), 0);
      stretch.run(row(*from, 0), size_t(from->pitch) / 4, source.width, source.height, row(*ours, 0),
                  size_t(ours->pitch) / 4, target.width, target.height);
      int wrong = 0;
      for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x) wrong += row(*sdl, y)[x] != row(*ours, y)[x];
      EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
