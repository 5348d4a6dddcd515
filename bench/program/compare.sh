#!/bin/sh
# The program's CPU per emulated second before and after a change, case by
# case (bench/program/cpu_per_second.sh), the two programs interleaved: in
# each round every case runs once with each, in turn, so drift in the
# machine's load reaches both alike. The table gives each side's median over
# the rounds and the median of the rounds' after/before ratios.
# Run as: xvfb-run -a -s "-screen 0 1920x1080x24" bench/program/compare.sh <before folder> <after folder> <test roms> [rounds] [seconds] [case...]
# PIN (a taskset CPU list) pins both programs; CARTRIDGE as there.
set -eu
before=$1 after=$2 roms=$3 rounds=${4:-3} seconds=${5:-10}
shift $(($# < 5 ? $# : 5))
cases=${*:-320x240 640x480 1280x960 fullscreen 320x240+ntsc 640x480+ntsc 1280x960+ntsc fullscreen+ntsc}
measure=$(dirname "$0")/cpu_per_second.sh
results=$(mktemp)
trap 'rm -f "$results"' EXIT

for round in $(seq "$rounds"); do
  for c in $cases; do
    for side in before after; do
      folder=$before
      [ $side = before ] || folder=$after
      line=$(sh "$measure" "$folder" "$roms" "$seconds" "$c" | tail -n 1)
      echo "round $round $side $line" | tee -a "$results" >&2
    done
  done
done

# Medians per case and side, and of the ratios of each round.
awk -v cases="$cases" '
  function median(list, n,   i, j, t) {
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && list[j - 1] > list[j]; --j) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
    return n % 2 ? list[(n + 1) / 2] : (list[n / 2] + list[n / 2 + 1]) / 2
  }
  NF == 5 { value[$4, $3, $2] = $5; rounds[$2] = 1 }
  END {
    printf "%-16s %8s %8s %8s\n", "case", "before", "after", "ratio"
    n = split(cases, names, " ")
    for (k = 1; k <= n; ++k) {
      c = names[k]; nb = na = nr = 0
      for (r in rounds) {
        if ((c, "before", r) in value) b[++nb] = value[c, "before", r]
        if ((c, "after", r) in value) a[++na] = value[c, "after", r]
        if ((c, "before", r) in value && (c, "after", r) in value && value[c, "before", r] > 0)
          q[++nr] = value[c, "after", r] / value[c, "before", r]
      }
      if (nb && na && nr) printf "%-16s %8.4f %8.4f %8.3f\n", c, median(b, nb), median(a, na), median(q, nr)
    }
  }' "$results"
