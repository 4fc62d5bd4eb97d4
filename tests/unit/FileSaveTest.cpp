#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>

#include "TestUtil.h"
#include "app/Project.h"
#include "file/File.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

class Folder {
public:
  Folder() {
    char name[] = "/tmp/pelmora-save-XXXXXX";
    path = mkdtemp(name);
  }
  ~Folder() {
    std::error_code ignored;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
  }
  std::string file(const std::string &name) const { return path + "/" + name; }
  // The names in the folder, to show that no temporary file is left.
  std::vector<std::string> names() const {
    std::vector<std::string> list;
    for (const auto &e : fs::directory_iterator(path))
      list.push_back(e.path().filename().string());
    std::sort(list.begin(), list.end());
    return list;
  }
  std::string path;
};

Bytes readBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in),
               std::istreambuf_iterator<char>());
}

void writeBytes(const std::string &path, const Bytes &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write((const char *)bytes.data(), (std::streamsize)bytes.size());
}

// A picture with the project's border; random colours and alphas, or (smooth)
// gradients that JPEG keeps close.
Bitmap *makePicture(int w, int h, unsigned seed, bool smooth = false) {
  Bitmap *bmp = new Bitmap(w, h, 64);
  TestRandom random(seed);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      bmp->row[64 + y][64 + x] =
          smooth ? makeRgb(x * 255 / w, y * 255 / h, (x + y) * 127 / (w + h))
                 : random.pixel();
  return bmp;
}

std::vector<int> picture(const Bitmap *bmp) {
  std::vector<int> p;
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      p.push_back(bmp->row[y][x]);
  return p;
}

std::vector<int> opaque(std::vector<int> p) {
  for (int &c : p)
    c |= (int)0xff000000;
  return p;
}

// Reads a netpbm file (P5, P6 or P7) from a command's output: pixels with
// alpha 255 where the file has none.
std::vector<int> netpbm(const std::string &command) {
  FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe)
    return {};
  char magic[3] = {};
  int w = 0, h = 0, depth = 0, maxval = 0;
  if (std::fscanf(pipe, "%2s", magic) != 1) {
    pclose(pipe);
    return {};
  }
  if (magic[1] == '7') {
    char key[32];
    while (std::fscanf(pipe, "%31s", key) == 1 &&
           std::strcmp(key, "ENDHDR") != 0) {
      if (!std::strcmp(key, "WIDTH"))
        (void)!std::fscanf(pipe, "%d", &w);
      else if (!std::strcmp(key, "HEIGHT"))
        (void)!std::fscanf(pipe, "%d", &h);
      else if (!std::strcmp(key, "DEPTH"))
        (void)!std::fscanf(pipe, "%d", &depth);
      else if (!std::strcmp(key, "MAXVAL"))
        (void)!std::fscanf(pipe, "%d", &maxval);
      else
        (void)!std::fscanf(pipe, "%*[^\n]");
    }
  } else {
    (void)!std::fscanf(pipe, "%d %d %d", &w, &h, &maxval);
    depth = magic[1] == '5' ? 1 : 3;
  }
  std::fgetc(pipe);
  std::vector<int> pixels;
  Bytes line((size_t)w * depth);
  for (int y = 0; y < h && maxval == 255; y++) {
    if (std::fread(line.data(), 1, line.size(), pipe) != line.size())
      break;
    for (int x = 0; x < w; x++) {
      const unsigned char *p = &line[(size_t)x * depth];
      pixels.push_back(depth < 3   ? makeRgba(p[0], p[0], p[0], 255)
                       : depth < 4 ? makeRgb(p[0], p[1], p[2])
                                   : makeRgba(p[0], p[1], p[2], p[3]));
    }
  }
  pclose(pipe);
  return pixels;
}

bool have(const char *tool) {
  return std::system(
             (std::string("command -v ") + tool + " >/dev/null").c_str()) == 0;
}

