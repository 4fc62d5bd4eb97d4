#include "palette/Palette.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "file/FileSP.h"
#include "file/SafeFile.h"
#include "palette/Octree.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"
#include "ui/kit/Widget.h"

namespace {
// The lookup table's first pass samples every channel in steps of 4.
const int grid_step = 4;
const int grid_size = 64;

// The grid is searched in blocks of 8 x 8 x 8 grid colours. For each block
// only the palette colours that could be nearest to some colour in it are
// tried: a colour whose distance to the block exceeds the smallest
// farthest-corner distance of any colour is strictly farther than that
// colour everywhere in the block, so it can neither win nor tie. Trying the
// survivors in index order with a strict comparison keeps the first index on
// ties, exactly as a search over the whole palette would.
const int block = 8;

int axisMin(int c, int lo, int hi) {
  return c < lo ? lo - c : c > hi ? c - hi : 0;
}

int axisMax(int c, int lo, int hi) {
  return std::max(std::abs(c - lo), std::abs(c - hi));
}

void nearestOnGrid(const int *data, int max, std::vector<unsigned char> *out) {
  out->assign((size_t)grid_size * grid_size * grid_size, 0);
  if (max <= 0)
    return;
  std::vector<int> cr(max), cg(max), cb(max), candidates;
  candidates.reserve(max);
  for (int i = 0; i < max; i++) {
    cr[i] = getr(data[i]);
    cg[i] = getg(data[i]);
    cb[i] = getb(data[i]);
  }
  const int span = (block - 1) * grid_step;
  for (int b0 = 0; b0 < grid_size; b0 += block)
    for (int g0 = 0; g0 < grid_size; g0 += block)
      for (int r0 = 0; r0 < grid_size; r0 += block) {
        const int rl = r0 * grid_step, gl = g0 * grid_step, bl = b0 * grid_step;
        int bound = INT_MAX;
        for (int i = 0; i < max; i++) {
          const int dr = axisMax(cr[i], rl, rl + span);
          const int dg = axisMax(cg[i], gl, gl + span);
          const int db = axisMax(cb[i], bl, bl + span);
          bound = std::min(bound, dr * dr + dg * dg + db * db);
        }
        candidates.clear();
        for (int i = 0; i < max; i++) {
          const int dr = axisMin(cr[i], rl, rl + span);
          const int dg = axisMin(cg[i], gl, gl + span);
          const int db = axisMin(cb[i], bl, bl + span);
          if (dr * dr + dg * dg + db * db <= bound)
            candidates.push_back(i);
        }
        for (int b = b0; b < b0 + block; b++)
          for (int g = g0; g < g0 + block; g++)
            for (int r = r0; r < r0 + block; r++) {
              const int rv = r * grid_step, gv = g * grid_step,
                        bv = b * grid_step;
              int best = candidates[0], best_dist = INT_MAX;
              for (const int i : candidates) {
                const int dr = rv - cr[i], dg = gv - cg[i], db = bv - cb[i];
                const int dist = dr * dr + dg * dg + db * db;
                if (dist < best_dist) {
                  best_dist = dist;
                  best = i;
                }
              }
              (*out)[((size_t)b * grid_size + g) * grid_size + r] =
                  (unsigned char)best;
            }
      }
}

// Nodes a lookup table can need: the root; the grid's tree, whole down to
// the last two bits (8 + 64 + ... + 8^6 nodes); two more for each grid
// colour; and at most two for each palette colour, whose path parts from
// the grid's only in its last two bits.
size_t tableNodes(int colours) {
  size_t nodes = 1, level = 1;
  for (int bit = 7; bit >= 2; bit--)
    nodes += level *= 8;
  return nodes + 2 * (size_t)grid_size * grid_size * grid_size +
         2 * (size_t)std::max(colours, 0);
}

int cellSize(int n, bool large) {
  static const int limits[] = {4, 9, 16, 36, 64, 144, 256};
  static const int sizes[] = {96, 64, 48, 32, 24, 16, 12};
  int k = 0;
  while (k < 6 && n > limits[k])
    k++;
  return large ? sizes[k] : sizes[k] / 2;
}

// Reads one whole number as "%d" does: optional leading white space and
// sign, then at least one digit. Values beyond the int range saturate.
bool readNumber(const char **p, int *value) {
  char *end;
  const long v = std::strtol(*p, &end, 10);
  if (end == *p)
    return false;
  *value = (int)std::clamp(v, (long)INT_MIN, (long)INT_MAX);
  *p = end;
  return true;
}

int channel(int v) {
  return std::clamp(v, 0, 255);
}
} // namespace

