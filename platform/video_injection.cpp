/*
 * Process-wide values set by test hooks and read back by devices. The loss count only grows, so a
 * device can spot a new injected loss by comparing it with a count it saw before.
 */
#include "platform/video_injection.h"

#include <optional>

namespace {
unsigned loss_count = 0;
int failed_resets = 0;
std::optional<VideoCaps> caps;
bool reference_path = false;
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

void video_inject_reference_path(bool on) { reference_path = on; }

unsigned video_injected_loss_count() { return loss_count; }
int video_injected_failed_resets() { return failed_resets; }
const VideoCaps* video_injected_caps() { return caps ? &*caps : nullptr; }
bool video_injected_reference_path() { return reference_path; }
