// The owner's unpause and the reopener's take of the device never overlap. A
// stand-in for the reopener takes the device just as the owner is about to
// unpause it (SDL_PauseAudioDevice is wrapped at link time for this test
// alone): the device it opened in the old one's place, under the same id,
// must stay paused until the owner takes it.
#include "platform/audio_reopen.h"
#include "platform/audio_ring.h"
#include "platform/audio_system.h"
#include "tests/audio_driver/open_device.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace {

// Run once, on the owner's thread, at its next unpause.
std::function<void()> at_next_unpause;

}  // namespace

extern "C" {
void __real_SDL_PauseAudioDevice(SDL_AudioDeviceID device, int pause_on);
void __wrap_SDL_PauseAudioDevice(SDL_AudioDeviceID device, int pause_on) {
  if (pause_on == 0 && at_next_unpause) std::exchange(at_next_unpause, nullptr)();
  __real_SDL_PauseAudioDevice(device, pause_on);
}
}

namespace {

// Takes the ring's device as the reopener's thread does, from a thread of
// its own, and waits a while for it: long enough for a take that nothing
// holds back to be done before the owner goes on, on a machine however
// busy. The wait is the one thing here that runs on time, and it cannot
// turn the test red: a right ring holds the take back, and the owner goes
// on at the bound; the bound only decides how slow a wrong ring's take may
// be and still show.
class Taker {
 public:
  explicit Taker(ReopenedDevice& device)
      : thread_([this, &device] {
          device.mark_lost();
          device.close_device();
          taken_by_reopener_ = device.reopen_lost_device();
          done_ = true;
        }) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!done_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Taker() { join(); }
  Taker(const Taker&) = delete;
  Taker& operator=(const Taker&) = delete;
  bool join() {
    if (thread_.joinable()) thread_.join();
    return taken_by_reopener_;
  }

 private:
  std::atomic<bool> done_{false};
  bool taken_by_reopener_ = false;
  std::thread thread_;
};

class UnpauseWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    ASSERT_TRUE(system_.open());
  }
  // At the owner's next unpause the device is taken; true once done.
  void take_at_next_unpause(AudioRing& ring) {
    at_next_unpause = [this, &ring] { taker_.emplace(ring); };
  }
  bool taken() { return taker_ && taker_->join(); }
  AudioSystem system_;
  std::optional<Taker> taker_;
};

}  // namespace

TEST_F(UnpauseWindowTest, ADeviceTakenAtTheUnpauseStaysPausedUntilTheOwnerTakesIt) {
  for (const bool while_opening : {true, false}) {
    AudioRing ring;
    if (while_opening) {
      take_at_next_unpause(ring);
      ASSERT_TRUE(ring.open(44100, 21168));
    } else {
      ASSERT_TRUE(ring.open(44100, 21168));
      ASSERT_TRUE(Taker(ring).join());  // a new device, which the owner takes
      take_at_next_unpause(ring);
      ASSERT_TRUE(ring.take_new_device());
    }
    ASSERT_TRUE(taken()) << while_opening;
    taker_.reset();
    const SDL_AudioDeviceID device = open_device();
    ASSERT_NE(device, 0u) << while_opening;
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PAUSED) << while_opening;
    EXPECT_FALSE(ring.device_alive()) << while_opening;
    // The owner takes it at its next look, and it plays.
    ASSERT_TRUE(ring.take_new_device()) << while_opening;
    EXPECT_EQ(SDL_GetAudioDeviceStatus(open_device()), SDL_AUDIO_PLAYING) << while_opening;
    EXPECT_TRUE(ring.device_alive()) << while_opening;
  }
}
