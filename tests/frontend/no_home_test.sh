#!/bin/sh
# The program without a home folder: a user who may not write beside the
# program, with HOME unset, has no folder for settings and saves. The
# program starts with the language files shipped beside it, tells once (a
# warning box, answered with Return) which folder could not be made, plays
# a game from the config.ini beside it, saves a state that cannot be kept,
# and ends with 0 without another box and without writing any file.
# The box's screenshot goes to <output folder>/no_home.png.
# Run as: xvfb-run -a -s "-ac ..." no_home_test.sh <build folder> <test roms> <output folder>
# (as root: the program runs as nobody, which needs a display open to all;
# ends with 77, skipped, for anyone else).
set -u
build=$1 roms=$2 shots=$3
[ "$(id -u)" -eq 0 ] || { echo "skipped: only root can run the program as a user without a home"; exit 77; }
mkdir -p "$shots"
. "$(dirname "$0")/../../scripts/x_window.sh"
program_copy "$build"
# Nobody may not enter the folders of a clone made in root's home or in a
# mktemp -d folder: the game is read from a copy beside the program, and
# everything nobody reads is opened to all.
mkdir "$work/roms" && cp "$roms/sms/haroldo_NanoWars.sms" "$work/roms/" || exit 1
chmod -R a+rX "$work"
as_nobody="setpriv --reuid=65534 --regid=65534 --clear-groups"
$as_nobody test -r "$work/roms/haroldo_NanoWars.sms" ||
  fail "nobody cannot read $work: a temporary folder others may not enter (TMPDIR)?"
printf 'recent0 = sms | %s\n' "$work/roms/haroldo_NanoWars.sms" > "$work/config.ini"
before=$(ls -lR "$work")

start_window_manager

env -u HOME -u XDG_DATA_HOME -u XAUTHORITY SDL_AUDIODRIVER=dummy $as_nobody "$work/vantrel" &
program=$!
box=$(window "Vantrel Warning")
[ -n "$box" ] || fail "no box about the folder"
[ -z "$(xdotool search --onlyvisible --name '^Vantrel Error$')" ] || fail "an error box"
shoot_box "$box" "$shots/no_home.png"
xdotool key Return
play_first_recent haroldo_NanoWars
# The close that the window manager sends for Alt+F4 reaches the program
# after F5, in the order the server sent them.
xdotool key F5 alt+F4
ended_without_box() {
  [ -z "$(xdotool search --onlyvisible --name '^Vantrel (Warning|Error)$')" ] || fail "a box at the end"
  ended "$program"
}
until_event ended_without_box
ends "$program" || fail "still running after Alt+F4"
kill "$wm" 2>/dev/null
[ "$code" -eq 0 ] || fail "exit code $code"
[ "$(ls -lR "$work")" = "$before" ] || fail "files were written beside the program"
echo "started without a home folder: one box, played, nothing written, exit 0"
