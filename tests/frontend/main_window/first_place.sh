#!/bin/sh
# The first window's place: started with window size $3 (an index of the
# window-size menu) on a screen of its own size, the whole window, frame
# included, lies inside the work area, as it does after the same size is
# chosen from the menu. The screenshot goes to <output folder>/first_place/.
# Run as: xvfb-run -a -s "-screen 0 WxHx24" first_place.sh <build folder> <output folder> <window size index>
set -u
build=$1 shots=$2/first_place index=$3
mkdir -p "$shots"
. "$(dirname "$0")/../../../scripts/x_window.sh"
program_copy "$build"
printf 'video_mode_window = %s\n' "$index" > "$work/config.ini"

start_window_manager

SDL_AUDIODRIVER=dummy "$work/vantrel" &
program=$!
main=$(window 'Vantrel 1\.0\.3')
[ -n "$main" ] || fail "no main window"
screen=$(xdotool getdisplaygeometry | tr ' ' x)
# Inside the work area, frame and all: left top right bottom against the area's.
inside() {
  set -- $("$build/tests/frontend/main_window/frame_extent" "$main")
  [ $# -eq 8 ] && [ "$1" -ge "$5" ] && [ "$2" -ge "$6" ] && [ "$3" -le "$7" ] && [ "$4" -le "$8" ] &&
    [ $(($2 - $6)) -le $(($8 - $4 + 1)) ] && [ $(($8 - $4)) -le $(($2 - $6 + 1)) ]
}
# Centred too, where the window's height leaves room (it is cut to the area's height where not).
# Waited for: the window manager frames and places the window in its own time.
until_event inside || fail "size $index on $screen at start: frame $("$build/tests/frontend/main_window/frame_extent" "$main")"
at_start=$("$build/tests/frontend/main_window/frame_extent" "$main")
until_event drawn "$main" || fail "the main window was never painted"
"$build/devkit/screenshot/vantrel_screenshot" "$shots/size-$index-on-$screen.png"

kill -TERM "$program"
ends "$program" || fail "still running after SIGTERM"
kill "$wm" 2>/dev/null
echo "size $index on $screen: frame and work area $at_start"
