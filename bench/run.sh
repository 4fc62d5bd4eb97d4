#!/usr/bin/env bash
# Builds and runs the benchmarks on a 1920 x 1080 virtual display: first the
# headless ones, then those in the real main window. Arguments go to both
# benchmark binaries, for example --benchmark_filter=Stretch.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target pelmora_bench pelmora_window_bench \
  -j"$(nproc)" >/dev/null
. "$root/scripts/xvfb.sh"
XVFB_SCREEN=1920x1080x24 start_xvfb
trap stop_xvfb EXIT
"$root/build/bench/pelmora_bench" "$@"
"$root/build/bench/pelmora_window_bench" "$@"
