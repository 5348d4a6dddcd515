// The exports over their edge cases, reached through dlsym as a host does.
#include "tests/input_driver/virtual_controller.h"
#include "tests/ombrel/library_fixture.h"

#include <SDL2/SDL.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>

namespace {

// This fill byte stands anywhere the library must not write, so any other value past the declared
// size shows an overrun.
constexpr unsigned char kSentinel = 0xA5;
constexpr int kKeyZ = 0x2C;
constexpr int kPad0StickX = 267 + 16;

// A buffer of `size` bytes for the library to write, with a sentinel tail.
template <std::size_t size>
struct Guarded {
  // Sixteen bytes past the size the library is told about hold the sentinel.
  std::array<unsigned char, size + 16> bytes;
  Guarded() { bytes.fill(kSentinel); }
  char* text() { return reinterpret_cast<char*>(bytes.data()); }
  // Only the tail is checked here. It suits calls that are allowed to write up to size.
  bool tail_intact() const {
    for (std::size_t i = size; i < bytes.size(); ++i)
      if (bytes[i] != kSentinel) return false;
    return true;
  }
  // Every byte is checked here. It suits calls that must write nothing at all.
  bool untouched() const {
    for (unsigned char b : bytes)
      if (b != kSentinel) return false;
    return true;
  }
};

using Exports = LibraryTest;

// The list holds ids 1 to 5. Joypads are on ports 1 and 2 with objects 0 to 5, lightguns have
// objects 6 to 8, and Pause is on port 0 with object 9. Ids 0, 6 and -1 give port 0, no objects
// and an untouched name buffer.
TEST_F(Exports, DeviceAndObjectLists) {
  Guarded<5> ids;
  EXPECT_EQ(api.getInputDeviceIdList(ids.bytes.data()), 5);
  EXPECT_EQ(std::string(ids.bytes.begin(), ids.bytes.begin() + 5), std::string("\1\2\3\4\5"));
  EXPECT_TRUE(ids.tail_intact());
  EXPECT_EQ(api.getInputDeviceIdList(nullptr), 0);

  const struct {
    int device, port;
    const char* name;
    std::string objects;
  } devices[] = {
      {1, 1, "Joypad", std::string("\0\1\2\3\4\5", 6)},
      {2, 2, "Joypad", std::string("\0\1\2\3\4\5", 6)},
      {3, 1, "Lightgun", "\6\7\10"},
      {4, 2, "Lightgun", "\6\7\10"},
      {5, 0, "Pause", "\11"},
      {0, 0, nullptr, ""},
      {6, 0, nullptr, ""},
      {-1, 0, nullptr, ""},
  };
  for (const auto& d : devices) {
    EXPECT_EQ(api.getInputDevicePort(d.device), d.port) << d.device;
    // Six bytes hold the longest object list, and nine bytes hold the names shown.
    Guarded<6> objects;
    EXPECT_EQ(api.getInputDeviceObjectIdList(d.device, objects.bytes.data()), int(d.objects.size())) << d.device;
    EXPECT_EQ(std::string(objects.bytes.begin(), objects.bytes.begin() + long(d.objects.size())), d.objects);
    EXPECT_TRUE(objects.tail_intact());
    Guarded<9> name;
    api.getInputDeviceName(d.device, name.text());
    if (d.name) {
      EXPECT_STREQ(name.text(), d.name);
      EXPECT_TRUE(name.tail_intact());
    } else {
      EXPECT_TRUE(name.untouched()) << d.device;
    }
    // Null output buffers must be accepted. An object list into null returns 0.
    api.getInputDeviceName(d.device, nullptr);
    EXPECT_EQ(api.getInputDeviceObjectIdList(d.device, nullptr), 0);
  }
}

// An entry is written as object, source and binding, separated by bars. A joypad's object 9 yields
// an empty string, while device 7 writes nothing.
TEST_F(Exports, EntriesStayWithinTheirBuffer) {
  const struct {
    int device, object, code;
    const char* text;
  } cases[] = {
      {1, 4, kKeyZ, "A|Keyboard|Z"},
      {1, 9, 0, ""},  // a joypad has no object 9
      {3, 6, 256, "X-Axis|Mouse|X-Axis"},
      {5, 9, 0, "Pause|<none>|<none>"},
  };
  for (const auto& c : cases) {
    // A code of 0 means the entry is read without binding first.
    if (c.code) api.updateInputMap(c.device, c.object, c.code);
    Guarded<368> out;
    api.getInputDeviceObjectEntry(c.device, c.object, out.text());
    EXPECT_STREQ(out.text(), c.text);
    EXPECT_TRUE(out.tail_intact());
  }
  Guarded<368> out;
  api.getInputDeviceObjectEntry(7, 0, out.text());
  EXPECT_TRUE(out.untouched()) << "a device id outside 1-5 leaves the buffer";
  api.getInputDeviceObjectEntry(1, 0, nullptr);
}

// Each refused call must leave the earlier binding in place. For a joypad on object 6, the
// lightgun's X-Axis binding is checked instead, so a refusal there must not disturb it.
TEST_F(Exports, BindingsRefuseWhatCannotWork) {
  api.updateInputMap(1, 4, kKeyZ);
  api.updateInputMap(3, 6, kPad0StickX);
  const struct {
    int device, object, code, kept_device, kept_object, kept;
  } refused[] = {
      {1, 4, 2155, 1, 4, kKeyZ},        {1, 4, -1, 1, 4, kKeyZ},
      {1, 4, kPad0StickX, 1, 4, kKeyZ},  // an axis on a button
      {1, 4, 256, 1, 4, kKeyZ},          // a mouse axis on a button
      {3, 6, kKeyZ, 3, 6, kPad0StickX},  // a key on an axis
      {3, 6, 259, 3, 6, kPad0StickX},    // a mouse button on an axis
      {1, 6, kKeyZ, 3, 6, kPad0StickX},  // a joypad has no X-Axis
      {0, 4, kKeyZ, 1, 4, kKeyZ},
  };
  for (const auto& r : refused) {
    api.updateInputMap(r.device, r.object, r.code);
    EXPECT_EQ(api.readInputMap(r.kept_device, r.kept_object), r.kept) << r.device << "," << r.object << "," << r.code;
  }
  // Out-of-range objects and devices read as 0.
  EXPECT_EQ(api.readInputMap(1, 9), 0);
  EXPECT_EQ(api.readInputMap(9, 1), 0);
  api.updateInputMap(1, 4, 0);
  EXPECT_EQ(api.readInputMap(1, 4), 0) << "0 unbinds";
  api.updateInputMap(1, 0, kKeyZ);
  // unmapInput takes a device. Clearing devices 2 and 0 must leave device 1's binding, and
  // clearing 1 removes it.
  api.unmapInput(2);
  api.unmapInput(0);
  EXPECT_EQ(api.readInputMap(1, 0), kKeyZ);
  api.unmapInput(1);
  EXPECT_EQ(api.readInputMap(1, 0), 0);
  // No read follows these calls. They must only return without harm for ports outside 1 and 2.
  for (int port : {-1, 0, 3, 256 + 1}) api.setInputPort(port, 1);  // ignored
}

// A null handle and one that names no window both fail. The calls after that must still return.
TEST_F(Exports, DriverSetUpFailsWithoutAWindow) {
  EXPECT_FALSE(api.initVideo(nullptr, 284, 242, 0, 0)) << "no such window";
  EXPECT_FALSE(api.initVideo(reinterpret_cast<void*>(std::uintptr_t(0x7FFFFFF)), 284, 242, 0, 0));
  api.setDisplayMes(nullptr, 90, 0);
  api.setDisplayMes("fine", -1, 0);
  api.test();
}

// Every call made before its driver exists must return, and pollInput reports nothing.
TEST_F(Exports, DriverCallsBeforeTheirSetUpDoNothing) {
  api.pauseAudio();
  api.playAudio();
  api.clearAudio();
  api.clearVideo();
  api.setHWFilter(1);
  api.setScanlines(1, 50);
  api.setCounter(1);
  api.setDisplayMes("message", 90, 1);
  api.power();
  api.reset();
  api.enter();
  EXPECT_FALSE(api.pollInput());
  SUCCEED();
}

TEST_F(Exports, FramesRunWithoutAnyDriver) {
  // No picture device: pictures are dropped; no sound buffer: samples are
  // dropped and nothing waits.
  const std::vector<std::uint8_t> rom = read_rom("HelloWorld.sms");
  // This runs under mode 11 with no drivers. Modes 14 and 10 then run too, and 17 is refused, with
  // nothing checked but that the calls return.
  run(rom, 11, 120);
  api.map(14, 0, 1);  // the same image run as the BIOS
  api.power();
  enter(10);
  api.map(17, 0, 1);  // refused
  api.map(10, 0, 1);
  enter(10);
  SUCCEED();
}

class SoundExports : public LibraryTest {
 protected:
  // Each test in this fixture uses SDL's disk audio driver. TearDown removes both variables so
  // later fixtures see the default.
  void SetUp() override {
    LibraryTest::SetUp();
    std::filesystem::create_directories(kOutput);
    setenv("SDL_AUDIODRIVER", "disk", 1);
  }
  void TearDown() override {
    LibraryTest::TearDown();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
  // The disk driver opens its file when a buffer is made: a file named
  // after the call shows whether that call made one.
  bool made_buffer(const char* name, int speed, int offset, int volume) {
    // The file is removed first, so its existence afterwards proves this call opened the device.
    const std::string path = kOutput + "/" + name + ".raw";
    std::filesystem::remove(path);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    EXPECT_TRUE(api.initSound(1, speed, offset, volume));
    return std::filesystem::exists(path);
  }
  const std::string kOutput = VANTREL_TEST_OUTPUT "/ombrel";
};

// Repeating the previous arguments must not rebuild the buffer. Any change to volume, speed or
// offset must rebuild it.
TEST_F(SoundExports, TheBufferIsMadeAgainOnlyWhenSpeedRateOrVolumeChange) {
  EXPECT_TRUE(made_buffer("first", 100, 300, 50));
  EXPECT_FALSE(made_buffer("same", 100, 300, 50));
  EXPECT_TRUE(made_buffer("volume", 100, 300, 60));
  EXPECT_TRUE(made_buffer("speed", 150, 300, 60));
  EXPECT_TRUE(made_buffer("rate", 150, 310, 60));
  EXPECT_FALSE(made_buffer("same_after_refusal", 150, 310, 60));
}

// The accepted ranges are speed 1 to 500, offset 0 to 600 and volume 0 to 100. A refused call must
// open no device, so no file appears.
TEST_F(SoundExports, ArgumentsOutOfRangeAreRefused) {
  const std::string path = kOutput + "/refused.raw";
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  for (auto [speed, offset, volume] :
       {std::tuple{0, 300, 50}, {501, 300, 50}, {100, -1, 50}, {100, 601, 50}, {100, 300, 101}, {100, 300, -1}}) {
    std::filesystem::remove(path);
    EXPECT_FALSE(api.initSound(1, speed, offset, volume)) << speed << " " << offset << " " << volume;
    EXPECT_FALSE(std::filesystem::exists(path)) << speed << " " << offset << " " << volume;
  }
  EXPECT_TRUE(api.initSound(1, 500, 600, 100)) << "the ends of the ranges";
  EXPECT_TRUE(api.initSound(1, 1, 0, 0));
}

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00;

// The fixture is padded to 0x8000 bytes with 0xFF. A missing fixture gives an image that is all
// 0xFF.
std::vector<std::uint8_t> reset_probe() {
  std::vector<std::uint8_t> image;
  std::FILE* f = std::fopen(VANTREL_FIXTURES "/reset_probe.bin", "rb");
  if (f) {
    for (int c; (c = std::fgetc(f)) != EOF;) image.push_back(std::uint8_t(c));
    std::fclose(f);
  }
  image.resize(0x8000, 0xFF);
  return image;
}

// Without a sound service at the start (no sound server yet) the buffer is
// made all the same, and enter() keeps the console's pace by the clock,
// silent; once the service can start, its device opens and plays.
TEST_F(SoundExports, WithoutASoundServiceEnterKeepsThePaceUntilOneStarts) {
  using Clock = std::chrono::steady_clock;
  const std::string path = kOutput + "/late_service.raw";
  std::filesystem::remove(path);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  // A driver name SDL cannot find makes the first open of the sound device fail.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  ASSERT_TRUE(api.initSound(1, 100, 300, 100));
  auto start = Clock::now();
  run(reset_probe(), 11, 60);
  const auto silent = Clock::now() - start;
  // Sixty frames by the clock are a second: never less (a lower bound,
  // which a busy machine only lengthens), and far less than ten, an event
  // bound beyond any load that a pace held by the missing service per
  // frame would still reach.
  EXPECT_GT(silent, std::chrono::milliseconds(800));
  EXPECT_LT(silent, std::chrono::seconds(10));
  EXPECT_FALSE(std::filesystem::exists(path));
  // Going back to the disk driver lets a later frame open the device. 180 frames are far more than
  // the one second of 16-bit stereo at 44,100 Hz (176,400 bytes) the file must exceed.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  enter(180);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 44100u * 4);
}

class WindowExports : public LibraryTest {
 protected:
  // The fixture skips when there is no X display. Otherwise it sets up a 284×242 picture and input
  // on its own window.
  void SetUp() override {
    LibraryTest::SetUp();
    window = open_window();
    if (!window) GTEST_SKIP() << "no X display";
    api.setHwnd(window);
    ASSERT_TRUE(api.initVideo(window, 284, 242, 0, 0));
    ASSERT_TRUE(api.initInput());
  }
  void* window = nullptr;
};

TEST_F(WindowExports, PictureSizesOutOfRangeAreRefused) {
  // Zero, negative and over-16,384 sizes are refused, and the test then sets up a valid size
  // again.
  for (auto [w, h] : {std::pair{0, 242}, {284, 0}, {-5, 242}, {284, 16385}, {16385, 242}})
    EXPECT_FALSE(api.initVideo(window, w, h, 0, 0)) << w << "x" << h;
  EXPECT_TRUE(api.initVideo(window, 284, 242, 0, 0));
}

TEST_F(WindowExports, MappingNothingUnloadsTheCartridge) {
  run(reset_probe(), 11, 3);
  ASSERT_EQ(pixel(140, 120), kGreen);
  api.setCartMemory(nullptr, 0, nullptr, -4, nullptr, 0);
  api.map(11, 0, 1);
  image_.clear();
  image_.shrink_to_fit();  // the host frees its buffer
  api.clearVideo();
  api.power();
  enter(5);
  // After the slot is emptied and the video cleared, five powered frames must leave the probe
  // pixel black.
  EXPECT_EQ(pixel(140, 120), 0u) << "no frame after the unload";
}

// Z is held before capture starts, so its release must not bind. Pressing A binds code 0x1E and
// ends the capture, and endInputCapturing cancels a capture that is still waiting.
TEST_F(WindowExports, CaptureByKeyboard) {
  Display* d = display_;
  const KeyCode z = XKeysymToKeycode(d, XK_z), a = XKeysymToKeycode(d, XK_a);
  XTestFakeKeyEvent(d, z, True, 0);
  XSync(d, False);
  api.captureReady(1, 4);
  EXPECT_TRUE(api.isInputCapturing());
  XTestFakeKeyEvent(d, z, False, 0);
  XSync(d, False);
  EXPECT_FALSE(api.pollInput()) << "a release does not bind";
  EXPECT_TRUE(api.isInputCapturing());
  XTestFakeKeyEvent(d, a, True, 0);
  XSync(d, False);
  EXPECT_TRUE(api.pollInput());
  XTestFakeKeyEvent(d, a, False, 0);
  XSync(d, False);
  EXPECT_FALSE(api.isInputCapturing());
  EXPECT_EQ(api.readInputMap(1, 4), 0x1E);
  api.captureReady(1, 5);
  api.endInputCapturing();
  EXPECT_FALSE(api.isInputCapturing());
  EXPECT_FALSE(api.pollInput());
}

TEST_F(LibraryTest, CaptureByController) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  SDL_Joystick* pad = attach_virtual_controller("Test Pad", 6, 8, 1);
  ASSERT_TRUE(pad) << SDL_GetError();
  if (open_window()) {
    api.setHwnd(reinterpret_cast<void*>(std::uintptr_t(window_)));
    ASSERT_TRUE(api.initInput());
    // Sets axis 0 of the virtual pad, then polls once.
    const auto push = [&](Sint16 x) {
      SDL_JoystickSetVirtualAxis(pad, 0, x);
      return api.pollInput();
    };
    api.captureReady(3, 6);
    // A magnitude of 0x6FFF in either direction must not bind, while 0x7000 binds pad 0's X axis.
    EXPECT_FALSE(push(0x6FFF));
    EXPECT_FALSE(push(-0x6FFF));
    EXPECT_TRUE(push(0x7000));
    EXPECT_EQ(api.readInputMap(3, 6), kPad0StickX);
    Guarded<368> out;
    api.getInputDeviceObjectEntry(3, 6, out.text());
    EXPECT_STREQ(out.text(), "X-Axis|Test Pad|X-Axis");
  }
  ombrel_close(&api);  // before the controller goes
  SDL_JoystickClose(pad);
  while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

// Mode 11 with 1 selects a Japanese console. Model 0 shows red for the one frame after reset and
// green again after the next. Model 1 stays green throughout.
TEST_F(WindowExports, ResetPressesTheButtonForOneFrameOnTheFirstModelOnly) {
  image_ = reset_probe();
  api.setCartMemory(image_.data(), int(image_.size()), nullptr, 0, nullptr, 0);
  for (int model : {0, 1}) {
    api.map(11, 1, model);  // Japanese console
    api.power();
    enter(3);
    EXPECT_EQ(pixel(140, 120), kGreen) << "model " << model;
    api.reset();
    enter(1);
    EXPECT_EQ(pixel(140, 120), model == 0 ? kRed : kGreen) << "model " << model;
    enter(1);
    EXPECT_EQ(pixel(140, 120), kGreen) << "released at the end of the frame; model " << model;
  }
}

TEST_F(WindowExports, ColourSettingsAndTheirRefusals) {
  image_ = reset_probe();
  run(image_, 11, 3);
  ASSERT_EQ(pixel(140, 120), kGreen);
  api.updateColor(100, 100, 0, 0, 0);  // brightness -100: 255 becomes 155
  enter(1);
  // A brightness of 0 lowers the full green channel by 100, from 255 to 155 (0x9B).
  const std::uint32_t darker = 0x009B00;
  EXPECT_EQ(pixel(140, 120), darker);
  const struct {
    int contrast, gamma, brightness, filter, preset;
  } refused[] = {
      {201, 100, 100, 0, 0}, {-1, 100, 100, 0, 0},  {100, 49, 100, 0, 0},   {100, 351, 100, 0, 0},
      {100, 100, 201, 0, 0}, {100, 100, 100, 2, 0}, {100, 100, 100, -1, 0}, {100, 100, 100, 1, 3},
  };
  // Each row is just outside one range: contrast 0 to 200, gamma 50 to 350, brightness 0 to 200,
  // filter 0 or 1, and preset below 3. The darker green must stay, so a refused call changes none
  // of the settings.
  for (const auto& r : refused) {
    api.updateColor(r.contrast, r.gamma, r.brightness, r.filter, (unsigned char)r.preset);
    enter(1);
    EXPECT_EQ(pixel(140, 120), darker) << r.contrast << " " << r.gamma << " " << r.brightness << " " << r.filter;
  }
  api.updateColor(100, 100, 100, 0, 0);
  enter(1);
  EXPECT_EQ(pixel(140, 120), kGreen) << "100, 100, 100 is neutral";
}

TEST_F(WindowExports, ScanlinesAndTheirRefusals) {
  image_ = reset_probe();
  run(image_, 11, 3);
  for (int intensity : {101, -1}) {
    api.setScanlines(1, intensity);
    enter(1);
    EXPECT_EQ(pixel(140, 121), kGreen) << intensity;
  }
  api.setScanlines(1, 100);
  enter(1);
  EXPECT_EQ(pixel(140, 120), kGreen);
  EXPECT_EQ(pixel(140, 121), 0u) << "every other line darkened fully";
}

// Mode 14 runs the ROM buffer as the BIOS, so the probe shows green. Mode 11 powers on into the
// stored HelloWorld BIOS, so it does not. Mode 12 runs a lone BIOS, here the probe.
TEST_F(WindowExports, TheBiosRunsFirstUnlessTheRomIsTheBios) {
  image_ = reset_probe();
  std::vector<std::uint8_t> hello = read_rom("HelloWorld.sms");
  api.setCartMemory(image_.data(), int(image_.size()), nullptr, 0, hello.data(), int(hello.size()));
  api.map(14, 0, 1);  // the ROM buffer runs as the BIOS; the stored BIOS is not used
  api.power();
  enter(3);
  EXPECT_EQ(pixel(140, 120), kGreen);
  api.map(11, 0, 1);  // power starts in the stored BIOS
  api.power();
  enter(3);
  EXPECT_NE(pixel(140, 120), kGreen);
  api.setCartMemory(nullptr, 0, nullptr, 0, image_.data(), int(image_.size()));
  api.map(12, 0, 1);  // a BIOS alone runs with an empty slot
  api.power();
  enter(3);
  EXPECT_EQ(pixel(140, 120), kGreen);
}

}  // namespace
