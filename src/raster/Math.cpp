#include "raster/Math.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {
int seed = 12345;

// Every shift and xor of a step is linear over the bits (the arithmetic
// shift copies the sign bit, and the sign of a ^ b is the xor of the signs),
// so k steps are one 32 x 32 bit matrix, and a jump of 2^j steps is kept as
// one Leap each.
struct Jumps {
  Math::Leap leap[64];

  Jumps() {
    leap[0] = Math::Leap(1);
    for (int j = 1; j < 64; j++)
      leap[j] = Math::Leap::twice(leap[j - 1]);
  }
};
} // namespace

namespace Math {
int rnd() {
  seed = next(seed);
  return seed;
}

int state() {
  return seed;
}

void restore(int s) {
  seed = s;
}

int jump(int s, unsigned long long n) {
  // A few steps are cheaper than the tables.
  if (n < 16) {
    for (; n; n--)
      s = next(s);
    return s;
  }
  static const Jumps jumps;
  for (int j = 0; n; j++, n >>= 1)
    if (n & 1)
      s = jumps.leap[j].apply(s);
  return s;
}

namespace {
// The table of a linear map given by the images of the 32 single bits.
void fillTable(unsigned table[8][16], const unsigned col[32]) {
  for (int n = 0; n < 8; n++)
    for (int v = 0; v < 16; v++) {
      unsigned s = 0;
      for (int bit = 0; bit < 4; bit++)
        if (v >> bit & 1)
          s ^= col[4 * n + bit];
      table[n][v] = s;
    }
}
} // namespace

Leap::Leap(unsigned long long n) {
  unsigned col[32];
  for (int b = 0; b < 32; b++)
    col[b] = (unsigned)jump((int)(1u << b), n);
  fillTable(table, col);
}

Leap Leap::twice(const Leap &l) {
  unsigned col[32];
  for (int b = 0; b < 32; b++)
    col[b] = (unsigned)l.apply(l.apply((int)(1u << b)));
  Leap r;
  fillTable(r.table, col);
  return r;
}

void skip(unsigned long long n) {
  seed = jump(seed, n);
}

namespace {
// The twiddle factors of every stage of a transform of length n, in the
// order the repeated multiplication produces them: stage h (span 2h) holds h
// factors at offset h - 1. They are the very doubles the recurrence gives,
// so looking them up changes no result; it only lets the butterflies of a
// group run along the array instead of striding across it.
struct Twiddles {
  int n = 0;
  std::vector<double> re, im;

  void make(int length) {
    n = length;
    re.assign(n > 1 ? n - 1 : 0, 0);
    im.assign(re.size(), 0);
    for (int h = 1; h < n; h *= 2) {
      const float a = 3.141592653589793f / h;
      const float c = std::cos(a), d = std::sin(a);
      double wr = 1, wi = 0;
      for (int i = 0; i < h; i++) {
        re[h - 1 + i] = wr;
        im[h - 1 + i] = wi;
        const double nr = wr * c + wi * d;
        wi = wi * c - wr * d;
        wr = nr;
      }
    }
  }
};
} // namespace

void forwardFFT(float *re, float *im, int n) {
  if (n > 2) {
    int j = n / 2;
    for (int i = 1; i <= n - 2; i++) {
      if (i < j) {
        std::swap(re[i], re[j]);
        std::swap(im[i], im[j]);
      }
      int k = n / 2;
      while (k <= j) {
        j -= k;
        k /= 2;
      }
      j += k;
    }
  }
  // Rows run on several threads at once; each keeps its own table.
  thread_local Twiddles tw;
  if (tw.n != n)
    tw.make(n);
  for (int h = 1; h < n; h *= 2) {
    const double *wr = tw.re.data() + h - 1;
    const double *wi = tw.im.data() + h - 1;
    for (int f0 = 0; f0 < n; f0 += 2 * h) {
      float *ar = re + f0, *ai = im + f0;
      float *br = ar + h, *bi = ai + h;
      for (int i = 0; i < h; i++) {
        const double tr = wr[i] * br[i] - wi[i] * bi[i];
        const double ti = wr[i] * bi[i] + wi[i] * br[i];
        br[i] = (float)(ar[i] - tr);
        bi[i] = (float)(ai[i] - ti);
        ar[i] = (float)(ar[i] + tr);
        ai[i] = (float)(ai[i] + ti);
      }
    }
  }
}

void inverseFFT(float *re, float *im, int n) {
  for (int i = 0; i < n; i++)
    im[i] = -im[i];
  forwardFFT(re, im, n);
  for (int i = 0; i < n; i++) {
    re[i] /= n;
    im[i] = -im[i] / n;
  }
}
} // namespace Math
