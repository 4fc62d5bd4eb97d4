#ifndef PELMORA_QUANTIZE_H
#define PELMORA_QUANTIZE_H

class Bitmap;
class Palette;

// Palettes made from pictures.
namespace Quantize {
// Fills pal with n colours (1..256) that represent bmp's clip rectangle:
// colour clusters are merged two at a time, always the pair whose merge adds
// the least pixel-weighted squared error, the picture's darkest and brightest
// colours weighted to survive. The colours are sorted by luminance and, when
// the picture has fewer clusters than n, stretched to n by interpolation.
// Shows progress while merging; Esc leaves pal as it was. At the end pal's
// lookup table is rebuilt and the palette panel redrawn.
void pca(Bitmap *bmp, Palette *pal, int n);

// A rough palette of up to 256 colours from a 16 x 16 reduction of bmp's
// clip rectangle, sorted by luminance, with near neighbours thinned out. The
// count is not used and the lookup table is not rebuilt.
void fast(Bitmap *bmp, Palette *pal, int n);
} // namespace Quantize

#endif
