// The small codes shared by the core and its callers. They are plain integers
// whose numbers are part of the interface (hosts and stored settings use them).
// Then the few sizes and the one type the callers must know as the core does.
#pragma once

#include <cstdint>

struct Region {
  enum : int { Usa = 0, Japan = 1, Europe = 2, Auto = 3 };
};

struct SystemType {
  enum : int { Sms = 0, GameGear = 1, Sg1000 = 2 };
};

// Game Gear loads only.
struct LoadMode {
  enum : int { Normal = 0, SmsMode = 1, Link = 2 };
};

struct MemoryKind {
  enum : int { WorkRam = 0, VideoRam = 1, CartRam = 2 };
};

struct MapperKind {
  enum : int { None = 0, Sega = 1, Codemasters = 2, Korean = 3, Korean8k = 4, Sg1000 = 5, FourPak = 6, Auto = 7 };
};

// What a frame's 16-bit pixel holds.
struct ColorFormat {
  enum : int {
    Sms = 0,          // 6-bit colour --BBGGRR
    SmsTms = 1,       // TMS9918 colour index 0-15 drawn by the Master System video chip
    Sg1000 = 2,       // TMS9918 colour index 0-15 of the SG-1000
    GameGear = 3,     // 12-bit colour ----BBBBGGGGRRRR
    GameGearTms = 4,  // TMS9918 colour index 0-15 drawn by the Game Gear video chip
  };
};

struct DeviceKind {
  enum : int { None = 0, Joypad = 1, Lightgun = 2, Paddle = 3, SportsPad = 4, TerebiOekaki = 5, Pause = 6 };
};

struct InputId {
  enum : int {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    A = 4,
    B = 5,
    Start = 6,
    XAxis = 7,
    YAxis = 8,
    Trigger = 9,
    Pause = 10
  };
};

// What a save-state image is to the cartridge unit 1 runs, asked without
// loading it. Fits and Unrecorded load; the others are refused.
struct StateFit {
  enum : int {
    Fits = 0,            // made from this cartridge on this console
    Unrecorded = 1,      // made before states named their cartridge, and of this one's length
    OtherCartridge = 2,  // made from another cartridge
    OtherConsole = 3,    // made on another console (or a Game Gear cartridge in the other mode)
    CutShort = 4,        // shorter than any image of this cartridge
    Damaged = 5,         // of another version, or with fields no image holds
    NoStates = 6,        // nothing loaded, or a linked Game Gear: no state fits
  };
};

// How a save ended.
struct StateSave {
  enum : int {
    Saved = 0,
    NoStates = 1,     // nothing loaded, or a linked Game Gear
    NoRoom = 2,       // the buffer is smaller than the state capacity, or memory ran out
    NoSavePoint = 3,  // the processor stayed halted through the frame: try again once it runs
  };
};

// A cartridge copier puts 512 bytes of its own in front of the image, which
// otherwise comes in whole 8 KiB pages: the size alone tells them apart.
constexpr std::uint32_t copier_header_size = 512;
constexpr std::uint32_t copier_header_period = 8192;

constexpr bool has_copier_header(std::uint64_t image_size) {
  return image_size % copier_header_period == copier_header_size;
}

// A cheat code as the core decodes it. The core applies at most max_active
// codes at once.
struct CheatCode {
  static constexpr int max_active = 20;

  std::uint32_t address;
  std::uint8_t value;
  std::uint8_t compare;
  std::int32_t kind;  // 1 Game Genie (replaces only a matching byte), 0 Action Replay
};
