#include "platform/video_injection.h"

#include <optional>

namespace {
unsigned loss_count = 0;
int failed_resets = 0;
std::optional<VideoCaps> caps;
bool whole_clears = false;
}  // namespace

void video_inject_device_loss(int resets) {
  ++loss_count;
  failed_resets = resets;
}

void video_inject_caps(const VideoCaps* injected) {
  if (injected)
    caps = *injected;
  else
    caps.reset();
}

void video_inject_whole_clears(bool on) { whole_clears = on; }

unsigned video_injected_loss_count() { return loss_count; }
int video_injected_failed_resets() { return failed_resets; }
const VideoCaps* video_injected_caps() { return caps ? &*caps : nullptr; }
bool video_injected_whole_clears() { return whole_clears; }
