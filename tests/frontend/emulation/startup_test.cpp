// Start-up and the appliers: every setting reaches the recording drivers and
// the colour tables at once; a driver that cannot be created is fatal, with
// its translated text.
#include <QString>

#include "core/codes.h"
#include "frontend/settings/settings.h"
#include "frontend/support/exception.h"
#include "host/filter_ntsc.h"
#include "tests/frontend/emulation/host_fixture.h"

namespace {

using StartupTest = HostTest;

// Turns a window id into the text the fake drivers write in their log, so expected log lines are
// built from the same ids the fixture hands out.
std::string window(VideoWindow id) { return std::to_string(id); }
const std::string main_window = window(FakeWindows::main_id);

TEST_F(StartupTest, InitCreatesInputThenSoundThenVideoSettings) {
  // Init runs with default settings and no fake set to throw, so the log below is the whole
  // start-up sequence.
  host->init();
  // The order is input first, then the two sound buffers (created at 100 and 0, volume 50, made
  // active, played), then the video settings, with each step done on buffer or screen A before B.
  // Defaults: scanlines off at intensity 0, filter 0, counter shown.
  const std::vector<std::string> expected = {
      "input.create " + main_window,
      "soundA.create " + main_window + " 100 0",
      "soundB.create " + main_window + " 100 0",
      "soundA.set_volume 50",
      "soundB.set_volume 50",
      "soundA.set_active 1",
      "soundB.set_active 1",
      "soundA.play",
      "soundB.play",
      "screen1.set_scanlines 0 0",
      "screen2.set_scanlines 0 0",
      "screen1.set_filter 0",
      "screen2.set_filter 0",
      "screen1.set_show_counter 1",
      "screen2.set_show_counter 1",
  };
  EXPECT_EQ(fakes.log.calls, expected);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(StartupTest, SpeedAndFrequencyCorrectionRecreateBothBuffers) {
  host->init();
  // The log is cleared after init so only the calls made by the two applies are compared.
  fakes.log.clear();
  Settings::set_int(setting::speed_select, 3);
  // Speed select 3 shows as 150 in the create line, and each apply re-creates buffer A and then
  // buffer B.
  host->apply_audio_rate();
  Settings::set_int(setting::sms_audio_frequency, -120);
  // The second apply keeps the 150 from the speed and adds the -120 correction, so both settings
  // are read at each apply.
  host->apply_audio_rate();
  EXPECT_EQ(fakes.log.calls, (std::vector<std::string>{
                                 "soundA.create " + main_window + " 150 0",
                                 "soundB.create " + main_window + " 150 0",
                                 "soundA.create " + main_window + " 150 -120",
                                 "soundB.create " + main_window + " 150 -120",
                             }));
  // The volume is the drivers' own and carries over.
  EXPECT_EQ(sound(0).volume, 50u);
}

TEST_F(StartupTest, ColourSettingsShowInTheNextFrame) {
  host->init();
  send(0);
  // Row 2, column 2 at a stride of 1024 pixels, read after a frame is sent so the colour tables
  // are already in use.
  const std::uint32_t white_before = screen(0).surface[2 * 1024 + 2];  // colour 63
  EXPECT_EQ(white_before, 0xFFFFFFu);
  Settings::set_int(setting::video_brightness, -100);
  host->apply_color();
  send(0);
  EXPECT_EQ(screen(0).surface[2 * 1024 + 2], 0x9B9B9Bu);  // 255 - 100
  // Brightness goes back to 0 first so the gamma value alone decides the next pixel.
  Settings::set_int(setting::video_brightness, 0);
  Settings::set_int(setting::video_gamma, 200);
  host->apply_color();
  send(0);
  // A pixel is 0xRRGGBB, so shifting it right by 16 leaves the red byte. Worked: 255 ×
  // (85/255)^(1/2) ≈ 147.2, which gives 147.
  EXPECT_EQ(screen(0).surface[0 * 1024 + 1] >> 16, 147u);  // red 85 through gamma 2
}

TEST_F(StartupTest, SoftwareFilterAndPresetShowInTheNextFrame) {
  host->init();
  Settings::set_int(setting::video_filter_sw, 1);
  host->apply_sw_filter();
  send(0);
  // back() takes the latest lock, the one made by the frame sent after the apply. The filtered
  // width is 14 against 4 without the filter.
  EXPECT_EQ(fakes.log.matching("screen1.lock").back(), "screen1.lock 14x3");  // 4 / 3 x 7 + 7
  // The first 14 pixels of the filtered row are kept so the preset change can be shown to alter
  // them.
  const std::vector<std::uint32_t> composite(screen(0).surface.begin(), screen(0).surface.begin() + 14);
  Settings::set_int(setting::ntsc_filter, 2);
  host->apply_sw_filter();
  send(0);
  const std::vector<std::uint32_t> rgb(screen(0).surface.begin(), screen(0).surface.begin() + 14);
  EXPECT_NE(composite, rgb);
  Settings::set_int(setting::video_filter_sw, 0);
  host->apply_sw_filter();
  send(0);
  EXPECT_EQ(fakes.log.matching("screen1.lock").back(), "screen1.lock 4x3");
}

TEST_F(StartupTest, HardwareFilterScanlinesAndCounterReachBothScreens) {
  // No init is run here: each applier pushes its setting to screen1 and then screen2 on its own.
  Settings::set_int(setting::video_filter_hw, 1);
  host->apply_hw_filter();
  Settings::set_bool(setting::video_scanlines, true);
  Settings::set_int(setting::video_scanline_intensity, 40);
  host->apply_scanlines();
  host->set_show_fps(false);
  EXPECT_EQ(fakes.log.calls, (std::vector<std::string>{
                                 "screen1.set_filter 1",
                                 "screen2.set_filter 1",
                                 "screen1.set_scanlines 1 40",
                                 "screen2.set_scanlines 1 40",
                                 "screen1.set_show_counter 0",
                                 "screen2.set_show_counter 0",
                             }));
}

// Each case sets vsync, aspect correction and the gear-to-gear link, then lists the calls it
// expects. screen2 is created only when the link is on, and set_aspect 1 shows only when aspect
// and fullscreen are both set.
TEST_F(StartupTest, VideoDevicesOnTheCanvasesWithTheirFlags) {
  struct Case {
    bool vsync, aspect, link, fullscreen;
    std::vector<std::string> calls;
  } cases[] = {
      {false,
       true,
       false,
       false,
       {"screen1.create " + window(FakeWindows::screen_id) + " 512x384 vsync=0 fullscreen=0", "screen1.set_aspect 0"}},
      // Fullscreen draws on the canvas too; only there does aspect correction apply.
      {true,
       true,
       false,
       true,
       {"screen1.create " + window(FakeWindows::screen_id) + " 512x384 vsync=1 fullscreen=1", "screen1.set_aspect 1"}},
      {false,
       false,
       false,
       true,
       {"screen1.create " + window(FakeWindows::screen_id) + " 512x384 vsync=0 fullscreen=1", "screen1.set_aspect 0"}},
      {true,
       true,
       true,
       false,
       {"screen1.create " + window(FakeWindows::screen_id) + " 512x384 vsync=1 fullscreen=0", "screen1.set_aspect 0",
        "screen2.create " + window(FakeWindows::screen2_id) + " 512x384 vsync=1 fullscreen=0", "screen2.set_aspect 0"}},
  };
  for (const Case& c : cases) {
    // Cleared for each case so one case's calls never count toward the next.
    fakes.log.clear();
    Settings::set_bool(setting::video_vsync, c.vsync);
    Settings::set_bool(setting::video_aspect_correct, c.aspect);
    Settings::set_int(setting::gg_gear_to_gear, c.link ? 1 : 0);
    host->create_video(512, 384, c.fullscreen);
    EXPECT_EQ(fakes.log.calls, c.calls);
  }
}

// The message the user reads when a driver cannot be created.
QString fatal_text(const std::function<void()>& step) {
  // Returns the thrown Exception's message, or "(no error)" when the step does not throw, so a
  // step that fails to throw shows up as readable text in the comparison.
  try {
    step();
  } catch (const Exception& e) {
    return e.message();
  }
  return QStringLiteral("(no error)");
}

TEST_F(StartupTest, DriverThatCannotBeCreatedGivesItsTranslatedFatalMessage) {
  // create_throws holds the key of the error text; the message the user reads is that key
  // translated, so "din_error" reads "No input".
  input().create_throws = "din_error";
  EXPECT_EQ(fatal_text([&] { host->create_input(); }), "No input");
  screen(0).create_throws = "d3d_error";
  EXPECT_EQ(fatal_text([&] { host->create_video(640, 480, false); }), "No picture");
  // Screen 0 no longer throws, so this failure comes from screen 1, which is made only because the
  // link is set to 1. A failing second screen is as fatal as a failing first.
  screen(0).create_throws = nullptr;
  screen(1).create_throws = "d3d_error";
  Settings::set_int(setting::gg_gear_to_gear, 1);
  EXPECT_EQ(fatal_text([&] { host->create_video(640, 480, false); }), "No picture");
  // Only the second buffer fails here, and the apply is still fatal.
  sound(1).create_throws = "dsound_error";
  EXPECT_EQ(fatal_text([&] { host->apply_audio_rate(); }), "No sound");
}

// Without a device at the start the buffers are made and played all the
// same (they keep real time by the clock until a device opens), and the
// user is told once; later re-creations (a speed change) say nothing.
TEST_F(StartupTest, NoSoundDeviceAtTheStartIsToldOnceAndPlaysOn) {
  // Only the first buffer reports no output device.
  sound(0).output = false;
  host->init_audio();
  const std::string create = " " + main_window + " 100 0";
  EXPECT_EQ(fakes.log.calls, (std::vector<std::string>{
                                 "soundA.create" + create,
                                 "soundB.create" + create,
                                 "soundA.set_volume 50",
                                 "soundB.set_volume 50",
                                 "soundA.set_active 1",
                                 "soundB.set_active 1",
                                 "soundA.play",
                                 "soundB.play",
                             }));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, MsgBox::Kind::Warning);
  EXPECT_EQ(boxes.boxes[0].text, "No sound yet");
  // A speed-change re-creation after start-up adds no second box.
  host->apply_audio_rate();
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(StartupTest, SecondBufferWithoutADeviceSaysNothing) {
  // A second buffer without a device raises no box at all; only the first buffer's missing device
  // is told.
  sound(1).output = false;
  host->init_audio();
  EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
