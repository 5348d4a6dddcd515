/*
 * Loads a cartridge image and identifies it by its MD5 digest. ROM database entries keyed by that
 * digest choose battery and extra RAM sizes, the mapper or BIOS role, the region, Game Gear SMS
 * mode and 3D glasses. The digest must be computed before every lookup. The unit maps the
 * cartridge only after the header is stripped and the region is resolved. unload clears all of
 * this so each load starts fresh.
 */
#include "core/cart.h"

#include <cstring>

#include "core/cart_detection.h"
#include "core/codes.h"
#include "core/md5.h"
#include "core/system.h"

namespace {
constexpr std::uint32_t kDefaultBatteryRam = 8192;
constexpr std::uint32_t kEepromArray = 128;
}  // namespace

void Cart::load(std::uint8_t* image, std::uint32_t size, bool as_sms) {
  unload();
  runs_as_sms = as_sms;
  rom_ = image;
  // A null image is given size 0.
  rom_size_ = image ? size : 0;
  compute_md5();
  alloc_battery_ram();
  mapper = MapperKind::Sega;
  // A Game Gear load that is not forced into SMS mode still runs that way if the database lists
  // the image.
  if (unit_.system_type == SystemType::GameGear && !as_sms) runs_as_sms = listed(RomDatabase::GameGearAsSms);
  unit_.game_3d = unit_.system_type == SystemType::Sms && listed(RomDatabase::Glasses3d);
  identify();
  // The digest, the lists and both detections have seen the image with its header.
  strip_header();
  unit_.resolve_region(region);
  unit_.map_cartridge(rom_, rom_size_, battery_ram_data(), battery_ram_size_);
  alloc_extra_ram();
  loaded = true;
}

void Cart::unload() {
  battery_ram_.reset();
  extra_ram_.reset();
  rom_ = nullptr;
  rom_size_ = battery_ram_size_ = extra_ram_size_ = 0;
  // A later load that identifies nothing must not inherit this cartridge's
  // database entries (its work-RAM fill in particular).
  digest_.clear();
  runs_as_sms = false;
  loaded = false;
}

std::uint8_t Cart::work_ram_fill() const {
  // With no digest, for example after unload, the fill is 0x00.
  if (digest_.empty()) return 0x00;
  return std::uint8_t(database.find(RomDatabase::WorkRamFill, digest_).value_or(0x00));
}

void Cart::compute_md5() { digest_ = Md5::hex_digest(rom_, rom_size_); }

void Cart::alloc_battery_ram() {
  const auto listed_size = database.find(RomDatabase::BatteryRam, digest_);
  // An SG-1000 image with no listed size gets no battery RAM; other systems default to 8192 bytes.
  if (!listed_size && unit_.system_type == SystemType::Sg1000) return;
  battery_ram_size_ = listed_size ? std::uint32_t(*listed_size) : kDefaultBatteryRam;
  battery_ram_ = std::make_unique<std::uint8_t[]>(battery_ram_size_);
  // A fresh serial EEPROM reads all ones.
  std::memset(battery_ram_.get(), battery_ram_size_ == kEepromArray ? 0xFF : 0x00, battery_ram_size_);
}

void Cart::identify() {
  if (unit_.system_type == SystemType::Sg1000) {
    mapper = MapperKind::Sg1000;
    detect_region();
    return;
  }
  if (const auto bios_region = database.find(RomDatabase::BiosImage, digest_)) {
    mapper = MapperKind::None;  // run as the console's BIOS
    region = *bios_region;
    return;
  }
  const auto listed_mapper = database.find(RomDatabase::Mapper, digest_);
  if (listed_mapper && *listed_mapper != MapperKind::Auto)
    mapper = *listed_mapper;
  else
    mapper = detect_mapper(rom_, rom_size_);
  detect_region();
}

void Cart::detect_region() { region = ::detect_region(mapper, listed(RomDatabase::Pal), rom_, rom_size_); }

void Cart::strip_header() {
  if (!has_copier_header(rom_size_)) return;
  rom_size_ -= copier_header_size;
  // The image is shifted down in place and its buffer keeps its old length.
  std::memmove(rom_, rom_ + copier_header_size, rom_size_);
}

void Cart::alloc_extra_ram() {
  const auto listed_size = database.find(RomDatabase::ExtraRam, digest_);
  // Extra RAM exists only for images that list a size, and it is mapped after the cartridge.
  if (!listed_size) return;
  extra_ram_size_ = std::uint32_t(*listed_size);
  extra_ram_ = std::make_unique<std::uint8_t[]>(extra_ram_size_);  // zero-filled
  unit_.map_extra_ram(extra_ram_.get(), extra_ram_size_);
}
