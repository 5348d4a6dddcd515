// The 93C46-style serial EEPROM (64 words of 16 bits) some Game Gear
// cartridges save to. Its array is the cartridge's 128-byte battery RAM.
#pragma once

#include <cstdint>

class Serializer;

class Eeprom {
 public:
  static constexpr int kArraySize = 128;

  // `array` is the 128-byte battery-RAM region; it outlives the EEPROM's use.
  explicit Eeprom(std::uint8_t* array = nullptr) : array_(array) { reset(); }
  void bind(std::uint8_t* array) { array_ = array; }

  void write_pins(std::uint8_t v);     // CPU write to 0x8000
  std::uint8_t read_pins() const;      // CPU read of 0x8000 while mapped
  void write_control(std::uint8_t v);  // CPU write to 0xFFFC
  std::uint8_t raw_read(unsigned offset) const { return array_[offset & (kArraySize - 1)]; }
  void raw_write(unsigned offset, std::uint8_t v) { array_[offset & (kArraySize - 1)] = v; }
  bool mapped() const { return mapped_; }
  // The fields below the array, as the bus block of a save state holds them.
  void serialize(Serializer& s);

  enum State : std::int32_t { Standby = 0, Command = 1, Reading = 2, Writing = 3 };

 private:
  static constexpr std::uint8_t kDi = 0x01, kClk = 0x02, kCs = 0x04, kDo = 0x08;

  void reset();
  void clock(std::uint8_t v);
  void decode_command();
  std::uint16_t word(unsigned n) const { return std::uint16_t(array_[2 * n] | array_[2 * n + 1] << 8); }
  void set_word(unsigned n, std::uint16_t w) {
    array_[2 * n] = std::uint8_t(w);
    array_[2 * n + 1] = std::uint8_t(w >> 8);
  }
  void set_do(bool high) { pins_ = std::uint8_t(high ? pins_ | kDo : pins_ & ~kDo); }

  // Saved with the bus, in this order.
  std::uint8_t* array_;
  bool mapped_;
  std::uint8_t pins_;
  std::uint16_t command_;
  std::int32_t state_;
  bool protected_;
  std::uint8_t count_;
  std::uint16_t data_;
};
