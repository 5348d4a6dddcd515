// What the picture device promises the driver about resets.
#include <gtest/gtest.h>

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_timer.h>

#include <cstring>

#include "devkit/x_server/test_window.h"
#include "platform/video_injection.h"
#include "platform/video_system.h"

namespace {

class VideoDeviceReset : public ::testing::Test {
 protected:
  VideoDeviceReset() : window_(0, 0, 160, 120) {
    params_.window = window_.id();
    system_ = VideoSystem::create();
    if (system_) device_ = system_->create_device(params_);
  }
  void SetUp() override { ASSERT_NE(device_, nullptr); }

  // Draws `texture` over the whole window and presents.
  VideoResult show(VideoTexture& texture) {
    auto buffer = device_->create_vertex_buffer(4 * sizeof(VideoVertex), VideoPool::Managed);
    const VideoVertex quad[4] = {{-0.5f, -0.5f, 1, 1, 0, 0, 0},
                                 {159.5f, -0.5f, 1, 1, 0, 1, 0},
                                 {-0.5f, 119.5f, 1, 1, 0, 0, 1},
                                 {159.5f, 119.5f, 1, 1, 0, 1, 1}};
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
  EXPECT_EQ(read_window(window_.id(), 160, 120).at(80, 60), 0x00FF00u);
}

TEST_F(VideoDeviceReset, LostDeviceRefusesTheInjectedNumberOfResets) {
  video_inject_device_loss(2);
  EXPECT_EQ(device_->present(), VideoResult::DeviceLost);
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
  params_.windowed = false;
  params_.back_buffer_width = 160;
  params_.back_buffer_height = 120;
  ASSERT_TRUE(device_->reset(params_));
  auto texture = device_->create_texture(4, 4, VideoFormat::X8R8G8B8, VideoUsage::Dynamic, VideoPool::Default);
  ASSERT_NE(texture, nullptr);
  texture->fill(0xFF00FF00);
  window_.resize(320, 240);
  // The change reaches the device's own connection in the server's time.
  bool covered = false;
  for (int tries = 0; tries < 100 && !covered; ++tries) {
    ASSERT_EQ(show(*texture), VideoResult::Ok);
    WindowPixels pixels = read_window(window_.id(), 320, 240);
    covered = pixels.at(0, 0) == 0x00FF00u && pixels.at(319, 0) == 0x00FF00u && pixels.at(0, 239) == 0x00FF00u &&
              pixels.at(319, 239) == 0x00FF00u;
    if (!covered) SDL_Delay(10);
  }
  EXPECT_TRUE(covered);
}

// Xvfb's GL is always one of Mesa's software rasterisers.
TEST(VideoRendererChoice, SoftwareGlGivesWayToSdlsOwnRendererUnlessOneIsNamed) {
  TestWindow window(0, 0, 64, 48);
  auto system = VideoSystem::create();
  ASSERT_NE(system, nullptr);
  VideoPresentParams params;
  params.window = window.id();
  for (int device_number = 0; device_number < 2; ++device_number) {
    auto device = system->create_device(params);
    ASSERT_NE(device, nullptr);
    SDL_RendererInfo info;
    ASSERT_EQ(SDL_GetRendererInfo(device->renderer(), &info), 0);
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    EXPECT_STREQ(info.name, named && *named ? named : "software") << "device " << device_number;
  }
}

}  // namespace
