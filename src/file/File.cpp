#include "file/File.h"

#include <FL/Fl_Native_File_Chooser.H>
#include <FL/filename.H>
#include <png.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "app/Project.h"
#include "canvas/View.h"
#include "file/FileCommand.h"
#include "file/FileFormat.h"
#include "file/FileSP.h"
#include "file/SafeFile.h"
#include "paint/Undo.h"
#include "palette/Palette.h"
#include "raster/Bitmap.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"

using FileCommand::errorMessage;

namespace {
char load_dir[FileCommand::name_size] = ".";
char save_dir[FileCommand::name_size] = ".";

const char *const save_extensions[] = {".png", ".jpg", ".bmp", ".tga"};
int (*const save_writers[])(const char *) = {File::savePng, File::saveJpeg,
                                             File::saveBmp, File::saveTarga};

void reportFailure(const char *path) {
  std::fprintf(stderr, "Cannot load %s: %s\n", path, FileFormat::failure());
}

// The reader for a file, chosen by its first bytes; Targa has no signature
// and is known by its extension alone.
Bitmap *(*chooseReader(const unsigned char *header,
                       const char *path))(const char *, int) {
  if (png_sig_cmp(header, 0, 8) == 0)
    return File::loadPng;
  if (header[0] == 0xff && header[1] == 0xd8)
    return File::loadJpeg;
  if (header[0] == 'B' && header[1] == 'M')
    return File::loadBmp;
  if (std::strcmp(fl_filename_ext(path), ".tga") == 0)
    return File::loadTarga;
  return nullptr;
}
} // namespace

