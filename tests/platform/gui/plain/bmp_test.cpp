// BMP files: the sizes of the writer's headers and rows, the reader's
// depths and its messages, and Pillow (an independent reader and writer)
// on both sides.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/gui/plain/bmp.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

// Red steps by 37 per column, green by 91 per row, and blue is x + y, each cut to a byte. Pixel
// (2, 1) is 0x4a5b03, so swapped channels, flipped rows or a shifted column show up as wrong
// values. Rows are stored top first.
gui::Image pattern(int w, int h) {
  gui::Image img;
  img.width = w;
  img.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.pixels.push_back(((x * 37) & 0xff) << 16 | ((y * 91) & 0xff) << 8 | ((x + y) & 0xff));
  return img;
}

// The top byte is widened to unsigned before its shift, since a set high bit would otherwise land
// in the sign of an int. Nothing checks the range: o + 3 must lie inside b.
std::uint32_t le32(const std::vector<std::uint8_t>& b, int o) {
  return b[o] | b[o + 1] << 8 | b[o + 2] << 16 | std::uint32_t(b[o + 3]) << 24;
}

TEST(BmpFiles, HeaderSizesAndPaddedRows) {
  const auto b = gui::bmp_encode(pattern(100, 50));
  // Fatal on a mismatch, because the reads below index as far as byte 37.
  ASSERT_EQ(b.size(), 15054u);  // 54 + 300 * 50
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(le32(b, 2), 15054u);
  EXPECT_EQ(le32(b, 10), 54u);
  EXPECT_EQ(le32(b, 14), 40u);
  EXPECT_EQ(le32(b, 34), 15000u);
  // Three 24-bit pixels take 9 bytes, and rows are padded to a multiple of four, hence 12.
  // Likewise 33 one-bit pixels need 5 bytes and get 8.
  EXPECT_EQ(gui::bmp_row_bytes(24, 3), 12);
  EXPECT_EQ(gui::bmp_encode(pattern(3, 2)).size(), 54u + 24u);
  EXPECT_EQ(gui::bmp_row_bytes(1, 33), 8);
  // A stored count of 0 stands for the full palette of the depth, 2^8 = 256 here. A count that is
  // given is kept, and 24-bit files have no palette.
  EXPECT_EQ(gui::bmp_colour_count(8, 0), 256);
  EXPECT_EQ(gui::bmp_colour_count(4, 5), 5);
  EXPECT_EQ(gui::bmp_colour_count(24, 0), 0);
  // Rows are bottom-up: the first row in the file is the picture's last.
  const auto c = gui::bmp_encode(pattern(3, 2));
  // Pixel (0, 1) is 0x005b01. Its bytes lie in the file as blue, green, red, so offset 54 holds
  // blue and 56 holds red.
  const std::uint32_t p = pattern(3, 2).at(0, 1);
  EXPECT_EQ(c[54], p & 0xff);
  EXPECT_EQ(c[56], p >> 16);
}

TEST(BmpFiles, ReadsBackWhatItWritesAndReportsBadFiles) {
  const gui::Image img = pattern(7, 5);
  ASSERT_TRUE(gui::write_bmp(img, "a.bmp"));
  gui::Image back;
  std::string err;
  ASSERT_TRUE(gui::read_bmp("a.bmp", back, err)) << err;
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.pixels, img.pixels);

  struct Case {
    std::string content, message;
  } cases[] = {
      {"XM" + std::string(60, '\0'), "Unable to read a bitmap header for file: bad.bmp"},
      {"BM", "Unable to read a bitmap header for file: bad.bmp"},
      {"BM" + std::string(30, '\0'), "Unable to create bitmap from bitmap file: bad.bmp"},
  };
  for (const Case& c : cases) {
    klvr_test::write_file("bad.bmp", c.content);
    EXPECT_FALSE(gui::read_bmp("bad.bmp", back, err));
    EXPECT_EQ(err, c.message);
  }
  // Rows cut short.
  auto b = gui::bmp_encode(img);
  // A row of 7 pixels is 21 bytes padded to 24. Dropping 5 bytes therefore goes past the 3 of
  // padding and takes 2 bytes of the last pixel.
  b.resize(b.size() - 5);
  EXPECT_FALSE(gui::bmp_decode(b, "cut.bmp", back, err));
  EXPECT_EQ(err, "Unable to create bitmap from bitmap file: cut.bmp");
  EXPECT_FALSE(gui::read_bmp("none.bmp", back, err));
  EXPECT_EQ(err, "Can't open bitmap file: none.bmp");
}

TEST(BmpFiles, PillowReadsOursAndWeReadPillowsDepths) {
  const gui::Image img = pattern(13, 6);
  ASSERT_TRUE(gui::write_bmp(img, "ours.bmp"));
  // The order of the prints is what the reads below rely on: one line of format, mode and size,
  // the pixels of ours.bmp, then for p8, p1 and p4 the name followed by its pixels.
  const char* code = R"(
import sys
from PIL import Image
im = Image.open('ours.bmp')
print(im.format, im.mode, im.size[0], im.size[1])
print(' '.join('%06x' % (r << 16 | g << 8 | b) for (r, g, b) in im.convert('RGB').getdata()))
src = im.convert('RGB')
src.save('p24.bmp')
src.quantize(colors=16).save('p8.bmp')
src.convert('1').save('p1.bmp')
src.quantize(colors=16).convert('P').save('p4.bmp', bits=4)
for n in ('p8', 'p1', 'p4'):
    print(n, ' '.join('%06x' % (r << 16 | g << 8 | b) for (r, g, b) in Image.open(n + '.bmp').convert('RGB').getdata()))
)";
  const auto r = klvr_test::run_python_code(code);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  std::string fmt, mode;
  int w = 0, h = 0;
  out >> fmt >> mode >> w >> h;
  EXPECT_EQ(fmt, "BMP");
  EXPECT_EQ(mode, "RGB");
  EXPECT_EQ(w, 13);
  EXPECT_EQ(h, 6);
  for (std::uint32_t p : img.pixels) {
    std::string hex;
    out >> hex;
    EXPECT_EQ(std::stoul(hex, nullptr, 16), p);
  }
  gui::Image back;
  std::string err;
  ASSERT_TRUE(gui::read_bmp("p24.bmp", back, err)) << err;
  EXPECT_EQ(back.pixels, img.pixels);
  // Pillow's palette files, each against Pillow's own reading of them.
  for (int k = 0; k < 3; ++k) {
    std::string name;
    out >> name;
    ASSERT_TRUE(gui::read_bmp(name + ".bmp", back, err)) << err;
    // Each file must use up exactly 13 * 6 = 78 numbers of the output. With another count the next
    // name would be read as a pixel, so the test stops here.
    ASSERT_EQ(back.pixels.size(), img.pixels.size()) << name;
    for (std::uint32_t p : back.pixels) {
      std::string hex;
      out >> hex;
      EXPECT_EQ(std::stoul(hex, nullptr, 16), p) << name;
    }
  }
}

}  // namespace
