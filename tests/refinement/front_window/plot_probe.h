// The pixel probes of the live plot's tests: the pixel of a point in the
// data units of the plot pane, and whether a colour stands near a pixel.
#pragma once

#include <cstdint>

#include "platform/gui/graphics.h"
#include "refinement/front_window/model/plot_data.h"

namespace front_window_test {

struct Pixel {
  int x = 0, y = 0;
};

// The pixel of a point in the data units of the plot pane.
inline Pixel pixel_of(float x, float y) {
  gui::gr_select(tessaro::live_plot.plot_window);
  float gx, gy;
  gui::data_to_gr(x, y, gx, gy);
  Pixel p;
  gui::gr_to_pixel(gx, gy, p.x, p.y);
  return p;
}

// The colour at a pixel within radius pixels of p (inside the image).
inline bool has_colour_near(const gui::Image& img, Pixel p, std::uint32_t colour, int radius) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const int x = p.x + dx, y = p.y + dy;
      if (x >= 0 && y >= 0 && x < img.width && y < img.height && img.at(x, y) == colour) return true;
    }
  return false;
}

}  // namespace front_window_test
