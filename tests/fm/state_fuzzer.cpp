// Input: the chip's saved block (shorter inputs are padded with zeros), then
// (register, value) pairs; a run of samples follows the load and each write.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/ym2413_core.h"
#include "core/z80/serializer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static YM2413CORE fm;
  Serializer measure(Serializer::Measure);
  fm.serialize(measure);
  const size_t block = measure.position();
  Serializer load(Serializer::Load, uint32_t(block));
  std::memcpy(load.data(), data, size < block ? size : block);
  fm.serialize(load);
  for (int n = 0; n < 256; n++) fm.next_sample();
  for (size_t i = block; i + 1 < size; i += 2) {
    fm.write(data[i], data[i + 1]);
    for (int n = 0; n < 64; n++) fm.next_sample();
  }
  return 0;
}
