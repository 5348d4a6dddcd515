/*
 * Runs a private PulseAudio or PipeWire server inside a fresh temporary directory and points this
 * process's environment at it. The constructor sets up the directory and environment, start
 * launches the daemons and waits for a sink, and stop kills them in reverse order. unload_sink and
 * load_sink remove and restore the sink through pactl. The destructor stops everything and deletes
 * the directory.
 */
#include "tests/sound_server/private_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/pulse_probe.h"
#include "tests/support/event_bound.h"

namespace {

using namespace std::chrono_literals;

// A server starts, and takes a sink, in its own time: up to the event bound.
bool wait_until(bool (*ready)(const std::string&), const std::string& what) {
  // Polls every 20 ms; the ready test gets the same string each time.
  return await_event([&] { return ready(what); }, 20ms);
}

bool exists(const std::string& path) { return std::filesystem::exists(path); }
// Ignores its argument; true only once a probe within 500 ms finds a server that has a sink.
bool has_sink(const std::string&) { return probe_pulse_server(500ms) == PulseServer::WithSink; }

}  // namespace

PrivateServer::PrivateServer(Kind kind) : kind_(kind) {
  char pattern[] = "/tmp/vantrel-sound-XXXXXX";
  dir_ = mkdtemp(pattern);
  const std::string run = dir_ + "/run";
  if (kind_ == Kind::PipeWire) {
    // The configuration tools/play_pace's scripts use, written by the script they share.
    const std::string script = VANTREL_SOURCE "/devkit/sound_servers/private_pipewire.sh";
    // Sources the script with its path as $0 and calls its pipewire_config function on the private
    // directory.
    std::system(("sh -c '. \"$0\"; pipewire_config \"$1\"' '" + script + "' '" + dir_ + "'").c_str());
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
    setenv("PIPEWIRE_RUNTIME_DIR", run.c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + run + "/bus").c_str(), 1);
    // Points clients at pipewire-pulse's socket under the runtime directory. The PulseAudio branch
    // below uses the socket that start() passes to module-native-protocol-unix instead.
    setenv("PULSE_SERVER", ("unix:" + run + "/pulse/native").c_str(), 1);
  } else {
    mkdir(run.c_str(), 0700);
    setenv("PULSE_STATE_PATH", (dir_ + "/state").c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + dir_ + "/native").c_str(), 1);
  }
  // Turning autospawn off stops a client that finds no server from launching one, which would end
  // an outage by itself.
  std::ofstream(dir_ + "/client.conf") << "autospawn = no\n";
  setenv("HOME", dir_.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
  setenv("PULSE_RUNTIME_PATH", (run + "/pulse").c_str(), 1);
  setenv("PULSE_CLIENTCONFIG", (dir_ + "/client.conf").c_str(), 1);
}

PrivateServer::~PrivateServer() {
  stop();
  // The bus is kept across stop and start, so it is ended only here, after the servers.
  if (bus_ > 0) {
    kill(bus_, SIGTERM);
    waitpid(bus_, nullptr, 0);
  }
  std::filesystem::remove_all(dir_);
}

pid_t PrivateServer::spawn(const std::vector<std::string>& command) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Each child appends its output to one log in the private directory.
    const int log = open((dir_ + "/servers.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    dup2(log, 1);
    dup2(log, 2);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only if exec failed; the parent sees exit status 127.
    _exit(127);
  }
  return pid;
}

bool PrivateServer::run(const std::vector<std::string>& command) {
  const pid_t pid = spawn(command);
  int status = 0;
  // A failed fork, a signal or a nonzero exit all count as failure.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool PrivateServer::start() {
  if (kind_ == Kind::PulseAudio) {
    // With --daemonize=no the spawned pid is the server itself, so stop can kill and reap it. An
    // idle time of -1 keeps the server alive with no clients, and -n skips the default
    // configuration, so only the two loaded modules exist.
    daemons_.push_back(spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "-L",
                              "module-native-protocol-unix socket=" + dir_ + "/native auth-anonymous=1", "-L",
                              "module-null-sink sink_name=out rate=44100"}));
  } else {
    const std::string run = dir_ + "/run";
    // The D-Bus daemon starts once and must have its socket before PipeWire starts.
    if (bus_ < 0) {
      bus_ = spawn({"dbus-daemon", "--session", "--nofork", "--address=unix:path=" + run + "/bus"});
      if (!wait_until(exists, run + "/bus")) return false;
    }
    daemons_.push_back(spawn({"pipewire"}));
    // Wireplumber and pipewire-pulse connect to PipeWire's socket, so they start only once it
    // exists.
    if (!wait_until(exists, run + "/pipewire-0")) return false;
    daemons_.push_back(spawn({"wireplumber"}));
    daemons_.push_back(spawn({"pipewire-pulse"}));
  }
  // If this or an earlier wait times out, the daemons already spawned stay listed for stop.
  return wait_until(has_sink, "");
}

void PrivateServer::stop() {
  // Killing in reverse order takes down pipewire-pulse and wireplumber before pipewire; waitpid
  // reaps each one.
  for (auto it = daemons_.rbegin(); it != daemons_.rend(); ++it) {
    kill(*it, SIGTERM);
    waitpid(*it, nullptr, 0);
  }
  daemons_.clear();
}

bool PrivateServer::unload_sink() { return run({"pactl", "unload-module", "module-null-sink"}); }

bool PrivateServer::load_sink() {
  // Uses the same sink name and rate as start, then waits until the probe sees the sink.
  return run({"pactl", "load-module", "module-null-sink", "sink_name=out", "rate=44100"}) && wait_until(has_sink, "");
}
