/*
 * Resolves each CPU address through 256 pages of 256 bytes, each holding a cartridge-side and a
 * console-side region with offsets. Per page it keeps direct read and write pointers that serve
 * the fast path. map_range and unmap change pages and then refresh the direct pointers for the
 * range they touched. power and remap rebuild the whole layout from the memory-control value and
 * the two register sets, which differ by system. Reads with no direct pointer go through
 * read_slow, and writes to register pages go through write_slow so the mappers see them.
 */
#include "core/bus.h"

#include <bit>

#include "core/cart.h"
#include "core/system.h"

Bus::Bus(System& unit, Cart& cart, MemMap& work_ram, MemMap& sg_ram, MemMap& rom, MemMap& battery_ram, MemSystem& bios,
         MemMap& extra_ram)
    : cheats(&CheatTable::instance()),
      sets{{&rom, 0, 0, 1, 2, 0, 0, MapperKind::Sega}, {&bios, 0, 0, 1, 2, 0, 0, MapperKind::None}},
      unit_(unit),
      cart_(cart),
      work_ram_(work_ram),
      sg_ram_(sg_ram),
      rom_(rom),
      battery_ram_(battery_ram),
      bios_(bios),
      extra_ram_(extra_ram) {
  // Device 0 is the bus's own ControlPort. clear_pages then unmaps every page and builds the
  // direct tables, so reads and writes have pointers before power runs.
  ports_[MemoryControl] = &control_port_;
  clear_pages();
}

void Bus::attach_unused_ports(Mmio* fallback) {
  // Only empty slots take the fallback, so devices attached earlier keep their handlers.
  for (Mmio*& port : ports_)
    if (!port) port = fallback;
}

void Bus::clear_pages() {
  for (Page& page : pages_) page = {&unmapped_, &unmapped_, 0, 0};
  refresh_direct(0x00, 0xFF);
}

std::uint8_t Bus::read_slow(std::uint16_t address) {
  // The EEPROM's and the tablet's windows answer ahead of the pages and the cheats.
  if ((eeprom_active || tablet_active) && (address & 0xC000) == 0x8000) {
    // A result of -1 means no window byte at this address, so the read falls through to the pages.
    const int answer = read_window(address);
    if (answer >= 0) return std::uint8_t(answer);
  }
  const Page& page = pages_[address >> 8];
  const std::uint32_t low = address & 0xFF;
  std::uint8_t byte = page.cartridge->read(page.cartridge_offset | low);
  // When both sides map a page, the byte is the AND of the two regions. An unmapped console side
  // is skipped so it cannot mask the cartridge byte.
  if (page.console != &unmapped_) byte &= page.console->read(page.console_offset | low);
  // Pages covered by a cheat have a null direct pointer, so every read of them reaches this
  // filter.
  return cheats->filter(address, byte);
}

void Bus::write_regions(std::uint16_t address, std::uint8_t value) {
  const Page& page = pages_[address >> 8];
  const std::uint32_t low = address & 0xFF;
  page.cartridge->write(page.cartridge_offset | low, value);
  // Both sides always take the write; a side with nothing mapped hands it to unmapped_.
  page.console->write(page.console_offset | low, value);
}

// Builds the direct pointers for each page from its regions. For example, page 0x80 with only ROM
// mapped but the EEPROM active gets a null read pointer, so read_slow can ask the window first.
void Bus::refresh_direct(unsigned first, unsigned last) {
  for (unsigned n = first; n <= last; ++n) {
    const Page& page = pages_[n];
    const bool cartridge = page.cartridge != &unmapped_;
    const bool console = page.console != &unmapped_;
    MemMap& region = cartridge ? *page.cartridge : *page.console;
    const std::uint32_t offset = cartridge ? page.cartridge_offset : page.console_offset;
    const std::uint8_t* bytes = region.page_bytes(offset);
    const bool one_side = cartridge != console;
    const bool window = (n == 0x80 && (eeprom_active || tablet_active)) || (n == 0xA0 && tablet_active);
    direct_[n] = one_side && !window && !cheats->covers_page(n) ? bytes : nullptr;
    // When neither side keeps writes, they land in the ignored_writes_ scratch buffer, so write()
    // needs no extra branch.
    if (!page.cartridge->stores_writes() && !page.console->stores_writes())
      direct_write_[n] = ignored_writes_;
    else  // a region that keeps writes answers from its own buffer, never a copy
      direct_write_[n] = one_side && bytes ? region.data + offset : nullptr;
  }
}

