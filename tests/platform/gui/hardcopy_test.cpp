// The hard copy of one figure (frame, a polyline, a filled rectangle and a
// text) in every format, read back by readers that share nothing with the
// writers: PNG and BMP by the layer's readers and Pillow, PCX by Pillow
// (8-bit with a palette and 24-bit), PostScript rasterised by ghostscript,
// PDF by poppler's pdftoppm, SVG through xml.etree and Pillow, DXF by
// ezdxf; CGM against a golden of its bytes and a decoder of its elements
// written here. Also the file names, the temporary names and the failures.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/plain/bmp.h"
#include "platform/gui/plain/hardcopy.h"
#include "platform/gui/plain/hardcopy_writers.h"
#include "tests/support/files.h"
#include "tests/support/gui_driver.h"
#include "tests/support/oracle.h"

namespace fs = std::filesystem;
using gui::HardcopyFormat;

namespace {

constexpr int fig_w = 240, fig_h = 160;

// The figure on the selected target; many colours when shaded (a ramp of
// 300 vertical lines, for the 24-bit PCX).
void figure(bool shaded = false) {
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, fig_w, fig_h);
  gui::gr_background_rgb(0xffffff);
  gui::gr_clear();
  if (shaded) {
    for (int i = 0; i < fig_w; ++i) {
      gui::gr_colour_rgb(gui::colour_ramp(0x102030, 0xf0a050, i / float(fig_w - 1)) + (i % 3));
      gui::gr_line(i + 0.5f, 0.0f, i + 0.5f, fig_h * 0.5f);
    }
  }
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_colour_rgb(0x000000);
  gui::gr_rectangle(10.0f, 10.0f, 230.0f, 150.0f);
  gui::pg_area(10.0f, 10.0f, 230.0f, 150.0f);
  gui::pg_units(0.0f, 0.0f, 10.0f, 10.0f);
  const std::array<float, 5> x{1, 3, 5, 7, 9}, y{2, 8, 3, 9, 5};
  gui::gr_colour_rgb(0x0000ff);
  gui::pg_polyline(rt::View1<const float>(x.data(), 5), rt::View1<const float>(y.data(), 5));
  gui::gr_fill_style(gui::FillStyle::solid);
  gui::gr_colour_rgb(0xff8000);
  gui::gr_rectangle(150.0f, 20.0f, 200.0f, 60.0f);
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_colour_rgb(0x008000);
  gui::gr_text_font(102, 0);
  gui::gr_text_size(0.04f, 0.1f);
  gui::gr_text(20.0f, 130.0f, "Hard copy 1.5");
}

