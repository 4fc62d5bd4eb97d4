#!/usr/bin/env bash
# Installs what is missing, builds Pelmora and runs every test: the format
# check, the unit tests (with the fuzz corpus replayed) without a display,
# the end-to-end tests on a virtual X display, the same again in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of each
# fuzzer with a fixed seed. Exits non-zero on any failure.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh" || exit 1
. "$root/scripts/xvfb.sh"
trap stop_xvfb EXIT

passed=0
failed=0
status=0

# Adds one check to the counts.
count() {
  if [ "$1" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    status=1
  fi
}

# Runs ctest in a build folder for one label and adds its counts. A skipped
# test counts as failed: everything a test needs is installed above, so a
# skip would hide a check that did not run.
run_ctest() {
  local build="$1" label="$2"
  local log
  log="$(mktemp)"
  ctest --test-dir "$build" -L "$label" --output-on-failure -j"$3" 2>&1 | tee "$log"
  local line
  line="$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)"
  if [ -z "$line" ]; then
    echo "No test summary from ctest in $build ($label)"
    failed=$((failed + 1))
    status=1
  else
    local f t s
    f="$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")"
    t="$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")"
    s="$(grep -c -E '^[[:space:]]*[0-9]+ - .* \(Skipped\)$' "$log" || true)"
    if [ "$s" -gt 0 ]; then
      echo "Skipped tests count as failed: $s in $(basename "$build") ($label)"
    fi
    passed=$((passed + t - f - s))
    failed=$((failed + f + s))
    [ "$f" -eq 0 ] && [ "$s" -eq 0 ] || status=1
  fi
  rm -f "$log"
}

build_tree() {
  local build="$1"
  shift
  cmake -S "$root" -B "$build" "$@" >/dev/null || return 1
  cmake --build "$build" -j"$jobs" 2>&1 | grep -E "warning:|error:" && return 1
  test "${PIPESTATUS[0]}" -eq 0
}

echo "== Layers"
"$root/scripts/check-layers.sh"
count $?

echo "== Building"
if ! build_tree "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo; then
  echo "Build failed"
  exit 1
fi
echo "== Sanitizer build"
if ! build_tree "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON \
  -DPELMORA_BENCHMARKS=OFF; then
  echo "Sanitizer build failed"
  exit 1
fi

echo "== Formatting"
# Every source file as clang-format with the repository's style leaves it.
(cd "$root" && find src tests bench fuzz tools -name '*.cpp' -o -name '*.h' |
  sort | xargs clang-format --dry-run --Werror)
count $?

start_xvfb || exit 1
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"

for build in "$root/build" "$root/build-asan"; do
  echo "== Unit tests ($(basename "$build"))"
  run_ctest "$build" unit "$jobs"
  echo "== End-to-end tests ($(basename "$build"))"
  run_ctest "$build" e2e 1
done

# A fixed seed, so that the short run tries the same inputs every time.
echo "== Fuzzing (short)"
PELMORA_FUZZ_SEED="${PELMORA_FUZZ_SEED:-1}" \
  sh "$root/fuzz/run.sh" "${PELMORA_FUZZ_SECONDS:-15}"
count $?

echo
echo "Total: ${passed} passed, ${failed} failed"
exit $status
