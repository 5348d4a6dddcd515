#!/bin/sh
# Starts the program from the build tree under a window manager and ends it
# the way a user does: the first start (no config.ini) shows the "cfg_load"
# warning, which is answered with Return; Alt+F4 closes the main window; the
# program must exit with 0 and leave a complete config.ini. A second start
# reads that file and shows no box. A copy of the program without its
# language folder shows the fatal error box and exits with 1. Stopped by
# SIGTERM, SIGINT or SIGHUP (log-out, Ctrl+C, a closed terminal) it ends as
# Alt+F4 ends it: exit 0 and config.ini written again.
# Run as: xvfb-run -a start_quit_test.sh <build folder>
set -u
# A build machine has no sound device: without this the program would also
# (rightly) tell the user that it runs without sound.
export SDL_AUDIODRIVER=dummy
build=$1
cd "$build" || exit 1
saved=""
if [ -e config.ini ]; then saved=$(mktemp) && mv config.ini "$saved"; fi
restore() {
  rm -f config.ini config.ini.read
  if [ -n "$saved" ]; then mv "$saved" config.ini; fi
}
trap restore EXIT

. "$(dirname "$0")/../../scripts/x_window.sh"
start_window_manager

# Runs the program once; $1 says whether the cfg_load warning must come.
start_and_quit() {
  ./vantrel &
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
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program" 2>/dev/null; then kill "$program"; fail "still running after Alt+F4"; fi
  wait "$program"
  code=$?
  [ "$code" -eq 0 ] || fail "exit code $code"
  [ "$(grep -c '^; default = ' config.ini)" -eq 111 ] || fail "config.ini is not complete"
}

start_and_quit warning
start_and_quit none

# $1 the signal. config.ini is removed once the program has read it, so the
# file found afterwards is the one written at the stop.
stopped_by() {
  ./vantrel &
  program=$!
  main=$(window "Vantrel 1\.0\.3")
  [ -n "$main" ] || fail "no main window before $1"
  mv config.ini config.ini.read
  kill -s "$1" "$program"
  for _ in $(seq 100); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program" 2>/dev/null; then kill -9 "$program"; fail "still running after $1"; fi
  wait "$program"
  code=$?
  [ "$code" -eq 0 ] || fail "exit code $code after $1"
  [ -e config.ini ] || fail "config.ini not written after $1"
  [ "$(grep -c '^; default = ' config.ini)" -eq 111 ] || fail "config.ini is not complete after $1"
  rm -f config.ini.read
}

for stop in TERM INT HUP; do stopped_by "$stop"; done

copy=$(mktemp -d)
cp vantrel "$copy/"
"$copy/vantrel" &
program=$!
box=$(window "Vantrel Error")
[ -n "$box" ] || { rm -rf "$copy"; fail "no error box without english.xml"; }
xdotool windowactivate --sync "$box" key Return
wait "$program"
code=$?
rm -rf "$copy"
[ "$code" -eq 1 ] || fail "exit code $code without english.xml"

kill "$wm" 2>/dev/null
echo "started and quit twice; stopped by TERM, INT and HUP; without english.xml: error box and exit code 1"
