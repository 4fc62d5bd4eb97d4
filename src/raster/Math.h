#ifndef PELMORA_MATH_H
#define PELMORA_MATH_H

namespace Math {
// The program's one pseudo-random generator: a 32-bit xorshift started at
// 12345 and never reseeded, so results depend on how many numbers were drawn.
int rnd();
} // namespace Math

#endif
