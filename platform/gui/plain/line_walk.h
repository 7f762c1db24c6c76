// The pixels of a line from pixel to pixel (Bresenham), both ends
// included, in order: the one stepping of every line of the layer.
#pragma once

#include <cstdlib>

namespace gui::raster {

// Calls visit(x, y, last) for each pixel; last is true at the end pixel.
template <class Visit>
void walk_line(int x0, int y0, int x1, int y1, Visit&& visit) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    const bool last = x0 == x1 && y0 == y1;
    visit(x0, y0, last);
    if (last) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

}  // namespace gui::raster
