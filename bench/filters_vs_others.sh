#!/bin/bash
# Times our convolution filters against ImageMagick, GraphicsMagick and
# libvips on the benchmarks' 4096 x 4096 stand-in photograph, each with one
# thread and with every core.
#
#   bench/filters_vs_others.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR (default: build) holds bench/pelmora_bench and
# bench/pelmora_fill_picture; RUNS (default 3) is how often our benchmark and
# the libvips helper run (the median is taken); ImageMagick and
# GraphicsMagick take the best of five (bench/best.sh). Times are in ms.
#
# The work, as near as each program has it:
#   blur sigma 2 and 20   ours: Gaussian Blur radius 3 and 39 (b = radius + 1
#                         = 2 sigma, in linear light); convert/gm -blur 0xS;
#                         vips gaussblur S
#   sharpen               ours: Sharpen, the 3 x 3 kernel 9 / -1 on luminance;
#                         convert/gm -convolve with the same kernel on each
#                         channel; vips_conv with it (integer precision)
#   unsharp mask          ours: radius 3 (sigma 2), amount 1.5, threshold 0,
#                         on luminance; convert/gm -unsharp 0x2+1.5+0 on each
#                         channel; vips_sharpen sigma 2, m1 = m2 = 1.5, x1 0
#                         (on the L of LabS)
#
# Files are taken out. ImageMagick and GraphicsMagick read a memory-mapped
# picture in their own cache format (.mpc) from /dev/shm and write to null:,
# and the time of the same command without the operation is subtracted.
# libvips runs in memory (bench/helper/VipsTime.cpp, built here against the
# installed libvips): the picture is copied to memory first and each run
# computes the whole result into memory. Ours is the effect alone from the
# Google Benchmark cases, with the picture put back between runs untimed.
# Ratio = their time over ours (above 1: we are faster).
set -eu

"$(dirname "$0")/../scripts/install-deps.sh"

build=${1:-build}
runs=${2:-3}
bench=$build/bench/pelmora_bench
helper=$build/bench/pelmora_fill_picture
# /usr/local/bin/convert may be something else on the PATH; use the real one.
convert=/usr/bin/convert
gm=/usr/bin/gm
vips=/usr/bin/vips
for program in "$bench" "$helper" "$convert" "$gm" "$vips"; do
  if [ ! -x "$program" ]; then
    echo "missing $program" >&2
    exit 2
  fi
done

work=$(mktemp -d /dev/shm/pelmora-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir "$work/gm"
"$helper" write photo "$work/photo.ppm"
"$convert" "$work/photo.ppm" "$work/photo.mpc"
"$gm" convert "$work/photo.ppm" "$work/gm/photo.mpc"
"$vips" copy "$work/photo.ppm" "$work/photo.v"
g++ -O2 "$(dirname "$0")/helper/VipsTime.cpp" $(pkg-config --cflags --libs vips) \
  -o "$work/vips_time"

. "$(dirname "$0")/best.sh"

# Median of our benchmark case in milliseconds.
ours_ms() {
  "$bench" --benchmark_filter="^$1\$" --benchmark_repetitions="$runs" \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
    awk -F, -v n="\"${1}_median\"" '$1 == n {
      t = $3; u = $5
      if (u == "us") t /= 1000; else if (u == "ns") t /= 1e6; else if (u == "s") t *= 1000
      printf "%.1f", t }'
}

# Time of "$@" minus the baseline command in $base.
net_ms() {
  local with without
  with=$(best "$@")
  without=$(best "${base[@]}")
  awk -v a="$with" -v b="$without" 'BEGIN { printf "%.1f", a - b }'
}

ratio() {
  awk -v t="$1" -v o="$2" 'BEGIN { printf "%.1f", t / o }'
}

printf '%-14s %-7s %9s %11s %7s %11s %7s %11s %7s\n' work threads "ours ms" \
  "magick ms" ratio "gm ms" ratio "vips ms" ratio
for job in blur2 blur20 sharpen unsharp; do
  case $job in
  blur2) case_=GaussianBlur3 im=(-blur 0x2) v=(gaussblur 2) ;;
  blur20) case_=GaussianBlur39 im=(-blur 0x20) v=(gaussblur 20) ;;
  sharpen)
    case_=Sharpen im=(-convolve "-1,-1,-1,-1,9,-1,-1,-1,-1")
    v=(conv3x3 -1 -1 -1 -1 9 -1 -1 -1 -1) ;;
  unsharp)
    case_=UnsharpMask im=(-unsharp 0x2+1.5+0) v=(sharpen 2 1.5 1.5) ;;
  esac
  for threads in 1 all; do
    if [ "$threads" = 1 ]; then
      export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 VIPS_CONCURRENCY=1
      arg=1
    else
      unset MAGICK_THREAD_LIMIT OMP_NUM_THREADS VIPS_CONCURRENCY
      arg=0
    fi
    ours=$(ours_ms "BM_$case_/$arg")
    base=("$convert" "$work/photo.mpc" null:)
    magick=$(net_ms "$convert" "$work/photo.mpc" "${im[@]}" null:)
    base=("$gm" convert "$work/gm/photo.mpc" null:)
    gmt=$(net_ms "$gm" convert "$work/gm/photo.mpc" "${im[@]}" null:)
    vt=$("$work/vips_time" "$work/photo.v" "$runs" "${v[@]}")
    printf '%-14s %-7s %9s %11s %6sx %11s %6sx %11s %6sx\n' "$job" "$threads" \
      "$ours" "$magick" "$(ratio "$magick" "$ours")" "$gmt" \
      "$(ratio "$gmt" "$ours")" "$vt" "$(ratio "$vt" "$ours")"
  done
done
echo "ratio: the other program's time over ours (higher is better for us)"
