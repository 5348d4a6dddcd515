// Runs unit 1 of the core headless on a cartridge image: scripted joypad on
// port 0, the last frame kept, the sound chip's samples collected. The core's
// callbacks are plain functions, so one session is live at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "devkit/headless/frame_image.h"
#include "devkit/headless/input_script.h"

namespace headless {

// The file's bytes, up to one more than `limit`; false with the reason when
// it cannot be read.
bool read_file(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes, std::string& error);

struct Frame {
  std::vector<std::uint16_t> pixels;
  unsigned width = 0;
  unsigned height = 0;
  int format = 0;

  Image image() const { return frame_to_image(pixels.data(), width, height, format); }
  std::uint64_t hash() const { return frame_hash(pixels.data(), pixels.size()); }
};

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // `system` is a SystemType, `region` a Region; for a Game Gear `mode` is a
  // LoadMode. False when the image is empty.
  bool load(std::vector<std::uint8_t> image, int system, int region, int mode = 0);
  // False, with what went wrong in `error` when given, when the file cannot
  // be read, is empty or is larger than the program reads (max_file_size).
  bool load_file(const std::string& path, int system, int region, int mode = 0, std::string* error = nullptr);
  void set_input(InputScript script) { script_ = std::move(script); }
  // Called with every frame the unit sends.
  void on_frame(std::function<void(const Frame&)> observer) { observer_ = std::move(observer); }

  void run_frames(long count);

  long frames_run() const { return frames_run_; }
  long frames_sent() const { return frames_sent_; }
  const Frame& last_frame() const { return last_; }
  std::vector<std::int16_t>& samples() { return samples_; }
  void keep_samples(bool keep) { keep_samples_ = keep; }

 private:
  static void video(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height, int format, int screen);
  static void audio(std::int32_t left, std::int32_t right, int source);
  static std::int16_t input(int port, int device, int id);

  std::vector<std::uint8_t> image_;
  InputScript script_;
  std::function<void(const Frame&)> observer_;
  Frame last_;
  std::vector<std::int16_t> samples_;
  bool keep_samples_ = true;
  long frames_run_ = 0;
  long frames_sent_ = 0;
};

}  // namespace headless
