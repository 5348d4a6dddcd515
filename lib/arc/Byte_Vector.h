// A growable heap buffer that reports a failed allocation instead of throwing.
#pragma once

#include <cstddef>

#include "lib/arc/arc_error.h"

class Byte_Vector {
 public:
  Byte_Vector() = default;
  Byte_Vector(const Byte_Vector&) = delete;
  Byte_Vector& operator=(const Byte_Vector&) = delete;
  ~Byte_Vector() { clear(); }

  // Keeps the old contents when the buffer cannot grow.
  arc_error resize(size_t n);
  void clear();

  unsigned char* begin() { return data_; }
  const unsigned char* begin() const { return data_; }
  unsigned char* end() { return data_ + size_; }
  size_t size() const { return size_; }
  unsigned char& operator[](size_t n) {
    ARC_REQUIRE(n < size_);
    return data_[n];
  }

 private:
  unsigned char* data_ = nullptr;
  size_t size_ = 0;
};
