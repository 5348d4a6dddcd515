// What the picture device promises the driver about resets.
#include <gtest/gtest.h>

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_timer.h>

#include <cstring>

#include "devkit/x_server/test_window.h"
#include "platform/video_injection.h"
#include "platform/video_system.h"
#include "tests/support/event_bound.h"

namespace {

// Each test gets a 160x120 test window at the screen's origin and a device bound to it. params_ is
// kept so a test can reset the device with the same or altered parameters.
class VideoDeviceReset : public ::testing::Test {
 protected:
  VideoDeviceReset() : window_(0, 0, 160, 120) {
    params_.window = window_.id();
    system_ = VideoSystem::create();
    if (system_) device_ = system_->create_device(params_);
  }
  // Fatal assertions cannot run in a constructor, so a failed device creation is caught here,
  // before any test body dereferences device_.
  void SetUp() override { ASSERT_NE(device_, nullptr); }

  // Draws `texture` over the whole window and presents.
  VideoResult show(VideoTexture& texture) {
    auto buffer = device_->create_vertex_buffer(4 * sizeof(VideoVertex), VideoPool::Managed);
    // The strip runs top-left, top-right, bottom-left, bottom-right. Its corners sit half a pixel
    // up and left of the 160x120 pixel grid, and the last two fields go from 0 to 1 so the whole
    // texture spans the window.
    const VideoVertex quad[4] = {{-0.5f, -0.5f, 1, 1, 0, 0, 0},
                                 {159.5f, -0.5f, 1, 1, 0, 1, 0},
                                 {-0.5f, 119.5f, 1, 1, 0, 0, 1},
                                 {159.5f, 119.5f, 1, 1, 0, 1, 1}};
    // The buffer was sized for exactly these four vertices.
    std::memcpy(buffer->data(), quad, sizeof quad);
    device_->begin_scene();
    device_->set_stream_source(buffer.get(), sizeof(VideoVertex));
    device_->set_texture(&texture);
    device_->draw_quad_strip();
    return device_->present();
  }

