/*
 * Checks the PNG icons in three forms against one table: the files in the source tree, the arrays
 * compiled into the program, and the output of the icon generator. The files must have a fixed
 * pixel format and size, the arrays must decode to the same sizes, and a fresh run of the
 * generator must give the same pixels as the files.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "file/File.h"
#include "raster/Bitmap.h"
#include "ui/Images.h"

namespace {
struct Icon {
  const char *name;
  const unsigned char *data;
  int w, h;
};

// The name is also the file name, both under images/ and in the generator's output folder, and the
// sizes are the expected ones for file and array alike.
const Icon icons[] = {
    {"logo_large", images_logo_large_png, 320, 96},
    {"zoom_fit", images_zoom_fit_png, 24, 24},
    {"zoom_one", images_zoom_one_png, 24, 24},
    {"zoom_in", images_zoom_in_png, 24, 24},
    {"zoom_out", images_zoom_out_png, 24, 24},
    {"grid", images_grid_png, 24, 24},
    {"wrap", images_wrap_png, 24, 24},
    {"clone", images_clone_png, 24, 24},
    {"mirror", images_mirror_png, 96, 24},
    {"origin", images_origin_png, 24, 24},
    {"constrain", images_constrain_png, 24, 24},
    {"tools", images_tools_png, 32, 192},
    {"size", images_size_png, 96, 24},
    {"stroke", images_stroke_png, 96, 48},
    {"shape", images_shape_png, 96, 24},
    {"soft_edge", images_soft_edge_png, 96, 24},
    {"transparency", images_transparency_png, 96, 24},
};

// The starting values match no real header, so a field that was not filled in cannot pass the
// format checks.
struct Png {
  int w = 0, h = 0, depth = 0, type = -1, interlace = -1;
  std::vector<unsigned char> pixels;
};

// Reads the header as stored and the pixels as 8-bit RGBA.
bool readPng(const std::string &path, Png *out) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f)
    return false;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // No error callbacks are installed, so libpng reports a broken file by jumping back to this
  // point, where the reader and the file are released.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  out->w = (int)png_get_image_width(png, info);
  out->h = (int)png_get_image_height(png, info);
  out->depth = png_get_bit_depth(png, info);
  out->type = png_get_color_type(png, info);
  out->interlace = png_get_interlace_type(png, info);
  out->pixels.assign((size_t)out->w * out->h * 4, 0);
  // The row pointers assume four bytes per pixel. In any other format the pixels stay zero, and
  // the caller sees the reason in type and depth.
  if (out->type == PNG_COLOR_TYPE_RGB_ALPHA && out->depth == 8) {
    std::vector<png_bytep> rows(out->h);
    for (int y = 0; y < out->h; y++)
      rows[y] = &out->pixels[(size_t)y * out->w * 4];
    png_read_image(png, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}
} // namespace

TEST(Icons, CommittedFilesAreEightBitRgbaAtTheirSizes) {
  for (const Icon &icon : icons) {
    SCOPED_TRACE(icon.name);
    Png p;
    ASSERT_TRUE(readPng(
        std::string(PELMORA_SOURCE_DIR "/images/") + icon.name + ".png", &p));
    EXPECT_EQ(p.w, icon.w);
    EXPECT_EQ(p.h, icon.h);
    EXPECT_EQ(p.depth, 8);
    EXPECT_EQ(p.type, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_EQ(p.interlace, PNG_INTERLACE_NONE);
  }
}

TEST(Icons, EmbeddedArraysDecodeAtTheirSizes) {
  for (const Icon &icon : icons) {
    SCOPED_TRACE(icon.name);
    Bitmap *bmp = File::loadPngFromArray(icon.data, 0);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->w, icon.w);
    EXPECT_EQ(bmp->h, icon.h);
    delete bmp;
  }
}

// The committed pictures must be exactly what the generator draws, so that
// editing its source is the only way to change them.
TEST(Icons, GeneratorReproducesCommittedPictures) {
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array.
  char dir[] = "/tmp/pelmora_icons_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string cmd = std::string(PELMORA_MAKE_ICONS) + " " + dir;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const Icon &icon : icons) {
    SCOPED_TRACE(icon.name);
    const std::string file = std::string("/") + icon.name + ".png";
    Png made, committed;
    ASSERT_TRUE(readPng(dir + file, &made));
    ASSERT_TRUE(readPng(PELMORA_SOURCE_DIR "/images" + file, &committed));
    EXPECT_EQ(made.w, committed.w);
    EXPECT_EQ(made.h, committed.h);
    EXPECT_TRUE(made.pixels == committed.pixels);
    // rmdir removes only an empty folder, so the files have to go first.
    std::remove((dir + file).c_str());
  }
  rmdir(dir);
}
