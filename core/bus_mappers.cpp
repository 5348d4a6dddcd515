// The cartridge mappers: which addresses are registers, and how a register
// set pages the three 16 KiB slots.
#include "core/bus.h"
#include "core/system.h"

namespace {
constexpr std::uint32_t kBank = 0x4000;
constexpr std::uint32_t kPage8k = 0x2000;
}  // namespace

// Only this slot is marked dirty, so page_set rebuilds just that slot. The value is passed on so
// the Codemasters RAM bit can act on it.
void Bus::write_register(std::uint8_t& reg, int slot, std::uint8_t value) {
  reg = value;
  dirty_[slot] = true;
  page_set(0, value);
}

void Bus::write_mapper(std::uint16_t address, std::uint8_t value) {
  Registers& r = sets[0];
  // EEPROM registers take the write first and return, even while the cartridge is switched off.
  if (eeprom_active && r.mapper == MapperKind::Sega) {
    if (address == 0x8000) {
      eeprom.write_pins(value);
      return;
    }
    if (address >= 0x8008 && address < 0x8088) {
      eeprom.raw_write(address - 0x8008u, value);
      return;
    }
    if (address == 0xFFFC) {
      eeprom.write_control(value);
      return;
    }
  }
  // Cartridge mapper registers are ignored while the cartridge is off or absent.
  if ((memory_control & MemoryControlBit::CartridgeOff) || !cartridge_present) return;
  switch (r.mapper) {
    case MapperKind::Sega:
      if (address == 0xFFFC)
        write_control(0, value);
      else if (address == 0xFFFD)
        write_register(r.bank0, 0, value);
      else if (address == 0xFFFE)
        write_register(r.bank1, 1, value);
      else if (address == 0xFFFF)
        write_register(r.bank2, 2, value);
      break;
    case MapperKind::Codemasters:
      if (address == 0x0000)
        write_register(r.bank0, 0, value);
      else if (address == 0x4000)
        write_register(r.bank1, 1, value);
      else if (address == 0x8000)
        write_register(r.bank2, 2, value);
      break;
    case MapperKind::Korean:
      if (address == 0xA000) write_register(r.bank2, 2, value);
      break;
    case MapperKind::Korean8k:
      // reg4 and reg5 pick slot 2's two 8 KiB halves, and bank1 and bank2 pick slot 1's halves.
      if (address == 0x0000)
        write_register(r.reg4, 2, value);
      else if (address == 0x0001)
        write_register(r.reg5, 2, value);
      else if (address == 0x0002)
        write_register(r.bank1, 1, value);
      else if (address == 0x0003)
        write_register(r.bank2, 1, value);
      break;
    case MapperKind::FourPak:
      if (address == 0x3FFE)
        write_register(r.bank0, 0, value);
      else if (address == 0x7FFF)
        write_register(r.bank1, 1, value);
      else if (address == 0xBFFF)
        write_register(r.bank2, 2, std::uint8_t(value + (r.bank0 & 0x30)));
      break;
    default: break;
  }
}

void Bus::write_bios_mapper(std::uint16_t address, std::uint8_t value) {
  if (address < 0xFFFC) return;
  if (unit_.system_type == SystemType::Sms) {
    Registers& r = sets[1];
    if (address == 0xFFFC) {
      write_control(1, value);
      return;
    }
    std::uint8_t& reg = address == 0xFFFD ? r.bank0 : address == 0xFFFE ? r.bank1 : r.bank2;
    reg = value;
    // 0xFFFD marks slot 0, 0xFFFE marks slot 1 and 0xFFFF marks slot 2.
    dirty_[address - 0xFFFD] = true;
    page_set(1, value);
  } else if (unit_.system_type == SystemType::GameGear && address <= 0xFFFD) {
    // On the Game Gear, a write at 0xFFFC or 0xFFFD puts the BIOS back in the first KiB.
    map_bios_first_kib();
  }
}