int maxDifference(const std::vector<int> &a, const std::vector<int> &b) {
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); i++)
    for (int shift = 0; shift < 24; shift += 8)
      worst = std::max(worst,
                       std::abs((a[i] >> shift & 255) - (b[i] >> shift & 255)));
  return worst;
}

// --- BMP and Targa -------------------------------------------------------

unsigned le(const Bytes &b, size_t at, int n) {
  unsigned v = 0;
  for (int i = n - 1; i >= 0; i--)
    v = v << 8 | b[at + i];
  return v;
}

TEST(FileSaveBmp, HeaderPaddingAndRoundTripForWidthsOneToFive) {
  Folder dir;
  for (int w = 1; w <= 5; w++) {
    SCOPED_TRACE(w);
    const int h = 2;
    Bitmap *bmp = makePicture(w, h, 10 + w);
    const std::string path = dir.file("a.bmp");
    ASSERT_EQ(File::writeBmp(path.c_str(), bmp), 0);
    const Bytes b = readBytes(path);
    const size_t row = 3 * w + w % 4;
    ASSERT_EQ(b.size(), 54 + h * row);
    if (w == 3) {
      EXPECT_EQ(b.size(), 78u);
    }
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    const unsigned want[][3] = {{2, 4, (unsigned)b.size()},
                                {6, 4, 0},
                                {10, 4, 54},
                                {14, 4, 40},
                                {18, 4, (unsigned)w},
                                {22, 4, (unsigned)-h},
                                {26, 2, 1},
                                {28, 2, 24},
                                {30, 4, 0},
                                {34, 4, 0},
                                {38, 4, 11811},
                                {42, 4, 11811},
                                {46, 4, 0},
                                {50, 4, 0}};
    for (const auto &f : want)
      EXPECT_EQ(le(b, f[0], (int)f[1]), f[2]) << "offset " << f[0];
    // The first file row is the top picture row, blue first, then zeros.
    const int top_left = bmp->row[64][64];
    EXPECT_EQ(b[54], getb(top_left));
    EXPECT_EQ(b[56], getr(top_left));
    for (int y = 0; y < h; y++)
      for (size_t i = 3 * w; i < row; i++)
        EXPECT_EQ(b[54 + y * row + i], 0) << "padding of row " << y;

    Bitmap *back = File::loadBmp(path.c_str(), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(picture(back), opaque(picture(bmp)));
    if (have("bmptopnm")) {
      EXPECT_EQ(netpbm("bmptopnm '" + path + "'"), opaque(picture(bmp)));
    }
    delete back;
    delete bmp;
  }
}

TEST(FileSaveTarga, HeaderAndRoundTripWithAlphaForWidthsOneToFive) {
  Folder dir;
  for (int w = 1; w <= 5; w++) {
    SCOPED_TRACE(w);
    const int h = 3;
    Bitmap *bmp = makePicture(w, h, 20 + w);
    const std::string path = dir.file("a.tga");
    ASSERT_EQ(File::writeTarga(path.c_str(), bmp), 0);
    const Bytes b = readBytes(path);
    ASSERT_EQ(b.size(), 18u + 4 * w * h);
    const Bytes header(b.begin(), b.begin() + 18);
    const Bytes want = {0,
                        0,
                        2,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        0,
                        (unsigned char)w,
                        0,
                        (unsigned char)h,
                        0,
                        32,
                        0x20};
    EXPECT_EQ(header, want);
    const int top_left = bmp->row[64][64];
    const Bytes first(b.begin() + 18, b.begin() + 22);
    EXPECT_EQ(
        first,
        (Bytes{(unsigned char)getb(top_left), (unsigned char)getg(top_left),
               (unsigned char)getr(top_left), (unsigned char)geta(top_left)}));

    Bitmap *back = File::loadTarga(path.c_str(), 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(picture(back), picture(bmp));
    if (have("tgatoppm")) {
      EXPECT_EQ(netpbm("tgatoppm '" + path + "'"), opaque(picture(bmp)));
    }
    delete back;
    delete bmp;
  }
}

// --- PNG -----------------------------------------------------------------

// A PNG as libpng stores it, without any transformation.
struct RawPng {
  png_uint_32 w = 0, h = 0;
  int depth = 0, color_type = -1;
  std::vector<png_color> palette;
  Bytes trans;
  std::vector<Bytes> rows;
};

RawPng readRaw(const std::string &path) {
  RawPng raw;
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f)
    return raw;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    raw.color_type = -1;
    return raw;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  png_get_IHDR(png, info, &raw.w, &raw.h, &raw.depth, &raw.color_type, nullptr,
               nullptr, nullptr);
  png_colorp colors;
  int n;
  if (png_get_PLTE(png, info, &colors, &n))
    raw.palette.assign(colors, colors + n);
  png_bytep alpha;
  int count;
  if (png_get_tRNS(png, info, &alpha, &count, nullptr))
    raw.trans.assign(alpha, alpha + count);
  for (png_uint_32 y = 0; y < raw.h; y++) {
    raw.rows.emplace_back(png_get_rowbytes(png, info));
    png_read_row(png, raw.rows.back().data(), nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return raw;
}

File::PngSettings pngSettings(bool palette, bool alpha, int levels) {
  File::PngSettings s;
  s.use_palette = palette;
  s.use_alpha = alpha;
  s.levels = levels;
  return s;
}

TEST(FileSavePng, TrueColourWithAndWithoutAlphaRoundTripsExactly) {
  Folder dir;
  Palette palette;
  // The default settings write 8-bit RGBA.
  const File::PngSettings defaults;
  const struct {
    const char *name;
    File::PngSettings settings;
    int color_type;
  } cases[] = {{"defaults", defaults, PNG_COLOR_TYPE_RGBA},
               {"no alpha", pngSettings(false, false, 2), PNG_COLOR_TYPE_RGB}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto &size :
         std::vector<std::pair<int, int>>{{1, 1}, {7, 1}, {1, 7}, {11, 13}}) {
      Bitmap *bmp = makePicture(size.first, size.second, 7);
      const std::string path = dir.file("a.png");
      ASSERT_EQ(File::writePng(path.c_str(), bmp, &palette, c.settings), 0);
      const RawPng raw = readRaw(path);
      EXPECT_EQ(raw.color_type, c.color_type);
      EXPECT_EQ(raw.depth, 8);
      EXPECT_EQ((int)raw.w, size.first);
      const std::vector<int> want =
          c.settings.use_alpha ? picture(bmp) : opaque(picture(bmp));
      Bitmap *back = File::loadPng(path.c_str(), 0);
      ASSERT_NE(back, nullptr);
      EXPECT_EQ(picture(back), want);
      if (have("pngtopam")) {
        EXPECT_EQ(netpbm("pngtopam -alphapam '" + path + "'"), want);
      }
      delete back;
      delete bmp;
    }
  }
}

TEST(FileSavePng, IndexedWithFourAlphaLevels) {
  Folder dir;
  Palette palette;
  palette.set4LevelRGB();
  ASSERT_EQ(palette.max, 64);
  Bitmap *bmp = makePicture(16, 16, 3);
  bmp->row[64][64] = makeRgba(170, 85, 255, 100);
  const std::string path = dir.file("a.png");
  ASSERT_EQ(File::writePng(path.c_str(), bmp, &palette, pngSettings(1, 1, 4)),
            0);
  const RawPng raw = readRaw(path);
  EXPECT_EQ(raw.color_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(raw.depth, 8);
  ASSERT_EQ(raw.palette.size(), 256u);
  ASSERT_EQ(raw.trans.size(), 256u);
  const int level_alpha[4] = {255, 170, 85, 0};
  for (int i = 0; i < 256; i++) {
    const int c = palette.data[i % 64];
    EXPECT_EQ(raw.palette[i].red, getr(c)) << i;
    EXPECT_EQ(raw.palette[i].blue, getb(c)) << i;
    EXPECT_EQ(raw.trans[i], level_alpha[i / 64]) << i;
  }
  // Alpha 100 is level (255 - 100) / 85 = 1; the colour is entry
  // 16 * 2 + 4 * 1 + 3 of the 4-level cube.
  EXPECT_EQ(raw.rows[0][0], 64 + 39);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 16; x++) {
      const int c = bmp->row[64 + y][64 + x];
      ASSERT_EQ(raw.rows[y][x], palette.lookup(c) + 64 * ((255 - geta(c)) / 85))
          << x << ", " << y;
    }
  delete bmp;
}

TEST(FileSavePng, AlphaLevelTransparencies) {
  Folder dir;
  Palette palette;
  palette.setBlackAndWhite();
  Bitmap *bmp = makePicture(4, 4, 5);
  const struct {
    int levels;
    std::vector<int> alphas;
  } cases[] = {{2, {255, 0}},
               {8, {255, 219, 183, 146, 110, 73, 37, 1}},
               {16,
                {255, 238, 221, 204, 187, 170, 153, 136, 119, 102, 85, 68, 51,
                 34, 17, 0}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.levels);
    const std::string path = dir.file("a.png");
    ASSERT_EQ(File::writePng(path.c_str(), bmp, &palette,
                             pngSettings(1, 1, c.levels)),
              0);
    const RawPng raw = readRaw(path);
    ASSERT_EQ(raw.trans.size(), 2u * c.levels);
    for (int i = 0; i < c.levels; i++)
      EXPECT_EQ(raw.trans[2 * i], c.alphas[i]) << "level " << i;
  }
  delete bmp;
}

// Every level count and alpha gives an index inside the written palette: a
// fully transparent pixel takes the last level, an opaque one the first.
TEST(FileSavePng, EveryAlphaFallsInAWrittenLevel) {
  Folder dir;
  Palette palette;
  palette.setBlackAndWhite();
  Bitmap *bmp = new Bitmap(256, 1, 64);
  for (int a = 0; a < 256; a++)
    bmp->row[64][64 + a] = makeRgba(255, 255, 255, a);
  for (int levels = 2; levels <= 16; levels++) {
    SCOPED_TRACE(levels);
    const std::string path = dir.file("a.png");
    ASSERT_EQ(
        File::writePng(path.c_str(), bmp, &palette, pngSettings(1, 1, levels)),
        0);
    const RawPng raw = readRaw(path);
    ASSERT_EQ(raw.rows.size(), 1u);
    for (int a = 0; a < 256; a++)
      ASSERT_LT(raw.rows[0][a], 2 * levels) << "alpha " << a;
    EXPECT_EQ(raw.rows[0][0], 2 * levels - 1);
    EXPECT_EQ(raw.rows[0][255], 1);
  }
  delete bmp;
}

TEST(FileSavePng, PaletteWithoutAlphaAndTheCapacityLimit) {
  Folder dir;
  Palette palette; // the 72 default colours
  Bitmap *bmp = makePicture(9, 5, 8);
  const std::string path = dir.file("a.png");
  ASSERT_EQ(File::writePng(path.c_str(), bmp, &palette, pngSettings(1, 0, 16)),
            0);
  const RawPng raw = readRaw(path);
  EXPECT_EQ(raw.color_type, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(raw.palette.size(), 72u);
  EXPECT_TRUE(raw.trans.empty());
  EXPECT_EQ(raw.rows[4][8], palette.lookup(bmp->row[68][72]));

  // 16 levels of 72 colours need 1152 entries.
  EXPECT_FALSE(File::pngPaletteFits(pngSettings(1, 1, 16), 72));
  EXPECT_TRUE(File::pngPaletteFits(pngSettings(1, 1, 3), 72));
  EXPECT_TRUE(File::pngPaletteFits(pngSettings(1, 0, 16), 72));
  EXPECT_TRUE(File::pngPaletteFits(pngSettings(0, 1, 16), 72));
  const std::string refused = dir.file("refused.png");
  EXPECT_EQ(
      File::writePng(refused.c_str(), bmp, &palette, pngSettings(1, 1, 16)),
      -1);
  EXPECT_FALSE(fs::exists(refused));
  delete bmp;
}

// --- JPEG ----------------------------------------------------------------

// The luminance quantisation table of a file, and the one libjpeg makes
// for a quality.
std::vector<int> fileTable(const std::string &path) {
  FILE *f = std::fopen(path.c_str(), "rb");
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  std::vector<int> t(cinfo.quant_tbl_ptrs[0]->quantval,
                     cinfo.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return t;
}

std::vector<int> qualityTable(int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  std::vector<int> t(cinfo.quant_tbl_ptrs[0]->quantval,
                     cinfo.quant_tbl_ptrs[0]->quantval + DCTSIZE2);
  jpeg_destroy_compress(&cinfo);
  return t;
}

// The plain encoding: three-byte rows handed to libjpeg.
Bytes plainJpeg(const Bitmap *bmp, int quality) {
  unsigned char *mem = nullptr;
  unsigned long size = 0;
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = bmp->clip_w;
  cinfo.image_height = bmp->clip_h;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  Bytes line((size_t)bmp->clip_w * 3);
  for (int y = 0; y < bmp->clip_h; y++) {
    for (int x = 0; x < bmp->clip_w; x++) {
      const int c = bmp->row[64 + y][64 + x];
      line[3 * x] = getr(c);
      line[3 * x + 1] = getg(c);
      line[3 * x + 2] = getb(c);
    }
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes out(mem, mem + size);
  std::free(mem);
  return out;
}

TEST(FileSaveJpeg, QualityIsAppliedAndTheFileIsThePlainEncoding) {
  Folder dir;
  Bitmap *bmp = makePicture(61, 37, 4, true);
  // Alpha is not written and must not change the encoding.
  bmp->row[70][70] &= 0x00ffffff;
  for (int quality : {1, 20, 95, 100}) {
    SCOPED_TRACE(quality);
    const std::string path = dir.file("a.jpg");
    ASSERT_EQ(File::writeJpeg(path.c_str(), bmp, quality), 0);
    EXPECT_EQ(fileTable(path), qualityTable(quality));
    EXPECT_EQ(readBytes(path), plainJpeg(bmp, quality));
  }
  delete bmp;
}

TEST(FileSaveJpeg, DecodesCloseToThePicture) {
  Folder dir;
  Bitmap *bmp = makePicture(64, 48, 4, true);
  const std::string path = dir.file("a.jpg");
  ASSERT_EQ(File::writeJpeg(path.c_str(), bmp, 95), 0);
  Bitmap *back = File::loadJpeg(path.c_str(), 0);
  ASSERT_NE(back, nullptr);
  EXPECT_LE(maxDifference(picture(back), picture(bmp)), 8);
  if (have("djpeg")) {
    EXPECT_EQ(netpbm("djpeg -pnm '" + path + "'"), picture(back));
  }
  delete back;
  delete bmp;
}

// --- Replacing files -----------------------------------------------------

TEST(FileSaveSafely, ReplacingKeepsModeAndLinksAndLeavesNoTemporaryFile) {
  Folder dir;
  Bitmap *bmp = makePicture(3, 3, 9);
  const std::string path = dir.file("a.bmp");
  const mode_t mask = umask(022);
  ASSERT_EQ(File::writeBmp(path.c_str(), bmp), 0);
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write |
                fs::perms::group_read | fs::perms::others_read);
  chmod(path.c_str(), 0640);
  writeBytes(path, Bytes(10, 'x'));
  ASSERT_EQ(File::writeTarga(path.c_str(), bmp), 0);
  EXPECT_EQ(readBytes(path).size(), 18u + 36);
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read |
                                                fs::perms::owner_write |
                                                fs::perms::group_read);

  // Saving through a link replaces the file it names.
  const std::string link = dir.file("link.bmp");
  fs::create_symlink(path, link);
  ASSERT_EQ(File::writeBmp(link.c_str(), bmp), 0);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readBytes(path).size(), 54u + 36);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.bmp", "link.bmp"}));
  umask(mask);
  delete bmp;
}

// A pipe (or a device) is written as it is, not replaced by a file.
TEST(FileSaveSafely, PipeIsWrittenInPlace) {
  Folder dir;
  const std::string fifo = dir.file("pipe.bmp");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Held open for reading, so that opening it to write does not wait.
  const int reader = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  Bitmap *bmp = makePicture(3, 2, 14);
  EXPECT_EQ(File::writeBmp(fifo.c_str(), bmp), 0);
  EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
  unsigned char bytes[100];
  EXPECT_EQ(read(reader, bytes, sizeof(bytes)), 78);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"pipe.bmp"});
  close(reader);
  delete bmp;
}

