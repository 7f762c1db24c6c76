// Colour values (red in the low byte, green, blue; a top byte of 1 a
// palette index, 2 a palette-relative colour), darker colours, the
// palettes kept as data (the displays are true-colour: colours pass
// through unchanged) and background brushes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "panelo/records.h"

namespace panelo {

struct palette_record {
  int palette = 0;  // the platform object: none on true-colour displays
  std::uint32_t flags = 0;  // 0x2 changed, 0x4 animation, 0x8 a bitmap's
  std::uint16_t version = 0x300;
  std::uint16_t count = 0;
  std::array<std::uint32_t, 256> entries{};  // red, green, blue, flags bytes
};

// Components limited to 255 (no lower limit); with palette_byte the value
// with that top byte, as is.
std::uint32_t rgb(int red, int green, int blue, std::optional<bool> exact = {},
                  std::optional<int> palette_byte = {});
// Each component less percent of itself (whole numbers), at least 0.
std::uint32_t darken(std::uint32_t color, int percent);
// The colour to draw with: unchanged on a display without a palette.
std::uint32_t c_ensure_color(std::uint32_t color, std::optional<bool> force = {});

void init_palette(palette_record& record, std::optional<std::uint32_t> flags = {});
void set_palette_item(palette_record& record, std::uint32_t color, std::optional<int> index = {});
// The first of n entries equal to color; black and white never (-1).
int PaletteColorFound(const std::array<std::uint32_t, 256>& entries, int n, std::uint32_t color);
inline std::uint32_t PaletteEntry(std::uint32_t color) { return color & 0xFFFFFFu; }
// Adds the source's colours to the target, black and white entries of the
// target counting as free.
void COMBINE_PALETTES(palette_record& target, const palette_record& source);

// The layer's palette state: the palette modes (1 a bitmap's colours
// merged into the layer palette, which it then shares; 2 a bitmap keeps
// its own extended with the base colours; 3 its own with every entry
// reserved for animation; 0 its own as it is), the start-up colours, the
// layer palette and its base copy.
extern int PaletteMode;
extern int PalettePaneloColors;
palette_record& pnPalette();
palette_record& rgbPalette();
void set_palette_mode(int mode, std::optional<int> layer_colors = {});
// 1 when the record has entries and a platform object (made again after
// its entries changed; entries reserved for animation with flag 0x4 or
// mode 3), else 0.
int EnsurePalette(palette_record* record, int* stat = nullptr);
// Marks entries first .. first + count - 1 reserved and hands them to the
// record's palette object ("Unable to animate the palette" when it has
// none or the range lies outside the entries).
bool animate_palette(palette_record& record, std::optional<int> first = {}, std::optional<int> count = {},
                     int* stat = nullptr);
// A loaded bitmap's palette from its colour table (blue, green, red, 0 per
// colour): on palette displays only ("Internal error; don't need a
// palette" elsewhere); by PaletteMode the bitmap keeps it or shares the
// layer palette.
bool CreateBitmapPalette(ObjectEntry& entry, const std::uint8_t* table, int n, int* stat = nullptr);

// Brushes for backgrounds: create_brush (white solid by default, the
// program owns it) and the one default background brush.
int create_brush(std::optional<std::uint32_t> color = {}, std::optional<int> style = {},
                 std::optional<int> hatch = {});
int get_default_back_brush();

}  // namespace panelo
