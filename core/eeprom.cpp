/*
 * Emulates a serial EEPROM over the 128-byte array it is bound to, driven one bit at a time
 * through its pin byte. write_pins passes each rising clock edge seen while chip select is high to
 * clock, which walks a state machine: a start bit, then eight command bits handed to
 * decode_command, then sixteen data bits shifted in for a write or out for a read. Dropping chip
 * select abandons any unfinished command. Words sit in the array low byte first, and serialize
 * saves the control fields but not the array.
 */
#include "core/eeprom.h"

#include <cstring>

#include "core/z80/serializer.h"

void Eeprom::reset() {
  mapped_ = false;
  pins_ = kDo;
  protected_ = true;
  state_ = Standby;
  command_ = 0;
  count_ = 0;
  data_ = 0;
}

void Eeprom::write_control(std::uint8_t v) {
  // Bit 7 resets the whole device, mapping included; otherwise bit 3 alone sets what mapped()
  // reports.
  if (v & 0x80)
    reset();
  else
    mapped_ = v & 0x08;
}

// Data-out answers in bit 0 and chip select in bit 2, with bit 1 always set.
std::uint8_t Eeprom::read_pins() const { return std::uint8_t((pins_ & kDo ? 0x01 : 0) | 0x02 | (pins_ & kCs)); }

void Eeprom::write_pins(std::uint8_t v) {
  if (v & kCs) {
    if ((v & kClk) && !(pins_ & kClk))
      clock(v);
    else
      pins_ = std::uint8_t((pins_ & ~7) | (v & 7));
    return;
  }
  if (pins_ & kCs) {  // an unfinished command is abandoned
    state_ = Standby;
    command_ = 0;
    count_ = 0;
  }
  // The upper nibble is kept, the three input pins are copied and data-out is forced high while
  // deselected.
  pins_ = std::uint8_t((pins_ & 0xF0) | (v & 7) | kDo);
}

void Eeprom::clock(std::uint8_t v) {
  pins_ = std::uint8_t((pins_ & ~7) | (v & 7));
  const unsigned di = v & kDi;
  switch (state_) {
    case Standby:
      if (di) {  // start bit
        state_ = Command;
        command_ = 0;
        count_ = 0;
      }
      break;
    case Command:
      command_ = std::uint16_t(command_ << 1 | di);
      if (++count_ == 8) decode_command();
      break;
    case Reading: {
      const unsigned address = command_ & 0x3F;
      // Bits leave most significant first: count_ 0 sends bit 15, count_ 15 sends bit 0.
      set_do(word(address) >> (15 - count_) & 1);
      if (++count_ == 16) {  // sequential read: on to the next word
        count_ = 0;
        // The command is rewritten as a READ of the next address, wrapping 63 to 0, so further
        // clocks keep streaming words.
        command_ = std::uint16_t(((address + 1) & 0x3F) | 0x80);
      }
      break;
    }
    case Writing:
      data_ = std::uint16_t(data_ << 1 | di);
      if (++count_ == 16) {
        if (!protected_) {
          // Bit 6 set marks a single-word WRITE; WRAL reaches here with it clear and fills all 64
          // words.
          if (command_ & 0x40) {
            set_word(command_ & 0x3F, data_);
          } else {
            for (unsigned n = 0; n < 64; n++) set_word(n, data_);
          }
        }
        set_do(true);
        state_ = Standby;
      }
      break;
  }
}

void Eeprom::decode_command() {
  const unsigned address = command_ & 0x3F;
  // The top two command bits pick the operation and the low six the address; opcode 0 takes
  // address bits 5-4 as a sub-command, e.g. command 0x30 gives 0 here and 3 below, EWEN.
  switch (command_ >> 6 & 3) {
    case 2:  // READ
      count_ = 0;
      set_do(false);  // the dummy bit
      state_ = Reading;
      return;
    case 1:  // WRITE
      count_ = 0;
      data_ = 0;
      state_ = Writing;
      return;
    case 3:  // ERASE; refused, it waits for CS to drop
      if (protected_) return;
      set_word(address, 0xFFFF);
      set_do(true);
      state_ = Standby;
      return;
  }
  switch (address >> 4) {
    case 1:  // WRAL
      count_ = 0;
      data_ = 0;
      state_ = Writing;
      return;
    case 2:  // ERAL
      if (!protected_) std::memset(array_, 0xFF, kArraySize);
      set_do(true);
      state_ = Standby;
      return;
    case 3:  // EWEN
      protected_ = false;
      state_ = Standby;
      return;
    default:  // EWDS
      protected_ = true;
      state_ = Standby;
      return;
  }
}

void Eeprom::serialize(Serializer& s) {
  s.boolean(mapped_);
  s.ubyte(pins_);
  s.int16(command_);
  s.int32(state_);
  s.boolean(protected_);
  s.ubyte(count_);
  s.int16(data_);
  if (s.mode() != Serializer::Load) return;
  // A damaged image must not shift a word by a negative count.
  if (state_ < Standby || state_ > Writing) state_ = Standby;
  // Command keeps count_ below 8 so its eighth bit still decodes; the other states keep it below
  // 16, holding Reading's shift inside the word.
  count_ &= state_ == Command ? 7 : 15;
}
