#!/bin/sh
# Plays a cartridge through a PulseAudio daemon of its own (null sink,
# private runtime folder and socket), records the sink's monitor, and matches
# the recording sample by sample against the headless runner's sound of the
# same cartridge. Reports each break (silence heard where the game made
# sound, and samples that never played), the frame-loop stalls seen in the
# presents' times, the present intervals and the picture-to-sound delay.
#
#   tools/play_pace/breaks.sh [build folder] [cartridge] [seconds] [busy loops]
#
# With busy loops, that many shell loops spin beside the program for the run.
set -u
build=${1:-build}
repo=$(cd "$(dirname "$0")/../.." && pwd)
cart=${2:-$repo/../shared/testroms/sms/banjo_dktest_fm_psg.sms}
seconds=${3:-120}
busy=${4:-0}
[ -x "$build/tools/play_pace/play_pace" ] || { echo "no play_pace in $build" >&2; exit 2; }
[ -f "$cart" ] || { echo "no cartridge $cart" >&2; exit 2; }

. "$repo/tools/play_pace/private_pulse.sh"
private_pulse

frames=$(( (seconds + 10) * 60 ))
"$build/tools/headless/vantrel_headless_run" "$cart" --frames "$frames" --wav "$dir/reference.wav" >/dev/null || exit 1

start_pulse "$dir/server.log"
pids="$pids $server"
for _ in $(seq "$busy"); do
  sh -c 'while :; do :; done' &
  pids="$pids $!"
done
# A silent stream keeps the sink running, so the recording keeps real time
# from its first frame.
pacat -p --raw --format=s16le --rate=44100 --channels=2 </dev/zero &
pids="$pids $!"
sleep 0.5
# Two recordings: a recorder that falls behind loses frames of its own, so a
# break heard in only one of them is the recorder's, not the program's.
parec -d out.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=5 >"$dir/recording.raw" &
pids="$pids $!"
parec -d out.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=100 >"$dir/recording2.raw" &
pids="$pids $!"
# parec takes a second or more to start: the first recording's first frame
# is dated by when its frames arrive, the earliest over a second of looks.
while [ ! -s "$dir/recording.raw" ]; do sleep 0.005; done
recorded_at=
for _ in $(seq 100); do
  at=$(( $(date +%s%N) - $(stat -c %s "$dir/recording.raw") / 4 * 1000000000 / 44100 ))
  if [ -z "$recorded_at" ] || [ "$at" -lt "$recorded_at" ]; then recorded_at=$at; fi
  sleep 0.01
done
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/play_pace/play_pace" "$cart" "$seconds" psg "$dir/presents"
# The sink's clock need not keep the calendar's: where the recording stands
# now gives its true rate.
best=
for _ in $(seq 100); do
  t=$(date +%s%N)
  bytes=$(stat -c %s "$dir/recording.raw")
  at=$(( t - bytes / 4 * 1000000000 / 44100 ))
  if [ -z "$best" ] || [ "$at" -lt "$best" ]; then best=$at; ended_at=$t; ended_bytes=$bytes; fi
  sleep 0.01
done

python3 - "$dir" "$recorded_at" "$ended_at" "$ended_bytes" <<'EOF'
import array, statistics, sys
folder, recorded_at = sys.argv[1], int(sys.argv[2]) / 1e9
RATE = 44100
# Frames a second of the recording by the calendar.
SINK_RATE = int(sys.argv[4]) / 4 / (int(sys.argv[3]) / 1e9 - recorded_at)

def frames(path, skip):
    data = array.array("i")
    with open(path, "rb") as f:
        f.seek(skip)
        data.frombytes(f.read())
    return data

ref = frames(folder + "/reference.wav", 44)
presents = [tuple(int(x) for x in line.split()) for line in open(folder + "/presents")]

