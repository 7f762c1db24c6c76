// Bitmaps: files, resources, captures, pixel arrays and DIBs.
#include "panelo/paint_bitmaps.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "panelo/errors.h"
#include "panelo/paint_objects.h"
#include "platform/gui/plain/bmp.h"
#include "platform/gui/panes.h"
#include "platform/runtime/files.h"

namespace panelo {

namespace {

// Moves pictures between bitmap handles and their outside forms: BMP files, embedded images,
// window captures, pixel arrays and DIB bytes. Everything passes through a gui::Image: a bitmap is
// grabbed into one before it is converted, and a new bitmap is made from one at the end. Two
// templates hold the loops for the arrays, so each array form supplies only its colour conversion.
// Embedded images live in one map for the whole program and must be added before a load asks for
// them by name. Failures are reported through the status, with 0, false or an empty vector as the
// result.
std::map<std::string, std::vector<std::uint8_t>>& resources() {
  static std::map<std::string, std::vector<std::uint8_t>> r;
  return r;
}

// Copies the bitmap's pixels into img; a handle without a target gives false and leaves img as it
// was.
bool image_of(int bitmap, gui::Image& img) {
  const int t = bitmap_target(bitmap);
  if (!t) return false;
  img = gui::grab(t);
  return true;
}

// 15-bit colours: 5 bits a component, red in the high bits.
std::int16_t to_15(std::uint32_t rrggbb) {
  // Keeps the top 5 bits of each 8-bit component, so the low 3 are lost: 0xFF8040 gives 31, 16 and
  // 8, packed as 31 << 10 | 16 << 5 | 8 = 32264.
  const int r = (rrggbb >> 19) & 0x1F, g = (rrggbb >> 11) & 0x1F, b = (rrggbb >> 3) & 0x1F;
  return static_cast<std::int16_t>((r << 10) | (g << 5) | b);
}
std::uint32_t from_15(std::int16_t v) {
  // Repeats the top 3 of the 5 bits in the low end, so that full intensity returns as 255 and not
  // 248: 31 gives 248 | 7, 16 gives 128 | 4 = 132. Bit 15 is masked away, so a negative value does
  // no harm.
  const int r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
  return static_cast<std::uint32_t>((r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2));
}

template <class T, class F>
bool to_array(int bitmap, rt::Array2<T>& a, int* stat, F convert) {
  gui::Image img;
  if (!image_of(bitmap, img)) {
    panelo_error(stat, "Invalid Bitmap handle");
    return false;
  }
  // The array is indexed from 1 and its second index runs against y: in a picture 3 high, y = 0
  // goes to column 3 and y = 2 to column 1. from_array uses the same mapping, so a round trip
  // keeps the picture upright.
  a.resize(img.width, img.height);
  // The array's first row is the picture's bottom row.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) a(x + 1, img.height - y) = convert(img.at(x, y));
  return true;
}

template <class T, class F>
int from_array(const rt::Array2<T>& a, F convert) {
  gui::Image img;
  // The first index runs along x, so the array's rows are the width and its columns the height.
  img.width = a.rows();
  img.height = a.cols();
  img.pixels.resize(static_cast<std::size_t>(img.width) * img.height);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      img.pixels[static_cast<std::size_t>(y) * img.width + x] = convert(a(x + 1, img.height - y));
  return gui::bitmap_from_image(img);
}

}  // namespace

// A second image under the same name replaces the first.
void add_bitmap_resource(std::string_view name, std::vector<std::uint8_t> bytes) {
  resources()[std::string(name)] = std::move(bytes);
}

// The first source given wins, in the order file, resource, window. With none of them the result
// is 0 and no error is reported.
int load_bitmap(const LoadBitmapFrom& from, int* stat) {
  init_stat(stat);
  gui::Image img;
  std::string error;
  if (from.file) {
    const std::string name = unpadded_text(*from.file);
    if (!gui::read_bmp(name, img, error)) {
      panelo_error(stat, error);
      return 0;
    }
  } else if (from.resource) {
    auto it = resources().find(unpadded_text(*from.resource));
    // The first two bytes choose the decoder: "BM" goes to the BMP reader, anything else to the
    // general image decoder. The size test comes first so that short data is not read past its
    // end.
    const bool bmp = it != resources().end() && it->second.size() > 2 && it->second[0] == 'B' && it->second[1] == 'M';
    if (it == resources().end() || (bmp ? !gui::bmp_decode(it->second, *from.resource, img, error)
                                        : !gui::decode_image(it->second, img))) {
      panelo_error(stat, "Unable to load bitmap resource: " + unpadded_text(*from.resource));
      return 0;
    }
  } else if (from.window) {
    // Window handles count from 1 here, the gui's windows from 0.
    img = gui::grab(gui::window_drawing_area(from.window - 1));
  } else {
    return 0;
  }
  return gui::bitmap_from_image(img);
}

bool bitmap_to_array_i1(int bitmap, rt::Array2<std::uint8_t>& pixels, const palette_record& palette, int* stat) {
  return to_array(bitmap, pixels, stat, [&](std::uint32_t c) {
    // The nearest palette entry by the sum of squared differences.
    const std::uint32_t v = color_value(c);
    // An empty palette yields index 0 for each pixel. On equal distances the earlier entry stays,
    // because only a smaller one replaces it. The loop over k stops at bit 24, so the flags byte
    // of an entry has no influence.
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < palette.count; ++i) {
      const std::uint32_t e = palette.entries[static_cast<std::size_t>(i)];
      long d = 0;
      for (int k = 0; k < 24; k += 8) {
        const long u = static_cast<long>((v >> k) & 0xFF) - static_cast<long>((e >> k) & 0xFF);
        d += u * u;
      }
      if (best_d < 0 || d < best_d) best = i, best_d = d;
    }
    return static_cast<std::uint8_t>(best);
  });
}

