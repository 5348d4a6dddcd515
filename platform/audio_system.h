// The host's sound service, held open while a sound driver exists (SDL's audio
// subsystem, counted by SDL itself, so several holders may coexist). It is
// started and stopped under the reopener's lock (AudioReopener), which also
// restarts it after a loss.
#pragma once

// What a back end's server makes of a ring's stream, in frames: the device
// period to ask for, and how much the server keeps queued beyond the cursor
// on average.
struct StreamShape {
  unsigned period;
  unsigned held;
};

class AudioSystem {
 public:
  AudioSystem() = default;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem() { close(); }

  // False when no audio back end can be started now: no sound server yet, or
  // one that a back end cannot meet (see can_start). Tried again at the next
  // open.
  bool open();
  void close();
  // The back end plays into nothing with a clock of its own that does not
  // keep real time (SDL's dummy driver): pace by the monotonic clock instead.
  bool plays_nothing() const;

  // Whether SDL's back end `driver` (nullptr: the one SDL would choose) may
  // be started now. For the caller that starts it, under the reopener's lock.
  static bool can_start(const char* driver);
  // Sets what the sound server's client library takes from the environment,
  // before a back end starts.
  static void prepare_environment();
  // For SDL's back end `driver` at `rate` frames a second.
  static StreamShape stream_shape(const char* driver, unsigned rate);

 private:
  bool open_ = false;
};
