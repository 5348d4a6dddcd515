// The host with the program's own drivers: a cartridge runs 300 frames into a
// native canvas on a private X server, its sound into SDL's disk device.
// What the window shows is the core's last frame through the filter; what the
// file holds is every sample the core made, in real time, without a core
// spinning while it waits.
#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/emulator.h"
#include "devkit/frontend_harness/canvas_windows.h"
#include "devkit/frontend_harness/shell_test_util.h"
#include "devkit/png/png_file.h"
#include "frontend/emulation/emu_host.h"
#include "frontend/main_window/canvas.h"
#include "frontend/settings/settings.h"
#include "frontend/support/language.h"
#include "host/sample_pack.h"
#include "tests/video_driver/frames.h"

namespace {

constexpr int kFrames = 300;
constexpr int kScale = 2;

// What the core sent, recorded on its way to the host.
struct Tap {
  void reset() { *this = Tap(); }
  std::vector<std::uint16_t> pixels;
  int width = 0, height = 0, format = 0, frames = 0;
  std::vector<std::uint32_t> samples;  // source 0, packed as the buffer takes them
};
Tap tap;

void tap_video(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height, int format, int screen) {
  tap.pixels.assign(pixels, pixels + std::size_t(width) * height);
  tap.width = width;
  tap.height = height;
  tap.format = format;
  ++tap.frames;
  EmuHost::instance->video_frame(pixels, width, height, format, screen);
}

void tap_audio(std::int32_t left, std::int32_t right, int source) {
  if (source == 0) tap.samples.push_back(pack_sample(left, right));
  EmuHost::instance->audio_sample(left, right, source);
}

std::vector<std::uint32_t> read_frames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::uint32_t> frames(bytes.size() / 4);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    std::int16_t left, right;  // the file is left first
    std::memcpy(&left, &bytes[i * 4], 2);
    std::memcpy(&right, &bytes[i * 4 + 2], 2);
    frames[i] = pack_sample(left, right);
  }
  return frames;
}

// From the first to the last frame that is not silent.
std::vector<std::uint32_t> sounding(const std::vector<std::uint32_t>& frames) {
  auto first = std::find_if(frames.begin(), frames.end(), [](std::uint32_t f) { return f != 0; });
  auto last = std::find_if(frames.rbegin(), frames.rend(), [](std::uint32_t f) { return f != 0; }).base();
  return first < last ? std::vector<std::uint32_t>(first, last) : std::vector<std::uint32_t>{};
}

// Buffer B is a real driver too; its disk device writes a file of its own.
class OwnFileSound final : public SoundDriver {
 public:
  OwnFileSound(std::unique_ptr<SoundDriver> sound, std::string file) : sound(std::move(sound)), file(std::move(file)) {}
  void stop() override { sound->stop(); }
  void play() override { sound->play(); }
  void clear() override { sound->clear(); }
  void write_sample(std::uint32_t frame) override { sound->write_sample(frame); }
  void set_active(bool active) override { sound->set_active(active); }
  void set_volume(unsigned percent) override { sound->set_volume(percent); }
  bool has_output() const override { return sound->has_output(); }
  void create(VideoWindow window, unsigned speed, int correction) override {
    const std::string shared = getenv("SDL_DISKAUDIOFILE");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    sound->create(window, speed, correction);
    setenv("SDL_DISKAUDIOFILE", shared.c_str(), 1);
  }

 private:
  std::unique_ptr<SoundDriver> sound;
  std::string file;
};

double cpu_seconds() { return double(std::clock()) / CLOCKS_PER_SEC; }

struct Outcome {
  double wall = 0, cpu = 0;
  int wrong_pixels = -1;
  std::vector<std::uint32_t> made, played;  // sounding spans
};

