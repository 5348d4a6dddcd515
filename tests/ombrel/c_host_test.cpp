// A plain-C host runs the sound test program through the library for the
// script's frames: the window shows what the front end's frame path makes of
// the same frame, and the file of SDL's disk audio driver holds the tone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/sn76489.h"
#include "devkit/png/png_file.h"
#include "host/color_tables.h"
#include "lib/bytes/little_endian.h"
#include "tests/ombrel/press_script.h"
#include "tests/sound/spectrum.h"
#include "tests/support/harness.h"

namespace {

const std::string kRom = VANTREL_TESTROMS "/sms/SMSAudio.sms";
const std::string kOutput = VANTREL_TEST_OUTPUT "/ombrel";

// Pixels are held row by row, width times height of them, with no alpha byte.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0xRRGGBB
};

// The last frame of the same run inside this process, through the same
// colour tables and direct filter as every host of the core.
struct Reference {
  Picture picture;
  int period = 0;  // of tone generator 1, as the program set it
};

// The video callback overwrites these on every frame, so after the run they hold the last frame
// and the format to look its colours up in.
std::vector<std::uint16_t> last_frame;
int last_width = 0, last_height = 0, last_format = 0;

// The run uses the same ROM, mapper, region and press script as the C host. Each step sets or
// clears the joypad bit of its object before the frame it names, just as the host sends keys
// before api.enter().
Reference run_in_process() {
  std::vector<std::uint8_t> rom = harness::read_file(kRom);
  harness::install_callbacks();
  Emulator::set_video_callback([](const std::uint16_t* pixels, std::uint16_t w, std::uint16_t h, int format, int) {
    last_frame.assign(pixels, pixels + std::size_t(w) * h);
    last_width = w;
    last_height = h;
    last_format = format;
  });
  Emulator::set_port_device(0, DeviceKind::Joypad);
  Emulator::load_sms_mapped(rom.data(), std::uint32_t(rom.size()), nullptr, 0, MapperKind::Sega, Region::Usa, 1);
  Emulator::power();
  int step = 0;
  for (int frame = 0; frame < kScriptFrames; ++frame) {
    for (; step < kPressSteps && press_script[step].frame == frame; ++step) {
      const std::uint16_t bit = std::uint16_t(1u << press_script[step].object);
      harness::joypad = press_script[step].down ? harness::joypad | bit : harness::joypad & ~bit;
    }
    Emulator::run_frame();
  }
  Reference r;
  const std::uint8_t* ram = Emulator::memory_data(MemoryKind::WorkRam);
  // The period is 10 bits: work RAM byte 0x0B is the low byte and the low two bits of 0x0C are the
  // top. For example, 0xF0 and 0x03 give 0x3F0 = 1008.
  r.period = ram[0x000B] | (ram[0x000C] & 3) << 8;
  // Work RAM is read before unloading, because memory_data points into the loaded unit.
  Emulator::unload();

  // Contrast and brightness are both set to 0 before rebuilding, to build the same tables the
  // library builds for the window.
  ColorTables colors;
  colors.set_contrast(0);
  colors.set_brightness(0);
  colors.rebuild();
  const ColorTable& table = colors.table(last_format);
  r.picture.width = last_width;
  r.picture.height = last_height;
  // Each pixel is masked into the table's range, and the top byte is dropped so it compares with
  // the PPM's 24-bit colours.
  for (std::uint16_t p : last_frame) r.picture.rgb.push_back(table.xrgb[p & table.mask] & 0xFFFFFF);
  return r;
}

// Reads the P6 header and skips the one whitespace byte after it. A wrong magic or a short read
// gives a 0×0 picture, so the size assertions fail.
Picture read_ppm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  Picture p;
  in >> magic >> p.width >> p.height >> max;
  in.get();
  std::vector<unsigned char> bytes(std::size_t(p.width) * p.height * 3);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  if (magic != "P6" || !in) return {};
  for (std::size_t i = 0; i < bytes.size(); i += 3)
    p.rgb.push_back(std::uint32_t(bytes[i]) << 16 | std::uint32_t(bytes[i + 1]) << 8 | bytes[i + 2]);
  return p;
}

