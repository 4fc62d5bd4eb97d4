/*
 * Checks the octree lookup table, the palette's presets, editing, sorting and file format, and the
 * swatch grid drawn on a widget. A palette keeps its colours and its lookup table apart: tests
 * that write colours or the count directly call fillTable before they look colours up, while
 * presets and load rebuild the table themselves. The table is judged against plainTable, a slow
 * search whose tree sameTree compares node by node. Allocation failures are injected during
 * rebuilds to show that colours and table change together or not at all.
 */
#include <gtest/gtest.h>

#include <FL/Fl_Group.H>

#include <climits>
#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Allocation.h"
#include "palette/Octree.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"
#include "ui/kit/Widget.h"

namespace {
// Six digits and the terminator take 7 of the 8 bytes. Alpha is left out, so tests that compare
// through this string check opacity separately.
std::string hex(int c) {
  char buf[8];
  std::snprintf(buf, sizeof(buf), "%02x%02x%02x", getr(c), getg(c), getb(c));
  return buf;
}

// A file in a fresh directory, removed afterwards.
class TempFile {
public:
  // mkstemp writes the chosen name over the X's in place, so the name has to be a writable array
  // and path is taken after the call.
  explicit TempFile(const std::string &text) {
    char name[] = "/tmp/pelmora_palette_XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    if (fd >= 0) {
      if (write(fd, text.data(), text.size()) != (ssize_t)text.size())
        path.clear();
      close(fd);
    }
  }
  ~TempFile() { std::remove(path.c_str()); }
  std::string path;
};

std::string readAll(const std::string &path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The lookup table built the plain way: every grid colour searched against
// every palette colour, first index on ties.
void plainTable(const Palette &pal, Octree *tree) {
  // Steps of 4 give 64 levels per channel, 0 to 252, so 262144 grid colours are searched.
  for (int b = 0; b < 256; b += 4)
    for (int g = 0; g < 256; g += 4)
      for (int r = 0; r < 256; r += 4) {
        // With an empty palette the inner loop never runs and best stays 0, so each grid path
        // holds 0. The largest distance, 3 * 255 * 255 = 195075, is well within int.
        int best = 0, best_dist = INT_MAX;
        for (int i = 0; i < pal.max; i++) {
          const int dr = r - getr(pal.data[i]), dg = g - getg(pal.data[i]),
                    db = b - getb(pal.data[i]);
          const int d = dr * dr + dg * dg + db * db;
          if (d < best_dist) {
            best_dist = d;
            best = i;
          }
        }
        tree->writePath(r, g, b, (float)best);
      }
  // The palette's own colours go in after the grid. writePath keeps the value of nodes that exist,
  // so nodes shared with a grid path keep the grid's answer, and of two equal colours the lower
  // index stays.
  for (int i = 0; i < pal.max; i++)
    tree->writePath(getr(pal.data[i]), getg(pal.data[i]), getb(pal.data[i]),
                    (float)i);
}

// Same shape and the same value in every node.
bool sameTree(const Octree::node_type *a, const Octree::node_type *b) {
  // Exact comparison is sound here: palette indices up to 255 have exact float values.
  if (a->value != b->value)
    return false;
  for (int i = 0; i < 8; i++) {
    // A branch present on one side alone is a difference even if lookups would agree, because a
    // read stops at the deepest node it finds.
    if ((a->child[i] == nullptr) != (b->child[i] == nullptr))
      return false;
    if (a->child[i] && !sameTree(a->child[i], b->child[i]))
      return false;
  }
  return true;
}

// Alpha is masked off because lookups ignore it too. Gives -1 when the colour is absent.
int firstIndexOf(const Palette &pal, int c) {
  for (int i = 0; i < pal.max; i++)
    if ((pal.data[i] & 0xffffff) == (c & 0xffffff))
      return i;
  return -1;
}
} // namespace

