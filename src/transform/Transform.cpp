/*
 * Has the Resize, Scale and Rotate dialogs built, in that order.
 */
#include "transform/Transform.h"

#include "transform/Transforms.h"

namespace Transform {
void init() {
  Resize::init();
  Scale::init();
  Rotate::init();
}
} // namespace Transform