# Where the run of recorded frames starting at i lies in the reference,
# between `start` and `start + span`; -1 when nowhere. A held note repeats
# its wave, so of several places the one nearest `near` is taken.
def find(rec, i, start, span, near, run=2205):
    key = rec[i:i + run]
    if len(key) < run:
        return -1
    end = min(start + span, len(ref) - run)
    j = max(start, 0)
    best = -1
    while j < end:
        try:
            j = ref.index(key[0], j, end)
        except ValueError:
            break
        if ref[j:j + run] == key and (best < 0 or abs(j - near) < abs(best - near)):
            best = j
        j += 1
    return best

# The breaks of a recording, each (where, silence heard, reference passed
# over), and where in it each matched stretch of the reference lies.
def match(name):
    rec = frames(folder + "/" + name, 0)
    i = 0
    while i < len(rec) and rec[i] == 0:
        i += 1
    i += RATE // 2  # past the start, where the first ring's silence ends
    j = find(rec, i, 0, len(ref), 0)
    if j < 0:
        sys.exit("the recording matches no part of the reference")
    start_i = i
    offsets = [(i, i - j)]
    breaks = []
    while i < len(rec) and j < len(ref):
        if rec[i] == ref[j]:
            i += 1
            j += 1
            continue
        k = i
        while k < len(rec) and rec[k] == 0:
            k += 1
        if k >= len(rec) - 2205:
            break
        # Silence in place of sound keeps the timeline, silence added delays it.
        nj = find(rec, k, j - RATE // 10, RATE, j + (k - i))
        if nj < 0:
            sys.exit("lost the match at %.3f s into the recording" % (i / RATE))
        breaks.append((i / RATE, (k - i) * 1000 / RATE, (nj - j) * 1000 / RATE))
        offsets.append((k, k - nj))
        i, j = k, nj
    return (i - start_i) / RATE, breaks, offsets

matched, breaks, offsets = match("recording.raw")
matched2, breaks2, _ = match("recording2.raw")
print("matched %.1f s of the recording against the reference (%.1f s of the second)" % (matched, matched2))
print("breaks: %d (in the second recording: %d)" % (len(breaks), len(breaks2)))
for at, silent, passed in breaks:
    print("  at %7.3f s: %6.1f ms of silence, %6.1f ms of the reference passed over" % (at, silent, passed))
if breaks:
    print("longest silence: %.1f ms" % max(b[1] for b in breaks))
for at, silent, passed in breaks2:
    print("  second recording at %7.3f s: %6.1f ms of silence, %6.1f ms passed over" % (at, silent, passed))

mono = [p[0] for p in presents]
gaps = [(mono[n] - mono[n - 1]) / 1e6 for n in range(61, len(mono))]
stalls = [((presents[n][1] / 1e9 - recorded_at), (mono[n] - mono[n - 1]) / 1e6)
          for n in range(61, len(mono)) if mono[n] - mono[n - 1] > 40e6]
q = statistics.quantiles(gaps, n=20)
print("present intervals (ms): median %.2f, 5th %.2f, 95th %.2f; %.3f frames a second"
      % (statistics.median(gaps), q[0], q[-1], (len(mono) - 1) / ((mono[-1] - mono[0]) / 1e9)))
print("frame-loop stalls over 40 ms: %d" % len(stalls))
for at, ms in stalls:
    print("  at %7.3f s into the recording: %.1f ms" % (at, ms))

# Picture to sound: when a present's newest sample is heard, less when the
# picture was shown.
delays = []
spans = {}
for _, calendar, samples in presents[61:]:
    heard_at = None
    for rec_i, off in offsets:
        if samples + off >= rec_i:
            heard_at = recorded_at + (samples + off) / SINK_RATE
    if heard_at is not None:
        delays.append((heard_at - calendar / 1e9) * 1000)
        spans.setdefault(int((calendar / 1e9 - recorded_at) // 20), []).append(delays[-1])
if delays:
    q = statistics.quantiles(delays, n=20)
    print("the sink played %.1f frames a second by the calendar" % SINK_RATE)
    print("picture to sound (ms): median %.1f (5th %.1f, 95th %.1f)" % (statistics.median(delays), q[0], q[-1]))
    print("  median of each 20 s: " + ", ".join("%.1f" % statistics.median(spans[k]) for k in sorted(spans)))
EOF
