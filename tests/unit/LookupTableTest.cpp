#include <gtest/gtest.h>

#include "TestUtil.h"
#include "palette/LookupTable.h"
#include "palette/Palette.h"
#include "raster/Pixel.h"

// The table gives for every one of the 16,777,216 colours the index that
// the palette's own lookup gives: a palette of colours on the sampling grid
// and off it, and one of 256 random colours with repeats, whose paths split
// the cubes of 4 x 4 x 4 colours in every way.
TEST(LookupTable, SameAsThePaletteLookupForEveryColour) {
  Palette fixed, random;
  fixed.setDefault();
  TestRandom rnd(11);
  random.max = 256;
  for (int i = 0; i < 256; i++)
    random.data[i] = i % 50 == 7 ? random.data[i - 3]
                                 : makeRgb(rnd.next() & 255, rnd.next() & 255,
                                           rnd.next() & 255);
  random.fillTable();
  for (Palette *pal : {&fixed, &random}) {
    const LookupTable table(pal);
    for (int c = 0; c < 1 << 24; c++)
      ASSERT_EQ(table(c | (int)0x5a000000), pal->lookup(c)) << rgba(c);
  }
}
