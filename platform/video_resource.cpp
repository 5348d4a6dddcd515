/*
 * Ties each resource to its device from construction to destruction, so the device's list holds
 * only live resources.
 */
#include "platform/video_resource.h"

#include "platform/video_device.h"

VideoResource::VideoResource(VideoDevice& device, VideoPool pool) : device_(device), pool_(pool) {
  device_.attach(this);
}

VideoResource::~VideoResource() { device_.detach(this); }
