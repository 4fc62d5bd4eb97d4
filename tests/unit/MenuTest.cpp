/*
 * Fills a menu bar through Gui::addMenuItems without opening a window, then walks the resulting
 * item array and compares it with a fixed table. Commands are collected with their path and
 * divider flag, and top menus are collected apart, so both the order inside the menus and the
 * order of the menus are checked. A command that is added, moved or renamed needs the same change
 * in the table.
 */
#include <gtest/gtest.h>

#include <FL/Fl_Menu_Bar.H>

#include <cstring>
#include <string>
#include <vector>

#include "ui/Gui.h"

namespace {
struct Entry {
  std::string path;
  bool divider;
};

// Every command of the main menu in order, under the menu it joins: a path
// element with or without "&" names the same menu, so "Palette/Presets/..."
// lands in "&Palette".
const std::vector<Entry> expected = {
    {"&File/New...", false},
    {"&File/&Open...", false},
    {"&File/&Save...", true},
    {"&File/&Quit...", false},
    {"&Edit/Undo (Ctrl+Z)", false},
    {"&Edit/Redo (Shift+Ctrl+Z)", true},
    {"&Edit/Clear/Transparent", false},
    {"&Edit/Clear/Paint Color", false},
    {"&Edit/Clear/Black", false},
    {"&Edit/Clear/White", false},
    {"&Image/Flip &Horizontal", false},
    {"&Image/Flip &Vertical", true},
    {"&Image/Resize...", false},
    {"&Image/Scale...", false},
    {"&Image/Rotate...", false},
    {"&Palette/&Open...", false},
    {"&Palette/&Save...", true},
    {"&Palette/&Create From Image...", false},
    {"&Palette/&Apply to Image...", true},
    {"&Palette/Presets/Default", false},
    {"&Palette/Presets/Black and White", false},
    {"&Palette/Presets/Web Safe", false},
    {"&Palette/Presets/3-level RGB", false},
    {"&Palette/Presets/4-level RGB", false},
    {"&Palette/Presets/3-3-2", false},
    {"&Palette/Sort", true},
    {"&Palette/&Editor... (Ctrl+E)", false},
    {"F&X/Normalize", false},
    {"F&X/Equalize", false},
    {"F&X/Value Stretch", false},
    {"F&X/Saturate", false},
    {"F&X/Rotate Hue...", false},
    {"F&X/Invert", false},
    {"F&X/Invert Alpha", false},
    {"F&X/Auto-Correct...", false},
    {"F&X/Correction Matrix", false},
    {"F&X/Restore...", false},
    {"F&X/Remove Dust...", false},
    {"F&X/Desaturate", false},
    {"F&X/Colorize", false},
    {"F&X/Stained Glass...", false},
    {"F&X/Gaussian Blur...", false},
    {"F&X/Sharpen...", false},
    {"F&X/Unsharp Mask...", false},
    {"F&X/Convolution Matrix...", false},
    {"F&X/Artistic...", false},
    {"F&X/Forward FFT", false},
    {"F&X/Inverse FFT", false},
    {"&Help/&About...", false},
};
} // namespace

TEST(MainMenu, EveryCommandInOrderWithItsDividers) {
  Fl_Menu_Bar bar(0, 0, 800, 24);
  Gui::addMenuItems(&bar);
  std::vector<Entry> found;
  std::vector<std::string> tops;
  for (const Fl_Menu_Item *m = bar.menu(); m && m < bar.menu() + bar.size();
       m++) {
    // Items without a label end a submenu or the whole array. The array is flat, so stepping over
    // them visits nested commands without recursion.
    if (!m->label())
      continue;
    char path[256];
    // A result of 0 means the item was found and its path fitted the buffer, so a path that is too
    // long fails here.
    ASSERT_EQ(bar.item_pathname(path, sizeof(path), m), 0);
    if (m->submenu()) {
      // The search starts at index 1 so that a leading slash does not count. "&Edit/Clear" has a
      // slash at index 5 and is left out, while "&Edit" has none and is a top menu.
      if (!std::string(path).empty() &&
          std::string(path).find('/', 1) == std::string::npos)
        tops.push_back(path);
      continue;
    }
    ASSERT_NE(m->callback(), nullptr) << path;
    found.push_back(
        {path + (path[0] == '/' ? 1 : 0), (m->flags & FL_MENU_DIVIDER) != 0});
  }
  // Stops the test on a mismatch, because the loop below indexes both lists by the same i.
  ASSERT_EQ(found.size(), expected.size());
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_EQ(found[i].path, expected[i].path) << i;
    EXPECT_EQ(found[i].divider, expected[i].divider) << expected[i].path;
  }
  const std::vector<std::string> menus = {"&File",    "&Edit", "&Image",
                                          "&Palette", "F&X",   "&Help"};
  EXPECT_EQ(tops, menus);
}