// One run of the cartridge in a fresh host, as the program would do it.
// The last frame the core sent, through colour tables and a filter set as the
// settings say, as the window must show it: scaled point by point.
int wrong_pixels(VideoWindow window, int width, int height, const std::string& screenshot) {
  ColorTables reference;
  reference.set_contrast(Settings::get_int(setting::video_contrast));
  reference.set_brightness(Settings::get_int(setting::video_brightness));
  reference.set_gamma(Settings::get_int(setting::video_gamma));
  reference.select_filter(Settings::get_int(setting::video_filter_sw), Settings::get_int(setting::ntsc_filter));
  reference.rebuild();
  int out_width = 0, out_height = 0;
  reference.filter()->output_size(out_width, out_height, tap.width, tap.height);
  std::vector<std::uint32_t> picture(std::size_t(out_width + 1) * (out_height + 1));
  reference.filter()->render(tap.format, picture.data(), (out_width + 1) * 4, tap.pixels.data(), tap.width, tap.height);

  const WindowPixels shown = read_window(window, width, height);
  pngfile::write_xrgb(screenshot, shown.rgb.data(), shown.width, shown.height, shown.width);
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int sx = shown_column(x, 0, width, out_width), sy = shown_column(y, 0, height, out_height);
      wrong += shown.at(x, y) != (picture[std::size_t(sy) * (out_width + 1) + sx] & 0xFFFFFF);
    }
  return wrong;
}

Outcome run_cartridge(QApplication& app, const char* cartridge, int frames, const std::string& audio_file) {
  Outcome run;
  tap.reset();
  std::filesystem::remove(audio_file);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", audio_file.c_str(), 1);

  ScaledCanvas window(app, kScale);
  const int width = window.width, height = window.height;
  EmuDrivers drivers = EmuDrivers::real();
  drivers.sounds[1] = std::make_unique<OwnFileSound>(std::move(drivers.sounds[1]), audio_file + ".b");
  auto host = std::make_unique<EmuHost>(&window.windows, std::move(drivers));
  host->init();
  host->create_video(width, height, false);
  Emulator::set_video_callback(tap_video);
  Emulator::set_audio_callback(tap_audio);

  std::ifstream in(std::string(VANTREL_TESTROMS "/sms/") + cartridge, std::ios::binary);
  std::vector<std::uint8_t> rom((std::istreambuf_iterator<char>(in)), {});
  Emulator::load_sms(rom.data(), static_cast<std::uint32_t>(rom.size()));
  host->power();
  host->set_running(true);
  host->clear_audio();
  const auto wall_start = std::chrono::steady_clock::now();
  const double cpu_start = cpu_seconds();
  for (int i = 0; i < frames; ++i) {
    host->run_frame();
    QApplication::processEvents();
  }
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  run.cpu = cpu_seconds() - cpu_start;

  if (tap.width > 0) run.wrong_pixels = wrong_pixels(window.canvas.native_window(), width, height, audio_file + ".png");

  // Silence pushes the last samples through the cursor (a ring that had to
  // restart after falling behind takes 11 blocks without waiting), then the
  // device closes.
  for (unsigned i = 0; i < 24 * 441; ++i) host->audio_sample(0, 0, 0);
  host.reset();
  Emulator::unload();
  Emulator::set_video_callback(nullptr);
  Emulator::set_audio_callback(nullptr);
  run.made = sounding(tap.samples);
  run.played = sounding(read_frames(audio_file));
  return run;
}

class EndToEnd : public ::testing::Test {
 protected:
  EndToEnd() {
    shell_test::fresh_settings();
    Settings::set_int(setting::audio_volume, 100);  // the ring plays the samples unchanged
    Settings::set_bool(setting::show_fps, false);   // the whole window is the picture
    base.add_english();
    language.set_path(base.path());
    std::filesystem::create_directories(VANTREL_TEST_OUTPUT);
  }
  std::string output(const char* name) const { return std::string(VANTREL_TEST_OUTPUT) + "/" + name; }

  shell_test::TestApp app{"emu_host_end_to_end_test"};
  shell_test::BaseFolder base;
  Language language;
  shell_test::BoxRecorder boxes;
};

