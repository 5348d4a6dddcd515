// Base of everything a picture device creates. The device keeps a list of its
// live resources so that a reset can check and rebuild them.
#pragma once

#include "platform/video_types.h"

class VideoDevice;

class VideoResource {
 public:
  VideoResource(const VideoResource&) = delete;
  VideoResource& operator=(const VideoResource&) = delete;
  virtual ~VideoResource();

  VideoPool pool() const { return pool_; }

 protected:
  VideoResource(VideoDevice& device, VideoPool pool);
  VideoDevice& device() const { return device_; }

 private:
  friend class VideoDevice;
  // The device's renderer is about to be destroyed: let go of what lives in it.
  virtual void drop_renderer_objects() {}
  // A new renderer exists: managed resources rebuild what they dropped.
  virtual void restore_renderer_objects() {}

  VideoDevice& device_;
  VideoPool pool_;
};
