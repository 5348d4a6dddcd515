# Sourced by the play_pace scripts: a sound server of the script's own, never
# another one, with one null sink "out" at 44,100 Hz.
#
#   private_server KIND  makes the folder `dir` (removed when the script ends,
#                        after the servers and the processes in `pids` are
#                        ended), with its own HOME and runtime folders, and
#                        points every sound client of the script there. KIND:
#     pulseaudio      a PulseAudio daemon
#     pipewire-pulse  PipeWire as Debian 12's desktops run it: pipewire,
#                     wireplumber and pipewire-pulse; SDL takes its
#                     pulseaudio back end, through pipewire-pulse
#     pipewire        the same stack, through SDL's pipewire back end
#   start_sound_server LOG  starts it (its processes in `servers`) and waits
#                           until "out" is the default sink
#   stop_sound_server       ends it
#
# PULSEAUDIO_ROOT, when set, is a folder holding the pulseaudio package and
# the libraries it needs unpacked (dpkg -x), for a machine whose pipewire-pulse
# cannot be installed beside the package: its daemon and modules run in place
# of the installed ones.
# The script sets `repo`, the repository's folder, before sourcing this.
. "$repo/devkit/sound_servers/private_pipewire.sh"

private_server() {
  kind=$1
  servers=
  case $kind in
    pulseaudio)
      dir=$(mktemp -d)
      pids=
      trap 'stop_sound_server; for pid in $pids; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$dir"' EXIT
      mkdir -p "$dir/run"
      chmod 700 "$dir/run"
      printf 'autospawn = no\n' >"$dir/client.conf"
      export HOME="$dir" XDG_RUNTIME_DIR="$dir/run" PULSE_RUNTIME_PATH="$dir/run/pulse" PULSE_STATE_PATH="$dir/state"
      export PULSE_CLIENTCONFIG="$dir/client.conf" PULSE_SERVER="unix:$dir/native"
      unset SDL_AUDIODRIVER
      ;;
    pipewire-pulse | pipewire)
      private_pipewire
      if [ "$kind" = pipewire ]; then export SDL_AUDIODRIVER=pipewire; else unset SDL_AUDIODRIVER; fi
      ;;
    *)
      echo "no such sound server: $kind (pulseaudio, pipewire-pulse or pipewire)" >&2
      exit 2
      ;;
  esac
}

# Run in the background, it takes the place of its shell, so that `$!` is
# the daemon itself.
pulseaudio_daemon() {
  if [ -n "${PULSEAUDIO_ROOT:-}" ]; then
    LD_LIBRARY_PATH="$PULSEAUDIO_ROOT/usr/lib/x86_64-linux-gnu:$PULSEAUDIO_ROOT/usr/lib/x86_64-linux-gnu/pulseaudio${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" \
      exec "$PULSEAUDIO_ROOT/usr/bin/pulseaudio" --dl-search-path="$(echo "$PULSEAUDIO_ROOT"/usr/lib/pulse-*/modules)" "$@"
  else
    exec pulseaudio "$@"
  fi
}

start_sound_server() {
  if [ "$kind" = pulseaudio ]; then
    pulseaudio_daemon -n --daemonize=no --exit-idle-time=-1 \
      -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
      -L "module-null-sink sink_name=out rate=44100" >>"$1" 2>&1 &
    servers=$!
    for _ in $(seq 100); do
      [ "$(pactl get-default-sink 2>/dev/null)" = out ] && break
      sleep 0.05
    done
  else
    start_pipewire "$1"
  fi
}

stop_sound_server() {
  if [ "$kind" = pulseaudio ]; then
    [ -n "$servers" ] || return 0
    kill $servers 2>/dev/null
    wait $servers 2>/dev/null
    servers=
  else
    stop_pipewire
  fi
}