bool bitmap_to_array_i2(int bitmap, rt::Array2<std::int16_t>& pixels, int* stat) {
  return to_array(bitmap, pixels, stat, to_15);
}

bool bitmap_to_array_i4(int bitmap, rt::Array2<std::int32_t>& pixels, int* stat) {
  return to_array(bitmap, pixels, stat, [](std::uint32_t c) { return static_cast<std::int32_t>(color_value(c)); });
}

int array_i1_to_bitmap(const rt::Array2<std::uint8_t>& pixels, const palette_record& palette, int* stat) {
  init_stat(stat);
  // The index is not compared with the palette's count, but a byte cannot pass the 256 entries.
  // PaletteEntry strips the flags byte, such as the animation mark, before the colour is
  // converted.
  return from_array(pixels, [&](std::uint8_t i) { return rrggbb(PaletteEntry(palette.entries[i])); });
}

int array_i2_to_bitmap(const rt::Array2<std::int16_t>& pixels, int* stat) {
  init_stat(stat);
  return from_array(pixels, from_15);
}

std::vector<std::uint8_t> bitmap_to_dib(int bitmap, int* stat) {
  init_stat(stat);
  gui::Image img;
  if (!image_of(bitmap, img)) {
    panelo_error(stat, "Invalid Bitmap handle");
    return {};
  }
  std::vector<std::uint8_t> file = gui::bmp_encode(img);
  // A DIB is a BMP file without its 14-byte file header.
  return std::vector<std::uint8_t>(file.begin() + 14, file.end());
}

int dib_to_bitmap(const std::vector<std::uint8_t>& dib, int* stat) {
  init_stat(stat);
  std::vector<std::uint8_t> file{'B', 'M'};
  // Puts a 14-byte file header before the DIB so the BMP decoder can read it; apart from the
  // signature its fields stay zero.
  file.resize(14, 0);
  file.insert(file.end(), dib.begin(), dib.end());
  gui::Image img;
  std::string error;
  if (!gui::bmp_decode(file, "DIB", img, error)) {
    panelo_error(stat, "Unable to create a bitmap from the DIB");
    return 0;
  }
  return gui::bitmap_from_image(img);
}

bool save_dib(const std::vector<std::uint8_t>& dib, const std::string& file, int* stat) {
  init_stat(stat);
  std::vector<std::uint8_t> b{'B', 'M'};
  // The fields read below lie at bytes 14 to 35, so the 40-byte header must be present first.
  if (dib.size() < 40) {
    panelo_error(stat, "Unable to save the DIB: " + file);
    return false;
  }
  // The file header before the DIB as held: size and the offset of the
  // rows after the headers and the colour table.
  std::uint32_t bits = dib[14] | dib[15] << 8, used = dib[32] | dib[33] << 8 | dib[34] << 16 | std::uint32_t(dib[35]) << 24;
  // Each colour in the table takes 4 bytes: with 256 colours the table is 1024 bytes and the rows
  // start at 14 + 40 + 1024 = 1078.
  const std::uint32_t table = static_cast<std::uint32_t>(gui::bmp_colour_count(static_cast<int>(bits), static_cast<int>(used))) * 4;
  const std::uint32_t size = 14 + static_cast<std::uint32_t>(dib.size()), offset = 14 + 40 + table;
  // Three 32-bit values, low byte first, follow the two signature bytes: 2 + 12 = 14, the header
  // length counted in size and offset.
  for (std::uint32_t v : {size, 0u, offset})
    for (int k = 0; k < 32; k += 8) b.push_back(static_cast<std::uint8_t>(v >> k));
  b.insert(b.end(), dib.begin(), dib.end());
  if (!rt::replace_file_contents(file, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()))) {
    panelo_error(stat, "Unable to save the DIB: " + file);
    return false;
  }
  return true;
}

}  // namespace panelo
