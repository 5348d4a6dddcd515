#!/bin/sh
# Plays a cartridge through a PulseAudio daemon of its own (null sink,
# private runtime folder and socket), ends the daemon 15 s into the game and
# starts a new one on the same socket 5 s later, as a restarted sound service
# does. Reports the presents a second while the server is gone and after it
# came back, how long until the program's stream shows on the new server, and
# the share of each server's recording that sounds. With "ombrel" it plays
# through the library instead, and counts its enter() calls a second.
#
#   tools/play_pace/server_restart.sh [build folder] [cartridge] [seconds] [psg|fm|ombrel]
#
# A fifth argument moves the frequency correction while the game runs, as
# the audio page's slider does (play_pace's PLAY_PACE_FREQUENCY_CHANGES,
# "psg" or "fm" before it): "17:100,17.5:200" moves it twice while the
# server is gone.
#
# Run it under no other PulseAudio: it touches none but its own.
set -u
build=${1:-build}
repo=$(cd "$(dirname "$0")/../.." && pwd)
cart=${2:-$repo/../shared/testroms/sms/banjo_dktest_fm_psg.sms}
seconds=${3:-40}
chips=${4:-psg}
if [ "$chips" = ombrel ]; then
  player_program=$build/tools/play_pace/ombrel_pace
  library=$build/corelib/libombrel.so
  [ -f "$library" ] || { echo "no libombrel.so in $build" >&2; exit 2; }
  calls="enter() calls"
else
  player_program=$build/tools/play_pace/play_pace
  calls="presents"
fi
[ -x "$player_program" ] || { echo "no $(basename "$player_program") in $build" >&2; exit 2; }
[ -f "$cart" ] || { echo "no cartridge $cart" >&2; exit 2; }
export PLAY_PACE_FREQUENCY_CHANGES="${5:-}"

. "$repo/tools/play_pace/private_pulse.sh"
private_pulse
server=
recorder=
player=
# The processes to end with the script are those running when it ends.
trap 'for pid in $recorder $server $player; do kill "$pid" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$dir"' EXIT

now() { date +%s.%N; }
# start_server N: a daemon with a null sink, its monitor recorded to recN.raw.
start_server() {
  start_pulse "$dir/server$1.log"
  parec -d out.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=10 >"$dir/rec$1.raw" &
  recorder=$!
}
stop_server() {
  kill "$recorder" "$server"
  wait "$recorder" "$server" 2>/dev/null
  recorder=
  server=
}

start_server 1
if [ "$chips" = ombrel ]; then
  set -- "$player_program" "$library" "$cart" "$seconds" "$dir/presents"
else
  set -- "$player_program" "$cart" "$seconds" "$chips" "$dir/presents"
fi
xvfb-run -a -s "-screen 0 1280x1024x24" "$@" >"$dir/player.out" 2>"$dir/player.err" &
player=$!
sleep 15
lost=$(now)
stop_server
sleep 5
back=$(now)
start_server 2
stream=
while kill -0 "$player" 2>/dev/null; do
  if [ -z "$stream" ] && [ -n "$(pactl list short sink-inputs 2>/dev/null)" ]; then stream=$(now); fi
  sleep 0.05
done
wait "$player"
player=
stop_server
cat "$dir/player.out"
grep -i 'sound' "$dir/player.err"

python3 - "$dir" "$lost" "$back" "${stream:-0}" "$calls" <<'EOF'
import array, sys
folder, lost, back, stream, calls = sys.argv[1], *map(float, sys.argv[2:5]), sys.argv[5]
presents = [int(line.split()[1]) / 1e9 for line in open(folder + "/presents")]
def rate(start, end):
    n = sum(start <= t < end for t in presents)
    return n / (end - start) if end > start else 0
print("%s a second while the server was gone: %.2f" % (calls, rate(lost + 0.5, back)))
if stream:
    print("new server up after %.2f s; the program's stream showed %.2f s later" % (back - lost, stream - back))
    print("%s a second after it came back: %.2f" % (calls, rate(stream + 1, presents[-1])))
else:
    print("no stream ever showed on the new server")
def sounding(name, skip_s):
    samples = array.array("h")
    with open(folder + "/" + name, "rb") as f:
        samples.frombytes(f.read())
    window = 441 * 2  # 10 ms of stereo frames
    start = int(skip_s * 44100) * 2
    windows = [samples[i:i + window] for i in range(start, len(samples) - window, window)]
    loud = sum(any(windows[k]) for k in range(len(windows)))
    return loud, len(windows)
for name, label, skip in (("rec1.raw", "first server, after its first second", 1.0),
                          ("rec2.raw", "new server, from the stream showing", max(stream - back, 0))):
    loud, total = sounding(name, skip)
    print("%s: %d of %d windows of 10 ms sound (%.1f %%)" % (label, loud, total, 100.0 * loud / max(total, 1)))
EOF
