#ifndef PELMORA_MATH_H
#define PELMORA_MATH_H

namespace Math {
// The program's one pseudo-random generator: a 32-bit xorshift started at
// 12345 and never reseeded, so results depend on how many numbers were drawn.
int rnd();

// The generator's state between draws: a loop that draws many numbers may
// take it, step it with next and jump, and put it back, exactly as if it had
// called rnd each time.
int state();
void restore(int state);
// The number rnd returns after the state s (and the state after that draw).
inline int next(int s) {
  // xorshift on the 32-bit two's-complement pattern; the right shift is
  // arithmetic, the left shifts drop the bits shifted out.
  unsigned u = (unsigned)s;
  u ^= u << 17;
  u = (unsigned)((int)u ^ ((int)u >> 13));
  u ^= u << 5;
  return (int)u;
}
// The state n draws after s, in time that grows with the number of bits of
// n rather than with n.
int jump(int s, unsigned long long n);
// Advances the generator as n calls of rnd would.
void skip(unsigned long long n);

// A jump of a fixed number of draws, made once and applied to many states:
// apply(s) is jump(s, n) in eight table look-ups.
class Leap {
public:
  explicit Leap(unsigned long long n = 0);
  int apply(int s) const {
    const unsigned u = (unsigned)s;
    unsigned r = 0;
    for (int i = 0; i < 8; i++)
      r ^= table[i][u >> (4 * i) & 15];
    return (int)r;
  }
  // The leap of twice as many draws.
  static Leap twice(const Leap &l);

private:
  // The image of each nibble value at each of the eight nibble positions.
  unsigned table[8][16];
};

// In-place discrete Fourier transform of n complex values (n a power of
// two) held as real and imaginary parts, with the kernel e^(-2 pi i jk / n)
// and no scaling: radix 2, decimation in time. Each stage's twiddle factor
// advances by repeated multiplication in double precision, and every
// butterfly stores its results as floats.
void forwardFFT(float *re, float *im, int n);
// The inverse, scaled by 1 / n, through forwardFFT of the conjugate.
void inverseFFT(float *re, float *im, int n);
} // namespace Math

#endif
