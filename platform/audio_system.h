// The host's sound service, held open while a sound driver exists (SDL's audio
// subsystem, counted by SDL itself, so several holders may coexist).
#pragma once

class AudioSystem {
 public:
  AudioSystem() = default;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem() { close(); }

  // False when no audio back end can be started.
  bool open();
  void close();
  // The back end plays into nothing with a clock of its own that does not
  // keep real time (SDL's dummy driver): pace by the monotonic clock instead.
  bool plays_nothing() const;
  // Milliseconds of sound the sound server keeps queued for this process on
  // average, beyond the device's period; 0 when the back end is no sound
  // server. `driver` is SDL's name of the back end.
  static unsigned server_buffer_ms(const char* driver);

 private:
  bool open_ = false;
};
