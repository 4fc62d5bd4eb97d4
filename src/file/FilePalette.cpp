// Load Palette and Save Palette: GIMP palette files from the menu.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "app/Project.h"
#include "file/File.h"
#include "file/FileCommand.h"
#include "file/FileSP.h"
#include "palette/Palette.h"
#include "ui/Dialog.h"
#include "ui/GuiHooks.h"

using FileCommand::errorMessage;

namespace {
char pal_load_dir[FileCommand::name_size] = ".";
char pal_save_dir[FileCommand::name_size] = ".";

const char *const palette_filter = "GIMP Palette\t*.gpl\n";
} // namespace

namespace File {
void loadPalette() {
  Fl_Native_File_Chooser chooser;
  const char *name =
      FileCommand::choose(chooser, Fl_Native_File_Chooser::BROWSE_FILE,
                          "Load Palette", palette_filter, pal_load_dir);
  if (name)
    loadPaletteFile(name);
}

int loadPaletteFile(const char *chosen) {
  char name[FileCommand::name_size];
  if (!FileCommand::nameBuffer(name, chosen))
    return -1;
  char header[12];
  size_t got;
  {
    FileSP in(name, "r");
    if (!in.get())
      return 1;
    got = std::fread(header, 1, sizeof(header), in.get());
  }
  if (got < sizeof(header)) {
    errorMessage();
    return -1;
  }
  // Anything else is not taken for a palette, and is left alone quietly.
  if (std::memcmp(header, "GIMP Palette", sizeof(header)) != 0)
    return 1;
  // Read into a palette of its own, so that a table that finds no memory
  // leaves the current palette whole.
  std::unique_ptr<Palette> loaded;
  try {
    loaded.reset(new Palette());
    if (loaded->load(name) < 0) {
      errorMessage();
      return -1;
    }
  } catch (const std::bad_alloc &) {
    Dialog::outOfMemory();
    return -1;
  }
  Project::palette->swap(loaded.get());
  Gui::drawPalette();
  return 0;
}

void savePalette() {
  Fl_Native_File_Chooser chooser;
  const char *name =
      FileCommand::choose(chooser, Fl_Native_File_Chooser::BROWSE_SAVE_FILE,
                          "Save Palette", palette_filter, pal_save_dir);
  if (name)
    savePaletteFile(name);
}

int savePaletteFile(const char *chosen) {
  char name[FileCommand::name_size];
  if (!FileCommand::nameBuffer(name, chosen, ".gpl"))
    return -1;
  if (!FileCommand::mayReplace(name))
    return 1;
  if (Project::palette->save(name) < 0) {
    errorMessage();
    return -1;
  }
  return 0;
}
} // namespace File
