/*
 * Declares a text label that remembers the group it is placed in.
 */
#ifndef PELMORA_STATIC_TEXT_H
#define PELMORA_STATIC_TEXT_H

#include <FL/Fl_Box.H>
#include <FL/Fl_Group.H>

// A frameless centred label.
class StaticText : public Fl_Box {
public:
  Fl_Group *group;

  StaticText(Fl_Group *g, int x, int y, int w, int h, const char *label);
};

#endif