void Bus::write_slow(std::uint16_t address, std::uint8_t value) {
  // Memory takes the byte first, through the direct pointer when there is one. Only after that
  // does a register see the write.
  if (std::uint8_t* direct = direct_write_[address >> 8])
    direct[address & 0xFF] = value;
  else
    write_regions(address, value);
  if (!register_pages_[address >> 8]) return;
  write_mapper(address, value);
  // The BIOS mapper sees writes only while BiosOff is clear.
  if (bios_present && !(memory_control & MemoryControlBit::BiosOff)) write_bios_mapper(address, value);
  if (tablet_active && address == 0x6000) unit_.controllers.tablet_select(value);
}

int Bus::read_window(std::uint16_t address) {
  // 0x8000 gives the pin state, and 0x8008 to 0x8087 give the 128 array bytes raw.
  if (eeprom_active && eeprom.mapped()) {
    if (address == 0x8000) return eeprom.read_pins();
    if (address >= 0x8008 && address < 0x8088) return eeprom.raw_read(address - 0x8008u);
  }
  // The tablet is checked after the EEPROM, so at 0x8000 a mapped EEPROM answers first.
  if (tablet_active) {
    if (address == 0x8000) return unit_.controllers.tablet_pen();
    if (address == 0xA000) return unit_.controllers.tablet_value();
  }
  return -1;
}

// Folds an offset into a region whose size need not be a power of two. It repeatedly removes the
// highest power of two, and steps smaller than the remaining size move into base. For example,
// size 0x30000 and offset 0x34000 go to base 0x20000, size 0x10000, offset 0x14000, then offset
// 0x4000, which returns 0x24000.
std::uint32_t Bus::fold(std::uint32_t offset, std::uint32_t size) {
  if (size == 0) return 0;
  std::uint32_t base = 0;
  while (offset >= size) {
    const std::uint32_t step = std::min(std::bit_floor(offset), std::uint32_t{1} << 23);
    offset -= step;
    if (step < size) {
      base += step;
      size -= step;
    }
  }
  return base + offset;
}

void Bus::map_range(unsigned first, unsigned last, MemMap& region, std::uint32_t start) {
  const bool console = region.console_side();
  // A region on neither side, or an empty cartridge region, leaves the pages untouched.
  if (!console && (!region.cartridge_side() || region.size() == 0)) return;
  const std::uint32_t size = region.size();
  // start advances 256 bytes per page, and each page's offset is folded on its own.
  for (unsigned n = first; n <= last; ++n, start += 256) {
    Page& page = pages_[n];
    if (console) {
      page.console = &region;
      page.console_offset = fold(start, size);
    } else {
      page.cartridge = &region;
      page.cartridge_offset = fold(start, size);
    }
  }
  refresh_direct(first, last);
}

void Bus::unmap(unsigned first, unsigned last, bool console) {
  for (unsigned n = first; n <= last; ++n) {
    if (console) {
      pages_[n].console = &unmapped_;
      pages_[n].console_offset = 0;
    } else {
      pages_[n].cartridge = &unmapped_;
      pages_[n].cartridge_offset = 0;
    }
  }
  refresh_direct(first, last);
}

void Bus::refresh_regions() {
  bios_present = bios_.size() != 0;
  cartridge_present = rom_.size() != 0;
  sets[0].mapper = cart_.mapper;
  eeprom_active = battery_ram_.size() == Eeprom::kArraySize;
  eeprom.bind(eeprom_active ? battery_ram_.data : nullptr);
  // The ROM is served as the BIOS, and cartridge_present is cleared so the cartridge mapper stays
  // silent.
  if (cart_.mapper == MapperKind::None) {  // the image is a BIOS
    bios_present = true;
    cartridge_present = false;
    bios_.view(rom_.data, rom_.size());
  }
  clear_pages();
}