// The disk driver's file holds 4-byte frames of two little-endian 16-bit samples. The first sample
// of each frame is taken.
std::vector<std::int16_t> left_channel(const std::string& path) {
  const std::vector<std::uint8_t> bytes = harness::read_file(path);
  std::vector<std::int16_t> left;
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) left.push_back(std::int16_t(get_le16(&bytes[i])));
  return left;
}

TEST(OmbrelCHost, ShowsTheFrontEndsPictureAndPlaysTheTone) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  const Reference reference = run_in_process();
  ASSERT_GT(reference.period, 1000) << "the script did not reach the tone";

  std::filesystem::create_directories(kOutput);
  const std::string picture_path = kOutput + "/c_host.ppm", sound_path = kOutput + "/c_host.raw";
  std::filesystem::remove(sound_path);
  // SDL's disk driver and its file are set only in the child's environment, and each path is
  // single-quoted for the shell.
  const std::string command = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound_path + "' '" OMBREL_C_HOST "' '" +
                              OMBREL_LIBRARY "' '" + kRom + "' " + std::to_string(reference.picture.width) + " " +
                              std::to_string(reference.picture.height) + " '" + picture_path + "'";
  FILE* host = popen(command.c_str(), "r");
  ASSERT_TRUE(host);
  double cpu = 0, wall = 0;
  int frames = 0;
  const int fields = std::fscanf(host, "%lf %lf %d", &cpu, &wall, &frames);
  // A nonzero status means the host failed to start, set up a driver or read its window.
  ASSERT_EQ(pclose(host), 0);
  ASSERT_EQ(fields, 3);
  // At 60 frames per emulated second, the host's processor time is also reported per emulated
  // second.
  const double emulated = frames / 60.0;
  std::printf("C host: %.3f s of processor time for %.3f emulated seconds in %.3f s: %.3f s per emulated second\n", cpu,
              emulated, wall, cpu / emulated);

  const Picture shown = read_ppm(picture_path);
  ASSERT_EQ(shown.width, reference.picture.width);
  ASSERT_EQ(shown.height, reference.picture.height);
  pngfile::write_xrgb(kOutput + "/c_host_window.png", shown.rgb.data(), shown.width, shown.height, shown.width);
  pngfile::write_xrgb(kOutput + "/c_host_reference.png", reference.picture.rgb.data(), shown.width, shown.height,
                      shown.width);
  int differing = 0;
  // Every pixel must match, because the window and the reference go through the same colour
  // tables.
  for (std::size_t i = 0; i < shown.rgb.size(); ++i) differing += shown.rgb[i] != reference.picture.rgb[i];
  EXPECT_EQ(differing, 0) << "pixels that differ from the front end's frame";

  // The tone sounds from the press of A to the end of the run; measure a
  // stretch well inside it.
  const std::vector<std::int16_t> left = left_channel(sound_path);
  std::size_t first = 0;
  while (first < left.size() && std::abs(left[first]) < 500) ++first;
  // The measurement skips 0.2 s (8,820 samples) after the start and then takes one second of
  // 44,100 samples.
  const std::size_t skip = 44100 / 5, span = 44100;
  ASSERT_GT(left.size(), first + skip + span) << "the tone is too short";
  const std::vector<std::int16_t> tone(left.begin() + long(first + skip), left.begin() + long(first + skip + span));
  // The expected pitch comes from the NTSC clock and the period the program wrote, so the check
  // follows whatever period the script reached.
  const double expected = tone_freq(SN76489::ntsc_clock, reference.period);
  EXPECT_NEAR(pitch_near(tone, 44100, expected, 20), expected, 0.5) << "period " << reference.period;
  EXPECT_GT(tone_amplitude(tone, expected, 44100), 1000);
}

}  // namespace
