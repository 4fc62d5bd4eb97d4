#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "App.h"
#include "Barrier.h"
#include "Layout.h"
#include "Ui.h"
#include "Windows.h"

// Opening images from the command line and by dropping their names on the
// canvas.
namespace {
const int pic_x = view_x + 64, pic_y = view_y + 64;

unsigned patternAt(int x, int y) {
  return rgb(x * 10, y * 20, 200 - x - y);
}

// A 20 x 10 RGB picture in a folder whose name needs escaping in a URI.
class Files : public testing::Test {
protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pelmora-load-XXXXXX";
    dir = mkdtemp(tmpl);
    dir += "/my pics";
    mkdir(dir.c_str(), 0755);
    path = dir + "/a+b.png";
    FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr,
                                              nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 20, 10, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < 10; y++) {
      unsigned char line[60];
      for (int x = 0; x < 20; x++) {
        const unsigned p = patternAt(x, y);
        line[x * 3] = p >> 16;
        line[x * 3 + 1] = p >> 8;
        line[x * 3 + 2] = p;
      }
      png_write_row(png, line);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
  }

  static bool showsPicture(const Shot &s) {
    for (int y = 0; y < 10; y++)
      for (int x = 0; x < 20; x++)
        if (s.at(pic_x + x, pic_y + y) != patternAt(x, y))
          return false;
    // The new picture's frame starts right after its last column.
    return s.at(pic_x + 20, pic_y) != patternAt(20, 0);
  }

  void expectLoadedByDrop(const std::string &text) {
    App app;
    ASSERT_TRUE(app.window());
    ASSERT_FALSE(showsPicture(app.shot()));
    EXPECT_TRUE(app.drop(view_x + 200, view_y + 200, text));
    bool ok;
    app.waitFor(showsPicture, &ok);
    EXPECT_TRUE(ok) << text;
  }

  std::string dir, path;
};
} // namespace

TEST_F(Files, ImageNamedOnTheCommandLineOpens) {
  App app({path});
  ASSERT_TRUE(app.window());
  bool ok;
  const Shot s = app.waitFor(showsPicture, &ok);
  s.save("load-command-line");
  EXPECT_TRUE(ok);
}

// Loading empties the history: after a dab and a dropped file, undo brings
// back neither the dab nor the picture it was painted on.
TEST_F(Files, LoadingEmptiesTheUndoHistory) {
  App app;
  ASSERT_TRUE(app.window());
  Barrier barrier(app);
  app.click(pic_x + 30, pic_y + 30);
  barrier.pass();
  ASSERT_NE(app.shot().at(pic_x + 30, pic_y + 30), black);
  EXPECT_TRUE(app.drop(view_x + 200, view_y + 200, path));
  app.waitUntil(showsPicture, "the dropped picture");
  app.key("z", {"Control_L"});
  barrier.pass();
  EXPECT_TRUE(showsPicture(app.shot()));
}

// A crop box drawn on the old picture does not keep the canvas from showing
// the whole new one: the box's rectangle is not all that is shown again.
TEST_F(Files, DroppedPictureShowsWholeUnderACropBox) {
  App app;
  ASSERT_TRUE(app.window());
  int tx, ty;
  toolCell(2, &tx, &ty);
  app.click(tx, ty);
  app.drag(pic_x + 100, pic_y + 100, pic_x + 200, pic_y + 160);
  app.settle();
  EXPECT_TRUE(app.drop(view_x + 300, view_y + 300, path));
  app.waitUntil(showsPicture, "the dropped picture");
}

TEST_F(Files, OnlyTheFirstOfTwoNamesOpens) {
  App app({path, "/nonexistent.png"});
  ASSERT_TRUE(app.window());
  bool ok;
  app.waitFor(showsPicture, &ok);
  EXPECT_TRUE(ok);
}

// A dropped path with percent escapes and a trailing line break, and the
// same file as a file manager drops it: a file:// URI.
TEST_F(Files, DroppedNamesOpen) {
  const std::string escaped = "/my%20pics/a%2Bb.png";
  const std::string base = dir.substr(0, dir.size() - 8);
  expectLoadedByDrop(base + escaped + "\r\n");
  expectLoadedByDrop("file://" + base + escaped + "\r\n");
  expectLoadedByDrop("file://localhost" + base + escaped + "\r\n");
}

// A name longer than 255 characters opens whole: cut short, it could name a
// different file.
TEST_F(Files, LongDroppedNameOpensWhole) {
  std::string deep = dir;
  const std::string part(60, 'd');
  for (int i = 0; i < 5; i++) {
    deep += "/" + part;
    mkdir(deep.c_str(), 0755);
  }
  const std::string target = deep + "/a+b.png";
  ASSERT_EQ(std::rename(path.c_str(), target.c_str()), 0);
  // Where the name would be cut at 255, a file that is not the picture.
  std::string cut = "file://" + target;
  cut.resize(255);
  std::FILE *f = std::fopen(cut.substr(7).c_str(), "wb");
  if (f)
    std::fclose(f);
  ASSERT_GT(target.size(), 255u);
  expectLoadedByDrop("file://" + target + "\r\n");
}

// Behind a modal dialog a drop is refused: the dialog (here New Image, but
// equally a save's options) is about the picture that is open.
TEST_F(Files, DropBehindADialogIsRefused) {
  App app;
  ASSERT_TRUE(app.window());
  // Keys go to the window under the pointer: the barrier puts it there.
  Barrier(app).pass();
  Windows windows;
  menu(app, "f", {0});
  Window dialog = windows.waitFor("New Image");
  ASSERT_TRUE(dialog);
  app.drop(view_x + 200, view_y + 200, path);
  int dx, dy;
  windows.offset(dialog, app.window(), &dx, &dy);
  app.click(dx + 256 - 72 + 32, dy + 80 + 12); // "Cancel"
  ASSERT_TRUE(windows.waitGone("New Image"));
  // A later drop shows the picture: the earlier one would have by then.
  EXPECT_FALSE(showsPicture(app.settle()));
  EXPECT_TRUE(app.drop(view_x + 200, view_y + 200, path));
  app.waitUntil(showsPicture, "the picture dropped after the dialog");
}

// Loading at another zoom shows the new picture at 1:1, and the zoom
// read-out says so: it went on showing the zoom of the picture before.
TEST_F(Files, LoadingAtAnotherZoomShowsZoomOneInTheReadOut) {
  App app;
  ASSERT_TRUE(app.window());
  const auto label = [](const Shot &s) { return region(s, 136, 32, 56, 24); };
  const Shot start = app.settle();
  app.click(72 + 12, 32 + 12); // zoom in
  app.waitUntil([&](const Shot &s) { return label(s) != label(start); },
                "the read-out of zoom 2");
  EXPECT_TRUE(app.drop(view_x + 200, view_y + 200, path));
  app.waitUntil(showsPicture, "the dropped picture at 1:1");
  const Shot s = app.settle();
  s.save("load-zoom-read-out");
  EXPECT_TRUE(label(s) == label(start));
}
