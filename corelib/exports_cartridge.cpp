// The cartridge: the host's buffers, the interface's codes onto the core's,
// power, reset and the frame.
#include "core/codes.h"
#include "core/emulator.h"
#include "corelib/export.h"
#include "corelib/library.h"

namespace {

struct MapperCode {
  enum : int { Sega = 11, Codemasters = 12, Korean = 13, Bios = 14, Korean8k = 15, Fixed = 16 };
};

int core_mapper(int kind) {
  switch (kind) {
    case MapperCode::Sega: return MapperKind::Sega;
    case MapperCode::Codemasters: return MapperKind::Codemasters;
    case MapperCode::Korean: return MapperKind::Korean;
    case MapperCode::Korean8k: return MapperKind::Korean8k;
    default: return MapperKind::Sg1000;  // MapperCode::Fixed
  }
}

int core_region(int region) { return region == 0 ? Region::Usa : region == 1 ? Region::Japan : Region::Europe; }

// The first model has a RESET button and only the 192-line modes.
constexpr int kFirstModel = 0;

}  // namespace

OMBREL_EXPORT void setCartMemory(void* rom, int romSize, void* cartRam, int cartRamSize, void* bios, int biosSize) {
  library.rom.set(rom, romSize);
  library.cart_ram.set(cartRam, cartRamSize);
  library.bios.set(bios, biosSize);
}

OMBREL_EXPORT void map(int mapperKind, int region, int model) {
  if (!within(mapperKind, MapperCode::Sega, MapperCode::Fixed)) return;
  library.region = region;
  library.model = model;
  const int core_region_code = core_region(region);
  const std::uint32_t revision = model == kFirstModel ? 0 : 1;
  const HostBuffer& rom = library.rom;
  const HostBuffer& ram = library.cart_ram;
  const HostBuffer& bios = library.bios;
  // Kind 14 runs the ROM buffer as the BIOS; a BIOS alone runs with an empty
  // slot. Either way the stored BIOS is not mapped on top.
  const HostBuffer* as_bios = mapperKind == MapperCode::Bios ? &rom : rom.size ? nullptr : &bios;
  if (!as_bios) {
    Emulator::load_sms_mapped(rom.data, rom.size, ram.data, ram.size, core_mapper(mapperKind), core_region_code,
                              revision);
    if (bios.size) Emulator::load_bios(bios.data, bios.size);
  } else if (as_bios->size) {
    Emulator::load_sms_mapped(as_bios->data, as_bios->size, ram.data, ram.size, MapperKind::None, core_region_code,
                              revision);
  } else {
    // Nothing to run: the core must not keep buffers the host may have freed.
    Emulator::unload();
  }
}

OMBREL_EXPORT void power() { Emulator::power(); }

OMBREL_EXPORT void reset() {
  if (library.model == kFirstModel) Emulator::reset();
}

OMBREL_EXPORT void enter() {
  library.inputs.poll();
  library.inputs.update_values();
  Emulator::run_frame();
}
