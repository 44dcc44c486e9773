#!/usr/bin/env bash
# Sets up the machine, builds the command-line host (only what it needs:
# scripts/test.sh builds the rest) and runs its demo: a built-in test signal
# through a factory preset, written to build/brimlow-demo.wav unless another
# file is named.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
BRIMLOW_BUILD_TARGET=brimlow "$root/scripts/build.sh" "$root/build"
if [ "$#" -eq 0 ]; then
  set -- "$root/build/brimlow-demo.wav"
fi
"$root/build/tools/brimlow" demo "$@"
