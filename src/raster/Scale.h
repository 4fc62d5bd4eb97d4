#ifndef PELMORA_SCALE_H
#define PELMORA_SCALE_H

#include <vector>

class Bitmap;

// Bilinear resampling in linear light from a source's clip rectangle onto a
// destination's clip rectangle. Destination row i samples the source at
// i * (source height / destination height) and column j at j * (source
// width / destination width), both steps in single precision; each pixel
// mixes the four nearest source pixels with the weights (1 - u)(1 - v),
// u(1 - v), (1 - u)v and uv. Red, green and blue are mixed through the
// linear-light tables (table_fix, then table_unfix of the truncated sum),
// alpha directly; every sum is taken in single precision in that order and
// truncated. Past the source's last row and column the samples repeat them,
// or with wrap come from its first row and column.
//
// The plan is made once; row(i) then writes destination row i alone, so
// bands of rows may run on several threads with the same result.
class BilinearScale {
public:
  BilinearScale(const Bitmap &src, Bitmap &dest, bool wrap);
  // Rows 0 .. rows() - 1 of the destination's clip rectangle are to be
  // computed; none when a rectangle is empty. A row or column whose sample
  // falls on the source's last storage row or column, or past it, is left
  // as it was (this never happens inside a bordered picture).
  int rows() const { return rows_; }
  void row(int i) const;

private:
  const Bitmap &src;
  Bitmap &dest;
  bool wrap;
  int rows_ = 0;
  float ystep = 0;
  // Per destination column: the two source columns and the fraction u.
  std::vector<int> left, right;
  std::vector<float> u;
};

#endif
