#include "fx/ApplyPalette.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Choice.H>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "app/Project.h"
#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "palette/LookupTable.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "raster/Blend.h"
#include "raster/Pixel.h"
#include "ui/kit/CheckBox.h"
#include "ui/kit/DialogWindow.h"

namespace ApplyPalette {
// The error-diffusion weights: the current row and the next two, columns
// x - 2 .. x + 2, with their divisor. Only positive weights pass on error.
namespace Threshold {
constexpr int matrix[3][5] = {};
constexpr int div = 1;
} // namespace Threshold
namespace Floyd {
constexpr int matrix[3][5] = {
    {0, 0, 0, 7, 0}, {0, 3, 5, 1, 0}, {0, 0, 0, 0, 0}};
constexpr int div = 16;
} // namespace Floyd
namespace Jarvis {
constexpr int matrix[3][5] = {
    {0, 0, 0, 7, 5}, {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}};
constexpr int div = 48;
} // namespace Jarvis
namespace Stucki {
constexpr int matrix[3][5] = {
    {0, 0, 0, 8, 4}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}};
constexpr int div = 42;
} // namespace Stucki
// Its weights add up to 6 of 8: a quarter of the error is dropped.
namespace Atkinson {
constexpr int matrix[3][5] = {
    {0, 0, 0, 1, 1}, {0, 1, 1, 1, 0}, {0, 0, 1, 0, 0}};
constexpr int div = 8;
} // namespace Atkinson
namespace Sierra {
constexpr int matrix[3][5] = {
    {0, 0, 0, 5, 3}, {2, 4, 5, 4, 2}, {0, 2, 3, 2, 0}};
constexpr int div = 32;
} // namespace Sierra

namespace Items {
DialogWindow *dialog;
Fl_Choice *mode;
CheckBox *gamma;
CheckBox *lum_only;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

namespace {
const char *const mode_names[] = {
    "Threshold", "Floyd-Steinberg", "Jarvis, Judice and Ninke",
    "Stucki",    "Atkinson",        "Sierra"};

// A neighbour that receives w / D of the error.
struct Tap {
  int dy, dx, w;
};

// A matrix's neighbours and divisor, known when compiling, so that the
// loop over the neighbours unrolls and the truncating divisions become
// shifts and multiplications.
template <const int (&M)[3][5], int D> struct Kernel {
  static constexpr int div = D;
  static constexpr int count() {
    int n = 0;
    for (int k = 0; k < 3; k++)
      for (int c = 0; c < 5; c++)
        n += M[k][c] > 0;
    return n;
  }
  static constexpr std::array<Tap, count()> taps() {
    std::array<Tap, count()> t{};
    int i = 0;
    for (int k = 0; k < 3; k++)
      for (int c = 0; c < 5; c++)
        if (M[k][c] > 0)
          t[i++] = Tap{k, c - 2, M[k][c]};
    return t;
  }
};

// Linear light is far coarser than 8 bits near black: a share written back
// into a neighbour as an 8-bit value would be clamped at 0 and truncated,
// and the light lost that way makes dark greys come out far too bright
// (flat grey 128 a quarter white instead of the 22% it emits). So in linear
// light the error received stays beside the picture at full precision, in
// three rows of running sums, and each pixel's value is its own linear light
// plus what it received. The sums are bounded by one pixel's full light each
// way, so that colours the palette cannot reach cannot pile up error
// without end.
const int debt_low = -65535, debt_high = 2 * 65535;

struct Pass {
  Bitmap *bmp;
  Palette *pal;
  std::unique_ptr<LookupTable> lookup;
  int channels = 0;
  std::vector<int> error;

  // The palette colour that stands for c.
  int colour(int c) const { return pal->data[(*lookup)(c)]; }