TEST(Octree, ReadReturnsDeepestNodeOnThePath) {
  Octree tree;
  // A fresh tree has a root alone, and its 0 answers any read.
  EXPECT_EQ(tree.read(12, 34, 56), 0.0f);
  tree.write(255, 255, 255, 5);
  EXPECT_EQ(tree.read(255, 255, 255), 5.0f);
  // Intermediate nodes made by write hold 0.
  EXPECT_EQ(tree.read(255, 255, 254), 0.0f);
  // Unlike writePath, write replaces the value of a leaf that is already there.
  tree.write(255, 255, 255, 6);
  EXPECT_EQ(tree.read(255, 255, 255), 6.0f);

  // These two colours differ in the lowest blue bit, so their paths part at the last level and
  // each keeps its own leaf.
  tree.writePath(0, 0, 0, 3);
  tree.writePath(0, 0, 1, 7);
  EXPECT_EQ(tree.read(0, 0, 0), 3.0f);
  EXPECT_EQ(tree.read(0, 0, 1), 7.0f);
  // Existing nodes keep their value.
  tree.writePath(0, 0, 0, 9);
  EXPECT_EQ(tree.read(0, 0, 0), 3.0f);
  // Green 2 leaves the path of (0, 0, 0) at bit 1, so the read ends on an intermediate node, to
  // which writePath gave 3.
  EXPECT_EQ(tree.read(0, 2, 0), 3.0f);
  // The top red bit matches no child of the root, so the answer is the root's own 0, which
  // writePath left alone.
  EXPECT_EQ(tree.read(128, 0, 0), 0.0f);

  // A cleared tree reuses its nodes without keeping any old branch.
  tree.clear();
  EXPECT_EQ(tree.read(0, 0, 0), 0.0f);
  EXPECT_EQ(tree.read(255, 255, 255), 0.0f);
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(tree.root->child[i], nullptr);
  // The reused nodes must start from 0 again: (0, 0, 0) shares all but the last level with this
  // colour and would otherwise still read the earlier 3.
  tree.write(0, 0, 1, 4);
  EXPECT_EQ(tree.read(0, 0, 1), 4.0f);
  EXPECT_EQ(tree.read(0, 0, 0), 0.0f);
}

TEST(Palette, DefaultColours) {
  // Entry [k][j] is palette index 12 * k + j: five shades, each running through the same twelve
  // hues.
  static const char *const rows[5][12] = {
      {"ffbfbf", "ffdfbf", "ffffbf", "deffbf", "bfffbf", "bfffdf", "bfffff",
       "bfdeff", "bfbfff", "dfbfff", "ffbfff", "ffbfde"},
      {"ff7f7f", "ffbf7f", "ffff7f", "beff7f", "7fff7f", "7fffbf", "7fffff",
       "7fbeff", "7f7fff", "bf7fff", "ff7fff", "ff7fbe"},
      {"ff0000", "ff8000", "ffff00", "7fff00", "00ff00", "00ff80", "00ffff",
       "007fff", "0000ff", "8000ff", "ff00ff", "ff007f"},
      {"800000", "804000", "808000", "3f8000", "008000", "008040", "008080",
       "003f80", "000080", "400080", "800080", "80003f"},
      {"400000", "402000", "404000", "1f4000", "004000", "004020", "004040",
       "001f40", "000040", "200040", "400040", "40001f"}};
  // The greys follow the hues from index 60 and are i * 255 / 11 rounded down, for example 6 * 255
  // / 11 = 139.
  static const int greys[12] = {0,   23,  46,  69,  92,  115,
                                139, 162, 185, 208, 231, 255};
  Palette pal;
  ASSERT_EQ(pal.max, 72);
  for (int k = 0; k < 5; k++)
    for (int j = 0; j < 12; j++)
      EXPECT_EQ(hex(pal.data[12 * k + j]), rows[k][j]) << k << "," << j;
  for (int i = 0; i < 12; i++)
    EXPECT_EQ(pal.data[60 + i], makeRgb(greys[i], greys[i], greys[i]));
  // The hex strings above carry no alpha, so opacity is checked here.
  for (int i = 0; i < 72; i++)
    EXPECT_EQ(geta(pal.data[i]), 255);
}

