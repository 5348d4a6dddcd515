# Sourced by the scripts that drive the program's windows under Xvfb, each
# of which names its build folder in `build`.
#
# No step waits a fixed time for the program, the window manager or the X
# server: each waits for what it leads to (a window shown, a menu open, a
# title, a file, a process's end), looking every tenth of a second, up to
# EVENT_BOUND seconds: an event bound, far beyond what the busiest machine
# takes, which only an event that never comes reaches.
EVENT_BOUND=60
# until_event COMMAND...: true once COMMAND succeeds; false when EVENT_BOUND
# seconds pass first.
until_event() {
  give_up=$(($(date +%s) + EVENT_BOUND))
  until "$@"; do
    [ "$(date +%s)" -lt "$give_up" ] || return 1
    sleep 0.1
  done
}
# window TITLE: prints the first visible window whose title is exactly TITLE
# (a regular expression), waiting up to the event bound; prints nothing when
# none came. Each look is its own search: `xdotool search --sync` gives up at
# once when it meets a window being destroyed (a box just answered), which
# must not end the wait.
window() { until_event visible_window "$1"; }
visible_window() {
  found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
  [ -n "$found" ] && echo "$found"
}
# gone TITLE: true once no visible window has the title TITLE.
gone() { [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
# titled WINDOW TITLE: true while WINDOW's title is exactly TITLE.
titled() { [ "$(xdotool getwindowname "$1" 2>/dev/null)" = "$2" ]; }
# menus N: true while exactly N of the program's menus are open (each a
# popup window shown).
menus() {
  open=0
  for id in $(xdotool search --onlyvisible --class '^vantrel$' 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU && open=$((open + 1))
  done
  [ "$open" -eq "$1" ]
}
# open_menu WINDOW X: clicks the title at X of WINDOW's menu bar and waits
# for its menu. Keys typed then go to the menu, however late the program
# takes them: it takes its events in the order the server sent them.
open_menu() {
  xdotool mousemove --window "$1" "$2" 10 click 1
  until_event menus 1 || fail "no menu opened at $2 of the menu bar"
}
# choose KEY...: types KEY... into the open menus, the last of them choosing
# an entry, and waits for the menus to close.
choose() {
  xdotool key "$@"
  until_event menus 0 || fail "the menu stayed open after $*"
}
# drawn WINDOW: true once the program has painted WINDOW, as far as a
# screenshot needs: pixels that are not black span its width (a box's
# face, a main window's menu bar).
drawn() {
  set -- $("$build/tests/frontend/main_window/picture_extent" "$1" 2>/dev/null)
  [ $# -eq 6 ] && [ "$1" -eq 0 ] && [ "$3" -eq "$5" ]
}
# shoot_box WINDOW FILE: the box WINDOW, active and painted, on the screen
# shot to FILE.
shoot_box() {
  xdotool windowactivate --sync "$1"
  until_event drawn "$1" || fail "the box $1 was never painted"
  "$build/devkit/screenshot/vantrel_screenshot" "$2"
}
# still_screen FILE: true once the screen stands still, shot to FILE twice
# in a row the same.
still_screen() {
  "$build/devkit/screenshot/vantrel_screenshot" "$1.next" && cmp -s "$1" "$1.next"
  moved=$?
  mv "$1.next" "$1"
  [ "$moved" -eq 0 ]
}
# new_screen BEFORE FILE: true once the screen shows something else than the
# shot BEFORE; what it shows then is in FILE.
new_screen() {
  "$build/devkit/screenshot/vantrel_screenshot" "$2" && ! cmp -s "$1" "$2"
}
# first_recent WINDOW: loads the first entry of the recent list of the main
# window WINDOW (from the bottom of the File menu: Exit, then Recent files).
first_recent() {
  xdotool windowactivate --sync "$1"
  open_menu "$1" 15
  xdotool key Up Up Right
  until_event menus 2 || fail "no recent list"
  choose Return
}
# play_first_recent GAME: waits for the main window (its id in `main`) and
# loads the first entry of its recent list, which must be the game GAME.
play_first_recent() {
  main=$(window 'Vantrel 1\.0\.3')
  [ -n "$main" ] || fail "no main window"
  first_recent "$main"
  until_event titled "$main" "$1" || fail "the game did not load"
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
# start_window_manager: openbox (its process in `wm`), once it has announced
# itself on the root window, before a window is opened. Where the test
# cannot run at all it fails saying so: a tool missing, no X display,
# another window manager.
start_window_manager() {
  for tool in openbox xdotool xprop; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
  done
  xdotool getdisplaygeometry >/dev/null 2>&1 || fail "no X display at DISPLAY=${DISPLAY-} (run under xvfb-run)"
  ! manager_announced || fail "another window manager runs on $DISPLAY"
  openbox >/dev/null 2>&1 &
  wm=$!
  until_event manager_started || fail "openbox did not announce itself on $DISPLAY"
}
manager_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# manager_started: true once openbox runs and has announced itself. One that
# ended at its start ("Failed to open the display", which a busy server
# now and then answers a new client) is started again.
manager_started() {
  if kill -0 "$wm" 2>/dev/null; then
    manager_announced
    return
  fi
  openbox >/dev/null 2>&1 &
  wm=$!
  return 1
}
# ends PID: waits up to the event bound for PID to end; its exit code in
# `code`. One still running then is killed, and ends fails.
ends() {
  until_event ended "$1"
  if kill -0 "$1" 2>/dev/null; then
    kill -9 "$1"
    wait "$1"
    return 1
  fi
  wait "$1"
  code=$?
}
ended() { ! kill -0 "$1" 2>/dev/null; }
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
    ends "$program"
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