// The writers under test, each saving a noisy picture that does not
// compress much.
struct Writer {
  const char *name;
  std::function<int(const char *)> save;
};

std::vector<Writer> writers(Bitmap *bmp, Palette *palette) {
  return {
      {"PNG",
       [=](const char *p) { return File::writePng(p, bmp, palette, {}); }},
      {"indexed PNG",
       [=](const char *p) {
         return File::writePng(p, bmp, palette, pngSettings(1, 1, 2));
       }},
      {"JPEG", [=](const char *p) { return File::writeJpeg(p, bmp, 100); }},
      {"BMP", [=](const char *p) { return File::writeBmp(p, bmp); }},
      {"Targa", [=](const char *p) { return File::writeTarga(p, bmp); }},
      {"palette", [=](const char *p) { return palette->save(p); }},
  };
}

// Runs f in a child process and returns its exit status, so that a test can
// change its user or its mounts without touching the rest of the run.
int inChild(const std::function<int()> &f) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0)
    _exit(f());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const int skipped = 77;

bool writeText(const char *path, const std::string &text) {
  const int fd = open(path, O_WRONLY);
  if (fd < 0)
    return false;
  const bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
  close(fd);
  return ok;
}

// A mount namespace of the process's own (in a user namespace when not
// root), so that it can mount file systems that nobody else sees.
bool privateMounts() {
  if (geteuid() != 0) {
    const std::string uid = std::to_string(geteuid());
    const std::string gid = std::to_string(getegid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
        !writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", "0 " + uid + " 1") ||
        !writeText("/proc/self/gid_map", "0 " + gid + " 1"))
      return false;
  } else if (unshare(CLONE_NEWNS) != 0) {
    return false;
  }
  return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Makes the folder a small file system of `bytes` of its own where the
// machine allows private mounts (true). Elsewhere the process may not make
// any file longer than a 64th of that (false): a write past it fails as on a
// full disk.
bool squeezeSpace(const Folder &dir, long bytes) {
  const std::string size = "size=" + std::to_string(bytes / 1024) + "k";
  if (privateMounts() &&
      mount("tmpfs", dir.path.c_str(), "tmpfs", 0, size.c_str()) == 0)
    return true;
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit = {(rlim_t)bytes / 64, (rlim_t)bytes / 64};
  setrlimit(RLIMIT_FSIZE, &limit);
  return false;
}

const Bytes existing = {'k', 'e', 'e', 'p', ' ', 'm', 'e', '\n'};

// What a failed save must leave: -1, the old file as it was and no other
// file than those there before. 0 when so, else which part failed.
int checkFailedSave(const Writer &w, const Folder &dir, const std::string &path,
                    const std::vector<std::string> &before) {
  if (w.save(path.c_str()) != -1)
    return 1;
  if (readBytes(path) != existing)
    return 2;
  return dir.names() == before ? 0 : 3;
}

const char *failure(int status) {
  switch (status) {
  case 0:
    return "";
  case 1:
    return "the save did not fail";
  case 2:
    return "the existing file changed";
  case 3:
    return "a temporary file was left";
  default:
    return "the child process failed";
  }
}

TEST(FileSaveSafely, FullFileSystemLeavesTheExistingFile) {
  Folder dir;
  Bitmap *bmp = makePicture(64, 64, 11);
  Palette palette;
  palette.set332();
  for (const Writer &w : writers(bmp, &palette)) {
    SCOPED_TRACE(w.name);
    const int status = inChild([&]() {
      const bool tmpfs = squeezeSpace(dir, 64 * 1024);
      const std::string path = dir.file("picture");
      writeBytes(path, existing);
      if (!tmpfs)
        return checkFailedSave(w, dir, path, {"picture"});
      // Fill the rest of the space.
      {
        std::ofstream filler(dir.file("filler"), std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 64 && filler; i++)
          filler.write(block.data(), (std::streamsize)block.size());
      }
      return checkFailedSave(w, dir, path, {"filler", "picture"});
    });
    EXPECT_EQ(status, 0) << failure(status);
  }
  delete bmp;
}

// A folder without write permission, and a file without it in a folder
// that has it: the file was replaced all the same, since renaming over it
// needs only the folder's permission, where writing it in place would have
// been refused.
TEST(FileSaveSafely, ReadOnlyFolderOrFileLeavesTheExistingFile) {
  const struct { mode_t folder, file; } cases[] = {{0555, 0666}, {0777, 0444}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << c.folder << " " << c.file);
    Folder dir;
    Bitmap *bmp = makePicture(8, 8, 12);
    Palette palette;
    const std::string path = dir.file("picture");
    writeBytes(path, existing);
    chmod(path.c_str(), c.file);
    chmod(dir.path.c_str(), c.folder);
    for (const Writer &w : writers(bmp, &palette)) {
      SCOPED_TRACE(w.name);
      const int status = inChild([&]() {
        // Root writes anywhere; the save runs as nobody.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
          return skipped;
        return checkFailedSave(w, dir, path, {"picture"});
      });
      if (status == skipped)
        GTEST_SKIP() << "cannot drop root";
      EXPECT_EQ(status, 0) << failure(status);
    }
    delete bmp;
  }
}

