#include "core/cart_detection.h"

#include <algorithm>
#include <array>

#include "core/codes.h"

namespace {

struct Vote {
  int kind;
  std::uint32_t votes;
};

constexpr std::uint8_t kLdNnA = 0x32;
constexpr std::size_t kScanLimit = 32768;
constexpr std::size_t kSg1000MaxSize = 49152;

}  // namespace

int detect_mapper(const std::uint8_t* image, std::size_t size) {
  // A fresh table in kind order every time, so one detection never sways the next.
  std::array<Vote, 5> table = {{{MapperKind::Sega, 0},
                                {MapperKind::Codemasters, 0},
                                {MapperKind::Korean, 0},
                                {MapperKind::Korean8k, 0},
                                {MapperKind::Sg1000, 0}}};
  const auto vote = [&](int kind, std::uint32_t n) { table[kind - MapperKind::Sega].votes += n; };

  const std::size_t end = std::min(size, kScanLimit);
  for (std::size_t i = 0; i < end; i++) {
    // An operand that would lie past the image's end does not vote.
    if (image[i] != kLdNnA || i + 2 >= size) continue;
    const unsigned nn = image[i + 1] | image[i + 2] << 8;
    if (nn == 0xFFFF) {
      vote(MapperKind::Sega, 1);
    } else if (nn == 0x4000 || nn == 0x8000) {
      vote(MapperKind::Codemasters, 1);
    } else if (nn == 0xA000) {
      vote(MapperKind::Korean, 1);
    } else if (nn >= 0x0001 && nn <= 0x0003) {
      vote(MapperKind::Korean8k, 2);
    } else {
      continue;
    }
    i += 2;  // the scan goes on behind the operand
  }

  const bool any_strong = std::any_of(table.begin(), table.end(), [](const Vote& v) { return v.votes > 2; });
  if (!any_strong && size <= kSg1000MaxSize) vote(MapperKind::Sg1000, 4);

  const std::uint32_t sega = table[0].votes;
  std::stable_sort(table.begin(), table.end(), [](const Vote& a, const Vote& b) { return a.votes > b.votes; });
  const Vote& best = table[0];
  if (best.votes > sega + 2 || (best.votes > 0 && sega == 0)) return best.kind;
  return MapperKind::Sega;
}

int detect_region(int mapper, bool on_pal_list, const std::uint8_t* image, std::size_t size) {
  switch (mapper) {
    case MapperKind::Codemasters: return Region::Europe;
    case MapperKind::Korean:
    case MapperKind::Korean8k:
    case MapperKind::Sg1000: return Region::Japan;
    default:
      if (on_pal_list) return Region::Europe;
      // The header's region code: 3 is a Japanese Master System cartridge.
      if (size >= 32768 && image[0x7FFF] >> 4 == 3) return Region::Japan;
      return Region::Usa;
  }
}
