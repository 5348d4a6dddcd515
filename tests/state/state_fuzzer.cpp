// Any bytes as a save state: a load either is refused or leaves a unit that
// runs its next frames within its memories. The first byte picks the system,
// the cartridge RAM and the FM unit; an input as long as the image is the
// image itself, a shorter one is a list of (offset, byte) changes to a real
// image, so that most inputs pass the header and size checks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "tests/state/busy_cartridge.h"

namespace {

std::vector<std::uint8_t> rom = state_test::busy_cartridge();
std::vector<std::uint8_t> cart_ram(8192);

void start(std::uint8_t setup) {
  Emulator::set_fm(setup & 0x10);
  const std::uint32_t ram_size = setup & 0x20 ? 8192 : 0;
  switch (setup % 3) {
    case SystemType::GameGear: Emulator::load_gg(rom.data(), std::uint32_t(rom.size()), LoadMode::Normal); break;
    case SystemType::Sg1000: Emulator::load_sg1000(rom.data(), std::uint32_t(rom.size())); break;
    default:
      Emulator::load_sms_mapped(rom.data(), std::uint32_t(rom.size()), ram_size ? cart_ram.data() : nullptr, ram_size,
                                MapperKind::Sega, setup & 0x40 ? Region::Europe : Region::Japan, setup >> 7);
      break;
  }
  Emulator::power();
  Emulator::run_frame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  start(data[0]);
  std::vector<std::uint8_t> image(Emulator::state_capacity());
  std::uint32_t length = 0;
  Emulator::save_state(image.data(), std::uint32_t(image.size()), length);
  image.resize(length);
  if (image.empty()) return 0;  // the unit found no save point
  ++data;
  --size;
  if (size >= image.size()) {
    image.assign(data, data + size);
  } else {
    for (std::size_t at = 0; at + 3 <= size; at += 3) {
      const std::size_t offset = (std::size_t(data[at]) << 8 | data[at + 1]) * 7u % image.size();
      image[offset] = data[at + 2];
    }
  }
  Emulator::load_state(image.data(), std::uint32_t(image.size()));
  for (int frame = 0; frame < 3; ++frame) Emulator::run_frame();
  Emulator::unload();
  return 0;
}