namespace File {
int loadFile(const char *path) {
  FileFormat::resetFailure();
  unsigned char header[8];
  {
    FileSP in(path, "rb");
    if (!in.get()) {
      FileFormat::failToOpen(in);
      reportFailure(path);
      // A name that exists but is not a file gets the usual message; one
      // that cannot be opened at all fails silently.
      if (in.error() == FileSP::not_regular)
        errorMessage();
      return -1;
    }
    if (std::fread(header, 1, 8, in.get()) != 8) {
      FileFormat::fail("damaged (shorter than 8 bytes)");
      reportFailure(path);
      return -1;
    }
  }

  Bitmap *(*reader)(const char *, int) = chooseReader(header, path);
  Bitmap *bmp = reader ? reader(path, Project::overscroll) : nullptr;
  if (!reader)
    FileFormat::fail("not a PNG, JPEG, BMP or Targa file");
  if (bmp && !Project::replaceImage(bmp)) {
    delete bmp;
    bmp = FileFormat::failForMemory();
  }
  if (!bmp) {
    reportFailure(path);
    if (FileFormat::failedForMemory())
      Dialog::outOfMemory();
    else
      errorMessage();
    return -1;
  }

  View *view = Gui::getView();
  if (view) {
    view->zoomFit(view->fit);
    view->drawMain(true);
  }
  Undo::init();
  return 0;
}

void load(Fl_Widget *, void *) {
  Fl_Native_File_Chooser chooser;
  const char *name = FileCommand::choose(
      chooser, Fl_Native_File_Chooser::BROWSE_FILE, "Load Image",
      "PNG Image\t*.png\n"
      "JPEG Image\t*.{jpg,jpeg}\n"
      "Bitmap Image\t*.bmp\n"
      "Targa Image\t*.tga\n",
      load_dir);
  if (name)
    loadFile(name);
}

int savePng(const char *path) {
  Dialog::pngOptions();
  PngSettings settings;
  settings.use_palette = Dialog::pngUsePalette() != 0;
  settings.use_alpha = Dialog::pngUseAlpha() != 0;
  settings.levels = Dialog::pngAlphaLevels();
  // A palette file without colours leaves an empty palette, and an indexed
  // PNG needs at least one entry.
  if (settings.use_palette && Project::palette->max < 1) {
    Dialog::message("PNG Error",
                    "The current palette has no colors to save with.");
    return 0;
  }
  if (!pngPaletteFits(settings, Project::palette->max)) {
    Dialog::message(
        "PNG Error",
        "Not enough palette entries left for this many alpha channel levels.");
    return 0;
  }
  return writePng(path, Project::bmp, Project::palette, settings);
}

int saveJpeg(const char *path) {
  // A file that cannot be written is reported before the question.
  if (!SafeFile(path).get())
    return -1;
  Dialog::jpegQuality();
  return writeJpeg(path, Project::bmp, Dialog::jpegQualityValue());
}

int saveBmp(const char *path) {
  return writeBmp(path, Project::bmp);
}

int saveTarga(const char *path) {
  return writeTarga(path, Project::bmp);
}

void save(Fl_Widget *, void *) {
  Fl_Native_File_Chooser chooser;
  const char *name = FileCommand::choose(
      chooser, Fl_Native_File_Chooser::BROWSE_SAVE_FILE, "Save Image",
      "PNG Image\t*.png\n"
      "JPEG Image\t*.jpg\n"
      "Bitmap Image\t*.bmp\n"
      "Targa Image\t*.tga\n",
      save_dir);
  if (name)
    saveAs(name, chooser.filter_value());
}

int saveAs(const char *chosen, int filter) {
  if (filter < SAVE_PNG || filter > SAVE_TARGA) {
    errorMessage();
    return -1;
  }
  // The filter decides the format, and the name follows it: scan.jpg saved
  // with the PNG filter becomes scan.png.
  char name[FileCommand::name_size];
  if (!FileCommand::nameBuffer(name, chosen, save_extensions[filter]))
    return -1;
  if (!FileCommand::mayReplace(name))
    return 1;
  const int result = save_writers[filter](name);
  if (result < 0)
    errorMessage();
  return result;
}

// A longer name is cut first, which still leaves one of its parent
// directories.
int getDirectory(char *dst, const char *src) {
  const size_t size = FileCommand::name_size;
  const bool fits = std::strlen(src) < size;
  std::snprintf(dst, size, "%s", src);
  const int len = (int)std::strlen(dst);
  if (len < 2)
    return fits ? 0 : -1;
  for (int i = len - 2; i >= 0; i--) {
    if (dst[i] == '/') {
      dst[i + 1] = 0;
      break;
    }
  }
  return fits ? 0 : -1;
}

void decodeURI(char *text) {
  int n = (int)std::strlen(text);
  for (int i = 0; i < n - 2; i++) {
    if (text[i] != '%')
      continue;
    // The number is read from the two characters that the escape replaces,
    // never from beyond them.
    const char digits[3] = {text[i + 1], text[i + 2], 0};
    unsigned value;
    if (std::sscanf(digits, "%2X", &value) != 1)
      return;
    text[i] = (char)value;
    std::memmove(text + i + 1, text + i + 3, (size_t)(n - i - 2));
    n -= 2;
  }
}
} // namespace File

namespace FileCommand {
void errorMessage() {
  Dialog::message("File Error", "An error occured during the operation.");
}

const char *choose(Fl_Native_File_Chooser &chooser,
                   Fl_Native_File_Chooser::Type type, const char *title,
                   const char *filter, char *dir) {
  chooser.type(type);
  chooser.title(title);
  chooser.filter(filter);
  chooser.options(Fl_Native_File_Chooser::PREVIEW);
  chooser.directory(dir);
  // The choosers before this one are gone, and what they showed may have
  // changed since.
  File::forgetPreviews();
  if (chooser.show() != 0)
    return nullptr;
  const char *name = chooser.filename();
  File::getDirectory(dir, name);
  return name;
}

bool nameBuffer(char *dst, const char *name, const char *ext) {
  size_t len = std::strlen(name);
  if (ext)
    len += std::strlen(ext) - std::strlen(fl_filename_ext(name));
  if (len >= (size_t)name_size) {
    errorMessage();
    return false;
  }
  std::memcpy(dst, name, std::strlen(name) + 1);
  if (ext)
    fl_filename_setext(dst, name_size, ext);
  return true;
}

bool mayReplace(const char *name) {
  // A file that may not be read would be replaced all the same, so it is
  // asked about too; a pipe or a device has no contents to lose.
  struct stat st;
  if (stat(name, &st) != 0 || !S_ISREG(st.st_mode))
    return true;
  return Dialog::choice("Replace File?",
                        "Do you want to overwrite this file?") != 0;
}
} // namespace FileCommand
