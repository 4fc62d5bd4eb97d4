#!/bin/bash
# Times our flood fill against ImageMagick's on the fill benchmark's 4096 x 4096
# pictures, from the same seed with the same tolerance, both single-threaded.
#
#   bench/fill_vs_imagemagick.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR (default: build) holds bench/pelmora_bench and
# bench/pelmora_fill_picture; RUNS (default 5) is how often each command runs.
# Every time printed is a median over the runs.
#
# ImageMagick's time is that of
#   convert PICTURE.mpc -fuzz F -fill red -draw "color X,Y floodfill" null:
# minus that of the same command without the fill, which costs the start-up
# and reading the memory-mapped .mpc picture. Ours is the fill alone, from the
# Google Benchmark BM_FillFlat / BM_FillPhoto cases, which restore the
# picture between runs without timing it.
#
# Matching the tolerance: we fill a pixel when
#   (int)(0.5 * sqrt(dr^2 + dg^2 + db^2 + da^2)) <= range,
# in 8-bit units, that is when the integer squared distance is below
# 4 (range + 1)^2. ImageMagick (Q16) compares a picture without alpha as
#   dr^2 + dg^2 + db^2 <= 3 fuzz^2
# in 16-bit units, 257 to an 8-bit step. With
#   fuzz = 257 * sqrt((4 (range + 1)^2 - 0.5) / 3)
# its threshold falls halfway between the same two integer squared distances
# as ours. The pictures are opaque, so alpha plays no part. The script checks
# that ImageMagick fills exactly the pixels we change before timing anything.
set -eu

build=${1:-build}
runs=${2:-5}
bench=$build/bench/pelmora_bench
helper=$build/bench/pelmora_fill_picture
# /usr/local/bin/convert may be something else on the PATH; use the real one.
convert=/usr/bin/convert
for program in "$bench" "$helper" "$convert"; do
  if [ ! -x "$program" ]; then
    echo "missing $program" >&2
    exit 2
  fi
done

export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

size=4096
seed=$((size / 2))

# Median wall time in milliseconds of running "$@" $runs times.
median_ms() {
  local i start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
  done | sort -n | awk '{ t[NR] = $1 } END {
    m = NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "%.1f", m / 1000 }'
}

printf '%-7s %5s %9s %10s %12s %8s\n' picture range fuzz "ours ms" \
  "magick ms" ratio
for job in flat:0 flat:30 photo:0 photo:30; do
  kind=${job%:*} range=${job#*:}
  fuzz=$(awk -v r="$range" 'BEGIN { printf "%.2f", 257 * sqrt((4 * (r + 1) ^ 2 - 0.5) / 3) }')
  "$helper" write "$kind" "$work/$kind.ppm"
  "$convert" "$work/$kind.ppm" "$work/$kind.mpc"
  fill=(-fuzz "$fuzz" -fill "rgb(255,0,0)" -draw "color $seed,$seed floodfill")

  "$convert" "$work/$kind.mpc" "${fill[@]}" "$work/magick.ppm"
  if ! check=$("$helper" compare "$kind" "$range" 255 0 0 "$work/magick.ppm"); then
    echo "$kind range $range: ImageMagick fills another region: $check" >&2
    exit 1
  fi

  with=$(median_ms "$convert" "$work/$kind.mpc" "${fill[@]}" null:)
  without=$(median_ms "$convert" "$work/$kind.mpc" null:)
  name=BM_Fill$([ "$kind" = flat ] && echo Flat || echo Photo)/$range
  ours=$("$bench" --benchmark_filter="^$name\$" \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
    --benchmark_format=csv 2>/dev/null |
    awk -F, -v n="\"${name}_median\"" '$1 == n {
      t = $3; u = $5
      if (u == "us") t /= 1000; else if (u == "ns") t /= 1e6; else if (u == "s") t *= 1000
      printf "%.2f", t }')
  magick=$(awk -v a="$with" -v b="$without" 'BEGIN { printf "%.1f", a - b }')
  ratio=$(awk -v m="$magick" -v o="$ours" 'BEGIN { printf "%.1f", m / o }')
  printf '%-7s %5s %9s %10s %12s %7sx\n' "$kind" "$range" "$fuzz" "$ours" \
    "$magick" "$ratio"
done
echo "ratio: ImageMagick's fill time over ours (higher is better for us)"
