#include "platform/audio_reopen.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "platform/audio_backend.h"

namespace {

constexpr std::chrono::seconds kTryEvery{1};

// The program never closes its own rings: the thread, under way or finished,
// is ended and joined when the process ends, after what the process itself
// registered to run then, and never left running behind the exit.
struct EndAtExit {
  ~EndAtExit() { AudioReopener::instance().end_at_exit(); }
} end_at_exit;

}  // namespace

AudioReopener& AudioReopener::instance() {
  static auto* reopener = new AudioReopener;
  return *reopener;
}

bool AudioReopener::start_service() {
  std::lock_guard lock(mutex_);
  audio_backend::prepare_environment();
  // A service already running is only counted: no back end starts.
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && !audio_backend::can_start(nullptr)) return false;
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void AudioReopener::stop_service() {
  std::lock_guard lock(mutex_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioReopener::Registration::Registration(ReopenedDevice& device) : device_(device) {
  AudioReopener::instance().add(device);
}

AudioReopener::Registration::~Registration() { AudioReopener::instance().remove(device_); }

void AudioReopener::add(ReopenedDevice& device) {
  {
    std::lock_guard lock(mutex_);
    devices_.push_back(&device);
    if (device.open_device()) {
      if (const char* driver = SDL_GetCurrentAudioDriver()) driver_ = driver;
      return;
    }
    // No server yet, or it went away and is not back: the ring is lost with
    // the others and opens with them.
    device.mark_lost();
  }
  lost();
}

void AudioReopener::remove(ReopenedDevice& device) {
  std::unique_lock lock(mutex_);
  devices_.erase(std::remove(devices_.begin(), devices_.end(), &device), devices_.end());
  device.close_device();
  if (!devices_.empty()) return;
  end_thread(lock);
  if (holds_service_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  holds_service_ = false;
}

void AudioReopener::end_at_exit() {
  std::unique_lock lock(mutex_);
  end_thread(lock);
}

void AudioReopener::end_thread(std::unique_lock<std::mutex>& lock) {
  if (!thread_.joinable()) return;
  std::thread ending = std::move(thread_);
  stopping_ = true;
  lock.unlock();
  wake_.notify_all();
  ending.join();
  lock.lock();
  stopping_ = false;
  running_ = false;
}

void AudioReopener::lost() {
  pending_ = true;
  if (!running_.exchange(true)) start();
}

void AudioReopener::start() {
  std::lock_guard lock(mutex_);
  // The thread before has finished: it let go of the lock for the last time.
  if (thread_.joinable()) thread_.join();
  thread_ = std::thread(&AudioReopener::run, this);
}

void AudioReopener::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    pending_ = false;
    if (!try_reopen()) {
      wake_.wait_for(lock, kTryEvery, [this] { return stopping_; });
      continue;
    }
    running_ = false;
    // A ring lost after the look above started no thread of its own. The
    // thread that ends here is joined by the next one's start, by the last
    // ring's close, or at the process's end.
    if (!pending_ || running_.exchange(true)) return;
  }
}

bool AudioReopener::try_reopen() {
  std::vector<ReopenedDevice*> lost;
  for (ReopenedDevice* device : devices_)
    if (device->mark_lost_if_dead()) lost.push_back(device);
  if (lost.empty()) return true;
  if (!reported_)
    std::fprintf(stderr,
                 driver_.empty()
                     ? "Sound: no sound device could be opened; the game goes on silently while it is tried "
                       "again.\n"
                     : "Sound: the sound device was lost; the game goes on silently while it is tried again.\n");
  reported_ = true;
  for (ReopenedDevice* device : lost) device->close_device();
  // Restarting the back end closes every device: only when none plays.
  if (lost.size() == devices_.size() && !restart_service()) return false;
  bool all = true;
  for (ReopenedDevice* device : lost) all &= device->reopen_lost_device();
  if (!all) return false;
  if (const char* driver = SDL_GetCurrentAudioDriver()) driver_ = driver;
  std::fprintf(stderr, "Sound: the sound device is back.\n");
  reported_ = false;
  return true;
}

// The back end the rings played on starts again, or, before any played,
// whichever SDL chooses. Where no holder could start the service, the thread
// starts it and holds it itself.
bool AudioReopener::restart_service() {
  const char* driver = driver_.empty() ? nullptr : driver_.c_str();
  if (!audio_backend::can_start(driver)) return false;
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return SDL_AudioInit(driver) == 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  holds_service_ = true;
  return true;
}
