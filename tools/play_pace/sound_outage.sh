#!/bin/sh
# Plays a cartridge through a sound server of its own (see private_server.sh)
# and takes its output away mid-game, as a desktop does:
#
#   restart  the server ends 15 s into the game and a new one starts 5 s
#            later, as a restarted sound service does (PipeWire: pipewire,
#            wireplumber and pipewire-pulse together)
#   sink     the server's only sink is unloaded 15 s into the game (a
#            headset unplugged with no other output) and a new one loaded
#            5 s later; PulseAudio only
#   late     no server at all when the game starts; one starts 15 s in
#
# Reports the presents a second while the output is gone and after it came
# back, how long until the program's stream shows on the new server or sink,
# how long until its sound is heard there, and the share of each recording
# that sounds. With "ombrel" it plays through the library instead, and
# counts its enter() calls a second.
#
#   tools/play_pace/sound_outage.sh [build folder] [cartridge] [seconds] [psg|fm|ombrel] [frequency changes]
#
# OUTAGE (restart, the default; sink; late) and SERVER (pulseaudio, the
# default; pipewire-pulse; pipewire) come from the environment. The fifth
# argument moves the frequency correction while the game runs, as the audio
# page's slider does (play_pace's PLAY_PACE_FREQUENCY_CHANGES, "psg" or "fm"
# before it): "17:100,17.5:200" moves it twice while the output is gone.
set -u
build=${1:-build}
repo=$(cd "$(dirname "$0")/../.." && pwd)
cart=${2:-$repo/../shared/testroms/sms/banjo_dktest_fm_psg.sms}
seconds=${3:-40}
chips=${4:-psg}
outage=${OUTAGE:-restart}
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

. "$repo/tools/play_pace/private_server.sh"
private_server "${SERVER:-pulseaudio}"
case $outage in
  restart | late) ;;
  sink) [ "$kind" = pulseaudio ] || { echo "the sink outage needs SERVER=pulseaudio" >&2; exit 2; } ;;
  *) echo "no such outage: $outage (restart, sink or late)" >&2; exit 2 ;;
esac
echo "server: $kind; outage: $outage; load before: $(cut -d' ' -f1-3 /proc/loadavg)"
recorder=
player=
pids=
trap 'for pid in $recorder $player $pids; do kill "$pid" 2>/dev/null; done; stop_sound_server; [ -n "${bus:-}" ] && kill "$bus"; wait 2>/dev/null; rm -rf "$dir"' EXIT

now() { date +%s.%N; }
# record N: the sink's monitor recorded to recN.raw; its first frame's time
# in recN.start once it is known.
record() {
  parec -d out.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=50 >"$dir/rec$1.raw" 2>/dev/null &
  recorder=$!
  (
    while [ ! -s "$dir/rec$1.raw" ]; do sleep 0.005; done
    # The size before the time, as breaks.sh reads them.
    bytes=$(stat -c %s "$dir/rec$1.raw")
    echo "$(( $(date +%s%N) - bytes / 4 * 1000000000 / 44100 ))" >"$dir/rec$1.start"
  ) &
  pids="$pids $!"
}
stop_recording() {
  kill "$recorder" 2>/dev/null
  wait "$recorder" 2>/dev/null
  recorder=
}
load_sink() {
  pactl load-module module-null-sink sink_name=out rate=44100 >/dev/null
  pactl set-default-sink out
}

if [ "$outage" != late ]; then
  start_sound_server "$dir/server1.log"
  record 1
fi
if [ "$chips" = ombrel ]; then
  set -- "$player_program" "$library" "$cart" "$seconds" "$dir/presents"
else
  set -- "$player_program" "$cart" "$seconds" "$chips" "$dir/presents"
fi
xvfb-run -a -s "-screen 0 1280x1024x24" "$@" >"$dir/player.out" 2>"$dir/player.err" &
player=$!
(while :; do cut -d' ' -f1 /proc/loadavg; sleep 5; done) >"$dir/loads" &
pids="$pids $!"
sleep 15
lost=$(now)
case $outage in
  restart) stop_recording; stop_sound_server ;;
  sink) pactl unload-module module-null-sink; stop_recording ;;
esac
[ "$outage" = late ] || sleep 5
back=$(now)
case $outage in
  restart | late) start_sound_server "$dir/server2.log" ;;
  sink) load_sink ;;
esac
record 2
stream=
while kill -0 "$player" 2>/dev/null; do
  if [ -z "$stream" ] && [ -n "$(pactl list short sink-inputs 2>/dev/null)" ]; then stream=$(now); fi
  sleep 0.05
done
wait "$player"
status=$?
player=
stop_recording
cat "$dir/player.out"
cat "$dir/player.err"
[ "$status" -eq 0 ] || echo "the player ended with status $status"
echo "load during the run (1-minute average, every 5 s): $(sort -n "$dir/loads" | head -1) to $(sort -n "$dir/loads" | tail -1)"

python3 - "$dir" "$lost" "$back" "${stream:-0}" "$calls" "$outage" <<'PYTHON'
import array, os, sys
folder, lost, back, stream, calls, outage = sys.argv[1], *map(float, sys.argv[2:5]), *sys.argv[5:7]
presents = [int(line.split()[1]) / 1e9 for line in open(folder + "/presents")]
def rate(start, end):
    n = sum(start <= t < end for t in presents)
    return n / (end - start) if end > start else 0
if outage == "late":
    print("%s a second before the server started: %.2f" % (calls, rate(presents[0] + 1, back)))
else:
    print("%s a second while the output was gone: %.2f" % (calls, rate(lost + 0.5, back)))
what = "sink" if outage == "sink" else "server"
if stream:
    print("the program's stream showed %.2f s after the new %s" % (stream - back, what))
    print("%s a second after it showed: %.2f" % (calls, rate(stream + 1, presents[-1])))
else:
    print("no stream ever showed on the new %s" % what)
def windows(n):
    samples = array.array("h")
    with open("%s/rec%d.raw" % (folder, n), "rb") as f:
        samples.frombytes(f.read())
    window = 441 * 2  # 10 ms of stereo frames
    return [any(samples[i:i + window]) for i in range(0, len(samples) - window, window)]
def started(n):
    path = "%s/rec%d.start" % (folder, n)
    return int(open(path).read()) / 1e9 if os.path.exists(path) else None
def report(n, label, skip_s):
    loud = windows(n)[int(skip_s * 100):]
    print("%s: %d of %d windows of 10 ms sound (%.1f %%)" % (label, sum(loud), len(loud), 100.0 * sum(loud) / max(len(loud), 1)))
if outage != "late":
    report(1, "before the outage, after the first second", 1.0)
second = windows(2)
start2 = started(2)
if True in second and start2 is not None:
    print("the sound was heard %.2f s after the new %s" % (start2 + second.index(True) / 100 - back, what))
else:
    print("no sound was heard on the new %s" % what)
if stream and start2 is not None:
    report(2, "after the stream showed", max(stream - start2, 0))
PYTHON
