#ifndef PELMORA_MATH_H
#define PELMORA_MATH_H

namespace Math {
// The program's one pseudo-random generator: a 32-bit xorshift started at
// 12345 and never reseeded, so results depend on how many numbers were drawn.
int rnd();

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
