// The save-state stream: every part of a unit passes its fields, in a fixed
// order, through one block operation that serves loading, saving and
// measuring alike. Values are little-endian at their own width, a bool is
// one byte, nothing lies between fields.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

class Serializer {
 public:
  enum : std::int32_t { Load = 0, Save = 1, Measure = 2 };

  // For a load the caller copies the image into data() after making the
  // stream; for a save it copies position() bytes out afterwards.
  explicit Serializer(std::int32_t mode, std::uint32_t capacity = 0) : mode_(mode) {
    if ((mode == Load || mode == Save) && capacity) {
      buffer_ = new (std::nothrow) std::uint8_t[capacity]();
      if (buffer_) capacity_ = capacity;
    }
  }
  Serializer(const Serializer&) = delete;
  Serializer& operator=(const Serializer&) = delete;
  ~Serializer() { delete[] buffer_; }

  std::int32_t mode() const { return mode_; }
  std::uint32_t position() const { return position_; }
  std::uint32_t capacity() const { return capacity_; }
  std::uint8_t* data() { return buffer_; }
  const std::uint8_t* data() const { return buffer_; }
  // Some access would have passed the end of the buffer; it was skipped and
  // left both the buffer and the caller's variable alone.
  bool overrun() const { return overrun_; }

  void bytes(void* data, std::uint32_t count) {
    std::uint8_t* at = reserve(count);
    if (!at || !count) return;
    if (mode_ == Save)
      std::memcpy(at, data, count);
    else
      std::memcpy(data, at, count);
  }

  void byte(std::int8_t& value) { integer(value); }
  void ubyte(std::uint8_t& value) { integer(value); }
  void int16(std::uint16_t& value) { integer(value); }
  void int16(std::int16_t& value) { integer(value); }
  void int32(std::int32_t& value) { integer(value); }
  void uint32(std::uint32_t& value) { integer(value); }
  void int64(std::int64_t& value) { integer(value); }

  void boolean(bool& value) {
    std::uint8_t raw = value ? 1 : 0;
    integer(raw);
    if (mode_ == Load) value = raw != 0;
  }

 private:
  // Where the next `count` bytes go, or null when nothing is to be copied
  // (measuring, an unknown mode, or no room left).
  std::uint8_t* reserve(std::uint32_t count) {
    if (mode_ == Measure) {
      position_ += count;
      return nullptr;
    }
    if (mode_ != Load && mode_ != Save) return nullptr;
    if (std::uint64_t{position_} + count > capacity_) {
      overrun_ = true;
      return nullptr;
    }
    std::uint8_t* at = buffer_ + position_;
    position_ += count;
    return at;
  }

  template <class T>
  void integer(T& value) {
    using U = std::make_unsigned_t<T>;
    std::uint8_t* at = reserve(sizeof(T));
    if (!at) return;
    if (mode_ == Save) {
      const U bits = static_cast<U>(value);
      for (unsigned i = 0; i < sizeof(T); ++i) at[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    } else {
      U bits = 0;
      for (unsigned i = 0; i < sizeof(T); ++i) bits |= static_cast<U>(static_cast<U>(at[i]) << (8 * i));
      value = static_cast<T>(bits);
    }
  }

  std::int32_t mode_;
  std::uint8_t* buffer_ = nullptr;
  std::uint32_t capacity_ = 0;
  std::uint32_t position_ = 0;
  bool overrun_ = false;
};
