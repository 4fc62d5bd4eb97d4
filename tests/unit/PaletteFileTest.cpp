/*
 * Runs the palette load and save commands and the chooser preview handlers on real files in a
 * temporary directory. Each test of the fixture shares the global Project::palette, which is put
 * back to its default before and after, so tests do not depend on their order. Commands are judged
 * by three things together: the return value, the text on standard error and the palette or file
 * left behind. Preview handlers are called directly with a path and the first bytes of the file.
 * The last test repeats a load and a preview in a child process that has almost no memory left.
 */
#include <gtest/gtest.h>

#include <FL/Fl_Image.H>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestUtil.h"
#include "app/Project.h"
#include "file/File.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"

// Load Palette and Save Palette after their choosers, and the file chooser
// previews.
namespace {
namespace fs = std::filesystem;

// Reads in binary so that line ends are compared byte for byte. A file that cannot be opened gives
// an empty string.
std::string readText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller uses it.
void writeText(const std::string &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

class PaletteFile : public ::testing::Test {
protected:
  void SetUp() override {
    // Messages go to standard error without a display, and the replace
    // question is answered no.
    unsetenv("DISPLAY");
    // mkdtemp replaces the X characters in place, so the name must be a writable array and not a
    // string literal.
    char name[] = "/tmp/pelmora-palette-XXXXXX";
    dir = mkdtemp(name);
    Project::palette->setDefault();
  }
  void TearDown() override {
    fs::remove_all(dir);
    Project::palette->setDefault();
  }

  std::string file(const std::string &name) const { return dir + "/" + name; }

  // Runs a palette command and returns what it wrote to standard error.
  std::string run(int (*command)(const char *), const std::string &name,
                  int *result) {
    ::testing::internal::CaptureStderr();
    *result = command(name.c_str());
    // Ends the capture begun above. Google Test allows one capture of standard error at a time, so
    // the two calls must stay paired.
    return ::testing::internal::GetCapturedStderr();
  }

  // Returns a copy of the max entries in use, so a list taken earlier stays valid for comparison
  // after the palette changes.
  std::vector<int> colours() const {
    const Palette *p = Project::palette;
    return std::vector<int>(p->data, p->data + p->max);
  }

  std::string dir;
  const std::string error_message =
      "File Error: An error occured during the operation.\n";
};

TEST_F(PaletteFile, SaveWritesTheGplNameAndAsksBeforeReplacing) {
  Project::palette->setBlackAndWhite();
  int result;
  EXPECT_EQ(run(File::savePaletteFile, file("colors.txt"), &result), "");
  EXPECT_EQ(result, 0);
  // The extension is replaced, not added to: saving as colors.txt leaves colors.gpl and no
  // colors.txt.
  EXPECT_FALSE(fs::exists(file("colors.txt")));
  EXPECT_EQ(readText(file("colors.gpl")),
            "GIMP Palette\n#\n0 0 0\n255 255 255\n");

  // The question is answered no: the file stays.
  Project::palette->setDefault();
  // The palette now differs from the saved one, so a file that was overwritten anyway would show
  // in the text below. Declining gives 1 and no message, unlike a failure, which gives -1 and a
  // message.
  EXPECT_EQ(run(File::savePaletteFile, file("colors.gpl"), &result), "");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(readText(file("colors.gpl")),
            "GIMP Palette\n#\n0 0 0\n255 255 255\n");

  // The directory "none" does not exist, so the file cannot be created.
  EXPECT_EQ(run(File::savePaletteFile, file("none/colors"), &result),
            error_message);
  EXPECT_EQ(result, -1);
}

TEST_F(PaletteFile, LoadChecksTheHeaderFirst) {
  writeText(file("good.gpl"), "GIMP Palette\nName: two\n#\n1 2 3\n4 5 6\n");
  writeText(file("text.gpl"), "Just some text\n1 2 3\n");
  writeText(file("short.gpl"), "GIMP Pal");
  writeText(file("empty.gpl"), "");
  const std::vector<int> default_colours = colours();
  // A result of 1 is silent and -1 comes with the error message. "GIMP Pal" has 8 bytes, fewer
  // than the 12 of "GIMP Palette", and counts as an error, whereas a full-length but different
  // first line is just refused. The valid palette must stay last, because the lookup after the
  // loop uses it.
  const struct {
    const char *name;
    std::string path;
    int result;
    bool message;
    std::vector<int> after;
  } cases[] = {
      {"no header", file("text.gpl"), 1, false, default_colours},
      {"shorter than the header", file("short.gpl"), -1, true, default_colours},
      {"empty", file("empty.gpl"), -1, true, default_colours},
      {"missing", file("missing.gpl"), 1, false, default_colours},
      {"name over 255 characters", file(std::string(300, 'n')), -1, true,
       default_colours},
      {"palette",
       file("good.gpl"),
       0,
       false,
       {makeRgb(1, 2, 3), makeRgb(4, 5, 6)}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Project::palette->setDefault();
    int result;
    EXPECT_EQ(run(File::loadPaletteFile, c.path, &result),
              c.message ? error_message : "");
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(colours(), c.after);
  }
  // The lookup must follow the newly loaded colours. By squared distance, 5 5 5 is 2 away from 4 5
  // 6 at index 1 and 29 away from 1 2 3 at index 0.
  EXPECT_EQ(Project::palette->lookup(makeRgb(5, 5, 5)), 1);
}

// The palettes that GIMP ships all load, with every colour line up to 256.
TEST_F(PaletteFile, GimpsPalettesLoad) {
  const fs::path shipped = "/usr/share/gimp/2.0/palettes";
  if (!fs::is_directory(shipped))
    GTEST_SKIP() << "GIMP's data files are not installed";
  const std::regex colour_line(R"(^\s*(\d+)\s+(\d+)\s+(\d+)([\s].*)?\n)");
  int files = 0;
  for (const auto &entry : fs::directory_iterator(shipped)) {
    if (entry.path().extension() != ".gpl")
      continue;
    SCOPED_TRACE(entry.path().filename().string());
    files++;
    std::ifstream in(entry.path());
    std::vector<int> want;
    std::string line;
    while (std::getline(in, line) && want.size() < 256) {
      std::smatch m;
      const std::string text = line + "\n";
      // Reaching the end of the file while reading a line means it had no newline, and such a line
      // is not expected as a colour. "0 0 0 Black" matches and gives one colour; "Columns: 16"
      // does not match.
      if (!in.eof() && std::regex_match(text, m, colour_line))
        want.push_back(
            makeRgb(std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])));
    }
    int result;
    EXPECT_EQ(run(File::loadPaletteFile, entry.path().string(), &result), "");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(colours(), want);
  }
  // Keeps the test from passing when the directory exists but holds few or no palettes.
  EXPECT_GT(files, 20);
}

// --- Previews ------------------------------------------------------------

// The header the toolkit passes: the file's first bytes.
std::vector<unsigned char> header(const std::string &path) {
  std::string text = readText(path);
  // Pads a shorter file with zero bytes and cuts a longer one, so a handler always gets 64 bytes.
  // The 22 bytes of a.gpl below are followed by 42 zeros.
  text.resize(64);
  return std::vector<unsigned char>(text.begin(), text.end());
}

Fl_Image *preview(Fl_Image *(*handler)(const char *, unsigned char *, int),
                  const std::string &path) {
  std::vector<unsigned char> h = header(path);
  return handler(path.c_str(), h.data(), (int)h.size());
}

// Copies the bytes instead of casting the pointer, which avoids alignment and aliasing trouble.
// The image must have 4 bytes per pixel.
int firstPixel(const Fl_Image *image) {
  int c;
  std::memcpy(&c, image->data()[0], sizeof(c));
  return c;
}

TEST_F(PaletteFile, PreviewsShowTheirOwnKindOnly) {
  useDarkTheme();
  Bitmap *bmp = new Bitmap(5, 3, 64);
  // The picture lies inside a border of 64 pixels, so this is its top left pixel, the one
  // firstPixel reads back from the preview.
  bmp->row[64][64] = makeRgba(10, 20, 30, 40);
  const struct {
    const char *name;
    Fl_Image *(*handler)(const char *, unsigned char *, int);
    int (*writer)(const char *, Bitmap *);
  } kinds[] = {
      {"a.png", File::previewPng,
       [](const char *p, Bitmap *b) {
         return File::writePng(p, b, nullptr, {});
       }},
      {"a.jpg", File::previewJpeg,
       [](const char *p, Bitmap *b) { return File::writeJpeg(p, b, 100); }},
      {"a.bmp", File::previewBmp, File::writeBmp},
      {"a.tga", File::previewTarga, File::writeTarga},
  };
  // All files are written before any is previewed, since a failed write would make the checks
  // below meaningless.
  for (const auto &k : kinds)
    ASSERT_EQ(k.writer(file(k.name).c_str(), bmp), 0);
  writeText(file("a.gpl"), "GIMP Palette\n10 20 30\n");
  // Targa has no signature: the extension decides, exactly as written.
  fs::copy(file("a.tga"), file("upper.TGA"));

  for (const auto &k : kinds) {
    SCOPED_TRACE(k.name);
    Fl_Image *image = preview(k.handler, file(k.name));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w(), 5);
    EXPECT_EQ(image->h(), 3);
    EXPECT_EQ(image->d(), 4);
    // JPEG is lossy, so its exact colour is not compared. BMP comes back without the alpha of 40,
    // hence makeRgb for it and makeRgba for PNG and Targa.
    if (k.handler != File::previewJpeg) {
      const int want = k.handler == File::previewBmp ? makeRgb(10, 20, 30)
                                                     : makeRgba(10, 20, 30, 40);
      EXPECT_EQ(firstPixel(image), want);
    }
    delete image;
    for (const auto &other : kinds)
      if (other.handler != k.handler) {
        // A handler given another kind of file must return null, which is how the chooser can try
        // several handlers on one file.
        EXPECT_EQ(preview(other.handler, file(k.name)), nullptr) << other.name;
      }
    EXPECT_EQ(preview(File::previewGimpPalette, file(k.name)), nullptr);
  }
  EXPECT_EQ(preview(File::previewTarga, file("upper.TGA")), nullptr);

