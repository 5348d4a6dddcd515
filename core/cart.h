// The cartridge of a console unit: identifies the image by its MD5 digest
// against the ROM database, decides mapper and region, drops a copier header,
// carries the battery RAM (or EEPROM array) and extra RAM the cartridge has,
// and points the unit's memory regions at all of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/codes.h"
#include "core/rom_database.h"

class System;

class Cart {
 public:
  explicit Cart(System& unit) : unit_(unit) {}
  Cart(const Cart&) = delete;
  Cart& operator=(const Cart&) = delete;

  // Replaces any previous cartridge. The host keeps `image` alive while the
  // cartridge is loaded; a copier header is removed from it in place.
  void load(std::uint8_t* image, std::uint32_t size, bool as_sms);
  // Frees the RAM the cartridge owns and forgets its identity.
  void unload();

  std::uint32_t rom_size() const { return rom_size_; }
  std::uint8_t* battery_ram_data() { return battery_ram_size_ ? battery_ram_.get() : nullptr; }
  // The byte the work RAM holds at power; 0 for an unlisted cartridge.
  std::uint8_t work_ram_fill() const;
  // 32 lower-case hexadecimal digits; empty while nothing identified is loaded.
  const std::string& digest() const { return digest_; }

  // Built with the cartridge. Tests append entries for their own images.
  RomDatabase database;

  int mapper = MapperKind::Sega;
  int region = Region::Usa;  // as identified, never Region::Auto
  bool runs_as_sms = false;  // a Game Gear cartridge run in the Master System mode
  bool loaded = false;

 private:
  void compute_md5();
  void alloc_battery_ram();
  void identify();
  void detect_region();
  void strip_header();
  void alloc_extra_ram();
  bool listed(RomDatabase::List list) const { return database.contains(list, digest_); }

  System& unit_;
  std::uint32_t rom_size_ = 0;
  std::uint32_t battery_ram_size_ = 0;
  std::uint32_t extra_ram_size_ = 0;
  std::uint8_t* rom_ = nullptr;
  std::unique_ptr<std::uint8_t[]> battery_ram_;
  std::unique_ptr<std::uint8_t[]> extra_ram_;
  std::string digest_;
};
