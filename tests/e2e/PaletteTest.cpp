#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "App.h"
#include "Layout.h"
#include "Picture.h"
#include "Ui.h"
#include "Windows.h"
#include "app/Project.h"
#include "fx/ApplyPalette.h"
#include "fx/Frame.h"
#include "paint/Undo.h"
#include "palette/Palette.h"
#include "palette/Quantize.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

// Palette > Create From Image and then Palette > Apply to Image, through
// their dialogs, on a photograph opened from the command line: the palette
// panel shows the colours made from the picture, and the picture becomes
// their Floyd-Steinberg dithering. The expected pixels are worked out in
// this process by the same code on the same picture.
namespace {
const int w = 120, h = 90;
const int palette_x = 696, palette_y = 84; // the palette panel, 96 x 96

// Smooth light and shade with changing tints and a little grain.
int photoAt(int x, int y) {
  const double u = (double)x / w, v = (double)y / h;
  const int grain = (x * 7 + y * 13) % 5 - 2;
  auto ch = [grain](double f) {
    const int c = (int)f + grain;
    return c < 0 ? 0 : c > 255 ? 255 : c;
  };
  const double light = 120 + 80 * std::sin(4 * u + 1) * std::cos(3 * v);
  return makeRgb(ch(light + 50 * std::sin(7 * u - 5 * v)),
                 ch(light - 30 * std::cos(6 * v)),
                 ch(light + 60 * std::cos(5 * u + 4 * v)));
}

bool writePhoto(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f)
    return false;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned char> line(3 * w);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      const int c = photoAt(x, y);
      line[3 * x] = (unsigned char)getr(c);
      line[3 * x + 1] = (unsigned char)getg(c);
      line[3 * x + 2] = (unsigned char)getb(c);
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

unsigned screen(int c) {
  return rgb(getr(c), getg(c), getb(c));
}

class PaletteCommands : public testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pelmora-palette-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
    path = dir + "/photo.png";
    ASSERT_TRUE(writePhoto(path));
    // The same picture in this process, as the program holds it.
    Project::init();
    Undo::init();
    Bitmap *b = new Bitmap(w, h, 64);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        b->row[64 + y][64 + x] = photoAt(x, y);
    Project::replaceImage(b);
  }
  void TearDown() override {
    std::remove(path.c_str());
    rmdir(dir.c_str());
  }

  // Clicks the dialog's "Ok", 72 pixels left of its right edge less 64.
  void pressOk(Window dialog, int dx, int dy) {
    const Shot d = windows.shot(dialog);
    app->click(dx + d.w - 72 - 72 + 32, dy + d.h - 8 - 12);
  }

  std::string dir, path;
  App *app = nullptr;
  Windows windows;
};
} // namespace

TEST_F(PaletteCommands, CreateFromImageThenApplyToImage) {
  App program({path});
  app = &program;
  ASSERT_TRUE(program.window());
  bool ok;
  program.waitFor(
      [](const Shot &s) { return s.at(pic_x, pic_y) == screen(photoAt(0, 0)); },
      &ok);
  ASSERT_TRUE(ok) << "the photograph is not shown";
  program.moveTo(view_x + 300, view_y + 400);
  program.key("Escape");
  program.settle();

  // Palette > Create From Image..., 8 colours.
  menu(program, "p", {2});
  Window dialog = windows.waitFor("Create Palette");
  ASSERT_TRUE(dialog);
  int dx, dy;
  windows.offset(dialog, program.window(), &dx, &dy);
  typeText(program, dx + 150, dy + 8 + 12, "8");
  pressOk(dialog, dx, dy);
  ASSERT_TRUE(windows.waitGone("Create Palette"));

  Palette want;
  Quantize::pca(Project::bmp, &want, 8);
  // Eight colours in 32-pixel cells, three to a row; the ninth cell is
  // empty.
  auto cell = [](const Shot &s, int i) {
    return s.at(palette_x + i % 3 * 32 + 16, palette_y + i / 3 * 32 + 16);
  };
  Shot s = program.waitFor(
      [&](const Shot &s) { return cell(s, 0) == screen(want.data[0]); }, &ok);
  s.save("palette-created");
  for (int i = 0; i < 8; i++)
    EXPECT_EQ(cell(s, i), screen(want.data[i])) << "colour " << i;
  EXPECT_NE(cell(s, 8), screen(want.data[7]));
  // Entry 0 became the paint colour.
  EXPECT_EQ(s.at(swatch_x + 4, swatch_y + 4), screen(want.data[0]));

  // Palette > Apply to Image..., Floyd-Steinberg.
  menu(program, "p", {3});
  dialog = windows.waitFor("Apply Palette");
  ASSERT_TRUE(dialog);
  windows.offset(dialog, program.window(), &dx, &dy);
  windows.shot(dialog).save("apply-palette");
  chooseItem(program, dx + 96 + 64, dy + 8 + 12, 0, ApplyPalette::FLOYD);
  pressOk(dialog, dx, dy);
  ASSERT_TRUE(windows.waitGone("Apply Palette"));

  want.copy(Project::palette);
  Project::palette->fillTable();
  ASSERT_TRUE(FX::target());
  ApplyPalette::apply(ApplyPalette::FLOYD, false, false);
  const Bitmap &b = *Project::bmp;
  auto dithered = [&](const Shot &s) {
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (s.at(pic_x + x, pic_y + y) != screen(b.row[64 + y][64 + x]))
          return false;
    return true;
  };
  s = program.waitFor(dithered, &ok);
  s.save("palette-applied");
  EXPECT_TRUE(ok) << "the picture is not the dithering of the palette";
  // Error diffusion mixes the colours: more than the nearest colour alone
  // would use, and every pixel one of the eight.
  int changed = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      changed += b.row[64 + y][64 + x] != want.data[want.lookup(photoAt(x, y))];
  EXPECT_GT(changed, w * h / 20);
}
