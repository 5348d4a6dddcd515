#!/bin/sh
# The program, run by a user who owns its folder and files (nobody), with
# files it cannot read and stops it does not expect:
# - a config.ini of mode 000 and one of 1 GiB (sparse) are warned about and
#   left exactly as they were at the end;
# - a stop (SIGTERM, SIGHUP, SIGINT) while a box of the start is open ends
#   the program with no answer to the box, with exit code 0 and config.ini written when
#   it was read (no config.ini: the defaults), nothing before it was read;
#   nor does a box about a config.ini it cannot write hold up the end;
# - F8 on a slot of mode 000 says so on screen (shot), F5 then saves it as a
#   file its owner can read and write again, and removes the temporary a
#   killed copy left beside it; a battery save that is a looping link is
#   said to be one (shot);
# - a second copy (its own data folder, the same battery-save folder)
#   starting the game the first one plays is told (a box), and the save the
#   first writes at its stop keeps the file's bytes beyond the RAM.
# Shots: <output folder>/saves_config_kept.png, saves_slot_unreadable.png,
# saves_link_loop.png, saves_in_use.png.
# Run as: xvfb-run -a -s "-ac ..." saves_kept_test.sh <build folder> <output folder>
# (as root: the program runs as nobody, which needs a display open to all;
# ends with 77, skipped, for anyone else).
set -u
build=$1 shots=$2
[ "$(id -u)" -eq 0 ] || { echo "skipped: only root can run the program as another user who owns its files"; exit 77; }
mkdir -p "$shots"
. "$(dirname "$0")/../../scripts/x_window.sh"
program_copy "$build"
second=$(mktemp -d)
saves=$(mktemp -d)
pictures=$(mktemp -d)
trap 'rm -rf "$work" "$second" "$saves" "$pictures"' EXIT
cp "$work/vantrel" "$second/" && cp -r "$work/language" "$second/" || exit 1
# The battery-RAM test game, at the size of a cartridge.
cp "$build/fixtures/sram_game.bin" "$work/game.sms" && truncate -s 32768 "$work/game.sms" || exit 1
chown -R 65534:65534 "$work" "$second" "$saves"
chmod 755 "$work" "$second" "$saves"

start_window_manager

# run_as_nobody FOLDER [VAR=VALUE...]: starts FOLDER's program as nobody (its
# process in `program`).
run_as_nobody() {
  folder=$1
  shift
  env -u XAUTHORITY HOME="$folder" SDL_AUDIODRIVER=dummy "$@" \
    setpriv --reuid=65534 --regid=65534 --clear-groups "$folder/vantrel" &
  program=$!
}
as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
# quit WINDOW: Alt+F4, then the program must end with 0 and no box.
quit() {
  xdotool windowactivate --sync "$1" key alt+F4
  ends "$program" || fail "still running after Alt+F4"
  [ "$code" -eq 0 ] || fail "exit code $code"
}
recent="recent0 = sms | $work/game.sms"

# A config.ini the player cannot read, and one far too large to read.
for kind in mode_000 huge; do
  if [ "$kind" = huge ]; then
    printf 'audio_volume = 80\n%s\n' "$recent" > "$work/config.ini"
    truncate -s 1G "$work/config.ini"
  else
    printf 'audio_volume = 80\n%s\n' "$recent" > "$work/config.ini"
    chmod 000 "$work/config.ini"
  fi
  chown 65534:65534 "$work/config.ini"
  before=$(ls -l "$work/config.ini"; md5sum < "$work/config.ini")
  run_as_nobody "$work"
  box=$(window "Vantrel Warning")
  [ -n "$box" ] || fail "no warning about the $kind config.ini"
  [ "$kind" = huge ] || shoot_box "$box" "$shots/saves_config_kept.png"
  xdotool windowactivate --sync "$box" key Return
  main=$(window 'Vantrel 1\.0\.3')
  [ -n "$main" ] || fail "no main window with the $kind config.ini"
  quit "$main"
  [ "$(ls -l "$work/config.ini"; md5sum < "$work/config.ini")" = "$before" ] || fail "the $kind config.ini was written over"
  rm -f "$work/config.ini"
done

