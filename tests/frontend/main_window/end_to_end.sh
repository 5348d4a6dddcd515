#!/bin/sh
# The program as a player uses it, under a window manager with SDL's silent
# sound device: the idle window, the File and Video menus, a Master System
# game from the recent list played with the keyboard and saved with F5,
# fullscreen and back, an SG-1000 game, two linked Game Gears, then Alt+F4.
# Screenshots go to <output folder>/end_to_end/*.png.
# Run as: xvfb-run -a -s "-screen 0 1280x1024x24" end_to_end.sh <build folder> <test roms> <output folder>
set -u
build=$1 roms=$2 shots=$3/end_to_end
mkdir -p "$shots"
. "$(dirname "$0")/../../../scripts/x_window.sh"
program_copy "$build"
# The link runs only a Game Gear image (a ".sms" one runs in Master System
# mode), and a Master System game shows no colours on Game Gear colour RAM:
# the pair plays a small program of our own.
cp "$build/fixtures/game_gear_bars.bin" "$work/bars.gg" || exit 1
shoot() { "$build/devkit/screenshot/vantrel_screenshot" "$shots/$1.png"; }
# Fails unless the picture in window $1 (the whole screen when empty) fills
# it along one side at least and is centred in it (within 2 %).
centred_picture() {
  set -- $("$build/tests/frontend/main_window/picture_extent" ${1-})
  [ $# -eq 6 ] || return 1
  [ $(($3 * 100)) -ge $(($5 * 95)) ] || [ $(($4 * 100)) -ge $(($6 * 95)) ] || return 1
  [ $(((2 * $1 + $3 - $5) * 50)) -le $5 ] && [ $(((2 * $1 + $3 - $5) * -50)) -le $5 ] || return 1
  [ $(((2 * $2 + $4 - $6) * 50)) -le $6 ] && [ $(((2 * $2 + $4 - $6) * -50)) -le $6 ]
}

# Arrows move, Z and X are the buttons, Return is Start (keyboard scan codes).
cat > "$work/config.ini" <<INI
recent0 = sms | $roms/sms/haroldo_NanoWars.sms
recent1 = sg | $roms/sg1000/mojon_che_man_ntsc.sg
recent2 = gg | $work/bars.gg
sms_joypad_1_up = 0xC8
sms_joypad_1_down = 0xD0
sms_joypad_1_left = 0xCB
sms_joypad_1_right = 0xCD
sms_joypad_1_a = 0x2C
sms_joypad_1_b = 0x2D
sms_joypad_1_start = 0x1C
video_mode_window = 2
INI

start_window_manager

SDL_AUDIODRIVER=dummy "$work/vantrel" &
program=$!
main=$(window 'Vantrel 1\.0\.3')
[ -n "$main" ] || fail "no main window"
xdotool windowactivate --sync "$main"
sleep 0.5
shoot 1-idle

# A menu of the bar, opened by a click on its title.
menu() { xdotool mousemove --window "$main" "$1" 10 click 1; sleep 0.4; }
file_menu() { menu 15; }
video_menu() { menu 50; }
config_menu() { menu 110; }
# Entry $1 (from 1) of the recent submenu: from the bottom of the File menu,
# Exit then Recent files.
recent() {
  file_menu
  xdotool key Up Up Right
  i=1
  while [ "$i" -lt "$1" ]; do xdotool key Down; i=$((i + 1)); done
  xdotool key Return
  sleep 2
}
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }

file_menu
shoot 2-file-menu
xdotool key Escape
video_menu
xdotool key Down
sleep 0.3
shoot 3-video-menu
xdotool key Escape Escape
sleep 0.3

recent 1
title=$(xdotool getwindowname "$main")
[ "$title" = haroldo_NanoWars ] || fail "title after the load: $title"
hold Return 0.2
sleep 1
hold Right 0.8
hold z 0.2
hold Down 0.5
sleep 1
shoot 4-master-system
xdotool key F5
sleep 0.5
ls "$work"/savestate/sms/haroldo_NanoWars* >/dev/null 2>&1 || fail "no state file after F5"

xdotool key alt+Return
sleep 1.5
shoot 5-fullscreen
centred_picture || fail "fullscreen picture not over the screen: $("$build/tests/frontend/main_window/picture_extent")"
xdotool key alt+Return
sleep 1
shoot 5b-back-to-window
# Below the menu bar the screen fills the window to its edges.
set -- $("$build/tests/frontend/main_window/picture_extent" "$main")
[ "$1" -eq 0 ] && [ "$2" -le $(($6 / 10)) ] && [ "$3" -eq "$5" ] && [ $(($2 + $4)) -eq "$6" ] ||
  fail "window picture after fullscreen: $*"

recent 2
sleep 2
shoot 6-sg1000

file_menu
xdotool key Down Down Down Down Return  # Unload
sleep 0.5
config_menu
xdotool key Up Return  # Gear 2 Gear, the last entry
sleep 1
recent 3
sleep 2
shoot 7-linked-game-gears

xdotool windowactivate --sync "$main" key alt+F4
for _ in $(seq 100); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program" 2>/dev/null && fail "still running after Alt+F4"
wait "$program"
code=$?
kill "$wm" 2>/dev/null
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "^recent0 = sms | $roms/sms/haroldo_NanoWars.sms" "$work/config.ini" || fail "recent list not kept"
echo "played, saved, fullscreen and back, linked; screenshots in $shots"
