#ifndef PELMORA_SEPARATOR_H
#define PELMORA_SEPARATOR_H

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

// A thin engraved line between panel sections.
class Separator : public Fl_Widget {
public:
  Fl_Group *group;

  Separator(Fl_Group *g, int x, int y, int w, int h, const char *label);

  void draw() override;
};

#endif
