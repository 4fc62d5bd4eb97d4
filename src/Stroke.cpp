/*
 * Starts a stroke with zeroed coordinates and owns its four point arrays until destruction. Their
 * contents begin uninitialised; polycount 0 marks the polygon as empty.
 */
#include "Stroke.h"

Stroke::Stroke() {
  x1 = y1 = x2 = y2 = 0;
  origin = constrain = false;
  blitx = blity = blitw = blith = 0;
  beginx = beginy = lastx = lasty = oldx = oldy = 0;
  type = 0;
  polycachex = new int[POLY_CAPACITY];
  polycachey = new int[POLY_CAPACITY];
  edgecachex = new int[EDGE_CAPACITY];
  edgecachey = new int[EDGE_CAPACITY];
  polycount = 0;
}

Stroke::~Stroke() {
  delete[] polycachex;
  delete[] polycachey;
  delete[] edgecachex;
  delete[] edgecachey;
}