TEST_F(EndToEnd, CartridgeRunsThroughTheRealDriversInRealTime) {
  // A machine too busy to run the writer for 110 ms makes the ring replay a
  // block; such a run is tried again with the disk device taking its periods
  // more slowly, which leaves the writer more time and changes nothing of
  // what is played: 3, 7 and 14 times the 5.8 ms of a period, the last far
  // beyond what a loaded machine holds the writer back.
  Outcome run;
  for (const char* period_ms : {"", "20", "40", "80"}) {
    if (*period_ms) setenv("SDL_DISKAUDIODELAY", period_ms, 1);
    run = run_cartridge(app.application(), "banjo_dktest_fm_psg.sms", kFrames, output("emu_host_tune.raw"));
    if (run.played == run.made) break;
  }
  unsetenv("SDL_DISKAUDIODELAY");

  EXPECT_TRUE(boxes.boxes.empty()) << "the disk device is a real one";
  EXPECT_EQ(tap.frames, kFrames);
  EXPECT_EQ(run.wrong_pixels, 0) << "frame " << tap.width << "x" << tap.height;
  // Real time: 300 frames at 60 a second, paced by the ring without
  // spinning. The wall time is a lower bound, which a busy machine only
  // lengthens; the processor time is what the emulation takes, which load
  // does not add to, against that.
  EXPECT_GT(run.wall, 4.0);
  EXPECT_LT(run.cpu, 0.5 * run.wall) << run.cpu << " s of processor in " << run.wall << " s";
  // The sound: about 300 / 59.92 seconds of it, every sample as the core made it.
  EXPECT_NEAR(double(tap.samples.size()), kFrames * 44100.0 / 59.92, 800);
  ASSERT_GT(run.made.size(), 44100u) << "the cartridge plays its tune";
  EXPECT_EQ(run.played.size(), run.made.size());
  EXPECT_TRUE(run.played == run.made);
}

TEST_F(EndToEnd, PictureThroughTheNtscFilterReachesTheWindow) {
  Settings::set_int(setting::video_filter_sw, 1);
  Settings::set_int(setting::ntsc_filter, 1);
  Settings::set_int(setting::video_brightness, 20);
  const Outcome run = run_cartridge(app.application(), "HelloWorld.sms", 60, output("emu_host_hello.raw"));
  EXPECT_EQ(tap.frames, 60);
  EXPECT_EQ(run.wrong_pixels, 0) << "frame " << tap.width << "x" << tap.height;
}

}  // namespace

namespace {

// Last in this program: SDL's audio finds no back end for the rest of the
// process (the device is tried again every second).
TEST_F(EndToEnd, WithoutASoundDeviceTheClockStillPacesTheFrames) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  QWidget top;
  Canvas canvas(nullptr, &top);
  CanvasWindows windows(top, canvas);  // no picture device is made: the frames are dropped
  EmuHost host(&windows);
  host.init();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].kind, MsgBox::Kind::Warning);

  std::ifstream in(VANTREL_TESTROMS "/sms/banjo_dktest_fm_psg.sms", std::ios::binary);
  std::vector<std::uint8_t> rom((std::istreambuf_iterator<char>(in)), {});
  Emulator::load_sms(rom.data(), static_cast<std::uint32_t>(rom.size()));
  host.power();
  host.clear_audio();
  const auto wall_start = std::chrono::steady_clock::now();
  const double cpu_start = cpu_seconds();
  for (int i = 0; i < 120; ++i) host.run_frame();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
  const double cpu = cpu_seconds() - cpu_start;
  Emulator::unload();
  // A lower bound on the wall time, and the processor time against it, as above.
  EXPECT_GT(wall, 1.5) << "120 frames are two seconds of sound";
  EXPECT_LT(cpu, 0.5 * wall) << cpu << " s of processor in " << wall << " s";
  EXPECT_EQ(boxes.boxes.size(), 1u);
}

}  // namespace
