// Everything between the CPU's address and data lines and the unit's memories
// and I/O chips: 256 pages of 256 bytes, each pointing at a cartridge-side and
// a console-side region, rebuilt only when a mapper register or the memory
// control port changes, and the port decoder of each system.
#pragma once

#include <array>
#include <cstdint>

#include "core/cheat_table.h"
#include "core/eeprom.h"
#include "core/mem_map.h"
#include "core/mmio.h"

class System;
class Cart;
class Serializer;

// The bits of the memory-control port $3E that the bus acts on; a set bit
// switches its part of the console off.
namespace MemoryControlBit {
inline constexpr std::uint8_t IoOff = 0x04;  // the controller ports $DC/$DD
inline constexpr std::uint8_t BiosOff = 0x08;
inline constexpr std::uint8_t WorkRamOff = 0x10;
inline constexpr std::uint8_t CartridgeOff = 0x40;
}  // namespace MemoryControlBit

class Bus {
 public:
  // Port-device indices of the decoder.
  enum : unsigned {
    MemoryControl = 0,
    IoControl = 1,
    VCounter = 2,
    HCounter = 3,
    VideoData = 4,
    VideoControl = 5,
    PortA = 6,
    PortB = 7,
    GgStart = 8,
    GgLink = 9,
    GgStereo = 14,
    NoDevice = 15,
    FmAddress = 16,
    FmData = 17,
    FmControl = 18,
    DeviceCount = 19
  };

  struct Registers {
    MemMap* region;
    std::uint8_t control, bank0, bank1, bank2, reg4, reg5;
    int mapper;
  };

  struct Page {
    MemMap* cartridge;
    MemMap* console;
    std::uint32_t cartridge_offset;
    std::uint32_t console_offset;
  };

  Bus(System& unit, Cart& cart, MemMap& work_ram, MemMap& sg_ram, MemMap& rom, MemMap& battery_ram, MemSystem& bios,
      MemMap& extra_ram);

  void attach_port(unsigned device, Mmio* handler) { ports_[device] = handler; }
  // Every port without a device of its own reaches `fallback` (open bus).
  void attach_unused_ports(Mmio* fallback);

  [[gnu::always_inline]] std::uint8_t read(std::uint16_t address) {
    const std::uint8_t* direct = direct_[address >> 8];
    if (!direct) [[unlikely]]
      return read_slow(address);
    return direct[address & 0xFF];
  }
  [[gnu::always_inline]] void write(std::uint16_t address, std::uint8_t value) {
    std::uint8_t* direct = direct_write_[address >> 8];
    if (!direct || register_pages_[address >> 8]) [[unlikely]]
      return write_slow(address, value);
    direct[address & 0xFF] = value;
  }

  // The byte a read at `address` takes from plain memory, or null where the
  // read may answer otherwise (a window, a cheat code, the regions).
  const std::uint8_t* plain_byte(std::uint16_t address) const {
    const std::uint8_t* direct = direct_[address >> 8];
    return direct ? direct + (address & 0xFF) : nullptr;
  }

  std::uint8_t port_read(std::uint8_t port) {
    const unsigned device = decode_port(port);
    return ports_[device]->read(device);
  }
  void port_write(std::uint8_t port, std::uint8_t value) {
    const unsigned device = decode_port(port);
    ports_[device]->write(device, value);
  }
  unsigned decode_port(std::uint8_t port) const;
  unsigned decode_port_sms(std::uint8_t port) const;
  unsigned decode_port_gg(std::uint8_t port) const;
  unsigned decode_port_sg(std::uint8_t port) const;

  void power();
  void remap();
  // Memory control, both register sets and the EEPROM; the pages follow from
  // them through remap().
  void serialize(Serializer& s);
  // Forgets every page (a new cartridge is being mapped).
  void clear_pages();
  // A region now views other memory (a BIOS or extra RAM handed over
  // later), or the cheat codes changed.
  void regions_changed() { refresh_direct(0x00, 0xFF); }
  void set_tablet_active(bool on) {
    tablet_active = on;
    refresh_direct(0x80, 0xA0);
  }

