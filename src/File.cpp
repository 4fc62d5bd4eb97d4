/*
 * Stand-alone stubs: loadFile reports -1 and decodeURI leaves its text unchanged.
 */
#include "File.h"

int File::loadFile(const char *) {
  return -1;
}
void File::decodeURI(char *) {}
