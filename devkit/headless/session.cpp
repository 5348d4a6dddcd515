/*
 * Puts the core's global emulator behind one Session. The constructor routes the core's video,
 * audio and input callbacks to static functions that reach the session through a file-level
 * pointer; load hands the core a cartridge and powers it, and run_frames steps it. During each
 * frame the input callback answers from the script at frames_run_, and the video callback copies
 * the picture into last_ and passes it to the observer.
 */
#include "devkit/headless/session.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <unistd.h>

#include "core/codes.h"
#include "core/emulator.h"
#include "lib/files/file_limits.h"
#include "lib/files/regular_file.h"

namespace headless {

namespace {

// The session whose constructor ran last; each static callback does nothing while it is null.
Session* live = nullptr;

}  // namespace

Session::Session() {
  live = this;
  Emulator::set_video_callback(video);
  Emulator::set_audio_callback(audio);
  Emulator::set_input_callback(input);
  Emulator::set_poll_callback(nullptr);
}

Session::~Session() {
  Emulator::unload();
  Emulator::set_video_callback(nullptr);
  Emulator::set_audio_callback(nullptr);
  Emulator::set_input_callback(nullptr);
  live = nullptr;
}

bool Session::load(std::vector<std::uint8_t> image, int system, int region, int mode) {
  if (image.empty()) return false;
  image_ = std::move(image);
  // The script and observer are kept across loads; only the counters and samples start over.
  frames_run_ = frames_sent_ = 0;
  samples_.clear();
  Emulator::set_region(region);
  Emulator::set_port_device(0, DeviceKind::Joypad);
  Emulator::set_port_device(1, DeviceKind::Joypad);
  // The core gets a pointer into image_, which the session keeps.
  const std::uint32_t size = std::uint32_t(image_.size());
  switch (system) {
    case SystemType::GameGear: Emulator::load_gg(image_.data(), size, mode); break;
    case SystemType::Sg1000: Emulator::load_sg1000(image_.data(), size); break;
    default: Emulator::load_sms(image_.data(), size); break;
  }
  Emulator::power();
  return true;
}

// Plain reads with a bound: a folder, a FIFO, a device or a damaged disk
// gives a reason, never an exception, a wait for a writer or a read that goes
// on for ever.
bool read_file(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes, std::string& error) {
  bytes.clear();
  const int fd = open_regular_file(path.c_str(), error);
  if (fd < 0) return false;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(fdopen(fd, "rb"), std::fclose);
  if (!file) {
    error = std::strerror(errno);
    // fdopen failed, so the descriptor is still this code's to close.
    close(fd);
    return false;
  }
  // Asking for one byte more than the limit lets the caller tell a file that fits from one that is
  // too large: with a limit of 4, a 9-byte file returns 5 bytes.
  bytes.resize(limit + 1);
  const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (std::ferror(file.get())) {
    error = std::strerror(errno);
    return false;
  }
  bytes.resize(got);
  return true;
}

bool Session::load_file(const std::string& path, int system, int region, int mode, std::string* error) {
  std::vector<std::uint8_t> bytes;
  std::string reason;
  if (read_file(path, max_file_size, bytes, reason)) {
    if (bytes.empty())
      reason = "the file is empty";
    else if (bytes.size() > max_file_size)
      reason = "larger than any cartridge";
    else
      return load(std::move(bytes), system, region, mode);
  }
  if (error) *error = reason;
  return false;
}

void Session::run_frames(long count) {
  for (long i = 0; i < count; ++i) {
    Emulator::run_frame();
    // Counted after each frame, so while frame n (from 0) runs the input callback reads the script
    // at n.
    ++frames_run_;
  }
}

void Session::video(const std::uint16_t* pixels, std::uint16_t width, std::uint16_t height, int format, int screen) {
  if (!live || screen != 0) return;
  Frame& frame = live->last_;
  // The core's buffer is copied, so last_ stays valid after the callback returns.
  frame.pixels.assign(pixels, pixels + std::size_t(width) * height);
  frame.width = width;
  frame.height = height;
  frame.format = format;
  ++live->frames_sent_;
  if (live->observer_) live->observer_(frame);
}

void Session::audio(std::int32_t left, std::int32_t right, int source) {
  if (!live || source != 0 || !live->keep_samples_) return;
  // Left and right are stored interleaved, each cut to 16 bits by the cast.
  live->samples_.push_back(std::int16_t(left));
  live->samples_.push_back(std::int16_t(right));
}

std::int16_t Session::input(int port, int device, int id) {
  if (!live) return 0;
  const std::uint16_t held = live->script_.buttons(live->frames_run_);
  // The pause button is answered on any port; joypad ids 0 to 6 only on port 0, as 0 or 1.
  if (device == DeviceKind::Pause) return (held >> InputId::Pause) & 1;
  return port == 0 && id < 7 && ((held >> id) & 1);
}

}  // namespace headless
