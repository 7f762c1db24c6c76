// Colour values, palettes as data and background brushes.
#include "panelo/paint_colours.h"

#include <algorithm>

#include "panelo/paint_objects.h"

namespace panelo {

std::uint32_t rgb(int red, int green, int blue, std::optional<bool> exact, std::optional<int> palette_byte) {
  const auto lim = [](int c) { return std::min(c, 255); };
  const std::uint32_t v = static_cast<std::uint32_t>(lim(red) + 256 * lim(green) + 65536 * lim(blue));
  if (palette_byte) return v + (static_cast<std::uint32_t>(*palette_byte) << 24);
  if (exact && *exact) return v;
  return c_ensure_color(v);
}

std::uint32_t darken(std::uint32_t color, int percent) {
  const auto d = [percent](int c) { return std::max(0, c - percent * c / 100); };
  return rgb(d(color & 0xFF), d((color >> 8) & 0xFF), d((color >> 16) & 0xFF));
}

std::uint32_t c_ensure_color(std::uint32_t color, std::optional<bool>) { return color; }

void init_palette(palette_record& record, std::optional<std::uint32_t> flags) {
  record = palette_record{};
  record.flags = flags.value_or(0);
}

void set_palette_item(palette_record& record, std::uint32_t color, std::optional<int> index) {
  const int i = index.value_or(record.count);
  if (i < 0 || i > 255) return;
  record.count = static_cast<std::uint16_t>(std::max<int>(record.count, i + 1));
  record.entries[static_cast<std::size_t>(i)] = color;
  record.flags |= 0x2;
}

int PaletteColorFound(const std::array<std::uint32_t, 256>& entries, int n, std::uint32_t color) {
  if (color == 0 || color == 0xFFFFFF) return -1;
  for (int i = 0; i < n && i < 256; ++i)
    if (entries[static_cast<std::size_t>(i)] == color) return i;
  return -1;
}

void COMBINE_PALETTES(palette_record& target, const palette_record& source) {
  const auto free_from = [&](int i) {
    while (i < 256 && i < target.count && target.entries[static_cast<std::size_t>(i)] != 0 &&
           target.entries[static_cast<std::size_t>(i)] != 0xFFFFFF)
      ++i;
    return i;
  };
  int i = free_from(0);
  for (int k = 0; k < source.count && i < 256; ++k) {
    const std::uint32_t c = source.entries[static_cast<std::size_t>(k)];
    if (PaletteColorFound(target.entries, i, c) != -1) continue;
    target.entries[static_cast<std::size_t>(i)] = c;
    target.flags |= 0x2;
    if (target.count < i + 1) target.count = static_cast<std::uint16_t>(i + 1);
    i = free_from(i + 1);
  }
}

int create_brush(std::optional<std::uint32_t> color, std::optional<int> style, std::optional<int> hatch) {
  BrushObject b;
  b.color = color.value_or(0xFFFFFF);
  b.style = style.value_or(0);
  b.hatch = hatch.value_or(4);
  return make_brush(b);
}

int get_default_back_brush() {
  static const int brush = create_brush(0xFFFFFF);
  return brush;
}

}  // namespace panelo
