// Runs the console units through the facade and folds everything they send
// into hashes: each screen's frames, each sound source's samples and, at the
// end, the state. A change meant to leave the core's behaviour alone must
// leave every hash as it was recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/codes.h"
#include "devkit/headless/input_script.h"

namespace unit_run {

constexpr std::uint64_t kStart = 0xcbf29ce484222325ull;

inline std::uint64_t fold(std::uint64_t hash, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) hash = (hash ^ ((value >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
  return hash;
}

// Presses every button at some point, the pause button too.
inline const char* const kJoypadScript =
    "60-70:start,120-180:a+right,200-230:b+up,260-300:down+left,330:pause,400-420:a,450-470:start";

struct Hashes {
  std::uint64_t frames[2];   // screens 1 and 2 (unit 2 of a link)
  std::uint64_t samples[3];  // sound chip, FM chip, unit 2's sound chip
  std::uint64_t state;

  bool operator==(const Hashes&) const = default;
};

void PrintTo(const Hashes& h, std::ostream* out);

// How a run is set up: the system and cartridge, the devices on both ports,
// and the joypad scripts of ports 0 and 1. Analog devices sweep back and
// forth; a phaser's trigger and a paddle's button follow button A.
struct Setup {
  int system = SystemType::Sms;
  int region = Region::Usa;
  int mode = LoadMode::Normal;
  bool fm = false;
  int devices[2] = {DeviceKind::Joypad, DeviceKind::Joypad};
  std::string scripts[2] = {kJoypadScript, ""};
};

// The console units as one run of a cartridge: loaded and powered in the
// constructor, the callbacks recording until the destructor unloads it. One
// run is live at a time.
class Run {
 public:
  Run(std::vector<std::uint8_t> image, const Setup& setup);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  void frames(long count);
  // The hashes so far, the state as it is now: a save image where the unit
  // can save (its time stamp left out), else both units' memories.
  Hashes hashes() const;
  // Screen 1's frame hashes in the order sent; every sample as its source,
  // left and right.
  const std::vector<std::uint64_t>& frame_list() const { return frame_list_; }
  const std::vector<std::int32_t>& sample_list() const { return sample_list_; }

  // A save image with its time stamp zeroed; empty when the unit refuses.
  std::vector<std::uint8_t> save() const;
  // The image loaded, the input's clock set to the frame it was saved after.
  bool load(const std::vector<std::uint8_t>& image, long frame);

 private:
  static void video(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height, int format, int screen);
  static void audio(std::int32_t left, std::int32_t right, int source);
  static std::int16_t input(int port, int device, int id);

  std::vector<std::uint8_t> image_;
  Setup setup_;
  headless::InputScript scripts_[2];
  long frame_ = 0;
  std::uint64_t frames_[2] = {kStart, kStart};
  std::uint64_t samples_[3] = {kStart, kStart, kStart};
  std::vector<std::uint64_t> frame_list_;
  std::vector<std::int32_t> sample_list_;
};

// An assembled fixture, padded to `size` bytes: the padding of 16 KiB bank n
// holds n, so that bank switching shows in what the program reads.
std::vector<std::uint8_t> fixture(const std::string& name, std::size_t size);
std::vector<std::uint8_t> testrom(const std::string& file);

}  // namespace unit_run
