// The table form of the hash cases: a cartridge image made on demand, how
// the units are set up, and the hashes recorded for it; and the makers the
// tables are written with.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "tests/program_hashes/unit_run.h"

namespace hash_cases {

using unit_run::Hashes;
using unit_run::Setup;

// A screen or sound source that sent nothing.
constexpr std::uint64_t kNone = unit_run::kStart;

using ImageMaker = std::function<std::vector<std::uint8_t>()>;

struct Case {
  const char* name;
  ImageMaker image;
  Setup setup;
  Hashes expected;
};

inline void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
inline std::string case_name(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }

// Runs each case for 600 frames in a fresh process and compares its hashes.
class UnitHashes : public ::testing::TestWithParam<Case> {};

inline ImageMaker fixture(const char* name, std::size_t size = 64 * 1024) {
  return [=] { return unit_run::fixture(name, size); };
}

// A fixture with the byte at `at` set: the parameter the program reads there.
inline ImageMaker fixture_with(const char* name, std::size_t at, std::uint8_t value) {
  return [=] {
    std::vector<std::uint8_t> image = unit_run::fixture(name, 32 * 1024);
    if (image.size() > at) image[at] = value;
    return image;
  };
}

inline ImageMaker testrom(const char* file) {
  return [=] { return unit_run::testrom(file); };
}

inline Setup on(int system, int region = Region::Usa) {
  Setup s;
  s.system = system;
  s.region = region;
  return s;
}

inline Setup with_fm(int region) {
  Setup s = on(SystemType::Sms, region);
  s.fm = true;
  return s;
}

// A Master System with these devices; port 1's button A (a phaser's
// trigger, a paddle's button) pressed now and then.
inline Setup with_devices(int port0, int port1, int region) {
  Setup s = on(SystemType::Sms, region);
  s.devices[0] = port0;
  s.devices[1] = port1;
  s.scripts[1] = "100-140:a,300-310:a";
  return s;
}

// Two Game Gears on the cable; port 1's script is what unit 2 reads.
inline Setup linked(const char* unit2_script = "") {
  Setup s = on(SystemType::GameGear);
  s.mode = LoadMode::Link;
  s.scripts[1] = unit2_script;
  return s;
}

}  // namespace hash_cases
