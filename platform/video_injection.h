// Test hooks that reach the device's rare paths on demand.
#pragma once

#include "platform/video_types.h"

// Every device reports a lost device at its next present and then refuses
// `failed_resets` resets before one succeeds.
void video_inject_device_loss(int failed_resets);
// Devices created from now on report these capabilities instead of their own;
// null gives them their own again.
void video_inject_caps(const VideoCaps* caps);

// Devices clear their whole target at every scene, as they once did: the
// reference that the clear around the picture is held to.
void video_inject_whole_clears(bool on);

// For the device.
unsigned video_injected_loss_count();
int video_injected_failed_resets();
const VideoCaps* video_injected_caps();
bool video_injected_whole_clears();