TEST(Palette, PresetLayouts) {
  Palette pal;
  pal.setBlackAndWhite();
  ASSERT_EQ(pal.max, 2);
  EXPECT_EQ(pal.data[0], makeRgb(0, 0, 0));
  EXPECT_EQ(pal.data[1], makeRgb(255, 255, 255));

  pal.setWebSafe();
  ASSERT_EQ(pal.max, 216);
  EXPECT_EQ(pal.data[1], makeRgb(51, 0, 0));
  // Red runs fastest and blue slowest, in steps of 51: index 103 has red 1, green 5 and blue 2,
  // giving 51, 255, 102.
  EXPECT_EQ(pal.data[36 * 2 + 6 * 5 + 1], makeRgb(51, 255, 102));
  EXPECT_EQ(pal.data[215], makeRgb(255, 255, 255));

  pal.set3LevelRGB();
  ASSERT_EQ(pal.max, 27);
  // Here the order is reversed, with blue fastest and red slowest: index 5 is red 0, green 1, blue
  // 2. The 4-level layout below runs the same way, in steps of 85.
  EXPECT_EQ(pal.data[9 * 0 + 3 * 1 + 2], makeRgb(0, 128, 255));
  EXPECT_EQ(pal.data[9 * 2 + 3 * 0 + 1], makeRgb(255, 0, 128));
  EXPECT_EQ(pal.data[26], makeRgb(255, 255, 255));

  pal.set4LevelRGB();
  ASSERT_EQ(pal.max, 64);
  EXPECT_EQ(pal.data[16 * 1 + 4 * 2 + 3], makeRgb(85, 170, 255));
  EXPECT_EQ(pal.data[63], makeRgb(255, 255, 255));

  pal.set332();
  ASSERT_EQ(pal.max, 256);
  // Eight levels, i * 255 / 7 rounded down, used for both red and green.
  static const int levels[8] = {0, 36, 72, 109, 145, 182, 218, 255};
  for (int i = 0; i < 8; i++) {
    EXPECT_EQ(pal.data[i], makeRgb(levels[i], 0, 0));
    EXPECT_EQ(pal.data[8 * i], makeRgb(0, levels[i], 0));
  }
  // Red takes the low three bits of the index, green the next three and blue the top two. Index
  // 153 is red 1, green 3, blue 2, and blue's four levels are 85 apart, hence 170.
  EXPECT_EQ(pal.data[64 * 2 + 8 * 3 + 1], makeRgb(36, 109, 170));
  EXPECT_EQ(pal.data[255], makeRgb(255, 255, 255));
}

TEST(Palette, LookupPicksNearestGridColour) {
  Palette pal;
  pal.setBlackAndWhite();
  // Grid colour 100 is 100 per channel from black and 155 from white.
  EXPECT_EQ(pal.lookup(makeRgb(100, 100, 100)), 0);
  EXPECT_EQ(pal.lookup(makeRgb(200, 200, 200)), 1);
  // Grid colour 128 is nearer white (127 squared is less than 128 squared).
  EXPECT_EQ(pal.lookup(makeRgb(128, 128, 128)), 1);
  // 127 falls in the cell of grid colour 124, which is 124 from black and 131 from white.
  EXPECT_EQ(pal.lookup(makeRgb(127, 127, 127)), 0);
  // Alpha plays no part.
  EXPECT_EQ(pal.lookup(makeRgba(200, 200, 200, 0)), 1);

  pal.setWebSafe();
  EXPECT_EQ(pal.lookup(makeRgb(51, 0, 0)), 1);
  EXPECT_EQ(pal.lookup(makeRgb(1, 2, 3)), 0);
  // 250 falls in the cell of 248, which is 7 from 255 but 44 from the next web-safe level, 204.
  EXPECT_EQ(pal.lookup(makeRgb(250, 250, 250)), 215);
}

