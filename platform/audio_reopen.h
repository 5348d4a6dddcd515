// Opens the sound rings' devices again after the sound service lost them
// (its server ended or restarted, the device was removed or stood still), or
// never had them (no server yet when the ring opened), on a thread of its own
// about once a second, so that no frame ever waits for a device. Which side
// may touch a ring's device, and the order of the locks, are set out once,
// at the top of audio_ring.h.
//
// A back end whose server went away cannot open a device on the new one
// until the back end itself starts again, which closes every device still
// open. So the back end restarts only once every ring's device is lost; until
// then a lost ring's device is just opened again. A ring whose writer is idle
// (the FM unit's, with FM off) is found lost by the thread itself, once SDL
// reports its device stopped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The side of a ring's device that the reopener works, always under its own
// lock: what a ring gives it when it registers. Reached only through this
// interface, by the reopener (and by a test standing in for it).
class ReopenedDevice {
 public:
  // Opens a paused device at the ring's rate; false when none opens.
  virtual bool open_device() = 0;
  virtual void close_device() = 0;
  // The device did not open: the ring is lost with the others.
  virtual void mark_lost() = 0;
  // Marks a playing ring lost once SDL reports its device stopped; true
  // while the ring is lost.
  virtual bool mark_lost_if_dead() = 0;
  // Opens a new device for a lost ring, whose old one is closed, and hands
  // it to the owner; false when none opens.
  virtual bool reopen_lost_device() = 0;

 protected:
  ~ReopenedDevice() = default;
};

class AudioReopener {
 public:
  // Lives as long as the process: rings are closed from static objects too,
  // after any object of this file would be gone.
  static AudioReopener& instance();

  // A ring's device looked after while this lives. Made, it opens the
  // device (for the ring's owner); a ring whose device does not open is
  // taken on as lost, to be opened with the others. It waits for a try
  // under way, since a restart of the back end closes every device. Ended,
  // it closes the device and lets go of it; the thread ends with the last
  // ring.
  class Registration {
   public:
    explicit Registration(ReopenedDevice& device);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

   private:
    ReopenedDevice& device_;
  };

  // SDL's audio subsystem for a holder (AudioSystem): started, or counted
  // once more; false, counting nothing, when no back end can start now.
  bool start_service();
  void stop_service();

  // A ring found its device lost: tries start, never waiting.
  void lost();
  // The process ends with rings still open: the thread is ended and joined,
  // the rings left as they are.
  void end_at_exit();

 private:
  AudioReopener() = default;
  void add(ReopenedDevice& device);
  void remove(ReopenedDevice& device);
  void run();
  // One try for every lost ring; false when some are still lost.
  bool try_reopen();
  bool restart_service();
  void start();
  // Ends the thread, under way or finished, and joins it; `lock` holds
  // mutex_ and is let go meanwhile.
  void end_thread(std::unique_lock<std::mutex>& lock);

  // Held through each try, so that a ring never closes or opens during one,
  // and while the service starts or stops.
  std::mutex mutex_;
  std::condition_variable wake_;
  // Each added and removed by its ring's Registration.
  std::vector<ReopenedDevice*> devices_;
  std::string driver_;  // the back end a ring last played on
  // The thread started the service itself, none of its holders having been
  // able to, and holds it while it has rings.
  bool holds_service_ = false;
  bool stopping_ = false;
  bool reported_ = false;  // the loss was reported and the return is not yet
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> pending_{false};
};
