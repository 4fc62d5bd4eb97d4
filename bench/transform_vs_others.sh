#!/bin/bash
# The Image menu's commands on the benchmark's 4096 x 4096 photograph beside
# ImageMagick, GraphicsMagick and libvips doing the same resampling: Scale
# to 50 % and 200 % bilinear, Rotate by 30 degrees nearest-pixel onto a
# canvas that holds the whole result, and Flip Horizontal; one thread and
# every core.
#
#   bench/transform_vs_others.sh [BUILD_DIR] [RUNS]
#
# Ours: the median of RUNS repetitions of the BM_Transform benchmarks, the
# whole command including its undo snapshot (BM_TransformSnapshot gives that
# share). Theirs: the best of five wall-clock runs of the command less the
# best of the same command without the operation, which costs the start-up,
# reading the picture and writing the result, on a memory file system:
#   ImageMagick   convert IN.mpc OP null:
#                 50 %, 200 %: -interpolate bilinear -interpolative-resize
#                 rotate: -interpolate nearest -filter point
#                         -virtual-pixel transparent +distort SRT 30
#                 flip: -flop
#   GraphicsMagick gm convert IN.miff OP null:
#                 50 %, 200 %: -filter triangle -resize (it has no plain
#                 bilinear sampling; the triangle filter widens when
#                 shrinking, so it does more work at 50 %)
#                 rotate: -rotate 30 (its only rotation, by shears)
#                 flip: -flop
#   libvips       bench/helper/vips_transform.c, in process, from the
#                 picture in memory into a memory image (the command line
#                 tool overlaps its file writes with the work, so a time
#                 less that of a plain copy means nothing there); the best
#                 of RUNS:
#                 50 %, 200 %: vips_affine with the bilinear interpolator
#                 rotate: vips_rotate 30 with the nearest interpolator
#                 flip: vips_flip horizontal
# Prints each time in ms and the ratio theirs / ours (above 1: we are ahead).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
bench=$build/bench/pelmora_bench
helper=$build/bench/pelmora_fill_picture
convert=/usr/bin/convert
for program in "$bench" "$helper" "$convert" /usr/bin/gm /usr/bin/vips \
  /usr/bin/cc; do
  if [ ! -x "$program" ]; then
    echo "missing $program" >&2
    exit 2
  fi
done

work=$(mktemp -d /dev/shm/pelmora-transform-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$helper" write photo "$work/photo.ppm"
"$convert" "$work/photo.ppm" "$work/photo.mpc"
gm convert "$work/photo.ppm" "$work/photo.miff"
vips copy "$work/photo.ppm" "$work/photo.v"
# shellcheck disable=SC2046
cc -O2 -o "$work/vips_transform" bench/helper/vips_transform.c \
  $(pkg-config --cflags --libs vips)

# Our medians in ms, by benchmark name and thread argument.
declare -A ours
while IFS=, read -r name _ real _; do
  name=${name//\"/}
  case $name in
  BM_Transform*_median)
    name=${name%_median}
    name=${name%/real_time}
    ours[${name#BM_Transform}]=$real
    ;;
  esac
done < <("$bench" --benchmark_filter='BM_Transform' \
  --benchmark_repetitions="$runs" --benchmark_format=csv 2>/dev/null)

. bench/best.sh

magick() { "$convert" "$work/photo.mpc" "$@" null:; }
graphics() { gm convert "$work/photo.miff" "$@" null:; }

declare -A args_magick=(
  [Scale50]="-interpolate bilinear -interpolative-resize 50%"
  [Scale200]="-interpolate bilinear -interpolative-resize 200%"
  [Rotate30]="-interpolate nearest -filter point -virtual-pixel transparent +distort SRT 30"
  [FlipHorizontal]="-flop")
declare -A args_graphics=(
  [Scale50]="-filter triangle -resize 50%"
  [Scale200]="-filter triangle -resize 200%"
  [Rotate30]="-rotate 30"
  [FlipHorizontal]="-flop")
printf '%-15s %-7s %9s %12s %7s %12s %7s %12s %7s\n' work threads "ours ms" \
  "magick ms" ratio "gm ms" ratio "vips ms" ratio
for threads in 1 all; do
  if [ $threads = 1 ]; then
    export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 VIPS_CONCURRENCY=1
    arg=1
  else
    unset MAGICK_THREAD_LIMIT OMP_NUM_THREADS VIPS_CONCURRENCY
    arg=0
  fi
  base_m=$(best magick)
  base_g=$(best graphics)
  declare -A vips_ms=()
  while read -r name ms; do
    vips_ms[$name]=$ms
  done < <("$work/vips_transform" "$work/photo.v" "$arg" "$runs")
  for op in Scale50 Scale200 Rotate30 FlipHorizontal; do
    # shellcheck disable=SC2086
    m=$(($(best magick ${args_magick[$op]}) - base_m))
    # shellcheck disable=SC2086
    g=$(($(best graphics ${args_graphics[$op]}) - base_g))
    v=${vips_ms[$op]}
    o=${ours[$op/$arg]}
    printf '%-15s %-7s %9.1f %12.1f %7.2f %12.1f %7.2f %12.1f %7.2f\n' \
      "$op" "$threads" "$o" "$m" "$(echo "$m / $o" | bc -l)" "$g" \
      "$(echo "$g / $o" | bc -l)" "$v" "$(echo "$v / $o" | bc -l)"
  done
done
echo "undo snapshot alone: ${ours[Snapshot/1]} ms (included in ours)"
