#!/bin/sh
# Where the console unit spends its time on a real game: the top functions
# of the unit benchmark running one program (600 frames from power with the
# hash test's joypad presses, repeated), by their own share of the samples.
#
# Uses perf when it is installed and allowed to sample here (Debian package
# linux-perf), else valgrind's callgrind on a single run (package valgrind;
# instructions rather than time, and some fifty times slower). Neither is
# needed by `make check`.
#
# Run as: bench/core_speed/profile.sh [build folder] [benchmark] [entries]
#   build folder: a Release build of this tree (default build); unit_bench
#                 is built in it first
#   benchmark:    a unit_bench name without BM_ (default NanoWars)
#   entries:      how many functions to list (default 15)
# Environment: REPEAT (runs of 600 frames under perf, default 5), CPU (the
# core to pin to with taskset, the last one), PROFILER=callgrind to use
# callgrind although perf works.
set -eu

build=${1:-build}
program=${2:-NanoWars}
entries=${3:-15}
repeat=${REPEAT:-5}
cmake --build "$build" --target unit_bench >/dev/null
bench="$build/bench/machine/unit_bench"
filter="--benchmark_filter=^BM_${program}/"

work=$(mktemp -d "${TMPDIR:-/tmp}/core-profile.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM

pin=""
if command -v taskset >/dev/null 2>&1; then
  pin="taskset -c ${CPU:-$(($(nproc) - 1))}"
fi

# perf's table rows: "  12.34%  name"; the header lines start with '#'.
if [ "${PROFILER:-perf}" = perf ] && command -v perf >/dev/null 2>&1 &&
  perf record -q -o "$work/probe.data" -- true >/dev/null 2>&1; then
  echo "perf: BM_$program, $repeat x 600 frames"
  # shellcheck disable=SC2086
  perf record -q -F 4000 -o "$work/perf.data" -- $pin "$bench" "$filter" --benchmark_repetitions="$repeat" \
    >"$work/bench.txt" 2>&1
  perf report -i "$work/perf.data" --stdio --no-children --sort symbol 2>/dev/null |
    grep -v '^#' | grep -v '^$' | sed 's/[ -]*$//' | head -n "$entries"
else
  echo "callgrind: BM_$program, 600 frames (instructions)"
  valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$bench" "$filter" \
    >"$work/bench.txt" 2>&1
  callgrind_annotate --inclusive=no "$work/callgrind.out" 2>/dev/null |
    grep -E '^ *[0-9,]+ ' | sed -n "2,$((entries + 1))p"
fi
