/*
 * Reads the command line, starts the toolkit and the program's modules, loads an optional image
 * and runs the event loop. The dark theme is set first, and a --theme option then overrides it.
 * Returns from main go through finish, which frees the painting objects and passes the status on:
 * 0 for --version and --help, 1 for a bad option or a failed load, otherwise the event loop's
 * result.
 */
#include <FL/Fl.H>
#include <FL/Fl_Shared_Image.H>
#include <getopt.h>

#include <cstdio>
#include <cstring>

#include "app/Project.h"
#include "app/Version.h"
#include "file/File.h"
#include "fx/FX.h"
#include "paint/Undo.h"
#include "transform/Transform.h"
#include "ui/Dialog.h"
#include "ui/Gui.h"

namespace {
const struct option long_options[] = {{"theme", required_argument, 0, 0},
                                      {"version", no_argument, 0, 0},
                                      {"help", no_argument, 0, 0},
                                      {0, 0, 0, 0}};

// Must keep the order of long_options: its entries all make getopt_long return 0, so the index
// alone tells them apart. For --version, option_index is 1.
enum { OPTION_THEME, OPTION_VERSION, OPTION_HELP };

void printUsage(FILE *out) {
  std::fputs("\n"
             "Usage: pelmora [OPTIONS] filename\n"
             "\n"
             "Options:\n"
             "  --theme=dark\t\t use dark theme\n"
             "  --theme=light\t\t use light theme\n"
             "\n",
             out);
}

// The five theme colours, in the order they are set: background,
// background 2, foreground, inactive, selection.
const int theme_indices[5] = {49, 7, 0, 8, 15};
const unsigned char dark_colors[5][3] = {{80, 80, 80},
                                         {64, 64, 64},
                                         {248, 248, 248},
                                         {128, 128, 128},
                                         {248, 248, 248}};
const unsigned char light_colors[5][3] = {
    {224, 224, 224}, {192, 192, 192}, {0, 0, 0}, {128, 128, 128}, {64, 64, 64}};

// Row i of colors goes to the colour slot theme_indices[i]: in the dark theme, row 1 sets slot 7
// to 64, 64, 64.
void applyTheme(int theme, const unsigned char colors[5][3],
                Fl_Color highlight) {
  Project::theme = theme;
  for (int i = 0; i < 5; i++)
    Fl::set_color(theme_indices[i], colors[i][0], colors[i][1], colors[i][2]);
  Project::theme_highlight_color = (int)0xff804000;
  // The highlight mixed into the panel grey at weight 96: lightened over the
  // dark grey, darkened over the light one.
  Project::fltk_theme_highlight_color = highlight;
}

void setDarkTheme() {
  applyTheme(1, dark_colors, fl_rgb_color(80, 119, 159));
}

// Can be called before Project::init, because the objects it frees exist from static
// initialisation on.
int finish(int status) {
  Project::free();
  return status;
}
} // namespace

int main(int argc, char *argv[]) {
  setDarkTheme();

  int option_index = 0;
  // Silences getopt's own error messages; the usage text is printed instead.
  opterr = 0;
  for (;;) {
    const int c = getopt_long(argc, argv, "", long_options, &option_index);
    if (c == -1)
      break;
    // An unknown option or a missing argument comes back as '?', not 0.
    if (c != 0) {
      printUsage(stderr);
      return finish(1);
    }
    switch (option_index) {
    case OPTION_THEME:
      if (std::strcmp(optarg, "dark") == 0) {
        setDarkTheme();
      } else if (std::strcmp(optarg, "light") == 0) {
        applyTheme(0, light_colors, fl_rgb_color(145, 185, 224));
      } else {
        std::fprintf(stderr, "Unknown theme: \"%s\"\n", optarg);
        printUsage(stderr);
        return finish(1);
      }
      break;
    case OPTION_VERSION:
      std::printf("Pelmora %s\n", PELMORA_VERSION);
      return finish(0);
    case OPTION_HELP:
      printUsage(stdout);
      return finish(0);
    }
  }

  // The visual has to be chosen before the first window is shown.
  Fl::visual(FL_DOUBLE);
  Fl::scheme("gtk+");

  // Previews in the file choosers.
  Fl_Shared_Image::add_handler(File::previewJpeg);
  Fl_Shared_Image::add_handler(File::previewPng);
  Fl_Shared_Image::add_handler(File::previewBmp);
  Fl_Shared_Image::add_handler(File::previewTarga);
  Fl_Shared_Image::add_handler(File::previewGimpPalette);

  // Creates the default picture, which stays when no file is named.
  Project::init();
  Undo::init();
  Dialog::init();
  FX::init();
  Transform::init();
  Gui::init();

  // A failed load ends with a failing status, so that a script starting the
  // program on a file can tell it was not opened.
  if (optind < argc && File::loadFile(argv[optind]) < 0) {
    // The window has not been shown yet, so a failed load exits without one appearing.
    std::printf("Could not load image: %s\n", argv[optind]);
    return finish(1);
  }

  Gui::show();
  return finish(Fl::run());
}
