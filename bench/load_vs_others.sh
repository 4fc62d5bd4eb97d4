#!/bin/bash
# Loading the benchmark's 4096 x 4096 PNG, JPEG, BMP and Targa files: this
# program's readers (in process, from build/bench/pelmora_bench) beside
# ImageMagick and libvips decoding the same files on one thread. The tools'
# times are the best of five runs less their start-up, measured on a 1 x 1
# file of the same format. Prints each time and the ratio tool / ours.
#
#   bench/load_vs_others.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bench/pelmora_bench
magick=/usr/bin/convert
vips=/usr/bin/vips
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 VIPS_CONCURRENCY=1

# Our times in ms; running the benchmark also writes the files to /tmp.
declare -A ours
while IFS=, read -r name _ _ real _; do
  name=${name//\"/}
  case $name in BM_Load*_median) ours[${name#BM_Load}]=$real ;; esac
done < <("$bench" --benchmark_filter='BM_Load' --benchmark_repetitions=5 \
  --benchmark_format=csv 2>/dev/null | grep '_median')
for f in Png Jpeg Bmp Targa; do
  ours[$f]=${ours[${f}_median]}
done

tiny=$(mktemp -d)
trap 'rm -rf "$tiny"' EXIT

. bench/best.sh

printf '%-6s %10s %12s %8s %12s %8s\n' format "ours ms" "magick ms" ratio \
  "vips ms" ratio
for f in Png Jpeg Bmp Targa; do
  case $f in
  Png) ext=png ;;
  Jpeg) ext=jpg ;;
  Bmp) ext=bmp ;;
  Targa) ext=tga ;;
  esac
  file=/tmp/pelmora-bench-4096.$ext
  small=$tiny/one.$ext
  "$magick" -size 1x1 xc:gray -type truecolor "$small"
  m=$(($(best "$magick" "$file" null:) - $(best "$magick" "$small" null:)))
  v=$(($(best "$vips" avg "$file") - $(best "$vips" avg "$small")))
  o=${ours[$f]}
  printf '%-6s %10.1f %12d %8.2f %12d %8.2f\n' "$f" "$o" "$m" \
    "$(echo "$m / $o" | bc -l)" "$v" "$(echo "$v / $o" | bc -l)"
done
