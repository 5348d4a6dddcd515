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

private:
  bool open_ = false;
};
