#!/bin/sh
# Starts a copy of the program in a folder of its own under a window
# manager and ends it the way a user does: the first start (no config.ini)
# shows the "cfg_load" warning, which is answered with Return; Alt+F4 closes
# the main window; the program must exit with 0 and leave a complete
# config.ini. A second start reads that file and shows no box. A copy of
# the program without its language folder shows the fatal error box and
# exits with 1, and one without a display says that it needs a graphical
# session and exits with 1. Stopped by SIGTERM, SIGINT or SIGHUP (log-out, Ctrl+C, a
# closed terminal) it ends as Alt+F4 ends it: exit 0 and config.ini written
# again. The build folder is only read from: a player's copy started there
# keeps its folder, its lock and its config.ini.
# Run as: xvfb-run -a start_quit_test.sh <build folder>
set -u
# A build machine has no sound device: without this the program would also
# (rightly) tell the user that it runs without sound.
export SDL_AUDIODRIVER=dummy
build=$1
. "$(dirname "$0")/../../scripts/x_window.sh"
program_copy "$build"
config=$work/config.ini
start_window_manager

# Runs the program once; $1 says whether the cfg_load warning must come.
start_and_quit() {
  "$work/vantrel" &
  program=$!
  if [ "$1" = warning ]; then
    box=$(window "Vantrel Warning")
    [ -n "$box" ] || fail "no cfg_load warning box"
    xdotool windowactivate --sync "$box" key Return
  fi
  main=$(window "Vantrel 1\.0\.3")
  [ -n "$main" ] || fail "no main window"
  if [ "$1" = none ] && [ -n "$(xdotool search --onlyvisible --name '^Vantrel Warning$')" ]; then
    fail "a warning box with a readable config.ini"
  fi
  xdotool windowactivate --sync "$main" key alt+F4
  ends "$program" || fail "still running after Alt+F4"
  [ "$code" -eq 0 ] || fail "exit code $code"
  [ "$(grep -c '^; default = ' "$config")" -eq 111 ] || fail "config.ini is not complete"
}

start_and_quit warning
start_and_quit none

# $1 the signal. config.ini is removed once the program has read it, so the
# file found afterwards is the one written at the stop.
stopped_by() {
  "$work/vantrel" &
  program=$!
  main=$(window "Vantrel 1\.0\.3")
  [ -n "$main" ] || fail "no main window before $1"
  mv "$config" "$config.read"
  kill -s "$1" "$program"
  ends "$program" || fail "still running after $1"
  [ "$code" -eq 0 ] || fail "exit code $code after $1"
  [ -e "$config" ] || fail "config.ini not written after $1"
  [ "$(grep -c '^; default = ' "$config")" -eq 111 ] || fail "config.ini is not complete after $1"
  rm -f "$config.read"
}

for stop in TERM INT HUP; do stopped_by "$stop"; done

# The copy without language files lies inside the test's folder, so it goes
# with it however the test ends.
mkdir "$work/bare" && cp "$work/vantrel" "$work/bare/" || exit 1
"$work/bare/vantrel" &
program=$!
box=$(window "Vantrel Error")
[ -n "$box" ] || fail "no error box without english.xml"
xdotool windowactivate --sync "$box" key Return
ends "$program" || fail "still running after the error box without english.xml"
[ "$code" -eq 1 ] || fail "exit code $code without english.xml"

# Without an X display (none named, or one that is not there) the program
# says that it needs a graphical session and ends with 1, before it has
# read or written anything; Qt alone would abort with advice to reinstall.
for display in unset :99999; do
  if [ "$display" = unset ]; then
    said=$(env -u DISPLAY -u QT_QPA_PLATFORM "$work/vantrel" 2>&1)
  else
    said=$(env -u QT_QPA_PLATFORM DISPLAY="$display" "$work/vantrel" 2>&1)
  fi
  code=$?
  [ "$code" -eq 1 ] || fail "exit code $code without a display ($display)"
  case $said in
    *"needs a graphical session"*) ;;
    *) fail "without a display ($display) it said: $said" ;;
  esac
  case $said in *einstall*) fail "advice to reinstall without a display ($display)" ;; esac
done

kill "$wm" 2>/dev/null
echo "started and quit twice; stopped by TERM, INT and HUP; without english.xml: error box and exit code 1;" \
  "without a display: a graphical session asked for and exit code 1"
