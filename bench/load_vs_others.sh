#!/bin/bash
# Loading the benchmark's 4096 x 4096 PNG, JPEG, BMP and Targa files: this
# program's readers beside ImageMagick and libvips decoding the same files on
# one thread, every one timed the same way: a fresh process per load (ours
# is build/bench/pelmora_load_picture), the best of five runs less the
# start-up, measured on a 1 x 1 file of the same format. The files are read
# from the page cache. Prints each time and the ratio tool / ours.
#
#   bench/load_vs_others.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bench/pelmora_bench
loader=$build/bench/pelmora_load_picture
magick=/usr/bin/convert
vips=/usr/bin/vips
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 VIPS_CONCURRENCY=1

# Running the load benchmark once writes the files to /tmp.
"$bench" --benchmark_filter='BM_LoadPng' >/dev/null 2>&1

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
  o=$(($(best "$loader" "$file") - $(best "$loader" "$small")))
  printf '%-6s %10d %12d %8.2f %12d %8.2f\n' "$f" "$o" "$m" \
    "$(echo "$m / $o" | bc -l)" "$v" "$(echo "$v / $o" | bc -l)"
done