# A stop while a box of the start is open: the config.ini warning (there is
# none yet), then the sound warning (no such sound driver), each signal.
for stop in config:TERM sound:TERM sound:HUP sound:INT; do
  box_of=${stop%:*} signal=${stop#*:}
  driver=dummy
  if [ "$box_of" = sound ]; then
    printf 'audio_volume = 80\n' > "$work/config.ini"
    chown 65534:65534 "$work/config.ini"
    driver=no_such_driver
  fi
  run_as_nobody "$work" SDL_AUDIODRIVER=$driver
  [ -n "$(window "Vantrel Warning")" ] || fail "no $box_of box at the start"
  kill -s "$signal" "$program"
  ends "$program" || fail "still running after $signal during the $box_of box"
  [ "$code" -eq 0 ] || fail "exit code $code after $signal during the $box_of box"
  [ "$(grep -c '^; default = ' "$work/config.ini")" -eq 111 ] || fail "no whole config.ini after the $box_of box"
  grep -q '^audio_volume = 80$' "$work/config.ini" || [ "$box_of" = config ] || fail "the settings read were not saved"
done
# A stop while the game runs, with a config.ini that can no longer be
# written: the end waits on no box about it.
run_as_nobody "$work"
main=$(window 'Vantrel 1\.0\.3')
[ -n "$main" ] || fail "no main window"
rm "$work/config.ini" && mkdir "$work/config.ini"
kill -s TERM "$program"
ends "$program" || fail "still running after a stop with an unwritable config.ini"
[ "$code" -eq 0 ] || fail "exit code $code after a stop with an unwritable config.ini"
rmdir "$work/config.ini"
# The data-folder warning (a folder nobody may not write to, no home): the
# program has read nothing and writes nothing.
chown -R 0:0 "$work"
before=$(ls -lR "$work")
env -u HOME -u XDG_DATA_HOME -u XAUTHORITY SDL_AUDIODRIVER=dummy \
  setpriv --reuid=65534 --regid=65534 --clear-groups "$work/vantrel" &
program=$!
[ -n "$(window "Vantrel Warning")" ] || fail "no box about the data folder"
kill -s TERM "$program"
ends "$program" || fail "still running after a stop during the data-folder box"
[ "$code" -eq 0 ] || fail "exit code $code after a stop during the data-folder box"
[ "$(ls -lR "$work")" = "$before" ] || fail "files were written after a stop during the data-folder box"
chown -R 65534:65534 "$work"

# A slot the player cannot read, and the temporary a killed copy left.
printf '%s\nshow_fps = false\n' "$recent" > "$work/config.ini"
mkdir -p "$work/savestate/sms"
printf 'not a state' > "$work/savestate/sms/game.sa0"
chmod 000 "$work/savestate/sms/game.sa0"
printf 'half a state' > "$work/savestate/sms/game.sa0.tmp309525"
chown -R 65534:65534 "$work"
run_as_nobody "$work"
play_first_recent game
# The game's picture stands still and the frame counter is off: what
# changes on the screen after F8 is what it says about the slot.
until_event still_screen "$pictures/game.png" || fail "the screen never stood still"
xdotool key F8
until_event new_screen "$pictures/game.png" "$shots/saves_slot_unreadable.png" || fail "F8 said nothing on screen"
xdotool key F5
saved_for_its_owner() { [ "$(stat -c %a "$work/savestate/sms/game.sa0")" = 600 ]; }
until_event saved_for_its_owner || fail "the saved slot has mode $(stat -c %a "$work/savestate/sms/game.sa0")"
as_nobody cat "$work/savestate/sms/game.sa0" > /dev/null || fail "the saved slot cannot be read"
[ ! -e "$work/savestate/sms/game.sa0.tmp309525" ] || fail "the dead copy's temporary is still there"
quit "$main"

# A battery save that is a link to itself is said to be one (shot).
printf '%s\nsms_path_sram = %s\n' "$recent" "$saves" > "$work/config.ini"
ln -s "$saves/game.srm" "$saves/game.srm"
chown -R 65534:65534 "$work"
run_as_nobody "$work"
main=$(window 'Vantrel 1\.0\.3')
[ -n "$main" ] || fail "no main window"
first_recent "$main"
box=$(window "Vantrel Warning")
[ -n "$box" ] || fail "no warning about the looping battery save"
shoot_box "$box" "$shots/saves_link_loop.png"
xdotool windowactivate --sync "$box" key Return
until_event gone "Vantrel Warning" || fail "the box about the looping battery save stayed"
quit "$main"
[ -L "$saves/game.srm" ] || fail "the looping link was written over"
rm "$saves/game.srm"

# Two copies, each with its own data folder, one battery-save folder.
head -c 9000 /dev/zero | tr '\0' 'T' > "$saves/game.srm"
printf '\004' | dd of="$saves/game.srm" conv=notrunc 2>/dev/null
chown 65534:65534 "$saves/game.srm"
tail_before=$(tail -c +8193 "$saves/game.srm" | md5sum)
printf '%s\nsms_path_sram = %s\n' "$recent" "$saves" > "$work/config.ini"
cp "$work/config.ini" "$second/config.ini"
chown -R 65534:65534 "$work" "$second"
run_as_nobody "$work"
first=$program
main=$(window 'Vantrel 1\.0\.3')
[ -n "$main" ] || fail "no main window of the first copy"
first_recent "$main"
until_event titled "$main" game || fail "the first copy did not load the game"
run_as_nobody "$second"
other=$(window 'Vantrel 1\.0\.3')
[ -n "$other" ] || fail "no main window of the second copy"
first_recent "$other"
box=$(window "Vantrel Warning")
[ -n "$box" ] || { kill "$first"; fail "the second copy was not told that the save is in use"; }
shoot_box "$box" "$shots/saves_in_use.png"
xdotool windowactivate --sync "$box" key Return
until_event gone "Vantrel Warning" || fail "the box about the save in use stayed"
quit "$other"
program=$first
quit "$main"
[ "$(stat -c %s "$saves/game.srm")" -eq 9000 ] || fail "the save is $(stat -c %s "$saves/game.srm") bytes long"
[ "$(head -c 1 "$saves/game.srm" | od -An -tu1 | tr -d ' ')" = 5 ] || fail "the first copy's save was not kept"
[ "$(tail -c +8193 "$saves/game.srm" | md5sum)" = "$tail_before" ] || fail "the bytes beyond the RAM changed"

kill "$wm" 2>/dev/null
echo "unreadable and huge config.ini kept; stopped during two start-up boxes; slot said, saved readable, temporary gone; save held"
