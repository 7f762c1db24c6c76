// Bitmaps of the layer: loaded from BMP files or the program's embedded
// images, blank ones to draw into, captures of a window's own drawing,
// pixel arrays (1-byte palette indices, 2-byte 15-bit colours, 4-byte
// colour values; first index along x, the array's first row the picture's
// bottom row), device-independent bitmaps (the 40-byte header and the
// rows) and their BMP files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panelo/paint.h"
#include "panelo/paint_colours.h"
#include "platform/runtime/array.h"

namespace panelo {

// The program's embedded images (PNG or BMP bytes) by resource name.
void add_bitmap_resource(std::string_view name, std::vector<std::uint8_t> bytes);

struct LoadBitmapFrom {
  std::optional<std::string> file{};
  std::optional<std::string> resource{};
  int window = 0;  // its drawing, captured
};
int load_bitmap(const LoadBitmapFrom& from, int* stat = nullptr);

// 1-byte arrays: indices into the palette (entries as colour values).
bool bitmap_to_array_i1(int bitmap, rt::Array2<std::uint8_t>& pixels, const palette_record& palette,
                        int* stat = nullptr);
bool bitmap_to_array_i2(int bitmap, rt::Array2<std::int16_t>& pixels, int* stat = nullptr);
bool bitmap_to_array_i4(int bitmap, rt::Array2<std::int32_t>& pixels, int* stat = nullptr);
int array_i1_to_bitmap(const rt::Array2<std::uint8_t>& pixels, const palette_record& palette, int* stat = nullptr);
int array_i2_to_bitmap(const rt::Array2<std::int16_t>& pixels, int* stat = nullptr);

// A DIB: 40-byte header and 24-bit rows, bottom-up.
std::vector<std::uint8_t> bitmap_to_dib(int bitmap, int* stat = nullptr);
int dib_to_bitmap(const std::vector<std::uint8_t>& dib, int* stat = nullptr);
bool save_dib(const std::vector<std::uint8_t>& dib, const std::string& file, int* stat = nullptr);

}  // namespace panelo
