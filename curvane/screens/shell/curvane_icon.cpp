/*
 * Paints the icon pixel by pixel and registers it as a BMP. A sum of Gaussian peaks gives the
 * curve's height in each column; there the shading goes in before the curve, and axes and ticks
 * follow at the end, so that later strokes cover earlier ones.
 */
#include "curvane/screens/shell/curvane_icon.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "panelo/paint_fonts.h"
#include "platform/gui/plain/bmp.h"

namespace curvane {

namespace {

constexpr int side = 32;
constexpr int axis_x = 2, base_y = 28;  // the axes' column and row
constexpr std::uint32_t paper = 0xFFFFFF, axes = 0x404040, curve = 0x000080, shade = 0xB8CCF0, tick = 0xC00000;

struct Peak {
  float centre, height, width;
};
constexpr Peak peaks[] = {{9.0f, 20.0f, 2.3f}, {18.5f, 13.0f, 2.0f}, {25.0f, 8.0f, 1.8f}};

// Rows of the profile above the base row at column x.
int profile_rows(int x) {
  // Starts at the flat background of 2 rows. At x = 9 the first peak adds its full 20 and the
  // others next to nothing, so the result is 22 and the curve lies on row 28 - 22 = 6.
  float h = 2.0f;
  for (const Peak& p : peaks) {
    const float u = (static_cast<float>(x) - p.centre) / p.width;
    h += p.height * std::exp(-u * u);
  }
  return static_cast<int>(std::lround(h));
}

}  // namespace

gui::Image curvane_icon_picture() {
  gui::Image img{side, side, std::vector<std::uint32_t>(side * side, paper)};
  auto put = [&img](int x, int y, std::uint32_t c) {
    if (x >= 0 && x < side && y >= 0 && y < side) img.pixels[static_cast<std::size_t>(y) * side + x] = c;
  };
  // Starts from the first column's own height, so that column gets no joining stroke.
  int previous = base_y - profile_rows(axis_x + 1);
  for (int x = axis_x + 1; x < side - 1; ++x) {
    const int y = base_y - profile_rows(x);
    for (int row = y + 1; row < base_y; ++row) put(x, row, shade);
    // The curve joined to the column before, so that steep flanks stay whole.
    for (int row = std::min(y, previous); row <= std::max(y, previous); ++row) put(x, row, curve);
    previous = y;
  }
  for (int y = 1; y <= base_y; ++y) put(axis_x, y, axes);
  for (int x = axis_x; x < side - 1; ++x) put(x, base_y, axes);
  for (const Peak& p : peaks)
    for (int y = base_y + 1; y < side - 1; ++y) put(static_cast<int>(p.centre), y, tick);
  return img;
}

void add_curvane_icon() { panelo::add_icon_resource(curvane_icon_name, gui::bmp_encode(curvane_icon_picture())); }

}  // namespace curvane
