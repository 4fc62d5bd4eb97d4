#ifndef PELMORA_GROUP_H
#define PELMORA_GROUP_H

#include <FL/Fl_Group.H>

// A raised panel with its title inside at the top. Left open for the
// children that follow; the caller ends it.
class Group : public Fl_Group {
public:
  Group(int x, int y, int w, int h, const char *label);

  void draw() override;
};

#endif
