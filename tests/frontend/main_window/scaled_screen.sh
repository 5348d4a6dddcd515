#!/bin/sh
# The picture on a screen that Qt scales (the environment given after the
# folders, such as QT_SCALE_FACTOR=2): a Master System game from the recent
# list fills the window's screen to its edges, then fills the whole screen
# after Alt with the keypad's Enter, and the window again after Alt+Return.
# Screenshots go to <output folder>/scaled_screen/<name>-*.png.
# Run as: xvfb-run -a -s "-screen 0 2560x1440x24" (a 16:9 screen) scaled_screen.sh <build folder> <test roms> <output folder> <name> VARIABLE=VALUE...
set -u
build=$1 roms=$2 shots=$3/scaled_screen name=$4
shift 4
mkdir -p "$shots"
. "$(dirname "$0")/../../../scripts/x_window.sh"
program_copy "$build"
shoot() { "$build/devkit/screenshot/vantrel_screenshot" "$shots/$name-$1.png"; }
extent() { "$build/tests/frontend/main_window/picture_extent" "$@"; }
# Below the menu bar the screen is drawn over the whole window.
fills_window() {
  set -- $(extent "$main")
  [ $# -eq 6 ] && [ "$1" -eq 0 ] && [ "$2" -le $(($6 / 8)) ] && [ "$3" -eq "$5" ] && [ $(($2 + $4)) -eq "$6" ]
}
# The picture covers the whole screen (a fullscreen mode of the screen's
# own shape, so no bars are left at its sides).
fills_screen() {
  set -- $(extent)
  [ $# -eq 6 ] && [ "$1" -eq 0 ] && [ "$2" -le $(($6 / 8)) ] && [ "$3" -eq "$5" ] && [ $(($2 + $4)) -eq "$6" ]
}

cat > "$work/config.ini" <<INI
recent0 = sms | $roms/sms/haroldo_NanoWars.sms
video_mode_window = 0
fullscreen_mode_0 = 1280x720
INI

start_window_manager

env "$@" SDL_AUDIODRIVER=dummy "$work/vantrel" &
program=$!
play_first_recent haroldo_NanoWars
# Start held for a fifth of a second at least: what the game does with it
# shows only in the screenshots.
xdotool keydown Return
sleep 0.2
xdotool keyup Return
until_event fills_window || fail "window: picture $(extent "$main")"
shoot 1-window

xdotool key alt+KP_Enter
until_event fills_screen || fail "fullscreen after Alt+keypad Enter: picture $(extent)"
shoot 2-fullscreen

xdotool key alt+Return
until_event fills_window || fail "window after fullscreen: picture $(extent "$main")"
shoot 3-window-again

kill -TERM "$program"
ends "$program" || fail "still running after SIGTERM"
kill "$wm" 2>/dev/null
echo "$name: the picture fills the window, the screen and the window again; screenshots in $shots"
