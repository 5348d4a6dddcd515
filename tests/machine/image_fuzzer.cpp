// Any bytes make a cartridge: the unit must run them under every mapper and
// system without reaching outside its memories.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inputs under three bytes are skipped: the first three bytes are settings, and the rest is the
  // image.
  if (size < 3) return 0;
  const int mapper = data[0] % 7;
  const int system = data[1] % 3;
  // Bit 7 of the third byte turns on RAM of 1 + byte × 37 bytes, so 0x80 gives 4,737 and 0xFF
  // gives 9,436; its low bits pick FM, Game Gear SMS mode, Europe over Japan and the last load
  // argument.
  const std::uint32_t ram_size = (data[2] & 0x80) ? 1u + data[2] * 37u : 0;
  std::vector<std::uint8_t> image(data + 3, data + size);
  // An input of exactly three bytes still loads a one-byte image.
  if (image.empty()) image.push_back(0x00);
  std::vector<std::uint8_t> ram(ram_size);
  Emulator::set_fm(data[2] & 1);
  switch (system) {
    case SystemType::GameGear:
      Emulator::load_gg(image.data(), std::uint32_t(image.size()), data[2] & 2 ? LoadMode::SmsMode : LoadMode::Normal);
      break;
    case SystemType::Sg1000: Emulator::load_sg1000(image.data(), std::uint32_t(image.size())); break;
    default:
      Emulator::load_sms_mapped(image.data(), std::uint32_t(image.size()), ram_size ? ram.data() : nullptr, ram_size,
                                mapper, data[2] & 4 ? Region::Europe : Region::Japan, data[2] & 8 ? 1 : 0);
      break;
  }
  Emulator::power();
  Emulator::run_frame();
  Emulator::run_frame();
  Emulator::unload();
  return 0;
}
