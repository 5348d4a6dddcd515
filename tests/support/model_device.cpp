/*
 * A simulated audio device driven by a shared simulated clock: advancing the clock makes each open
 * device consume whole periods from its ring as their due times pass. Opening registers the device
 * with the clock and closing removes it. Losing and regaining the device restarts its ring, clock
 * and period count. The cursor is reported in bytes, while periods, the device clock and waits
 * work in 4-byte frames.
 */
#include "tests/support/model_device.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned kFrameBytes = 4;

}  // namespace

void ModelClock::advance_to(std::int64_t time) {
  // Time never runs backwards; an earlier time is ignored.
  if (time < now_) return;
  now_ = time;
  for (ModelDevice* device : devices_) device->play_until(time);
}

ModelDevice::ModelDevice(ModelClock& clock, unsigned period, unsigned delay, unsigned burst)
    : clock_(clock), period_(period), delay_(delay), burst_(burst) {}

bool ModelDevice::open(unsigned rate, unsigned bytes) {
  // Closing first keeps a reopened device from being registered twice.
  close();
  ring_.reset(bytes);
  rate_ = rate;
  device_clock_.set_rate(rate);
  device_clock_.set_slack(4 * period_);
  device_clock_.restart(0);
  opened_at_ = clock_.now();
  periods_ = 0;
  open_ = true;
  lost_ = back_ = false;
  playing_ = false;
  clock_.devices_.push_back(this);
  return true;
}

void ModelDevice::drop_device() {
  // Each loss counts once, however often it is reported.
  if (!open_ || lost_) return;
  lost_ = true;
  ++drops;
}

bool ModelDevice::take_new_device() {
  // A replacement is taken only after the lost device has been marked back.
  if (!open_ || !lost_ || !back_) return false;
  ring_.fill_silence();
  ring_.set_read_position(0);
  device_clock_.restart(0);
  opened_at_ = clock_.now();
  periods_ = 0;
  lost_ = back_ = false;
  ++reopens;
  return true;
}

void ModelDevice::close() {
  if (!open_) return;
  open_ = false;
  auto& all = clock_.devices_;
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// A server that asks for `burst` periods at once asks when the last of them
// falls due, so the device takes them together.
std::int64_t ModelDevice::period_time(std::uint64_t n) const {
  // With period 256 at rate 48000 and burst 2, periods 0 and 1 both fall due about 5.33 ms after
  // opening, periods 2 and 3 about 16 ms after.
  const std::uint64_t asked = n / burst_ * burst_ + burst_ - 1;
  return opened_at_ + static_cast<std::int64_t>(static_cast<double>(asked) * period_ * 1e9 / rate_);
}

void ModelDevice::play_until(std::int64_t time) {
  std::vector<std::uint8_t> out(period_ * kFrameBytes);
  for (std::int64_t t = period_time(periods_); t <= time; t = period_time(++periods_)) {
    // Skipped periods still advance periods_, so their time passes without data being taken.
    if (!playing_ || lost_ || t < starts_at_) continue;
    const std::uint64_t start = ring_.taken() / kFrameBytes;
    short_periods += ring_.take(out.data(), period_ * kFrameBytes, 1 << 16);
    device_clock_.period(t, start, period_);
    if (!keep_heard) continue;
    // Each frame is stored as one 32-bit word of its four bytes.
    for (unsigned i = 0; i < period_; ++i) {
      std::uint32_t frame;
      std::memcpy(&frame, out.data() + i * kFrameBytes, kFrameBytes);
      heard.push_back(frame);
    }
  }
}

std::uint64_t ModelDevice::cursor() { return device_clock_.cursor(clock_.now()) * kFrameBytes; }

void ModelDevice::set_play_cursor(unsigned offset) {
  ring_.set_read_position(offset);
  // The device clock restarts at the frame the new read position corresponds to.
  device_clock_.restart(ring_.taken() / kFrameBytes);
}

// Time runs on to the moment the cursor reaches the target, or to the
// timeout.
void ModelDevice::wait_for_cursor(std::uint64_t target, std::chrono::milliseconds timeout) {
  const std::int64_t deadline = clock_.now() + std::chrono::nanoseconds(timeout).count();
  // Rounded up to whole frames: a target of 10 bytes waits for frame 3.
  const std::uint64_t frame = (target + kFrameBytes - 1) / kFrameBytes;
  while (open_ && !lost_ && playing_ && clock_.now() < deadline) {
    const std::uint64_t now = device_clock_.cursor(clock_.now());
    if (now >= frame) return;
    std::int64_t next = period_time(periods_);
    // Once the frame lies in data already taken, time steps straight to when the cursor reaches
    // it, one nanosecond past so the cursor is there.
    if (frame <= device_clock_.taken_end())
      next = std::min(next, clock_.now() + static_cast<std::int64_t>((frame - now) * 1e9 / rate_) + 1);
    clock_.advance_to(std::min(next, deadline));
  }
}
