// One emulated console unit: a Master System, Game Gear or SG-1000 with its
// cartridge, bus, chips, controller ports and memory. The core has exactly
// two, unit 1 (the console the player sees) and unit 2 (the second Game Gear
// of a link), reached by the host only through the Emulator facade.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/bus.h"
#include "core/cart.h"
#include "core/codes.h"
#include "core/controllers.h"
#include "core/cpu.h"
#include "core/fm_unit.h"
#include "core/gear2gear.h"
#include "core/interface.h"
#include "core/mem_map.h"
#include "core/psg_unit.h"
#include "core/sn76489.h"
#include "core/unit_schedule.h"
#include "core/unit_timing.h"
#include "core/vdp.h"
#include "core/ym2413.h"

class Serializer;
struct StateTail;

class System {
 public:
  static constexpr std::uint32_t state_version = 323003;
  static System unit1;
  static System unit2;

  explicit System(int unit_id);
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  void set_interface(_Interface* host) { interface = host; }
  _Interface& host() { return interface ? *interface : silent_host_; }

  void load_sms(std::uint8_t* image, std::uint32_t size);
  void load_sg1000(std::uint8_t* image, std::uint32_t size);
  void load_gg(std::uint8_t* image, std::uint32_t size, int mode);
  void load_sms_mapped(std::uint8_t* image, std::uint32_t size, std::uint8_t* ram, std::uint32_t ram_size, int mapper,
                       int region, std::uint32_t revision);
  std::uint32_t load_bios(std::uint8_t* image, std::uint32_t size);

  void power();
  void reset();
  void run_frame();
  void unload();

  void set_port_device(unsigned port, int device) { controllers.set_device(port, device); }
  // The table serves both units: both read through it from the next read on.
  bool add_cheat(const char* code) {
    const bool taken = CheatTable::instance().add(code);
    cheats_changed();
    return taken;
  }
  void clear_cheats() {
    CheatTable::instance().clear();
    cheats_changed();
  }

  void resolve_region(int detected) {
    if (region == Region::Auto) region = detected;
  }
  void map_cartridge(std::uint8_t* image, std::uint32_t size, std::uint8_t* ram, std::uint32_t ram_size);
  void map_extra_ram(std::uint8_t* ram, std::uint32_t size) {
    extra_ram.view(ram, size);
    bus.regions_changed();
  }

  void init_threads() { schedule.init_threads(cpu.thread); }
  void yield_to_host() { schedule.yield_to_host(); }
  bool run_to_save_point() { return schedule.run_to_save_point(cpu.thread, vdp.thread, vdp.stop_at_column); }

  // Gear-to-Gear: the partner runs whenever this unit is ahead of it.
  void sync_link_partner();
  void receive_link_pin(unsigned pin, bool level, bool serial) { link.receive_pin(pin, level, serial); }
  // Sends the finished picture of the video chip to the host.
  void output_frame();
  // The Game Gear's visible 160 x 144 window of the picture.
  std::uint16_t* crop_gg_frame();
  // A Master System picture narrowed onto the Game Gear's 160 columns.
  std::uint16_t* squeeze_gg_sms_frame();

  // The save-state image of this unit (core/state_layout.h): every block,
  // in order, by the stream's mode; the sizes, the save and the load with
  // their refusals.
  void serialize(Serializer& s);
  void measure_state_size();
  // The most bytes an image of this cartridge takes: the blocks
  // (state_size) and the largest tail.
  std::uint32_t state_capacity() const;
  // A StateSave code; `length` is the image's length, 0 unless saved.
  int save_state(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& length);
  // A StateFit code: what the image is to this unit's cartridge.
  int classify_state(const std::uint8_t* image, std::uint32_t size) const;
  // Only an image that fits (or was made before images named their
  // cartridge) loads; any other leaves the unit as it was.
  bool load_state(const std::uint8_t* image, std::uint32_t size);
  // 0 for an image too short to hold a time stamp.
  static std::int64_t state_time(const std::uint8_t* image, std::uint32_t size);

  bool runs_as_sms() const { return cart.runs_as_sms; }
  // A Game Gear cartridge on a cable with a partner at the other end.
  bool linked() const { return link_mode && partner && system_type == SystemType::GameGear && !cart.runs_as_sms; }
  // 313 lines: a European console that is not a Game Gear.
  bool european_layout() const { return region == Region::Europe && system_type != SystemType::GameGear; }
  unsigned lines_per_frame() const { return european_layout() ? UnitTiming::lines_pal : UnitTiming::lines_ntsc; }
  bool powered() const { return cart.loaded && schedule.runnable(); }

  UnitSchedule schedule;  // sync state, host and resume threads
  Cart cart{*this};
  MemStatic video_ram{MemMap::VideoRam, kVramSize};
  MemStatic work_ram{MemMap::WorkRam, 8192};
  MemStatic sg_ram{MemMap::Sg1000Ram, 1024};
  MemSystem rom{MemMap::Rom, true};
  MemSystem battery_ram{MemMap::BatteryRam, false};
  MemSystem bios{MemMap::Bios, true};
  MemSystem extra_ram{MemMap::ExtraRam, false};
  Bus bus;
  SN76489 psg;
  YM2413 ym2413;
  Controllers controllers{*this};
  Gear2Gear link;
  Cpu cpu;
  Vdp vdp;
  PsgUnit psg_unit;
  FmUnit fm_unit;
  _Interface* interface = nullptr;
  int system_type = SystemType::Sms;
  std::uint32_t revision = 1;
  int region = Region::Usa;
  bool link_mode = false;
  bool game_3d = false;
  bool disable_3d = false;
  bool fm = false;
  System* partner = nullptr;
  int id;
  std::unique_ptr<std::uint16_t[]> gg_buffer;
  std::uint32_t state_size = 0;

 private:
  void begin_load(int type);
  void serialize_block(Serializer& s);
  bool can_save() const;
  bool sane_state_blocks(const std::uint8_t* image) const;
  int record_fit(const StateTail& tail) const;
  void serialize_tail(Serializer& s);
  std::string recorded_digest() const;
  bool restart_threads();
  // Both units' page tables take in the new codes.
  static void cheats_changed();
  // The images are the host's: their short last pages are copied again.
  void refresh_image_tails();

  struct SilentHost final : _Interface {};
  SilentHost silent_host_;
};
