#include "tests/audio_driver/stepped_device.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/audio_backend.h"
#include "platform/audio_ring.h"
#include "tests/audio_driver/sdl_ring.h"
#include "tests/support/event_bound.h"

namespace {

constexpr unsigned kFrameBytes = 4;

// More periods than the pipe and the C library's buffer before it hold.
constexpr unsigned kMostPeriodsHeld = 64;

std::int64_t nanoseconds(unsigned frames, unsigned rate) {
  return static_cast<std::int64_t>(static_cast<double>(frames) * 1e9 / rate);
}

}  // namespace

// The device moves only while its ring waits on it.
class SteppedDevice::Ring final : public SdlRing {
 public:
  explicit Ring(SteppedDevice& device) : device_(device) {}
  ~Ring() override { close(); }

  bool open(unsigned rate, unsigned bytes) override {
    close();
    // The device of this ring, and any opened again in its place, writes
    // into the pipe.
    setenv("SDL_DISKAUDIOFILE", device_.path_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    if (!ring_.open(rate, bytes)) return false;
    device_.rate_ = rate;
    return true;
  }
  void close() override {
    if (!ring_.is_open()) return;
    std::thread reader([this] { device_.read_to_end(); });
    ring_.close();
    reader.join();
    device_.rate_ = 0;
  }
  // Plays the device until the cursor reaches `target`, or for `timeout`
  // by the test's clock. Between two periods the ring's cursor moves on in
  // real time, up to the end of what the device took.
  void wait_for_cursor(std::uint64_t target, std::chrono::milliseconds timeout) override {
    const std::int64_t deadline = device_.now_ + std::chrono::nanoseconds(timeout).count();
    while (ring_.device_alive() && ring_.playing() && ring_.cursor() < target) {
      if (ring_.taken() >= target) {
        // Taken: the cursor gets there in real time, up to the event bound.
        ring_.wait_for_cursor(target, std::chrono::duration_cast<std::chrono::milliseconds>(kEventBound));
      } else {
        if (device_.now_ >= deadline) return;
        device_.play_to_next_period();
      }
    }
  }

 private:
  SteppedDevice& device_;
};

SteppedDevice::SteppedDevice(std::string path) : path_(std::move(path)) {
  unlink(path_.c_str());
  if (mkfifo(path_.c_str(), 0600) != 0) {
    ADD_FAILURE() << "no pipe at " << path_ << ": " << std::strerror(errno);
    return;
  }
  // Open before the device, which waits for a reader as it opens.
  pipe_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
  if (pipe_ < 0) {
    ADD_FAILURE() << "the pipe " << path_ << " could not be opened: " << std::strerror(errno);
    return;
  }
  // The least the pipe holds, so the device stays within a few periods of
  // what the test has read.
  fcntl(pipe_, F_SETPIPE_SZ, 4096);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  if (!system_.open()) ADD_FAILURE() << "SDL's disk device could not be started";
}

SteppedDevice::~SteppedDevice() {
  unsetenv("SDL_DISKAUDIODELAY");
  if (pipe_ >= 0) close(pipe_);
  unlink(path_.c_str());
}

DSound::BufferMaker SteppedDevice::maker() {
  return [this] { return std::make_unique<Ring>(*this); };
}

unsigned SteppedDevice::period_frames(unsigned rate) { return audio_backend::stream_shape("disk", rate).period; }

// Bytes of the pipe; false at its end (no device writes it) or when none
// came within the event bound: the device writes a period it has been let
// write in its own time, a machine however busy in milliseconds.
bool SteppedDevice::read_bytes(unsigned bytes) {
  const auto give_up = std::chrono::steady_clock::now() + kEventBound;
  for (unsigned got = 0; got < bytes;) {
    const int n = read_some(bytes - got);
    if (n == 0) return false;  // the device closed
    if (n > 0) {
      got += static_cast<unsigned>(n);
      continue;
    }
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the device wrote nothing to the pipe";
      return false;
    }
    pollfd ready{pipe_, POLLIN, 0};
    poll(&ready, 1, 100);
  }
  return true;
}

// At most `bytes` of what the pipe holds now: their count, 0 at its end, -1
// when it is empty but a device still writes it.
int SteppedDevice::read_some(unsigned bytes) {
  std::uint8_t chunk[4096];
  for (;;) {
    const ssize_t n = read(pipe_, chunk, std::min<std::size_t>(bytes, sizeof chunk));
    if (n >= 0) {
      heard_.insert(heard_.end(), chunk, chunk + n);
      return static_cast<int>(n);
    }
    if (errno != EINTR) return -1;
  }
}

std::vector<std::int16_t> SteppedDevice::heard() const {
  std::vector<std::int16_t> samples(heard_.size() / 2);
  std::memcpy(samples.data(), heard_.data(), samples.size() * 2);
  return samples;
}

bool SteppedDevice::play_period() {
  if (rate_ == 0) return false;
  const unsigned frames = period_frames(rate_);
  now_ += nanoseconds(frames, rate_);
  return read_bytes(frames * kFrameBytes);
}

// SDL writes the file through a buffer of its C library, a few periods at a
// time, so a period read lets the device on only once the pipe has room for
// the whole buffer.
void SteppedDevice::play_to_next_period() {
  const std::uint64_t periods = AudioRing::all_periods();
  for (unsigned read = 0; AudioRing::all_periods() == periods; ++read) {
    if (read == kMostPeriodsHeld) {
      ADD_FAILURE() << "the device took no period";
      return;
    }
    if (!play_period()) return;
  }
}

void SteppedDevice::play_until(std::int64_t time) {
  while (rate_ != 0 && now_ < time) play_period();
  if (now_ < time) now_ = time;
}

// Up to the event bound: a closing device ends its writes in its own time.
void SteppedDevice::read_to_end() {
  const auto give_up = std::chrono::steady_clock::now() + kEventBound;
  while (read_some(4096) != 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the closing device never ended its writes";
      return;
    }
    pollfd ready{pipe_, POLLIN, 0};
    poll(&ready, 1, 100);
  }
}
