#!/bin/sh
# Plays a cartridge through a sound server of its own (null sink, private
# runtime folders: see private_server.sh), records the sink's monitor, and matches
# the recording sample by sample against the headless runner's sound of the
# same cartridge. Reports each break (silence heard where the game made
# sound, and samples that never played), the frame-loop stalls seen in the
# presents' times, the present intervals and the picture-to-sound delay.
#
#   tools/play_pace/breaks.sh [build folder] [cartridge] [seconds] [busy loops] [server]
#
# With busy loops, that many shell loops spin beside the program for the run.
# The server is pulseaudio (the default), pipewire-pulse or pipewire. The
# machine's load average is reported before and after the run.
set -u
build=${1:-build}
repo=$(cd "$(dirname "$0")/../.." && pwd)
cart=${2:-$repo/../shared/testroms/sms/banjo_dktest_fm_psg.sms}
seconds=${3:-120}
busy=${4:-0}
server_kind=${5:-pulseaudio}
[ -x "$build/tools/play_pace/play_pace" ] || { echo "no play_pace in $build" >&2; exit 2; }
[ -f "$cart" ] || { echo "no cartridge $cart" >&2; exit 2; }

. "$repo/tools/play_pace/private_server.sh"
private_server "$server_kind"
echo "server: $server_kind; busy loops: $busy; load before: $(cut -d' ' -f1-3 /proc/loadavg)"

frames=$(( (seconds + 10) * 60 ))
"$build/tools/headless/vantrel_headless_run" "$cart" --frames "$frames" --wav "$dir/reference.wav" >/dev/null || exit 1

start_sound_server "$dir/server.log"
for _ in $(seq "$busy"); do
  sh -c 'while :; do :; done' &
  pids="$pids $!"
done
# A silent stream keeps the sink running, so the recording keeps real time
# from its first frame.
pacat -p --raw --format=s16le --rate=44100 --channels=2 </dev/zero 2>/dev/null &
pids="$pids $!"
sleep 0.5
# Two recordings: a recorder that falls behind loses frames of its own, so a
# break heard in only one of them is the recorder's, not the program's. They
# stand in for the sound card, which no load delays: they run at a higher
# priority where the user may give one (nice says so where not). Neither
# asks for less latency than the program: PipeWire runs its whole graph in
# the shortest cycle any stream asks for (a recorder of 5 ms made it 2.9 ms).
nice -n -10 parec -d out.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=50 >"$dir/recording.raw" 2>/dev/null &
pids="$pids $!"
nice -n -10 parec -d out.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=100 >"$dir/recording2.raw" 2>/dev/null &
pids="$pids $!"
# parec takes a second or more to start: the first recording's first frame
# is dated by when its frames arrive, the earliest over a second of looks.
# Each look reads the size before the time: every frame counted had arrived
# by then, so the look dates the first frame no earlier than it was played
# (read the other way round, a look delayed by a busy machine counts frames
# that came after the time it read, and dates the sound too early).
while [ ! -s "$dir/recording.raw" ]; do sleep 0.005; done
recorded_at=
for _ in $(seq 100); do
  bytes=$(stat -c %s "$dir/recording.raw")
  at=$(( $(date +%s%N) - bytes / 4 * 1000000000 / 44100 ))
  if [ -z "$recorded_at" ] || [ "$at" -lt "$recorded_at" ]; then recorded_at=$at; fi
  sleep 0.01
done
# The load of the machine, busy loops included, every 5 s of the run.
(while :; do cut -d' ' -f1 /proc/loadavg; sleep 5; done) >"$dir/loads" &
pids="$pids $!"
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/play_pace/play_pace" "$cart" "$seconds" psg "$dir/presents"
echo "load during the run (1-minute average, every 5 s): $(sort -n "$dir/loads" | head -1) to $(sort -n "$dir/loads" | tail -1)"
# Where the recording stands now tells how many frames a second it holds,
# to a few hundred parts in a million (how late the recorder's last frames
# come varies).
best=
for _ in $(seq 100); do
  bytes=$(stat -c %s "$dir/recording.raw")
  t=$(date +%s%N)
  at=$(( t - bytes / 4 * 1000000000 / 44100 ))
  if [ -z "$best" ] || [ "$at" -lt "$best" ]; then best=$at; ended_at=$t; ended_bytes=$bytes; fi
  sleep 0.01
