#ifndef PELMORA_E2E_UI_H
#define PELMORA_E2E_UI_H

#include <vector>

#include "App.h"

// Driving the toolkit's lists, menus and text fields from the keyboard.

// Picks item `index` of a list (Fl_Choice) showing item `from`: the popup
// opens on the current item, the arrows move from there.
inline void chooseItem(App &app, int x, int y, int from, int index) {
  app.click(x, y);
  app.settle(1);
  for (int i = from; i < index; i++)
    app.key("Down");
  for (int i = index; i < from; i++)
    app.key("Up");
  app.key("Return");
  app.settle(1);
}

// Runs a menu command: Alt and the menu's letter, then the arrows down to
// the item, and right into a submenu for each further level. A menu opens
// with nothing selected and a submenu with its first item selected.
inline void menu(App &app, const char *letter, const std::vector<int> &path) {
  app.key(letter, {"Alt_L"});
  app.settle(1);
  for (size_t level = 0; level < path.size(); level++) {
    if (level > 0)
      app.key("Right");
    for (int i = level > 0 ? 1 : 0; i <= path[level]; i++)
      app.key("Down");
  }
  app.key("Return");
  app.settle(1);
}

// Replaces a text field's contents and commits them with Enter.
inline void typeText(App &app, int x, int y, const char *text) {
  app.click(x, y);
  app.key("a", {"Control_L"});
  for (const char *c = text; *c; c++) {
    if (*c >= 'A' && *c <= 'Z') {
      const char lower[2] = {(char)(*c - 'A' + 'a'), 0};
      app.key(lower, {"Shift_L"});
    } else {
      const char name[2] = {*c, 0};
      app.key(name);
    }
  }
  app.key("Return");
}

#endif
