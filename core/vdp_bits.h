// The video chip's register bits, status bits and display modes, named once
// for the chip, the CPU's interrupt logic and the tests.
#pragma once

#include <cstdint>

namespace VdpReg0 {
inline constexpr std::uint8_t ExternalSync = 0x01;
inline constexpr std::uint8_t M2 = 0x02;
inline constexpr std::uint8_t M4 = 0x04;
inline constexpr std::uint8_t ShiftSprites = 0x08;  // sprites drawn 8 pixels further left
inline constexpr std::uint8_t LineIrqEnable = 0x10;
inline constexpr std::uint8_t MaskFirstColumn = 0x20;   // the leftmost 8 pixels show the backdrop
inline constexpr std::uint8_t LockTopRows = 0x40;       // rows 0-15 ignore the horizontal scroll
inline constexpr std::uint8_t LockRightColumns = 0x80;  // columns 24-31 ignore the vertical scroll
}  // namespace VdpReg0

namespace VdpReg1 {
inline constexpr std::uint8_t ZoomSprites = 0x01;  // sprite pixels doubled (TMS: magnified)
inline constexpr std::uint8_t TallSprites = 0x02;  // 8x16 (TMS: 16x16)
inline constexpr std::uint8_t M3 = 0x08;
inline constexpr std::uint8_t M1 = 0x10;
inline constexpr std::uint8_t FrameIrqEnable = 0x20;
inline constexpr std::uint8_t DisplayEnable = 0x40;
}  // namespace VdpReg1

namespace VdpReg6 {
inline constexpr std::uint8_t UpperSpritePatterns = 0x04;  // Mode 4 sprites use tiles 256-511
}

// Where registers 2-6 place the tables in video RAM, once shifted.
namespace VdpTable {
inline constexpr unsigned Mode4Names = 0x3800;      // (register 2 << 10)
inline constexpr unsigned Mode4TallNames = 0x3000;  // with the 224/240-line pictures
inline constexpr unsigned Mode4TallNamesOffset = 0x0700;
inline constexpr unsigned Mode4Sprites = 0x3F00;     // (register 5 << 7)
inline constexpr unsigned TmsNames = 0x0F;           // register 2, in 1 KiB steps
inline constexpr unsigned TmsSprites = 0x3F80;       // (register 5 << 7)
inline constexpr unsigned TmsSpritePatterns = 0x07;  // register 6, in 2 KiB steps
inline constexpr unsigned TmsPatterns = 0x07;        // register 4, Graphics I, in 2 KiB steps
inline constexpr std::uint8_t TmsUpperHalf = 0x04;   // register 4 (and register 3 bit 7) in Graphics II
inline constexpr std::uint8_t TmsColoursUpperHalf = 0x80;
}  // namespace VdpTable

// The video RAM: 16 KiB, whose addresses wrap within 14 bits.
inline constexpr unsigned kVramSize = 0x4000;
inline constexpr unsigned kVramMask = kVramSize - 1;

// The high byte of a control-port command: bits 6-7 are the code.
namespace VdpCommand {
inline constexpr std::uint8_t ReadCode = 0x00;
inline constexpr std::uint8_t WriteCode = 0x40;
inline constexpr std::uint8_t RegisterCode = 0x80;
inline constexpr std::uint8_t CramCode = 0xC0;
inline constexpr std::uint16_t AddressMask = kVramMask;  // the address of a command
}  // namespace VdpCommand

// A Mode 4 name-table entry.
namespace VdpName {
inline constexpr std::uint16_t Tile = 0x01FF;
inline constexpr std::uint16_t FlipH = 0x0200;
inline constexpr std::uint16_t FlipV = 0x0400;
inline constexpr std::uint16_t SpritePalette = 0x0800;
inline constexpr std::uint16_t Priority = 0x1000;
}  // namespace VdpName

// A TMS9918 sprite's attribute byte.
namespace VdpTmsSprite {
inline constexpr std::uint8_t EarlyClock = 0x80;  // drawn 32 pixels further left
inline constexpr std::uint8_t Colour = 0x0F;
}  // namespace VdpTmsSprite

// Mode 4's colours 16-31 are the second palette, the sprites'. A line
// buffer's sprite byte holds a sprite pixel's colour (in Mode 4 from this
// palette); this value with no colour added is no sprite pixel.
inline constexpr std::uint8_t kSpritePalette = 16;

// A sprite's Y that ends the sprite table (Mode 4: only in 192-line pictures).
inline constexpr std::uint8_t kSpriteTableEnd = 0xD0;

// Register 10 reloads the line interrupt counter.
inline constexpr unsigned kLineCounterRegister = 10;

namespace VdpStatus {
inline constexpr std::uint8_t FrameIrq = 0x80;
inline constexpr std::uint8_t SpriteOverflow = 0x40;
inline constexpr std::uint8_t Collision = 0x20;
inline constexpr std::uint8_t FifthSprite = 0x1F;  // TMS modes: the sprite that stopped the evaluation
}  // namespace VdpStatus

// The display modes as the chip keeps them: the TMS9918 mode bits, or 8 plus
// the Mode 4 variant.
enum VdpMode : std::uint8_t {
  Graphics1 = 0,
  Text = 1,
  Graphics2 = 2,
  Mode4 = 8,
  Mode4Tall224 = 9,
  Mode4Tall240 = 10,
};
