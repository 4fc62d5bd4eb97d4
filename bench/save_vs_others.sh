#!/bin/bash
# Saving the benchmark's 4096 x 4096 photograph as PNG and as JPEG at
# quality 95: this program's writers (in process, from build/bench/
# pelmora_bench) beside ImageMagick and libvips writing the same picture on
# one thread, each with its own default PNG settings. The tools read the
# picture from an uncompressed PAM file; their times are the best of five
# runs less the same read with nothing written. Prints each time and the
# ratio tool / ours.
#
#   bench/save_vs_others.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bench/pelmora_bench
magick=/usr/bin/convert
vips=/usr/bin/vips
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 VIPS_CONCURRENCY=1

# Our times in ms; running the benchmark also writes the picture to /tmp.
declare -A ours
while IFS=, read -r name _ _ real _; do
  name=${name//\"/}
  case $name in BM_Save*/real_time_median)
    name=${name#BM_Save}
    ours[${name%/real_time_median}]=$real
    ;;
  esac
done < <("$bench" --benchmark_filter='BM_Save(Png|Jpeg)/' \
  --benchmark_repetitions=3 --benchmark_format=csv 2>/dev/null | grep median)
picture=/tmp/pelmora-save-4096.pam

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

. bench/best.sh

magick_read=$(best "$magick" "$picture" null:)
vips_read=$(best "$vips" avg "$picture")
printf '%-6s %10s %12s %8s %12s %8s\n' format "ours ms" "magick ms" ratio \
  "vips ms" ratio
for f in Png Jpeg; do
  case $f in
  Png)
    m=$(best "$magick" "$picture" "$out/m.png")
    v=$(best "$vips" pngsave "$picture" "$out/v.png")
    ;;
  Jpeg)
    m=$(best "$magick" "$picture" -quality $((95)) "$out/m.jpg")
    v=$(best "$vips" jpegsave "$picture" "$out/v.jpg" --Q 95)
    ;;
  esac
  m=$((m - magick_read))
  v=$((v - vips_read))
  o=${ours[$f]}
  printf '%-6s %10.1f %12d %8.2f %12d %8.2f\n' "$f" "$o" "$m" \
    "$(echo "$m / $o" | bc -l)" "$v" "$(echo "$v / $o" | bc -l)"
done
