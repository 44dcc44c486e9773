#!/usr/bin/env bash
# The open editor beside changes from other threads, under ThreadSanitizer,
# for as long as asked: the soak cases of controller_tests (EditorThreads.*)
# open, tick and close the editor in the headless window server while
# automation (the analyser's settings among it), restores and resets come
# from other threads, in two layouts run side by side:
#   host     the editor on the host's thread, an offline render automating
#            between its blocks from its own thread
#   threads  the editor, the automation, the restores and the resets each
#            on a thread of their own beside the audio thread
# Each runs to the end whatever it finds; the script prints per layout the
# reports and the distinct ones (by their summary line) and exits non-zero
# when any layout reported anything or failed.
#
# Usage: scripts/editor-soak.sh [layout...]       (default: host threads)
# BRIMLOW_EDITOR_SOAK_SECONDS  seconds per layout (default 600)
# BRIMLOW_TSAN_DIR             the ThreadSanitizer tree (default build-tsan,
#                              the one CI makes; made when missing); its
#                              controller_tests is brought up to date first
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${BRIMLOW_EDITOR_SOAK_SECONDS:-600}
dir=${BRIMLOW_TSAN_DIR:-$root/build-tsan}
case $dir in /*) ;; *) dir=$PWD/$dir ;; esac
layouts=("$@")
[ ${#layouts[@]} -gt 0 ] || layouts=(host threads)

declare -A cases=(
  [host]='EditorThreads.EditorOnTheHostThreadBesideAnOfflineRenderThatAutomates'
  [threads]='EditorThreads.EditorAutomationRestoresAndResetsEachOnAThreadOfTheirOwn'
)
for layout in "${layouts[@]}"; do
  [ -n "${cases[$layout]:-}" ] || { echo "editor-soak: no layout '$layout' (host, threads)" >&2; exit 2; }
done

if [ -f "$dir/CMakeCache.txt" ]; then
  # A tree that exists keeps its own settings (CI's treats warnings as
  # errors): only the program is brought up to date.
  grep -q '^BRIMLOW_TSAN:BOOL=ON' "$dir/CMakeCache.txt" ||
    { echo "editor-soak: $dir is no ThreadSanitizer tree" >&2; exit 2; }
  cmake --build "$dir" -j "$(nproc)" --target controller_tests
else
  "$root/scripts/setup.sh"
  BRIMLOW_BUILD_TARGET=controller_tests "$root/scripts/build.sh" "$dir" -DBRIMLOW_TSAN=ON -DBRIMLOW_BUILD_BENCH=OFF
fi
program=$dir/tests/plugin/controller/controller_tests

# No halt on the first report: the soak counts them all.
export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp"
export BRIMLOW_EDITOR_SOAK_SECONDS=$seconds
declare -A pids=()
for layout in "${layouts[@]}"; do
  log=$dir/editor-soak-$layout.log
  echo "editor-soak: $layout for $seconds s, log $log"
  "$program" --gtest_filter="${cases[$layout]}" >"$log" 2>&1 &
  pids[$layout]=$!
done

status=0
for layout in "${layouts[@]}"; do
  result=0
  wait "${pids[$layout]}" || result=$?
  log=$dir/editor-soak-$layout.log
  summaries=$(grep '^SUMMARY: ThreadSanitizer' "$log" || true)
  reports=$(grep -c '^WARNING: ThreadSanitizer' "$log" || true)
  distinct=$(printf '%s' "$summaries" | sort -u | grep -c . || true)
  echo "editor-soak: $layout: exit $result, $reports reports, $distinct distinct"
  grep '^editor soak:' "$log" | sed 's/^/  /' || true
  [ -z "$summaries" ] || printf '%s\n' "$summaries" | sort | uniq -c | sort -rn | sed 's/^/  /'
  if [ "$result" -ne 0 ] || [ "$reports" -ne 0 ]; then status=1; fi
done
exit "$status"