class Hardcopy : public ::testing::Test {
 protected:
  void SetUp() override {
    klvr_gui_test::start();
    dir_ = fs::absolute(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Writes the figure in a format; returns its picture as drawn.
  static gui::Image write(HardcopyFormat format, const fs::path& path, bool shaded = false) {
    const int bmp = gui::hardcopy_begin(format, path.string(), fig_w, fig_h, "Figure");
    EXPECT_NE(bmp, 0);
    EXPECT_EQ(gui::gr_selected(), bmp);
    figure(shaded);
    const gui::Image picture = gui::grab(bmp);
    std::string message;
    EXPECT_TRUE(gui::hardcopy_end(message)) << message;
    EXPECT_EQ(message, "");
    EXPECT_FALSE(gui::hardcopy_open());
    return picture;
  }
  // The picture an oracle read from a file.
  static gui::Image oracle(const std::string& kind, const fs::path& file, std::string* said = nullptr) {
    const fs::path out = file.string() + ".read.png";
    const auto r = klvr_test::run_python("tests/platform/gui/oracles/hardcopy_read.py", {kind, file.string(), out.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    if (said) *said = r.out;
    gui::Image img;
    EXPECT_TRUE(gui::read_png(out.string(), img)) << out;
    return img;
  }
  fs::path dir_;
};

// Pixels off by more than 16 in a channel (the text tolerance allows 0.5%
// of them); -1 when the sizes differ.
long differing(const gui::Image& a, const gui::Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long n = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i)
    for (int shift : {0, 8, 16}) {
      const int ca = int((a.pixels[i] >> shift) & 0xff), cb = int((b.pixels[i] >> shift) & 0xff);
      if (std::abs(ca - cb) > 16) {
        ++n;
        break;
      }
    }
  return n;
}
bool within_text_tolerance(const gui::Image& a, const gui::Image& b) {
  const long n = differing(a, b);
  return n >= 0 && n <= long(0.005 * double(a.pixels.size()));
}
void expect_equal(const gui::Image& got, const gui::Image& want) {
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  for (std::size_t i = 0; i < want.pixels.size(); ++i)
    ASSERT_EQ(got.pixels[i] & 0xffffffu, want.pixels[i] & 0xffffffu) << "pixel " << i % want.width << ", "
                                                                       << i / want.width;
}

TEST_F(Hardcopy, RasterFilesReadBackPixelEqual) {
  const gui::Image png_pic = write(HardcopyFormat::raster, dir_ / "fig.png");
  gui::Image back;
  ASSERT_TRUE(gui::read_png((dir_ / "fig.png").string(), back));
  expect_equal(back, png_pic);
  expect_equal(oracle("pil", dir_ / "fig.png"), png_pic);

  const gui::Image bmp_pic = write(HardcopyFormat::raster, dir_ / "fig.BMP");
  std::string error, said;
  ASSERT_TRUE(gui::read_bmp((dir_ / "fig.BMP").string(), back, error)) << error;
  expect_equal(back, bmp_pic);
  expect_equal(oracle("pil", dir_ / "fig.BMP", &said), bmp_pic);
  EXPECT_EQ(said.substr(0, 4), "BMP ");

  // Few colours: 8 bits with a palette; the ramp: 24 bits in three planes.
  const gui::Image pcx_pic = write(HardcopyFormat::raster, dir_ / "fig.pcx");
  expect_equal(oracle("pil", dir_ / "fig.pcx", &said), pcx_pic);
  EXPECT_EQ(said, "PCX P 240 160\n");
  const gui::Image shaded = write(HardcopyFormat::raster, dir_ / "shaded.pcx", true);
  expect_equal(oracle("pil", dir_ / "shaded.pcx", &said), shaded);
  EXPECT_EQ(said, "PCX RGB 240 160\n");
  // Nothing left under a temporary name.
  for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos);
}

TEST_F(Hardcopy, PostScriptAndPdfRasteriseToThePicture) {
  const gui::Image ps_pic = write(HardcopyFormat::postscript, dir_ / "fig");
  ASSERT_TRUE(fs::exists(dir_ / "fig.ps"));  // the extension added
  EXPECT_EQ(klvr_test::read_file(dir_ / "fig.ps").substr(0, 15), "%!PS-Adobe-3.0\n");
  const std::string ps_png = (dir_ / "ps.png").string();
  auto r = klvr_test::run_process("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r72",
                                                  "-g240x160", "-sOutputFile=" + ps_png, (dir_ / "fig.ps").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  gui::Image img;
  ASSERT_TRUE(gui::read_png(ps_png, img));
  EXPECT_TRUE(within_text_tolerance(img, ps_pic)) << differing(img, ps_pic) << " pixels differ";

  // The PDF writer keeps its pages as JPEG images, four device pixels to a
  // picture pixel: rendered at that resolution, every block of 4 x 4 has
  // on average the colour of its picture pixel, and the solid parts are
  // that colour.
  const gui::Image pdf_pic = write(HardcopyFormat::pdf, dir_ / "fig.pdf");
  r = klvr_test::run_process("/usr/bin/pdftoppm",
                             {"-r", "288", "-png", "-singlefile", (dir_ / "fig.pdf").string(), (dir_ / "pdf").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(gui::read_png((dir_ / "pdf.png").string(), img));
  ASSERT_EQ(img.width, 4 * fig_w);
  ASSERT_EQ(img.height, 4 * fig_h);
  double total = 0.0;
  for (int y = 0; y < fig_h; ++y)
    for (int x = 0; x < fig_w; ++x)
      for (int shift : {0, 8, 16}) {
        int sum = 0;
        for (int k = 0; k < 16; ++k) sum += int((img.at(4 * x + k % 4, 4 * y + k / 4) >> shift) & 0xff);
        total += std::abs(sum / 16.0 - double((pdf_pic.at(x, y) >> shift) & 0xff));
      }
  EXPECT_LT(total / (3.0 * fig_w * fig_h), 6.0);
  int px = 0, py = 0;
  gui::hardcopy_begin(HardcopyFormat::pdf, (dir_ / "unused").string(), fig_w, fig_h);
  gui::gr_units(0.0f, 0.0f, fig_w, fig_h);
  gui::gr_to_pixel(175.0f, 40.0f, px, py);
  int fx = 0, fy = 0;  // on the frame's top edge
  gui::gr_to_pixel(120.0f, 150.0f, fx, fy);
  gui::hardcopy_abort();
  const auto near = [](std::uint32_t a, std::uint32_t b) { return differing({1, 1, {a}}, {1, 1, {b}}) == 0; };
  EXPECT_TRUE(near(img.at(4 * px + 2, 4 * py + 2), 0xff8000)) << std::hex << img.at(4 * px + 2, 4 * py + 2);
  EXPECT_TRUE(near(img.at(4 * fx + 2, 4 * fy + 2), 0x000000));
}

TEST_F(Hardcopy, SvgAndDxfHoldThePicture) {
  const gui::Image svg_pic = write(HardcopyFormat::svg, dir_ / "fig.svg");
  expect_equal(oracle("svg", dir_ / "fig.svg"), svg_pic);
  std::string said;
  const gui::Image dxf_pic = write(HardcopyFormat::dxf, dir_ / "fig");
  expect_equal(oracle("dxf", dir_ / "fig.dxf", &said), dxf_pic);
  // The ground, then far fewer rectangles than pixels.
  const auto rects = gui::colour_rectangles(dxf_pic, 0xffffff);
  EXPECT_EQ(said, "DXF 240 160 " + std::to_string(rects.size() + 1) + "\n");
  EXPECT_LT(rects.size(), 1000u);
  // The frame's top edge is one rectangle of a pixel's height across it.
  int px = 0, py = 0;
  gui::hardcopy_begin(HardcopyFormat::dxf, (dir_ / "unused").string(), fig_w, fig_h);
  figure();
  gui::gr_to_pixel(10.0f, 150.0f, px, py);
  gui::hardcopy_abort();
  EXPECT_FALSE(fs::exists(dir_ / "unused.dxf"));
  bool found = false;
  for (const auto& r : rects) found = found || (r.y == py && r.x == px && r.h == 1 && r.w > 200 && r.colour == 0);
  EXPECT_TRUE(found) << "top edge at pixel row " << py;
}

// CGM elements as the standard codes them: class, identifier, parameters.
struct CgmElement {
  int cls, id;
  std::vector<std::uint8_t> params;
};
std::vector<CgmElement> cgm_decode(const std::string& bytes) {
  std::vector<CgmElement> out;
  std::size_t at = 0;
  const auto word = [&]() {
    const int w = (static_cast<unsigned char>(bytes.at(at)) << 8) | static_cast<unsigned char>(bytes.at(at + 1));
    at += 2;
    return w;
  };
  while (at < bytes.size()) {
    const int head = word();
    CgmElement e{head >> 12, (head >> 5) & 127, {}};
    int len = head & 31;
    bool more = false;
    if (len == 31) {
      const int l = word();
      more = l & 0x8000;
      len = l & 0x7fff;
    }
    for (;;) {
      e.params.insert(e.params.end(), bytes.begin() + long(at), bytes.begin() + long(at + len));
      at += std::size_t(len + (len % 2));
      if (!more) break;
      const int l = word();
      more = l & 0x8000;
      len = l & 0x7fff;
    }
    out.push_back(std::move(e));
  }
  return out;
}
int int16(const std::vector<std::uint8_t>& p, std::size_t i) {
  return static_cast<std::int16_t>((p[2 * i] << 8) | p[2 * i + 1]);
}

TEST_F(Hardcopy, CgmIsOnePictureOfACellArray) {
  const gui::Image pic = write(HardcopyFormat::cgm, dir_ / "fig.cgm");
  const std::string bytes = klvr_test::read_file(dir_ / "fig.cgm");
  const auto elements = cgm_decode(bytes);
  std::vector<std::pair<int, int>> codes;
  for (const auto& e : elements) codes.emplace_back(e.cls, e.id);
  const std::vector<std::pair<int, int>> want{{0, 1}, {1, 1}, {1, 2}, {1, 11}, {0, 3}, {2, 2},
                                              {2, 6}, {0, 4}, {4, 9}, {0, 5}, {0, 2}};
  EXPECT_EQ(codes, want);
  ASSERT_EQ(codes.size(), want.size());
  const auto& extent = elements[6].params;
  EXPECT_EQ(int16(extent, 2), fig_w);
  EXPECT_EQ(int16(extent, 3), fig_h);
  // The cell array: corners, 240 x 160 cells of 8-bit components, packed;
  // its colours row by row from the top are the picture's.
  const auto& cells = elements[8].params;
  EXPECT_EQ(int16(cells, 6), fig_w);
  EXPECT_EQ(int16(cells, 7), fig_h);
  EXPECT_EQ(int16(cells, 8), 8);
  EXPECT_EQ(int16(cells, 9), 1);
  ASSERT_EQ(cells.size(), 20u + 3u * fig_w * fig_h);
  for (int y = 0; y < fig_h; ++y)
    for (int x = 0; x < fig_w; ++x) {
      const std::size_t i = 20 + 3 * std::size_t(y * fig_w + x);
      const std::uint32_t c = (cells[i] << 16) | (cells[i + 1] << 8) | cells[i + 2];
      ASSERT_EQ(c, pic.at(x, y) & 0xffffffu) << x << ", " << y;
    }
  // The whole file of a small figure, byte for byte (an odd width pads
  // each row of cells to a word).
  gui::Image small{5, 3, {}};
  for (int i = 0; i < 15; ++i) small.pixels.push_back(i % 2 ? 0xff0000u : 0x0000ffu);
  const auto enc = gui::cgm_encode(small, "Small", "Test");
  const std::string got(enc.begin(), enc.end());
  const fs::path golden = klvr_test::source_path("tests/platform/gui/golden/hardcopy_small.cgm");
  if (std::getenv("KLVR_UPDATE_GOLDENS")) klvr_test::write_file(golden, got);
  EXPECT_EQ(got, klvr_test::read_file(golden));
  const auto small_cells = cgm_decode(got)[8].params;
  EXPECT_EQ(small_cells.size(), 20u + 3u * 16u);
}

TEST_F(Hardcopy, NamesAndFailures) {
  using F = HardcopyFormat;
  struct Case {
    F format;
    const char* given;
    const char* file;
  };
  for (const Case& c : {Case{F::postscript, "plot", "plot.ps"}, Case{F::svg, "a/plot", "a/plot.svg"},
                        Case{F::raster, "plot", "plot.png"}, Case{F::raster, "plot.pcx", "plot.pcx"},
                        Case{F::dxf, "plot.txt", "plot.txt"}, Case{F::cgm, "plot", "plot.cgm"},
                        Case{F::pdf, "plot", "plot.pdf"}, Case{F::printer, "plot", ""}})
    EXPECT_EQ(gui::hardcopy_file_name(c.format, c.given), c.file) << c.given;
  // One at a time, and of a size.
  EXPECT_EQ(gui::hardcopy_begin(F::postscript, (dir_ / "x").string(), 0, 10), 0);
  const int bmp = gui::hardcopy_begin(F::postscript, (dir_ / "x").string(), 10, 10);
  ASSERT_NE(bmp, 0);
  EXPECT_EQ(gui::hardcopy_begin(F::svg, (dir_ / "y").string(), 10, 10), 0);
  gui::hardcopy_abort();
  EXPECT_FALSE(gui::bitmap_exists(bmp));
  std::string message = "x";
  EXPECT_FALSE(gui::hardcopy_end(message));
  EXPECT_EQ(message, "");
  // A folder that cannot be made (a file stands in its place): a message
  // naming the file, for every format that writes one; nothing written.
  klvr_test::write_file(dir_ / "plain", "a file\n");
  for (F f : {F::postscript, F::svg, F::raster, F::dxf, F::cgm, F::pdf}) {
    const fs::path target = dir_ / "plain" / "plot";
    ASSERT_NE(gui::hardcopy_begin(f, target.string(), 20, 10), 0);
    EXPECT_FALSE(gui::hardcopy_end(message));
    EXPECT_EQ(message, "Cannot write the file " + gui::hardcopy_file_name(f, target.string()));
  }
  EXPECT_EQ(klvr_test::read_file(dir_ / "plain"), "a file\n");
}

}  // namespace
