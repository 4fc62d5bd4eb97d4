#ifndef PELMORA_TESTS_GOLDEN_H
#define PELMORA_TESTS_GOLDEN_H

#include <gtest/gtest.h>

class Bitmap;

// Golden images for the effects and transforms. An expected picture lives in
// tests/golden/NAME.png; a test compares the clip rectangle of a bitmap with
// it by the largest difference of any channel. On a mismatch the actual
// picture and a difference picture (each channel's difference scaled up) are
// written to golden-failures/ in the build folder. Goldens are written only
// when PELMORA_UPDATE_GOLDENS=1 is set, and the changed files are then
// reviewed in the commit.
testing::AssertionResult matchesGolden(const Bitmap &bmp, const char *name,
                                       int tolerance = 0);

// A small picture with smooth gradients, hard edges, noise and a few levels
// of alpha, from a fixed seed: enough structure for any effect to show its
// work. The bitmap has the project's border.
Bitmap *goldenInput(int w, int h, unsigned seed);

#endif
