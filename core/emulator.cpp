/*
 * Forwards the host-facing Emulator functions to the two System units, unit1 as first and unit2 as
 * second. Most calls reach only unit 1; power, reset, unload, port devices and the region reach
 * both. Each load first points the unit at the global user_interface, so callbacks set through the
 * set_*_callback functions reach its output. A Game Gear load in link mode also loads unit 2 from
 * unit 1's ROM and makes each unit the other's partner. The memory queries choose a buffer by
 * system type and cartridge state.
 */
#include "core/emulator.h"

#include "core/cheat_table.h"
#include "core/sn76489.h"
#include "core/system.h"
#include "core/ym2413.h"

namespace Emulator {

namespace {
System& first = System::unit1;
System& second = System::unit2;
}  // namespace

std::uint32_t state_version() { return System::state_version; }

void set_audio_callback(UserInterface::AudioFn function) { user_interface.audio = function; }
void set_video_callback(UserInterface::VideoFn function) { user_interface.video = function; }
void set_poll_callback(UserInterface::PollFn function) { user_interface.poll = function; }
void set_input_callback(UserInterface::InputFn function) { user_interface.input_fn = function; }

void set_port_device(unsigned port, int device) {
  // The port is reduced to a byte first, so 0x100 counts as port 0 and is accepted.
  port &= 0xFF;
  if (port > 1) return;
  first.set_port_device(port, device);
  second.set_port_device(port, device);
}

void power() {
  first.power();
  second.power();
}

void reset() {
  first.reset();
  second.reset();
}

// Only unit 1 is driven from here.
void run_frame() { first.run_frame(); }

void load_sms(std::uint8_t* image, std::uint32_t size) {
  first.set_interface(&user_interface);
  first.load_sms(image, size);
}

void load_sg1000(std::uint8_t* image, std::uint32_t size) {
  first.set_interface(&user_interface);
  first.load_sg1000(image, size);
}

void load_gg(std::uint8_t* image, std::uint32_t size, int mode) {
  first.set_interface(&user_interface);
  first.load_gg(image, size, mode);
  // Only link mode brings in unit 2; the partner pointers are set after both loads, each unit
  // pointing at the other.
  if (mode != LoadMode::Link) return;
  second.set_interface(&user_interface);
  // The image as unit 1 left it: a copier header is already gone.
  second.load_gg(first.rom.data, first.rom.size(), LoadMode::Link);
  first.partner = &second;
  second.partner = &first;
}

void load_sms_mapped(std::uint8_t* image, std::uint32_t size, std::uint8_t* ram, std::uint32_t ram_size, int mapper,
                     int region, std::uint32_t revision) {
  first.set_interface(&user_interface);
  first.load_sms_mapped(image, size, ram, ram_size, mapper, region, revision);
}

std::uint32_t load_bios(std::uint8_t* image, std::uint32_t size) { return first.load_bios(image, size); }

void unload() {
  first.unload();
  second.unload();
}

// The region is the one setting stored in both units; revision, 3D and FM go to unit 1 only.
void set_region(int region) { first.region = second.region = region; }
int region() { return first.region; }
void set_sms_revision(std::uint32_t revision) { first.revision = revision; }
void set_disable_3d(bool disable) { first.disable_3d = disable; }
void set_fm(bool fitted) { first.fm = fitted; }
double fm_sample_rate(int region) { return YM2413::sample_rate(region); }
double tone_sample_rate(int region) { return SN76489::delivered_rate(YM2413::clock_rate(region)); }

void clear_cheats() { first.clear_cheats(); }
// A null code is refused before it reaches the unit.
bool add_cheat(const char* code) { return code && first.add_cheat(code); }
bool decode_cheat(const char* code, CheatCode& decoded) { return code && CheatTable::decode(code, decoded); }

std::uint32_t state_size() { return first.state_size; }
std::uint32_t state_capacity() { return first.state_capacity(); }

std::int64_t state_time(const std::uint8_t* image, std::uint32_t size) { return System::state_time(image, size); }
int save_state(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& length) {
  // Saving, classifying and loading states all act on unit 1 alone.
  return first.save_state(buffer, capacity, length);
}
int classify_state(const std::uint8_t* image, std::uint32_t size) { return first.classify_state(image, size); }
bool load_state(const std::uint8_t* image, std::uint32_t size) { return first.load_state(image, size); }

std::uint8_t* memory_data(int kind) {
  // Checked before the switch, so every kind answers null while no cartridge is loaded.
  if (!first.cart.loaded) return nullptr;
  switch (kind) {
    // An SG-1000 cartridge's work RAM is sg_ram; the other systems use work_ram.
    case MemoryKind::WorkRam: return first.system_type == SystemType::Sg1000 ? first.sg_ram.data : first.work_ram.data;
    case MemoryKind::VideoRam: return first.video_ram.data;
    // A battery RAM of size zero gives null rather than a pointer to nothing.
    case MemoryKind::CartRam: return first.battery_ram.size() ? first.battery_ram.data : nullptr;
    default: return nullptr;
  }
}

std::uint32_t memory_size(int kind) {
  switch (kind) {
    case MemoryKind::WorkRam:
      // The same choice as memory_data, so a pointer and its size always describe the same buffer.
      return first.system_type == SystemType::Sg1000 ? first.sg_ram.size() : first.work_ram.size();
    case MemoryKind::VideoRam: return first.video_ram.size();
    // The unload frees the battery RAM but leaves the unit's view of it.
    case MemoryKind::CartRam: return first.cart.loaded ? first.battery_ram.size() : 0;
    default: return 0;
  }
}

}  // namespace Emulator
