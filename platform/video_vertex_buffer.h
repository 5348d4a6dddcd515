// A few vertices the driver writes and the device draws from. It lives in
// system memory, so writing needs no lock.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/video_resource.h"

class VideoVertexBuffer final : public VideoResource {
 public:
  VideoVertexBuffer(VideoDevice& device, size_t bytes, VideoPool pool) : VideoResource(device, pool), bytes_(bytes) {}

  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }

 private:
  std::vector<unsigned char> bytes_;
};