  // The palette drawn as in the panel: one colour fills a 48-pixel cell.
  Fl_Image *image = preview(File::previewGimpPalette, file("a.gpl"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->w(), 96);
  EXPECT_EQ(image->h(), 96);
  int c;
  // Reads the pixel at x 10, y 10, well inside the first cell: 96 * 10 + 10 = 970 pixels, or byte
  // 3880.
  std::memcpy(&c, image->data()[0] + 4 * (96 * 10 + 10), sizeof(c));
  EXPECT_EQ(c, makeRgb(10, 20, 30));
  delete image;
  writeText(file("none.gpl"), "GIMP Palette\n# no colours\n");
  EXPECT_EQ(preview(File::previewGimpPalette, file("none.gpl")), nullptr);
  delete bmp;
}

// Takes all the memory the limit leaves, heap left free by earlier tests
// included, but for `slack` bytes in small pieces: enough to open a file,
// far too little for a lookup table.
void leaveOnly(size_t slack) {
  const size_t piece = 16 << 10;
  // Static, so that the table of pointers itself needs neither the heap being used up nor a large
  // piece of stack.
  static void *kept[1 << 16];
  size_t n = 0;
  // Starts with 16 KiB pieces and halves the size at each failure down to 16 bytes, so gaps too
  // small for one size are filled by the next.
  for (size_t size = piece; size >= 16 && n < (1 << 16);) {
    void *p = std::malloc(size);
    if (p)
      kept[n++] = p;
    else
      size /= 2;
  }
  for (size_t freed = 0; freed < slack && n > 0; freed += piece)
    std::free(kept[--n]);
}

// Without memory for a palette's lookup table the chooser shows no preview,
// and Load Palette says so and keeps the palette: both once ended the
// program.
PELMORA_MEMORY_LIMIT_TEST(PaletteFile, RunningOutOfMemoryKeepsThePalette) {
  const std::string path = file("two.gpl");
  writeText(path, "GIMP Palette\n10 20 30\n40 50 60\n");
  // The child reports through its status: 1 to 4 name the check that failed, 5 means
  // std::bad_alloc escaped from a command, and 0 is success.
  const ChildRun run = underMemoryLimit((size_t)1 << 20, [&path] {
    // Must come before leaveOnly, because reading the header allocates memory itself.
    std::vector<unsigned char> h = header(path);
    leaveOnly(256 << 10);
    try {
      if (File::previewGimpPalette(path.c_str(), h.data(), (int)h.size()))
        return 1;
      Palette *p = Project::palette;
      if (File::loadPaletteFile(path.c_str()) != -1)
        return 2;
      if (p->max != 72 || p->data[71] != makeRgb(255, 255, 255))
        return 3;
      // The old lookup table must still work too, not just the colours: a near white has to find
      // the white at index 71.
      return p->lookup(makeRgb(250, 250, 250)) == 71 ? 0 : 4;
    } catch (const std::bad_alloc &) {
      return 5;
    }
  });
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.errors.find("Memory Error: Not enough memory"),
            std::string::npos)
      << run.errors;
}
} // namespace
