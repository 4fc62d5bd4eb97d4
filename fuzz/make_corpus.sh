#!/bin/sh
# Regenerates the seed corpus in fuzz/corpus/: one tiny file of every variant
# the readers accept, a few they refuse, and the hostile files (named
# hostile_*) that the unit tests also read. PNG and JPEG are written by
# ImageMagick, BMP and Targa byte by byte, the hostile JPEG by splicing.
set -eu
cd "$(dirname "$0")"
magick=/usr/bin/convert
# Inputs the fuzzers found are kept; everything else is made anew.
find corpus -type f ! -name 'found_*' -delete 2>/dev/null || true
mkdir -p corpus/png corpus/jpeg corpus/bmp corpus/targa corpus/uri

src=$(mktemp --suffix=.ppm)
trap 'rm -f "$src"' EXIT
"$magick" -size 7x5 gradient:red-blue -swirl 90 "$src"

png() { "$magick" "$src" -strip -depth 8 "$@"; }
for depth in 1 2 4 8 16; do
  png -colorspace Gray -define png:color-type=0 -define png:bit-depth=$depth \
    "corpus/png/grey$depth.png"
done
png -alpha set -channel A -fx 'i/w' -colorspace Gray \
  -define png:color-type=4 corpus/png/grey_alpha8.png
png -alpha set -channel A -fx 'i/w' -colorspace Gray \
  -define png:color-type=4 -depth 16 -define png:bit-depth=16 corpus/png/grey_alpha16.png
png -define png:color-type=2 corpus/png/rgb8.png
png -define png:color-type=2 -depth 16 -define png:bit-depth=16 corpus/png/rgb16.png
png -alpha set -channel A -fx 'j/h' -define png:color-type=6 corpus/png/rgba8.png
png -alpha set -channel A -fx 'j/h' -define png:color-type=6 \
  -depth 16 -define png:bit-depth=16 corpus/png/rgba16.png
png -colors 8 PNG8:corpus/png/palette.png
png -alpha set -channel A -fx 'i>3' -colors 8 PNG8:corpus/png/palette_trns.png
png -interlace PNG -define png:color-type=2 corpus/png/rgb8_interlaced.png
png -interlace PNG -colorspace Gray -define png:color-type=0 \
  -define png:bit-depth=2 corpus/png/grey2_interlaced.png

"$magick" -size 16x9 gradient:green-yellow "$src"
png -quality 80 corpus/jpeg/colour.jpg
png -colorspace Gray -quality 80 corpus/jpeg/grey.jpg
png -interlace JPEG -quality 80 corpus/jpeg/progressive.jpg
png -sampling-factor 1x1 -quality 80 corpus/jpeg/colour444.jpg
png -colorspace CMYK -quality 80 corpus/jpeg/cmyk.jpg

# An interlaced picture of 1024 x 1024 in a few hundred bytes: the reader must
# decode it without a second picture-sized buffer.
"$magick" -size 1024x1024 xc:black -interlace PNG -define png:color-type=0 \
  -define png:bit-depth=1 corpus/png/hostile_interlaced_1024.png

python3 - <<'PY'
import struct

def bmp(name, width, height, header=40, bits=24, gap=0, compression=0):
    w, h = abs(width), abs(height)
    rows = b''
    for i in range(h):
        row = bytes((x * 40 + i * 7) & 255 for x in range(3 * w))
        rows += row + b'\0' * (w % 4)
    info = struct.pack('<IiiHHIIiiII', header, width, height, 1, bits,
                       compression, len(rows), 2835, 2835, 0, 0)
    info += b'\0' * (header - 40) + b'\xee' * gap
    head = b'BM' + struct.pack('<IHHI', 14 + len(info) + len(rows), 0, 0,
                               14 + len(info))
    open('corpus/bmp/' + name, 'wb').write(head + info + rows)

for w in (1, 2, 3, 4):
    bmp('bottom_up_%d.bmp' % w, w, 3)
    bmp('top_down_%d.bmp' % w, w, -3)
bmp('mirrored.bmp', -3, 2)
bmp('header124.bmp', 5, 2, header=124)
bmp('eight_bits.bmp', 4, 2, bits=8)
# Pixels after a gap that the data offset skips; compressed rows.
bmp('hostile_data_offset_gap.bmp', 3, 2, gap=16)
bmp('hostile_compressed_rle.bmp', 4, 2, compression=1)
bmp('hostile_bit_fields.bmp', 4, 2, compression=3)

# The last scan of a progressive JPEG repeated 600 times: libjpeg only warns,
# and every repeat is one more pass over the whole picture.
jpeg = open('corpus/jpeg/progressive.jpg', 'rb').read()
last = jpeg.rindex(b'\xff\xda')
end = len(jpeg) - 2
assert jpeg[end:] == b'\xff\xd9'
open('corpus/jpeg/hostile_many_scans.jpg', 'wb').write(
    jpeg[:end] + jpeg[last:end] * 600 + jpeg[end:])

def tga(name, w, h, depth, descriptor, id_length=0, map_length=0,
        map_bits=0, kind=2):
    head = struct.pack('<BBBHHBHHHHBB', id_length, 1 if map_length else 0,
                       kind, 0, map_length, map_bits, 0, 0, w, h, depth,
                       descriptor)
    skip = b'I' * id_length + b'\x55' * (map_length * ((map_bits + 7) // 8))
    pixels = bytes((k * 29 + 3) & 255 for k in range(w * h * depth // 8))
    open('corpus/targa/' + name, 'wb').write(head + skip + pixels)

tga('rgb_bottom_up.tga', 5, 3, 24, 0)
tga('rgb_top_down.tga', 5, 3, 24, 0x20)
tga('rgba_bottom_up.tga', 4, 3, 32, 0x08)
tga('rgba_top_down.tga', 4, 3, 32, 0x28)
tga('colour_map.tga', 3, 2, 24, 0x20, id_length=5, map_length=4, map_bits=24)
tga('run_length.tga', 3, 2, 24, 0, kind=10)

uris = ['/data/my%20pictures/a%2Bb.png', 'a%41b', '50%', 'x%zz',
        '%e2%82%ac%2', '/tmp/%%41%4']
for i, u in enumerate(uris):
    open('corpus/uri/%d.txt' % i, 'w').write(u)
PY
