#!/bin/bash
# Create Palette with 256 colours and Apply Palette with Floyd-Steinberg to
# 16 colours on the benchmark's 4096 x 4096 photograph: this program (in
# process, from build/bench/pelmora_bench) beside pngquant, libimagequant
# (the library under pngquant and libvips' palette saving, in process),
# libvips' palette saving, ImageMagick and GraphicsMagick, all on one
# thread. Each tool's time is the best of five runs less the same command
# without the palette work (reading and writing the same files), and for
# pngquant less libpng's decode of its input and its write of the output.
# Prints each time and the ratio tool / ours (above 1: we are faster).
#
#   bench/palette_vs_others.sh [build-dir]
set -eu
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
bench=$build/bench/pelmora_bench
magick=/usr/bin/convert
gm=/usr/bin/gm
vips=/usr/bin/vips
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 VIPS_CONCURRENCY=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/pelmora_fill_picture" write photo "$work/photo.ppm"
"$build/bench/pelmora_palette_tool" palette 16 "$work/pal16.ppm"
"$magick" "$work/photo.ppm" -define png:compression-level=1 "$work/photo.png"
"$vips" copy "$work/photo.ppm" "$work/photo.v"
"$magick" -size 1x1 xc:gray -type truecolor "$work/one.png"

# Our times in ms (medians of three).
declare -A ours
while IFS=, read -r name _ _ real _; do
  name=${name//\"/}
  case $name in BM_*_median) ours[${name%_median}]=$real ;; esac
done < <("$bench" --benchmark_filter='Palette' --benchmark_repetitions=3 \
  --benchmark_format=csv 2>/dev/null | grep '_median')

. bench/best.sh

row() {
  printf '%-44s %8d ms %8.1f ms %7.2f\n' "$1" "$2" "$3" "$(echo "$2 / $3" | bc -l)"
}

printf '%-44s %11s %11s %7s\n' work theirs ours ratio
create=${ours[BM_CreatePalette256]}
cd "$work"
m=$(($(best "$magick" photo.ppm +dither -colors 256 out.ppm) - $(best "$magick" photo.ppm out.ppm)))
row "ImageMagick -colors 256 (no dither)" "$m" "$create"
g=$(($(best "$gm" convert photo.ppm +dither -colors 256 out.ppm) - $(best "$gm" convert photo.ppm out.ppm)))
row "GraphicsMagick -colors 256 (no dither)" "$g" "$create"
pngquant --nofs --force --output pq.png 256 photo.png
read -r decode encode < <("$build/bench/pelmora_palette_tool" pngcodec photo.png pq.png)
q=$(($(best pngquant --nofs --force --output pq.png 256 photo.png) - $(best pngquant --nofs --force --output out1.png 256 one.png) - decode - encode))
row "pngquant 256 --nofs" "$q" "$create"
v=$(($(best "$vips" pngsave photo.v lq.png --palette --colours 256 --dither 0 --compression 0) - $(best "$vips" pngsave photo.v rgb.png --compression 0)))
row "libvips pngsave --palette --colours 256" "$v" "$create"
if [ -n "${ours[BM_CreatePalette256LibImageQuant]:-}" ]; then
  row "libimagequant 256 (in process)" \
    "$(printf '%.0f' "${ours[BM_CreatePalette256LibImageQuant]}")" "$create"
fi
apply=${ours[BM_ApplyPaletteFloyd16]}
m=$(($(best "$magick" photo.ppm -dither FloydSteinberg -remap pal16.ppm out.ppm) - $(best "$magick" photo.ppm out.ppm)))
row "ImageMagick -dither FloydSteinberg -remap" "$m" "$apply"
g=$(($(best "$gm" convert photo.ppm -dither -map pal16.ppm out.ppm) - $(best "$gm" convert photo.ppm out.ppm)))
row "GraphicsMagick -dither -map" "$g" "$apply"
