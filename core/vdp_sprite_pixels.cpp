// The sprite pixels of the line buffer, eight at a time: what both modes'
// sprite drawing does to each pixel of a sprite, done to a group at once.
#include <bit>
#include <cstring>

#include "core/vdp.h"
#include "core/vdp_planes.h"

// Pixels x to x + 7 of a sprite, those outside the line cut: where `opaque`
// has a byte 0xFF the sprite takes the pixel with that byte of `colours`,
// unless a sprite drawn before holds it; then the two collide there.
void Vdp::put_sprite_pixels(int x, std::uint64_t opaque, std::uint64_t colours) {
  constexpr int size = LineBuffer::size;
  if (x <= -8 || x >= size) return;
  if (x < 0) {
    opaque >>= 8 * -x;
    colours >>= 8 * -x;
    x = 0;
  }
  if (x > size - 8) opaque &= ~std::uint64_t{0} >> 8 * (x - (size - 8));
  if (!opaque) return;
  std::uint64_t sprite;
  std::memcpy(&sprite, line_buffer.sprite + x, sizeof sprite);
  const std::uint64_t held = VdpPlanes::byte_mask(VdpPlanes::nonzero_bytes(sprite ^ VdpPlanes::sprite_palette_bytes));
  const std::uint64_t put = opaque & ~held;
  sprite = (sprite & ~put) | (colours & put);
  std::memcpy(line_buffer.sprite + x, &sprite, sizeof sprite);
  // The group's first bytes lie in the column of x, the rest in the next.
  const unsigned first_bits = 8 * (8 - (x & 7));
  const unsigned column = unsigned(x) >> 3;
  if (put & (~std::uint64_t{0} >> (64 - first_bits))) sprite_columns_ |= 1u << column;
  if (put >> (first_bits - 1) >> 1) sprite_columns_ |= 2u << column;
  for (std::uint64_t both = opaque & held & (VdpPlanes::every_byte << 7); both; both &= both - 1) {
    collision[x + std::countr_zero(both) / 8] = true;
    collisions_set_ = true;
  }
}
