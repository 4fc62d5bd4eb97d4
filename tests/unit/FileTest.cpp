/*
 * Tests how File reads pictures and what loading one does to the current project. Helpers encode
 * small pictures in memory as PNG, JPEG, BMP or Targa, a test writes the bytes into a temporary
 * directory, and the bitmap read back is compared with the formula that produced the pixels, with
 * ImageMagick's reading where that is installed, or with both. Damaged files and headers that
 * claim huge sizes must give a null bitmap, and some of those reads run while allocations are
 * watched. The FileLoad fixture goes through File::loadFile, which acts on the static state of
 * Project and Undo, so it resets both before each test. The last tests cover URI escapes and the
 * directory part of a path.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "Allocation.h"
#include "ChildProcess.h"
#include "app/Project.h"
#include "file/File.h"
#include "paint/Undo.h"
#include "raster/Bitmap.h"
#include "raster/Map.h"

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using Pixels = std::vector<uint32_t>;

// Packs red into the lowest byte and alpha into the highest, so rgba(10, 20, 30) is 0xff1e140a.
// Nothing is masked: a red, green or blue above 255 spills into the next component, while excess
// alpha bits are shifted out.
uint32_t rgba(int r, int g, int b, int a = 255) {
  return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16 | (uint32_t)a << 24;
}

// Owns one directory for the length of a test and removes it with its contents on destruction,
// also when a failed ASSERT leaves the test early. Do not copy an object of this class, since the
// first copy destroyed would delete the directory under the other.
class TempDir {
public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/pelmora-file-XXXXXX";
    path = mkdtemp(name);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string &name) const { return path + "/" + name; }

private:
  std::string path;
};

// The ASSERT inside needs a function returning void, and it leaves only this helper: after a
// failed open the failure is recorded but the calling test goes on.
void writeFile(const std::string &path, const Bytes &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// The picture area of a bitmap, row by row.
Pixels picture(const Bitmap *bmp) {
  Pixels p;
  // The clip bounds are inclusive, hence <=. Pixel (x, y) of a picture w wide ends up at index y *
  // w + x, the order samePixels and the lists of expected pixels rely on.
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      p.push_back((uint32_t)bmp->row[y][x]);
  return p;
}

::testing::AssertionResult samePixels(const Pixels &got, const Pixels &want,
                                      int w) {
  // The sizes must agree before the loop may index both lists. This also turns the empty list that
  // magickDecode gives on failure into a readable mismatch.
  if (got.size() != want.size())
    return ::testing::AssertionFailure()
           << got.size() << " pixels, expected " << want.size();
  for (size_t i = 0; i < got.size(); i++)
    if (got[i] != want[i]) {
      char text[96];
      // The width serves only to turn the index back into coordinates for the message: with w =
      // 13, index 15 is reported as (2, 1).
      std::snprintf(text, sizeof(text), "at (%d, %d): 0x%08x, expected 0x%08x",
                    (int)(i % w), (int)(i / w), got[i], want[i]);
      return ::testing::AssertionFailure() << text;
    }
  return ::testing::AssertionSuccess();
}

// A border of `border` around a w x h picture as the bitmap constructor made
// it, and the picture size, must be what a reader returns.
::testing::AssertionResult framed(const Bitmap *bmp, int w, int h, int border) {
  if (!bmp)
    return ::testing::AssertionFailure() << "no bitmap";
  // The border lies on all four sides, so a 13 x 11 picture with a border of 3 must be a 19 x 17
  // bitmap.
  if (bmp->clip_w != w || bmp->clip_h != h || bmp->overscroll != border ||
      bmp->w != w + 2 * border || bmp->h != h + 2 * border)
    return ::testing::AssertionFailure()
           << "size " << bmp->clip_w << " x " << bmp->clip_h << " in " << bmp->w
           << " x " << bmp->h;
  // A bitmap built with the same arguments supplies the expected border values, so the check holds
  // whatever pattern the constructor draws there.
  Bitmap fresh(w, h, border);
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++) {
      // For a border of 3 and a width of 13, columns 3 to 15 are picture. Those pixels are left to
      // samePixels; here only the frame around them is compared.
      const bool inside =
          x >= border && x < border + w && y >= border && y < border + h;
      if (!inside && bmp->row[y][x] != fresh.row[y][x])
        return ::testing::AssertionFailure()
               << "border changed at " << x << ", " << y;
    }
  return ::testing::AssertionSuccess();
}

// ImageMagick's own decoders, as an independent reading of a file.
const char *magick = "/usr/bin/convert";

// Tests ask this first and leave out the comparison, or skip altogether, on machines without the
// tool.
bool haveMagick() {
  return access(magick, X_OK) == 0;
}

Pixels magickDecode(const std::string &path, int w, int h) {
  // The output is raw bytes in the order red, green, blue, alpha, which a little-endian machine
  // reads as the same words rgba() builds. The path stands in single quotes, so it must not
  // contain one itself.
  const std::string cmd = std::string(magick) + " '" + path +
                          "' -auto-orient -depth 8 rgba:- 2>/dev/null";
  Pixels p((size_t)w * h);
  FILE *pipe = popen(cmd.c_str(), "r");
  if (!pipe)
    return Pixels();
  // With an element size of 4, n counts whole pixels. A failed or short conversion gives fewer
  // than w * h of them and is reported as an empty list, not as partly filled pixels.
  const size_t n = std::fread(p.data(), 4, p.size(), pipe);
  pclose(pipe);
  if (n != p.size())
    return Pixels();
  return p;
}

// --- PNG -----------------------------------------------------------------

struct PngCase {
  const char *name;
  int color_type;
  int depth;
  // For a palette this stores alpha values for its first entries; for grey and RGB it declares the
  // colour of pixel (0, 0) transparent. The types with an alpha channel leave it false.
  bool trns;
};

// Samples per pixel as stored in the file. Grey and palette pictures share the default, since a
// palette pixel is a single index.
int channelsOf(int color_type) {
  switch (color_type) {
  case PNG_COLOR_TYPE_GRAY_ALPHA:
    return 2;
  case PNG_COLOR_TYPE_RGB:
    return 3;
  case PNG_COLOR_TYPE_RGBA:
    return 4;
  default:
    return 1;
  }
}

// A sample of the given depth; 16-bit samples get a low byte that rounding
// to 8 bits would carry into the high byte.
unsigned sampleAt(int x, int y, int c, int depth) {
  // Pixel (0, 0) gives 11, 64 and 117 for its first three channels. At depth 4 the 11 stays 11, at
  // depth 2 it becomes 3, and at depth 16 it becomes 0x0bc0.
  const unsigned v = (unsigned)(x * 37 + y * 101 + c * 53 + 11);
  if (depth == 16)
    return (v & 0xff) << 8 | 0xc0;
  return v & ((1u << depth) - 1);
}

const int palette_size = 4;
const png_color palette_colors[palette_size] = {
    {10, 20, 30}, {200, 100, 50}, {0, 255, 0}, {255, 255, 255}};
// One entry shorter than the palette on purpose: index 3 has no alpha of its own and must be read
// as opaque.
const png_byte palette_alpha[3] = {0, 128, 255};

// The pixel the reader must produce for picture pixel (x, y).
uint32_t expectedPng(const PngCase &c, int x, int y) {
  const int depth = c.depth;
  // Low depths are stretched to the full range, so 11 at depth 4 becomes 11 * 255 / 15 = 187 and 1
  // at depth 2 becomes 85. At depth 16 the low byte is dropped without rounding: 0x0bc0 gives
  // 0x0b.
  auto to8 = [depth](unsigned v) {
    return depth == 16 ? (int)(v >> 8) : (int)(v * 255 / ((1u << depth) - 1));
  };
  const unsigned s0 = sampleAt(x, y, 0, depth);
  switch (c.color_type) {
  case PNG_COLOR_TYPE_PALETTE: {
    // The same reduction as in encodePng; the two must stay in step or the expected colours no
    // longer match the stored indices.
    const unsigned i = s0 % palette_size;
    const png_color &p = palette_colors[i];
    return rgba(p.red, p.green, p.blue,
                c.trns && i < sizeof(palette_alpha) ? palette_alpha[i] : 255);
  }
  case PNG_COLOR_TYPE_GRAY: {
    const int g = to8(s0);
    // The key is the raw sample of pixel (0, 0), compared before scaling. Each pixel with that
    // sample turns transparent, not just the first one, and it keeps its grey value.
    return rgba(g, g, g, c.trns && s0 == sampleAt(0, 0, 0, depth) ? 0 : 255);
  }
  case PNG_COLOR_TYPE_GRAY_ALPHA: {
    const int g = to8(s0);
    return rgba(g, g, g, to8(sampleAt(x, y, 1, depth)));
  }
  case PNG_COLOR_TYPE_RGB: {
    const unsigned s1 = sampleAt(x, y, 1, depth), s2 = sampleAt(x, y, 2, depth);
    // All three channels must equal the key, here (11, 64, 117) at depth 8; a pixel that shares
    // only one or two of them stays opaque.
    const bool clear = c.trns && s0 == sampleAt(0, 0, 0, depth) &&
                       s1 == sampleAt(0, 0, 1, depth) &&
                       s2 == sampleAt(0, 0, 2, depth);
    return rgba(to8(s0), to8(s1), to8(s2), clear ? 0 : 255);
  }
  default:
    return rgba(to8(s0), to8(sampleAt(x, y, 1, depth)),
                to8(sampleAt(x, y, 2, depth)), to8(sampleAt(x, y, 3, depth)));
  }
}

// Write callback for libpng, which calls it repeatedly with pieces of the file. The io pointer is
// the Bytes object given to png_set_write_fn, so that object must outlive the encoding.
void appendToVector(png_structp png, png_bytep data, png_size_t len) {
  Bytes *out = (Bytes *)png_get_io_ptr(png);
  out->insert(out->end(), data, data + len);
}

// Encodes the sample picture of a case with libpng.
Bytes encodePng(const PngCase &c, int w, int h, bool interlaced) {
  Bytes out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, and setjmp then returns nonzero. The
  // caller gets an empty file in that case.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Bytes();
  }
  png_set_write_fn(png, &out, appendToVector, nullptr);
  png_set_IHDR(png, info, w, h, c.depth, c.color_type,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (c.color_type == PNG_COLOR_TYPE_PALETTE) {
    png_set_PLTE(png, info, palette_colors, palette_size);
    if (c.trns)
      png_set_tRNS(png, info, palette_alpha, sizeof(palette_alpha), nullptr);
  } else if (c.trns) {
    png_color_16 key = {};
    // Grey pictures use the gray field and RGB pictures the other three. Both come from channel 0
    // to 2 of pixel (0, 0), the same key expectedPng compares against.
    key.gray = key.red = (png_uint_16)sampleAt(0, 0, 0, c.depth);
    key.green = (png_uint_16)sampleAt(0, 0, 1, c.depth);
    key.blue = (png_uint_16)sampleAt(0, 0, 2, c.depth);
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  const int channels = channelsOf(c.color_type);
  // Rows are rounded up to whole bytes: 13 pixels of 1 bit take (13 + 7) / 8 = 2 bytes, and 13
  // pixels of 2 bits take 4.
  const size_t rowbytes = ((size_t)w * channels * c.depth + 7) / 8;
  // The zero fill matters, since samples below 8 bits are ORed into place. The rows must also stay
  // alive until png_write_png has run, because libpng is given only pointers to them.
  std::vector<Bytes> rows(h, Bytes(rowbytes, 0));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++)
      for (int k = 0; k < channels; k++) {
        unsigned v = sampleAt(x, y, k, c.depth);
        if (c.color_type == PNG_COLOR_TYPE_PALETTE)
          v %= palette_size;
        // Position of the sample counted in bits from the start of the row; bit / 8 is its byte
        // and bit % 8 its place within that byte.
        const size_t bit = ((size_t)x * channels + k) * c.depth;
        if (c.depth == 16) {
          // PNG stores 16-bit samples with the high byte first, and no swapping transform is
          // requested below, so the bytes are laid out that way here.
          rows[y][bit / 8] = (png_byte)(v >> 8);
          rows[y][bit / 8 + 1] = (png_byte)v;
        } else {
          // The leftmost pixel takes the highest bits. At depth 4, pixel 0 is shifted by 8 - 4 - 0
          // = 4 and pixel 1 by 8 - 4 - 4 = 0; at depth 8 the shift is 0.
          rows[y][bit / 8] |= (png_byte)(v << (8 - c.depth - bit % 8));
        }
      }
    pointers.push_back(rows[y].data());
  }
  png_set_rows(png, info, pointers.data());
  // Writes the header, image data and end chunk in one call. The identity transform passes the
  // packed rows through as they are.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The cases are read by the first PNG test, which stores each of them both plain and interlaced.
const PngCase png_cases[] = {
    {"grey1", PNG_COLOR_TYPE_GRAY, 1, false},
    {"grey2", PNG_COLOR_TYPE_GRAY, 2, false},
    {"grey4", PNG_COLOR_TYPE_GRAY, 4, false},
    {"grey8", PNG_COLOR_TYPE_GRAY, 8, false},
    {"grey16", PNG_COLOR_TYPE_GRAY, 16, false},
    {"grey4_trns", PNG_COLOR_TYPE_GRAY, 4, true},
    {"grey_alpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
    {"grey_alpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
    {"rgb8", PNG_COLOR_TYPE_RGB, 8, false},
    {"rgb16", PNG_COLOR_TYPE_RGB, 16, false},
    {"rgb8_trns", PNG_COLOR_TYPE_RGB, 8, true},
    {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false},
    {"rgba16", PNG_COLOR_TYPE_RGBA, 16, false},
    {"palette8", PNG_COLOR_TYPE_PALETTE, 8, false},
    {"palette2", PNG_COLOR_TYPE_PALETTE, 2, false},
    {"palette8_trns", PNG_COLOR_TYPE_PALETTE, 8, true},
    {"palette4_trns", PNG_COLOR_TYPE_PALETTE, 4, true},
};

TEST(FilePng, EveryColourTypeAndDepthInterlacedOrNot) {
  TempDir dir;
  // Neither side is a multiple of 8, so low-depth rows end inside a byte and the interlacing
  // passes, which work on an 8 x 8 grid, end in incomplete cells.
  const int w = 13, h = 11, border = 3;
  for (const PngCase &c : png_cases) {
    SCOPED_TRACE(c.name);
    // The expected pixels are computed once for both variants, because interlacing changes only
    // the order of storage and not the picture.
    Pixels want;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        want.push_back(expectedPng(c, x, y));
    for (bool interlaced : {false, true}) {
      SCOPED_TRACE(interlaced ? "interlaced" : "plain");
      const std::string path =
          dir.file(std::string(c.name) + (interlaced ? "_i" : "") + ".png");
      writeFile(path, encodePng(c, w, h, interlaced));
      Bitmap *bmp = File::loadPng(path.c_str(), border);
      // ASSERT and not EXPECT, since framed also rejects a null bitmap and the next line reads
      // through the pointer.
      ASSERT_TRUE(framed(bmp, w, h, border));
      EXPECT_TRUE(samePixels(picture(bmp), want, w));
      // ImageMagick rounds 16-bit samples where the reader keeps the high
      // byte, so only the 8-bit-or-less files are compared with it.
      if (haveMagick() && c.depth <= 8) {
        EXPECT_TRUE(samePixels(picture(bmp), magickDecode(path, w, h), w));
      }
      delete bmp;
    }
  }
}

TEST(FilePng, OneBitGreyIsOpaqueBlackAndWhite) {
  TempDir dir;
  const std::string path = dir.file("bw.png");
  writeFile(path,
            encodePng({"grey1", PNG_COLOR_TYPE_GRAY, 1, false}, 8, 2, false));
  Bitmap *bmp = File::loadPng(path.c_str(), 0);
  ASSERT_NE(bmp, nullptr);
  // The first value is opaque black and the second opaque white. A 1-bit sample left unscaled
  // would show up as 0xff010101 instead.
  for (uint32_t p : picture(bmp))
    EXPECT_TRUE(p == 0xff000000u || p == 0xffffffffu) << std::hex << p;
  delete bmp;
}

TEST(FilePng, ArrayDecodesLikeTheFile) {
  TempDir dir;
  const PngCase c = {"rgba8", PNG_COLOR_TYPE_RGBA, 8, false};
  // Interlaced, so the array reader has to get through several passes as well.
  const Bytes bytes = encodePng(c, 9, 7, true);
  const std::string path = dir.file("icon.png");
  writeFile(path, bytes);
  Bitmap *from_file = File::loadPng(path.c_str(), 0);
  // An exactly sized copy: any read past IEND would leave the array.
  unsigned char *array = new unsigned char[bytes.size()];
  std::memcpy(array, bytes.data(), bytes.size());
  // The call takes no length, so the reader has to find the end of the picture from the chunks
  // themselves.
  Bitmap *from_array = File::loadPngFromArray(array, 0);
  ASSERT_TRUE(framed(from_array, 9, 7, 0));
  // The picture read from the file serves as the expected value; the formula behind it is checked
  // in the test of all colour types.
  EXPECT_TRUE(samePixels(picture(from_array), picture(from_file), 9));
  delete[] array;
  delete from_array;
  delete from_file;
}

TEST(FilePng, DamagedFilesAreRefused) {
  TempDir dir;
  const Bytes good =
      encodePng({"rgb8", PNG_COLOR_TYPE_RGB, 8, false}, 40, 30, false);
  Bytes bad_crc = good;
  // The signature takes 8 bytes, and IHDR's length, type and data take 4 + 4 + 13, so its CRC
  // occupies bytes 29 to 32. The header fields themselves remain correct.
  bad_crc[29] ^= 0x55; // inside IHDR's CRC
  Bytes bad_data = good;
  // Flips bits inside the compressed data only. The last 20 bytes are spared: the 12 of IEND, the
  // 4 of the data chunk's CRC and the final 4 of the data, so the file still has its chunk
  // structure.
  for (size_t i = 60; i < good.size() - 20; i++)
    bad_data[i] ^= 0xa5;
  // Byte 70 lies inside the image data, which starts at byte 41. The last 12 bytes are the whole
  // IEND chunk: 4 of length, 4 of type and 4 of CRC.
  const struct {
    const char *name;
    Bytes bytes;
  } cases[] = {
      {"truncated in the data", Bytes(good.begin(), good.begin() + 70)},
      {"without IEND", Bytes(good.begin(), good.end() - 12)},
      {"bad header crc", bad_crc},
      {"scrambled data", bad_data},
      {"signature only", Bytes(good.begin(), good.begin() + 8)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("damaged.png");
    writeFile(path, c.bytes);
    // The border of 64 is larger than the picture; a refusal must give null and not a bitmap with
    // an empty or partly filled picture.
    EXPECT_EQ(File::loadPng(path.c_str(), 64), nullptr);
  }
}

// --- JPEG ----------------------------------------------------------------

Bytes encodeJpeg(int w, int h, int components, J_COLOR_SPACE space,
                 bool progressive, bool flat = false, bool arithmetic = false) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The standard handler ends the process on a fatal error, so wrong parameters here stop the test
  // program and do not give an empty result.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char *mem = nullptr;
  unsigned long size = 0;
  // Starting from a null pointer makes the library allocate the output with malloc and enlarge it
  // as needed. The buffer then belongs to this function, which releases it with free.
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  // Derives its settings from the input colour space and so must come after it is set. It also
  // resets the rest, so quality, progression and arithmetic coding have to follow.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  if (progressive)
    jpeg_simple_progression(&cinfo);
  cinfo.arith_code = arithmetic;
  jpeg_start_compress(&cinfo, TRUE);
  Bytes line((size_t)w * components);
  // The library advances next_scanline itself with each written row, so the loop needs no counter
  // of its own.
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = cinfo.next_scanline;
    for (int x = 0; x < w; x++)
      for (int k = 0; k < components; k++)
        line[(size_t)x * components + k] =
            flat ? 128
                 : (unsigned char)((x * 7 + y * 5) * (k + 1) + (x * y) % 31);
    JSAMPROW row = line.data();
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The pointer and size are final only after jpeg_finish_compress. Destroying the compressor does
  // not free this buffer.
  Bytes out(mem, mem + size);
  std::free(mem);
  return out;
}

TEST(FileJpeg, ColourGreyAndProgressiveMatchAnIndependentDecoder) {
  if (!haveMagick())
    GTEST_SKIP() << "ImageMagick not installed";
  TempDir dir;
  // Neither side is a multiple of 8 or 16, so the blocks at the right and bottom edges are only
  // partly used and have to be cropped.
  const int w = 37, h = 21;
  const struct {
    const char *name;
    int components;
    J_COLOR_SPACE space;
    bool progressive;
  } cases[] = {{"colour", 3, JCS_RGB, false},
               {"grey", 1, JCS_GRAYSCALE, false},
               {"progressive", 3, JCS_RGB, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string(c.name) + ".jpg");
    writeFile(path, encodeJpeg(w, h, c.components, c.space, c.progressive));
    Bitmap *bmp = File::loadJpeg(path.c_str(), 5);
    ASSERT_TRUE(framed(bmp, w, h, 5));
    const Pixels got = picture(bmp);
    // JPEG loses detail, so the encoder's formula cannot give the expected pixels. The two
    // decoders must agree exactly, with no tolerance.
    EXPECT_TRUE(samePixels(got, magickDecode(path, w, h), w));
    if (c.components == 1) {
      // A one-component file must be spread evenly over red, green and blue with full alpha, so
      // the low three bytes are equal.
      for (uint32_t p : got)
        EXPECT_TRUE((p & 0xff) == (p >> 8 & 0xff) &&
                    (p & 0xff) == (p >> 16 & 0xff) && p >> 24 == 255)
            << std::hex << p;
    }
    delete bmp;
  }
}

TEST(FileJpeg, CmykAndDamagedHeadersAreRefused) {
  TempDir dir;
  const std::string path = dir.file("cmyk.jpg");
  writeFile(path, encodeJpeg(16, 16, 4, JCS_CMYK, false));
  EXPECT_EQ(File::loadJpeg(path.c_str(), 64), nullptr);

  const Bytes good = encodeJpeg(16, 16, 3, JCS_RGB, false);
  // The start marker and the JFIF segment take 20 bytes, so 40 bytes end inside the first
  // quantization table, ahead of the frame header that holds the picture size.
  writeFile(path, Bytes(good.begin(), good.begin() + 40));
  EXPECT_EQ(File::loadJpeg(path.c_str(), 64), nullptr);
}

// Premature end of data is only a warning: the picture keeps what the
// library supplies for the rest.
TEST(FileJpeg, TruncatedDataStillLoads) {
  TempDir dir;
  const Bytes good = encodeJpeg(64, 64, 3, JCS_RGB, false);
  const std::string path = dir.file("cut.jpg");
  writeFile(path, Bytes(good.begin(), good.begin() + good.size() * 2 / 3));
  Bitmap *bmp = File::loadJpeg(path.c_str(), 64);
  // Only the size and border are checked, as the pixels after the cut depend on what the library
  // fills in.
  EXPECT_TRUE(framed(bmp, 64, 64, 64));
  delete bmp;
}

// The most compressible picture, far larger than the few megapixels any
// header may claim regardless of its file's length, is no hostile header.
// Arithmetic coding spends much less than a bit on a flat block: 8
// megapixels take about a hundred bytes, which once was refused as too
// short.
TEST(FileJpeg, FlatLargePictureLoads) {
  TempDir dir;
  for (bool arithmetic : {false, true}) {
    SCOPED_TRACE(arithmetic ? "arithmetic" : "Huffman");
    const std::string path = dir.file("flat.jpg");
    // A value of 128 is the middle of the range and becomes zero before the transform, so each
    // block is all zeros. That gives the smallest possible data and still decodes to exactly 128.
    const Bytes bytes =
        encodeJpeg(4096, 2048, 1, JCS_GRAYSCALE, false, true, arithmetic);
    writeFile(path, bytes);
    Bitmap *bmp = File::loadJpeg(path.c_str(), 0);
    ASSERT_TRUE(framed(bmp, 4096, 2048, 0)) << bytes.size() << " bytes";
    // With a border of 0, row and column in the bitmap are the picture's own coordinates.
    EXPECT_EQ((uint32_t)bmp->row[1000][1000], rgba(128, 128, 128));
    delete bmp;
  }
}

// --- BMP -----------------------------------------------------------------

void put16(Bytes &b, size_t at, unsigned v) {
  b[at] = (unsigned char)v;
  b[at + 1] = (unsigned char)(v >> 8);
}

void put32(Bytes &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++)
    b[at + i] = (unsigned char)(v >> (8 * i));
}

// Components stay within 255 up to x = 6 and y = 8; larger test pictures would make them run into
// each other in rgba.
uint32_t bmpPixel(int x, int y) {
  return rgba(x * 40 + 5, y * 30 + 7, (x + y) * 11 + 100);
}

// A 24-bit BMP of the picture bmpPixel, stored as the signs of width and
// height say; the header is header_size bytes (the extra ones are junk), and
// `gap` junk bytes lie between it and the pixels.
Bytes makeBmp(int width, int height, uint32_t header_size = 40,
              unsigned bits = 24, int gap = 0, uint32_t compression = 0) {
  const int w = std::abs(width), h = std::abs(height);
  // Rows must be a multiple of 4 bytes long, and w % 4 is just the padding needed, since 3w + w is
  // divisible by 4. Widths 1, 2, 3 and 5 give 4, 8, 12 and 16 bytes.
  const int rowbytes = 3 * w + w % 4;
  // Holds everything ahead of the pixels, filled with junk so that a reader using bytes it should
  // skip gets visibly wrong colours. The fields below need a header_size of at least 40.
  Bytes b(14 + header_size + gap, 0xee);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, (uint32_t)(b.size() + (size_t)rowbytes * h));
  put32(b, 6, 0);
  // The size at this point includes the gap, so it is the offset at which the pixel rows begin.
  put32(b, 10, (uint32_t)b.size());
  put32(b, 14, header_size);
  put32(b, 18, (uint32_t)width);
  put32(b, 22, (uint32_t)height);
  put16(b, 26, 1);
  // Only the header field follows this argument; the pixels are always written with 3 bytes each.
  // Refusal tests use that to claim another depth.
  put16(b, 28, bits);
  // Clears the junk from the fields after the depth, up to the end of the 40-byte header. The
  // compression value has to be written after this loop.
  for (size_t i = 30; i < 54; i++)
    b[i] = 0;
  put32(b, 30, compression);
  for (int i = 0; i < h; i++) {
    // A positive height stores the bottom row first and a negative one the top row first; a
    // negative width likewise mirrors each row. So file row 0 of a 3 x 2 picture is y = 1.
    const int y = height < 0 ? i : h - 1 - i;
    for (int k = 0; k < w; k++) {
      const int x = width < 0 ? w - 1 - k : k;
      const uint32_t p = bmpPixel(x, y);
      // Blue comes first in the file, and it is the third byte of the packed pixel.
      b.push_back((unsigned char)(p >> 16));
      b.push_back((unsigned char)(p >> 8));
      b.push_back((unsigned char)p);
    }
    for (int k = 0; k < w % 4; k++)
      b.push_back(0);
  }
  return b;
}

TEST(FileBmp, RowOrderPaddingAndLongHeaders) {
  TempDir dir;
  // The gaps: pixel data that starts after the headers, where the data
  // offset says (once ignored, which shifted the rows).
  const struct {
    int width, height;
    uint32_t header_size;
    int gap;
  } cases[] = {{1, 3, 40, 0},  {2, 3, 40, 0},  {3, 3, 40, 0},   {4, 3, 40, 0},
               {1, -3, 40, 0}, {2, -3, 40, 0}, {3, -3, 40, 0},  {4, -3, 40, 0},
               {5, 4, 124, 0}, {-3, 2, 40, 0}, {-5, -4, 40, 0}, {3, 2, 40, 16},
               {4, -3, 124, 5}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                 ", header " + std::to_string(c.header_size) + ", gap " +
                 std::to_string(c.gap));
    const int w = std::abs(c.width), h = std::abs(c.height);
    const std::string path = dir.file("p.bmp");
    writeFile(path, makeBmp(c.width, c.height, c.header_size, 24, c.gap));
    Bitmap *bmp = File::loadBmp(path.c_str(), 2);
    ASSERT_TRUE(framed(bmp, w, h, 2));
    Pixels want;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        want.push_back(bmpPixel(x, y));
    EXPECT_TRUE(samePixels(picture(bmp), want, w));
    // ImageMagick does not read right-to-left rows.
    if (haveMagick() && c.width > 0) {
      EXPECT_TRUE(samePixels(picture(bmp), magickDecode(path, w, h), w));
    }
    delete bmp;
  }
}

TEST(FileBmp, ThreePixelsWideBottomUpLayout) {
  const Bytes b = makeBmp(3, 2);
  // 9 pixel bytes and 3 padding bytes per row, the top row stored last.
  ASSERT_EQ(b.size(), 54u + 2 * 12);
  TempDir dir;
  const std::string path = dir.file("p.bmp");
  writeFile(path, b);
  Bitmap *bmp = File::loadBmp(path.c_str(), 0);
  ASSERT_NE(bmp, nullptr);
  // The top row is the second one stored, at 54 + 12 = 66. Below, pixel 2 of the bottom row lies
  // at 54 + 2 * 3 = 60. The indices descend because blue is stored first.
  EXPECT_EQ((uint32_t)bmp->row[0][0], rgba(b[68], b[67], b[66]));
  EXPECT_EQ((uint32_t)bmp->row[1][2], rgba(b[62], b[61], b[60]));
  // A data offset into the headers (0 here) reads the pixels after them.
  Bytes zero_offset = b;
  put32(zero_offset, 10, 0);
  writeFile(path, zero_offset);
  Bitmap *again = File::loadBmp(path.c_str(), 0);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(samePixels(picture(again), picture(bmp), 3));
  delete again;
  delete bmp;
}

TEST(FileBmp, OtherDepthsAndShortFilesAreRefused) {
  TempDir dir;
  const Bytes good = makeBmp(4, 4);
  Bytes old_header = good;
  // Changes nothing but the stated header size, so all other fields still describe a readable
  // picture.
  put32(old_header, 14, 12);
  // A width of 4 has no row padding, so the byte missing from the last row is a real sample and
  // not filler. The 50-byte file ends within the 54 bytes of headers.
  const struct {
    const char *name;
    Bytes bytes;
  } cases[] = {
      {"8 bits", makeBmp(4, 4, 40, 8)},
      {"32 bits", makeBmp(4, 4, 40, 32)},
      {"12-byte header", old_header},
      // Compressed rows were once read as raw ones.
      {"run-length compression", makeBmp(4, 4, 40, 24, 0, 1)},
      {"bit fields", makeBmp(4, 4, 40, 24, 0, 3)},
      {"short header", Bytes(good.begin(), good.begin() + 50)},
      {"last row short", Bytes(good.begin(), good.end() - 1)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("r.bmp");
    writeFile(path, c.bytes);
    EXPECT_EQ(File::loadBmp(path.c_str(), 64), nullptr);
  }
}

// --- Targa ---------------------------------------------------------------

uint32_t tgaPixel(int x, int y, int depth) {
  // The alpha of a 32-bit pixel may exceed 255 and then wraps in rgba: at (4, 3) it is 361, stored
  // as 105. The writer and the expected picture both use the packed value, so they agree.
  return rgba(x * 50 + 3, y * 60 + 9, 250 - x * 20,
              depth == 32 ? x * y * 30 + 1 : 255);
}

Bytes makeTga(int w, int h, int depth, int descriptor, int id_length = 0,
              int map_length = 0, int map_bits = 0, int type = 2) {
  // The Targa header is 18 bytes, and the fields not set below stay 0.
  Bytes b(18, 0);
  b[0] = (unsigned char)id_length;
  b[1] = map_length ? 1 : 0;
  b[2] = (unsigned char)type;
  put16(b, 5, (unsigned)map_length);
  b[7] = (unsigned char)map_bits;
  put16(b, 12, (unsigned)w);
  put16(b, 14, (unsigned)h);
  b[16] = (unsigned char)depth;
  b[17] = (unsigned char)descriptor;
  for (int i = 0; i < id_length; i++)
    b.push_back('I');
  // Map entries take whole bytes, so 15 bits round up to 2 and three entries take 6 bytes. With a
  // 7-byte ID and 256 entries of 24 bits, the pixels start at 18 + 7 + 768 = 793.
  for (int i = 0; i < map_length * ((map_bits + 7) / 8); i++)
    b.push_back(0x77);
  // Bit 0x20 of the descriptor says the top row is stored first; without it the rows run from the
  // bottom up. Rows have no padding in this format.
  const bool top_down = descriptor & 0x20;
  for (int i = 0; i < h; i++) {
    const int y = top_down ? i : h - 1 - i;
    for (int x = 0; x < w; x++) {
      const uint32_t p = tgaPixel(x, y, depth);
      b.push_back((unsigned char)(p >> 16));
      b.push_back((unsigned char)(p >> 8));
      b.push_back((unsigned char)p);
      if (depth == 32)
        b.push_back((unsigned char)(p >> 24));
    }
  }
  return b;
}

TEST(FileTarga, DepthsRowOrdersAndSkippedFields) {
  TempDir dir;
  const int w = 5, h = 4;
  // The descriptor's low bits give the number of alpha bits, hence the 0x08 in the 32-bit cases,
  // alone or combined with 0x20.
  const struct {
    const char *name;
    int depth, descriptor, id_length, map_length, map_bits;
  } cases[] = {
      {"24 top down", 24, 0x20, 0, 0, 0},
      {"24 bottom up", 24, 0, 0, 0, 0},
      {"32 top down", 32, 0x28, 0, 0, 0},
      {"32 bottom up", 32, 0x08, 0, 0, 0},
      {"ID and 256 x 24-bit colour map", 24, 0x20, 7, 256, 24},
      {"15-bit colour map entries take 2 bytes", 32, 0, 0, 3, 15},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("t.tga");
    writeFile(path, makeTga(w, h, c.depth, c.descriptor, c.id_length,
                            c.map_length, c.map_bits));
    Bitmap *bmp = File::loadTarga(path.c_str(), 4);
    ASSERT_TRUE(framed(bmp, w, h, 4));
    Pixels want;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        want.push_back(tgaPixel(x, y, c.depth));
    EXPECT_TRUE(samePixels(picture(bmp), want, w));
    delete bmp;
  }
}

TEST(FileTarga, MatchesAnIndependentDecoder) {
  if (!haveMagick())
    GTEST_SKIP() << "ImageMagick not installed";
  TempDir dir;
  // ImageMagick reads a colour map even in a true-colour file, so only the
  // ID field is skipped here.
  const int variants[][2] = {{24, 0x00}, {24, 0x20}, {32, 0x08}, {32, 0x28}};
  for (const auto &v : variants) {
    SCOPED_TRACE(std::to_string(v[0]) + " bits, descriptor " +
                 std::to_string(v[1]));
    const std::string path = dir.file("m.tga");
    writeFile(path, makeTga(7, 3, v[0], v[1], 3));
    Bitmap *bmp = File::loadTarga(path.c_str(), 0);
    ASSERT_NE(bmp, nullptr);
    EXPECT_TRUE(samePixels(picture(bmp), magickDecode(path, 7, 3), 7));
    delete bmp;
  }
}

TEST(FileTarga, OtherTypesDepthsAndShortFilesAreRefused) {
  TempDir dir;
  const Bytes good = makeTga(4, 4, 24, 0x20);
  // The first two cases differ from the good file only in the type byte, so the type alone must
  // cause the refusal. The short header lacks one byte of its 18.
  const struct {
    const char *name;
    Bytes bytes;
  } cases[] = {
      {"run-length", makeTga(4, 4, 24, 0x20, 0, 0, 0, 10)},
      {"colour-mapped", makeTga(4, 4, 24, 0x20, 0, 0, 0, 1)},
      {"16 bits", makeTga(4, 4, 16, 0x20)},
      {"short header", Bytes(good.begin(), good.begin() + 17)},
      {"last row short", Bytes(good.begin(), good.end() - 1)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("r.tga");
    writeFile(path, c.bytes);
    EXPECT_EQ(File::loadTarga(path.c_str(), 64), nullptr);
  }
}

// --- Hostile headers -----------------------------------------------------

Bytes pngHeaderOnly(uint32_t w, uint32_t h) {
  Bytes b = encodePng({"rgb8", PNG_COLOR_TYPE_RGB, 8, false}, 2, 2, false);
  // Rewrite IHDR's size and its CRC, keep the tiny image data.
  for (int i = 0; i < 4; i++) {
    // IHDR stores width at byte 16 and height at byte 20, high byte first: 1000000 becomes 00 0f
    // 42 40.
    b[16 + i] = (unsigned char)(w >> (24 - 8 * i));
    b[20 + i] = (unsigned char)(h >> (24 - 8 * i));
  }
  // The CRC covers the 4 bytes of chunk type and the 13 of data, from byte 12 on. With a matching
  // CRC the file is not refused as damaged before its size is looked at.
  const uint32_t crc = (uint32_t)crc32(0, b.data() + 12, 17);
  for (int i = 0; i < 4; i++)
    b[29 + i] = (unsigned char)(crc >> (24 - 8 * i));
  return b;
}

Bytes jpegHeaderOnly(unsigned w, unsigned h, bool progressive = false,
                     bool arithmetic = false) {
  Bytes b = encodeJpeg(16, 16, 3, JCS_RGB, progressive, false, arithmetic);
  // The frame header: FF C0 (baseline), C2 (progressive) or CA (progressive,
  // arithmetic), length, precision, height, width.
  const unsigned char frame = progressive ? (arithmetic ? 0xca : 0xc2) : 0xc0;
  for (size_t i = 0; i + 8 < b.size(); i++)
    if (b[i] == 0xff && b[i + 1] == frame) {
      // Counted from the marker, two bytes of length and one of precision come first, so height is
      // at 5 and width at 7. Only the first match is changed.
      b[i + 5] = (unsigned char)(h >> 8);
      b[i + 6] = (unsigned char)h;
      b[i + 7] = (unsigned char)(w >> 8);
      b[i + 8] = (unsigned char)w;
      break;
    }
  return b;
}

TEST(FileHostile, ImpossibleSizesAreRefusedWithoutLargeAllocations) {
  TempDir dir;
  Bytes tga_huge = makeTga(2, 2, 32, 0);
  put16(tga_huge, 12, 65535);
  put16(tga_huge, 14, 65535);
  // Extends the file with zeros to 100 bytes, far less than the 65535 x 65535 pixels its header
  // claims.
  tga_huge.resize(100, 0);
  Bytes tga_short = makeTga(2, 2, 24, 0);
  put16(tga_short, 12, 1000);
  put16(tga_short, 14, 1000);
  Bytes tga_pixels = makeTga(2, 2, 24, 0);
  put16(tga_pixels, 12, 30000);
  put16(tga_pixels, 14, 30000);
  Bytes tga_zero = makeTga(2, 2, 24, 0);
  put16(tga_zero, 12, 0);
  Bytes tga_map = makeTga(2, 2, 24, 0);
  tga_map[1] = 1;
  put16(tga_map, 5, 65535);
  // An entry of 255 bits takes 32 bytes, so 65535 entries would need about 2 MB, while the file
  // holds only a few dozen bytes.
  tga_map[7] = 255;
  Bytes bmp_min_width = makeBmp(2, 2);
  // The smallest 32-bit integer, whose absolute value does not fit in an int.
  put32(bmp_min_width, 18, 0x80000000u);
  Bytes bmp_tall = makeBmp(2, 2);
  put32(bmp_tall, 22, 30000);
  Bytes bmp_zero = makeBmp(2, 2);
  put32(bmp_zero, 22, 0);
  Bytes bmp_header = makeBmp(2, 2);
  // Close to 2^32, so the header alone would reach far past the end of the file.
  put32(bmp_header, 14, 0xfffffff0u);

  const struct {
    const char *name;
    Bytes bytes;
    // The four readers share this signature, so a case can name its reader directly, without
    // loadFile choosing one.
    Bitmap *(*reader)(const char *, int);
  } cases[] = {
      {"BMP width -2^31", bmp_min_width, File::loadBmp},
      {"BMP 2 x 30000 in a tiny file", bmp_tall, File::loadBmp},
      {"BMP height 0", bmp_zero, File::loadBmp},
      {"BMP header size 4 GB", bmp_header, File::loadBmp},
      {"Targa 65535 x 65535 in 100 bytes", tga_huge, File::loadTarga},
      {"Targa 1000 x 1000 in a tiny file", tga_short, File::loadTarga},
      {"Targa 30000 x 30000", tga_pixels, File::loadTarga},
      {"Targa width 0", tga_zero, File::loadTarga},
      {"Targa colour map past the end", tga_map, File::loadTarga},
      {"PNG 10^6 x 10^6", pngHeaderOnly(1000000, 1000000), File::loadPng},
      {"PNG 32768 x 8192 in a tiny file", pngHeaderOnly(32768, 8192),
       File::loadPng},
      {"PNG 40000 x 1", pngHeaderOnly(40000, 1), File::loadPng},
      {"JPEG 30000 x 30000", jpegHeaderOnly(30000, 30000), File::loadJpeg},
      {"JPEG 16384 x 16384 in a tiny file", jpegHeaderOnly(16384, 16384),
       File::loadJpeg},
      // Arithmetic coding has no floor of bits per block, but every scan of
      // a progressive file passes over the whole picture.
      {"arithmetic progressive JPEG 16384 x 16384 in a tiny file",
       jpegHeaderOnly(16384, 16384, true, true), File::loadJpeg},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("hostile");
    writeFile(path, c.bytes);
    // Watching covers the reader call alone, so the test's own strings and buffers stay out of the
    // figures.
    TestAllocation::watch(true);
    Bitmap *bmp = c.reader(path.c_str(), 64);
    TestAllocation::watch(false);
    EXPECT_EQ(bmp, nullptr);
    // The limit of 1 MB shows that the size was judged before a bitmap for it was allocated;
    // returning null alone would not prove that.
    EXPECT_LT(TestAllocation::largest(), (size_t)1 << 20);
    delete bmp;
  }
}

std::string corpusFile(const char *name) {
  // The macro has to be a string literal, because it is joined to the path at compile time.
  return std::string(PELMORA_SOURCE_DIR "/fuzz/corpus/") + name;
}

// Regression: an interlaced PNG was decoded into a buffer of the whole
// picture beside the bitmap (1.9 GB for a 32 KB file of 16384 x 16384).
TEST(FileHostile, InterlacedPngDecodesStraightIntoTheBitmap) {
  const std::string path = corpusFile("png/hostile_interlaced_1024.png");
  TestAllocation::watch(true);
  Bitmap *bmp = File::loadPng(path.c_str(), 64);
  TestAllocation::watch(false);
  ASSERT_TRUE(framed(bmp, 1024, 1024, 64));
  // One int per pixel plus one pointer per row. With the border the bitmap is 1152 x 1152, so the
  // pixels take about 5.3 MB.
  const size_t storage =
      (size_t)bmp->w * bmp->h * sizeof(int) + (size_t)bmp->h * sizeof(int *);
  // Large pixel blocks are rounded up to whole 2 MB pages; a second buffer
  // would add 3 MB.
  EXPECT_LT(TestAllocation::total(), storage + ((size_t)2 << 20));
  for (int y = bmp->clip_top; y <= bmp->clip_bottom; y++)
    for (int x = bmp->clip_left; x <= bmp->clip_right; x++)
      ASSERT_EQ(bmp->row[y][x], (int)0xff000000) << x << ", " << y;
  delete bmp;
}

// --- Loading into the project --------------------------------------------

class FileLoad : public ::testing::Test {
protected:
  void SetUp() override {
    // Messages go to standard error when there is no display to show them.
    unsetenv("DISPLAY");
    Project::init();
    Undo::init();
  }
  // Leaves a freshly initialised history to the test that follows.
  void TearDown() override { Undo::init(); }

  // Runs loadFile and returns what it wrote to standard error.
  std::string load(const std::string &path, int *result) {
    ::testing::internal::CaptureStderr();
    *result = File::loadFile(path.c_str());
    // Ends the capture, so each load gives back just its own messages.
    return ::testing::internal::GetCapturedStderr();
  }

  // A member, so the files last through TearDown and are removed when the fixture is destroyed.
  TempDir dir;
  // Compared letter by letter with the program's output, so the spelling must match what is
  // printed there. The final newline counts in the line count of the failure test.
  const std::string error_message =
      "File Error: An error occured during the operation.\n";
};

TEST_F(FileLoad, TheContentChoosesTheReader) {
  const Bytes png =
      encodePng({"rgb8", PNG_COLOR_TYPE_RGB, 8, false}, 7, 5, false);
  const Bytes jpeg = encodeJpeg(9, 4, 3, JCS_RGB, false);
  // The names contradict the content where they can: a PNG called .jpg, a BMP called .tga. The
  // Targa file keeps its lower-case ending, since the same kind of file named upper.TGA is refused
  // in the failure test.
  const struct {
    const char *name;
    Bytes bytes;
    int w, h;
  } cases[] = {{"png.jpg", png, 7, 5},
               {"jpeg.png", jpeg, 9, 4},
               {"bitmap.tga", makeBmp(3, 6), 3, 6},
               {"targa.tga", makeTga(6, 2, 24, 0), 6, 2},
               {"noext", makeBmp(2, 2), 2, 2}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    writeFile(path, c.bytes);
    int result;
    EXPECT_EQ(load(path, &result), "");
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(framed(Project::bmp, c.w, c.h, Project::overscroll));
    // The map matches the whole bitmap with its border, not just the picture, and starts with all
    // entries zero.
    EXPECT_EQ(Project::map->w, Project::bmp->w);
    EXPECT_EQ(Project::map->h, Project::bmp->h);
    for (int i = 0; i < Project::map->w * Project::map->h; i++)
      ASSERT_EQ(Project::map->data[i], 0);
  }
}

TEST_F(FileLoad, SuccessEmptiesTheUndoHistory) {
  // Puts an entry into the history that loading must drop; otherwise the pop below would bring
  // back the earlier image.
  Undo::push();
  const std::string path = dir.file("a.bmp");
  writeFile(path, makeBmp(4, 4));
  int result;
  load(path, &result);
  ASSERT_EQ(result, 0);
  Bitmap *loaded = Project::bmp;
  Undo::pop();
  // Comparing the pointers shows that the pop found nothing to restore.
  EXPECT_EQ(Project::bmp, loaded);
  EXPECT_EQ(Project::bmp->clip_w, 4);
}

// Every failure leaves the image and the history as they were, and says
// why on standard error; the message is shown once the file has been opened
// and read (or is not a file at all).
TEST_F(FileLoad, FailuresKeepTheImageAndHistory) {
  const std::string tga = dir.file("upper.TGA");
  writeFile(tga, makeTga(4, 4, 24, 0));
  const std::string bmp32 = dir.file("deep.bmp");
  writeFile(bmp32, makeBmp(4, 4, 40, 32));
  const std::string text = dir.file("notes.txt");
  writeFile(text, Bytes(100, 'x'));
  const std::string seven = dir.file("seven.png");
  // The PNG signature without its last byte, which leaves too little to recognise the format.
  writeFile(seven, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a});
  const std::string wide = dir.file("wide.png");
  writeFile(wide, pngHeaderOnly(40000, 1));
  Bytes cut = encodePng({"rgb8", PNG_COLOR_TYPE_RGB, 8, false}, 20, 20, false);
  // Removes the 12 bytes of IEND and 18 more before it, so the cut falls into the data chunk.
  cut.resize(cut.size() - 30);
  const std::string truncated = dir.file("truncated.png");
  writeFile(truncated, cut);
  const std::string folder = dir.file("folder.png");
  fs::create_directory(folder);
  // Each reason is only the beginning of the text expected after the path, which is why some stop
  // in the middle of a parenthesis. The flag says whether the general error message follows.
  const struct {
    std::string path;
    const char *reason;
    bool message;
  } cases[] = {
      {tga, "not a PNG, JPEG, BMP or Targa file", true},
      {bmp32, "unsupported BMP variant (32 bits per pixel)", true},
      {text, "not a PNG, JPEG, BMP or Targa file", true},
      {seven, "damaged (shorter than 8 bytes)", false},
      {dir.file("missing.png"), "not found", false},
      {folder, "not a regular file", true},
      {wide, "over the size limit (40000 x 1;", true},
      {truncated, "damaged (", true},
      {corpusFile("jpeg/hostile_many_scans.jpg"),
       "too many scans (more than 500)", true},
      {corpusFile("bmp/hostile_compressed_rle.bmp"),
       "unsupported BMP variant (compression 1)", true},
      {corpusFile("bmp/hostile_bit_fields.bmp"),
       "unsupported BMP variant (compression 3)", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    // Each case ends with a pop that replaces the image, so the project and history are set up
    // anew, with one entry to undo.
    Project::init();
    Undo::init();
    Undo::push();
    Bitmap *before = Project::bmp;
    Map *map_before = Project::map;
    int result;
    const std::string errors = load(c.path, &result);
    const std::string reason = "Cannot load " + c.path + ": " + c.reason;
    EXPECT_EQ(errors.compare(0, reason.size(), reason), 0) << errors;
    // The size is compared first so that the subtraction cannot go below zero. The result is
    // compared with the flag, so a message printed when none is expected fails too.
    EXPECT_EQ(errors.size() > error_message.size() &&
                  errors.compare(errors.size() - error_message.size(),
                                 error_message.size(), error_message) == 0,
              c.message)
        << errors;
    // One line gives the reason and, where expected, a second one is the general message; extra
    // output is caught here.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'),
              c.message ? 2 : 1);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(Project::bmp, before);
    EXPECT_EQ(Project::map, map_before);
    // The history is still there: undo replaces the image.
    Undo::pop();
    EXPECT_NE(Project::bmp, before);
  }
}

// The BMP whose pixels start after a gap loads exactly: file row i, byte k
// holds (40 k + 7 i) mod 256, blue first, the last row on top.
TEST_F(FileLoad, BmpAfterAGapLoadsWhereTheOffsetSays) {
  int result;
  EXPECT_EQ(load(corpusFile("bmp/hostile_data_offset_gap.bmp"), &result), "");
  ASSERT_EQ(result, 0);
  ASSERT_TRUE(framed(Project::bmp, 3, 2, Project::overscroll));
  Pixels want;
  for (int y = 0; y < 2; y++) {
    // The file stores the bottom row first, so picture row 0 is file row 1.
    const int i = 1 - y;
    for (int x = 0; x < 3; x++) {
      // At x = 2, y = 0 the bytes are 247, 287 & 255 = 31 and 327 & 255 = 71, which gives rgba(71,
      // 31, 247).
      auto byte = [&](int k) { return (40 * (3 * x + k) + 7 * i) & 255; };
      want.push_back(rgba(byte(2), byte(1), byte(0)));
    }
  }
  EXPECT_TRUE(samePixels(picture(Project::bmp), want, 3));
}

// Regression: a named pipe given as the image was opened, and waited on,
// for ever. It is refused at once, by every reader too.
TEST_F(FileLoad, NamedPipeIsRefusedWithoutWaiting) {
  const std::string fifo = dir.file("pipe.png");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading blocks until someone opens it for writing. Doing this in a child
  // keeps such a wait from hanging the whole test program.
  const ChildRun run = inChild(
      [&fifo] {
        Bitmap *(*readers[])(const char *, int) = {
            File::loadPng, File::loadJpeg, File::loadBmp, File::loadTarga};
        for (auto reader : readers)
          if (reader(fifo.c_str(), 0))
            return 1;
        // Status 1 means a reader returned a bitmap for the pipe, and 2 means loadFile did not
        // report failure.
        return File::loadFile(fifo.c_str()) == -1 ? 0 : 2;
      },
      0, 10);
  EXPECT_EQ(run.status, 0) << "the child was stopped waiting on the pipe";
  EXPECT_NE(run.errors.find("Cannot load " + fifo + ": not a regular file"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find(error_message), std::string::npos) << run.errors;
}

// A picture that does not fit in memory is refused with the memory message
// and keeps the image; it once ended the program.
PELMORA_MEMORY_LIMIT_TEST(FileLoad, RunningOutOfMemoryKeepsTheImage) {
  // 4096 x 4096 takes 68 MB as a picture.
  const std::string path = dir.file("large.png");
  // Encoded before the limit applies, and at 1 bit per pixel, so the file needs only 512 bytes per
  // row before compression.
  writeFile(path, encodePng({"grey1", PNG_COLOR_TYPE_GRAY, 1, false}, 4096,
                            4096, false));
  // The limit of 32 MB is about half of what the decoded picture needs, so the load has to run out
  // of memory.
  const ChildRun run = underMemoryLimit((size_t)32 << 20, [&path] {
    Bitmap *before = Project::bmp;
    if (File::loadFile(path.c_str()) != -1)
      return 1;
    // The pointer shows that the image was not replaced, and 640, the width of the project's
    // initial picture, that it is still usable. Status 1 means the load succeeded, 2 that the
    // image changed.
    return Project::bmp == before && Project::bmp->clip_w == 640 ? 0 : 2;
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("Cannot load " + path + ": out of memory"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("Memory Error: Not enough memory"),
            std::string::npos)
      << run.errors;
}

// --- Names ---------------------------------------------------------------

std::string decoded(const std::string &text) {
  // decodeURI works in place and takes no length, so it needs a writable copy ending in a zero
  // byte. The result is read back up to the first zero byte, which may lie earlier than before.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back(0);
  File::decodeURI(buffer.data());
  return std::string(buffer.data());
}

TEST(FileNames, DecodeUri) {
  // Decoding is a single pass, so %2541 gives %41 and not A. It stops at the first escape that
  // does not begin with a hex digit: in %41%zz%41 the first is decoded and the last is left. One
  // valid digit is enough, so %4g becomes the byte 4 and the g is consumed.
  const struct {
    const char *text, *want;
  } cases[] = {
      {"/data/my%20pictures/a%2Bb.png", "/data/my pictures/a+b.png"},
      {"a%41b", "aAb"},
      {"%41", "A"},
      {"50%", "50%"},
      {"a%4", "a%4"},
      {"x%zz", "x%zz"},
      {"x%zz%41", "x%zz%41"},
      {"%41%zz%41", "A%zz%41"},
      {"%2541", "%41"},
      {"%4gz", "\x04z"},
      {"%e2%82%ac", "\xe2\x82\xac"},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(decoded(c.text), c.want) << c.text;

  std::string text, want;
  // 400,000 characters shrink to 200,000, so reading and writing positions in the shared buffer
  // drift far apart.
  for (int i = 0; i < 100000; i++) {
    text += "%41b";
    want += "Ab";
  }
  EXPECT_EQ(decoded(text), want);
}

TEST(FileNames, DirectoryKeepsTheLastSlash) {
  // The results fit one rule: cut after the last slash that is not the final character, and keep
  // the whole text if there is none. So /a/b/ gives /a/, while pics/ and a.png stay as they are.
  const struct {
    const char *path, *want;
  } cases[] = {{"/home/u/pics/a.png", "/home/u/pics/"},
               {"a.png", "a.png"},
               {"/", "/"},
               {"a", "a"},
               {"pics/", "pics/"},
               {"/a/b/", "/a/"}};
  // Room for the 255 characters kept and the terminating zero.
  char dir[256];
  for (const auto &c : cases) {
    EXPECT_EQ(File::getDirectory(dir, c.path), 0);
    EXPECT_STREQ(dir, c.want) << c.path;
  }

  // A name longer than the 255 characters kept: one of its parents.
  const std::string parent = "/" + std::string(200, 'p') + "/";
  // The directory part would be 202 + 100 + 1 = 303 characters. Cutting it at 255 would name a
  // directory that does not exist, so the expected result is the 202-character parent together
  // with -1.
  const std::string name = parent + std::string(100, 'n') + "/x.png";
  EXPECT_EQ(File::getDirectory(dir, name.c_str()), -1);
  EXPECT_EQ(std::string(dir), parent);
}
} // namespace
