# Sourced by the side-by-side scripts: best runs a command five times and
# prints the fastest wall-clock time in ms, its output discarded.
best() {
  local best_ns=
  for _ in 1 2 3 4 5; do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    local ns=$((end - start))
    if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
  done
  echo $((best_ns / 1000000))
}
