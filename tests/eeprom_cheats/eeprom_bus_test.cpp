// The serial EEPROM behind the bus of a Game Gear, bit-banged by Z80 code
// (eeprom_script.s) the way a game's save routine drives it, and checked in
// the cartridge's battery RAM that the host saves.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "core/md5.h"
#include "tests/support/harness.h"

namespace {

// Both offsets index the buffer from memory_data(WorkRam), not Z80 addresses: run copies the
// script to kScript and reads results from kResults.
constexpr std::uint16_t kScript = 0x1000;   // 0xD000 in work RAM
constexpr std::uint16_t kResults = 0x0100;  // 0xC100
// Stored in the image so that a peek at 0x8000 shows whether the cartridge or the EEPROM pins
// answer there.
constexpr std::uint8_t kMarker = 0x5A;      // the ROM byte under the pins at 0x8000

// The script operations of eeprom_script.s.
struct Script {
  // A flat stream of operations, each a code from 1 to 6 followed by its operands; run appends the
  // terminating 0.
  std::vector<std::uint8_t> bytes;
  // Operation 1 takes a bit count, then the value high byte first, so send(data, 16) clocks out
  // all sixteen bits.
  Script& send(unsigned value, int bits) {
    bytes.insert(bytes.end(), {1, std::uint8_t(bits), std::uint8_t(value >> 8), std::uint8_t(value)});
    return *this;
  }
  // The start bit, two opcode bits and six address (or sub-opcode) bits.
  Script& command(unsigned opcode, unsigned low6) { return send(1u << 8 | opcode << 6 | low6, 9); }
  // Operation 2 clocks in whole words; each word adds two result bytes, low byte first, which is
  // the order words() builds.
  Script& receive(int words) {
    bytes.insert(bytes.end(), {2, std::uint8_t(words)});
    return *this;
  }
  Script& deselect() {
    bytes.push_back(3);
    return *this;
  }
  Script& control(std::uint8_t v) {
    bytes.insert(bytes.end(), {4, v});
    return *this;
  }
  // Operations 5 and 6 carry the address low byte first; each peek adds one result byte, in script
  // order.
  Script& peek(std::uint16_t address) {
    bytes.insert(bytes.end(), {5, std::uint8_t(address), std::uint8_t(address >> 8)});
    return *this;
  }
  Script& poke(std::uint16_t address, std::uint8_t v) {
    bytes.insert(bytes.end(), {6, std::uint8_t(address), std::uint8_t(address >> 8), v});
    return *this;
  }
  // Opcode 0 selects its command by the six low bits, e.g. ewen sends 1<<8 | 0x30 = 0x130 as nine
  // bits. deselect ends each command so the next one is decoded afresh.
  Script& ewen() { return command(0, 0x30).deselect(); }
  Script& ewds() { return command(0, 0x00).deselect(); }
  Script& eral() { return command(0, 0x20).deselect(); }
  // The word number fills the six low bits, so words 0 to 63; write(5, 0x1234) stores 0x34 at byte
  // 10 and 0x12 at byte 11.
  Script& write(unsigned word, unsigned data) { return command(1, word).send(data, 16).deselect(); }
  Script& read(unsigned word, int words) { return command(2, word).receive(words).deselect(); }
};

using Array = std::array<std::uint8_t, 128>;

Array filled(std::uint8_t byte) {
  Array a;
  a.fill(byte);
  return a;
}
// Word n occupies bytes 2n and 2n+1, low byte first; word 63 is bytes 126 and 127.
Array with_words(Array a, std::initializer_list<std::pair<unsigned, unsigned>> words) {
  for (auto [n, w] : words) {
    a[2 * n] = std::uint8_t(w);
    a[2 * n + 1] = std::uint8_t(w >> 8);
  }
  return a;
}

// The image, its digest and the database entry are made once, on the first call, so every later
// load finds the 128-byte battery RAM without the entry being appended twice.
std::vector<std::uint8_t>& image() {
  static std::vector<std::uint8_t> rom = [] {
    auto bytes = harness::fixture("eeprom_script", 64 * 1024);
    bytes[0x8000] = kMarker;
    return bytes;
  }();
  // Listed with a 128-byte battery RAM: the cartridge carries the EEPROM.
  static const std::string digest = Md5::hex_digest(rom.data(), rom.size());
  static const bool listed = (harness::unit().cart.database.append(RomDatabase::BatteryRam, {digest, 128}), true);
  (void)listed;
  return rom;
}

struct Outcome {
  Array array;
  std::vector<std::uint8_t> results;
};

// The order is needed: cart RAM exists only after loading, it is filled before power as a saved
// game would be, and the script is copied only after power.
Outcome run(const Array& initial, const Script& script, std::size_t result_bytes) {
  harness::install_callbacks();
  Emulator::load_gg(image().data(), std::uint32_t(image().size()), LoadMode::Normal);
  EXPECT_EQ(Emulator::memory_size(MemoryKind::CartRam), 128u);
  std::memcpy(Emulator::memory_data(MemoryKind::CartRam), initial.data(), 128);  // as the host loads a save
  Emulator::power();
  std::uint8_t* ram = Emulator::memory_data(MemoryKind::WorkRam);
  std::memcpy(ram + kScript, script.bytes.data(), script.bytes.size());
  // The zero ends the operation stream.
  ram[kScript + script.bytes.size()] = 0;
  // The script sets work RAM byte 0 to 1 when it finishes; the limit of ten frames makes a stuck
  // script fail instead of hanging the test.
  for (int frame = 0; frame < 10 && ram[0] != 1; ++frame) Emulator::run_frame();
  EXPECT_EQ(ram[0], 1) << "the script did not finish";
  Outcome out;
  std::memcpy(out.array.data(), Emulator::memory_data(MemoryKind::CartRam), 128);
  out.results.assign(ram + kResults, ram + kResults + result_bytes);
  Emulator::unload();
  return out;
}

std::vector<std::uint8_t> words(std::initializer_list<unsigned> list) {
  std::vector<std::uint8_t> bytes;
  for (unsigned w : list) bytes.insert(bytes.end(), {std::uint8_t(w), std::uint8_t(w >> 8)});
  return bytes;
}

// Before power the array reads 0xFF throughout, as on a new cartridge; the EEPROM becomes active
// on the bus only after power.
TEST(EepromOnTheBus, FreshCartridgeArrayReadsAllOnes) {
  harness::install_callbacks();
  Emulator::load_gg(image().data(), std::uint32_t(image().size()), LoadMode::Normal);
  const std::uint8_t* array = Emulator::memory_data(MemoryKind::CartRam);
  ASSERT_NE(array, nullptr);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(array[i], 0xFF) << i;
  Emulator::power();
  EXPECT_TRUE(harness::unit().bus.eeprom_active);
  Emulator::unload();
}

// The control byte 0x80 resets the EEPROM and 0x08 maps the raw window; each row's outcome is
// compared as both the final array and the result bytes.
TEST(EepromOnTheBus, CommandTable) {
  const Array zeros = filled(0x00), ones = filled(0xFF);
  const Array preset = with_words(ones, {{63, 0xBEEF}, {0, 0x1234}, {1, 0x5678}});
  Array written = ones;
  written[10] = 0x34;
  written[11] = 0x12;
  Array poked = zeros;
  poked[20] = 0x77;
  const struct {
    const char* name;
    Array initial;
    Script script;
    Array array;
    std::vector<std::uint8_t> results;
  } rows[] = {
      {"EWEN then WRITE stores word 5 low byte first",
       ones,
       Script().control(0x80).ewen().write(5, 0x1234),
       written,
       {}},
      {"READ of word 63 clocked on for 32 bits wraps to word 0", preset,
       Script().control(0x80).control(0x08).read(63, 3), preset, words({0xBEEF, 0x1234, 0x5678})},
      {"ERAL after EWEN", zeros, Script().control(0x80).ewen().eral(), ones, {}},
      {"WRITE and ERAL without EWEN change nothing", zeros, Script().control(0x80).write(5, 0x1234).eral(), zeros, {}},
      {"EWDS protects the array again", zeros, Script().control(0x80).ewen().ewds().write(5, 0x1234).eral(), zeros, {}},
      // The reset drops the half-sent WRITE and protects the array again; the
      // rest of its bits and the data then change nothing.
      {"control reset in the middle of a WRITE",
       zeros,
       Script().control(0x80).ewen().send(0b10100, 5).control(0x80).send(0b0101, 4).send(0x1234, 16).deselect(),
       zeros,
       {}},
      {"the raw window reads the array while mapped, the pins at 0x8000",
       written,
       Script().control(0x80).control(0x08).peek(0x8008 + 10).peek(0x8008 + 11).peek(0x8000),
       written,
       {0x34, 0x12, 0x03}},
      // Unmapped, 0x8000 is the cartridge memory below the window.
      {"reset unmaps the window",
       written,
       Script().control(0x08).control(0x80).peek(0x8000).peek(0x8008 + 10),
       written,
       {kMarker, 0xFF}},
      {"raw writes reach the array mapped or not", zeros, Script().control(0x80).poke(0x8008 + 20, 0x77), poked, {}},
  };
  // run loads and unloads a fresh cartridge for each row, so no row depends on another's array or
  // EEPROM state.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome out = run(row.initial, row.script, row.results.size());
    EXPECT_EQ(out.array, row.array);
    EXPECT_EQ(out.results, row.results);
  }
}

}  // namespace
