// What one frame costs the driver: lock, the filter's write of the picture,
// unlock and present (vsync off). SDL_RENDER_DRIVER picks the renderer (the
// program's own choice when unset: SDL's software renderer under Xvfb).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "devkit/x_server/test_window.h"
#include "devkit/x_server/x_server.h"
#include "host/dvideo.h"
#include "platform/video_injection.h"

namespace {

PrivateXServer server;

constexpr int source_width = 256, source_height = 192;

// A picture with the filters' extra column and row, every pixel its own.
std::vector<uint32_t> noise(int width, int height) {
  std::vector<uint32_t> picture(size_t(width + 1) * size_t(height + 1));
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  return picture;
}

// What a filter does to the locked surface.
bool write_frame(DVideo& video, const std::vector<uint32_t>& picture, int width, int height) {
  uint32_t* pixels;
  int pitch;
  if (!video.lock(pixels, pitch, width, height)) return false;
  for (int y = 0; y <= height; ++y)
    std::memcpy(pixels + size_t(y) * size_t(pitch / 4), &picture[size_t(y) * size_t(width + 1)],
                size_t(width + 1) * sizeof(uint32_t));
  video.unlock();
  return true;
}

// Arguments: linear filter, scanlines, textured quad instead of the scaled
// copy, present (0: only lock, write and unlock).
void BM_Frame1024x768(benchmark::State& state) {
  if (!server.running()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  VideoCaps quad_caps;
  quad_caps.dynamic_textures = true;
  video_inject_caps(state.range(2) ? &quad_caps : nullptr);
  TestWindow window(0, 0, 1024, 768);
  DVideo video;
  video.create(window.id(), 1024, 768, false, false);
  video.set_aspect(false);
  video.set_filter(state.range(0) ? 1 : 0);
  video.set_scanlines(state.range(1) != 0, 50);
  video.set_show_counter(true);
  video.set_counter(60);
  video_inject_caps(nullptr);

  const std::vector<uint32_t> picture = noise(source_width, source_height);
  for (auto _ : state) {
    if (!write_frame(video, picture, source_width, source_height)) {
      state.SkipWithError("lock failed");
      return;
    }
    if (state.range(3)) benchmark::DoNotOptimize(video.present());
  }
}
BENCHMARK(BM_Frame1024x768)
    ->ArgNames({"linear", "scanlines", "quad", "present"})
    ->Args({0, 0, 0, 0})
    ->Args({0, 0, 0, 1})
    ->Args({1, 0, 0, 1})
    ->Args({1, 1, 0, 1})
    ->Args({1, 1, 1, 1})
    ->Unit(benchmark::kMicrosecond);

// One frame at the program's window sizes and fullscreen, the direct
// filter's 284 x 242 picture (the frame with its border) or the NTSC
// filter's 665 x 242, point scaling, with the frame counter: the road the driver takes now, and the former one
// (every target cleared whole, every picture scaled by SDL) beside it.
// Arguments: window width and height, fullscreen, picture width, former road.
void BM_PresentAtSize(benchmark::State& state) {
  if (!server.running()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  const int width = int(state.range(0)), height = int(state.range(1)), picture_width = int(state.range(3));
  constexpr int picture_height = 242;
  TestWindow window(0, 0, width, height);
  DVideo video;
  video.create(window.id(), width, height, false, state.range(2) != 0);
  video.set_aspect(false);
  video.set_filter(0);
  video.set_show_counter(true);
  video.set_counter(60);
  video_inject_reference_path(state.range(4) != 0);

  const std::vector<uint32_t> picture = noise(picture_width, picture_height);
  for (auto _ : state) {
    if (!write_frame(video, picture, picture_width, picture_height)) {
      state.SkipWithError("lock failed");
      break;
    }
    benchmark::DoNotOptimize(video.present());
  }
  video_inject_reference_path(false);
}
BENCHMARK(BM_PresentAtSize)
    ->ArgNames({"w", "h", "fullscreen", "picture", "former"})
    ->ArgsProduct({{320}, {240}, {0}, {284, 665}, {0, 1}})
    ->ArgsProduct({{640}, {480}, {0}, {284, 665}, {0, 1}})
    ->ArgsProduct({{1280}, {960}, {0}, {284, 665}, {0, 1}})
    ->ArgsProduct({{1920}, {1200}, {1}, {284, 665}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