// A pipe that nobody reads fails the save at once, and so does one whose
// reader goes away before the picture is through: the open waited for a
// reader for ever, and the write after the reader had gone ended the
// program. The pictures are larger than a pipe holds.
TEST(FileSaveSafely, PipeWithoutAReaderFails) {
  Bitmap *bmp = makePicture(400, 400, 15);
  // 72 colours at two alpha levels.
  Palette palette;
  for (const Writer &w : writers(bmp, &palette)) {
    SCOPED_TRACE(w.name);
    Folder dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const int status = inChild([&]() {
      alarm(10);
      if (w.save(fifo.c_str()) != -1)
        return 1;
      // The reader takes the first bytes' arrival as its cue to leave.
      const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      std::thread leave([reader] {
        pollfd p = {reader, POLLIN, 0};
        poll(&p, 1, 5000);
        close(reader);
      });
      const int result = w.save(fifo.c_str());
      leave.join();
      // A palette is small enough for the pipe to take it whole.
      return result == -1 || std::strcmp(w.name, "palette") == 0 ? 0 : 2;
    });
    EXPECT_EQ(status, 0) << (status == 1   ? "no reader: not refused"
                             : status == 2 ? "reader gone: no failure"
                                           : "stopped or ended by a signal");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"pipe"});
  }
  delete bmp;
}

