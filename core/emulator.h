// The core's in-process interface for its hosts: a set of free functions over
// the two console units. Unless noted, each acts on unit 1.
#pragma once

#include <cstdint>

#include "core/codes.h"
#include "core/interface.h"

namespace Emulator {

std::uint32_t state_version();
void set_audio_callback(UserInterface::AudioFn function);
void set_video_callback(UserInterface::VideoFn function);
void set_poll_callback(UserInterface::PollFn function);
void set_input_callback(UserInterface::InputFn function);
// Both units; ports other than 0 and 1 are ignored.
void set_port_device(unsigned port, int device);
void power();  // unit 1, then unit 2
void reset();  // unit 1, then unit 2
void run_frame();
void load_sms(std::uint8_t* image, std::uint32_t size);
void load_sg1000(std::uint8_t* image, std::uint32_t size);
void load_gg(std::uint8_t* image, std::uint32_t size, int mode);
// The cartridge as the caller identified it; the caller keeps both buffers.
void load_sms_mapped(std::uint8_t* image, std::uint32_t size, std::uint8_t* ram, std::uint32_t ram_size, int mapper,
                     int region, std::uint32_t revision);
// After the cartridge load, which empties the BIOS region.
std::uint32_t load_bios(std::uint8_t* image, std::uint32_t size);
void unload();                // unit 1, then unit 2
void set_region(int region);  // both units, from the next load
int region();
void set_sms_revision(std::uint32_t revision);
void set_disable_3d(bool disable);
void set_fm(bool fitted);
// Samples a second a unit of `region` (as resolved at load) delivers: from
// the FM chip, and from the tone chip.
double fm_sample_rate(int region);
double tone_sample_rate(int region);
void clear_cheats();
bool add_cheat(const char* code);
// What the core would make of `code`, without adding it: false when it is no code.
bool decode_cheat(const char* code, CheatCode& decoded);
// The blocks of unit 1's state image: the least an image of its cartridge
// holds. 0 when the unit takes no states.
std::uint32_t state_size();
// The most bytes an image of the cartridge takes: a save wants a buffer of
// this size.
std::uint32_t state_capacity();
// The time stamp of an image of `size` bytes; 0 when it is shorter than its header.
std::int64_t state_time(const std::uint8_t* image, std::uint32_t size);
// A StateSave code; the image is the first `length` bytes of `buffer`
// (`length` is 0 unless saved).
int save_state(std::uint8_t* buffer, std::uint32_t capacity, std::uint32_t& length);
// A StateFit code: whether the image would load into the running cartridge,
// and if not why, without loading it or changing anything.
int classify_state(const std::uint8_t* image, std::uint32_t size);
// True when the image was loaded: only one that classify_state finds Fits
// or Unrecorded; any other leaves the running game and its RAM as they were.
bool load_state(const std::uint8_t* image, std::uint32_t size);
// Unit 1's memory of `kind` (MemoryKind); null for any other kind and while
// no cartridge is loaded. MemoryKind::CartRam is the cartridge's battery
// RAM (or serial EEPROM array), null when it has none: the load makes it
// (load_sms_mapped's is the caller's own buffer), and it is good until
// unload() or the next load, which free it. The game writes it inside
// run_frame() and save_state(), and load_state() puts a state's copy in it,
// all on the caller's thread; between those calls the host may read and
// fill it there (a save file at the start), with no lock. Another thread
// must not touch it while one of them runs.
std::uint8_t* memory_data(int kind);
// The byte size of the same memory, also while no cartridge is loaded: 0
// for any other kind and for no battery RAM.
std::uint32_t memory_size(int kind);

}  // namespace Emulator
