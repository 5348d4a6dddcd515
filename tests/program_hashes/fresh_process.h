// Runs a case in a child process forked from a test process that never runs
// a unit itself. A unit keeps some of what the cartridge before it left (its
// memories, the rows of its last picture), so a case run after others, or
// alone, could otherwise give other hashes than when it was recorded.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace unit_run {

using Bytes = std::vector<std::uint8_t>;

// What `body` returned, or nothing when the child crashed or was cut short.
std::optional<Bytes> in_fresh_process(const std::function<Bytes()>& body);

// Plain values and vectors of them, packed one after another.
class Packer {
 public:
  template <typename T>
  Packer& put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* at = reinterpret_cast<const std::uint8_t*>(&value);
    bytes_.insert(bytes_.end(), at, at + sizeof value);
    return *this;
  }
  template <typename T>
  Packer& put(const std::vector<T>& values) {
    put(std::uint64_t(values.size()));
    for (const T& value : values) put(value);
    return *this;
  }
  Bytes bytes() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Reads back what a Packer wrote, in the same order; false once the bytes run
// out (values then stay as they were).
class Unpacker {
 public:
  explicit Unpacker(const Bytes& bytes) : bytes_(bytes) {}
  template <typename T>
  bool get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (bytes_.size() - at_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  template <typename T>
  bool get(std::vector<T>& values) {
    std::uint64_t count = 0;
    if (!get(count) || count > (bytes_.size() - at_) / sizeof(T)) return false;
    values.resize(count);
    for (T& value : values) get(value);
    return true;
  }

 private:
  const Bytes& bytes_;
  std::size_t at_ = 0;
};

}  // namespace unit_run
