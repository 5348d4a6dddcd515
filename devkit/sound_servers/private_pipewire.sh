# Sourced by tools/play_pace's scripts, and its pipewire_config by the sound
# server tests (tests/sound_server/): a PipeWire stack of the script's own, as
# Debian 12's desktops run it (pipewire, wireplumber, pipewire-pulse), never
# another one. private_pipewire makes the folder `dir` (removed when the
# script ends, after the processes in `pids` are ended) with its own HOME,
# XDG_RUNTIME_DIR and XDG_CONFIG_HOME, and points every PipeWire and
# PulseAudio client of the script there. start_pipewire LOG starts the three
# daemons (their processes in `servers`; a session bus first, the first time)
# and waits until the null sink "out" is the default sink; stop_pipewire ends
# the daemons, as a restart of the desktop's sound service does.
#
# The sink belongs to the daemon itself (it lingers, no session manager makes
# it), the graph clock is held at 44,100 Hz, and WirePlumber watches no
# cameras and no Bluetooth: nothing of the machine's own devices comes in.

# pipewire_config DIR: the daemons' configuration, in DIR/config (the
# sound tests write theirs through it too).
pipewire_config() {
  mkdir -p "$1/run" "$1/config/pipewire/pipewire.conf.d" "$1/config/wireplumber/main.lua.d" \
    "$1/config/wireplumber/bluetooth.lua.d"
  chmod 700 "$1/run"
  cat >"$1/config/pipewire/pipewire.conf.d/vantrel.conf" <<'EOF'
context.properties = {
    default.clock.rate          = 44100
    default.clock.allowed-rates = [ 44100 ]
}
context.objects = [
    { factory = adapter
        args = {
            factory.name     = support.null-audio-sink
            node.name        = out
            node.description = out
            media.class      = Audio/Sink
            object.linger    = true
            audio.rate       = 44100
            audio.position   = [ FL FR ]
        }
    }
]
EOF
  printf 'v4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n' \
    >"$1/config/wireplumber/main.lua.d/51-vantrel-no-cameras.lua"
  printf 'bluez_monitor.enabled = false\n' >"$1/config/wireplumber/bluetooth.lua.d/51-vantrel-no-bluetooth.lua"
}

private_pipewire() {
  dir=$(mktemp -d)
  pids=
  bus=
  trap 'stop_pipewire; for pid in $pids $bus; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$dir"' EXIT
  pipewire_config "$dir"
  printf 'autospawn = no\n' >"$dir/client.conf"
  export HOME="$dir" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state"
  export PIPEWIRE_RUNTIME_DIR="$dir/run" PULSE_RUNTIME_PATH="$dir/run/pulse" PULSE_CLIENTCONFIG="$dir/client.conf"
  export PULSE_SERVER="unix:$dir/run/pulse/native"
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/run/bus"
  servers=
}
start_pipewire() {
  if [ -z "$bus" ]; then
    dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >>"$1" 2>&1 &
    bus=$!
    for _ in $(seq 50); do
      [ -S "$dir/run/bus" ] && break
      sleep 0.05
    done
  fi
  pipewire >>"$1" 2>&1 &
  pipewire_daemon=$!
  for _ in $(seq 50); do
    [ -S "$dir/run/pipewire-0" ] && break
    sleep 0.05
  done
  wireplumber >>"$1" 2>&1 &
  session_manager=$!
  pipewire-pulse >>"$1" 2>&1 &
  pulse_face=$!
  servers="$pulse_face $session_manager $pipewire_daemon"
  # WirePlumber makes "out" the default once it has looked at the graph.
  for _ in $(seq 100); do
    [ "$(pactl get-default-sink 2>/dev/null)" = out ] && break
    sleep 0.05
  done
}
stop_pipewire() {
  [ -n "${servers:-}" ] || return 0
  kill $servers 2>/dev/null
  wait $servers 2>/dev/null
  servers=
}
