// The library is built with hidden visibility; only what is marked here is
// seen by its host, under its plain C name.
#pragma once

#include "corelib/ombrel.h"

#define OMBREL_EXPORT extern "C" __attribute__((visibility("default")))

// The interface's ranges, shared by the checks and the header's promises.
namespace Limits {
constexpr int kMaxScreen = 16384;              // picture width and height
constexpr int kMinSpeed = 1, kMaxSpeed = 500;  // percent
constexpr int kMaxRateOffset = 600;            // Hz over kBaseRate
constexpr int kBaseRate = 43800;               // an offset of 300 gives 44,100 Hz
constexpr int kStandardOffset = 300;
constexpr int kMaxPercent = 100;  // volume, scanline intensity
constexpr int kMaxLevel = 200;    // contrast and brightness, 100 neutral
constexpr int kNeutralLevel = 100;
constexpr int kMinGamma = 50, kMaxGamma = 350;
constexpr int kMaxNtscPreset = 2;
}  // namespace Limits

inline bool within(int value, int low, int high) { return value >= low && value <= high; }
