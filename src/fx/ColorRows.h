#ifndef PELMORA_FX_COLOR_ROWS_H
#define PELMORA_FX_COLOR_ROWS_H

// The colour arithmetic of the hue, saturation and luminance effects over
// whole runs of pixels, written without branches so that the loops
// vectorise. Every function gives exactly what the raster core's function it
// names gives pixel by pixel (proven over the whole domains in the tests).
// Runs are at most CHUNK pixels unless said; alpha is neither read nor
// written except where said.
namespace ColorRows {
enum { CHUNK = 256 };

// Blend::rgbToHsv of each pixel.
void hsv(const int *in, int n, int *h, int *s, int *v);
// Blend::hsvToRgb for hues 0..1535, as pixels with alpha 0.
void rgb(const int *h, const int *s, const int *v, int n, int *out);
// The luminance of each pixel; any n.
void luminance(const int *in, int n, int *lum);
// c[i] = Blend::keepLum(c[i], lum[i]) for lum 0..255, alpha kept.
void keepLum(int *c, const int *lum, int n);
// out[i] = Blend::trans(e[i], k[i], t[i]) on all four channels.
void trans(const int *e, const int *k, const int *t, int n, int *out);
// The same with one transparency for all; any n.
void trans(const int *e, const int *k, int t, int n, int *out);
} // namespace ColorRows

#endif