TEST(Palette, LookupFollowsPaletteColourBelowTheGrid) {
  Palette pal;
  pal.max = 3;
  pal.data[0] = makeRgb(0, 0, 0);
  pal.data[1] = makeRgb(2, 2, 2);
  pal.data[2] = makeRgb(255, 255, 255);
  // The colours were written straight into data, so the table still describes the default palette
  // until this call.
  pal.fillTable();
  EXPECT_EQ(pal.lookup(makeRgb(2, 2, 2)), 1);
  // Shares (2, 2, 2)'s path down to bit 1, then runs out of nodes.
  EXPECT_EQ(pal.lookup(makeRgb(3, 3, 3)), 1);
  // (1, 1, 1) is equally far from both dark colours. It follows the path of grid colour (0, 0, 0)
  // down to the last bit, where that path's 0 is the deepest value.
  EXPECT_EQ(pal.lookup(makeRgb(1, 1, 1)), 0);
}

TEST(Palette, EveryColourMapsToItsFirstOccurrence) {
  Palette pal;
  // The default palette already holds pure red at index 24, so with these two there are three
  // copies, and the lowest index has to win.
  pal.data[3] = makeRgb(255, 0, 0);
  pal.data[7] = makeRgb(255, 0, 0);
  pal.fillTable();
  EXPECT_EQ(pal.lookup(makeRgb(255, 0, 0)), 3);

  void (Palette::*presets[])() = {
      &Palette::setDefault,   &Palette::setBlackAndWhite, &Palette::setWebSafe,
      &Palette::set3LevelRGB, &Palette::set4LevelRGB,     &Palette::set332};
  for (auto preset : presets) {
    (pal.*preset)();
    // No fillTable is called here: each preset must have rebuilt the table for its own colours.
    for (int i = 0; i < pal.max; i++)
      ASSERT_EQ(pal.lookup(pal.data[i]), firstIndexOf(pal, pal.data[i]))
          << hex(pal.data[i]);
  }
}

// The table is built with a pruned search; it must be the very tree that
// searching the whole palette for every grid colour gives.
TEST(Palette, FastTableEqualsPlainSearch) {
  Palette pal;
  // The palette is captured by reference, so each call builds the plain tree from the colours held
  // at that moment.
  auto check = [&](const char *what) {
    SCOPED_TRACE(what);
    Octree plain;
    plainTable(pal, &plain);
    EXPECT_TRUE(sameTree(pal.table->root, plain.root));
  };
  check("default");
  pal.setWebSafe();
  check("web safe");
  pal.set332();
  check("332");
  pal.setBlackAndWhite();
  check("black and white");

  // Random colours with repeats and near-ties, the full 256.
  unsigned seed = 1;
  // Unsigned arithmetic wraps by definition, so the generator needs no overflow guard. Bits 16 to
  // 23 of the state give a channel value from 0 to 255.
  auto next = [&]() {
    seed = seed * 1103515245u + 12345u;
    return (int)((seed >> 16) & 0xff);
  };
  pal.max = 256;
  // Each fifth entry repeats an earlier one. The first is i = 4, so the remainder never divides by
  // zero and always points at a filled entry.
  for (int i = 0; i < 256; i++)
    pal.data[i] =
        i % 5 == 4 ? pal.data[next() % i] : makeRgb(next(), next(), next());
  pal.fillTable();
  check("random");

  // Colours placed symmetrically around grid colours, so that many grid
  // colours have two or more nearest colours.
  pal.max = 0;
  // With v = 2 the reds 2 and 6 are both 2 away from grid red 4, and the next round's 10 ties with
  // 6 around 8. Each round adds three colours, so the count limit keeps the writes inside the 256
  // entries.
  for (int v = 2; v < 256 && pal.max < 250; v += 8) {
    pal.data[pal.max++] = makeRgb(v, 0, 128);
    pal.data[pal.max++] = makeRgb(v + 4, 0, 128);
    pal.data[pal.max++] = makeRgb(128, v, v);
  }
  pal.fillTable();
  check("ties");

  pal.max = 1;
  pal.data[0] = makeRgb(10, 200, 30);
  pal.fillTable();
  check("one colour");

  pal.max = 0;
  pal.fillTable();
  check("empty");
  // An empty palette still answers 0, so a caller must check max before using the result as an
  // index to a real colour.
  EXPECT_EQ(pal.lookup(makeRgb(255, 255, 255)), 0);
}

