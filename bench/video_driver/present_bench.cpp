// What one frame costs the driver at 1024 x 768: lock, the filter's write of a
// 256 x 192 picture, unlock and present (vsync off). SDL_RENDER_DRIVER picks
// the renderer (default: GL).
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

  std::vector<uint32_t> picture(size_t(source_width + 1) * (source_height + 1));
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  for (auto _ : state) {
    uint32_t* pixels;
    int pitch;
    if (!video.lock(pixels, pitch, source_width, source_height)) {
      state.SkipWithError("lock failed");
      return;
    }
    for (int y = 0; y <= source_height; ++y)
      std::memcpy(pixels + size_t(y) * size_t(pitch / 4), &picture[size_t(y) * (source_width + 1)],
                  (source_width + 1) * sizeof(uint32_t));
    video.unlock();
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

}  // namespace