void Bus::write_control(int set, std::uint8_t value) {
  Registers& r = sets[set];
  const std::uint8_t changed = r.control ^ value;
  // A change in bits 0 and 1 repages every slot, while a change in bits 2 and 3 repages only slot
  // 2.
  if (changed & 0x03)
    mark_all_dirty();
  else if (changed & 0x0C)
    dirty_[2] = true;
  r.control = value;
  // Bit 4 switches cartridge RAM at 0xC000, and only for set 0.
  if ((changed & 0x10) && set == 0) page_cartridge_ram();
  page_set(set, value);
}

// Rebuilds only the slots marked dirty, then clears every mark. With Sega and bank0 = 3, pages
// 0x04 to 0x3F read image offsets 0xC400 onward while the first KiB stays at bank 0.
void Bus::page_set(int set, std::uint8_t written) {
  Registers& r = sets[set];
  MemMap& image = *r.region;
  const bool console = set == 1;
  auto codemasters_ram = [&] {
    // With bit 7 set and extra RAM present, that RAM overlays 0xA000 to 0xBFFF after the slot's
    // ROM is mapped.
    if ((written & 0x80) && extra_ram_.size()) map_range(0xA0, 0xBF, extra_ram_, 0);
  };
  if (dirty_[0]) {
    switch (r.mapper) {
      case MapperKind::None:
      case MapperKind::Sega:
        map_range(0x00, 0x03, image, 0);
        map_range(0x04, 0x3F, image, r.bank0 * kBank + 0x400);
        break;
      case MapperKind::Korean:
      case MapperKind::Sg1000: map_range(0x00, 0x3F, image, 0); break;
      default:  // Codemasters, Korean 8 KiB, 4-Pak
        map_range(0x00, 0x3F, image, r.bank0 * kBank);
        break;
    }
  }
  if (dirty_[1]) {
    switch (r.mapper) {
      case MapperKind::Korean:
      case MapperKind::Sg1000: map_range(0x40, 0x7F, image, kBank); break;
      case MapperKind::Korean8k:
        map_range(0x40, 0x5F, image, r.bank1 * kPage8k);
        map_range(0x60, 0x7F, image, r.bank2 * kPage8k);
        break;
      case MapperKind::Codemasters:
        map_range(0x40, 0x7F, image, r.bank1 * kBank);
        codemasters_ram();
        break;
      default: map_range(0x40, 0x7F, image, r.bank1 * kBank); break;
    }
  }
  if (dirty_[2]) {
    switch (r.mapper) {
      case MapperKind::None:
      case MapperKind::Sega:
        // Bit 3 selects battery RAM and bit 2 selects its second 16 KiB. The BIOS set gets no
        // battery RAM, so its slot is unmapped instead.
        if (!(r.control & 0x08)) {
          map_range(0x80, 0xBF, image, r.bank2 * kBank);
        } else if (!console && battery_ram_.size()) {
          map_range(0x80, 0xBF, battery_ram_, (r.control & 0x04) ? kBank : 0);
        } else {
          unmap(0x80, 0xBF, console);
        }
        break;
      case MapperKind::Korean8k:
        map_range(0x80, 0x9F, image, r.reg4 * kPage8k);
        map_range(0xA0, 0xBF, image, r.reg5 * kPage8k);
        break;
      case MapperKind::Sg1000:
        if (extra_ram_.size())
          map_range(0x80, 0xBF, extra_ram_, 0);
        else
          map_range(0x80, 0xBF, image, 2 * kBank);
        break;
      case MapperKind::Codemasters:
        map_range(0x80, 0xBF, image, r.bank2 * kBank);
        codemasters_ram();
        break;
      default:  // Korean, 4-Pak
        map_range(0x80, 0xBF, image, r.bank2 * kBank);
        break;
    }
  }
  dirty_[0] = dirty_[1] = dirty_[2] = false;
}
