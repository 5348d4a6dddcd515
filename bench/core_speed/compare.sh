#!/bin/sh
# The console unit's speed before and after a change, side by side: the
# unit on every real program (frames per second), the linked Game Gear pair
# (the pair's frames per second) and the Z80 alone (emulated MHz).
#
# It checks out <base-rev> in a temporary worktree, puts this tree's
# benchmark sources into it, with the CP/M machine and the Z80 programs of
# devkit/ they run (both sides then run the same benchmark code on their own
# core), builds the three benchmarks of each side in Release (with
# ccache where it is installed), and runs them interleaved, base and new in turn, for [rounds]
# rounds on one core. The table gives each side's median and the median of the rounds'
# new/base ratios: the machine's absolute figures drift, the ratio much less.
#
# Run as: bench/core_speed/compare.sh <base-rev> [rounds]   (default 10)
# A <base-rev> from before devkit/ (the support that tests, tools and
# benchmarks share) gets the two pieces the benchmarks include from there.
# Environment: JOBS (build jobs, 4), CPU (core to pin to, the last one),
# MIN_TIME (seconds per Z80 benchmark run, 0.5), VANTREL_TESTROMS (the test
# programs, ../shared/testroms beside this tree). Needs git, cmake, ninja,
# python3; taskset (util-linux) when present.
set -eu

base=${1:?usage: $0 <base-rev> [rounds]}
rounds=${2:-10}
jobs=${JOBS:-4}
min_time=${MIN_TIME:-0.5}
root=$(git rev-parse --show-toplevel)
benches="machine/unit_bench link/link_bench z80/z80_bench"
targets="unit_bench link_bench z80_bench"
testroms=$(cd "${VANTREL_TESTROMS:-$root/../shared/testroms}" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/core-speed.XXXXXX")
cleanup() {
  git -C "$root" worktree remove --force "$work/base" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

base_name=$(git -C "$root" rev-parse --short "$base^{commit}")
new_name=$(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet HEAD || echo ' with changes')
git -C "$root" worktree add --quiet --detach "$work/base" "$base_name"
if [ ! -d "$work/base/devkit" ]; then
  # Its headless library (tools/headless) is the one the input script's
  # header declares; the CP/M machine is a header of its own there.
  mkdir -p "$work/base/devkit/headless"
  cp "$root/devkit/headless/input_script.h" "$work/base/devkit/headless/"
  printf '\nadd_subdirectory(devkit/cpm_machine)\n' >>"$work/base/CMakeLists.txt"
fi
for folder in bench/machine bench/link bench/z80 devkit/cpm_machine devkit/z80_programs; do
  rm -rf "${work:?}/base/$folder"
  cp -r "$root/$folder" "$work/base/$folder"
done

launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
fi

# $1 side, $2 source folder. Paths relative to the work folder keep ccache's
# hits from one run to the next although the folder's name changes.
build() {
  echo "building $1 ..." >&2
  # shellcheck disable=SC2086
  CCACHE_BASEDIR=$work cmake -S "$2" -B "$work/$1-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVANTREL_TESTROMS="$testroms" $launcher >"$work/$1-configure.log" 2>&1 ||
    { cat "$work/$1-configure.log" >&2; exit 1; }
  # shellcheck disable=SC2086
  CCACHE_BASEDIR=$work cmake --build "$work/$1-build" -j "$jobs" --target $targets >"$work/$1-build.log" 2>&1 ||
    { tail -n 40 "$work/$1-build.log" >&2; exit 1; }
}
build base "$work/base"
build new "$root"

pin=""
if command -v taskset >/dev/null 2>&1; then
  pin="taskset -c ${CPU:-$(($(nproc) - 1))}"
fi

mkdir -p "$work/results"
round=1
while [ "$round" -le "$rounds" ]; do
  echo "round $round of $rounds ..." >&2
  # Base first in odd rounds, new first in even ones: neither gains from
  # always running second.
  sides="base new"
  [ $((round % 2)) -eq 0 ] && sides="new base"
  for bench in $benches; do
    for side in $sides; do
      # The unit and pair benchmarks run a fixed 600 frames; the time is the Z80's.
      $pin "$work/$side-build/bench/$bench" --benchmark_format=json --benchmark_min_time="$min_time" \
        >"$work/results/$side-$(basename "$bench")-$round.json" 2>/dev/null
    done
  done
  round=$((round + 1))
done

echo "base $base_name, new $new_name, $rounds rounds, pinned: ${pin:-no}"
python3 - "$work/results" <<'EOF'
import json, os, statistics, sys

folder = sys.argv[1]
# side -> benchmark -> [value per round]; the counter each benchmark gives.
values = {"base": {}, "new": {}}
order = []
for name in sorted(os.listdir(folder), key=lambda n: int(n.rsplit("-", 1)[1].split(".")[0])):
    side, bench = name.split("-")[0], name.split("-")[1]
    with open(os.path.join(folder, name)) as f:
        for run in json.load(f)["benchmarks"]:
            key = (bench, run["name"].split("/")[0])
            if run.get("error_occurred"):
                print(f"{side} {key[1]}: {run.get('error_message')}", file=sys.stderr)
                continue
            value = run.get("frames/s", run.get("emulated_MHz"))
            if value is None:
                continue
            if key not in order:
                order.append(key)
            values[side].setdefault(key, []).append(value)

sections = {"unit_bench": ("program", "frames/s"), "link_bench": ("linked pair", "frames/s"),
            "z80_bench": ("Z80", "MHz")}
for bench, (title, unit) in sections.items():
    keys = [k for k in order if k[0] == bench]
    if not keys:
        continue
    print()
    print(f"{title:<22} {'base ' + unit:>14} {'new ' + unit:>14} {'ratio':>7}")
    for key in keys:
        base, new = values["base"].get(key, []), values["new"].get(key, [])
        if not base or not new:
            continue
        ratios = [n / b for b, n in zip(base, new) if b]
        name = key[1][3:] if key[1].startswith("BM_") else key[1]
        print(f"{name:<22} {statistics.median(base):>14.1f} {statistics.median(new):>14.1f} "
              f"{statistics.median(ratios):>7.2f}")
EOF
