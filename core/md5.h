// MD5 message digest (RFC 1321): the key of the cartridge database.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class Md5 {
 public:
  Md5();
  void update(const std::uint8_t* data, std::size_t size);
  std::array<std::uint8_t, 16> finish();

  // 32 lower-case hexadecimal digits, most significant digit of each byte first.
  static std::string hex_digest(const std::uint8_t* data, std::size_t size);

 private:
  void block(const std::uint8_t* p);

  std::uint32_t state_[4];
  std::uint64_t length_ = 0;  // bytes hashed so far
  std::uint8_t pending_[64];
  std::size_t pending_size_ = 0;
};
