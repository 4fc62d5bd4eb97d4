#include <gtest/gtest.h>

#include "Bitmap.h"
