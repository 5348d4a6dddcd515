# Sourced by the play_pace scripts: a PulseAudio daemon of the script's own,
# never another one. private_pulse makes the folder `dir` (removed when the
# script ends, after the processes in `pids` are ended) and points every
# PulseAudio client of the script at a socket in it; start_pulse LOG starts a
# daemon there with one null sink, "out" (its process in `server`), and
# waits until it answers.
private_pulse() {
  dir=$(mktemp -d)
  pids=
  trap 'for pid in $pids; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$dir"' EXIT
  mkdir -p "$dir/run"
  chmod 700 "$dir/run"
  printf 'autospawn = no\n' >"$dir/client.conf"
  export HOME="$dir" XDG_RUNTIME_DIR="$dir/run" PULSE_RUNTIME_PATH="$dir/run/pulse" PULSE_STATE_PATH="$dir/state"
  export PULSE_CLIENTCONFIG="$dir/client.conf" PULSE_SERVER="unix:$dir/native"
}
start_pulse() {
  pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    -L "module-null-sink sink_name=out rate=44100" >"$1" 2>&1 &
  server=$!
  for _ in $(seq 50); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
}
