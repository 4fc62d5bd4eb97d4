#!/bin/bash
# Forward and inverse Fourier transform of a 2048 x 2048 picture: this
# program's (in process, from build/bench/pelmora_bench) beside ImageMagick's
# -fft and -ift (Debian's build, which uses FFTW), one thread each.
# ImageMagick reads its own memory-mapped pixel cache (.mpc), and its time is
# the best of five runs less the best of five that only read the same file,
# which takes its start-up and reading out. Prints each time and the ratio
# ours / ImageMagick (below 1 means Pelmora is faster).
#
#   bench/fft_vs_imagemagick.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
bench=$build/bench/pelmora_bench
magick=/usr/bin/convert
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1

declare -A ours
while IFS=, read -r name _ _ real _; do
  name=${name//\"/}
  case $name in BM_*FFT/1_median) ours[${name%%/*}]=$real ;; esac
done < <("$bench" --benchmark_filter='FFT/1$' --benchmark_repetitions=3 \
  --benchmark_format=csv 2>/dev/null | grep '_median')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$magick" -size 2048x2048 -seed 7 plasma:fractal -depth 8 "$work/in.mpc"
"$magick" "$work/in.mpc" -fft "$work/spectrum.mpc"

. bench/best.sh

forward=$(($(best "$magick" "$work/in.mpc" -fft null:) - $(best "$magick" "$work/in.mpc" null:)))
inverse=$(($(best "$magick" "$work/spectrum.mpc" -ift null:) - $(best "$magick" "$work/spectrum.mpc" null:)))
printf '%-8s %10s %12s %8s\n' transform "ours ms" "magick ms" ratio
printf '%-8s %10.0f %12d %8.2f\n' forward "${ours[BM_ForwardFFT]}" "$forward" \
  "$(echo "${ours[BM_ForwardFFT]} / $forward" | bc -l)"
printf '%-8s %10.0f %12d %8.2f\n' inverse "${ours[BM_InverseFFT]}" "$inverse" \
  "$(echo "${ours[BM_InverseFFT]} / $inverse" | bc -l)"