  TestWindow window_;
  VideoPresentParams params_;
  std::unique_ptr<VideoSystem> system_;
  std::unique_ptr<VideoDevice> device_;
};

TEST_F(VideoDeviceReset, RefusedWhileADefaultPoolResourceLives) {
  auto surface = device_->create_offscreen_surface(64, 64, VideoFormat::X8R8G8B8);
  ASSERT_NE(surface, nullptr);
  // Reset is refused while the offscreen surface lives and succeeds once it is released.
  EXPECT_FALSE(device_->reset(params_));
  surface.reset();
  EXPECT_TRUE(device_->reset(params_));
}

TEST_F(VideoDeviceReset, ManagedTextureKeepsItsPicture) {
  auto texture = device_->create_texture(4, 4, VideoFormat::X8R8G8B8, 0, VideoPool::Managed);
  ASSERT_NE(texture, nullptr);
  texture->fill(0xFF00FF00);
  ASSERT_TRUE(device_->reset(params_));
  ASSERT_EQ(show(*texture), VideoResult::Ok);
  // The texture was filled with 0xFF00FF00, and the window reads back 0x00FF00 at its centre, with
  // no top byte.
  EXPECT_EQ(read_window(window_.id(), 160, 120).at(80, 60), 0x00FF00u);
}

TEST_F(VideoDeviceReset, LostDeviceRefusesTheInjectedNumberOfResets) {
  // Two resets are to be refused.
  video_inject_device_loss(2);
  EXPECT_EQ(device_->present(), VideoResult::DeviceLost);
  // The loss persists across presents and is cleared only by a reset.
  EXPECT_EQ(device_->present(), VideoResult::DeviceLost) << "lost until reset";
  EXPECT_FALSE(device_->reset(params_));
  EXPECT_FALSE(device_->reset(params_));
  EXPECT_TRUE(device_->reset(params_));
  EXPECT_EQ(device_->present(), VideoResult::Ok);
}

// A window made larger by someone else (a window manager making it
// fullscreen) gets the whole back buffer scaled onto its new size, and every
// resource is kept through it.
TEST_F(VideoDeviceReset, WindowMadeLargerElsewhereGetsTheWholeBackBuffer) {
  // Fullscreen with a fixed 160x120 back buffer, so the buffer stops following the window's size.
  params_.windowed = false;
  params_.back_buffer_width = 160;
  params_.back_buffer_height = 120;
  ASSERT_TRUE(device_->reset(params_));
  auto texture = device_->create_texture(4, 4, VideoFormat::X8R8G8B8, VideoUsage::Dynamic, VideoPool::Default);
  ASSERT_NE(texture, nullptr);
  texture->fill(0xFF00FF00);
  // The window doubles while the back buffer stays 160x120. Only a scaled copy reaches the far
  // corners checked below.
  window_.resize(320, 240);
  // The change reaches the device's own connection in the server's time, up
  // to the event bound.
  const auto give_up = std::chrono::steady_clock::now() + kEventBound;
  bool covered = false;
  // Each pass draws and presents again, until all four corners are green or the bound runs out.
  while (!covered && std::chrono::steady_clock::now() < give_up) {
    ASSERT_EQ(show(*texture), VideoResult::Ok);
    WindowPixels pixels = read_window(window_.id(), 320, 240);
    covered = pixels.at(0, 0) == 0x00FF00u && pixels.at(319, 0) == 0x00FF00u && pixels.at(0, 239) == 0x00FF00u &&
              pixels.at(319, 239) == 0x00FF00u;
    if (!covered) SDL_Delay(10);
  }
  EXPECT_TRUE(covered);
}

// What a scene cleared around a rectangle shows once a picture covers the
// rectangle, after a scene that lit every pixel: the picture there and black
// everywhere else, in a window and on a back buffer scaled onto the window.
TEST_F(VideoDeviceReset, ClearAroundLeavesBlackOutsideThePicture) {
  struct Case {
    const char* name;
    bool fullscreen;
    // The rectangle is in back-buffer coordinates. In the fullscreen cases the 80x60 buffer is
    // scaled twice onto the 160x120 window. "nothing" is empty, so the whole window must be black.
    VideoRect covered;
  };
  for (Case c : {Case{"all", false, {0, 0, 160, 120}}, Case{"inner", false, {20, 10, 100, 90}},
                 Case{"left band", false, {0, 0, 40, 120}}, Case{"beyond the edges", false, {-30, -20, 200, 60}},
                 Case{"nothing", false, {50, 50, 50, 80}}, Case{"fullscreen all", true, {0, 0, 80, 60}},
                 Case{"fullscreen inner", true, {10, 0, 70, 60}}}) {
    SCOPED_TRACE(c.name);
    params_.windowed = !c.fullscreen;
    params_.back_buffer_width = c.fullscreen ? 80 : 0;
    params_.back_buffer_height = c.fullscreen ? 60 : 0;
    ASSERT_TRUE(device_->reset(params_));
    // lit and picture end with each pass, before the next pass's reset. The first test shows reset
    // is refused while an offscreen surface lives.
    auto lit = device_->create_offscreen_surface(4, 4, VideoFormat::X8R8G8B8);
    auto picture = device_->create_offscreen_surface(4, 4, VideoFormat::X8R8G8B8);
    ASSERT_NE(lit, nullptr);
    ASSERT_NE(picture, nullptr);
    lit->fill(0xFF00FF00);
    picture->fill(0xFF0000FF);
    device_->begin_scene();
    // Every pixel is lit green first, so any pixel that clear_around misses stays green and counts
    // as wrong.
    device_->stretch_rect(*lit, VideoRect{0, 0, 4, 4}, VideoRect{0, 0, 160, 120}, VideoFilter::Point);
    ASSERT_EQ(device_->present(), VideoResult::Ok);
    device_->begin_scene();
    device_->clear_around(c.covered, 0xFF000000);
    device_->stretch_rect(*picture, VideoRect{0, 0, 4, 4}, c.covered, VideoFilter::Point);
    ASSERT_EQ(device_->present(), VideoResult::Ok);
    WindowPixels pixels = read_window(window_.id(), 160, 120);
    // For example, "fullscreen inner" (10..70 across) must be blue at window columns 20 to 139.
    const int scale = c.fullscreen ? 2 : 1;
    int wrong = 0;
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 160; ++x) {
        // Parts of "beyond the edges" outside the window are never visited, so only the part
        // inside is checked.
        bool inside = x >= c.covered.left * scale && x < c.covered.right * scale && y >= c.covered.top * scale &&
                      y < c.covered.bottom * scale;
        // The picture's 0xFF0000FF reads back as 0x0000FF.
        wrong += pixels.at(x, y) != (inside ? 0x0000FFu : 0x000000u);
      }
    EXPECT_EQ(wrong, 0);
  }
}

// Xvfb's GL is always one of Mesa's software rasterisers.
TEST(VideoRendererChoice, SoftwareGlGivesWayToSdlsOwnRendererUnlessOneIsNamed) {
  TestWindow window(0, 0, 64, 48);
  auto system = VideoSystem::create();
  ASSERT_NE(system, nullptr);
  VideoPresentParams params;
  params.window = window.id();
  // A second device from the same system must pick its renderer the same way.
  for (int device_number = 0; device_number < 2; ++device_number) {
    auto device = system->create_device(params);
    ASSERT_NE(device, nullptr);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(device->renderer(), &info), 0);
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    // If the render driver hint is set and non-empty, it wins; otherwise the software renderer is
    // expected.
    EXPECT_STREQ(info.name, named && *named ? named : "software") << "device " << device_number;
  }
}

}  // namespace
