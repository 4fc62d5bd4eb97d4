#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App.h"
#include "Layout.h"
#include "Scratch.h"
#include "Ui.h"
#include "Windows.h"
#include "file/File.h"
#include "raster/Bitmap.h"
#include "raster/Pixel.h"

// Saving images and loading palettes through the toolkit's own file chooser,
// and its previews.
namespace {
namespace fs = std::filesystem;

// Places in the toolkit's chooser (490 x 380), relative to its window.
const int show_x = 150, show_y = 20;  // the filter list
const int name_x = 400, name_y = 321; // the file name field
const int first_entry_x = 60, first_entry_y = 74, entry_h = 19;
const int preview_cx = 402, preview_cy = 157; // middle of the preview box
// The palette panel: 96 x 96 at the top of the right-hand panel.
const int palette_x = 696, palette_y = 84;

unsigned patternAt(int x, int y) {
  return makeRgba(x * 12, y * 25, 255 - x * 7, 255 - x * 10 - y);
}

void writePng(const std::string &path, int w, int h,
              unsigned (*pixel)(int, int)) {
  FILE *f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<unsigned> line(w);
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++)
      line[x] = pixel(x, y);
    png_write_row(png, (png_bytep)line.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

std::string readText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// The program runs in a scratch folder of its own.
class Saving : public testing::Test {
protected:
  void start(const std::vector<std::string> &args = {}) {
    app = std::make_unique<App>(args);
    ASSERT_TRUE(app->window());
    // Keys go to the window under the pointer when there is no window
    // manager.
    app->moveTo(view_x + 200, view_y + 200);
  }

  std::string file(const std::string &name) const { return dir + "/" + name; }

  // Waits for a window and gives its position in the main window.
  Window await(const char *title, int *x, int *y) {
    Window w = windows.waitFor(title);
    if (w) {
      windows.offset(w, app->window(), x, y);
      app->settle(1);
    }
    return w;
  }

  // Types a file name after the folder the chooser's field holds, and
  // accepts it.
  void typeName(int cx, int cy, const char *name) {
    app->click(cx + name_x, cy + name_y);
    app->key("End");
    for (const char *c = name; *c; c++) {
      const char key[2] = {*c, 0};
      app->key(*c == '.' ? "period" : key);
    }
    app->key("Return");
  }

  // Runs Save Image with a filter and a typed name, up to the chooser's
  // closing.
  void saveImage(int filter, const char *name) {
    menu(*app, "f", {2});
    int cx, cy;
    ASSERT_TRUE(await("Save Image", &cx, &cy));
    if (filter != 0)
      chooseItem(*app, cx + show_x, cy + show_y, 0, filter);
    typeName(cx, cy, name);
    ASSERT_TRUE(windows.waitGone("Save Image"));
  }

  // Whether the chooser's preview shows `want` at (x, y) within five
  // seconds; the chooser's last screenshot is kept as `name`.
  bool previewShows(Window chooser, int x, int y, unsigned want,
                    const char *name) {
    bool shown = false;
    for (int t = 0; t < 50 && !shown; t++) {
      shown = windows.shot(chooser).at(x, y) == want;
      if (!shown)
        usleep(100000);
    }
    windows.shot(chooser).save(name);
    return shown;
  }

  // Presses OK in the PNG Options dialog.
  void pngOptionsOk() {
    int dx, dy;
    ASSERT_TRUE(await("PNG Options", &dx, &dy));
    app->click(dx + 256 - 72 + 32, dy + 128 - 8 - 12);
    ASSERT_TRUE(windows.waitGone("PNG Options"));
  }

  // In the PNG Options dialog, types the alpha levels (if given), ticks
  // "Use Current Palette" and presses OK: the PNG Error message that
  // follows, with its position.
  Window paletteRefused(const char *levels, int *mx, int *my) {
    int dx, dy;
    if (!await("PNG Options", &dx, &dy))
      return 0;
    if (levels)
      typeText(*app, dx + 150, dy + 8 + 12, levels);
    app->click(dx + 128, dy + 40 + 8); // "Use Current Palette"
    app->settle(1);
    app->click(dx + 256 - 72 + 32, dy + 128 - 8 - 12);
    return await("PNG Error", mx, my);
  }

  // Presses OK in the message at (mx, my).
  void closeMessage(int mx, int my) {
    app->click(mx + 384 - 72 + 32, my + 112 - 8 - 12);
    EXPECT_TRUE(windows.waitGone("PNG Error"));
  }

  // Reads a saved file back once it is there (within five seconds): the
  // 20 x 10 pattern, alpha included.
  void expectSavedPattern(Bitmap *(*reader)(const char *, int),
                          const std::string &name) {
    Bitmap *saved = nullptr;
    for (int i = 0; i < 100 && !saved; i++) {
      saved = reader(file(name).c_str(), 0);
      if (!saved)
        usleep(50000);
    }
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->w, 20);
    ASSERT_EQ(saved->h, 10);
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 20; x++)
        ASSERT_EQ((unsigned)saved->row[y][x], patternAt(x, y))
            << x << ", " << y;
    delete saved;
  }

