// Save as and Print of the model window: dialog 122, each format written and read back by an
// independent reader (Pillow for PNG, BMP and PCX, ghostscript and
// ps2ascii for PostScript, xml.etree for SVG, ezdxf for DXF, a decoder of
// our own for CGM against a golden listing of its elements, and one for
// EMF): the rendered
// picture (in DXF its projected faces) with the program line in blue at the
// lower right, as text in the vector files; Print offering "filename.ps"
// (or writing PDF by the name, rendered and its text taken by poppler);
// and a blank name, which writes nothing. Runs on an X server (xvfb-run).
// ctest-labels: gl
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/model3d/model3d_window.h"
#include "curvix/screens/plot/plot_print.h"
#include "platform/gui/gl_window.h"
#include "platform/runtime/ftext.h"
#include "tests/curvix/screens/plot/hardcopy_checks.h"
#include "tests/curvix/screens/model3d/model3d_window_fixture.h"
#include "tests/support/emf_reader.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using curvix_hardcopy_test::in_program_line_box;
using curvix_hardcopy_test::read_back;

namespace fs = std::filesystem;
using klvr_gui_test::Modal;
using klvr_gui_test::on_next_modal;

class Model3DHardcopy : public model3d_test::ModelWindowTest {
 protected:
  void SetUp() override {
    ModelWindowTest::SetUp();
    rt::assign(crv::opsystem, "LINU");
    dir_ = fs::absolute(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    klvr_gui_test::expect_all_handled();
    ModelWindowTest::TearDown();
  }
  static void command(int id) {
    EXPECT_TRUE(crv::model3d_handle(gui::Message{gui::msg_menu, crv::model_window, id}));
  }
  void save_as(int radio, const fs::path& name) {
    on_next_modal([radio](Modal& m) {
      EXPECT_TRUE(m.enabled(crv::print_ids::metafile));
      m.choose_radio(radio);
      m.press("OK");
    });
    on_next_modal([name](Modal& m) {
      EXPECT_EQ(m.file_name_field(), "filename");
      m.choose_file(name.string());
    });
    command(40032);
  }
  std::vector<std::string> files() const { return curvix_hardcopy_test::sorted_names(dir_); }
  // The lines a script prints.
  static std::vector<std::string> listed(const std::string& script, const std::vector<std::string>& args) {
    const auto r = klvr_test::run_python(script, args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  static std::vector<std::string> entities(const std::string& kind, const fs::path& file) {
    return listed("tests/platform/gui/oracles/hardcopy_read.py", {kind + "-list", file.string()});
  }
  fs::path dir_;
};

// The program line as a text entity: blue, "Curvix 1.0", at the lower right
// (y from the top in SVG, from the bottom in DXF).
void expect_program_line(const std::vector<std::string>& list, int w, int h, bool y_up) {
  int found = 0;
  for (const std::string& e : list) {
    if (e.rfind("text ", 0) != 0) continue;
    ++found;
    double x = 0, y = 0;
    ASSERT_EQ(std::sscanf(e.c_str() + 12, "%lf,%lf", &x, &y), 2) << e;
    EXPECT_EQ(e.substr(0, 12), "text 0000ff ") << e;
    EXPECT_EQ(e.substr(e.find('|')), "|Curvix 1.0") << e;
    EXPECT_TRUE(in_program_line_box(static_cast<int>(x), static_cast<int>(y_up ? h - y : y), w, h)) << e;
  }
  EXPECT_EQ(found, 1);
}

// Two drawings of one view are the same picture. Each copy draws the scene
// again; on the software renderer, under a loaded machine, a redrawn frame
// has been seen to differ from the shown one in two or three edge pixels,
// so up to one pixel in 10,000 may differ; a copy of another picture, or
// of none, differs in thousands.
bool same_picture(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  if (a.size() != b.size()) return false;
  std::size_t n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += (a[i] & 0xffffffu) != (b[i] & 0xffffffu);
  return n <= a.size() / 10000;
}

// The copy equals the window's picture but in the program line's box,
// which holds blue text.
void expect_model_with_program_line(const gui::Image& copy, const gui::Image& window) {
  ASSERT_EQ(copy.width, window.width);
  ASSERT_EQ(copy.height, window.height);
  long outside = 0, blue = 0;
  for (int y = 0; y < copy.height; ++y)
    for (int x = 0; x < copy.width; ++x) {
      const std::uint32_t c = copy.at(x, y) & 0xffffffu, s = window.at(x, y) & 0xffffffu;
      if (!in_program_line_box(x, y, copy.width, copy.height)) outside += c != s;
      else blue += (c & 0xff) > 160 && (c >> 16) < 100 && ((c >> 8) & 0xff) < 100;
    }
  EXPECT_LE(outside, long(copy.width) * copy.height / 10000);  // as same_picture
  EXPECT_GT(blue, 20);
}

// The pixels whose channels differ by more than 8 (a reader's rounding).
long different_pixels(const gui::Image& a, const gui::Image& b) {
  long n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      for (int shift : {0, 8, 16})
        if (std::abs(int((a.at(x, y) >> shift) & 0xff) - int((b.at(x, y) >> shift) & 0xff)) > 8) {
          ++n;
          break;
        }
  return n;
}

// A DXF's faces filled in its order against the window's picture: the
// pixels either shows (not the ground of both: the window's grey, black
// where no face lies), those whose channels differ from the window's by
// more than tol, and the window's pixels of the model.
struct Painted {
  long covered = 0, unlike = 0, model = 0;
};
Painted painted_against(const gui::Image& painted, const gui::Image& window, int tol) {
  Painted n;
  EXPECT_EQ(painted.width, window.width);
  EXPECT_EQ(painted.height, window.height);
  if (painted.width != window.width || painted.height != window.height) return n;
  for (std::size_t i = 0; i < window.pixels.size(); ++i) {
    const std::uint32_t p = painted.pixels[i] & 0xffffffu, w = window.pixels[i] & 0xffffffu;
    n.model += w != 0xc0c0c0u;
    if (p == 0 && w == 0xc0c0c0u) continue;
    ++n.covered;
    for (int shift : {0, 8, 16})
      if (std::abs(int((p >> shift) & 0xff) - int((w >> shift) & 0xff)) > tol) {
        ++n.unlike;
        break;
      }
  }
  return n;
}

TEST_F(Model3DHardcopy, EveryFormatHoldsThePictureAndTheProgramLine) {
  const gui::Image window = gui::gl_window_grab(crv::model_window);
  save_as(crv::print_ids::raster, dir_ / "model");
  gui::Image png;
  ASSERT_TRUE(gui::read_png((dir_ / "model.png").string(), png));
  expect_model_with_program_line(png, window);
  for (const char* name : {"model.bmp", "model.pcx"}) {
    SCOPED_TRACE(name);
    save_as(crv::print_ids::raster, dir_ / name);
    const gui::Image img = read_back("pil", dir_ / name);
    EXPECT_TRUE(same_picture(img.pixels, png.pixels));
  }
  // SVG: the picture as its image, the program line as a text over it.
  save_as(crv::print_ids::svg, dir_ / "model");
  const std::vector<std::string> svg = entities("svg", dir_ / "model.svg");
  ASSERT_FALSE(svg.empty());
  EXPECT_EQ(svg[0], "image 0,0 " + std::to_string(png.width) + " " + std::to_string(png.height));
  EXPECT_EQ(svg.size(), 2u);
  expect_program_line(svg, png.width, png.height, false);
  const gui::Image svg_picture = read_back("svg", dir_ / "model.svg");
  EXPECT_TRUE(same_picture(svg_picture.pixels, window.pixels));
  // PostScript: rendered, the page is the picture (its text drawn in the
  // printer's font); the program line is a text that ps2ascii finds.
  save_as(crv::print_ids::postscript, dir_ / "model");
  const std::string png_ps = (dir_ / "ps.png").string();
  const auto r = klvr_test::run_process(
      "/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r72",
                      "-g" + std::to_string(window.width) + "x" + std::to_string(window.height),
                      "-sOutputFile=" + png_ps, (dir_ / "model.ps").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  gui::Image page;
  ASSERT_TRUE(gui::read_png(png_ps, page));
  // The model's surface is on the page: its middle is not the background.
  EXPECT_NE(page.at(page.width / 2, page.height / 2) & 0xffffffu, 0xffffffu);
  EXPECT_LT(different_pixels(page, png), png.width * png.height / 100);
  const auto text = klvr_test::run_process("/usr/bin/ps2ascii", {(dir_ / "model.ps").string()});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Curvix 1.0"), std::string::npos) << text.out;
  // CGM: its elements as the golden lists them (the picture a cell array of
  // the window's pixels, the program line a text element); the cells are
  // the window's picture.
  save_as(crv::print_ids::cgm, dir_ / "model");
  const fs::path cells = dir_ / "cells.png";
  const std::vector<std::string> cgm =
      listed("tests/curvix/screens/model3d/oracles/cgm_elements.py", {(dir_ / "model.cgm").string(), cells.string()});
  const fs::path golden = klvr_test::source_path("tests/curvix/screens/model3d/golden/model3d_cgm.txt");
  if (const char* u = std::getenv("KLVR_UPDATE_GOLDENS"); u && std::string(u) == "1") {
    std::string all;
    for (const std::string& l : cgm) all += l + "\n";
    klvr_test::write_file(golden, all);
  }
  EXPECT_EQ(cgm, klvr_test::read_lines(golden));
  gui::Image cell_picture;
  ASSERT_TRUE(gui::read_png(cells.string(), cell_picture));
  EXPECT_TRUE(same_picture(cell_picture.pixels, window.pixels));
  // EMF: the picture as one bitmap of the window's pixels, the program line
  // a text over it.
  save_as(crv::print_ids::metafile, dir_ / "model");
  const klvr_test::EmfFile emf = klvr_test::read_emf(klvr_test::read_file(dir_ / "model.emf"));
  ASSERT_EQ(emf.error, "");
  ASSERT_EQ(emf.pictures.size(), 1u);
  EXPECT_EQ(emf.pictures[0].columns, window.width);
  std::vector<std::uint32_t> shown;
  for (std::uint32_t p : window.pixels) shown.push_back(p & 0xffffffu);
  EXPECT_TRUE(same_picture(emf.pictures[0].pixels, shown));
  ASSERT_EQ(emf.texts.size(), 1u);
  EXPECT_EQ(emf.texts[0].text, "Curvix 1.0");
  EXPECT_EQ(emf.texts[0].colour, 0x0000ffu);
  EXPECT_TRUE(in_program_line_box(int(emf.texts[0].x), int(emf.texts[0].y), window.width, window.height));
}

// DXF: the facets projected as the window shows them (unlit, so that the
// surface has the material's one colour), every one of the 29 x 5 inside
// the view, as 3DFACE entities; the rods and labels black; the program
// line a TEXT. Nothing else: no picture.
TEST_F(Model3DHardcopy, DxfHoldsTheProjectedFacesAndTheProgramLine) {
  command(40052);
  const gui::Image window = gui::gl_window_grab(crv::model_window);
  save_as(crv::print_ids::dxf, dir_ / "model");
  const std::vector<std::string> dxf = entities("dxf", dir_ / "model.dxf");
  int surface = 0, black = 0, others = 0;
  for (const std::string& e : dxf) {
    if (e.rfind("3dface a032c0 ", 0) == 0) ++surface;
    else if (e.rfind("3dface 000000 ", 0) == 0) ++black;
    else if (e.rfind("text ", 0) != 0) ++others;
  }
  EXPECT_EQ(surface, 29 * 5);
  EXPECT_GT(black, 100);
  EXPECT_EQ(others, 0);
  expect_program_line(dxf, window.width, window.height, true);
  // The window shows what it showed.
  EXPECT_TRUE(same_picture(gui::gl_window_grab(crv::model_window).pixels, window.pixels));
  // Filled in the file's order the faces give the window's picture (the
  // nearer covering the farther): where they lie, the colours agree but
  // along the edges; they lie where the model is.
  const Painted p = painted_against(read_back("dxf", dir_ / "model.dxf"), window, 0);
  EXPECT_NEAR(double(p.covered), double(p.model), 0.03 * p.model);
  EXPECT_LT(p.unlike, p.covered / 20) << p.unlike << " of " << p.covered;
}

// Lit (Gouraud as the window opens, then flat), the faces have the shades
// of the picture: the surface's in the material's hue, more than one of
// them, in the order that paints the picture again.
TEST_F(Model3DHardcopy, DxfOfTheLitModelIsShaded) {
  for (const int method : {40054, 40053}) {
    SCOPED_TRACE(method);
    command(method);
    const gui::Image window = gui::gl_window_grab(crv::model_window);
    const fs::path file = dir_ / (std::to_string(method) + ".dxf");
    save_as(crv::print_ids::dxf, file);
    std::vector<std::string> shades;
    for (const std::string& e : entities("dxf", file)) {
      if (e.rfind("3dface ", 0) != 0 || e.substr(7, 6) == "000000") continue;
      const unsigned c = std::stoul(e.substr(7, 6), nullptr, 16);
      EXPECT_GT(c >> 16, (c >> 8) & 0xffu) << e;
      EXPECT_GT(c & 0xffu, (c >> 8) & 0xffu) << e;
      shades.push_back(e.substr(7, 6));
    }
    EXPECT_EQ(shades.size(), 29u * 5u);
    std::sort(shades.begin(), shades.end());
    EXPECT_GT(std::unique(shades.begin(), shades.end()) - shades.begin(), 20);
    // A face has the mean of its corners' shades: near the picture's.
    const Painted p = painted_against(read_back("dxf", file), window, 24);
    EXPECT_LT(p.unlike, p.covered / 20) << p.unlike << " of " << p.covered;
  }
}

TEST_F(Model3DHardcopy, PrintOffersFilenamePsAndABlankNameWritesNothing) {
  on_next_modal([this](Modal& m) {
    EXPECT_EQ(m.file_name_field(), "filename.ps");
    m.choose_file((dir_ / "printed.ps").string());
  });
  command(40039);
  EXPECT_EQ(klvr_test::read_file(dir_ / "printed.ps").substr(0, 11), "%!PS-Adobe-");
  // A PDF by its name: the picture as its page's image, the program line
  // as text on it (poppler renders and extracts them).
  const gui::Image window = gui::gl_window_grab(crv::model_window);
  on_next_modal([this](Modal& m) { m.choose_file((dir_ / "printed.pdf").string()); });
  command(40039);
  const auto pdf = klvr_test::run_process("/usr/bin/pdftoppm", {"-r", "72", "-png", "-singlefile",
                                                                (dir_ / "printed.pdf").string(),
                                                                (dir_ / "page").string()});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  gui::Image page;
  ASSERT_TRUE(gui::read_png((dir_ / "page.png").string(), page));
  ASSERT_EQ(page.width, window.width);
  ASSERT_EQ(page.height, window.height);
  EXPECT_LT(different_pixels(page, window), window.width * window.height / 100);
  const auto text = klvr_test::run_process("/usr/bin/pdftotext", {(dir_ / "printed.pdf").string(), "-"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Curvix 1.0"), std::string::npos) << text.out;
  fs::remove(dir_ / "printed.pdf");
  fs::remove(dir_ / "page.png");
  std::string seen;
  const auto answer = [&seen] {
    on_next_modal([&seen](Modal& m) {
      seen = m.text();
      m.press("OK");
    });
  };
  on_next_modal([](Modal& m) { m.cancel(); });
  answer();
  command(40039);
  EXPECT_EQ(seen, "Incorrect Filename");
  seen.clear();
  on_next_modal([](Modal& m) { m.press("OK"); });
  on_next_modal([](Modal& m) { m.cancel(); });
  answer();
  command(40032);
  EXPECT_EQ(seen, "Incorrect Filename");
  // Cancel in the dialog of formats asks nothing further.
  on_next_modal([](Modal& m) { m.press("Cancel"); });
  command(40032);
  EXPECT_EQ(files(), std::vector<std::string>{"printed.ps"});
}

}  // namespace
