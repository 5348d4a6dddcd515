#!/bin/sh
# Two copies of the program on one folder: the second tells the player that
# Vantrel already runs with that folder (an error box, answered with Return)
# and ends with 1 before it reads or writes anything there, while the first
# runs on. Once the first has crashed (SIGKILL) the folder is free again: a
# third copy starts as usual and writes its config.ini at the end.
# The second copy's box is shot to <output folder>/second_copy.png.
# Run as: xvfb-run -a second_copy_test.sh <build folder> <output folder>
set -u
export SDL_AUDIODRIVER=dummy
build=$1 shots=$2
mkdir -p "$shots"
. "$(dirname "$0")/../../scripts/x_window.sh"
program_copy "$build"
printf 'audio_volume = 80\n' > "$work/config.ini"

start_window_manager
fail() { echo "FAIL: $*$(shown_windows)"; kill -9 "$first" 2>/dev/null; kill "$wm" 2>/dev/null; exit 1; }

"$work/vantrel" &
first=$!
[ -n "$(window 'Vantrel 1\.0\.3')" ] || fail "no main window of the first copy"
# Read at its start; what the second copy does with the folder shows from here on.
rm "$work/config.ini"

"$work/vantrel" &
second=$!
box=$(window "Vantrel Error")
[ -n "$box" ] || { kill "$second"; fail "no box for the second copy"; }
shoot_box "$box" "$shots/second_copy.png"
xdotool key Return
ends "$second" || fail "the second copy still runs after its box"
[ "$code" -eq 1 ] || fail "second copy's exit code $code"
[ ! -e "$work/config.ini" ] || fail "the second copy wrote config.ini"
kill -0 "$first" 2>/dev/null || fail "the first copy ended too"

kill -9 "$first"
wait "$first"
"$work/vantrel" &
third=$!
box=$(window "Vantrel Warning")  # cfg_load: the file is gone
[ -n "$box" ] || { kill "$third"; fail "the third copy did not start as usual"; }
xdotool windowactivate --sync "$box" key Return
main=$(window 'Vantrel 1\.0\.3')
[ -n "$main" ] || { kill "$third"; fail "no main window of the third copy"; }
xdotool windowactivate --sync "$main" key alt+F4
ends "$third" || fail "the third copy still runs after Alt+F4"
kill "$wm" 2>/dev/null
[ "$code" -eq 0 ] || fail "third copy's exit code $code"
[ -e "$work/config.ini" ] || fail "the third copy wrote no config.ini"
echo "second copy refused with a box and exit code 1; after a crash of the first the folder was free"
