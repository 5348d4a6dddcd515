// The writer's wait on the device's cursor: over once the cursor is due to
// have moved on, and never held past its timeout by a device that does not
// play.
#include "platform/audio_ring.h"
#include "platform/audio_system.h"
#include "tests/audio_driver/open_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Far longer than any device period: a wait that lasts anywhere near this
// long was not woken by the device. Half of it is the bound of a wait the
// device ends, far beyond what a busy machine takes to wake the waiter.
constexpr milliseconds kLong{10000};

class AudioRingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ASSERT_TRUE(system_.open());
    ASSERT_TRUE(ring_.open(44100, 21168));
    ring_.play();
  }
  // Waits for the cursor to pass `seen` by a frame.
  milliseconds waited(std::uint64_t seen, milliseconds timeout) {
    const auto start = Clock::now();
    ring_.wait_for_cursor(seen + 4, timeout);
    return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
  }
  AudioSystem system_;
  AudioRing ring_;
};

}  // namespace

// A wait may end at the device's next period before the cursor has moved;
// the cursor moves on within a few of them.
TEST_F(AudioRingTest, PlayingDeviceWakesTheWaiter) {
  for (int i = 0; i < 20; ++i) {
    const std::uint64_t seen = ring_.cursor();
    const auto start = Clock::now();
    while (ring_.cursor() == seen && Clock::now() - start < kLong) ASSERT_LT(waited(seen, kLong), kLong / 2);
    ASSERT_LT(Clock::now() - start, kLong / 2);
  }
}

TEST_F(AudioRingTest, HeldDeviceLetsTheWaiterGoAtTheTimeout) {
  const SDL_AudioDeviceID device = open_device();
  ASSERT_NE(device, 0u);
  const HeldDevice held(device);
  // The cursor plays out the last period taken: a lower bound on time, which
  // a busy machine only lengthens.
  std::this_thread::sleep_for(milliseconds(30));
  const std::uint64_t seen = ring_.cursor();
  EXPECT_GE(waited(seen, milliseconds(50)), milliseconds(50));
  EXPECT_EQ(ring_.cursor(), seen);
}

TEST_F(AudioRingTest, StoppedRingKeepsItsCursor) {
  ring_.stop();
  ring_.wait_for_cursor(ring_.cursor() + 44100 * 4, milliseconds(50));  // a period in flight
  const std::uint64_t seen = ring_.cursor();
  EXPECT_GE(waited(seen, milliseconds(100)), milliseconds(100));
  EXPECT_EQ(ring_.cursor(), seen);
}

TEST_F(AudioRingTest, ClosedRingNeverWaits) {
  ring_.close();
  EXPECT_LT(waited(0, kLong), kLong / 2);
}