Palette::Palette()
    : data(nullptr), table(nullptr), max(0), built(), built_max(0) {
  // Nothing is left behind when there is no memory for the default table.
  std::unique_ptr<int[]> colours(new int[256]());
  std::unique_ptr<Octree> lookup_table(new Octree());
  data = colours.get();
  table = lookup_table.get();
  setDefault();
  colours.release();
  lookup_table.release();
}

Palette::~Palette() {
  delete table;
  delete[] data;
}

void Palette::draw(Widget *w) {
  const int n = max;
  const int ww = w->w();
  if (n > 256)
    return;
  const int s = cellSize(n, ww == 192);
  w->stepx = s;
  w->stepy = s;
  const int cols = ww / s;
  Bitmap *bmp = w->bitmap;
  bmp->clear((int)0xff000000);

  const int grey = (int)0xff404040;
  for (int y = 0; y < ww; y += s)
    for (int x = 0; x < ww; x += s) {
      bmp->rect(x, y, x + s, y + s, grey, 0);
      bmp->line(x, y, x + s - 1, y + s - 1, grey, 0);
      const int xr = ww - 1 - (x / s) * s;
      bmp->line(xr, y, xr - s + 1, y + s - 1, grey, 0);
    }

  for (int i = 0; i < n; i++) {
    const int x = (i % cols) * s;
    const int y = (i / cols) * s;
    bmp->rectfill(x, y, x + s - 1, y + s - 1, data[i], 0);
    bmp->hline(x, y, x + s - 1, (int)0xff000000, 128);
    bmp->vline(y + 1, x, y + s - 1, (int)0xff000000, 128);
  }

  w->redraw();
}

void Palette::copy(Palette *dest) {
  std::copy(data, data + 256, dest->data);
  dest->max = max;
}

void Palette::insertColor(int c, int index) {
  // Positions past the end would leave a gap of stale colours.
  if (max >= 256 || index < 0 || index > max)
    return;
  for (int i = max; i > index; i--)
    data[i] = data[i - 1];
  data[index] = c;
  max++;
}

void Palette::deleteColor(int index) {
  if (max <= 1 || index < 0 || index >= max)
    return;
  for (int i = index; i < max - 1; i++)
    data[i] = data[i + 1];
  max--;
}

void Palette::replaceColor(int c, int index) {
  if (index < 0 || index >= 256)
    return;
  data[index] = c;
}

void Palette::fillTable() {
  // All the memory is taken before the table is cleared: a table emptied or
  // filled part way would answer with indexes of colours the palette has
  // not got, or with the wrong colours.
  std::vector<unsigned char> nearest;
  try {
    nearestOnGrid(data, max, &nearest);
    table->reserve(tableNodes(max));
  } catch (const std::bad_alloc &) {
    // The table is still the last one built; so are the colours again.
    std::copy(built, built + 256, data);
    max = built_max;
    throw;
  }

  table->clear();
  size_t k = 0;
  for (int b = 0; b < 256; b += grid_step)
    for (int g = 0; g < 256; g += grid_step)
      for (int r = 0; r < 256; r += grid_step)
        table->writePath(r, g, b, nearest[k++]);

  for (int i = 0; i < max; i++)
    table->writePath(getr(data[i]), getg(data[i]), getb(data[i]), (float)i);
  std::copy(data, data + 256, built);
  built_max = max;
}

