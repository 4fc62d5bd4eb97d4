#ifndef PELMORA_BLEND_H
#define PELMORA_BLEND_H

class Bitmap;
class Palette;

// Blending functions combine the image pixel c1 with the paint colour c2 at
// transparency t (0 = paint applied fully, 255 = no effect).
namespace Blend {
typedef int (*Function)(const int &c1, const int &c2, const int &t);

enum {
  NORMAL,
  NORMAL_NO_ALPHA,
  DARKEN,
  LIGHTEN,
  COLORIZE,
  ALPHA_ADD,
  ALPHA_SUB,
  SMOOTH,
  SMOOTH_COLOR,
  SHARPEN,
  MODE_COUNT
};

// The "Blending Mode" list texts, by mode index.
extern const char *const names[MODE_COUNT];

// The active mode. It is read on every blended pixel write, so current is
// an inline call through it; change it only through set.
extern Function current_blend;

void set(const int &mode);
inline int current(const int &c1, const int &c2, const int &t) {
  return current_blend(c1, c2, t);
}
void target(Bitmap *bmp, Palette *pal, const int &x, const int &y);

// Selects a blending mode for a scope and returns to Normal at its end,
// which every other drawing in the program expects.
class Scope {
public:
  explicit Scope(int mode) { set(mode); }
  ~Scope() { set(NORMAL); }
  Scope(const Scope &) = delete;
  Scope &operator=(const Scope &) = delete;
};

int trans(const int &c1, const int &c2, const int &t);
int transNoAlpha(const int &c1, const int &c2, const int &t);
int darken(const int &c1, const int &c2, const int &t);
int lighten(const int &c1, const int &c2, const int &t);
int colorize(const int &c1, const int &c2, const int &t);
int alphaAdd(const int &c1, const int &c2, const int &t);
int alphaSub(const int &c1, const int &c2, const int &t);
int smooth(const int &c1, const int &c2, const int &t);
int smoothColor(const int &c1, const int &c2, const int &t);
int sharpen(const int &c1, const int &c2, const int &t);
int invert(const int &c1, const int &c2, const int &t);

int keepLum(const int &c, const int &lum);
void rgbToHsv(const int &r, const int &g, const int &b, int *h, int *s, int *v);
void hsvToRgb(const int &h, const int &s, const int &v, int *r, int *g, int *b);
} // namespace Blend

#endif
