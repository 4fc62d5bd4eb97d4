#include "fx/Restore.h"

#include <FL/Fl_Button.H>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "fx/EffectDialog.h"
#include "fx/Effects.h"
#include "fx/FX.h"
#include "fx/Frame.h"
#include "palette/Palette.h"
#include "palette/Quantize.h"
#include "raster/Bitmap.h"
#include "raster/Parallel.h"
#include "raster/Pixel.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"
#include "ui/kit/DialogWindow.h"
#include "ui/kit/InputInt.h"

namespace Restore {
namespace Items {
DialogWindow *dialog;
InputInt *contrast;
Fl_Button *ok;
Fl_Button *cancel;
} // namespace Items

namespace {
const char *const too_far = "The image has deteriorated too far to restore.";
const char *const badly =
    "The image has deteriorated badly, the restoration\n is probably poor "
    "but may be an improvement on the original.";

// A white point as the whole number the curves take. The estimates stay
// within a few thousand; the bound only keeps the conversion defined.
int whitePoint(float w) {
  return (int)std::clamp(w, -1e6f, 1e6f);
}

// Also false for a gamma that is not a number, as a channel with fewer than
// ten values above 0 gives: its tenth percentile does not exist.
bool inRange(float gamma) {
  return gamma >= 0.1f && gamma <= 10;
}

Triplet same(float v) {
  return Triplet{{v, v, v}};
}
} // namespace

void levels(Bitmap *image, int channel, int inLow, int inHigh, float gamma,
            int outLow, int outHigh) {
  // The curve depends on the channel value alone.
  int curve[256];
  for (int c = 0; c < 256; c++) {
    float x = inLow == inHigh
                  ? (float)(c - inLow) / 255
                  : (float)(c - inLow) / (float)(inHigh - inLow + 1);
    // A range that ends below its start divides by zero or less: no light.
    if (!(x > 0))
      x = 0;
    if (x > 1)
      x = 1;
    const float t = (float)std::pow((double)x, 1.0 / gamma);
    const float out = outLow + t * (float)(outHigh - outLow);
    // A gamma at or below 0 (a contrast above 100 extrapolates the curve)
    // sends t past 1; the channel stays a channel.
    curve[c] = out >= 255 ? 255 : out > 0 ? (int)out : 0;
  }
  const int shift = 8 * channel;
  const int keep = ~(0xff << shift) & 0xffffff;
  Parallel::rows(image->clip_top, image->clip_bottom, [&](int y) {
    int *p = image->row[y];
    for (int x = image->clip_left; x <= image->clip_right; x++)
      p[x] = (p[x] & keep) | curve[(p[x] >> shift) & 0xff] << shift |
             (int)0xff000000;
  });
}

std::pair<Triplet, Triplet> colormap(Bitmap *image, Triplet gammas,
                                     Triplet whites, float fracTop,
                                     float fracBottom) {
  Bitmap copy(image->w, image->h);
  image->blit(&copy, 0, 0, 0, 0, image->w, image->h);
  copy.setClip(image->clip_left, image->clip_top, image->clip_right,
               image->clip_bottom);
  for (int i = 0; i < 3; i++)
    levels(&copy, i, 0, whitePoint(whites[i]), gammas[i], 0, 255);
  Palette palette;
  Quantize::fast(&copy, &palette, 256);
  Triplet top, bottom;
  int slice[256];
  for (int i = 0; i < 3; i++) {
    getSlice(&palette, i, slice);
    top[i] = percentile(slice, fracTop, palette.max);
    bottom[i] = percentile(slice, fracBottom, palette.max);
  }
  return {top, bottom};
}

float percentile(const int *values, float fraction, int count) {
  std::vector<int> positive;
  for (int i = 0; i < count; i++)
    if (values[i] > 0)
      positive.push_back(values[i]);
  const int k =
      std::min((int)(positive.size() * fraction), (int)positive.size());
  if (k < 1)
    return -1;
  std::nth_element(positive.begin(), positive.begin() + (k - 1),
                   positive.end());
  return (float)positive[k - 1];
}

void getSlice(Palette *palette, int channel, int *out) {
  for (int i = 0; i < palette->max; i++)
    out[i] = (palette->data[i] >> (8 * channel)) & 0xff;
}

void apply(float contrast) {
  Bitmap *bmp = FX::bmp;
  // A tenth of the storage, border included, so that even a 1 x 1 picture
  // is looked at through a 12 x 12 copy.
  Bitmap small(std::max(bmp->w / 10, 1), std::max(bmp->h / 10, 1));
  small.clear((int)0xff000000);
  bmp->scale(&small);

  // Initial estimate: the white point at the top value, and the gamma that
  // takes the tenth percentile to a tenth of it.
  auto [top, bottom] = colormap(&small, same(1), same(255), 1.0f, 0.1f);
  Triplet white = top, gamma;
  for (int i = 0; i < 3; i++)
    gamma[i] = (float)std::log10((double)top[i] / bottom[i]);
  const Triplet first_white = white, first_gamma = gamma;

  // Refinement: the tenth percentile aimed at 25.5, the top at 255.
  Triplet step = same(1);
  for (int budget = 10;;) {
    if (std::max({step[0], step[1], step[2]}) <= 0.02f)
      break;
    if (--budget == 0) {
      Dialog::message("Error", badly);
      white = first_white;
      gamma = first_gamma;
      break;
    }
    for (int i = 0; i < 3; i++)
      if (!inRange(gamma[i])) {
        Dialog::message("Error", too_far);
        return;
      }
    std::tie(top, bottom) = colormap(&small, gamma, white, 1.0f, 0.1f);
    for (int i = 0; i < 3; i++) {
      const float g = gamma[i];
      float s = g * g * (bottom[i] / 25.5f - 1) / -(float)std::log(10.0);
      if (std::fabs(s) > 0.2f * g)
        s = std::copysign(0.2f * g, s);
      white[i] = white[i] + g * (top[i] - 255);
      gamma[i] = g + s;
      step[i] = std::fabs(s);
    }
  }

  // Grey balance: fit grey ~ r (v / 255)^p per channel over the palette of
  // the corrected copy, and fold p and r into the curves.
  for (int i = 0; i < 3; i++)
    levels(&small, i, 0, whitePoint(white[i]), gamma[i], 0, 255);
  Palette palette;
  Quantize::fast(&small, &palette, 256);
  const int n = palette.max;
  std::vector<float> value[3], grey(n), w(n), x(n);
  for (int j = 0; j < 3; j++)
    value[j].resize(n);
  for (int k = 0; k < n; k++) {
    for (int j = 0; j < 3; j++)
      value[j][k] = (float)((palette.data[k] >> (8 * j)) & 0xff);
    grey[k] = (value[0][k] + value[1][k] + value[2][k]) / 765;
  }
  float power[3], ratio[3];
  bool settled = true;
  for (int j = 0; j < 3; j++) {
    for (int k = 0; k < n; k++)
      w[k] = std::log((value[j][k] + 1) / 255);
    float p = 1, r = 0;
    bool converged = false;
    for (int it = 0; it < 19 && !converged; it++) {
      for (int k = 0; k < n; k++)
        x[k] = (float)std::pow((double)(value[j][k] / 255), (double)p);
      float s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0;
      for (int k = 0; k < n; k++) {
        const float xx = x[k] * x[k], xg = x[k] * grey[k];
        s1 += xx * w[k];
        s2 += xx * w[k] * w[k];
        s3 += xx;
        s4 += xg;
        s5 += xg * w[k];
        s6 += xg * w[k] * w[k];
      }
      r = s4 / s3;
      const float delta = (r * s1 - s5) / (s6 - 2 * r * s2);
      p = p + delta;
      converged = std::fabs(delta) <= 0.0001f;
    }
    power[j] = p;
    ratio[j] = r;
    settled = settled && converged;
  }
  if (settled) {
    const float m = std::min({ratio[0], ratio[1], ratio[2]});
    Triplet g, wh;
    bool finite = true;
    for (int i = 0; i < 3; i++) {
      g[i] = gamma[i] / power[i];
      wh[i] = white[i] / (float)std::pow((double)(ratio[i] / m), (double)g[i]);
      finite = finite && std::isfinite(g[i]) && std::isfinite(wh[i]);
    }
    // A fit that settles on a degenerate palette (a ratio of 0) says
    // nothing about the balance.
    if (finite) {
      gamma = g;
      white = wh;
    }
  }

  const float c = contrast / 100;
  for (int i = 0; i < 3; i++)
    levels(bmp, i, 0, whitePoint(255 - c * (255 - white[i])),
           1 - c * (1 - gamma[i]), 0, 255);
  Gui::hideProgress();
}

void init() {
  using namespace Items;
  dialog = new DialogWindow(384, 0, "Restore");
  int y = 8;
  FX::addDescription(&y, 48,
                     "Restores faded color photographs and slides.\n (Based "
                     "Videz Aduvadi's Restore algorithm, but is not "
                     "identical.)");
  contrast = FX::addInt(dialog, &y, "Contrast:", 1, 150, "100");
  contrast->maximum_size(4);
  FX::addButtons<close, quit>(dialog, y, &ok, &cancel);
}

void begin() {
  Items::dialog->show();
}

void close() {
  if (!FX::close(Items::dialog))
    return;
  const float contrast = (float)FX::readInt(Items::contrast);
  FX::guarded([contrast] { apply(contrast); });
}

void quit() {
  FX::quit(Items::dialog);
}
} // namespace Restore

void FX::restore() {
  Restore::begin();
}