  // Before the program, which goes first.
  Scratch scratch{"saving"};
  const std::string dir = scratch.dir;
  Windows windows;
  std::unique_ptr<App> app;
};
} // namespace

// Save Image with the PNG filter and a name typed without extension; the
// file read back is the picture, alpha included.
TEST_F(Saving, SavedPngIsThePicture) {
  writePng(file("pattern.png"), 20, 10, patternAt);
  start({file("pattern.png")});
  saveImage(0, "copy");
  pngOptionsOk();
  expectSavedPattern(File::loadPng, "copy.png");
  EXPECT_TRUE(app->running());
}

// The JPEG filter asks for the quality and writes at the one typed; the
// Targa filter keeps the alpha.
TEST_F(Saving, SavedJpegAndTargaFollowTheirFilters) {
  writePng(file("pattern.png"), 20, 10, patternAt);
  start({file("pattern.png")});
  saveImage(1, "photo");
  int dx, dy;
  ASSERT_TRUE(await("JPEG Quality", &dx, &dy));
  typeText(*app, dx + 150, dy + 8 + 12, "20");
  app->click(dx + 256 - 72 + 32, dy + 80 - 8 - 12);
  ASSERT_TRUE(windows.waitGone("JPEG Quality"));
  saveImage(3, "copy");
  expectSavedPattern(File::loadTarga, "copy.tga");

  // The same picture written at quality 20 by the writer itself.
  Bitmap *picture = File::loadPng(file("pattern.png").c_str(), 64);
  ASSERT_NE(picture, nullptr);
  const std::string want = file("want.jpg.ref");
  ASSERT_EQ(File::writeJpeg(want.c_str(), picture, 20), 0);
  delete picture;
  EXPECT_EQ(readText(file("photo.jpg")), readText(want));
  EXPECT_TRUE(app->running());
}

// The BMP filter turns scan.png into scan.bmp; an existing scan.bmp is
// replaced only after the question is answered yes.
TEST_F(Saving, ExistingFileIsReplacedOnlyOnYes) {
  std::ofstream(file("scan.bmp")) << "old contents";
  start();
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    saveImage(2, "scan.png");
    int qx, qy;
    Window question = await("Replace File?", &qx, &qy);
    ASSERT_TRUE(question);
    windows.shot(question).save(yes ? "replace-yes" : "replace-no");
    // Yes and No in the question's button row.
    app->click(qx + (yes ? 272 : 344), qy + 92);
    ASSERT_TRUE(windows.waitGone("Replace File?"));
    app->settle(1);
    if (!yes) {
      EXPECT_EQ(readText(file("scan.bmp")), "old contents");
    }
  }
  const std::string saved = readText(file("scan.bmp"));
  EXPECT_EQ(saved.size(), 54u + 640 * 3 * 480);
  EXPECT_EQ(saved.substr(0, 2), "BM");
  EXPECT_FALSE(fs::exists(file("scan.png")));
}

// 16 alpha levels of the 72 default colours do not fit in a PNG palette:
// the message says so and no file is made.
TEST_F(Saving, PaletteCapacityMessage) {
  start();
  saveImage(0, "indexed");
  int mx, my;
  Window message = paletteRefused("16", &mx, &my);
  ASSERT_TRUE(message);
  Shot m = windows.shot(message);
  m.save("png-capacity");
  // The text is drawn in the box: it is not all background.
  int ink = 0;
  for (int y = 8; y < 40; y++)
    for (int x = 8; x < 376; x++)
      ink += m.at(x, y) == dark_fg;
  EXPECT_GT(ink, 100);
  closeMessage(mx, my);
  EXPECT_FALSE(fs::exists(file("indexed.png")));
  EXPECT_TRUE(fs::is_empty(dir));
}