done

python3 - "$dir" "$recorded_at" "$ended_at" "$ended_bytes" <<'EOF'
import array, statistics, sys
folder, recorded_at = sys.argv[1], int(sys.argv[2]) / 1e9
RATE = 44100
# Frames a second of the recording by the calendar.
RECORDED_RATE = int(sys.argv[4]) / 4 / (int(sys.argv[3]) / 1e9 - recorded_at)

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
# The recordings up to a second before the program's last present: then the
# program ends, and its stream with it (the second recording started up to
# a second after the first).
END_S = presents[-1][1] / 1e9 - recorded_at - 1

# The first frame from k on that starts a run of sound the reference can
# place, and where the reference has it (near `near`, within `start` and
# `start + span`): a run of 50 ms, or of 10 ms between breaks closer than
# that. Fragments that fit nowhere (a period cut short) are passed over, up
# to `give_up` frames; (-1, -1) past them.
def resume(rec, k, start, span, near, give_up):
    limit = min(len(rec) - 2205, k + give_up)
    while k < limit:
        while k < limit and rec[k] == 0:
            k += 1
        for run in (2205, 441):
            j = find(rec, k, start, span, near + k, run)
            if j >= 0:
                return k, j
        # On to the next silence: 8 frames of it, which music hardly holds.
        while k < limit and any(rec[k:k + 8]):
            k += 1
    return -1, -1

def match(name):
    rec = frames(folder + "/" + name, 0)
    del rec[int(END_S * RATE):]
    i = 0
    while i < len(rec) and rec[i] == 0:
        i += 1
    i += RATE // 2  # past the start, where the first ring's silence ends
    i, j = resume(rec, i, 0, len(ref), -i, 5 * RATE)
    if j < 0:
        sys.exit("the recording matches no part of the reference")
    start_i = i
    offsets = [(i, i - j)]
    breaks = []
    lost_at = None
    while i < len(rec) and j < len(ref):
        if rec[i] == ref[j]:
            i += 1
            j += 1
            continue
        # Silence in place of sound keeps the timeline, silence added delays it.
        k, nj = resume(rec, i, j - RATE // 10, RATE, j - i, 2 * RATE)
        if k < 0:
            if i < len(rec) - 2 * RATE:
                lost_at = i / RATE
            break
        breaks.append((i / RATE, (k - i) * 1000 / RATE, (nj - j) * 1000 / RATE))
        offsets.append((k, k - nj))
        i, j = k, nj
    if lost_at is not None:
        print("%s: lost the match at %.3f s into the recording" % (name, lost_at))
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

# A null sink keeps a clock of its own (PulseAudio's runs a few hundred
# parts in a million fast beside a stream of short periods), and the
# program, paced by it, makes its sound as fast: the sound is timed by the
# rate the program made it at, not by the nominal rate, which would let the
# delay drift. The rate is the median over spans of 20 s of samples made
# against the calendar, after the first second, so that a stall, when the
# program made nothing for a while, counts in one span only.
span_rates = []
span_start = presents[61]
for p in presents[62:]:
    if p[1] - span_start[1] >= 20e9:
        span_rates.append((p[2] - span_start[2]) / ((p[1] - span_start[1]) / 1e9))
        span_start = p
SINK_RATE = statistics.median(span_rates) if span_rates else RATE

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
    print("the recording holds %.1f frames a second of the calendar" % RECORDED_RATE)
    print("the sink played %.1f frames a second of the calendar (as fast as the program made them)" % SINK_RATE)
    print("picture to sound (ms): median %.1f (5th %.1f, 95th %.1f)" % (statistics.median(delays), q[0], q[-1]))
    print("  median of each 20 s: " + ", ".join("%.1f" % statistics.median(spans[k]) for k in sorted(spans)))
EOF
