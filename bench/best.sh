# Sourced by the side-by-side scripts. best N COMMAND...: the best of N
# wall-clock runs of a command, in ms, its output thrown away.
best() {
  local runs=$1 best_ns=
  shift
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    local ns=$((end - start))
    if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
  done
  echo $((best_ns / 1000000))
}
