#!/usr/bin/env bash
# Sums up the failures of a tree's last ctest run in a few lines: each
# failed entry, then from its output every failed case with its assertion's
# place and message, a sanitizer's summary, or, where the program ended
# with neither (a crash, a timeout), its last lines. A record that keeps
# only the end of a long output still shows what failed and why.
# Usage: scripts/ctest-failures.sh BUILD_DIR
# How each entry ended (Failed, Timeout, SEGFAULT) comes from ctest's own
# output where the run kept it, with
# --output-log BUILD_DIR/Testing/Temporary/LastOutput.log.
set -uo pipefail
dir=$1
temporary=$dir/Testing/Temporary
failed=$temporary/LastTestsFailed.log
output=$temporary/LastOutput.log
log=$(ls -t "$temporary"/LastTest.log "$temporary"/LastTest_*.log 2>/dev/null | head -n 1)
if [ ! -s "$failed" ] || [ -z "$log" ]; then
  echo "== failed: no record of the failed CTest entries in $temporary"
  exit 0
fi
echo "== failed CTest entries in $dir: $(cut -d: -f2- "$failed" | paste -sd ' ')"
cut -d: -f2- "$failed" | while IFS= read -r name; do
  # ctest's closing list: "<TAB>  44 - tools_tests.6of8 (Failed)".
  how=$(grep -F -- " - $name (" "$output" 2>/dev/null | tail -n 1 | sed -E 's/.* \(([^()]*)\)$/\1/')
  awk -v name="$name" -v how="${how:-failed}" '
    # Each entry in the log: "N/M Test: NAME", "Output:", a rule, its
    # output, "<end of output>", then how it ended.
    /^[0-9]+\/[0-9]+ Test: / { entry = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", entry); inEntry = (entry == name); next }
    !inEntry { next }
    /^Output:$/ { getline; inOutput = 1; next }
    /^<end of output>$/ { inOutput = 0; next }
    inOutput {
      last[n++ % 6] = $0
      # An assertion: "file:line: Failure" and the message under it.
      if ($0 ~ /: Failure$/) take = 4
      if (take > 0) { keep($0); take--; next }
      if ($0 ~ /^\[  FAILED  \] .*\([0-9]+ ms\)$/ || $0 ~ /SUMMARY: [A-Za-z]*Sanitizer/) keep($0)
      next
    }
    /^Test time = / { sub(/^Test time = +/, ""); time = $0 }
    function keep(line) { if (kept++ < 40) details = details "  " line "\n" }
    END {
      printf "%s: %s after %s\n", name, how, time
      printf "%s", details
      # Neither an assertion nor a sanitizer: the program ended otherwise.
      if (!kept) for (i = (n > 6 ? n - 6 : 0); i < n; i++) print "  " last[i % 6]
    }
  ' "$log"
done
