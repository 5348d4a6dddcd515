#!/bin/sh
# Every sound measurement of the play_pace scripts in one go, one after the
# other (each needs the machine to itself): the breaks through PulseAudio,
# through pipewire-pulse (SDL's pulseaudio back end on PipeWire) and through
# SDL's pipewire back end, idle and with 8 busy loops; then the outages: the
# only PulseAudio sink unloaded and a new one loaded, a server started after
# the program (with each back end, and through Ombrel), and the server
# restarted with each back end. Each run's whole report goes to the folder
# given; the lines that matter are printed.
#
#   tools/play_pace/measure_all.sh [build folder] [report folder] [seconds] [cartridge]
#
# Take the idle runs on a quiet machine: each report gives the load.
set -u
build=${1:-build}
reports=${2:-sound-reports}
seconds=${3:-120}
cart=${4:-}  # empty: the scripts' own default
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$reports"

summary() {
  grep -E "^(server|load|breaks|longest|present intervals \(ms\)|picture to sound|the recording holds|the sink played|sound back end|device periods|matched|.*lost the match)" "$1"
}
for server in pulseaudio pipewire-pulse pipewire; do
  for busy in 0 8; do
    report=$reports/breaks-$server-$busy.txt
    sh "$here/breaks.sh" "$build" "$cart" "$seconds" "$busy" "$server" >"$report" 2>&1
    echo "== breaks: $server, $busy busy loops"
    summary "$report"
  done
done

outage() {
  report=$reports/outage-$1-$2-$3.txt
  OUTAGE=$1 SERVER=$2 sh "$here/sound_outage.sh" "$build" "$cart" 40 "$3" >"$report" 2>&1
  echo "== outage: $1, $2, $3"
  grep -E "^(server|load|presents|enter|the program|the sound|no sound|no stream|before|after|Sound:|the player)" "$report"
}
outage sink pulseaudio psg
for server in pulseaudio pipewire-pulse pipewire; do
  outage late "$server" psg
  outage restart "$server" psg
done
outage late pulseaudio ombrel
outage restart pipewire ombrel
