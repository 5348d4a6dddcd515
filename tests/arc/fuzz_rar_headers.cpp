// Our own RAR 4 header walk alone, without decoding.
#include <cstring>
#include <vector>

#include "lib/unrar/unrar.h"

namespace {

struct Memory {
  const uint8_t* data;
  size_t size;
};

// Short reads at the end are allowed: count becomes the number of bytes copied, which is 0 at pos
// == size. A negative position, or one past the end, fails.
unrar_err_t read_memory(void* user, void* out, int* count, int64_t pos) {
  const Memory& m = *static_cast<const Memory*>(user);
  if (pos < 0 || static_cast<uint64_t>(pos) > m.size) return unrar_next_err;
  size_t n = std::min(static_cast<size_t>(*count), m.size - static_cast<size_t>(pos));
  std::memcpy(out, m.data + pos, n);
  *count = static_cast<int>(n);
  return unrar_ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory memory{data, size};
  unrar_t* rar = nullptr;
  if (unrar_open(&rar, read_memory, &memory)) return 0;
  std::vector<int64_t> positions;
  // Bounds the walk at 256 entries, whatever the headers say.
  for (int n = 0; n < 256 && !unrar_done(rar); ++n) {
    positions.push_back(unrar_tell(rar));
    (void)unrar_check(rar);
    const unrar_info_t* info = unrar_info(rar);
    // volatile keeps the length and size reads from being dropped, so both fields get touched.
    volatile size_t sink = std::strlen(info->name) + info->size;
    (void)sink;
    if (unrar_next(rar)) break;
  }
  // Seeks back to each recorded position in walk order and stops at the first error.
  for (int64_t pos : positions) {
    if (unrar_seek(rar, pos)) break;
  }
  (void)unrar_rewind(rar);
  unrar_close(rar);
  return 0;
}
