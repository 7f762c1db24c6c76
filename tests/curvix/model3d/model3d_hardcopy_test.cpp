// Save as and Print of the model window: dialog 122 (the metafile button
// greyed off Windows), each format written and read back by an
// independent reader (Pillow for PNG, BMP and PCX, ghostscript for
// PostScript, xml.etree for SVG, ezdxf for DXF): the rendered picture with
// the program line in blue at the lower right; Print offering
// "filename.ps"; and a blank name, which writes nothing. Runs on an X
// server (xvfb-run).
// ctest-labels: gl
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "curvix/initialize.h"
#include "curvix/model3d_window.h"
#include "curvix/plot_print.h"
#include "platform/gui/gl_window.h"
#include "platform/runtime/ftext.h"
#include "tests/curvix/plot/hardcopy_checks.h"
#include "tests/curvix/model3d/model3d_window_fixture.h"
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
      EXPECT_FALSE(m.enabled(crv::print_ids::metafile));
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
  fs::path dir_;
};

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
  EXPECT_EQ(outside, 0);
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
    EXPECT_TRUE(img.pixels == png.pixels);
  }
  // The vector formats hold the picture as an image (the program line in
  // its pixels): read back, it is the PNG's.
  for (const auto& [radio, kind] : {std::pair{crv::print_ids::svg, "svg"}, std::pair{crv::print_ids::dxf, "dxf"}}) {
    SCOPED_TRACE(kind);
    save_as(radio, dir_ / "model");
    const gui::Image img = read_back(kind, dir_ / (std::string("model.") + kind));
    ASSERT_EQ(img.width, png.width);
    ASSERT_EQ(img.height, png.height);
    EXPECT_LT(different_pixels(img, png), png.width * png.height / 100);
  }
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
  save_as(crv::print_ids::cgm, dir_ / "model");
  const std::string cgm = klvr_test::read_file(dir_ / "model.cgm");
  EXPECT_EQ(cgm.substr(0, 1), std::string("\x00", 1));  // begin metafile
  EXPECT_NE(cgm.find("\x0f" "Curvix 3D model"), std::string::npos);  // the metafile's name
}

TEST_F(Model3DHardcopy, PrintOffersFilenamePsAndABlankNameWritesNothing) {
  on_next_modal([this](Modal& m) {
    EXPECT_EQ(m.file_name_field(), "filename.ps");
    m.choose_file((dir_ / "printed.ps").string());
  });
  command(40039);
  EXPECT_EQ(klvr_test::read_file(dir_ / "printed.ps").substr(0, 11), "%!PS-Adobe-");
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