// A palette file without colours leaves an empty palette, through which no
// PNG can be written: saving with "Use Current Palette" says so as a PNG
// Error (not "File Error") and leaves the file it was to replace as it was.
TEST_F(Saving, EmptyPaletteMessage) {
  std::ofstream(file("none.gpl")) << "GIMP Palette\nName: none\n#\n";
  std::ofstream(file("indexed.png")) << "old contents";
  start();
  menu(*app, "p", {0});
  int cx, cy;
  ASSERT_TRUE(await("Load Palette", &cx, &cy));
  typeName(cx, cy, "none.gpl");
  ASSERT_TRUE(windows.waitGone("Load Palette"));
  app->settle(1);
  saveImage(0, "indexed");
  int qx, qy;
  ASSERT_TRUE(await("Replace File?", &qx, &qy));
  app->click(qx + 272, qy + 92); // Yes
  ASSERT_TRUE(windows.waitGone("Replace File?"));
  int mx, my;
  Window message = paletteRefused(nullptr, &mx, &my);
  ASSERT_TRUE(message);
  windows.shot(message).save("png-empty-palette");
  closeMessage(mx, my);
  EXPECT_FALSE(windows.waitFor("File Error", 1));
  EXPECT_EQ(readText(file("indexed.png")), "old contents");
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"indexed.png", "none.gpl"}));
  EXPECT_TRUE(app->running());
}

// Load Palette replaces the panel's colours: one colour fills the first
// 48-pixel cell.
TEST_F(Saving, LoadPaletteChangesThePanel) {
  std::ofstream(file("one.gpl")) << "GIMP Palette\nName: one\n#\n200 30 90\n";
  start();
  const Shot before = app->settle();
  EXPECT_NE(before.at(palette_x + 40, palette_y + 40), rgb(200, 30, 90));
  menu(*app, "p", {0});
  int cx, cy;
  ASSERT_TRUE(await("Load Palette", &cx, &cy));
  typeName(cx, cy, "one.gpl");
  ASSERT_TRUE(windows.waitGone("Load Palette"));
  bool ok;
  const Shot s = app->waitFor(
      [](const Shot &s) {
        return s.at(palette_x + 40, palette_y + 40) == rgb(200, 30, 90) &&
               s.at(palette_x + 10, palette_y + 30) == rgb(200, 30, 90);
      },
      &ok);
  s.save("load-palette");
  EXPECT_TRUE(ok);
}

// Choosing files in the chooser shows each one in its preview box, one
// after the other.
TEST_F(Saving, ChooserPreviewsImagesAndPalettes) {
  writePng(file("a.png"), 40, 40,
           [](int, int) { return (unsigned)makeRgb(250, 0, 0); });
  writePng(file("b.png"), 40, 40,
           [](int, int) { return (unsigned)makeRgb(0, 250, 0); });
  std::ofstream(file("c.gpl")) << "GIMP Palette\n0 0 250\n";
  start();
  menu(*app, "f", {1});
  int cx, cy;
  Window chooser = await("Load Image", &cx, &cy);
  ASSERT_TRUE(chooser);
  for (int i = 0; i < 2; i++) {
    app->click(cx + first_entry_x, cy + first_entry_y + i * entry_h);
    const unsigned want = i == 0 ? rgb(250, 0, 0) : rgb(0, 250, 0);
    EXPECT_TRUE(previewShows(chooser, preview_cx, preview_cy, want,
                             i == 0 ? "preview-a" : "preview-b"))
        << "image " << i;
  }
  app->key("Escape");
  ASSERT_TRUE(windows.waitGone("Load Image"));

  menu(*app, "p", {0});
  chooser = await("Load Palette", &cx, &cy);
  ASSERT_TRUE(chooser);
  app->click(cx + first_entry_x, cy + first_entry_y);
  // The one colour fills the first 48-pixel cell of the 96 x 96 preview.
  EXPECT_TRUE(previewShows(chooser, preview_cx - 30, preview_cy - 30,
                           rgb(0, 0, 250), "preview-palette"));
  app->key("Escape");
  EXPECT_TRUE(windows.waitGone("Load Palette"));

  // A file changed since an earlier chooser showed it is previewed as it is
  // now: the toolkit kept the last preview of each chooser in its image
  // cache, which it consults first, so b.png still showed green.
  writePng(file("b.png"), 40, 40,
           [](int, int) { return (unsigned)makeRgb(0, 0, 250); });
  menu(*app, "f", {1});
  chooser = await("Load Image", &cx, &cy);
  ASSERT_TRUE(chooser);
  app->click(cx + first_entry_x, cy + first_entry_y + entry_h);
  EXPECT_TRUE(previewShows(chooser, preview_cx, preview_cy, rgb(0, 0, 250),
                           "preview-changed"));
  app->key("Escape");
  EXPECT_TRUE(windows.waitGone("Load Image"));
  EXPECT_TRUE(app->running());
}
