#include "curvane/screens/shell/toolbar_pictures.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "panelo/paint_bitmaps.h"

namespace curvane {

namespace {

constexpr int side = 16;
using Picture = std::array<std::array<std::uint32_t, side>, side>;  // [y][x], RRGGBB

enum class Shape { left, right, up, down, left_stop, right_stop, inward, outward, plus, minus, tile };

struct Entry {
  const char* name;
  Shape shape;
  std::uint32_t colour;
};

// A triangle pointing left (dx -1), right, up or down, centred at (cx, cy).
void arrow(Picture& p, int cx, int cy, int dx, int dy, std::uint32_t c) {
  for (int k = 0; k < 6; ++k)
    for (int s = -k; s <= k; ++s) {
      const int x = cx + (dx != 0 ? -dx * (3 - k) : s), y = cy + (dy != 0 ? -dy * (3 - k) : s);
      if (x >= 0 && x < side && y >= 0 && y < side) p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    }
}

void bar(Picture& p, int x0, int y0, int x1, int y1, std::uint32_t c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
}

Picture draw(Shape shape, std::uint32_t c) {
  Picture p;
  for (auto& row : p) row.fill(0xC0C0C0);
  switch (shape) {
    case Shape::left: arrow(p, 8, 8, -1, 0, c); break;
    case Shape::right: arrow(p, 8, 8, 1, 0, c); break;
    case Shape::up: arrow(p, 8, 8, 0, -1, c); break;
    case Shape::down: arrow(p, 8, 8, 0, 1, c); break;
    case Shape::left_stop: arrow(p, 9, 8, -1, 0, c), bar(p, 2, 2, 3, 13, c); break;
    case Shape::right_stop: arrow(p, 6, 8, 1, 0, c), bar(p, 12, 2, 13, 13, c); break;
    case Shape::inward: arrow(p, 4, 8, 1, 0, c), arrow(p, 11, 8, -1, 0, c); break;
    case Shape::outward: arrow(p, 3, 8, -1, 0, c), arrow(p, 12, 8, 1, 0, c); break;
    case Shape::plus: bar(p, 3, 7, 12, 8, c), bar(p, 7, 3, 8, 12, c); break;
    case Shape::minus: bar(p, 3, 7, 12, 8, c); break;
    case Shape::tile: bar(p, 2, 2, 13, 13, c), bar(p, 5, 5, 10, 10, 0xFFFFFF); break;
  }
  return p;
}

// The picture as the bytes of a 24-bit BMP file (rows bottom-up, blue,
// green, red).
std::vector<std::uint8_t> bmp_bytes(const Picture& p) {
  const int row = side * 3, image = row * side;
  std::vector<std::uint8_t> b;
  auto word = [&](std::uint32_t v, int n) {
    for (int k = 0; k < n; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  b.push_back('B');
  b.push_back('M');
  word(54 + image, 4);
  word(0, 4);
  word(54, 4);
  word(40, 4);
  word(side, 4);
  word(side, 4);
  word(1, 2);
  word(24, 2);
  word(0, 4);
  word(image, 4);
  word(2835, 4);
  word(2835, 4);
  word(0, 4);
  word(0, 4);
  for (int y = side - 1; y >= 0; --y)
    for (int x = 0; x < side; ++x) {
      const std::uint32_t c = p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      b.push_back(static_cast<std::uint8_t>(c));
      b.push_back(static_cast<std::uint8_t>(c >> 8));
      b.push_back(static_cast<std::uint8_t>(c >> 16));
    }
  return b;
}

}  // namespace

void add_toolbar_pictures() {
  constexpr std::uint32_t navy = 0x000080, green = 0x008000, red = 0xA00000, teal = 0x008080, purple = 0x800080,
                          brown = 0x805000;
  static const Entry entries[] = {
      {"frame_increase", Shape::plus, navy},      {"frame_decrease", Shape::minus, navy},
      {"left_stop", Shape::left_stop, green},     {"left_arrow", Shape::left, green},
      {"right_arrow", Shape::right, green},       {"right_stop", Shape::right_stop, green},
      {"right_left", Shape::inward, green},       {"left_right", Shape::outward, green},
      {"xmin_xmax", Shape::outward, teal},        {"bas_haut", Shape::up, green},
      {"haut_bas", Shape::down, green},           {"ymin_ymax", Shape::up, teal},
      {"up_arrow", Shape::up, navy},              {"down_arrow", Shape::down, navy},
      {"profile_fit", Shape::tile, red},          {"edit_pcr", Shape::tile, navy},
      {"dossel", Shape::tile, teal},              {"gvalsum", Shape::tile, purple},
      {"gdensel", Shape::tile, brown},            {"tessaro", Shape::tile, red},
      {"open_PRF", Shape::tile, green},           {"vistel", Shape::tile, purple},
      {"tsx_toolbar", Shape::tile, brown},        {"sievra", Shape::tile, teal},
      {"view_cif", Shape::tile, navy},            {"tsx_seq", Shape::tile, red},
      {"tsx_plot_seq", Shape::tile, green},       {"tsx_plot_seq_hkl", Shape::tile, teal},
      {"tsx_plot_seq_dis", Shape::tile, purple},  {"tsx_plot_seq_mic", Shape::tile, brown},
      {"dicvol", Shape::tile, navy},              {"hkl_moins", Shape::left, red},
      {"hkl_plus", Shape::right, red},            {"PRF_moins", Shape::left, purple},
      {"PRF_plus", Shape::right, purple},         {"DIST_moins", Shape::left, brown},
      {"DIST_plus", Shape::right, brown},         {"DOS", Shape::tile, 0x000000},
      {"run_explorer", Shape::tile, 0xC08000},    {"RESET", Shape::tile, 0xFF0000},
      {"HKL_FORWARD", Shape::right, teal},        {"HKL_REWIND", Shape::left, teal},
      {"HKL_STOP", Shape::tile, teal},
  };
  for (const Entry& e : entries) panelo::add_bitmap_resource(e.name, bmp_bytes(draw(e.shape, e.colour)));
}

}  // namespace curvane
