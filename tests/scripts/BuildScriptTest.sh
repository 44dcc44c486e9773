#!/usr/bin/env bash
# scripts/build.sh keeps the configure step quiet but for what it says is
# not built: a machine without an optional package is told what it misses.
# Configures a tree of its own as if every optional package were missing
# and builds one small library there.
# Usage: BuildScriptTest.sh ROOT
set -euo pipefail
root=$1
tree=$(mktemp -d "${TMPDIR:-/tmp}/brimlow-build-script-XXXXXX")
trap 'rm -rf "$tree"' EXIT
out=$(BRIMLOW_BUILD_TARGET=brimlow_containers bash "$root/scripts/build.sh" "$tree" \
  "-DBRIMLOW_TREAT_AS_MISSING=Xtst;xvfb-run;benchmark" -DBRIMLOW_BUILD_BENCH=ON)
failed=0
for line in \
  "libXtst not found: the X11 dialog tests and the edit window tests are not built" \
  "xvfb-run not found: the X11 tests use DISPLAY, and report themselves skipped without one" \
  "Google Benchmark not found: bench/ is not built (nor brimlow_noise_file, which scripts/compare-speed.sh needs)"; do
  if ! grep -qxF "$line" <<<"$out"; then
    echo "missing from build.sh's output: $line" >&2
    failed=1
  fi
done
# The rest of the configure step stays out of sight.
if grep -q "^-- " <<<"$out"; then
  echo "configure chatter in build.sh's output:" >&2
  grep "^-- " <<<"$out" >&2
  failed=1
fi
exit "$failed"