TEST(Palette, EditingStaysWithinLimits) {
  Palette pal;
  pal.max = 3;
  pal.data[0] = 10;
  pal.data[1] = 11;
  pal.data[2] = 12;
  // Entries from the position onwards move up by one: 10, 11, 12 becomes 10, 99, 11, 12.
  pal.insertColor(99, 1);
  ASSERT_EQ(pal.max, 4);
  EXPECT_EQ(pal.data[0], 10);
  EXPECT_EQ(pal.data[1], 99);
  EXPECT_EQ(pal.data[2], 11);
  EXPECT_EQ(pal.data[3], 12);
  // A position equal to max is allowed and appends.
  pal.insertColor(98, 4);
  EXPECT_EQ(pal.max, 5);
  EXPECT_EQ(pal.data[4], 98);
  // A position beyond the end or before the start is ignored.
  pal.insertColor(97, 7);
  pal.insertColor(97, -1);
  EXPECT_EQ(pal.max, 5);

  pal.deleteColor(0);
  ASSERT_EQ(pal.max, 4);
  EXPECT_EQ(pal.data[0], 99);
  EXPECT_EQ(pal.data[3], 98);
  // For deletion a position equal to max is already past the last colour, so it is ignored, as is
  // a negative one.
  pal.deleteColor(4);
  pal.deleteColor(-1);
  EXPECT_EQ(pal.max, 4);

  pal.replaceColor(55, 2);
  EXPECT_EQ(pal.data[2], 55);
  pal.replaceColor(55, 256);
  pal.replaceColor(55, -1);

  pal.max = 1;
  // The last remaining colour cannot be deleted.
  pal.deleteColor(0);
  EXPECT_EQ(pal.max, 1);
  EXPECT_EQ(pal.data[0], 99);

  pal.set332();
  const int last = pal.data[255];
  // A full palette refuses the insertion instead of pushing its last colour out.
  pal.insertColor(1, 0);
  EXPECT_EQ(pal.max, 256);
  EXPECT_EQ(pal.data[0], makeRgb(0, 0, 0));
  EXPECT_EQ(pal.data[255], last);

  Palette dest;
  dest.setBlackAndWhite();
  pal.copy(&dest);
  EXPECT_EQ(dest.max, 256);
  for (int i = 0; i < 256; i++)
    ASSERT_EQ(dest.data[i], pal.data[i]);
  // The destination's table is its own and still the old one.
  EXPECT_EQ(dest.lookup(makeRgb(200, 200, 200)), 1);
}

TEST(Palette, SortByLuminance) {
  Palette pal;
  pal.sort();
  EXPECT_EQ(pal.max, 72);
  EXPECT_EQ(pal.data[0], makeRgb(0, 0, 0));
  EXPECT_EQ(pal.data[71], makeRgb(255, 255, 255));
  // Equal neighbours are allowed, since different colours can share a luminance.
  for (int i = 1; i < 72; i++)
    EXPECT_LE(getl(pal.data[i - 1]), getl(pal.data[i]));
}

