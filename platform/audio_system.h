// The host's sound service, held open while a sound driver exists (SDL's audio
// subsystem, counted by SDL itself, so several holders may coexist). It is
// started and stopped under the reopener's lock (AudioReopener), which also
// restarts it after a loss.
#pragma once

class AudioSystem {
 public:
  AudioSystem() = default;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem() { close(); }

  // False when no audio back end can be started now: no sound server yet, or
  // one that a back end cannot meet (audio_backend::can_start). Tried again
  // at the next open.
  bool open();
  void close();
  // The back end plays into nothing with a clock of its own that does not
  // keep real time (SDL's dummy driver): pace by the monotonic clock instead.
  bool plays_nothing() const;

 private:
  bool open_ = false;
};
