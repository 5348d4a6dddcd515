#include "core/cart_detection.h"

#include <algorithm>
#include <array>

#include "core/codes.h"

namespace {

struct Vote {
  int kind;
  std::uint32_t votes;
};

// The Z80 instructions the scans look for.
namespace Op {
constexpr std::uint8_t LdNnA = 0x32;   // LD (nn),A
constexpr std::uint8_t LdNnHl = 0x22;  // LD (nn),HL; behind 0xDD / 0xFD: IX / IY
constexpr std::uint8_t LdBcNn = 0x01, LdDeNn = 0x11, LdHlNn = 0x21;
constexpr std::uint8_t LdBcA = 0x02, LdDeA = 0x12;                   // LD (BC),A; LD (DE),A
constexpr std::uint8_t LdHlN = 0x36;                                 // LD (HL),n; behind 0xDD / 0xFD: LD (IX+d),n
constexpr std::uint8_t LdHlR = 0x70, LdHlRMask = 0xF8, Halt = 0x76;  // LD (HL),r: 0x70-0x77 but 0x76
constexpr std::uint8_t Ed = 0xED, Ix = 0xDD, Iy = 0xFD;
constexpr std::uint8_t EdLdNnRr = 0x43, EdLdNnRrMask = 0xCF;  // behind 0xED: LD (nn),BC / DE / HL / SP
constexpr std::uint8_t XorA = 0xAF, LdANn = 0x3A;
constexpr std::uint8_t LdRN = 0x06, LdRNMask = 0xC7;  // LD r,n: 00rrr110
}  // namespace Op

// The register codes of the 8-bit loads (bits 3-5 of LD r,n), as bits of a
// mask: a pair is its two halves.
namespace Reg {
constexpr unsigned B = 0, D = 2, H = 4, AtHl = 6;
constexpr unsigned pair(unsigned high) { return 1u << high | 1u << (high + 1); }
constexpr unsigned None = 0, Bc = pair(B), De = pair(D), Hl = pair(H);
}  // namespace Reg

constexpr std::size_t kScanLimit = 32768;
constexpr std::size_t kSg1000MaxSize = 49152;
// The Sega mapper's cartridge-RAM control register, which the SG-1000's lacks.
constexpr unsigned kRamControl = 0xFFFC;

unsigned operand_at(const std::uint8_t* p) { return p[0] | p[1] << 8; }

// The length of the load of a value to store that a program may put between
// pointing a pair at the register and the store: XOR A, LD A,(nn), or LD r,n
// into a register that is not a half of the pair (`pair`, Reg's mask), as a
// compiler loads the register it then stores. 0 for anything else.
std::size_t value_load_length(const std::uint8_t* p, const std::uint8_t* end, unsigned pair) {
  if (end - p >= 1 && p[0] == Op::XorA) return 1;
  if (end - p >= 3 && p[0] == Op::LdANn) return 3;
  if (end - p >= 2 && (p[0] & Op::LdRNMask) == Op::LdRN) {
    const unsigned r = (p[0] >> 3) & 7;
    if (r != Reg::AtHl && !(pair >> r & 1)) return 2;
  }
  return 0;
}

// The store at `p`, or the one after a value load there that leaves `pair`
// alone, is one that `is_store` knows.
template <typename IsStore>
bool store_follows(const std::uint8_t* p, const std::uint8_t* end, unsigned pair, IsStore is_store) {
  if (is_store(p)) return true;
  const std::size_t skip = value_load_length(p, end, pair);
  return skip != 0 && is_store(p + skip);
}

bool is_store_to_hl(std::uint8_t op) {
  return op == Op::LdHlN || ((op & Op::LdHlRMask) == Op::LdHlR && op != Op::Halt);
}

// Whether the program stores to the cartridge-RAM control register in one of
// the ways assemblers and compilers write it: to the address itself (LD
// (nn),A; LD (nn),HL and the other pairs), or through a pair just pointed
// at it (LD (HL),r or n; LD (BC),A; LD (DE),A; LD (IX+d),r or n).
bool writes_ram_control(const std::uint8_t* image, std::size_t size) {
  const std::uint8_t* end = image + size;
  const std::size_t scan = std::min(size, kScanLimit);
  for (std::size_t i = 0; i < scan && size - i >= 3; i++) {
    const std::uint8_t* p = image + i;
    const std::uint8_t op = p[0];
    if (operand_at(p + 1) == kRamControl) {
      if (op == Op::LdNnA || op == Op::LdNnHl) return true;
      auto through = [&](unsigned pair, std::uint8_t store) {
        return store_follows(p + 3, end, pair, [&](const std::uint8_t* q) {
          return end - q >= 1 && (store == Op::LdHlR ? is_store_to_hl(q[0]) : q[0] == store);
        });
      };
      if (op == Op::LdHlNn && through(Reg::Hl, Op::LdHlR)) return true;
      if (op == Op::LdBcNn && through(Reg::Bc, Op::LdBcA)) return true;
      if (op == Op::LdDeNn && through(Reg::De, Op::LdDeA)) return true;
    }
    if (size - i < 4) continue;
    if (op == Op::Ed && (p[1] & Op::EdLdNnRrMask) == Op::EdLdNnRr && operand_at(p + 2) == kRamControl) return true;
    // LD IX,nn or LD IY,nn, then a store at a displacement that reaches the register.
    if ((op == Op::Ix || op == Op::Iy) && p[1] == Op::LdHlNn) {
      const unsigned base = operand_at(p + 2);
      const auto indexed = [&](const std::uint8_t* q) {
        return end - q >= 3 && q[0] == op && is_store_to_hl(q[1]) &&
               ((base + unsigned(std::int8_t(q[2]))) & 0xFFFF) == kRamControl;
      };
      if (store_follows(p + 4, end, Reg::None, indexed)) return true;
    }
  }
  return false;
}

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
    if (image[i] != Op::LdNnA || i + 2 >= size) continue;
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
  if (!any_strong && size <= kSg1000MaxSize) {
    // A small program that switches cartridge RAM in needs the mapper that has it.
    if (writes_ram_control(image, size)) return MapperKind::Sega;
    vote(MapperKind::Sg1000, 4);
  }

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