void Palette::swap(Palette *other) {
  std::swap_ranges(data, data + 256, other->data);
  std::swap(max, other->max);
  std::swap(table, other->table);
  std::swap_ranges(built, built + 256, other->built);
  std::swap(built_max, other->built_max);
}

int Palette::lookup(const int &c) {
  return (int)table->read(getr(c), getg(c), getb(c));
}

void Palette::sort() {
  std::sort(data, data + max,
            [](const int &a, const int &b) { return getl(a) < getl(b); });
}

int Palette::load(const char *path) {
  // A file that cannot be opened leaves the palette as it was.
  FileSP in(path, "r");
  FILE *file = in.get();
  if (!file)
    return -1;
  max = 0;
  char line[256];
  // The last line counts even without a line break after it.
  while (max < 256 && std::fgets(line, sizeof(line), file)) {
    const char *p = line;
    int r, g, b;
    if (readNumber(&p, &r) && readNumber(&p, &g) && readNumber(&p, &b))
      data[max++] = makeRgb(channel(r), channel(g), channel(b));
  }
  fillTable();
  return 0;
}

int Palette::save(const char *path) {
  // Written aside and renamed into place, so a failed save leaves an
  // existing file as it was.
  SafeFile out(path);
  FILE *file = out.get();
  if (!file)
    return -1;
  bool ok = std::fputs("GIMP Palette\n#\n", file) >= 0;
  for (int i = 0; i < max && ok; i++)
    ok = std::fprintf(file, "%d %d %d\n", getr(data[i]), getg(data[i]),
                      getb(data[i])) > 0;
  return ok ? out.commit() : -1;
}

void Palette::setDefault() {
  static const int sv[5][2] = {
      {64, 255}, {128, 255}, {255, 255}, {255, 128}, {255, 64}};
  for (int k = 0; k < 5; k++)
    for (int j = 0; j < 12; j++) {
      int r, g, b;
      Blend::hsvToRgb(128 * j, sv[k][0], sv[k][1], &r, &g, &b);
      data[12 * k + j] = makeRgb(r, g, b);
    }
  for (int i = 0; i < 12; i++) {
    const int v = i * 255 / 11;
    data[60 + i] = makeRgb(v, v, v);
  }
  max = 72;
  fillTable();
}

void Palette::setBlackAndWhite() {
  data[0] = makeRgb(0, 0, 0);
  data[1] = makeRgb(255, 255, 255);
  max = 2;
  fillTable();
}

void Palette::setWebSafe() {
  for (int b = 0; b < 6; b++)
    for (int g = 0; g < 6; g++)
      for (int r = 0; r < 6; r++)
        data[36 * b + 6 * g + r] = makeRgb(51 * r, 51 * g, 51 * b);
  max = 216;
  fillTable();
}

void Palette::set3LevelRGB() {
  static const int levels[3] = {0, 128, 255};
  for (int r = 0; r < 3; r++)
    for (int g = 0; g < 3; g++)
      for (int b = 0; b < 3; b++)
        data[9 * r + 3 * g + b] = makeRgb(levels[r], levels[g], levels[b]);
  max = 27;
  fillTable();
}

void Palette::set4LevelRGB() {
  for (int r = 0; r < 4; r++)
    for (int g = 0; g < 4; g++)
      for (int b = 0; b < 4; b++)
        data[16 * r + 4 * g + b] = makeRgb(85 * r, 85 * g, 85 * b);
  max = 64;
  fillTable();
}

void Palette::set332() {
  int levels[8];
  for (int i = 0; i < 8; i++)
    levels[i] = (int)(i * 36.43);
  for (int b = 0; b < 4; b++)
    for (int g = 0; g < 8; g++)
      for (int r = 0; r < 8; r++)
        data[64 * b + 8 * g + r] = makeRgb(levels[r], levels[g], 85 * b);
  max = 256;
  fillTable();
}
