// Test hooks that reach the device's rare paths on demand.
#pragma once

#include "platform/video_types.h"

// Every device reports a lost device at its next present and then refuses
// `failed_resets` resets before one succeeds.
void video_inject_device_loss(int failed_resets);
// Devices created from now on report these capabilities instead of their own;
// null gives them their own again.
void video_inject_caps(const VideoCaps* caps);

// Devices draw as they once did, clearing their whole target at every scene
// and leaving all scaling to SDL: the reference their cheaper road is held to.
void video_inject_reference_path(bool on);

// For the device.
unsigned video_injected_loss_count();
int video_injected_failed_resets();
const VideoCaps* video_injected_caps();
bool video_injected_reference_path();
