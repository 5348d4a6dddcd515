// Set-up of the picture, sound and input drivers and of the colours.
#include <cstdint>

#include "corelib/export.h"
#include "corelib/library.h"

using namespace Limits;

namespace {

// Driver creation throws a bare key; nothing may leave through the C interface.
template <class Create>
ombrel_bool created(Create create) {
  // Only success or failure crosses the interface; created itself undoes nothing that a failed
  // create did before throwing.
  try {
    create();
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // namespace

// initSound and initInput create their drivers against this stored window, so it must be set
// before them; initVideo takes its window directly.
OMBREL_EXPORT void setHwnd(void* window) {
  library.window = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(window));
}

// Both sides must be 1 to 16384 or nothing is created; each successful call sets the aspect back
// to false.
OMBREL_EXPORT ombrel_bool initVideo(void* window, int width, int height, ombrel_bool vsync, ombrel_bool fullscreen) {
  if (!within(width, 1, kMaxScreen) || !within(height, 1, kMaxScreen)) return 0;
  return created([&] {
    library.video.create(static_cast<VideoWindow>(reinterpret_cast<std::uintptr_t>(window)), width, height, vsync != 0,
                         fullscreen != 0);
    library.video.set_aspect(false);
  });
}

// Out-of-range arguments return 0 before anything changes, even the enabled flag.
OMBREL_EXPORT ombrel_bool initSound(ombrel_bool enabled, int speedPercent, int rateOffset, int volumePercent) {
  if (!within(speedPercent, kMinSpeed, kMaxSpeed) || !within(rateOffset, 0, kMaxRateOffset) ||
      !within(volumePercent, 0, kMaxPercent))
    return 0;
  library.sound.set_active(enabled != 0);
  SoundSettings& s = library.sound_settings;
  // Example: offset 300 gives 43,800 + 300 = 44,100 Hz, and the driver gets 300 - 300 = 0; offset
  // 600 gives 44,400 Hz and +300.
  const int base_rate = kBaseRate + rateOffset;
  // Identical settings with a buffer already made keep the existing driver; the enabled flag above
  // is applied either way.
  if (s.buffer && s.speed == speedPercent && s.base_rate == base_rate && s.volume == volumePercent) return 1;
  // buffer starts out false, so a failed create leaves it false and a repeat call with the same
  // settings tries again.
  s = SoundSettings{speedPercent, base_rate, volumePercent, false};
  library.sound.set_volume(static_cast<unsigned>(volumePercent));
  s.buffer = created(
      [&] { library.sound.create(library.window, static_cast<unsigned>(speedPercent), rateOffset - kStandardOffset); });
  return s.buffer;
}

OMBREL_EXPORT ombrel_bool initInput() {
  return created([] { library.input.create(library.window); });
}

// One bad value drops the whole call and leaves every colour setting as it was; contrast and
// brightness are passed on as offsets from 100, so 150 becomes +50 and 0 becomes -100.
OMBREL_EXPORT void updateColor(int contrast, int gamma, int brightness, int filter, unsigned char ntscPreset) {
  if (!within(contrast, 0, kMaxLevel) || !within(gamma, kMinGamma, kMaxGamma) || !within(brightness, 0, kMaxLevel) ||
      !within(filter, ColorTables::Direct, ColorTables::Ntsc) || ntscPreset > kMaxNtscPreset)
    return;
  library.colors.set_contrast(contrast - kNeutralLevel);
  library.colors.set_gamma(gamma);
  library.colors.set_brightness(brightness - kNeutralLevel);
  library.colors.select_filter(filter, ntscPreset);
}

OMBREL_EXPORT void setHWFilter(int kind) { library.video.set_filter(kind); }

// An intensity outside 0 to 100 drops the call, even one that turns scanlines off.
OMBREL_EXPORT void setScanlines(ombrel_bool enabled, int intensityPercent) {
  if (!within(intensityPercent, 0, kMaxPercent)) return;
  library.video.set_scanlines(enabled != 0, static_cast<unsigned>(intensityPercent));
}

OMBREL_EXPORT void setCounter(ombrel_bool show) { library.video.set_show_counter(show != 0); }

OMBREL_EXPORT void setDisplayMes(const char* text, int frames, ombrel_bool error) {
  if (!text || frames < 0) return;
  library.video.show_message(text, frames, error != 0);
}

OMBREL_EXPORT void pauseAudio() { library.sound.stop(); }
OMBREL_EXPORT void playAudio() { library.sound.play(); }
OMBREL_EXPORT void clearAudio() { library.sound.clear(); }
OMBREL_EXPORT void clearVideo() { library.video.clear(); }

OMBREL_EXPORT void test() {}
