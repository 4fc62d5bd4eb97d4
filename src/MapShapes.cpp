#include "Map.h"

// Placeholder bodies until the rasterizers land.
void Map::rectfill(int, int, int, int, int) {}
void Map::ovalfill(int, int, int, int, int) {}
void Map::hline(int, int, int, int) {}
void Map::vline(int, int, int, int) {}
