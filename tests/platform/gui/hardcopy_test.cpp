// The hard copy of one figure (frame, a polyline, a filled rectangle and a
// text) in every format, read back by readers that share nothing with the
// writers: PNG and BMP by the layer's readers and Pillow, PCX by Pillow
// (8-bit with a palette and 24-bit), PostScript rasterised and its texts
// extracted by ghostscript, PDF by poppler's pdftoppm; the vector entities
// of SVG listed through xml.etree and of DXF by ezdxf, and those of CGM by
// a decoder of its elements written here, against the figure's points
// worked out from its units; a golden of the bytes of a CGM picture. Also
// the file names, the temporary names and the failures.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/plain/bmp.h"
#include "platform/gui/plain/hardcopy.h"
#include "platform/gui/plain/hardcopy_vectors.h"
#include "platform/gui/plain/hardcopy_writers.h"
#include "tests/support/emf_reader.h"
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

// The names of the files in a folder, sorted.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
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
  // Writes the figure as a picture only: drawn on a bitmap of its own
  // before the hard copy opens, then set as the copy's pixels (nothing is
  // recorded). Returns the picture.
  static gui::Image write_picture(HardcopyFormat format, const fs::path& path) {
    const int drawn = gui::bitmap_create(fig_w, fig_h);
    gui::gr_select(drawn);
    figure();
    const gui::Image pic = gui::grab(drawn);
    gui::bitmap_destroy(drawn);
    const int bmp = gui::hardcopy_begin(format, path.string(), fig_w, fig_h, "Figure");
    EXPECT_NE(bmp, 0);
    gui::bitmap_set_pixels(bmp, pic);
    std::string message;
    EXPECT_TRUE(gui::hardcopy_end(message)) << message;
    return pic;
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
// Pixels of colour c in a that have no pixel near that colour in b within
// one pixel.
long far_from(const gui::Image& a, const gui::Image& b, std::uint32_t c) {
  const auto near = [](std::uint32_t p, std::uint32_t q) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)) > 48) return false;
    return true;
  };
  long n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if ((a.at(x, y) & 0xffffffu) != c) continue;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < b.width && v < b.height && near(b.at(u, v), c);
        }
      n += !found;
    }
  return n;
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

// A name whose extension says another format than the one written: the
// raster copy writes JPEG where the name says so (Pillow reads it, its
// colours near the figure's); a graphics format it does not write gives
// way to PNG, as another format's extension gives way to the format's own,
// the file named in a message. The bytes say what each file is.
TEST_F(Hardcopy, FilesAreOfTheFormatTheirNamesSay) {
  const std::string jpeg_magic("\xff\xd8\xff", 3), png_magic("\x89PNG\r\n\x1a\n", 8);
  struct Case {
    HardcopyFormat format;
    const char* given;
    const char* written;
    std::string magic;
    const char* note;  // the message's start; empty: none
  };
  const Case cases[] = {
      {HardcopyFormat::raster, "fig.jpg", "fig.jpg", jpeg_magic, ""},
      {HardcopyFormat::raster, "fig.JPEG", "fig.JPEG", jpeg_magic, ""},
      {HardcopyFormat::raster, "fig.gif", "fig.png", png_magic, "GIF files cannot be written: the graphic is saved as PNG in "},
      {HardcopyFormat::raster, "fig.tiff", "fig.png", png_magic, "TIFF files cannot be written: the graphic is saved as PNG in "},
      {HardcopyFormat::postscript, "ps.jpg", "ps.ps", "%!PS", "A .jpg file holds another format: the graphic is saved as PostScript in "},
      {HardcopyFormat::svg, "v.gif", "v.svg", "<?xml", "GIF files cannot be written: the graphic is saved as SVG in "},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ASSERT_NE(gui::hardcopy_begin(c.format, (dir_ / c.given).string(), fig_w, fig_h, "Figure"), 0);
    figure();
    const gui::Image picture = gui::grab(gui::gr_selected());
    std::string message;
    ASSERT_TRUE(gui::hardcopy_end(message)) << c.given << ": " << message;
    const std::string note = *c.note ? c.note + (dir_ / c.written).string() : "";
    EXPECT_EQ(message, note) << c.given;
    // The one file written, under the name the message gives.
    EXPECT_EQ(names_in(dir_), std::vector<std::string>{c.written}) << c.given;
    EXPECT_EQ(klvr_test::read_file(dir_ / c.written).substr(0, c.magic.size()), c.magic) << c.given;
    if (c.magic != jpeg_magic) continue;
    std::string said;
    const gui::Image back = oracle("pil", dir_ / c.written, &said);
    EXPECT_EQ(said, "JPEG RGB 240 160\n");
    ASSERT_EQ(back.pixels.size(), picture.pixels.size());
    // The solid orange rectangle and the white ground keep their colours.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{175, 120}, {160, 110}, {215, 145}, {120, 5}})
      for (int shift : {0, 8, 16}) {
        const int got = int((back.at(x, y) >> shift) & 0xff), want = int((picture.at(x, y) >> shift) & 0xff);
        EXPECT_NEAR(got, want, 8) << c.given << " at " << x << "," << y;
      }
  }
}

