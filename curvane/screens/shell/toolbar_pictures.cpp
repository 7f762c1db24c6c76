/*
 * Gives each button name of one table a 16 x 16 picture and registers it as a bitmap resource. For
 * an entry, picture_of tries the icon theme, then the layer's glyph, then a shape that draw paints
 * with arrow and bar; image_of flattens the painted grid into the image type the other two sources
 * give. bmp_bytes packs the result as a 24-bit BMP in memory, and add_toolbar_pictures hands those
 * bytes to panelo under the entry's name.
 */
#include "curvane/screens/shell/toolbar_pictures.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "panelo/paint_bitmaps.h"
#include "platform/gui/toolbars.h"

namespace curvane {

namespace {

// Sizes the grid, the theme request and the BMP alike. The coordinates in draw are written for 16,
// and bmp_bytes adds no row padding, which is right only while side * 3 is a multiple of 4 (here
// 48).
constexpr int side = 16;
using Picture = std::array<std::array<std::uint32_t, side>, side>;  // [y][x], RRGGBB

enum class Shape { left, right, up, down, left_stop, right_stop, inward, outward, plus, minus, tile };

// A button's picture: the icon theme's of that freedesktop name, else a
// glyph of the layer's, else the shape drawn here.
struct Entry {
  const char* name;
  Shape shape;
  std::uint32_t colour;
  const char* theme = nullptr;
  std::optional<gui::Glyph> glyph = std::nullopt;
};

// A triangle pointing left (dx -1), right, up or down, centred at (cx, cy).
void arrow(Picture& p, int cx, int cy, int dx, int dy, std::uint32_t c) {
  // Line k is 2k + 1 pixels across, so the six lines run from 1 to 11 pixels.
  for (int k = 0; k < 6; ++k)
    for (int s = -k; s <= k; ++s) {
      const int x = cx + (dx != 0 ? -dx * (3 - k) : s), y = cy + (dy != 0 ? -dy * (3 - k) : s);
      if (x >= 0 && x < side && y >= 0 && y < side) p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
    }
}

// Both corners are included: (3, 7) to (12, 8) is 10 pixels by 2. There is no bounds test as in
// arrow, so the corners must lie within 0 to 15.
void bar(Picture& p, int x0, int y0, int x1, int y1, std::uint32_t c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) p[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
}

Picture draw(Shape shape, std::uint32_t c) {
  Picture p;
  // The array starts uninitialised, so the grey ground has to be filled before a shape covers part
  // of it.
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
    // A 12 x 12 square with a white 6 x 6 centre; the order matters, since the larger bar would
    // cover the smaller.
    case Shape::tile: bar(p, 2, 2, 13, 13, c), bar(p, 5, 5, 10, 10, 0xFFFFFF); break;
  }
  return p;
}

gui::Image image_of(const Picture& p) {
  gui::Image img;
  img.width = img.height = side;
  for (const auto& row : p) img.pixels.insert(img.pixels.end(), row.begin(), row.end());
  return img;
}

gui::Image picture_of(const Entry& e) {
  // An image without pixels counts as no icon, and the entry falls through to its glyph or its
  // shape.
  if (e.theme)
    if (gui::Image themed = gui::theme_icon(e.theme, side); !themed.pixels.empty()) return themed;
  if (e.glyph) return gui::glyph_image(*e.glyph);
  return image_of(draw(e.shape, e.colour));
}

// The picture as the bytes of a 24-bit BMP file (rows bottom-up, blue,
// green, red).
std::vector<std::uint8_t> bmp_bytes(const gui::Image& p) {
  // 48 bytes a row and 768 in all, so the file size written below is 54 + 768 = 822.
  const int row = side * 3, image = row * side;
  std::vector<std::uint8_t> b;
  auto word = [&](std::uint32_t v, int n) {
    // Least significant byte first, as BMP wants: word(822, 4) gives 54, 3, 0, 0.
    for (int k = 0; k < n; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  };
  b.push_back('B');
  b.push_back('M');
  word(54 + image, 4);
  word(0, 4);
  // Where the pixels start: 14 bytes of file header and the 40 of the information header that
  // comes next.
  word(54, 4);
  word(40, 4);
  word(side, 4);
  // A positive height means bottom-up rows, which is why the loop below starts from the last one.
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
      const std::uint32_t c = p.at(x, y);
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
  using G = gui::Glyph;
  // The fields are positional, so an entry with a glyph but no theme icon must write nullptr
  // before the glyph. toolbars.cpp loads its pictures by these names, so a rename has to be made
  // in both tables.
  static const Entry entries[] = {
      {"frame_increase", Shape::plus, navy},
      {"frame_decrease", Shape::minus, navy},
      {"left_stop", Shape::left_stop, green, "go-first"},
      {"left_arrow", Shape::left, green, "go-previous"},
      {"right_arrow", Shape::right, green, "go-next"},
      {"right_stop", Shape::right_stop, green, "go-last"},
      {"right_left", Shape::inward, green},
      {"left_right", Shape::outward, green},
      {"xmin_xmax", Shape::outward, teal, "zoom-fit-best"},
      {"bas_haut", Shape::up, green},
      {"haut_bas", Shape::down, green},
      {"ymin_ymax", Shape::up, teal},
      {"up_arrow", Shape::up, navy, "go-up"},
      {"down_arrow", Shape::down, navy, "go-down"},
      {"profile_fit", Shape::tile, red, nullptr, G::peak_fit},
      {"edit_pcr", Shape::tile, navy, "accessories-text-editor"},
      {"dossel", Shape::tile, teal},
      {"gvalsum", Shape::tile, purple},
      {"gdensel", Shape::tile, brown},
      {"tessaro", Shape::tile, red, "system-run"},
      {"open_PRF", Shape::tile, green, "document-open"},
      {"vistel", Shape::tile, purple},
      {"tsx_toolbar", Shape::tile, brown},
      {"sievra", Shape::tile, teal},
      {"view_cif", Shape::tile, navy},
      {"tsx_seq", Shape::tile, red},
      {"tsx_plot_seq", Shape::tile, green},
      {"tsx_plot_seq_hkl", Shape::tile, teal},
      {"tsx_plot_seq_dis", Shape::tile, purple},
      {"tsx_plot_seq_mic", Shape::tile, brown},
      {"dicvol", Shape::tile, navy},
      {"hkl_moins", Shape::left, red, nullptr, G::hkl_previous},
      {"hkl_plus", Shape::right, red, nullptr, G::hkl_next},
      {"PRF_moins", Shape::left, purple},
      {"PRF_plus", Shape::right, purple},
      {"DIST_moins", Shape::left, brown},
      {"DIST_plus", Shape::right, brown},
      {"DOS", Shape::tile, 0x000000, "utilities-terminal"},
      {"run_explorer", Shape::tile, 0xC08000, "system-file-manager"},
      {"RESET", Shape::tile, 0xFF0000, "edit-clear"},
      {"HKL_FORWARD", Shape::right, teal, "media-playback-start"},
      {"HKL_REWIND", Shape::left, teal, "media-seek-backward"},
      {"HKL_STOP", Shape::tile, teal, "media-playback-stop"},
      {"focus", Shape::outward, navy, "zoom-original"},
      {"zoom", Shape::plus, navy, "zoom-in"},
      {"exit", Shape::tile, 0xFF0000, "application-exit"},
  };
  for (const Entry& e : entries) panelo::add_bitmap_resource(e.name, bmp_bytes(picture_of(e)));
}

}  // namespace curvane
