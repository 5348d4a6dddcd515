#!/bin/sh
# Nothing a player made is lost when the program ends without its stop: it
# plays a game that writes battery RAM on an X server of its own, with a
# window manager, and then
# - the X server is killed (a crash), or ended (the session closes), or the
#   program gets SIGTERM as the X server is killed (a log-out): the program
#   ends on its own, without a crash, and both the battery save and
#   config.ini are written;
# - the program is killed (kill -9, as the power going away ends it): the
#   battery save it wrote while the game ran is there;
# - the battery folder is changed while the game runs (Configuration >
#   Paths, Battery RAM's Default), then the X server is killed: the save
#   is written to the new folder.
# The program runs in a folder of its own, never in the build folder.
# Run as: x_server_gone_test.sh <build folder>
set -u
build=$1
. "$(dirname "$0")/../../scripts/x_window.sh"
program_copy "$build"
trap 'kill -9 ${x-} 2>/dev/null; rm -rf "$work"' EXIT
cp "$build/fixtures/sram_game.bin" "$work/game.sms" && truncate -s 32768 "$work/game.sms" || exit 1
export SDL_AUDIODRIVER=dummy
srm=$work/sram/sms/game.srm

# start_x: a private X server (its process in `x`, its display exported)
# and the window manager.
start_x() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  x=$!
  until_event test -s "$work/display" || fail "no X server"
  DISPLAY=:$(cat "$work/display")
  export DISPLAY
  start_window_manager
}
# saved: the battery save holds the game's first start ("1" and "SAVE").
saved() {
  [ "$(stat -c %s "$srm" 2>/dev/null)" = 8192 ] && [ "$(head -c 5 "$srm" | od -An -tx1 | tr -d ' ')" = 0153415645 ]
}

# battery_folder_to_default: Configuration > Paths, then Battery RAM's
# Default (where the page puts it on this screen), then Escape, which the
# program takes after the click: the window closed, the folder is changed.
battery_folder_to_default() {
  xdotool windowactivate --sync "$main"
  open_menu "$main" 140
  choose Down Down Return
  config=$(window Configuration)
  [ -n "$config" ] || fail "no configuration window"
  xdotool windowactivate --sync "$config"
  xdotool mousemove --window "$config" 491 112 click 1 key Escape
  until_event gone Configuration || fail "the configuration window stayed open"
}

for end in x_killed x_ended log_out program_killed folder_changed; do
  rm -rf "$work/sram" "$work/first saves"
  printf 'audio_volume = 80\nrecent0 = sms | %s\n' "$work/game.sms" > "$work/config.ini"
  [ "$end" = folder_changed ] && printf 'sms_path_sram = %s\n' "$work/first saves" >> "$work/config.ini"
  start_x
  "$work/vantrel" 2>"$work/stderr" &
  program=$!
  play_first_recent game
  case $end in
    x_killed) kill -9 "$x" ;;
    folder_changed)
      battery_folder_to_default
      kill -9 "$x"
      ;;
    x_ended) kill "$x" ;;
    log_out) kill "$program"; kill -9 "$x" ;;
    program_killed)
      # Written while the game runs, a second after its change.
      until_event saved
      kill -9 "$program"
      ;;
  esac
  ends "$program" || fail "$end: still running ${EVENT_BOUND} s later"
  kill -9 "$x" 2>/dev/null
  wait "$x" "$wm" 2>/dev/null
  saved || fail "$end: the battery save is $(od -An -tx1 -N8 "$srm" 2>/dev/null) ($(stat -c %s "$srm" 2>/dev/null) bytes)"
  [ "$end" = program_killed ] && continue
  [ "$code" -lt 128 ] || fail "$end: ended by signal $((code - 128)): $(tail -n 5 "$work/stderr")"
  [ "$(grep -c '^; default = ' "$work/config.ini")" -eq 111 ] || fail "$end: config.ini was not written"
  grep -q '^audio_volume = 80$' "$work/config.ini" || fail "$end: config.ini lost the settings"
done
echo "battery save and config.ini kept through the X server killed, ended, a log-out, and with the battery folder changed; the save through kill -9"