  // The running sums of row y, `channels` per pixel of the clip width.
  int *errorRow(int y) {
    return &error[(size_t)((y - bmp->clip_top) % 3) * bmp->clip_w * channels];
  }
};

// What the pixel receives in 8 bits.
template <int D> inline int receive(int c, int e, int w) {
  return std::clamp(c + e * w / D, 0, 255);
}

// A pixel's light with what it received, and the 8-bit value that stands
// for it in the lookup; one that received nothing keeps its own value.
inline int withError(int c, int received, int *light) {
  const Gamma &g = FX::gamma;
  *light = std::clamp(g.table_fix[c] + received, debt_low, debt_high);
  return received == 0 ? c : g.table_unfix[std::clamp(*light, 0, 65535)];
}

// Calls f(neighbour, weight) for each neighbour of (x, y) inside the clip
// rectangle; the others receive nothing.
template <typename K, typename F>
inline void forNeighbours(const Bitmap *b, int x, int y, F f) {
  constexpr auto taps = K::taps();
  for (const Tap &t : taps) {
    const int nx = x + t.dx, ny = y + t.dy;
    if (nx >= b->clip_left && nx <= b->clip_right && ny <= b->clip_bottom)
      f(nx, ny, t.w);
  }
}

// One row, left to right. Each pixel becomes the palette colour of its
// current value (the error already received included), keeping its alpha,
// and passes its error on.
template <typename K, bool Lum> void ditherRow(Pass &pass, int y) {
  constexpr int D = K::div;
  Bitmap *b = pass.bmp;
  int *row = b->row[y];
  for (int x = b->clip_left; x <= b->clip_right; x++) {
    const int p = row[x];
    const int q = pass.colour(p);
    row[x] = (q & 0xffffff) | (p & (int)0xff000000);
    if (Lum) {
      const int e = getl(p) - getl(q);
      if (e == 0)
        continue;
      forNeighbours<K>(b, x, y, [&](int nx, int ny, int w) {
        int &n = b->row[ny][nx];
        const int l = getl(n), v = receive<D>(l, e, w);
        if (v != l)
          n = Blend::keepLum(n, v);
      });
    } else {
      const int er = getr(p) - getr(q), eg = getg(p) - getg(q),
                eb = getb(p) - getb(q);
      if ((er | eg | eb) == 0)
        continue;
      forNeighbours<K>(b, x, y, [&](int nx, int ny, int w) {
        int &n = b->row[ny][nx];
        n = makeRgba(receive<D>(getr(n), er, w), receive<D>(getg(n), eg, w),
                     receive<D>(getb(n), eb, w), geta(n));
      });
    }
  }
}

// The same in linear light, the error kept in the pass's running sums.
template <typename K, bool Lum> void ditherRowLinear(Pass &pass, int y) {
  constexpr int D = K::div;
  const int *fix = FX::gamma.table_fix;
  Bitmap *b = pass.bmp;
  const int left = b->clip_left;
  constexpr int n = Lum ? 1 : 3;
  int *row = b->row[y];
  int *got = pass.errorRow(y);
  for (int x = left; x <= b->clip_right; x++, got += n) {
    const int p = row[x];
    int e[3] = {0, 0, 0};
    int look = p;
    if (Lum) {
      const int l = getl(p);
      int light;
      const int v = withError(l, got[0], &light);
      if (v != l)
        look = Blend::keepLum(p, v);
      const int q = pass.colour(look);
      row[x] = (q & 0xffffff) | (p & (int)0xff000000);
      e[0] = light - fix[getl(q)];
    } else {
      int light[3];
      look = makeRgba(withError(getr(p), got[0], &light[0]),
                      withError(getg(p), got[1], &light[1]),
                      withError(getb(p), got[2], &light[2]), geta(p));
      const int q = pass.colour(look);
      row[x] = (q & 0xffffff) | (p & (int)0xff000000);
      e[0] = light[0] - fix[getr(q)];
      e[1] = light[1] - fix[getg(q)];
      e[2] = light[2] - fix[getb(q)];
    }
    // This row's sums are used for row y + 3 next.
    for (int c = 0; c < n; c++)
      got[c] = 0;
    forNeighbours<K>(b, x, y, [&](int nx, int ny, int w) {
      int *to = pass.errorRow(ny) + (nx - left) * n;
      for (int c = 0; c < n; c++)
        to[c] += e[c] * w / D;
    });
  }
}

using RowFunction = void (*)(Pass &, int);

template <typename K> RowFunction rowFunction(bool linear, bool lum) {
  if (linear)
    return lum ? ditherRowLinear<K, true> : ditherRowLinear<K, false>;
  return lum ? ditherRow<K, true> : ditherRow<K, false>;
}

template <const int (&M)[3][5], int D>
RowFunction rowFunction(bool linear, bool lum) {
  return rowFunction<Kernel<M, D>>(linear, lum);
}
} // namespace

void apply(int mode, bool linear, bool lum) {
  // Without diffusion the error goes nowhere, in linear light or not.
  RowFunction row =
      rowFunction<Threshold::matrix, Threshold::div>(false, false);
  switch (mode) {
  case FLOYD:
    row = rowFunction<Floyd::matrix, Floyd::div>(linear, lum);
    break;
  case JARVIS:
    row = rowFunction<Jarvis::matrix, Jarvis::div>(linear, lum);
    break;
  case STUCKI:
    row = rowFunction<Stucki::matrix, Stucki::div>(linear, lum);
    break;
  case ATKINSON:
    row = rowFunction<Atkinson::matrix, Atkinson::div>(linear, lum);
    break;
  case SIERRA:
    row = rowFunction<Sierra::matrix, Sierra::div>(linear, lum);
    break;
  }
  const bool diffuse = mode >= FLOYD && mode <= SIERRA;
  Pass pass;
  pass.bmp = FX::bmp;
  pass.pal = Project::palette;
  pass.lookup = std::make_unique<LookupTable>(pass.pal);
  if (diffuse && linear) {
    pass.channels = lum ? 1 : 3;
    pass.error.assign((size_t)3 * pass.bmp->clip_w * pass.channels, 0);
  }
  // Without diffusion every pixel is on its own and the rows can be shared
  // out; the error only runs forward, so diffusion goes row after row.
  FX::rows([&pass, row](int y) { row(pass, y); }, !diffuse);
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(256, 0, "Apply Palette");
  int y = 8;
  mode = new Fl_Choice(96, y, 128, 24, "Dither:");
  mode->tooltip("Dither");
  mode->textsize(10);
  for (const char *name : mode_names)
    mode->add(name, 0, nullptr, nullptr, 0);
  mode->value(THRESHOLD);
  y += 32;
  gamma = FX::addCheck(dialog, &y, "Gamma Correction");
  lum_only = FX::addCheck(dialog, &y, "Luminance Only");
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}

void begin() {
  Items::dialog->show();
}

void close() {
  using namespace Items;
  // An empty palette (a palette file with no colours) has nothing to map to.
  if (Project::palette->max < 1) {
    dialog->hide();
    return;
  }
  if (!FX::close(dialog))
    return;
  const int m = mode->value();
  const bool linear = gamma->value(), lum = lum_only->value();
  FX::guarded([=] { apply(m, linear, lum); });
}

void quit() {
  FX::quit(Items::dialog);
}
} // namespace ApplyPalette

void FX::applyPalette() {
  ApplyPalette::begin();
}
