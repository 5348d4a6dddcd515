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

class AudioRing;

class AudioReopener {
 public:
  // Lives as long as the process: rings are closed from static objects too.
  static AudioReopener& instance();

  // SDL's audio subsystem for a holder (AudioSystem): started, or counted
  // once more; false, counting nothing, when no back end can start now.
  bool start_service();
  void stop_service();

  // Opens a ring's device (for the ring's owner) and looks after it from
  // then on. A ring whose device does not open is taken on as lost, to be
  // opened with the others. Waits for a try under way, since a restart of
  // the back end closes every device.
  void open(AudioRing* ring);
  // Closes the ring's device and lets go of it; the thread ends with the
  // last ring.
  void close(AudioRing* ring);
  // A ring found its device lost: tries start, never waiting.
  void lost();
  // The process ends with rings still open: the thread is ended and joined,
  // the rings left as they are.
  void end_at_exit();

 private:
  AudioReopener() = default;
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
  std::vector<AudioRing*> rings_;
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