// libjpeg's own handler would end the program on a write error; the writer
// returns instead, and the picture is as it was.
TEST(FileSaveSafely, JpegWriteErrorReturnsToTheProgram) {
  Folder dir;
  const int status = inChild([&]() {
    squeezeSpace(dir, 8 * 1024);
    Bitmap *bmp = makePicture(200, 200, 13);
    const std::vector<int> before = picture(bmp);
    if (File::writeJpeg(dir.file("a.jpg").c_str(), bmp, 100) != -1)
      return 1;
    return picture(bmp) == before && dir.names().empty() ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
}

// --- Save Image after the chooser ----------------------------------------

class FileSaveAs : public ::testing::Test {
protected:
  void SetUp() override {
    // Messages go to standard error without a display, and the replace
    // question is answered no.
    unsetenv("DISPLAY");
    useDarkTheme();
    Project::init();
    Project::bmp->row[64][64] = makeRgb(1, 2, 3);
  }

  // Runs saveAs and returns what it wrote to standard error.
  std::string saveAs(const std::string &name, int filter, int *result) {
    ::testing::internal::CaptureStderr();
    *result = File::saveAs(name.c_str(), filter);
    return ::testing::internal::GetCapturedStderr();
  }

  Folder dir;
  const std::string error_message =
      "File Error: An error occured during the operation.\n";
};

TEST_F(FileSaveAs, TheFilterDecidesFormatAndExtension) {
  const struct {
    const char *chosen;
    int filter;
    const char *saved;
    const char *magic;
  } cases[] = {{"scan.png", File::SAVE_BMP, "scan.bmp", "BM"},
               {"noext", File::SAVE_TARGA, "noext.tga", "\0\0\2"},
               {"d.x/name", File::SAVE_BMP, "d.x/name.bmp", "BM"}};
  fs::create_directory(dir.file("d.x"));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.chosen);
    int result;
    EXPECT_EQ(saveAs(dir.file(c.chosen), c.filter, &result), "");
    EXPECT_EQ(result, 0);
    const Bytes b = readBytes(dir.file(c.saved));
    ASSERT_GE(b.size(), 3u);
    EXPECT_EQ(std::memcmp(b.data(), c.magic, c.magic[0] ? 2 : 3), 0);
  }
  EXPECT_FALSE(fs::exists(dir.file("scan.png")));
  Bitmap *back = File::loadBmp(dir.file("scan.bmp").c_str(), 0);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->clip_w, 640);
  EXPECT_EQ(back->row[0][0], makeRgb(1, 2, 3));
  delete back;
}