TEST_F(Hardcopy, PostScriptAndPdfHoldTheFigureAsVectors) {
  const gui::Image ps_pic = write(HardcopyFormat::postscript, dir_ / "fig");
  ASSERT_TRUE(fs::exists(dir_ / "fig.ps"));  // the extension added
  EXPECT_EQ(klvr_test::read_file(dir_ / "fig.ps").substr(0, 15), "%!PS-Adobe-3.0\n");
  const std::string ps = klvr_test::read_file(dir_ / "fig.ps");
  EXPECT_EQ(ps.find("\nimage\n"), std::string::npos);  // vectors, no picture
  const std::string ps_png = (dir_ / "ps.png").string();
  auto r = klvr_test::run_process("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r72",
                                                  "-g240x160", "-sOutputFile=" + ps_png, (dir_ / "fig.ps").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  gui::Image img;
  ASSERT_TRUE(gui::read_png(ps_png, img));
  // The lines, the frame and the rectangle where the picture has them, to
  // a pixel (ghostscript gives a slanted line of one point two pixels);
  // the text as text, in a font of the printer's own.
  for (std::uint32_t c : {0x000000u, 0x0000ffu, 0xff8000u}) {
    EXPECT_EQ(far_from(ps_pic, img, c), 0) << std::hex << c << ": drawn, not in the PostScript";
    EXPECT_EQ(far_from(img, ps_pic, c), 0) << std::hex << c << ": in the PostScript, not drawn";
  }
  r = klvr_test::run_process("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                                             "-sOutputFile=-", (dir_ / "fig.ps").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Hard copy 1.5"), std::string::npos) << r.out;

  // The PDF: a page of a point per pixel, its lines and fills as vectors
  // (rendered without smoothing, where the picture has them, to a pixel)
  // and its text as text.
  const gui::Image pdf_pic = write(HardcopyFormat::pdf, dir_ / "fig.pdf");
  r = klvr_test::run_process("/usr/bin/pdftoppm", {"-r", "72", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                                                   (dir_ / "fig.pdf").string(), (dir_ / "pdf").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(gui::read_png((dir_ / "pdf.png").string(), img));
  ASSERT_EQ(img.width, fig_w);
  ASSERT_EQ(img.height, fig_h);
  for (std::uint32_t c : {0x000000u, 0x0000ffu, 0xff8000u}) {
    EXPECT_EQ(far_from(pdf_pic, img, c), 0) << std::hex << c << ": drawn, not in the PDF";
    EXPECT_EQ(far_from(img, pdf_pic, c), 0) << std::hex << c << ": in the PDF, not drawn";
  }
  r = klvr_test::run_process("/usr/bin/pdftotext", {(dir_ / "fig.pdf").string(), "-"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Hard copy 1.5"), std::string::npos) << r.out;
}

// A picture with nothing recorded goes into the PDF as the print job's
// page, whose writer keeps it as a JPEG image, four device pixels to a
// picture pixel: rendered at that resolution, every block of 4 x 4 has on
// average the colour of its picture pixel, and the solid parts are that
// colour.
TEST_F(Hardcopy, PdfOfAPictureIsItsPage) {
  const gui::Image pdf_pic = write_picture(HardcopyFormat::pdf, dir_ / "fig.pdf");
  gui::Image img;
  const auto r = klvr_test::run_process(
      "/usr/bin/pdftoppm", {"-r", "288", "-png", "-singlefile", (dir_ / "fig.pdf").string(), (dir_ / "pdf").string()});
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
  // The page's image is stored without loss: inside each block of four by
  // four device pixels the picture's pixel comes back exactly.
  int changed = 0;
  for (int y = 0; y < fig_h; ++y)
    for (int x = 0; x < fig_w; ++x) changed += (img.at(4 * x + 1, 4 * y + 1) & 0xffffffu) != (pdf_pic.at(x, y) & 0xffffffu);
  EXPECT_EQ(changed, 0);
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

// The figure's points in pixels (x right, y down), worked out from its
// units: graphics units are pixels, y up from the lower edge; the data
// units 0..10 span the region 10..230 by 10..150. A line runs through the
// centres of its pixels, a filled rectangle covers its pixels' edges.
struct FigurePoints {
  std::vector<std::array<double, 2>> polyline, frame, box;
};
FigurePoints figure_points() {
  FigurePoints f;
  const auto centre = [](double gx, double gy) { return std::array<double, 2>{std::floor(gx) + 0.5, std::floor(fig_h - gy) + 0.5}; };
  const std::array<float, 5> x{1, 3, 5, 7, 9}, y{2, 8, 3, 9, 5};
  for (int i = 0; i < 5; ++i) f.polyline.push_back(centre(10.0 + 22.0 * x[i], 10.0 + 14.0 * y[i]));
  f.frame = {centre(10, 150), centre(230, 150), centre(230, 10), centre(10, 10)};
  f.box = {{150, 100}, {201, 100}, {201, 141}, {150, 141}};
  return f;
}
std::string listed(const std::vector<std::array<double, 2>>& pts, bool turned) {
  std::string s;
  for (const auto& p : pts) {
    std::ostringstream o;
    o << p[0] << "," << (turned ? fig_h - p[1] : p[1]);
    s += (s.empty() ? "" : " ") + o.str();
  }
  return s;
}
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST_F(Hardcopy, SvgAndDxfHoldTheFigureAsVectors) {
  const FigurePoints f = figure_points();
  write(HardcopyFormat::svg, dir_ / "fig.svg");
  auto r = klvr_test::run_python("tests/platform/gui/oracles/hardcopy_read.py", {"svg-list", (dir_ / "fig.svg").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> got = lines_of(r.out);
  ASSERT_EQ(got.size(), 5u) << r.out;
  EXPECT_EQ(got[0], "fill ffffff 0,0 240,0 240,160 0,160");  // the clear
  EXPECT_EQ(got[1], "polygon 000000 1 " + listed(f.frame, false));
  EXPECT_EQ(got[2], "polyline 0000ff 1 " + listed(f.polyline, false));
  EXPECT_EQ(got[3], "fill ff8000 " + listed(f.box, false));
  // The text: its base line starts at x 20, below its middle at y 30.
  double tx = 0, ty = 0, size = 0;
  char colour[8] = {};
  ASSERT_EQ(std::sscanf(got[4].c_str(), "text %6s %lf,%lf %lf", colour, &tx, &ty, &size), 4) << got[4];
  EXPECT_STREQ(colour, "008000");
  EXPECT_EQ(tx, 20.0);
  EXPECT_GT(ty, 30.0);
  EXPECT_LT(ty, 30.0 + size / 2);
  EXPECT_NEAR(size, 15.0, 2.0);
  EXPECT_EQ(got[4].substr(got[4].find('|')), "|Hard copy 1.5");

  write(HardcopyFormat::dxf, dir_ / "fig");
  r = klvr_test::run_python("tests/platform/gui/oracles/hardcopy_read.py", {"dxf-list", (dir_ / "fig.dxf").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  got = lines_of(r.out);
  ASSERT_EQ(got.size(), 5u) << r.out;
  // y upwards; a SOLID's corners in the order 1, 2, 4, 3 of its outline.
  EXPECT_EQ(got[0], "solid ffffff 0,160 240,160 0,0 240,0");
  EXPECT_EQ(got[1], "polygon 000000 1 " + listed(f.frame, true));
  EXPECT_EQ(got[2], "polyline 0000ff 1 " + listed(f.polyline, true));
  EXPECT_EQ(got[3], "solid ff8000 " + listed({f.box[0], f.box[1], f.box[3], f.box[2]}, true));
  double dx = 0, dy = 0, height = 0;
  ASSERT_EQ(std::sscanf(got[4].c_str(), "text %6s %lf,%lf %lf", colour, &dx, &dy, &height), 4) << got[4];
  EXPECT_STREQ(colour, "008000");
  EXPECT_EQ(dx, tx);
  EXPECT_NEAR(dy, fig_h - ty, 0.01);
  EXPECT_NEAR(height, 0.73 * size, 0.01);
  EXPECT_NE(got[4].find(" 0|Hard copy 1.5"), std::string::npos) << got[4];  // not turned
}

// What is recorded: markers as the rectangles of their pixels, a turned
// text with its angle, a shaded fill as the pixels of the plotting
// region; not what is drawn in exclusive-or, nor on a target of another
// size.
TEST_F(Hardcopy, RecordKeepsTheFiguresOfThePicture) {
  const auto draw = [](HardcopyFormat format, const fs::path& file) {
    const int bmp = gui::hardcopy_begin(format, file.string(), fig_w, fig_h);
    ASSERT_NE(bmp, 0);
    const int other = gui::bitmap_create(fig_w + 1, fig_h);
    gui::gr_select(other);
    gui::gr_line(0.0f, 0.0f, 1.0f, 1.0f);
    gui::gr_select(bmp);
    gui::gr_units(0.0f, 0.0f, fig_w, fig_h);
    gui::gr_plot_mode(gui::PlotMode::exclusive_or);
    gui::gr_line(0.0f, 0.0f, 100.0f, 100.0f);
    gui::gr_plot_mode(gui::PlotMode::normal);
    gui::pg_area(100.0f, 100.0f, 140.0f, 140.0f);
    gui::pg_units(0.0f, 0.0f, 1.0f, 1.0f);
    gui::DataSetStyle st;
    st.marker = 222;  // square, edge red, inside green
    st.line_colour = 0xff0000;
    st.marker_colour = 0x00ff00;
    st.marker_filled = true;
    st.marker_width = 5.0f / fig_w;
    gui::pg_set_style(st);
    const std::array<float, 1> mx{0.5f}, my{0.5f};
    gui::pg_markers(rt::View1<const float>(mx.data(), 1), rt::View1<const float>(my.data(), 1));
    gui::gr_colour_rgb(0x000000);
    gui::gr_text_angle(90.0f);
    gui::gr_text(50.0f, 80.0f, "Up");
    gui::gr_text_angle(0.0f);
    gui::pg_area(10.0f, 10.0f, 50.0f, 30.0f);
    const std::array<float, 2> gx{0.0f, 1.0f}, gy{0.0f, 1.0f};
    const std::array<float, 4> gz{0.0f, 1.0f, 1.0f, 2.0f};
    gui::pg_shade_fill(rt::View1<const float>(gx.data(), 2), rt::View1<const float>(gy.data(), 2),
                       rt::View2<const float>(gz.data(), 2, 2), 0.0f, 2.0f, 0x0000ff, 0xffff00, 0);
    std::string message;
    ASSERT_TRUE(gui::hardcopy_end(message)) << message;
    gui::bitmap_destroy(other);
  };
  const fs::path file = dir_ / "rec.svg";
  draw(HardcopyFormat::svg, file);
  const auto r = klvr_test::run_python("tests/platform/gui/oracles/hardcopy_read.py", {"svg-list", file.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> got = lines_of(r.out);
  // The marker's half-size is 3 pixels about pixel (120, 40): a ring one
  // pixel wide in red about a green 5 x 5.
  int px = 0, py = 0;
  gui::hardcopy_begin(HardcopyFormat::svg, (dir_ / "unused").string(), fig_w, fig_h);
  gui::gr_units(0.0f, 0.0f, fig_w, fig_h);
  gui::gr_to_pixel(120.0f, 120.0f, px, py);
  gui::hardcopy_abort();
  long red = 0, green = 0;
  std::string text, image;
  for (const std::string& e : got) {
    int x0, y0, x1, y1, x2, y2, x3, y3;
    char c[8] = {};
    if (std::sscanf(e.c_str(), "fill %6s %d,%d %d,%d %d,%d %d,%d", c, &x0, &y0, &x1, &y1, &x2, &y2, &x3, &y3) == 9) {
      EXPECT_GE(x0, px - 3);
      EXPECT_LE(x1, px + 4);
      EXPECT_GE(y0, py - 3);
      EXPECT_LE(y2, py + 4);
      (std::string(c) == "ff0000" ? red : green) += long(x1 - x0) * (y2 - y0);
    }
    if (e.rfind("text", 0) == 0) text = e;
    if (e.rfind("image", 0) == 0) image = e;
  }
  EXPECT_EQ(red, 7 * 7 - 5 * 5);
  EXPECT_EQ(green, 5 * 5);
  EXPECT_NE(text.find(" 90|Up"), std::string::npos) << text;
  EXPECT_EQ(image, "image 10,130 41 21");  // the region 10..50 x 10..30, edges included
  // Five rectangles (the ring's top and bottom rows, its sides, the
  // inside), the text and the image; nothing else.
  EXPECT_EQ(got.size(), 7u) << r.out;
  // The shaded fill's pixels in DXF: rectangles of one colour inside the
  // region's pixels (y upwards: rows 150..130 are 9..30), about blue at
  // its lower left.
  draw(HardcopyFormat::dxf, dir_ / "rec.dxf");
  const auto d = klvr_test::run_python("tests/platform/gui/oracles/hardcopy_read.py", {"dxf-list", (dir_ / "rec.dxf").string()});
  ASSERT_EQ(d.status, 0) << d.err;
  long solids = 0;
  bool blue = false;
  for (const std::string& e : lines_of(d.out)) {
    double x0, y0, x1, y1, x2, y2, x3, y3;
    char c[8] = {};
    if (std::sscanf(e.c_str(), "solid %6s %lf,%lf %lf,%lf %lf,%lf %lf,%lf", c, &x0, &y0, &x1, &y1, &x2, &y2, &x3, &y3) != 9 ||
        x0 > 60)
      continue;
    ++solids;
    EXPECT_GE(x0, 10.0);
    EXPECT_LE(x1, 51.0);
    EXPECT_GE(y2, 9.0);
    EXPECT_LE(y0, 30.0);
    const unsigned long rgb = std::stoul(c, nullptr, 16);
    blue = blue || ((rgb & 0xff) >= 0xc0 && (rgb >> 16) <= 0x40 && x0 <= 11 && y0 <= 10);
  }
  EXPECT_GT(solids, 20);
  EXPECT_TRUE(blue);
}

// A legend key: its line sample a line, its marker the rectangles of its
// pixels (a 7 x 7 square: a red ring of 24 pixels about a green 25).
TEST_F(Hardcopy, LegendKeyKeepsItsLineAndMarker) {
  const fs::path file = dir_ / "key.svg";
  ASSERT_NE(gui::hardcopy_begin(HardcopyFormat::svg, file.string(), fig_w, fig_h), 0);
  gui::gr_units(0.0f, 0.0f, fig_w, fig_h);
  gui::DataSetStyle st;
  st.marker = 222;
  st.line_colour = 0xff0000;
  st.marker_colour = 0x00ff00;
  st.marker_filled = true;
  st.marker_width = 5.0f / fig_w;
  gui::pg_set_style(st);
  gui::gr_text_size(0.02f, 0.05f);
  gui::pg_legend_key(100.0f, 80.0f, "Key");
  std::string message;
  ASSERT_TRUE(gui::hardcopy_end(message)) << message;
  const auto r = klvr_test::run_python("tests/platform/gui/oracles/hardcopy_read.py", {"svg-list", file.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  long red = 0, green = 0, lines = 0, texts = 0;
  for (const std::string& e : lines_of(r.out)) {
    int x0, y0, x1, y1, x2, y2, x3, y3;
    char c[8] = {};
    if (std::sscanf(e.c_str(), "fill %6s %d,%d %d,%d %d,%d %d,%d", c, &x0, &y0, &x1, &y1, &x2, &y2, &x3, &y3) == 9)
      (std::string(c) == "ff0000" ? red : green) += long(x1 - x0) * (y2 - y0);
    lines += e.rfind("polyline ff0000 1 ", 0) == 0;
    texts += e.find("|Key") != std::string::npos;
  }
  EXPECT_EQ(red, 7 * 7 - 5 * 5);
  EXPECT_EQ(green, 5 * 5);
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(texts, 1);
}

// A picture drawn as pixels only (nothing recorded) is written as before:
// SVG an embedded PNG, DXF rectangles of one colour, both read back equal.
TEST_F(Hardcopy, SvgAndDxfOfAPictureHoldIt) {
  for (HardcopyFormat fmt : {HardcopyFormat::svg, HardcopyFormat::dxf}) {
    const std::string kind = fmt == HardcopyFormat::svg ? "svg" : "dxf";
    const fs::path file = dir_ / ("pic." + kind);
    const int bmp = gui::hardcopy_begin(fmt, file.string(), fig_w, fig_h);
    ASSERT_NE(bmp, 0);
    gui::Image pic{fig_w, fig_h, {}};
    for (int i = 0; i < fig_w * fig_h; ++i) pic.pixels.push_back(i % 7 == 0 ? 0xff0000u : 0xffffffu);
    gui::bitmap_set_pixels(bmp, pic);
    std::string message;
    ASSERT_TRUE(gui::hardcopy_end(message)) << message;
    expect_equal(oracle(kind, file), pic);
  }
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

TEST_F(Hardcopy, CgmHoldsTheFigureAsElements) {
  write(HardcopyFormat::cgm, dir_ / "fig.cgm");
  const auto elements = cgm_decode(klvr_test::read_file(dir_ / "fig.cgm"));
  // Coordinates in half pixels, y upwards.
  const auto half = [](const std::vector<std::array<double, 2>>& pts) {
    std::vector<int> v;
    for (const auto& p : pts) {
      v.push_back(int(std::lround(2 * p[0])));
      v.push_back(int(std::lround(2 * (fig_h - p[1]))));
    }
    return v;
  };
  const auto ints = [](const std::vector<std::uint8_t>& p, std::size_t from, std::size_t n) {
    std::vector<int> v;
    for (std::size_t i = from; i < from + n; ++i) v.push_back(int16(p, i));
    return v;
  };
  const FigurePoints f = figure_points();
  std::vector<std::vector<int>> polylines, polygons;
  std::vector<std::uint32_t> fills, strokes;
  std::uint32_t fill = 0, stroke = 0, text_colour = 0;
  std::string text;
  std::vector<int> extent;
  const auto rgb = [](const std::vector<std::uint8_t>& p) { return std::uint32_t(p[0] << 16 | p[1] << 8 | p[2]); };
  for (const auto& e : elements) {
    ASSERT_FALSE(e.cls == 4 && e.id == 9) << "a cell array";
    if (e.cls == 2 && e.id == 6) extent = ints(e.params, 0, 4);
    if (e.cls == 5 && e.id == 4) stroke = rgb(e.params);
    if (e.cls == 5 && e.id == 23) fill = rgb(e.params);
    if (e.cls == 5 && e.id == 14) text_colour = rgb(e.params);
    if (e.cls == 4 && e.id == 1) {
      polylines.push_back(ints(e.params, 0, e.params.size() / 2));
      strokes.push_back(stroke);
    }
    if (e.cls == 4 && e.id == 7) {
      polygons.push_back(ints(e.params, 0, e.params.size() / 2));
      fills.push_back(fill);
    }
    if (e.cls == 4 && e.id == 4) {
      EXPECT_EQ(int16(e.params, 2), 1);  // final
      text.assign(e.params.begin() + 7, e.params.begin() + 7 + e.params[6]);
    }
  }
  EXPECT_EQ(extent, (std::vector<int>{0, 0, 2 * fig_w, 2 * fig_h}));
  ASSERT_EQ(polylines.size(), 2u);
  auto frame = f.frame;
  frame.push_back(frame[0]);  // closed
  EXPECT_EQ(polylines[0], half(frame));
  EXPECT_EQ(polylines[1], half(f.polyline));
  EXPECT_EQ(strokes, (std::vector<std::uint32_t>{0x000000, 0x0000ff}));
  ASSERT_EQ(polygons.size(), 2u);
  EXPECT_EQ(polygons[1], half(f.box));
  EXPECT_EQ(fills, (std::vector<std::uint32_t>{0xffffff, 0xff8000}));
  EXPECT_EQ(text, "Hard copy 1.5");
  EXPECT_EQ(text_colour, 0x008000u);
}

// A picture with nothing recorded: one picture of a cell array.
TEST_F(Hardcopy, CgmOfAPictureIsACellArray) {
  const gui::Image pic = write_picture(HardcopyFormat::cgm, dir_ / "fig.cgm");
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

// The enhanced metafile of the figure: records a reader walks whole, the
// picture's bounds, the frame and the curve as polylines in their colours
// at the pixel centres (y down), the two fills, the text; the picture
// only, one bitmap of its pixels.
TEST_F(Hardcopy, EmfHoldsTheFigureAsRecords) {
  write(HardcopyFormat::emf, dir_ / "fig.emf");
  const klvr_test::EmfFile e = klvr_test::read_emf(klvr_test::read_file(dir_ / "fig.emf"));
  ASSERT_EQ(e.error, "");
  EXPECT_EQ(e.bounds, (std::array<int, 4>{0, 0, fig_w - 1, fig_h - 1}));
  EXPECT_EQ(e.device, (std::array<int, 2>{fig_w, fig_h}));
  EXPECT_EQ(e.description, "Figure|Figure||");
  const FigurePoints f = figure_points();
  ASSERT_EQ(e.polylines.size(), 2u);
  auto frame = f.frame;
  frame.push_back(frame[0]);  // closed
  EXPECT_EQ(e.polylines[0].points, frame);
  EXPECT_EQ(e.polylines[1].points, f.polyline);
  EXPECT_EQ(e.polylines[0].colour, 0x000000u);
  EXPECT_EQ(e.polylines[1].colour, 0x0000ffu);
  EXPECT_DOUBLE_EQ(e.polylines[1].width, 1.0);
  ASSERT_EQ(e.polygons.size(), 2u);
  EXPECT_EQ(e.polygons[0].colour, 0xffffffu);
  EXPECT_EQ(e.polygons[1].colour, 0xff8000u);
  EXPECT_EQ(e.polygons[1].points, f.box);
  ASSERT_EQ(e.texts.size(), 1u);
  EXPECT_EQ(e.texts[0].text, "Hard copy 1.5");
  EXPECT_EQ(e.texts[0].colour, 0x008000u);
  // Its base line starts at x 20, below its middle at y 30.
  EXPECT_NEAR(e.texts[0].em, 15.0, 2.0);
  EXPECT_EQ(e.texts[0].x, 20.0);
  EXPECT_GT(e.texts[0].y, 30.0);
  EXPECT_LT(e.texts[0].y, 30.0 + e.texts[0].em / 2);
  EXPECT_TRUE(e.pictures.empty());

  const gui::Image pic = write_picture(HardcopyFormat::emf, dir_ / "pic.emf");
  const klvr_test::EmfFile b = klvr_test::read_emf(klvr_test::read_file(dir_ / "pic.emf"));
  ASSERT_EQ(b.error, "");
  EXPECT_TRUE(b.polylines.empty());
  ASSERT_EQ(b.pictures.size(), 1u);
  const klvr_test::EmfPicture& p = b.pictures[0];
  EXPECT_EQ(p.columns, fig_w);
  EXPECT_EQ(p.rows, fig_h);
  EXPECT_DOUBLE_EQ(p.width, fig_w);
  EXPECT_DOUBLE_EQ(p.height, fig_h);
  for (int y = 0; y < fig_h; ++y)
    for (int x = 0; x < fig_w; ++x)
      ASSERT_EQ(p.pixels[std::size_t(y) * fig_w + x], pic.at(x, y) & 0xffffffu) << x << ", " << y;
}

// The reader refuses what a metafile reader could not take: a cut file, a
// header whose counts are wrong, an object used after its deletion.
TEST(EmfReader, RefusesBrokenFiles) {
  gui::Recording rec{20, 10, {}};
  gui::Primitive line;
  line.points = {{1, 1}, {18, 8}};
  rec.items.push_back(line);
  const auto bytes = gui::emf_record(rec, "t", "c");
  const std::string good(bytes.begin(), bytes.end());
  ASSERT_EQ(klvr_test::read_emf(good).error, "");
  ASSERT_EQ(klvr_test::read_emf(good).polylines.size(), 1u);
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string miscounted = good;
  miscounted[52] = static_cast<char>(miscounted[52] + 1);
  // The pen's select record (after its creation) names a handle deleted.
  std::string reselected = good;
  const std::size_t eof = good.size() - 20;
  reselected.insert(eof, std::string("\x25\0\0\0\x0c\0\0\0\x01\0\0\0", 12));
  const std::uint32_t n = static_cast<std::uint32_t>(reselected.size());
  for (int k = 0; k < 4; ++k) reselected[48 + k] = static_cast<char>((n >> (8 * k)) & 0xff);
  reselected[52] = static_cast<char>(reselected[52] + 1);
  const Case cases[] = {
      {"cut", good.substr(0, good.size() - 8)},
      {"miscounted", miscounted},
      {"selected after deletion", reselected},
  };
  for (const Case& c : cases) EXPECT_NE(klvr_test::read_emf(c.bytes).error, "") << c.name;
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
                        Case{F::pdf, "plot", "plot.pdf"}, Case{F::printer, "plot", ""},
                        // Another graphics format's extension gives way.
                        Case{F::postscript, "plot.pdf", "plot.ps"}, Case{F::svg, "plot.PDF", "plot.svg"},
                        Case{F::postscript, "plot.eps", "plot.eps"}, Case{F::raster, "plot.svg", "plot.png"},
                        Case{F::pdf, "run.v2/plot.ps", "run.v2/plot.pdf"},
                        // JPEG is the raster's; GIF and TIFF no format's.
                        Case{F::raster, "plot.jpg", "plot.jpg"}, Case{F::raster, "plot.Jpeg", "plot.Jpeg"},
                        Case{F::raster, "plot.gif", "plot.png"}, Case{F::raster, "plot.TIF", "plot.png"},
                        Case{F::postscript, "plot.jpg", "plot.ps"}, Case{F::emf, "plot.gif", "plot.emf"}})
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

// A picture handed in goes in as an image under what is drawn after it (the
// PNG holds both in its pixels); faces handed in go into DXF as 3DFACE
// entities (a triangle's fourth corner its third, a face cut to six corners
// a fan of two, an edge a LINE), into SVG as filled polygons; none of them
// touches the pixels.
TEST_F(Hardcopy, PicturesAndFacesHandedIn) {
  gui::Image pic{fig_w, fig_h, {}};
  for (int i = 0; i < fig_w * fig_h; ++i) pic.pixels.push_back(i % 5 == 0 ? 0x20c040u : 0x404040u);
  EXPECT_FALSE(gui::hardcopy_put_picture(pic));
  EXPECT_FALSE(gui::hardcopy_put_faces({}));
  const auto text = [] {
    gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
    gui::gr_units(0.0f, 0.0f, fig_w, fig_h);
    gui::gr_colour_rgb(0x0000ff);
    gui::gr_text_font(101, 0);
    gui::gr_text_size(0.04f, 0.1f);
    gui::gr_text(20.0f, 20.0f, "Over the picture");
  };
  for (HardcopyFormat fmt : {HardcopyFormat::svg, HardcopyFormat::raster}) {
    const fs::path file = dir_ / (fmt == HardcopyFormat::svg ? "pic.svg" : "pic.png");
    const int bmp = gui::hardcopy_begin(fmt, file.string(), fig_w, fig_h);
    ASSERT_NE(bmp, 0);
    ASSERT_TRUE(gui::hardcopy_put_picture(pic));
    expect_equal(gui::grab(bmp), pic);
    text();
    const gui::Image drawn = gui::grab(bmp);
    std::string message;
    ASSERT_TRUE(gui::hardcopy_end(message)) << message;
    if (fmt == HardcopyFormat::raster) {
      gui::Image png;
      ASSERT_TRUE(gui::read_png(file.string(), png));
      expect_equal(png, drawn);
      EXPECT_GT(differing(png, pic), 50);  // the text is in its pixels
      continue;
    }
    const auto r = klvr_test::run_python("tests/platform/gui/oracles/hardcopy_read.py", {"svg-list", file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> got = lines_of(r.out);
    ASSERT_EQ(got.size(), 2u) << r.out;
    EXPECT_EQ(got[0], "image 0,0 240 160");
    EXPECT_EQ(got[1].substr(0, 12), "text 0000ff ");
    EXPECT_EQ(got[1].substr(got[1].find('|')), "|Over the picture");
    expect_equal(oracle("svg", file), pic);
  }
  const std::vector<gui::HardcopyFace> faces{
      {{{10, 10}, {50, 10}, {30, 40}}, 0xff0000},
      {{{60, 10}, {100, 10}, {100, 50}, {60, 50}}, 0x00ff00},
      {{{110, 10}, {150, 10}, {160, 30}, {150, 50}, {110, 50}, {100, 30}}, 0x0000ff},
      {{{10, 100}, {200, 100}}, 0x808080},
  };
  for (HardcopyFormat fmt : {HardcopyFormat::dxf, HardcopyFormat::svg}) {
    const std::string kind = fmt == HardcopyFormat::dxf ? "dxf" : "svg";
    const fs::path file = dir_ / ("faces." + kind);
    const int bmp = gui::hardcopy_begin(fmt, file.string(), fig_w, fig_h);
    ASSERT_NE(bmp, 0);
    gui::bitmap_set_pixels(bmp, pic);
    ASSERT_TRUE(gui::hardcopy_put_faces(faces));
    expect_equal(gui::grab(bmp), pic);
    std::string message;
    ASSERT_TRUE(gui::hardcopy_end(message)) << message;
    const auto r = klvr_test::run_python("tests/platform/gui/oracles/hardcopy_read.py", {kind + "-list", file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> want =
        kind == "dxf" ? std::vector<std::string>{"3dface ff0000 10,150 50,150 30,120 30,120",
                                                 "3dface 00ff00 60,150 100,150 100,110 60,110",
                                                 "3dface 0000ff 110,150 150,150 160,130 150,110",
                                                 "3dface 0000ff 110,150 150,110 110,110 100,130",
                                                 "line 808080 10,60 200,60"}
                      : std::vector<std::string>{"fill ff0000 10,10 50,10 30,40",
                                                 "fill 00ff00 60,10 100,10 100,50 60,50",
                                                 "fill 0000ff 110,10 150,10 160,30 150,50 110,50 100,30",
                                                 "polyline 808080 1 10,100 200,100"};
    EXPECT_EQ(lines_of(r.out), want);
  }
}

}  // namespace
