#!/usr/bin/env bash
# Runs the command-line hosts on fixed settings and keeps or checks their
# output bytes: a run whose settings do not change while it plays must give
# the same bytes from one build to the next. Covers `brimlow process` in
# every filter mode at every oversampling factor (twelve bells, then the
# factory preset "Master:Telephone" and a saved state), `brimlow demo`
# (its audio and its picture of the editor, analyser included), a
# `brimlow screenshot` with "HiRes Analyzer" and `brimlow-host` on a file.
#
# Usage: scripts/compare-outputs.sh record DIR [BUILD_DIR]   writes DIR
#        scripts/compare-outputs.sh check DIR [BUILD_DIR]    compares with DIR
# Record with one build, check with the next; check prints one line per
# output that differs and exits 1 when any does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/compare-common.sh
source "$root/scripts/compare-common.sh"
action=${1:-}
dir=${2:-}
compare_programs "${3:-}"
if [ "$action" != record ] && [ "$action" != check ] || [ -z "$dir" ]; then
  echo "usage: scripts/compare-outputs.sh record|check DIR [BUILD_DIR]" >&2
  exit 2
fi
compare_require compare-outputs "build the tree first" "$brimlow" "$host" "$noise"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data
"$noise" "$work/in.wav" 2 48000
out=$work/out
mkdir -p "$out"

band_freq() { awk -v k="$1" 'BEGIN { printf "%.3f", 40 * (16000 / 40) ^ (k / 11) }'; }
bands=()
for b in $(seq 1 12); do
  bands+=(--set "Active $b=on" --set "Type $b=A - Peak" --set "Gain $b=3" --set "Q $b=1" --set "Freq $b=$(band_freq $((b - 1)))")
done
# A mid/side band and a left one, so both convolution engines work.
bands+=(--set "ChMode 4=Mid" --set "ChMode 9=Left")

modes=("Zero Latency" "MinimumPhase Eco" "MinimumPhase High" "MinimumPhase Max" "LinearPhase Eco" "LinearPhase High" "LinearPhase Max")
for m in "${!modes[@]}"; do
  for os in Off 2x 4x; do
    "$brimlow" process "$work/in.wav" "$out/process-$m-$os.wav" "${bands[@]}" \
      --set "Filter Mode=${modes[$m]}" --set "OS Mode=$os" >/dev/null
  done
done
"$brimlow" process "$work/in.wav" "$out/preset.wav" --preset Master:Telephone \
  --state-out "$out/preset.state" >/dev/null
"$brimlow" process "$work/in.wav" "$out/state.wav" --state-in "$out/preset.state" \
  --set "Filter Mode=LinearPhase High" --set "OS Mode=2x" >/dev/null
"$brimlow" demo "$out/demo.wav" >/dev/null
"$brimlow" screenshot "$out/screenshot.png" --input "$work/in.wav" --preset Master:Telephone \
  --set "Filter Mode=LinearPhase High" --set "HiRes Analyzer=on" --set "OS Mode=2x" >/dev/null
host_controls=(--control "Filter Mode=MinimumPhase High" --control "Active 3=on" --control "Gain 3=6"
  --control "Freq 3=1200" --control "ChMode 3=Side")
"$host" --input "$work/in.wav" --output "$out/host-2-2.wav" "${host_controls[@]}" >/dev/null
"$host" --quantum 64 --input "$work/in.wav" --output "$out/host-2-2-os.wav" "${host_controls[@]}" \
  --control "OS Mode=2x" >/dev/null
"$brimlow" process "$work/in.wav" "$out/process-block64.wav" --block 64 "${bands[@]}" \
  --set "Filter Mode=LinearPhase Max" --set "OS Mode=4x" >/dev/null

if [ "$action" = record ]; then
  mkdir -p "$dir"
  cp "$out"/* "$dir"/
  echo "compare-outputs: $(ls "$out" | wc -l) outputs recorded in $dir"
  exit 0
fi
status=0
for file in "$out"/*; do
  name=$(basename "$file")
  if ! cmp -s "$file" "$dir/$name"; then
    echo "differs: $name"
    status=1
  fi
done
[ $status -eq 0 ] && echo "compare-outputs: all $(ls "$out" | wc -l) outputs the same"
exit $status
