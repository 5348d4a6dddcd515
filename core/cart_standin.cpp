/*
 * Maps the image under the mapper of the unit's system type and keeps the unit's region, turning
 * Auto into Usa; unload only empties the two RAM vectors.
 */
#include "core/cart_standin.h"

#include "core/system.h"

void Cart::load(System& unit, std::uint8_t* image, std::uint32_t size, bool as_sms) {
  unload();
  runs_as_sms = as_sms;
  mapper = unit.system_type == SystemType::Sg1000 ? MapperKind::Sg1000 : MapperKind::Sega;
  region = unit.region == Region::Auto ? Region::Usa : unit.region;
  unit.resolve_region(region);
  unit.game_3d = false;
  unit.map_cartridge(image, size, nullptr, 0);
  loaded = true;
}

void Cart::unload() {
  battery_ram.clear();
  battery_ram.shrink_to_fit();
  extra_ram.clear();
  extra_ram.shrink_to_fit();
  loaded = false;
}
