#!/bin/sh
# Fuzzes the image readers and the dropped-name decoder with libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer.
#
#   fuzz/run.sh [seconds] [target...]
#
# Builds the targets with clang in build-fuzz/ and runs each (all of them at
# once, by default fuzz_png fuzz_jpeg fuzz_bmp fuzz_targa fuzz_uri) for the
# given time, 20 s by default, starting from the seed corpus fuzz/corpus/<x>/.
# New inputs collect in build-fuzz/corpus/<target>/, failing ones in
# build-fuzz/crashes/<target>/, the output in build-fuzz/logs/<target>.log.
# PELMORA_FUZZ_SEED fixes libFuzzer's random seed (the test command uses 1);
# without it every run draws a new one.
#
# Inputs up to 64 KB: enough for the scan list of a progressive JPEG and
# the chunks of a real PNG header.
#
# To replay inputs once without fuzzing (a saved crash, a whole corpus):
#   build-fuzz/fuzz/fuzz_png -runs=0 DIR_OR_FILE...
# Once fixed, a failing input joins the seeds as fuzz/corpus/<x>/found_*.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-20}
[ $# -gt 0 ] && shift
targets=${*:-fuzz_png fuzz_jpeg fuzz_bmp fuzz_targa fuzz_uri}
seed=${PELMORA_FUZZ_SEED:-0}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DPELMORA_FUZZ=ON \
  -DPELMORA_SANITIZE=ON -DPELMORA_TESTS=OFF -DPELMORA_BENCHMARKS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# shellcheck disable=SC2086
cmake --build build-fuzz -j "$(nproc)" --target $targets >/dev/null

mkdir -p build-fuzz/logs
# The readers work on a scratch file per input: keep it in memory.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
for target in $targets; do
  seeds=fuzz/corpus/${target#fuzz_}
  dict=fuzz/${target#fuzz_}.dict
  [ -f "$dict" ] || dict=
  mkdir -p "build-fuzz/corpus/$target" "build-fuzz/crashes/$target"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "build-fuzz/fuzz/$target" -seed="$seed" -max_total_time="$seconds" \
    -max_len=65536 -timeout=10 -malloc_limit_mb=1200 -rss_limit_mb=3072 \
    -artifact_prefix="build-fuzz/crashes/$target/" ${dict:+"-dict=$dict"} \
    "build-fuzz/corpus/$target" "$seeds" \
    >"build-fuzz/logs/$target.log" 2>&1 &
done
wait
failed=0
for target in $targets; do
  log=build-fuzz/logs/$target.log
  if grep -q 'Done [0-9]* runs' "$log"; then
    echo "$target: $(grep 'Done [0-9]* runs' "$log")"
  else
    echo "$target: FAILED, see $log"
    grep -m 5 -E 'ERROR|runtime error|SUMMARY|Test unit written' "$log" || true
    failed=1
  fi
done
exit $failed
