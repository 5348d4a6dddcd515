/*
 * Keeps a malloc'd byte block and its size. resize goes through realloc, so a failed growth leaves
 * both as they were, and a size of zero frees the block.
 */
#include "lib/arc/Byte_Vector.h"

#include <cstdlib>

arc_error Byte_Vector::resize(size_t n) {
  if (n == size_) return nullptr;
  if (n == 0) {
    clear();
    return nullptr;
  }
  void* grown = std::realloc(data_, n);
  if (!grown) return arc_err_memory;
  data_ = static_cast<unsigned char*>(grown);
  size_ = n;
  return nullptr;
}

void Byte_Vector::clear() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
}