TEST(Palette, LoadReadsColourLines) {
  Palette pal;
  {
    TempFile f("GIMP Palette\nName: Test\nColumns: 4\n#\n12 34 56\tSome "
               "colour\n");
    // The header lines hold no three leading numbers and are passed over, and the text after the
    // third number is ignored.
    ASSERT_EQ(pal.load(f.path.c_str()), 0);
    ASSERT_EQ(pal.max, 1);
    EXPECT_EQ(pal.data[0], makeRgb(12, 34, 56));
    // The table was rebuilt for the one colour.
    EXPECT_EQ(pal.lookup(makeRgb(255, 255, 255)), 0);
  }
  {
    std::string text = "GIMP Palette\n";
    // Entry 255 is (255, 0, 0) and the line after it is (0, 0, 1). Loading stops at 256 colours,
    // so the last 44 lines are dropped.
    for (int i = 0; i < 300; i++)
      text += std::to_string(i % 256) + " 0 " + std::to_string(i / 256) + "\n";
    TempFile f(text);
    ASSERT_EQ(pal.load(f.path.c_str()), 0);
    ASSERT_EQ(pal.max, 256);
    EXPECT_EQ(pal.data[255], makeRgb(255, 0, 0));
  }
  {
    // The last line counts without a line break too (other programs write
    // files that end so).
    TempFile f("GIMP Palette\n1 2 3\n4 5 6");
    ASSERT_EQ(pal.load(f.path.c_str()), 0);
    ASSERT_EQ(pal.max, 2);
    EXPECT_EQ(pal.data[0], makeRgb(1, 2, 3));
    EXPECT_EQ(pal.data[1], makeRgb(4, 5, 6));
  }
  {
    // A long line is read in pieces of 255 characters.
    TempFile f(std::string(255, ' ') + "7 8 9\n");
    // The first piece is all spaces and yields no colour; the numbers arrive whole in the second.
    ASSERT_EQ(pal.load(f.path.c_str()), 0);
    ASSERT_EQ(pal.max, 1);
    EXPECT_EQ(pal.data[0], makeRgb(7, 8, 9));
  }
  {
    // Out-of-range channels are held to 0..255.
    TempFile f("300 -5 128\n1 2\n 99999999999 1 1\n");
    // The line with two numbers is skipped, the leading space on the last line does no harm, and a
    // number too large for int still ends up as 255.
    ASSERT_EQ(pal.load(f.path.c_str()), 0);
    ASSERT_EQ(pal.max, 2);
    EXPECT_EQ(pal.data[0], makeRgb(255, 0, 128));
    EXPECT_EQ(pal.data[1], makeRgb(255, 1, 1));
  }
  {
    TempFile f("GIMP Palette\n# nothing here\n\n");
    // A file without colours is not an error: it loads as an empty palette, whose lookups give 0.
    ASSERT_EQ(pal.load(f.path.c_str()), 0);
    EXPECT_EQ(pal.max, 0);
    EXPECT_EQ(pal.lookup(makeRgb(40, 50, 60)), 0);
  }
}

TEST(Palette, LoadOfMissingFileLeavesPaletteAlone) {
  Palette pal;
  EXPECT_EQ(pal.load("/nonexistent/pelmora/none.gpl"), -1);
  EXPECT_EQ(pal.max, 72);
  EXPECT_EQ(pal.lookup(pal.data[5]), 5);
}

