// Stand-in for the cartridge until the ROM database and identification are
// joined to the unit: a plain load maps the image under the system's usual
// mapper and keeps the unit's region. It keeps the interface the unit needs.
#pragma once

#include <cstdint>
#include <vector>

#include "core/codes.h"

class System;

class Cart {
 public:
  void load(System& unit, std::uint8_t* image, std::uint32_t size, bool as_sms);
  void unload();

  int mapper = MapperKind::Sega;
  int region = Region::Usa;
  bool runs_as_sms = false;
  bool loaded = false;
  std::uint8_t work_ram_fill = 0x00;
  std::vector<std::uint8_t> battery_ram;
  std::vector<std::uint8_t> extra_ram;
};