TEST_F(FileSaveAs, RefusalsAndFailuresLeaveFilesAlone) {
  const std::string taken = dir.file("taken.bmp");
  writeBytes(taken, existing);
  // 254 characters of name: with ".png" in place of ".x" it is 256 long.
  const std::string long_name =
      dir.file(std::string(254 - dir.path.size() - 1 - 2, 'n') + ".x");
  ASSERT_EQ(long_name.size(), 254u);
  const struct {
    const char *name;
    std::string chosen;
    int filter;
    int result;
    bool message;
  } cases[] = {
      {"existing file, answered no", taken, File::SAVE_BMP, 1, false},
      {"name too long for its extension", long_name, File::SAVE_PNG, -1, true},
      {"name over 255 characters", dir.file(std::string(300, 'n')),
       File::SAVE_BMP, -1, true},
      {"unknown filter", dir.file("a"), 4, -1, true},
      {"folder that does not exist", dir.file("none/a"), File::SAVE_TARGA, -1,
       true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    int result;
    EXPECT_EQ(saveAs(c.chosen, c.filter, &result),
              c.message ? error_message : "");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(readBytes(taken), existing);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"taken.bmp"});
  }
}

// A file that may be written but not read is still a file of that name: it
// was replaced without the question, since opening it to read failed.
TEST_F(FileSaveAs, FileThatCannotBeReadIsAskedAbout) {
  const std::string taken = dir.file("taken.bmp");
  writeBytes(taken, existing);
  chmod(taken.c_str(), 0222);
  chmod(dir.path.c_str(), 0777);
  const int status = inChild([&]() {
    // Root reads anything; the save runs as nobody.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
      return skipped;
    ::testing::internal::CaptureStderr();
    const int result = File::saveAs(taken.c_str(), File::SAVE_BMP);
    ::testing::internal::GetCapturedStderr();
    return result == 1 ? 0 : 1;
  });
  if (status == skipped)
    GTEST_SKIP() << "cannot drop root";
  EXPECT_EQ(status, 0) << "replaced without asking";
  chmod(taken.c_str(), 0644);
  EXPECT_EQ(readBytes(taken), existing);
}
} // namespace