// A rebuild that found no memory once ended the program, and left the table
// emptied under colours already changed. Each allocation of the rebuild
// refused in turn must leave the colours and the table of the last build,
// and the rebuild with memory must give the new palette's exact table.
TEST(Palette, TableWithoutMemoryKeepsTheLastColours) {
  const TempFile file("GIMP Palette\n10 20 30\n40 50 60\n");
  struct Case {
    const char *what;
    void (*change)(Palette *, const char *);
  } cases[] = {
      {"preset", [](Palette *p, const char *) { p->set332(); }},
      {"sort",
       [](Palette *p, const char *) {
         // sort reorders the colours without touching the table, so a refusal in fillTable has to
         // bring back the order from before the sort.
         p->sort();
         p->fillTable();
       }},
      // As the editor leaves it: fewer colours than the table knows.
      {"deleted colours",
       [](Palette *p, const char *) {
         p->max = 2;
         p->fillTable();
       }},
      {"load", [](Palette *p, const char *path) { p->load(path); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    int refusals = 0;
    // Each round starts from a fresh default palette and refuses a later allocation, until the
    // change gets through with none refused.
    for (int n = 1;; n++) {
      Palette pal;
      // Taken before refusals are switched on, as the vector allocates too. It covers all 256
      // entries, including those beyond max.
      const std::vector<int> before(pal.data, pal.data + 256);
      bool refused = false;
      TestAllocation::refuseLarge(n, 1);
      try {
        c.change(&pal, file.path.c_str());
      } catch (const std::bad_alloc &) {
        refused = true;
      }
      // Refusals must be off before the plain tree is built, which needs memory of its own.
      TestAllocation::refuseLarge(0, 0);
      Octree plain;
      plainTable(pal, &plain);
      // Holds on both outcomes: after a refusal pal has the old colours and must have their table,
      // after success the new ones and theirs.
      EXPECT_TRUE(sameTree(pal.table->root, plain.root)) << "refusal " << n;
      if (!refused)
        break;
      refusals++;
      EXPECT_EQ(pal.max, 72) << "refusal " << n;
      EXPECT_EQ(std::vector<int>(pal.data, pal.data + 256), before)
          << "refusal " << n;
    }
    // Without a single refusal the loop would have ended at n = 1 and shown nothing about failure.
    EXPECT_GT(refusals, 0);
  }
}

TEST(Palette, SaveWritesGimpText) {
  Palette pal;
  pal.setBlackAndWhite();
  // The file stores three channels, so this transparent colour comes back opaque from load below.
  pal.data[1] = makeRgba(12, 34, 56, 0);
  TempFile f("");
  ASSERT_EQ(pal.save(f.path.c_str()), 0);
  EXPECT_EQ(readAll(f.path), "GIMP Palette\n#\n0 0 0\n12 34 56\n");

  Palette back;
  ASSERT_EQ(back.load(f.path.c_str()), 0);
  ASSERT_EQ(back.max, 2);
  EXPECT_EQ(back.data[1], makeRgb(12, 34, 56));

  EXPECT_EQ(pal.save("/nonexistent/pelmora/out.gpl"), -1);
  // On systems that have it, this device opens for writing but fails writes for lack of space, so
  // save must notice errors after a successful open.
  if (access("/dev/full", W_OK) == 0) {
    EXPECT_EQ(pal.save("/dev/full"), -1);
  }
}

namespace {
// Provides a parent group for the surfaces. Constructing an Fl_Group makes it FLTK's current
// group, so it is ended before deletion, and deleting it also deletes its child widgets.
class PaletteDraw : public ::testing::Test {
protected:
  Fl_Group *group = nullptr;
  void SetUp() override { group = new Fl_Group(0, 0, 400, 400); }
  void TearDown() override {
    group->end();
    delete group;
  }
  Widget *surface(int size) {
    return new Widget(group, 0, 0, size, size, "Palette", 0, 0, nullptr);
  }
};

// Black laid over c at transparency 128.
int shaded(int c) {
  // Each channel is scaled by 128 / 255 and rounded down: 255 becomes 128 and 191 becomes 95.
  return makeRgba(getr(c) * 128 / 255, getg(c) * 128 / 255, getb(c) * 128 / 255,
                  255);
}
} // namespace

TEST_F(PaletteDraw, CellSizeFollowsColourCount) {
  struct Case {
    // The counts sit on both sides of each change of grid. The side grows through 2, 3, 4, 6, 8,
    // 12 and 16 cells, so 9 colours still fit 3 by 3 (96 / 3 = 32) while 10 need 4 by 4 (96 / 4 =
    // 24).
    int n, small, large;
  } cases[] = {{0, 48, 96},  {1, 48, 96},  {4, 48, 96},  {5, 32, 64},
               {9, 32, 64},  {10, 24, 48}, {16, 24, 48}, {17, 16, 32},
               {36, 16, 32}, {37, 12, 24}, {64, 12, 24}, {65, 8, 16},
               {72, 8, 16},  {144, 8, 16}, {145, 6, 12}, {256, 6, 12}};
  Widget *small = surface(96);
  Widget *large = surface(192);
  Palette pal;
  pal.set332();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.n);
    pal.max = c.n;
    pal.draw(small);
    pal.draw(large);
    EXPECT_EQ(small->stepx, c.small);
    EXPECT_EQ(small->stepy, c.small);
    EXPECT_EQ(large->stepx, c.large);
    EXPECT_EQ(large->stepy, c.large);
  }
}

