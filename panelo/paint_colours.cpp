// Colour values, palettes as data and background brushes.
#include "panelo/paint_colours.h"

#include <algorithm>

#include "panelo/errors.h"
#include "panelo/paint_objects.h"
#include "panelo/startup.h"

namespace panelo {

// Builds colour values and keeps palettes as plain records, with the layer palette and its base
// copy shared by the whole program. Changing an entry through the setter or a merge raises flag
// 0x2, and EnsurePalette answers that flag with a new object number and clears it. A loaded
// bitmap's colour table becomes a record that is either kept by the bitmap or merged into the
// layer palette, as PaletteMode says. Background brushes are made here too, on top of the general
// brush objects.
std::uint32_t rgb(int red, int green, int blue, std::optional<bool> exact, std::optional<int> palette_byte) {
  const auto lim = [](int c) { return std::min(c, 255); };
  const std::uint32_t v = static_cast<std::uint32_t>(lim(red) + 256 * lim(green) + 65536 * lim(blue));
  if (palette_byte) return v + (static_cast<std::uint32_t>(*palette_byte) << 24);
  if (exact && *exact) return v;
  return c_ensure_color(v);
}

std::uint32_t darken(std::uint32_t color, int percent) {
  // Whole-number division rounds the reduction down: 10 less 15 percent loses 150 / 100 = 1 and
  // gives 9. Only the three components are passed on, so a top byte in the colour is dropped.
  const auto d = [percent](int c) { return std::max(0, c - percent * c / 100); };
  return rgb(d(color & 0xFF), d((color >> 8) & 0xFF), d((color >> 16) & 0xFF));
}

std::uint32_t c_ensure_color(std::uint32_t color, std::optional<bool>) { return color; }

void init_palette(palette_record& record, std::optional<std::uint32_t> flags) {
  record = palette_record{};
  record.flags = flags.value_or(0);
}

void set_palette_item(palette_record& record, std::uint32_t color, std::optional<int> index) {
  // Without an index the colour is appended. An index beyond the count raises the count to include
  // it, and the slots skipped keep what they held. A full palette ignores a further append.
  const int i = index.value_or(record.count);
  if (i < 0 || i > 255) return;
  record.count = static_cast<std::uint16_t>(std::max<int>(record.count, i + 1));
  record.entries[static_cast<std::size_t>(i)] = color;
  record.flags |= 0x2;
}

int PaletteColorFound(const std::array<std::uint32_t, 256>& entries, int n, std::uint32_t color) {
  // Black and white count as free slots in a merge, so they are never reported as found. The
  // comparison below covers all 32 bits, flags byte included.
  if (color == 0 || color == 0xFFFFFF) return -1;
  for (int i = 0; i < n && i < 256; ++i)
    if (entries[static_cast<std::size_t>(i)] == color) return i;
  return -1;
}

void COMBINE_PALETTES(palette_record& target, const palette_record& source) {
  // Finds the next slot to fill from i on: a black or white entry, or the one just after the last.
  // 256 means the palette is full.
  const auto free_from = [&](int i) {
    while (i < 256 && i < target.count && target.entries[static_cast<std::size_t>(i)] != 0 &&
           target.entries[static_cast<std::size_t>(i)] != 0xFFFFFF)
      ++i;
    return i;
  };
  int i = free_from(0);
  // With a target of red, black, blue and a source of red, green, red is found before slot 1 and
  // skipped, green fills slot 1, and the next free slot is 3, after blue. Source colours left when
  // the target is full are dropped.
  for (int k = 0; k < source.count && i < 256; ++k) {
    const std::uint32_t c = source.entries[static_cast<std::size_t>(k)];
    if (PaletteColorFound(target.entries, i, c) != -1) continue;
    target.entries[static_cast<std::size_t>(i)] = c;
    target.flags |= 0x2;
    if (target.count < i + 1) target.count = static_cast<std::uint16_t>(i + 1);
    i = free_from(i + 1);
  }
}

int PaletteMode = 1;
int PalettePaneloColors = 1;

palette_record& pnPalette() {
  static palette_record p;
  return p;
}
palette_record& rgbPalette() {
  static palette_record p;
  return p;
}

void set_palette_mode(int mode, std::optional<int> layer_colors) {
  PaletteMode = mode;
  // Only an explicit 0 switches the colours off; no value or any other number gives 1.
  PalettePaneloColors = layer_colors && *layer_colors == 0 ? 0 : 1;
}

namespace {
// Palette objects are numbers here: the displays draw the colours as they
// are, so an object only records that the entries were handed over.
int next_palette_object = 1;
constexpr std::uint32_t reserved_entry = 0x01000000u;
}  // namespace

int EnsurePalette(palette_record* record, int*) {
  if (!record || record->count == 0) return 0;
  // A record that has a number and no changes is left alone, so repeated calls cost nothing and
  // keep the number.
  if ((record->flags & 0x2) || !record->palette) {
    if ((record->flags & 0x4) || PaletteMode == 3)
      for (int i = 0; i < record->count; ++i) record->entries[static_cast<std::size_t>(i)] |= reserved_entry;
    // Numbers start at 1, so 0 can stand for a record without an object.
    record->palette = next_palette_object++;
    record->flags &= ~0x2u;
  }
  return 1;
}

bool animate_palette(palette_record& record, std::optional<int> first, std::optional<int> count, int* stat) {
  init_stat(stat);
  const int f = first.value_or(0);
  // Without a count the range runs to the last entry in use. A first index beyond the count makes
  // n negative, which the test below rejects.
  const int n = count.value_or(record.count - f);
  // The record needs an object already, so EnsurePalette must have succeeded on it before. The
  // limit is the 256 slots: first 250 with count 10 reaches 260 and fails.
  if (!record.palette || f < 0 || n < 0 || f + n > 256) {
    panelo_error(stat, "Unable to animate the palette");
    return false;
  }
  for (int i = f; i < f + n; ++i) record.entries[static_cast<std::size_t>(i)] |= reserved_entry;
  return true;
}

bool CreateBitmapPalette(ObjectEntry& entry, const std::uint8_t* table, int n, int* stat) {
  init_stat(stat);
  if (!NeedPalette) {
    panelo_error(stat, "Internal error; don't need a palette");
    return false;
  }
  // The old record goes first and the pointer is cleared, so the entry never points at a deleted
  // record if a later step fails.
  free_bitmap_palette(entry.palette);
  entry.palette = nullptr;
  auto* p = new palette_record;
  // Flag 0x8 marks a record made with new here, which free_bitmap_palette may delete.
  p->flags = 0x8;
  const int m = std::min(n, 256);
  const std::uint32_t reserved = PaletteMode == 3 ? reserved_entry : 0u;
  for (int i = 0; i < m; ++i) {
    const std::uint8_t* c = table + 4 * i;  // blue, green, red, 0
    p->entries[static_cast<std::size_t>(i)] = c[2] | (c[1] << 8) | (c[0] << 16) | reserved;
  }
  p->count = static_cast<std::uint16_t>(m);
  palette_record* used = p;
  if (PaletteMode == 1) {
    // The bitmap shares the layer palette, which takes its colours.
    palette_record& layer = pnPalette();
    layer.palette = 0;
    // The order matters: the layer's present colours are saved into p before the layer is reset to
    // the base colours, then p is merged back, so the base colours come first and earlier bitmaps'
    // colours follow as far as there is room. p is then no longer needed, and entry.palette stays
    // null in this mode.
    COMBINE_PALETTES(*p, layer);
    layer = rgbPalette();
    COMBINE_PALETTES(layer, *p);
    delete p;
    used = &layer;
  } else {
    // Mode 2 adds the base colours behind the bitmap's own, so the bitmap's pixel indices still
    // fit. From here the entry owns p.
    if (PaletteMode == 2) COMBINE_PALETTES(*p, rgbPalette());
    entry.palette = p;
  }
  if (!EnsurePalette(used)) {
    panelo_error(stat, "Unable to create a bitmap palette");
    return false;
  }
  return true;
}

void free_bitmap_palette(palette_record* record) {
  // Null and records without flag 0x8, such as the layer palette, are left alone.
  if (record && (record->flags & 0x8)) delete record;
}

int create_brush(std::optional<std::uint32_t> color, std::optional<int> style, std::optional<int> hatch) {
  BrushObject b;
  b.color = color.value_or(0xFFFFFF);
  b.style = style.value_or(0);
  b.hatch = hatch.value_or(4);
  return make_brush(b);
}

int get_default_back_brush() {
  // Made on the first call; later calls return the same handle, so all callers share one brush.
  static const int brush = create_brush(0xFFFFFF);
  return brush;
}

}  // namespace panelo
