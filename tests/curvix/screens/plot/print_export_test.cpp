// Printing and graphics export of the main plot as the user runs them from
// the menu: dialog 122 (its formats, Cancel), the file-name dialog with its default name, the
// file of each format read back by an independent reader (ghostscript,
// Pillow, xml.etree, ezdxf): the raster files equal to the window but for
// the program line at the lower right of the copy only, the vector files
// holding the graph's lines and the program line as a text; and the
// failures: no name, an unknown operating system, a file that cannot be
// written.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/screens/plot/plot_print.h"
#include "curvix/model/plot/surface_grid.h"
#include "curvix/screens/state/win_root.h"
#include "curvix/screens/state/mode_setters.h"
#include "platform/gui/plain/bmp.h"
#include "tests/curvix/screens/plot/hardcopy_checks.h"
#include "tests/curvix/screens/plot/plot_session.h"
#include "tests/support/emf_reader.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace fs = std::filesystem;
using klvr_gui_test::Modal;

namespace {

using curvix_hardcopy_test::in_program_line_box;
using curvix_hardcopy_test::read_back;

using curvix_plot_test::add_profile;
using curvix_plot_test::points;

class PrintExport : public curvix_plot_test::PlotSession {
 protected:
  void SetUp() override {
    PlotSession::SetUp();
    dir_ = fs::absolute(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    rt::assign(crv::opsystem, "LINU");
    rt::assign(crv::xspace, "2theta");
    std::vector<float> y;
    for (int i = 0; i < 200; ++i) y.push_back(100.0f + 900.0f * std::exp(-0.01f * float((i - 80) * (i - 80))));
    add_profile(points(10.0f, 0.1f, y));
    crv::plot_remake();
    crv::set_graphmode_single();
    crv::plot_redraw();
    gui::pump_display(true);
  }
  static void command(int id) {
    gui::Message m;
    m.type = gui::msg_menu;
    m.value1 = id;
    crv::ihand_winroot(m);
  }
  // Save Graphic: the format chosen in dialog 122, then the file named.
  void export_as(int radio, const fs::path& name) {
    klvr_gui_test::on_next_modal([radio](Modal& m) {
      m.choose_radio(radio);
      m.press("OK");
    });
    klvr_gui_test::on_next_modal([name](Modal& m) {
      EXPECT_EQ(m.file_name_field(), "filename");
      m.choose_file(name.string());
    });
    command(crv::menu_ids::save_graphic);
  }
  static void answer(std::string& seen) {
    klvr_gui_test::on_next_modal([&seen](Modal& m) {
      seen = m.text();
      m.press("OK");
    });
  }
  // The vector entities of an SVG or DXF file, one a line.
  static std::vector<std::string> entities(const std::string& kind, const fs::path& file) {
    const auto r = klvr_test::run_python("tests/platform/gui/oracles/hardcopy_read.py", {kind + "-list", file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }
  std::vector<std::string> files() const { return curvix_hardcopy_test::sorted_names(dir_); }
  fs::path dir_;
};

// The copy is the window's graph but for the program line, which is there
// in blue; the window itself keeps no program line.
void expect_plot_with_program_line(const gui::Image& copy, const gui::Image& window) {
  ASSERT_EQ(copy.width, window.width);
  ASSERT_EQ(copy.height, window.height);
  long outside = 0, blue = 0, blue_on_window = 0;
  for (int y = 0; y < copy.height; ++y)
    for (int x = 0; x < copy.width; ++x) {
      const std::uint32_t c = copy.at(x, y) & 0xffffffu, s = window.at(x, y) & 0xffffffu;
      if (!in_program_line_box(x, y, copy.width, copy.height)) {
        outside += c != s;
        continue;
      }
      blue += (c & 0xff) > 160 && (c >> 16) < 100 && ((c >> 8) & 0xff) < 100;
      blue_on_window += s == 0x0000ff;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(blue, 20);
  EXPECT_EQ(blue_on_window, 0);
}

TEST_F(PrintExport, DialogOfFormatsOffWindows) {
  std::vector<std::string> texts;
  bool metafile = true;
  int chosen = 0;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    texts = m.texts();
    metafile = m.enabled(crv::print_ids::metafile);
    chosen = m.radio(crv::print_ids::postscript);
    m.press("Cancel");
  });
  command(crv::menu_ids::save_graphic);
  for (const char* t : {"PostScript (PS)", "Scalable Vector Graphics (SVG)", "BMP, PCX or PNG", "Autocad (DXF)",
                        "Computer Graphics Metafile (CGM)", "Windows Metafile (XMF, EMF)"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
  // The metafile is written here too.
  EXPECT_TRUE(metafile);
  EXPECT_EQ(chosen, 1);
  // Cancel: nothing asked further, nothing written, the dialog gone.
  EXPECT_TRUE(files().empty());
  EXPECT_FALSE(gui::dialog_loaded(122));
  const std::vector<int> codes{2, 3, 6, 8, 9, 11};
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(crv::graphic_device_code(k), codes[std::size_t(k - 1)]);
}

// The share of the pixels of a that are not white and lie outside the
// program line's box that have a pixel of about their colour in b within
// one pixel.
double near_share(const gui::Image& a, const gui::Image& b) {
  const auto near = [](std::uint32_t p, std::uint32_t q) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff)) > 48) return false;
    return true;
  };
  long all = 0, found = 0;
  for (int y = 1; y + 1 < a.height; ++y)
    for (int x = 1; x + 1 < a.width; ++x) {
      const std::uint32_t c = a.at(x, y) & 0xffffffu;
      if (c == 0xffffff || in_program_line_box(x, y, a.width, a.height)) continue;
      ++all;
      bool hit = false;
      for (int k = 0; k < 9 && !hit; ++k) hit = near(b.at(x + k % 3 - 1, y + k / 3 - 1), c);
      found += hit;
    }
  return all == 0 ? 0.0 : double(found) / double(all);
}

TEST_F(PrintExport, PostScriptExportHoldsThePlotAsVectors) {
  const gui::Image window = gui::grab(crv::main_window.pane);
  export_as(crv::print_ids::postscript, dir_ / "plot");
  ASSERT_TRUE(fs::exists(dir_ / "plot.ps"));
  EXPECT_EQ(gui::grab(crv::main_window.pane).pixels, window.pixels);
  const std::string ps = klvr_test::read_file(dir_ / "plot.ps");
  EXPECT_EQ(ps.find("\nimage\n"), std::string::npos);
  EXPECT_NE(ps.find(" lineto\n"), std::string::npos);
  const std::string png = (dir_ / "ps.png").string();
  auto r = klvr_test::run_process(
      "/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r72",
                      "-g" + std::to_string(window.width) + "x" + std::to_string(window.height),
                      "-sOutputFile=" + png, (dir_ / "plot.ps").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  gui::Image img;
  ASSERT_TRUE(gui::read_png(png, img));
  ASSERT_EQ(img.width, window.width);
  ASSERT_EQ(img.height, window.height);
  // The graph's lines, frame and scales where the window has them, to a
  // pixel (texts are set in the printer's fonts, so a few differ).
  EXPECT_GT(near_share(window, img), 0.9);
  EXPECT_GT(near_share(img, window), 0.9);
  // The program line as a text.
  r = klvr_test::run_process("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
                                             "-sOutputFile=-", (dir_ / "plot.ps").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Curvix Version: 0.50"), std::string::npos) << r.out;
}

// The raster files of dialog 122 hold the same picture as the PNG file;
// SVG and DXF the profile as a polyline and the program line as a text in
// blue at the lower right; CGM a polyline and that text; EMF the same.
TEST_F(PrintExport, EveryFormatHoldsThePlot) {
  const gui::Image window = gui::grab(crv::main_window.pane);
  export_as(crv::print_ids::raster, dir_ / "plot");
  gui::Image png;
  ASSERT_TRUE(gui::read_png((dir_ / "plot.png").string(), png));
  expect_plot_with_program_line(png, window);
  for (const char* name : {"plot.bmp", "plot.pcx"}) {
    SCOPED_TRACE(name);
    export_as(crv::print_ids::raster, dir_ / name);
    const gui::Image img = read_back("pil", dir_ / name);
    EXPECT_EQ(img.width, png.width);
    EXPECT_TRUE(img.pixels == png.pixels);
  }
  for (const auto& [radio, kind] : {std::pair{crv::print_ids::svg, "svg"}, std::pair{crv::print_ids::dxf, "dxf"}}) {
    SCOPED_TRACE(kind);
    export_as(radio, dir_ / "plot");
    const auto list = entities(kind, dir_ / (std::string("plot.") + kind));
    std::size_t longest = 0;
    bool program_line = false;
    for (const std::string& e : list) {
      if (e.rfind("polyline ", 0) == 0) longest = std::max<std::size_t>(longest, std::count(e.begin(), e.end(), ','));
      if (e.rfind("text 0000ff ", 0) != 0 || e.find("|Curvix Version: 0.50") == std::string::npos) continue;
      double x = 0, y = 0;
      ASSERT_EQ(std::sscanf(e.c_str() + 12, "%lf,%lf", &x, &y), 2) << e;
      const double from_top = kind == std::string("svg") ? y : png.height - y;
      program_line = x > 0.6 * png.width && from_top > 0.95 * png.height;
    }
    // The profile's 200 points, less those cut at the frame.
    EXPECT_GT(longest, 150u);
    EXPECT_TRUE(program_line);
  }
  export_as(crv::print_ids::cgm, dir_ / "plot");
  const std::string cgm = klvr_test::read_file(dir_ / "plot.cgm");
  EXPECT_EQ(cgm.substr(0, 2), std::string("\x00\x2c", 2));  // begin metafile, "Curvix plot"
  EXPECT_NE(cgm.find("\x14" "Curvix Version: 0.50"), std::string::npos);  // a text of 20 characters
  EXPECT_NE(cgm.find(std::string("\x40\x3f", 2)), std::string::npos);  // a long polyline

  // The enhanced metafile: the profile as one polyline through the pixels
  // of its points, the program line as a text in blue.
  export_as(crv::print_ids::metafile, dir_ / "plot");
  const klvr_test::EmfFile emf = klvr_test::read_emf(klvr_test::read_file(dir_ / "plot.emf"));
  ASSERT_EQ(emf.error, "");
  EXPECT_EQ(emf.bounds, (std::array<int, 4>{0, 0, png.width - 1, png.height - 1}));
  const klvr_test::EmfPolyline* curve = nullptr;
  for (const klvr_test::EmfPolyline& l : emf.polylines)
    if (!curve || l.points.size() > curve->points.size()) curve = &l;
  ASSERT_NE(curve, nullptr);
  EXPECT_GT(curve->points.size(), 150u);
  crv::plot_redraw();
  const crv::Diffraction_Pattern& p = crv::profiles(1);
  std::vector<std::array<double, 2>> data;
  for (int i = 1; i <= p.npts; ++i) {
    float gx = 0, gy = 0;
    int px = 0, py = 0;
    gui::data_to_gr(p.x(i), p.y(i), gx, gy);
    gui::gr_to_pixel(gx, gy, px, py);
    data.push_back({double(px), double(py)});
  }
  for (const auto& q : curve->points) {
    double best = 1e9;
    for (const auto& d : data) best = std::min(best, std::hypot(q[0] - d[0], q[1] - d[1]));
    EXPECT_LE(best, 1.0) << q[0] << ", " << q[1];
  }
  EXPECT_TRUE(std::any_of(emf.texts.begin(), emf.texts.end(), [&](const klvr_test::EmfText& t) {
    return t.colour == 0x0000ffu && t.text.find("Curvix Version: 0.50") != std::string::npos &&
           t.x > 0.6 * png.width && t.y > 0.95 * png.height;
  }));
  EXPECT_EQ(files(), (std::vector<std::string>{"plot.bmp", "plot.bmp.read.png", "plot.cgm", "plot.dxf", "plot.emf",
                                               "plot.pcx", "plot.pcx.read.png", "plot.png", "plot.svg"}));
}

// A raster copy named .jpg is JPEG, read back near the window; one named
// .gif, a format not written, is PNG under .png, and a box says so.
TEST_F(PrintExport, RasterFilesAreOfTheFormatTheirNamesSay) {
  const gui::Image window = gui::grab(crv::main_window.pane);
  export_as(crv::print_ids::raster, dir_ / "plot.jpg");
  EXPECT_EQ(klvr_test::read_file(dir_ / "plot.jpg").substr(0, 3), "\xff\xd8\xff");
  const gui::Image jpeg = read_back("pil", dir_ / "plot.jpg");
  ASSERT_EQ(jpeg.width, window.width);
  ASSERT_EQ(jpeg.height, window.height);
  EXPECT_GT(near_share(window, jpeg), 0.9);
  std::string seen;
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.choose_radio(crv::print_ids::raster);
    m.press("OK");
  });
  klvr_gui_test::on_next_modal([this](Modal& m) { m.choose_file((dir_ / "plot.gif").string()); });
  answer(seen);
  command(crv::menu_ids::save_graphic);
  EXPECT_EQ(seen, "GIF files cannot be written: the graphic is saved as PNG in " + (dir_ / "plot.png").string());
  EXPECT_EQ(klvr_test::read_file(dir_ / "plot.png").substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  gui::Image png;
  ASSERT_TRUE(gui::read_png((dir_ / "plot.png").string(), png));
  expect_plot_with_program_line(png, window);
  EXPECT_EQ(files(), (std::vector<std::string>{"plot.jpg", "plot.jpg.read.png", "plot.png"}));
}

TEST_F(PrintExport, PrintWritesPostScriptOrPdf) {
  const auto print_to = [](const fs::path& name) {
    klvr_gui_test::on_next_modal([name](Modal& m) {
      EXPECT_EQ(m.file_name_field(), "filename.ps");
      m.choose_file(name.string());
    });
    command(crv::menu_ids::print);
  };
  print_to(dir_ / "printed.ps");
  EXPECT_EQ(klvr_test::read_file(dir_ / "printed.ps").substr(0, 11), "%!PS-Adobe-");
  print_to(dir_ / "printed.pdf");
  EXPECT_EQ(klvr_test::read_file(dir_ / "printed.pdf").substr(0, 5), "%PDF-");
  const auto r = klvr_test::run_process("/usr/bin/pdftoppm", {"-r", "72", "-png", "-singlefile",
                                                              (dir_ / "printed.pdf").string(), (dir_ / "page").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  gui::Image page;
  ASSERT_TRUE(gui::read_png((dir_ / "page.png").string(), page));
  const gui::Image window = gui::grab(crv::main_window.pane);
  EXPECT_EQ(page.width, window.width);
  EXPECT_EQ(page.height, window.height);
  // On Windows no file name is asked for: the print dialog comes (and is
  // cancelled here, which writes nothing and says nothing).
  rt::assign(crv::opsystem, "WIND");
  bool file_dialog = true;
  klvr_gui_test::on_next_modal([&file_dialog](Modal& m) {
    file_dialog = m.is_file_dialog();
    m.press("Cancel");
  });
  const auto before = klvr_gui_test::modals_handled();
  command(crv::menu_ids::print);
  EXPECT_FALSE(file_dialog);
  EXPECT_EQ(klvr_gui_test::modals_handled(), before + 1);
  // The system's word unknown: the message, and no dialog.
  rt::assign(crv::opsystem, "OS/2");
  std::string seen;
  answer(seen);
  command(crv::menu_ids::print);
  EXPECT_EQ(seen, "Error detecting the Operating System");
}

TEST_F(PrintExport, NoNameOrAFileThatCannotBeWritten) {
  std::string seen;
  // The file dialog left without a name: print, then export.
  klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
  answer(seen);
  command(crv::menu_ids::print);
  EXPECT_EQ(seen, "Incorrect Filename");
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });
  klvr_gui_test::on_next_modal([](Modal& m) { m.cancel(); });
  answer(seen);
  command(crv::menu_ids::save_graphic);
  // (The export's text ends in a blank, which the box, as every error
  // box, does not show.)
  EXPECT_EQ(seen, "Incorrect Filename");
  EXPECT_TRUE(files().empty());
  // A name that leaves no room for the temporary's suffix: the message
  // names the file, and nothing is left behind.
  const fs::path target = dir_ / (std::string(250, 'p') + ".ps");
  klvr_gui_test::on_next_modal([target](Modal& m) { m.choose_file(target.string()); });
  answer(seen);
  command(crv::menu_ids::print);
  EXPECT_EQ(seen, "Cannot write the file " + target.string());
  EXPECT_TRUE(files().empty());
}

// The graph of the mode shown is the one copied: the contour map.
TEST_F(PrintExport, ContourGraphIsCopiedAsShown) {
  crv::reset_profiles();
  for (int k = 1; k <= 6; ++k) {
    std::vector<float> y;
    for (int i = 0; i < 40; ++i) y.push_back(float(k * 10 + i));
    add_profile(points(10.0f, 0.1f, y));
  }
  crv::plot_remake();
  crv::Main_Window& w = crv::main_window;
  w.first_profile = 1;
  w.last_profile = 6;
  int status = 1;
  std::string message;
  crv::build_surfacegrid(w.plotxmin, w.plotxmax, 1, 6, status, message);
  ASSERT_EQ(status, 0) << message;
  crv::set_graphmode_graph2dcontour();
  crv::plot_redraw();
  const gui::Image window = gui::grab(w.pane);
  export_as(crv::print_ids::raster, dir_ / "contour.bmp");
  std::string error;
  gui::Image bmp;
  ASSERT_TRUE(gui::read_bmp((dir_ / "contour.bmp").string(), bmp, error)) << error;
  expect_plot_with_program_line(bmp, window);
}

TEST_F(PrintExport, CommandsAreOnTheMenu) {
  for (int id : {crv::menu_ids::print, crv::menu_ids::save_graphic}) {
    const auto handled = crv::handled_commands();
    EXPECT_EQ(std::count(handled.begin(), handled.end(), id), 1) << id;
  }
}

}  // namespace