TEST_F(PaletteDraw, SwatchesAndEmptyCells) {
  Widget *w = surface(96);
  Palette pal;
  pal.draw(w);
  ASSERT_EQ(w->stepx, 8);
  Bitmap *b = w->bitmap;
  // 72 colours in 12 columns of 8-pixel cells fill rows 0 to 5.
  for (int i : {0, 11, 12, 35, 71}) {
    SCOPED_TRACE(i);
    const int x = (i % 12) * 8, y = (i / 12) * 8;
    // A swatch is plain inside and up to its right and bottom edges; the top row and left column
    // are shaded.
    EXPECT_EQ(b->row[y + 3][x + 3], pal.data[i]);
    EXPECT_EQ(b->row[y + 7][x + 7], pal.data[i]);
    EXPECT_EQ(b->row[y][x + 5], shaded(pal.data[i]));
    EXPECT_EQ(b->row[y + 5][x], shaded(pal.data[i]));
    EXPECT_EQ(b->row[y][x], shaded(pal.data[i]));
  }
  // The first colour, ffbfbf, shaded and written out as a raw pixel: red 80 sits in the lowest
  // byte, with green and blue 5f above it.
  EXPECT_EQ(b->row[0][3], (int)0xff5f5f80);

  // The empty cell at column 0, row 6: a grey outline and both diagonals.
  const int grey = (int)0xff404040, black = (int)0xff000000;
  // The cell covers rows 48 to 55 and columns 0 to 7. Diagonal points have equal offsets, as (2,
  // 2), or offsets that add up to 7, as (3, 4). The two black points have offsets adding up to 6,
  // just off both lines.
  EXPECT_EQ(b->row[48][4], grey);
  EXPECT_EQ(b->row[52][0], grey);
  EXPECT_EQ(b->row[50][2], grey);
  EXPECT_EQ(b->row[48][7], grey);
  EXPECT_EQ(b->row[52][3], grey);
  EXPECT_EQ(b->row[55][0], grey);
  EXPECT_EQ(b->row[49][5], black);
  EXPECT_EQ(b->row[52][2], black);
  // The outline of the last cell lands on the area's last column.
  EXPECT_EQ(b->row[90][95], grey);
}

TEST_F(PaletteDraw, EditorGridUsesLargeCells) {
  Widget *w = surface(192);
  Palette pal;
  pal.draw(w);
  EXPECT_EQ(w->stepx, 16);
  // Index 13 is column 1 of row 1, so the cell starts at (16, 16).
  const int x = (13 % 12) * 16, y = (13 / 12) * 16;
  EXPECT_EQ(w->bitmap->row[y + 8][x + 8], pal.data[13]);
  EXPECT_EQ(w->bitmap->row[y + 8][x], shaded(pal.data[13]));
}
