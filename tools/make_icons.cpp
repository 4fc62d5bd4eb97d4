// Draws the program's icons and About logo and writes them as 8-bit RGBA PNG
// files: make_icons DIR. Everything is line art built from a few anti-aliased
// primitives (filled polygons and round-capped strokes, supersampled 16 x 16
// per pixel), so the pictures can be changed here and regenerated.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {
const double pi = 3.14159265358979323846;
const int S = 16;

struct Pt {
  double x, y;
};
typedef std::vector<Pt> Path;

// An affine map (x, y) -> (a x + c y + e, b x + d y + f).
struct Xf {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  Pt map(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  double scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

Xf translate(double x, double y) {
  Xf t;
  t.e = x;
  t.f = y;
  return t;
}

// Rotation by deg degrees (clockwise on screen) about (x, y).
Xf rotate(double deg, double x, double y) {
  const double r = deg * pi / 180, co = std::cos(r), si = std::sin(r);
  Xf t;
  t.a = co;
  t.b = si;
  t.c = -si;
  t.d = co;
  t.e = x - co * x + si * y;
  t.f = y - si * x - co * y;
  return t;
}

// Apply p first, then q.
Xf then(const Xf &p, const Xf &q) {
  Xf t;
  t.a = q.a * p.a + q.c * p.b;
  t.b = q.b * p.a + q.d * p.b;
  t.c = q.a * p.c + q.c * p.d;
  t.d = q.b * p.c + q.d * p.d;
  t.e = q.a * p.e + q.c * p.f + q.e;
  t.f = q.b * p.e + q.d * p.f + q.f;
  return t;
}

// Points of an elliptic arc from angle a0 to a1 in degrees (0 = right,
// 90 = down), appended to p.
void arc(Path &p, double cx, double cy, double rx, double ry, double a0,
         double a1) {
  const double span = std::fabs(a1 - a0);
  const int n = std::max(4, (int)(span / 3.75));
  for (int i = 0; i <= n; i++) {
    const double t = (a0 + (a1 - a0) * i / n) * pi / 180;
    p.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
}

Path ellipse(double cx, double cy, double rx, double ry) {
  Path p;
  arc(p, cx, cy, rx, ry, 0, 360);
  p.pop_back();
  return p;
}

Path circle(double cx, double cy, double r) {
  return ellipse(cx, cy, r, r);
}

Path box(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A rectangle with rounded corners of radius r.
Path roundBox(double x0, double y0, double x1, double y1, double r) {
  Path p;
  arc(p, x1 - r, y0 + r, r, r, -90, 0);
  arc(p, x1 - r, y1 - r, r, r, 0, 90);
  arc(p, x0 + r, y1 - r, r, r, 90, 180);
  arc(p, x0 + r, y0 + r, r, r, 180, 270);
  return p;
}

// A cubic Bezier segment appended to p (p0 is expected to be there already).
void bezier(Path &p, Pt p0, Pt p1, Pt p2, Pt p3) {
  const int n = 32;
  for (int i = 1; i <= n; i++) {
    const double t = (double)i / n, u = 1 - t;
    p.push_back({u * u * u * p0.x + 3 * u * u * t * p1.x +
                     3 * u * t * t * p2.x + t * t * t * p3.x,
                 u * u * u * p0.y + 3 * u * u * t * p1.y +
                     3 * u * t * t * p2.y + t * t * t * p3.y});
  }
}

// A smooth closed curve through the given points (Catmull-Rom).
Path smoothClosed(const Path &k) {
  Path p;
  const int n = (int)k.size();
  p.push_back(k[0]);
  for (int i = 0; i < n; i++) {
    const Pt a = k[(i + n - 1) % n], b = k[i], c = k[(i + 1) % n],
             d = k[(i + 2) % n];
    bezier(p, b, {b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6},
           {c.x - (d.x - b.x) / 6, c.y - (d.y - b.y) / 6}, c);
  }
  p.pop_back();
  return p;
}

// A smooth open curve through the given points (Catmull-Rom, ends clamped).
Path smoothOpen(const Path &k) {
  Path p;
  const int n = (int)k.size();
  p.push_back(k[0]);
  for (int i = 0; i + 1 < n; i++) {
    const Pt a = k[std::max(i - 1, 0)], b = k[i], c = k[i + 1],
             d = k[std::min(i + 2, n - 1)];
    bezier(p, b, {b.x + (c.x - a.x) / 6, b.y + (c.y - a.y) / 6},
           {c.x - (d.x - b.x) / 6, c.y - (d.y - b.y) / 6}, c);
  }
  return p;
}

// Premultiplied RGBA in 0..1.
struct Image {
  int w, h;
  std::vector<float> px;
  Image(int width, int height)
      : w(width), h(height), px((size_t)width * height * 4, 0.0f) {}
  float *at(int x, int y) { return &px[((size_t)y * w + x) * 4]; }
  const float *at(int x, int y) const { return &px[((size_t)y * w + x) * 4]; }
  // Lays colour (r, g, b) at opacity a over the pixel.
  void over(int x, int y, double r, double g, double b, double a) {
    if (x < 0 || y < 0 || x >= w || y >= h || a <= 0)
      return;
    float *p = at(x, y);
    const float k = (float)(1 - a);
    p[0] = (float)(r * a) + p[0] * k;
    p[1] = (float)(g * a) + p[1] * k;
    p[2] = (float)(b * a) + p[2] * k;
    p[3] = (float)a + p[3] * k;
  }
};

// A binary coverage mask at S x S samples per pixel. Shapes are added to it
// (or cut out of it with erase set) through the current transform.
struct Mask {
  int w, h;
  std::vector<uint8_t> s;
  Xf xf;
  bool erase = false;
  Mask(int width, int height)
      : w(width), h(height), s((size_t)width * S * height * S, 0) {}

  void set(int sx, int sy) { s[(size_t)sy * w * S + sx] = erase ? 0 : 1; }

  // Nonzero winding fill.
  void fill(const Path &path) {
    Path p;
    for (const Pt &q : path)
      p.push_back(xf.map(q));
    double y0 = 1e9, y1 = -1e9;
    for (const Pt &q : p) {
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    const int sy0 = std::max(0, (int)std::floor(y0 * S));
    const int sy1 = std::min(h * S - 1, (int)std::ceil(y1 * S));
    const size_t n = p.size();
    std::vector<std::pair<double, int>> xs;
    for (int sy = sy0; sy <= sy1; sy++) {
      const double y = (sy + 0.5) / S;
      xs.clear();
      for (size_t i = 0; i < n; i++) {
        const Pt a = p[i], b = p[(i + 1) % n];
        if ((a.y <= y) == (b.y <= y))
          continue;
        const double x = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
        xs.push_back({x, b.y > a.y ? 1 : -1});
      }
      std::sort(xs.begin(), xs.end());
      int wind = 0;
      for (size_t i = 0; i + 1 < xs.size(); i++) {
        wind += xs[i].second;
        if (wind == 0)
          continue;
        const int sx0 = std::max(0, (int)std::ceil(xs[i].first * S - 0.5));
        const int sx1 =
            std::min(w * S - 1, (int)std::ceil(xs[i + 1].first * S - 0.5) - 1);
        for (int sx = sx0; sx <= sx1; sx++)
          set(sx, sy);
      }
    }
  }

  // A round-capped stroke of the given width along the path.
  void stroke(const Path &path, double width, bool closed = false) {
    const double r = width / 2 * xf.scale();
    const size_t n = path.size();
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); i++)
      segment(xf.map(path[i]), xf.map(path[(i + 1) % n]), r);
    if (n == 1)
      segment(xf.map(path[0]), xf.map(path[0]), r);
  }

  void line(double x0, double y0, double x1, double y1, double width) {
    stroke({{x0, y0}, {x1, y1}}, width);
  }

  void segment(Pt a, Pt b, double r) {
    const int sx0 = std::max(0, (int)std::floor((std::min(a.x, b.x) - r) * S));
    const int sx1 =
        std::min(w * S - 1, (int)std::ceil((std::max(a.x, b.x) + r) * S));
    const int sy0 = std::max(0, (int)std::floor((std::min(a.y, b.y) - r) * S));
    const int sy1 =
        std::min(h * S - 1, (int)std::ceil((std::max(a.y, b.y) + r) * S));
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    for (int sy = sy0; sy <= sy1; sy++)
      for (int sx = sx0; sx <= sx1; sx++) {
        const double x = (sx + 0.5) / S, y = (sy + 0.5) / S;
        double t = len2 > 0 ? ((x - a.x) * dx + (y - a.y) * dy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = x - a.x - t * dx, ey = y - a.y - t * dy;
        if (ex * ex + ey * ey <= r * r)
          set(sx, sy);
      }
  }

  double coverage(int x, int y) const {
    int n = 0;
    for (int j = 0; j < S; j++) {
      const uint8_t *row = &s[((size_t)y * S + j) * w * S + (size_t)x * S];
      for (int i = 0; i < S; i++)
        n += row[i];
    }
    return (double)n / (S * S);
  }
};

struct Grey {
  double v;
};
const Grey white{1.0};
const Grey light{0.78};
const Grey mid{0.56};

void paint(Image &img, const Mask &m, Grey c, double alpha = 1) {
  for (int y = 0; y < img.h; y++)
    for (int x = 0; x < img.w; x++)
      img.over(x, y, c.v, c.v, c.v, m.coverage(x, y) * alpha);
}

// Fills or strokes one shape in one colour.
void fillShape(Image &img, const Path &p, Grey c, const Xf &xf = Xf(),
               double alpha = 1) {
  Mask m(img.w, img.h);
  m.xf = xf;
  m.fill(p);
  paint(img, m, c, alpha);
}

void strokeShape(Image &img, const Path &p, double width, Grey c,
                 bool closed = false, const Xf &xf = Xf()) {
  Mask m(img.w, img.h);
  m.xf = xf;
  m.stroke(p, width, closed);
  paint(img, m, c);
}

// Puts a soft dark rim under the art, deeper to the lower right like a
// shadow, so that light strokes also read on the light theme's panels; on the
// dark panels it is a faint shadow.
Image withRim(const Image &art) {
  Image out(art.w, art.h);
  for (int y = 0; y < art.h; y++)
    for (int x = 0; x < art.w; x++) {
      double a = 0;
      for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++) {
          const int u = x + i, v = y + j;
          if (u < 0 || v < 0 || u >= art.w || v >= art.h)
            continue;
          const double k = i == -1 && j == -1   ? 0.6
                           : (i != 0 && j != 0) ? 0.25
                                                : 0.4;
          a = std::max(a, art.at(u, v)[3] * k);
        }
      const float *p = art.at(x, y);
      float *q = out.at(x, y);
      const double rim = a * (1 - p[3]);
      for (int c = 0; c < 3; c++)
        q[c] = p[c];
      q[3] = (float)(p[3] + rim);
    }
  return out;
}

// Averages f over the samples of each pixel into white at that opacity.
template <typename F>
void softWhite(Image &img, int x0, int y0, int w, int h, F f) {
  for (int y = y0; y < y0 + h; y++)
    for (int x = x0; x < x0 + w; x++) {
      double sum = 0;
      for (int j = 0; j < S; j++)
        for (int i = 0; i < S; i++)
          sum += f(x + (i + 0.5) / S, y + (j + 0.5) / S);
      img.over(x, y, 1, 1, 1, sum / (S * S));
    }
}

bool writePng(const Image &img, const std::string &path) {
  FILE *out = std::fopen(path.c_str(), "wb");
  if (!out)
    return false;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row((size_t)img.w * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, img.w, img.h, 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < img.h; y++) {
    for (int x = 0; x < img.w; x++) {
      const float *p = img.at(x, y);
      const double a = std::clamp((double)p[3], 0.0, 1.0);
      const int a8 = (int)std::lround(a * 255);
      for (int c = 0; c < 3; c++) {
        const double v = a8 > 0 ? p[c] / a : 0;
        row[(size_t)x * 4 + c] =
            (png_byte)std::clamp((int)std::lround(v * 255), 0, 255);
      }
      row[(size_t)x * 4 + 3] = (png_byte)a8;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0;
}

// ---- The 24 x 24 toolbar icons ----

Image zoomFit() {
  Image img(24, 24);
  Mask m(24, 24);
  // Each bracket: two legs of a 2-pixel line meeting at a corner.
  const double lo = 4, hi = 20, leg = 6;
  m.fill(box(lo, lo, lo + leg, lo + 2));
  m.fill(box(lo, lo, lo + 2, lo + leg));
  m.fill(box(hi - leg, lo, hi, lo + 2));
  m.fill(box(hi - 2, lo, hi, lo + leg));
  m.fill(box(lo, hi - 2, lo + leg, hi));
  m.fill(box(lo, hi - leg, lo + 2, hi));
  m.fill(box(hi - leg, hi - 2, hi, hi));
  m.fill(box(hi - 2, hi - leg, hi, hi));
  paint(img, m, white);
  fillShape(img, box(9, 9, 15, 15), light, Xf(), 0.55);
  return withRim(img);
}

Image zoomOne() {
  Image img(24, 24);
  Mask m(24, 24);
  m.fill({{11, 4}, {14, 4}, {14, 18}, {11, 18}, {11, 7.5}, {8, 9}, {8, 6.5}});
  m.fill(box(8, 18, 17, 20));
  paint(img, m, white);
  return withRim(img);
}

Image zoomIn() {
  Image img(24, 24);
  Mask m(24, 24);
  m.fill(box(5, 11, 19, 13));
  m.fill(box(11, 5, 13, 19));
  paint(img, m, white);
  return withRim(img);
}

Image zoomOut() {
  Image img(24, 24);
  Mask m(24, 24);
  m.fill(box(5, 11, 19, 13));
  paint(img, m, white);
  return withRim(img);
}

Image grid() {
  Image img(24, 24);
  Mask m(24, 24);
  for (int j = 0; j < 4; j++)
    for (int i = 0; i < 4; i++)
      m.fill(circle(4.5 + 5 * i, 4.5 + 5 * j, 1.45));
  paint(img, m, white);
  return withRim(img);
}

Image wrap() {
  Image img(24, 24);
  Mask m(24, 24);
  // One arrow toward the top-left corner, turned for the other three.
  for (int k = 0; k < 4; k++) {
    m.xf = rotate(90.0 * k, 12, 12);
    m.line(9.8, 9.8, 6, 6, 2);
    m.fill({{3.5, 3.5}, {9.5, 4}, {4, 9.5}});
  }
  paint(img, m, white);
  return withRim(img);
}

Image clone() {
  Image img(24, 24);
  // Handle knob and neck.
  fillShape(img, circle(12, 6, 3.2), white);
  fillShape(img, box(10.5, 7, 13.5, 13), light);
  // The stamp's body, wider at the bottom, and its rubber plate.
  fillShape(img, {{7, 13}, {17, 13}, {19, 17}, {5, 17}}, white);
  fillShape(img, box(4, 17, 20, 19), light);
  // The print it leaves.
  Mask m(24, 24);
  m.fill(box(5, 21, 9, 22));
  m.fill(box(10, 21, 14, 22));
  m.fill(box(15, 21, 19, 22));
  paint(img, m, mid);
  return withRim(img);
}

Image origin() {
  Image img(24, 24);
  Mask m(24, 24);
  m.fill(box(4, 4, 20, 20));
  m.erase = true;
  m.fill(box(6, 6, 18, 18));
  paint(img, m, light);
  Mask c(24, 24);
  c.fill(box(11, 8, 13, 16));
  c.fill(box(8, 11, 16, 13));
  paint(img, c, white);
  return withRim(img);
}

Image constrain() {
  Image img(24, 24);
  Path shackle;
  shackle.push_back({8, 12});
  arc(shackle, 12, 8, 4, 4, 180, 360);
  shackle.push_back({16, 12});
  strokeShape(img, shackle, 2.2, light);
  Mask m(24, 24);
  m.fill(roundBox(5, 11, 19, 21, 1.5));
  m.erase = true;
  m.fill(circle(12, 15, 1.6));
  m.fill({{11.3, 15}, {12.7, 15}, {13.1, 18.5}, {10.9, 18.5}});
  paint(img, m, white);
  return withRim(img);
}

// The letter F, turned by the four mirror modes.
Image mirror() {
  Image img(96, 24);
  Mask m(96, 24);
  for (int k = 0; k < 4; k++) {
    Xf t = translate(24.0 * k, 0);
    if (k & 1) {
      t.a = -1;
      t.e = 24.0 * k + 24;
    }
    if (k & 2) {
      t.d = -1;
      t.f = 24;
    }
    m.xf = t;
    m.fill(box(8, 4, 11, 20));
    m.fill(box(8, 4, 17, 7));
    m.fill(box(8, 10.5, 15, 13.5));
  }
  paint(img, m, white);
  return withRim(img);
}

// ---- The tool column: 32 x 32 cells in a column ----

void paintbrush(Image &img, const Xf &cell) {
  // Drawn upright along x = 16, then leaned over with the tip at lower left.
  const Xf t = then(rotate(45, 16, 16), cell);
  fillShape(img, roundBox(14.2, -0.5, 17.8, 16, 1.8), light, t);
  fillShape(img, {{13.6, 16}, {18.4, 16}, {18.8, 22}, {13.2, 22}}, white, t);
  Mask ring(img.w, img.h);
  ring.xf = t;
  ring.fill(box(13.2, 18.4, 18.8, 19.4));
  paint(img, ring, mid);
  Path tuft;
  tuft.push_back({13.2, 22});
  tuft.push_back({18.8, 22});
  bezier(tuft, {18.8, 22}, {19.8, 27}, {18.5, 30}, {16, 33.5});
  bezier(tuft, {16, 33.5}, {13.5, 31}, {12.2, 27}, {13.2, 22});
  fillShape(img, tuft, white, t);
}

void eyedropper(Image &img, const Xf &cell) {
  const Xf t = then(rotate(45, 16, 16), cell);
  // Rubber bulb, collar and a glass tube with a little colour inside.
  fillShape(img, roundBox(12.5, -0.5, 19.5, 8, 3.5), white, t);
  fillShape(img, roundBox(11.5, 8, 20.5, 10.2, 1), light, t);
  Mask tube(img.w, img.h);
  tube.xf = t;
  tube.fill({{13.8, 10.2}, {18.2, 10.2}, {18.2, 25}, {16, 31}, {13.8, 25}});
  tube.erase = true;
  tube.fill(box(15.2, 11.2, 16.8, 17.5));
  paint(img, tube, white);
  fillShape(img,
            {{15.2, 17.5}, {16.8, 17.5}, {16.8, 24.5}, {16, 27}, {15.2, 24.5}},
            mid, t);
}

void knife(Image &img, const Xf &cell) {
  const Xf t = then(rotate(45, 16, 16), cell);
  // Handle with grip rings, collet, then the angled blade.
  fillShape(img, roundBox(13, -0.5, 19, 15, 2.5), light, t);
  Mask grip(img.w, img.h);
  grip.xf = t;
  for (int i = 0; i < 4; i++)
    grip.fill(box(13, 2.5 + 3 * i, 19, 3.5 + 3 * i));
  paint(img, grip, mid);
  fillShape(img, {{12.5, 15}, {19.5, 15}, {18.5, 19.5}, {13.5, 19.5}}, white,
            t);
  // The blade: a straight back and a long slanted edge meeting at the point.
  fillShape(img,
            {{13.8, 19.5}, {18.2, 19.5}, {18.2, 23}, {14.2, 33.5}, {13.8, 25}},
            white, t);
}

void hand(Image &img, const Xf &cell) {
  // Index finger up, the other fingers folded into the fist, thumb across.
  Path outline;
  outline.push_back({12, 17});
  outline.push_back({12, 5});
  arc(outline, 14, 5, 2, 2, 180, 360);
  outline.push_back({16, 13});
  arc(outline, 18, 14, 2, 1.8, 200, 340);
  arc(outline, 22, 15, 2, 1.8, 200, 340);
  arc(outline, 25.5, 16.5, 1.8, 1.8, 200, 360);
  outline.push_back({27.3, 22});
  bezier(outline, {27.3, 22}, {27.3, 27}, {24, 29.5}, {20, 29.5});
  outline.push_back({16, 29.5});
  bezier(outline, {16, 29.5}, {13, 29.5}, {11, 28}, {9.5, 25.5});
  outline.push_back({6, 19.5});
  arc(outline, 7.7, 18.5, 2, 2, 150, 330);
  outline.push_back({12, 21});
  Path o;
  for (const Pt &p : outline)
    o.push_back(cell.map(p));
  fillShape(img, o, light, Xf(), 0.35);
  strokeShape(img, o, 1.8, white, true);
  Mask folds(img.w, img.h);
  folds.xf = cell;
  folds.line(20, 14.5, 20, 19, 1.4);
  folds.line(24, 15.5, 24, 19.5, 1.4);
  paint(img, folds, white);
}

void letterT(Image &img, const Xf &cell) {
  Mask m(img.w, img.h);
  m.xf = cell;
  m.fill(box(6, 5, 26, 9));
  m.fill(box(14, 5, 18, 27));
  m.fill(box(11, 24.5, 21, 27));
  m.fill({{6, 5}, {8, 5}, {7.4, 11}, {6, 11}});
  m.fill({{24, 5}, {26, 5}, {26, 11}, {24.6, 11}});
  paint(img, m, white);
}

void bucket(Image &img, const Xf &cell) {
  // A pail tipped to the right, paint running from its lip into a puddle.
  const Xf t = then(then(translate(-1, 0), rotate(40, 12, 14)), cell);
  fillShape(img, ellipse(13, 9, 8, 2.2), mid, t);
  Mask pail(img.w, img.h);
  pail.xf = t;
  Path body;
  arc(body, 13, 9, 8, 2.2, 180, 0);
  body.push_back({19, 24});
  arc(body, 13, 24, 6, 1.8, 0, 180);
  pail.fill(body);
  pail.erase = true;
  pail.fill(ellipse(13, 9, 6.4, 1.2));
  paint(img, pail, white);
  // Where the lip's right end lands, the paint leaves it.
  const Pt lip = then(translate(-1, 0), rotate(40, 12, 14)).map({21, 9});
  Path stream;
  stream.push_back(lip);
  bezier(stream, lip, {lip.x + 3, lip.y + 0.5}, {lip.x + 4.5, lip.y + 5},
         {lip.x + 4.2, 27});
  strokeShape(img, stream, 2.2, white, false, cell);
  fillShape(img, ellipse(lip.x + 3.2, 28.3, 4.6, 1.7), white, cell);
}

Image tools() {
  Image img(32, 192);
  paintbrush(img, translate(0, 0));
  eyedropper(img, translate(0, 32));
  knife(img, translate(0, 64));
  hand(img, translate(0, 96));
  letterT(img, translate(0, 128));
  bucket(img, translate(0, 160));
  return withRim(img);
}

// ---- Stroke types: 24 x 24 cells, 4 columns and 2 rows ----

Image stroke() {
  Image img(96, 48);
  Mask m(96, 48);
  // Freehand.
  m.xf = translate(0, 0);
  m.stroke(smoothOpen({{4, 17}, {7, 6}, {11, 15}, {14, 7}, {17, 17}, {20, 8}}),
           1.8);
  // Filled freehand blob.
  m.xf = translate(24, 0);
  m.fill(smoothClosed(
      {{5, 10}, {10, 4.5}, {17, 6}, {19.5, 12}, {16, 18.5}, {9, 19}, {6, 15}}));
  // Line.
  m.xf = translate(48, 0);
  m.line(5.5, 18.5, 18.5, 5.5, 2);
  // Filled polygon.
  m.xf = translate(72, 0);
  m.fill({{5, 18}, {8, 6}, {13, 11}, {19, 4}, {19, 19}});
  // Rectangle outline.
  m.xf = translate(0, 24);
  m.fill(box(5, 6, 19, 18));
  m.erase = true;
  m.fill(box(7, 8, 17, 16));
  m.erase = false;
  // Filled rectangle.
  m.xf = translate(24, 24);
  m.fill(box(5, 6, 19, 18));
  // Oval outline.
  m.xf = translate(48, 24);
  m.fill(circle(12, 12, 7.5));
  m.erase = true;
  m.fill(circle(12, 12, 5.5));
  m.erase = false;
  // Filled oval.
  m.xf = translate(72, 24);
  m.fill(circle(12, 12, 7.5));
  paint(img, m, white);
  return withRim(img);
}

// ---- Brush shapes: 24 x 24 cells in a row ----

Image shape() {
  Image img(96, 24);
  Mask m(96, 24);
  m.fill(circle(12, 12, 7));
  m.fill(box(24 + 5, 5, 24 + 19, 19));
  m.fill(box(48 + 4, 10.5, 48 + 20, 13.5));
  m.fill(box(72 + 10.5, 4, 72 + 13.5, 20));
  paint(img, m, white);
  return withRim(img);
}

// ---- Strips drawn for a dark panel only (inverted on the light theme) ----

// A streak that widens from a hairline at the left to nearly the full height.
Image size() {
  Image img(96, 24);
  Path p;
  p.push_back({1, 11.5});
  p.push_back({1, 12.5});
  for (int i = 0; i <= 40; i++) {
    const double x = 1 + 84.0 * i / 40;
    const double half = 0.5 + 10.0 * std::pow(i / 40.0, 1.2);
    p.push_back({x, 12 + half});
  }
  arc(p, 85, 12, 10.5, 10.5, 90, -90);
  for (int i = 40; i >= 0; i--) {
    const double x = 1 + 84.0 * i / 40;
    const double half = 0.5 + 10.0 * std::pow(i / 40.0, 1.2);
    p.push_back({x, 12 - half});
  }
  fillShape(img, p, white);
  return img;
}

// Eight dabs from a hard edge to a very soft one.
Image softEdge() {
  Image img(96, 24);
  for (int k = 0; k < 8; k++) {
    const double cx = 12 * k + 6, cy = 12, r = 5.0;
    // The solid core shrinks and the fall-off widens from dab to dab.
    const double core = 4.8 * std::pow(1 - k / 7.0, 1.3);
    const double outer = r + 0.9 * k / 7.0;
    softWhite(img, 12 * k, 0, 12, 24, [=](double x, double y) {
      const double d = std::hypot(x - cx, y - cy);
      if (d <= core)
        return 1.0;
      if (d >= outer)
        return 0.0;
      const double t = (d - core) / (outer - core);
      return (1 - t) * (1 - t) * (1 + 2 * t) * 1.0;
    });
  }
  return img;
}

// White from opaque at the left to clear at the right, a column per step.
Image transparency() {
  Image img(96, 24);
  for (int x = 0; x < 96; x++)
    for (int y = 0; y < 24; y++)
      img.over(x, y, 1, 1, 1, 1 - x / 95.0);
  return img;
}

// ---- The About logo ----

// Monoline lettering: glyphs are strokes of one width on a baseline.
struct Lettering {
  Mask &m;
  double base, xh, cap, width;
  double r() const { return width / 2; }

  // Each glyph draws at x (its left edge) and returns its width.
  double P(double x) {
    const double bowl = cap * 0.56, left = x + r();
    const double rr = bowl / 2 - r(), right = x + 30 - r() - rr;
    m.line(left, base - r(), left, base - cap + r(), width);
    Path p;
    p.push_back({left, base - cap + r()});
    p.push_back({right, base - cap + r()});
    arc(p, right, base - cap + r() + rr, rr, rr, -90, 90);
    p.push_back({left, base - cap + r() + 2 * rr});
    m.stroke(p, width);
    return 30;
  }
  double e(double x) {
    const double rr = xh / 2 - r(), cx = x + xh / 2, cy = base - xh / 2;
    Path p;
    arc(p, cx, cy, rr, rr, 0, -315);
    m.stroke(p, width);
    m.line(cx - rr, cy, cx + rr, cy, width);
    return xh;
  }
  double l(double x) {
    m.line(x + r(), base - r(), x + r(), base - cap * 1.06 + r(), width);
    return width;
  }
  double o(double x) {
    const double rr = xh / 2 - r();
    m.stroke(circle(x + xh / 2, base - xh / 2, rr), width, true);
    return xh;
  }
  double a(double x) {
    const double rr = xh / 2 - r(), cx = x + xh / 2, cy = base - xh / 2;
    m.stroke(circle(cx, cy, rr), width, true);
    m.line(cx + rr, base - xh + r(), cx + rr, base - r(), width);
    return xh;
  }
  // Stems with round shoulders; n arches (1 for r drawn short, 2 for m).
  double m_(double x) {
    const double arch = (xh * 1.45 - width) / 4, top = base - xh + r();
    const double x0 = x + r();
    m.line(x0, base - r(), x0, top, width);
    for (int i = 0; i < 2; i++) {
      const double cx = x0 + arch * (2 * i + 1);
      Path p;
      arc(p, cx, top + arch, arch, arch, 180, 360);
      p.push_back({cx + arch, base - r()});
      m.stroke(p, width);
    }
    return 4 * arch + width;
  }
  double r_(double x) {
    const double arch = xh * 0.42, top = base - xh + r(), x0 = x + r();
    m.line(x0, base - r(), x0, top, width);
    Path p;
    arc(p, x0 + arch, top + arch, arch, arch, 180, 300);
    m.stroke(p, width);
    return arch * 1.5 + width / 2 + r();
  }
};

Image logo() {
  Image img(320, 96);
  // The mark: a painter's palette with a thumb hole and dabs of paint, and a
  // brush laid across it.
  Path pal = smoothClosed({{8, 46},
                           {16, 26},
                           {36, 20},
                           {56, 28},
                           {62, 44},
                           {54, 52},
                           {44, 50},
                           {40, 60},
                           {46, 70},
                           {34, 77},
                           {16, 72}});
  {
    Mask m(320, 96);
    m.fill(pal);
    m.erase = true;
    m.fill(ellipse(26, 58, 5, 4.2));
    paint(img, m, light, 0.22);
  }
  strokeShape(img, pal, 2.6, white, true);
  strokeShape(img, ellipse(26, 58, 5, 4.2), 2.2, white, true);
  fillShape(img, circle(24, 37, 4.3), white);
  fillShape(img, circle(37, 31, 4.3), light);
  fillShape(img, circle(49, 37, 4.0), mid);
  fillShape(img, circle(17, 50, 3.4), light);
  {
    const Xf t = rotate(-52, 46, 54);
    fillShape(img, roundBox(44, 32, 48, 65, 2), light, t);
    fillShape(img, {{43.4, 65}, {48.6, 65}, {49, 71}, {43, 71}}, white, t);
    Path tuft;
    tuft.push_back({43, 71});
    tuft.push_back({49, 71});
    bezier(tuft, {49, 71}, {50, 76}, {48, 80}, {46, 85});
    bezier(tuft, {46, 85}, {44, 80}, {42, 76}, {43, 71});
    fillShape(img, tuft, white, t);
  }

  Mask m(320, 96);
  Lettering t{m, 67, 30, 43, 6};
  double x = 74;
  const double gap = 6.5;
  x += t.P(x) + gap;
  x += t.e(x) + gap;
  x += t.l(x) + gap;
  x += t.m_(x) + gap;
  x += t.o(x) + gap;
  x += t.r_(x) + gap - 2;
  t.a(x);
  paint(img, m, white);
  return img;
}

struct Output {
  const char *name;
  Image (*make)();
};

const Output outputs[] = {
    {"logo_large", logo},
    {"zoom_fit", zoomFit},
    {"zoom_one", zoomOne},
    {"zoom_in", zoomIn},
    {"zoom_out", zoomOut},
    {"grid", grid},
    {"wrap", wrap},
    {"clone", clone},
    {"mirror", mirror},
    {"origin", origin},
    {"constrain", constrain},
    {"tools", tools},
    {"size", size},
    {"stroke", stroke},
    {"shape", shape},
    {"soft_edge", softEdge},
    {"transparency", transparency},
};
} // namespace

int main(int argc, char *argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make_icons DIR\n");
    return 1;
  }
  for (const Output &o : outputs) {
    const std::string path = std::string(argv[1]) + "/" + o.name + ".png";
    if (!writePng(o.make(), path)) {
      std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
