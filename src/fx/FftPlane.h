#ifndef PELMORA_FFTPLANE_H
#define PELMORA_FFTPLANE_H

#include <vector>

// What Forward FFT and Inverse FFT share: the size check, the complex
// picture and its two-dimensional transform, and the codes of the spectrum
// image. A spectrum of a W x H picture is 2W x H: frequency (u, v) sits at
// ((u + W/2) mod W, (v + H/2) mod H), its magnitude code on the left, its
// phase code W columns to the right.
namespace FftPlane {
// Both sides of the picture powers of two (1 counts), else the message and
// false.
bool sizesAccepted();

// One channel's complex values, row after row, with scratch space for the
// columns of every worker; all of it allocated at construction.
struct Plane {
  int w, h;
  std::vector<float> re, im;
  std::vector<float> column;

  Plane(int width, int height);
  // Rows, then columns, on every core.
  void forward();
  void inverse();
};

// 32 log10 |F|, truncated, as 0..255; 0 below magnitude 1, 255 from 10^8.
int magnitudeCode(float re, float im);
// (arg F + 3.14159) x 32, truncated, as 0..255.
int phaseCode(float re, float im);
} // namespace FftPlane

#endif
