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
until_event drawn "$main" || fail "the main window was never painted"
shoot 1-idle

file_menu() { open_menu "$main" 15; }
video_menu() { open_menu "$main" 50; }
config_menu() { open_menu "$main" 110; }
# Entry $1 (from 1) of the recent submenu, the game $2: from the bottom of
# the File menu, Exit then Recent files.
recent() {
  file_menu
  xdotool key Up Up Right
  until_event menus 2 || fail "no recent list"
  i=1
  while [ "$i" -lt "$1" ]; do xdotool key Down; i=$((i + 1)); done
  choose Return
  until_event titled "$main" "$2" || fail "title after loading entry $1: $(xdotool getwindowname "$main")"
}
# The game's picture below the menu bar, for a screenshot of it playing.
playing() {
  set -- $("$build/tests/frontend/main_window/picture_extent" "$main")
  [ $# -eq 6 ] && [ $(($2 + $4)) -gt $(($6 / 2)) ]
}
# Key $1 held for $2 seconds: a lower bound, of which a busy machine only
# runs fewer of the game's frames. What the game does with it shows only in
# the screenshots.
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; }
# The screen below the menu bar drawn over the whole window.
fills_window() {
  set -- $("$build/tests/frontend/main_window/picture_extent" "$main")
  [ $# -eq 6 ] && [ "$1" -eq 0 ] && [ "$2" -le $(($6 / 10)) ] && [ "$3" -eq "$5" ] && [ $(($2 + $4)) -eq "$6" ]
}
width() { xdotool getwindowgeometry --shell "$1" | sed -n 's/^WIDTH=//p'; }
state_saved() { ls "$work"/savestate/sms/haroldo_NanoWars* >/dev/null 2>&1; }

file_menu
shoot 2-file-menu
choose Escape
video_menu
# Down marks the first entry: the picture changes.
until_event still_screen "$work/menu.png" || fail "the Video menu never stood still"
xdotool key Down
until_event new_screen "$work/menu.png" "$shots/3-video-menu.png" || fail "Down marked no entry"
choose Escape Escape

recent 1 haroldo_NanoWars
until_event playing || fail "the game shows nothing"
hold Return 0.2
sleep 1  # the game's own time from its title to play, for the screenshot alone
hold Right 0.8
hold z 0.2
hold Down 0.5
shoot 4-master-system
xdotool key F5
until_event state_saved || fail "no state file after F5"

xdotool key alt+Return
until_event centred_picture || fail "fullscreen picture not over the screen: $("$build/tests/frontend/main_window/picture_extent")"
shoot 5-fullscreen
xdotool key alt+Return
# Below the menu bar the screen fills the window to its edges.
until_event fills_window || fail "window picture after fullscreen: $("$build/tests/frontend/main_window/picture_extent" "$main")"
shoot 5b-back-to-window

recent 2 mojon_che_man_ntsc
until_event playing || fail "the SG-1000 game shows nothing"
shoot 6-sg1000

file_menu
choose Down Down Down Down Return  # Unload
until_event titled "$main" 'Vantrel 1.0.3' || fail "the game was not unloaded"
config_menu
alone=$(width "$main")
choose Up Return  # Gear 2 Gear, the last entry
# Laid out again for two screens, before a click on the menu bar may land.
wider() { [ "$(width "$main")" -gt "$alone" ]; }
until_event wider || fail "the window was not laid out for the link: $(width "$main") wide"
recent 3 bars
until_event playing || fail "the linked Game Gears show nothing"
shoot 7-linked-game-gears

xdotool windowactivate --sync "$main" key alt+F4
ends "$program" || fail "still running after Alt+F4"
kill "$wm" 2>/dev/null
[ "$code" -eq 0 ] || fail "exit code $code"
grep -q "^recent0 = sms | $roms/sms/haroldo_NanoWars.sms" "$work/config.ini" || fail "recent list not kept"
echo "played, saved, fullscreen and back, linked; screenshots in $shots"
