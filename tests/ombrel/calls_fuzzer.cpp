// Any sequence of calls with any arguments, as a careless host might make
// them: the exports must refuse what is out of range and never reach outside
// the buffers they are given. The drivers are left uncreated (no X display,
// no sound device), so every frame runs unpaced.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "corelib/ombrel.h"

namespace {

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t byte() {
    if (!size) return 0;
    --size;
    return *data++;
  }
  int word() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return static_cast<int>(v);
  }
  // Small values and their neighbours more often than not: that is where the
  // ranges end.
  int argument() {
    const std::uint8_t kind = byte();
    return kind & 1 ? static_cast<int>(static_cast<std::int8_t>(byte())) + (kind & 2 ? 256 : 0) : word();
  }
};

constexpr std::size_t kBuffer = 0x10000;
constexpr int kMaxFrames = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  static std::vector<std::uint8_t> rom(kBuffer), ram(kBuffer), bios(kBuffer);
  std::fill(rom.begin(), rom.end(), std::uint8_t(0xC7));  // rst 0 everywhere
  int frames = 0;
  std::array<unsigned char, 5 + 16> ids;
  std::array<char, 368 + 16> text;
  while (in.size) {
    switch (in.byte() % 24) {
      case 0: updateColor(in.argument(), in.argument(), in.argument(), in.argument(), in.byte()); break;
      case 1: setHWFilter(in.argument()); break;
      case 2: setScanlines(in.byte(), in.argument()); break;
      case 3: setCounter(in.byte()); break;
      case 4: setDisplayMes(in.byte() & 1 ? nullptr : "message", in.argument(), in.byte()); break;
      case 5: {
        // Sizes may claim less than the buffers hold, never more.
        const int sizes[3] = {in.argument(), in.argument(), in.argument()};
        auto fit = [](int s) { return s > static_cast<int>(kBuffer) ? static_cast<int>(kBuffer) : s; };
        const std::uint8_t which = in.byte();
        for (int i = 0; i < 64 && in.size; ++i) rom[std::size_t(in.word()) % kBuffer] = in.byte();
        setCartMemory(which & 1 ? rom.data() : nullptr, fit(sizes[0]), which & 2 ? ram.data() : nullptr, fit(sizes[1]),
                      which & 4 ? bios.data() : nullptr, fit(sizes[2]));
        break;
      }
      case 6: map(in.argument(), in.argument(), in.argument()); break;
      case 7: power(); break;
      case 8: reset(); break;
      case 9:
        if (frames++ < kMaxFrames) enter();
        break;
      case 10:
        pauseAudio();
        playAudio();
        clearAudio();
        clearVideo();
        break;
      case 11: getInputDeviceIdList(ids.data()); break;
      case 12: getInputDeviceName(in.argument(), text.data()); break;
      case 13: getInputDevicePort(in.argument()); break;
      case 14: getInputDeviceObjectIdList(in.argument(), ids.data()); break;
      case 15: getInputDeviceObjectEntry(in.argument(), in.argument(), text.data()); break;
      case 16: updateInputMap(in.argument(), in.argument(), in.argument()); break;
      case 17: readInputMap(in.argument(), in.argument()); break;
      case 18: unmapInput(in.argument()); break;
      case 19: setInputPort(in.argument(), in.argument()); break;
      case 20: captureReady(in.argument(), in.argument()); break;
      case 21:
        isInputCapturing();
        endInputCapturing();
        break;
      case 22: pollInput(); break;
      default: test(); break;
    }
  }
  // The next input starts from an empty console, as a fresh host would.
  setCartMemory(nullptr, 0, nullptr, 0, nullptr, 0);
  map(11, 0, 1);
  endInputCapturing();
  return 0;
}
