#ifndef PELMORA_GAMMA_H
#define PELMORA_GAMMA_H

// 8-bit channel to 16-bit linear light (exponent 2.2) and back. Each user of
// linear light keeps its own pair, built during static initialisation.
struct Gamma {
  int table_fix[256];
  int table_unfix[65536];
  Gamma();
};

#endif
