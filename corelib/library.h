// Everything the library keeps between calls: its drivers, input model,
// colour tables and frame counter, and what the host handed over. Built when
// the library is loaded, in the order of the members (no device is opened
// then), and taken down in reverse when it is unloaded.
#pragma once

#include <cstdint>

#include "corelib/input_map.h"
#include "host/color_tables.h"
#include "host/dinput.h"
#include "host/dsound.h"
#include "host/dvideo.h"
#include "host/frame_counter.h"

// A buffer the host owns; size 0 when there is none.
struct HostBuffer {
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;

  void set(void* pointer, int bytes) {
    const bool present = pointer && bytes > 0;
    data = present ? static_cast<std::uint8_t*>(pointer) : nullptr;
    size = present ? static_cast<std::uint32_t>(bytes) : 0;
  }
};

// The sound buffer's parameters as the host last set them.
struct SoundSettings {
  int speed = 0;
  int base_rate = 0;
  int volume = 0;
  bool buffer = false;  // a buffer exists
};

struct Library {
  Library();
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  DVideo video;
  DSound sound;
  DInput input;
  InputMap inputs{input};
  ColorTables colors;
  FrameCounter counter;
  HostBuffer rom, cart_ram, bios;
  unsigned long window = 0;
  int region = 0;
  int model = 1;
  SoundSettings sound_settings;
};

extern Library library;
