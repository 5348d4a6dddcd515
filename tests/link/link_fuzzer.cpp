// Any bytes make a cartridge for two linked Game Gears: whatever the program
// does to the link ports and its NMI, both units must run on inside unit 1's
// frames and stay within their memories.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"

namespace {

int held;  // bit n: the button of InputId n on port 1
std::int16_t on_input(int port, int, int input) { return port == 1 && (held >> input) & 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  held = data[0];
  std::vector<std::uint8_t> image(data + 1, data + size);
  Emulator::set_input_callback(on_input);
  Emulator::set_port_device(0, DeviceKind::Joypad);
  Emulator::set_port_device(1, DeviceKind::Joypad);
  Emulator::load_gg(image.data(), std::uint32_t(image.size()), LoadMode::Link);
  Emulator::power();
  // Unit 2 starts after 2.5 frames.
  for (int i = 0; i < 4; ++i) Emulator::run_frame();
  Emulator::unload();
  return 0;
}
