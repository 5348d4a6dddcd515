// Runs unit 1 through the facade with counting callbacks, on images that the
// tests make or assemble.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/system.h"

namespace harness {

inline int polls = 0;
inline long samples = 0;
inline long samples_by_source[3] = {};
inline int pause_held_frames = 0;  // frames left with the pause button down
inline std::uint16_t joypad = 0;   // bit n: InputId n pressed

inline void on_poll() {
  ++polls;
  if (pause_held_frames > 0) --pause_held_frames;
}
inline void on_audio(std::int32_t, std::int32_t, int source) {
  ++samples;
  if (source >= 0 && source < 3) ++samples_by_source[source];
}
inline std::int16_t on_input(int port, int device, int input) {
  if (device == DeviceKind::Pause) return pause_held_frames > 0;
  return port == 0 && (joypad >> input) & 1;
}

inline void install_callbacks() {
  polls = 0;
  samples = 0;
  for (long& n : samples_by_source) n = 0;
  pause_held_frames = 0;
  joypad = 0;
  Emulator::set_poll_callback(on_poll);
  Emulator::set_audio_callback(on_audio);
  Emulator::set_input_callback(on_input);
}

inline std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An assembled fixture, padded with 0xFF to `size` bytes when given.
inline std::vector<std::uint8_t> fixture(const std::string& name, std::size_t size = 0) {
  std::vector<std::uint8_t> image = read_file(std::string(VANTREL_FIXTURES) + "/" + name + ".bin");
  if (image.size() < size) image.resize(size, 0xFF);
  return image;
}

inline System& unit() { return System::unit1; }

inline void run_frames(int count) {
  for (int i = 0; i < count; ++i) Emulator::run_frame();
}

// Work RAM as the program left it.
inline std::uint8_t ram(std::uint16_t address) { return Emulator::memory_data(MemoryKind::WorkRam)[address & 0x1FFF]; }

}  // namespace harness