  void write_memory_control(std::uint8_t value);
  void write_mapper(std::uint16_t address, std::uint8_t value);
  void map_range(unsigned first, unsigned last, MemMap& region, std::uint32_t start);
  static std::uint32_t fold(std::uint32_t offset, std::uint32_t size);

  const Page& page(unsigned number) const { return pages_[number]; }

  bool bios_present = false;
  bool cartridge_present = false;
  CheatTable* cheats;
  bool eeprom_active = false;
  // Port 0 of a Master System holds the drawing tablet (set_tablet_active).
  bool tablet_active = false;
  Eeprom eeprom;
  std::uint8_t memory_control = 0;
  Registers sets[2];

 private:
  // The byte a special cartridge window answers at `address`, or -1.
  int read_window(std::uint16_t address);
  // A read or write through the page's regions, for the pages the direct
  // tables cannot serve; the read answers a window first.
  std::uint8_t read_slow(std::uint16_t address);
  void write_regions(std::uint16_t address, std::uint8_t value);
  // A write that the regions must take or a register may see (the mappers,
  // the EEPROM, the tablet).
  [[gnu::noinline]] void write_slow(std::uint16_t address, std::uint8_t value);
  void refresh_direct(unsigned first, unsigned last);
  void refresh_regions();
  void unmap(unsigned first, unsigned last, bool console);
  void page_work_ram();
  void page_bios_sms();
  void page_cartridge_sms();
  void page_bios_overlay_gg();
  void page_cartridge_ram();
  void map_bios_first_kib();
  void page_set(int set, std::uint8_t written);
  void write_control(int set, std::uint8_t value);
  void write_register(std::uint8_t& reg, int slot, std::uint8_t value);
  void write_bios_mapper(std::uint16_t address, std::uint8_t value);
  void mark_all_dirty() { dirty_[0] = dirty_[1] = dirty_[2] = true; }

  // Device 0, the memory control port $3E; a member of its own, so that the
  // bus's memory and port operations never share a name.
  struct ControlPort final : Mmio {
    explicit ControlPort(Bus& owner) : bus(owner) {}
    std::uint8_t read(unsigned) override { return bus.ports_[NoDevice]->read(NoDevice); }
    void write(unsigned, std::uint8_t value) override { bus.write_memory_control(value); }
    Bus& bus;
  };

  System& unit_;
  Cart& cart_;
  ControlPort control_port_{*this};
  Mmio* ports_[DeviceCount] = {};
  MemMap& work_ram_;
  MemMap& sg_ram_;
  MemMap& rom_;
  MemMap& battery_ram_;
  MemSystem& bios_;
  MemMap& extra_ram_;
  bool dirty_[3] = {};
  Page pages_[256];
  // Per page, the memory a read takes its byte from when only one side of
  // the slot maps it, over all 256 bytes (a read-only region's short last
  // page from its padded copy); null where the regions must answer (both
  // sides mapped, nothing mapped, a writable region that ends inside the
  // page) and where an open window may (the EEPROM's at 0x8000, the
  // tablet's at 0x8000 and 0xA000), and where a cheat code replaces bytes.
  // Kept with `pages_` by every change of a page or of the codes.
  const std::uint8_t* direct_[256] = {};
  // The same for writes; a page whose regions keep no write (ROM, BIOS,
  // nothing mapped) points at `ignored_writes_`, which nothing reads.
  std::uint8_t* direct_write_[256] = {};
  std::uint8_t ignored_writes_[256] = {};
  // The pages that hold a register of any mapper, of the BIOS's, of the
  // EEPROM (0x8000-0x8087, 0xFFFC) or of the tablet (0x6000): a write
  // anywhere else reaches memory only, whatever is fitted.
  static constexpr auto register_pages_ = [] {
    std::array<bool, 256> pages{};
    for (unsigned page : {0x00, 0x3F, 0x40, 0x60, 0x7F, 0x80, 0xA0, 0xBF, 0xFF}) pages[page] = true;
    return pages;
  }();
  MemUnmapped unmapped_;
};
