# Sourced by the scripts that drive the program's windows under Xvfb.
# window TITLE: prints the first visible window whose title is exactly TITLE
# (a regular expression), waiting up to 10 s; prints nothing when none came.
# Each look is its own search: `xdotool search --sync` gives up at once when
# it meets a window being destroyed (a box just answered), which must not end
# the wait.
window() {
  for _ in $(seq 100); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
    if [ -n "$found" ]; then
      echo "$found"
      return
    fi
    sleep 0.1
  done
}
# first_recent WINDOW: loads the first entry of the recent list of the main
# window WINDOW (from the bottom of the File menu: Exit, then Recent files).
first_recent() {
  xdotool windowactivate --sync "$1"
  sleep 0.3
  xdotool mousemove --window "$1" 15 10 click 1
  sleep 0.4
  xdotool key Up Up Right Return
  sleep 1
}
# play_first_recent GAME: waits for the main window (its id in `main`) and
# loads the first entry of its recent list, which must be the game GAME.
play_first_recent() {
  main=$(window 'Vantrel 1\.0\.3')
  [ -n "$main" ] || fail "no main window"
  first_recent "$main"
  [ "$(xdotool getwindowname "$main")" = "$1" ] || fail "the game did not load"
}
# program_copy BUILD: a fresh folder in `work`, removed when the script ends
# or is stopped, holding the program of the build folder BUILD and its
# language files. The program keeps its files beside itself where it may
# write, so a copy here never reads, writes or locks the build folder, where
# a player's copy may be running.
program_copy() {
  [ -x "$1/vantrel" ] && [ -f "$1/language/english.xml" ] ||
    fail "no program in $1: build the targets vantrel and vantrel_language"
  work=$(mktemp -d) || fail "no temporary folder to run the program in (TMPDIR=${TMPDIR-})"
  trap 'rm -rf "$work"' EXIT
  trap stopped HUP INT TERM
  cp "$1/vantrel" "$work/" && cp -r "$1/language" "$work/" || fail "the program could not be copied to $work"
}
# start_window_manager: openbox (its process in `wm`), given a second to take
# the screen before a window is opened. Where the test cannot run at all it
# fails saying so: a tool missing, no X display, another window manager.
start_window_manager() {
  for tool in openbox xdotool; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
  done
  xdotool getdisplaygeometry >/dev/null 2>&1 || fail "no X display at DISPLAY=${DISPLAY-} (run under xvfb-run)"
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  kill -0 "$wm" 2>/dev/null || fail "openbox did not start on $DISPLAY: another window manager there?"
}
# ends PID SECONDS: waits up to SECONDS for PID to end; its exit code in
# `code`. One still running then is killed, and ends fails.
ends() {
  for _ in $(seq $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    kill -9 "$1"
    wait "$1"
    return 1
  fi
  wait "$1"
  code=$?
}
# fail TEXT: says why the test failed, with the program's windows then shown
# (an error box where another was awaited tells much), and ends the program
# (`program`, when one was started) and the window manager.
fail() {
  echo "FAIL: $*$(shown_windows)"
  kill ${program-} ${wm-} 2>/dev/null
  exit 1
}
# stopped: a stop of the script ends the program before its folder goes.
stopped() {
  echo "FAIL: stopped by a signal"
  if [ -n "${program-}" ]; then
    kill "$program" 2>/dev/null
    ends "$program" 5
  fi
  kill ${wm-} 2>/dev/null
  exit 1
}
# shown_windows: the titles of the program's windows on screen, for a failure.
shown_windows() {
  titles=$(for id in $(xdotool search --onlyvisible --name '^Vantrel' 2>/dev/null); do
    xdotool getwindowname "$id" 2>/dev/null
  done | sort -u | paste -sd, -)
  [ -z "$titles" ] || echo " (windows shown: $titles)"
}
