// A sound server of the test's own, as desktops run them: a PulseAudio
// daemon, or PipeWire with WirePlumber and pipewire-pulse, with one null
// sink "out" at 44,100 Hz, on a private HOME, runtime and configuration
// folder (and session bus), so that no other server on the machine ever
// answers. The test process and the servers share the environment it sets.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class PrivateServer {
 public:
  enum class Kind { PulseAudio, PipeWire };

  // Prepares the folder and the environment; starts nothing yet.
  explicit PrivateServer(Kind kind);
  ~PrivateServer();
  PrivateServer(const PrivateServer&) = delete;
  PrivateServer& operator=(const PrivateServer&) = delete;

  // True once the server answers with "out" as its default sink.
  bool start();
  // Ends the daemons, as a restart of the sound service does.
  void stop();
  // PulseAudio: the only sink unloaded, a new one loaded.
  bool unload_sink();
  bool load_sink();

 private:
  pid_t spawn(const std::vector<std::string>& command);
  bool run(const std::vector<std::string>& command);

  Kind kind_;
  std::string dir_;
  std::vector<pid_t> daemons_;
  pid_t bus_ = -1;
};
