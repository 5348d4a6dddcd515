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
  // Later opens start the silent back end (it discards what it plays, in
  // real time) whatever the environment asks for; takes effect once no
  // holder keeps the service open.
  static void use_silent_device();

 private:
  bool open_ = false;
};
