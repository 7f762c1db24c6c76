// BMP files: 24-bit writer, reader of the uncompressed depths.
#include "platform/gui/plain/bmp.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/runtime/files.h"

namespace gui {

namespace {

// Low byte first, as BMP files store numbers: 0x1234 goes out as 34 12. The casts drop everything
// above bit 15.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xffffu);
  put16(b, v >> 16);
}
// The caller makes sure that the bytes from o on exist; bmp_decode compares the file size with the
// header length before it reads the fields.
std::uint32_t get16(const std::vector<std::uint8_t>& b, std::size_t o) { return b[o] | (b[o + 1] << 8); }
std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t o) { return get16(b, o) | (get16(b, o + 2) << 16); }

}  // namespace

// Rounds the bits up to whole 32-bit words, then counts bytes: 5 pixels of 24 bits are 120 bits,
// (120 + 31) / 32 = 4 words, 16 bytes. The product is taken in long long so that it cannot
// overflow an int.
int bmp_row_bytes(int bits, int width) {
  return static_cast<int>(((static_cast<long long>(bits) * width + 31) / 32) * 4);
}

int bmp_colour_count(int bits, int colours_used) {
  if (colours_used != 0) return colours_used;
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

std::vector<std::uint8_t> bmp_encode(const Image& img) {
  const int row = bmp_row_bytes(24, img.width);
  const std::uint32_t image = static_cast<std::uint32_t>(row) * img.height;
  std::vector<std::uint8_t> b;
  b.reserve(54 + image);
  b.push_back('B');
  b.push_back('M');
  put32(b, 54 + image);
  put32(b, 0);
  // The pixels start at byte 54, 14 + 40, since a 24-bit file has no colour table.
  put32(b, 54);
  put32(b, 40);
  put32(b, img.width);
  // A positive height declares the rows bottom-up, so the loop below has to start with the last
  // line of the image.
  put32(b, img.height);
  put16(b, 1);
  put16(b, 24);
  put32(b, 0);
  put32(b, image);
  put32(b, 3780);  // 96 dpi in pixels per metre
  put32(b, 3780);
  put32(b, 0);
  put32(b, 0);
  for (int y = img.height - 1; y >= 0; --y) {
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t p = img.at(x, y);
      // Blue, green, red is the order in the file; the top byte of the pixel is left out.
      b.push_back(static_cast<std::uint8_t>(p));
      b.push_back(static_cast<std::uint8_t>(p >> 8));
      b.push_back(static_cast<std::uint8_t>(p >> 16));
    }
    for (int k = img.width * 3; k < row; ++k) b.push_back(0);
  }
  return b;
}

bool write_bmp(const Image& img, const std::string& path) {
  const std::vector<std::uint8_t> b = bmp_encode(img);
  if (!rt::replace_file_contents(path, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()))) {
    return false;
  }
  return true;
}

// The image is touched only after the last check, so a failed call leaves it as it was and sets
// just the error.
bool bmp_decode(const std::vector<std::uint8_t>& b, const std::string& name, Image& img, std::string& error) {
  if (b.size() < 14 || b[0] != 'B' || b[1] != 'M') {
    error = "Unable to read a bitmap header for file: " + name;
    return false;
  }
  const std::string bad = "Unable to create bitmap from bitmap file: " + name;
  if (b.size() < 14 + 12) {
    error = bad;
    return false;
  }
  const std::uint32_t hsize = get32(b, 14);
  const bool core = hsize == 12;
  // Headers longer than 40 bytes are accepted; their further fields are skipped because the colour
  // table is looked for at 14 + hsize.
  if (!core && (hsize < 40 || b.size() < 14 + std::size_t(hsize))) {
    error = bad;
    return false;
  }
  // The core header holds 16-bit unsigned sizes. The longer ones hold signed 32-bit sizes, where a
  // negative height means that the top row comes first.
  const long long width = core ? get16(b, 18) : static_cast<std::int32_t>(get32(b, 18));
  long long height = core ? get16(b, 20) : static_cast<std::int32_t>(get32(b, 22));
  const int bits = static_cast<int>(core ? get16(b, 24) : get16(b, 28));
  const std::uint32_t compression = core ? 0 : get32(b, 30);
  const bool top_down = height < 0;
  if (top_down) height = -height;
  if (width <= 0 || height <= 0 || width > 32768 || height > 32768 || compression != 0 ||
      (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
    error = bad;
    return false;
  }
  // The core header has no count of colours, so 0 asks for the full table, 16 entries at 4 bits.
  const int colours = bits <= 8 ? bmp_colour_count(bits, core ? 0 : static_cast<int>(get32(b, 46))) : 0;
  const int entry = core ? 3 : 4;
  const std::size_t table = 14 + hsize;
  const int row = bmp_row_bytes(bits, static_cast<int>(width));
  // The rows start right after the colour table.
  const std::size_t rows = table + static_cast<std::size_t>(colours) * entry;
  if (colours > 256 || b.size() < rows + static_cast<std::size_t>(row) * height) {
    error = bad;
    return false;
  }
  img.width = static_cast<int>(width);
  img.height = static_cast<int>(height);
  img.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  for (long long r = 0; r < height; ++r) {
    const std::size_t o = rows + static_cast<std::size_t>(r) * row;
    const long long y = top_down ? r : height - 1 - r;
    for (long long x = 0; x < width; ++x) {
      std::uint32_t p;
      if (bits >= 24) {
        const std::size_t q = o + static_cast<std::size_t>(x) * (bits / 8);
        p = (b[q + 2] << 16) | (b[q + 1] << 8) | b[q];
      } else {
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 gives bit 12:
        // byte 1, shift 8 - 4 - 4 = 0, the low half.
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const int shift = 8 - bits - static_cast<int>(bit % 8);
        const int index = (b[o + bit / 8] >> shift) & ((1 << bits) - 1);
        // An index beyond a shortened table turns black, since the bytes there already belong to
        // the rows.
        if (index >= colours) {
          p = 0;
        } else {
          const std::size_t q = table + static_cast<std::size_t>(index) * entry;
          p = (b[q + 2] << 16) | (b[q + 1] << 8) | b[q];
        }
      }
      img.pixels[static_cast<std::size_t>(y) * width + x] = p;
    }
  }
  return true;
}

bool read_bmp(const std::string& path, Image& img, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "Can't open bitmap file: " + path;
    return false;
  }
  // The extra parentheses round the first argument keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  return bmp_decode(b, path, img, error);
}

}  // namespace gui
