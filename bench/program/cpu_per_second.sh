#!/bin/sh
# CPU seconds the whole program spends per emulated second, playing a busy
# cartridge at real time under Xvfb with openbox, sound on through SDL's
# silent device: once in the 1x window (320x240) and once in the 2x window
# (640x480). The program is paced by its sound output, so a wall second is an
# emulated second; the CPU time is the process's user + system time over the
# measured stretch, read from /proc.
# Xvfb's GL is software, so the program draws with SDL's software renderer;
# SDL_RENDER_DRIVER=opengl in the environment measures the GL path instead.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" bench/program/cpu_per_second.sh <build folder> <test roms> [seconds]
set -u
build=$1 roms=$2 seconds=${3:-20}
cartridge=${CARTRIDGE:-$roms/sms/haroldo_NanoWars.sms}
ticks=$(getconf CLK_TCK)
. "$(dirname "$0")/../../scripts/x_window.sh"
start_window_manager

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One run: $1 the window mode index.
measure() {
  work=$(mktemp -d)
  cp "$build/vantrel" "$work/" && cp -r "$build/language" "$work/"
  printf 'recent0 = sms | %s\nvideo_mode_window = %s\n' "$cartridge" "$1" > "$work/config.ini"
  SDL_AUDIODRIVER=dummy "$work/vantrel" &
  program=$!
  main=$(window 'Vantrel 1\.0\.3')
  xdotool windowactivate --sync "$main"
  xdotool mousemove --window "$main" 15 10 click 1
  sleep 0.4
  xdotool key Up Up Right Return  # File, Recent files, the first entry
  # The title names the cartridge once it runs.
  name=$(basename "$cartridge" | sed 's/\.[^.]*$//')
  if [ -z "$(window "$name")" ]; then
    echo "$2 window: the cartridge did not start"
    kill "$program"
    wait "$program"
    rm -rf "$work"
    return
  fi
  sleep 3                          # past the start
  start=$(cpu_ticks "$program")
  sleep "$seconds"
  end=$(cpu_ticks "$program")
  title=$(xdotool getwindowname "$main")
  xdotool windowactivate --sync "$main" key alt+F4
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill "$program" 2>/dev/null  # still there: a menu took the keys
  wait "$program"
  rm -rf "$work"
  awk -v t="$((end - start))" -v hz="$ticks" -v s="$seconds" -v mode="$2" -v cart="$title" \
    'BEGIN { printf "%s window, %s: %.4f CPU-s per emulated second (%d ticks over %d s)\n", mode, cart, t / hz / s, t, s }'
}

measure 0 "1x (320x240)"
measure 2 "2x (640x480)"
kill "$wm" 2>/dev/null
