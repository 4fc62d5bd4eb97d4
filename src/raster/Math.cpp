#include "raster/Math.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Math {
int rnd() {
  static int seed = 12345;
  // xorshift on the 32-bit two's-complement pattern; the right shift is
  // arithmetic, the left shifts drop the bits shifted out.
  seed = (int)((unsigned)seed ^ ((unsigned)seed << 17));
  seed ^= seed >> 13;
  seed = (int)((unsigned)seed ^ ((unsigned)seed << 5));
  return seed;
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