void Bus::power() {
  refresh_regions();
  // The work-RAM fill comes from the cartridge's database entry, or 0x00 when there is none; SG
  // RAM is always zeroed.
  for (std::uint32_t i = 0; i < work_ram_.size(); ++i) work_ram_.write(i, cart_.work_ram_fill());
  for (std::uint32_t i = 0; i < sg_ram_.size(); ++i) sg_ram_.write(i, 0x00);
  const int kind = cart_.mapper;
  // With the Sega mapper the three slots start at banks 0, 1 and 2.
  sets[0] = {&rom_,
             0,
             0,
             std::uint8_t(kind == MapperKind::Korean8k ? 0 : 1),
             std::uint8_t(kind == MapperKind::Sega || kind == MapperKind::Sg1000 ? 2 : 0),
             0,
             0,
             kind};
  sets[1] = {&bios_, 0, 0, 1, 2, 0, 0, MapperKind::None};
  // 0xE3 clears BiosOff and sets CartridgeOff, so the BIOS runs first, while 0xAB does the
  // reverse. The Game Gear values 0x03 and 0x0B differ only in BiosOff.
  if (unit_.system_type == SystemType::GameGear)
    memory_control = bios_present ? 0x03 : 0x0B;
  else
    memory_control = bios_present ? 0xE3 : 0xAB;
  page_work_ram();
  mark_all_dirty();
  if (unit_.system_type != SystemType::GameGear) {
    // Outside the Game Gear only one set is paged: the BIOS's if one is present, else the
    // cartridge's.
    page_set(bios_present ? 1 : 0, 0);
    return;
  }
  if (cartridge_present) {
    page_set(0, 0);
    if (bios_present) unmap(0x00, 0x03, false);
  }
  // On the Game Gear the BIOS takes over the first KiB, and the cartridge's other pages stay
  // mapped.
  if (bios_present) map_bios_first_kib();
}

void Bus::remap() {
  refresh_regions();
  page_work_ram();
  switch (unit_.system_type) {
    case SystemType::Sms:
      page_bios_sms();
      page_cartridge_sms();
      page_cartridge_ram();
      break;
    case SystemType::GameGear:
      if (cartridge_present) {
        mark_all_dirty();
        page_set(0, 0);
      }
      page_bios_overlay_gg();
      page_cartridge_ram();
      break;
    default:
      mark_all_dirty();
      page_set(0, 0);
      break;
  }
}

void Bus::write_memory_control(std::uint8_t value) {
  // XOR keeps only the flipped bits, so rewriting the same value repages nothing.
  const std::uint8_t changed = memory_control ^ value;
  memory_control = value;
  if (changed & MemoryControlBit::WorkRamOff) page_work_ram();
  if (changed & MemoryControlBit::BiosOff) {
    if (unit_.system_type == SystemType::GameGear)
      page_bios_overlay_gg();
    else if (unit_.system_type == SystemType::Sms)
      page_bios_sms();
  }
  if ((changed & MemoryControlBit::CartridgeOff) && unit_.system_type == SystemType::Sms) page_cartridge_sms();
}

void Bus::page_work_ram() {
  // Only the console side is emptied; cartridge RAM mapped there stays.
  if (memory_control & MemoryControlBit::WorkRamOff) {
    unmap(0xC0, 0xFF, true);
    return;
  }
  MemMap& ram = unit_.system_type == SystemType::Sg1000 ? sg_ram_ : work_ram_;
  map_range(0xC0, 0xDF, ram, 0);
  // Both halves start at offset 0, so 0xE000 mirrors 0xC000.
  map_range(0xE0, 0xFF, ram, 0);
}

void Bus::page_bios_sms() {
  if ((memory_control & MemoryControlBit::BiosOff) || !bios_present) {
    unmap(0x00, 0xBF, true);
    return;
  }
  mark_all_dirty();
  page_set(1, 0);
}

void Bus::page_cartridge_sms() {
  if ((memory_control & MemoryControlBit::CartridgeOff) || !cartridge_present) {
    unmap(0x00, 0xBF, false);
    return;
  }
  mark_all_dirty();
  page_set(0, 0);
}

void Bus::page_bios_overlay_gg() {
  // Both sides of the first KiB are cleared, and then at most one region fills them.
  unmap(0x00, 0x03, true);
  unmap(0x00, 0x03, false);
  if (!(memory_control & MemoryControlBit::BiosOff) && bios_present)
    map_range(0x00, 0x03, bios_, 0);
  else if (cartridge_present)
    map_range(0x00, 0x03, rom_, 0);
}

void Bus::map_bios_first_kib() {
  unmap(0x00, 0x03, false);
  map_range(0x00, 0x03, bios_, 0);
}

// Cartridge RAM over the work RAM at 0xC000, by set 0's control bit 4.
void Bus::page_cartridge_ram() {
  // Without the bit or without battery RAM, the cartridge side is emptied so work RAM alone
  // answers.
  if ((sets[0].control & 0x10) && battery_ram_.size())
    map_range(0xC0, 0xFF, battery_ram_, 0);
  else
    unmap(0xC0, 0xFF, false);
}
