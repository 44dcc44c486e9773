#!/usr/bin/env bash
# Peak memory of `brimlow process` reading a long WAV stream from a pipe, as
#   sox -n -r 48000 -c 2 -t wav - synth SECONDS noise | brimlow process - out.wav
# runs it: sox's 32-bit float stream with its placeholder data size. For each
# length (default 1, 10 and 60 minutes) prints the peak resident memory that
# /usr/bin/time -v reports and the most the program held in files in memory
# (memfd, which the resident figure leaves out; sampled every 0.1 s), the
# frames written against the frames sent, and the machine's load. Fails when
# the two peaks together reach the limit (64 MiB unless told) or a frame is
# missing. Needs sox (Debian: sox) and GNU time (time).
#
#   scripts/stream-memory.sh [--program PATH] [--limit-mib N] [MINUTES...]
#   scripts/stream-memory.sh 1 10 60 120
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
program="$root/build/tools/brimlow"
limit_mib=64
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program="$2"; shift 2 ;;
    --limit-mib) limit_mib="$2"; shift 2 ;;
    *) break ;;
  esac
done
minutes=("$@")
[ ${#minutes[@]} -gt 0 ] || minutes=(1 10 60)
[ -x "$program" ] || { echo "stream-memory: no program at $program (build it first)" >&2; exit 1; }
command -v sox >/dev/null || { echo "stream-memory: sox is not installed (apt-get install sox)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "stream-memory: /usr/bin/time is not installed (apt-get install time)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rate=48000
failed=0
printf '%8s  %10s  %10s  %12s  %12s  %s\n' minutes "peak MiB" "memfd MiB" "frames out" "frames in" load
# The bytes of the files in memory the program has open.
memfd_bytes() {
  local total=0 fd
  for fd in /proc/"$1"/fd/*; do
    case "$(readlink "$fd" 2>/dev/null)" in
      /memfd:*) total=$((total + $(stat -L -c %s "$fd" 2>/dev/null || echo 0))) ;;
    esac
  done
  echo "$total"
}
for m in "${minutes[@]}"; do
  seconds=$((m * 60))
  rm -f "$work/out.wav"
  # sox warns that it cannot fix the stream's header; that is the point.
  (sox -n -r "$rate" -c 2 -t wav - synth "$seconds" noise 2>/dev/null |
    /usr/bin/time -v -o "$work/time" "$program" process - "$work/out.wav" >"$work/report" 2>"$work/err") &
  runner=$!
  memfd_max=0
  while kill -0 "$runner" 2>/dev/null; do
    for pid in $(pgrep -f "^$program process - $work/out.wav" || true); do
      bytes="$(memfd_bytes "$pid")"
      [ "$bytes" -gt "$memfd_max" ] && memfd_max="$bytes"
    done
    sleep 0.1
  done
  if ! wait "$runner"; then
    echo "stream-memory: $m min: brimlow failed: $(cat "$work/err")" >&2
    failed=1
    continue
  fi
  peak_kib="$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time")"
  frames_out="$(sox --i -s "$work/out.wav")"
  frames_in=$((seconds * rate))
  load="$(cut -d' ' -f1-3 /proc/loadavg)"
  printf '%8s  %10.1f  %10.1f  %12s  %12s  %s\n' "$m" "$(awk -v k="$peak_kib" 'BEGIN { print k / 1024 }')" \
    "$(awk -v b="$memfd_max" 'BEGIN { print b / 1048576 }')" "$frames_out" "$frames_in" "$load"
  if [ $((peak_kib * 1024 + memfd_max)) -ge $((limit_mib * 1048576)) ]; then
    echo "stream-memory: $m min: $(((peak_kib * 1024 + memfd_max) / 1048576)) MiB reaches the limit of $limit_mib MiB" >&2
    failed=1
  fi
  if [ "$frames_out" != "$frames_in" ]; then
    echo "stream-memory: $m min: $frames_out frames written of $frames_in" >&2
    failed=1
  fi
done
rm -f "$work/out.wav"
exit "$failed"
