// The one audio device a test has open, found through SDL itself since the
// drivers keep their device ids to themselves, and a way to stop it taking
// frames while SDL still counts it as playing.
#pragma once

#include <SDL2/SDL.h>

#include <condition_variable>
#include <mutex>
#include <thread>

inline SDL_AudioDeviceID open_device() {
  for (SDL_AudioDeviceID id = 1; id < 64; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  return 0;
}

// Holds SDL's lock of a device from a thread of its own while it lives: the
// device thread waits for it before each period, so the cursor stands still.
// The thread takes no other lock, as SDL's own device thread takes ours only
// after SDL's, never the other way.
class HeldDevice {
 public:
  explicit HeldDevice(SDL_AudioDeviceID device)
      : thread_([this, device] {
          SDL_LockAudioDevice(device);
          std::unique_lock lock(mutex_);
          held_ = true;
          changed_.notify_all();
          changed_.wait(lock, [this] { return released_; });
          SDL_UnlockAudioDevice(device);
        }) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_; });
  }
  ~HeldDevice() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  HeldDevice(const HeldDevice&) = delete;
  HeldDevice& operator=(const HeldDevice&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
  std::thread thread_;
};
