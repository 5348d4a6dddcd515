// Any bytes make a cartridge: its digest may sit on any database list (the
// fuzzer lists it itself), and with any devices in the ports the unit must
// load, power and run it without reaching outside its memories.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codes.h"
#include "core/emulator.h"
#include "core/md5.h"
#include "core/system.h"

namespace {

std::uint32_t noise = 1;

// Buttons and axes the host answers: a little xorshift noise.
std::int16_t input(int, int, int) {
  noise ^= noise << 13;
  noise ^= noise >> 17;
  noise ^= noise << 5;
  return std::int16_t(noise);
}

constexpr int kListValues[][6] = {
    {Region::Usa, Region::Japan, Region::Europe, Region::Usa, Region::Japan, Region::Europe},  // BIOS image
    {128, 2048, 8192, 16384, 24576, 32768},                                                    // battery RAM
    {0, 0, 0, 0, 0, 0},                                                                        // Game Gear as SMS
    {2048, 8192, 2048, 8192, 2048, 8192},                                                      // extra RAM
    {0, 0, 0, 0, 0, 0},                                                                        // 3D glasses
    {0, 0, 0, 0, 0, 0},                                                                        // PAL
    {0xF0, 0x00, 0xFF, 0x55, 0xF0, 0x01},                                                      // work-RAM fill
    {MapperKind::Sg1000, MapperKind::FourPak, MapperKind::Codemasters, MapperKind::Korean8k, MapperKind::Auto,
     MapperKind::None},  // mapper
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const unsigned console = data[0] % 4;
  const unsigned list = data[1] % (RomDatabase::ListCount + 1);
  const unsigned value = data[1] / (RomDatabase::ListCount + 1) % 6;
  std::vector<std::uint8_t> image(data + 4, data + size);
  noise = data[3] | 1u;

  System& unit = System::unit1;
  unit.cart.database = RomDatabase();
  const std::string digest = Md5::hex_digest(image.data(), image.size());
  if (list < RomDatabase::ListCount)
    unit.cart.database.append(RomDatabase::List(list), {digest, kListValues[list][value]});

  Emulator::set_input_callback(input);
  Emulator::set_region(data[2] & 0x80 ? Region::Auto : data[2] % 3);
  Emulator::set_port_device(0, data[2] % 6);
  Emulator::set_port_device(1, data[2] / 6 % 6);
  const auto length = std::uint32_t(image.size());
  switch (console) {
    case 0: Emulator::load_sms(image.data(), length); break;
    case 1: Emulator::load_gg(image.data(), length, LoadMode::Normal); break;
    case 2: Emulator::load_gg(image.data(), length, LoadMode::SmsMode); break;
    default: Emulator::load_sg1000(image.data(), length); break;
  }
  Emulator::power();
  Emulator::run_frame();
  Emulator::run_frame();
  Emulator::unload();
  return 0;
}
