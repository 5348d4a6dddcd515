// The video chip's register bits, status bits and display modes, named once
// for the chip, the CPU's interrupt logic and the tests.
#pragma once

#include <cstdint>

namespace VdpReg0 {
inline constexpr std::uint8_t ExternalSync = 0x01;
inline constexpr std::uint8_t M2 = 0x02;
inline constexpr std::uint8_t M4 = 0x04;
inline constexpr std::uint8_t ShiftSprites = 0x08;      // sprites drawn 8 pixels further left
inline constexpr std::uint8_t LineIrqEnable = 0x10;
inline constexpr std::uint8_t MaskFirstColumn = 0x20;   // the leftmost 8 pixels show the backdrop
inline constexpr std::uint8_t LockTopRows = 0x40;       // rows 0-15 ignore the horizontal scroll
inline constexpr std::uint8_t LockRightColumns = 0x80;  // columns 24-31 ignore the vertical scroll
}  // namespace VdpReg0

namespace VdpReg1 {
inline constexpr std::uint8_t ZoomSprites = 0x01;       // sprite pixels doubled (TMS: magnified)
inline constexpr std::uint8_t TallSprites = 0x02;       // 8x16 (TMS: 16x16)
inline constexpr std::uint8_t M3 = 0x08;
inline constexpr std::uint8_t M1 = 0x10;
inline constexpr std::uint8_t FrameIrqEnable = 0x20;
inline constexpr std::uint8_t DisplayEnable = 0x40;
}  // namespace VdpReg1

namespace VdpReg6 {
inline constexpr std::uint8_t UpperSpritePatterns = 0x04;  // Mode 4 sprites use tiles 256-511
}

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
