#ifndef PELMORA_MATH_H
#define PELMORA_MATH_H

namespace Math {
// The program's one pseudo-random generator: a 32-bit xorshift started at
// 12345 and never reseeded, so results depend on how many numbers were drawn.
int rnd();
// Advances the generator as n calls of rnd would, in time that grows with
// the number of bits of n rather than with n.
void skip(unsigned long long n);
} // namespace Math

#endif
