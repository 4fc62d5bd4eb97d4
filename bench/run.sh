#!/usr/bin/env bash
# Builds and runs the benchmarks on a 1920 x 1080 virtual display, so that
# the window copy can be measured too. Arguments go to the benchmark binary,
# for example --benchmark_filter=Stretch.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target pelmora_bench -j"$(nproc)" >/dev/null
. "$root/scripts/xvfb.sh"
XVFB_SCREEN=1920x1080x24 start_xvfb
trap stop_xvfb EXIT
"$root/build/bench/pelmora_bench" "$@"
