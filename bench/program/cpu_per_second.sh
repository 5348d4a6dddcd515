#!/bin/sh
# CPU seconds the whole program spends per emulated second, playing a busy
# cartridge at real time under Xvfb with openbox, sound on through SDL's
# silent device, in each of the cases named (all of them when none is):
# 320x240, 640x480 and 1280x960 (the window modes of those sizes) and
# fullscreen (a fullscreen mode of the display's own size, entered with
# Alt+Return), each also with "+ntsc" for the NTSC software filter. The
# program is paced by its sound output, so a wall second is an emulated
# second; the CPU time is the process's user + system time over the measured
# stretch, read from /proc.
# Xvfb's GL is software, so the program draws with SDL's software renderer;
# SDL_RENDER_DRIVER=opengl in the environment measures the GL path instead.
# PIN (a taskset CPU list) pins the program, CARTRIDGE picks another game.
# Run as: xvfb-run -a -s "-screen 0 1920x1080x24" bench/program/cpu_per_second.sh <program folder> <test roms> [seconds] [case...]
# (the program folder holds vantrel and language/, as a build folder does).
# One line a case: "<case> <CPU-s per emulated second>"; bench/program/compare.sh
# interleaves two programs with it.
set -u
program_folder=$1 roms=$2 seconds=${3:-20}
shift $(($# < 3 ? $# : 3))
cases=${*:-320x240 640x480 1280x960 fullscreen 320x240+ntsc 640x480+ntsc 1280x960+ntsc fullscreen+ntsc}
cartridge=${CARTRIDGE:-$roms/sms/haroldo_NanoWars.sms}
ticks=$(getconf CLK_TCK)
. "$(dirname "$0")/../../scripts/x_window.sh"
start_window_manager

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One run of the case $1.
measure() {
  size=${1%+ntsc}
  ntsc=0
  [ "$size" = "$1" ] || ntsc=1
  case $size in
    320x240) mode=0 ;;
    640x480) mode=2 ;;
    1280x960) mode=7 ;;
    fullscreen) mode=0 ;;
    *)
      echo "$1 unknown case"
      return
      ;;
  esac
  work=$(mktemp -d)
  cp "$program_folder/vantrel" "$work/" && cp -r "$program_folder/language" "$work/"
  {
    printf 'recent0 = sms | %s\nvideo_mode_window = %s\nvideo_filter_sw = %s\n' "$cartridge" "$mode" "$ntsc"
    printf 'fullscreen_mode_0 = %s\nvideo_mode_fullscreen = 0\n' "$(xdotool getdisplaygeometry | tr ' ' x)"
  } >"$work/config.ini"
  if [ -n "${PIN-}" ]; then
    SDL_AUDIODRIVER=dummy taskset -c "$PIN" "$work/vantrel" &
  else
    SDL_AUDIODRIVER=dummy "$work/vantrel" &
  fi
  program=$!
  main=$(window 'Vantrel 1\.0\.3')
  xdotool windowactivate --sync "$main"
  xdotool mousemove --window "$main" 15 10 click 1
  sleep 0.4
  xdotool key Up Up Right Return # File, Recent files, the first entry
  # The title names the cartridge once it runs.
  name=$(basename "$cartridge" | sed 's/\.[^.]*$//')
  if [ -z "$(window "$name")" ]; then
    echo "$1 the cartridge did not start"
    kill "$program"
    wait "$program"
    rm -rf "$work"
    return
  fi
  [ "$size" != fullscreen ] || xdotool windowactivate --sync "$main" key alt+Return
  sleep 3 # past the start
  start=$(cpu_ticks "$program")
  sleep "$seconds"
  end=$(cpu_ticks "$program")
  [ "$size" != fullscreen ] || xdotool windowactivate --sync "$main" key alt+Return
  xdotool windowactivate --sync "$main" key alt+F4
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill "$program" 2>/dev/null # still there: a menu took the keys
  wait "$program"
  rm -rf "$work"
  awk -v t="$((end - start))" -v hz="$ticks" -v s="$seconds" -v c="$1" 'BEGIN { printf "%s %.4f\n", c, t / hz / s }'
}

for c in $cases; do measure "$c"; done
kill "$wm" 2>/dev/null
