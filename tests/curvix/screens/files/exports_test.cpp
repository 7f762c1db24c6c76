// The exports of the File menu: the first shown profile as a constant-step
// free-format file (against scipy's clamped cubic spline, read back by the
// library's free-format reader) and as an XYDATA file with sigmas (read
// back by the XYSIGMA reader); the background points; the save dialog's
// extension rule, the overwrite question and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "curvix/model/state/calc_overlays.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/win_root.h"
#include "library/patterns/pattern_files.h"
#include "tests/curvix/screens/files/files_session.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvix_files_test;
namespace pf = klvr_pattern_files;

std::string printf_text(const char* format, double a, double b = 0, double c = 0) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a, b, c);
  return buf;
}

void menu(int id) {
  gui::Message m;
  m.type = gui::msg_menu;
  m.value1 = id;
  crv::ihand_winroot(m);
}

// The scratch folder the tests start in.
std::string scratch() { return KLVR_TEST_WORK_DIR; }

// The save dialog answered with that name (relative to the scratch folder).
void save_as(const std::string& name, const std::string& title = "Export Pattern File") {
  klvr_gui_test::on_next_modal([=](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), title);
    m.choose_file(scratch() + "/" + name);
  });
}

class CurvixExports : public FilesSession {
 protected:
  void SetUp() override {
    FilesSession::SetUp();
    for (const char* f : {"out.dat", "out.txt", "out.xys", "bare.xys", "bg/points.bgr", "none.dat", "none.xys"})
      fs::remove(f);
  }
  // Profile 1 hidden, profile 2 (shown) of 21 points on an uneven grid.
  static void two_profiles() {
    curvix_plot_test::add_profile(curvix_plot_test::points(0, 1, {5, 6, 7}));
    curvix_plot_test::Profile_Spec s;
    s.title = "Export test";
    for (int i = 0; i < 21; ++i) {
      const float x = 10.0f + 0.5f * static_cast<float>(i) + 0.01f * static_cast<float>(i * i);
      s.x.push_back(x);
      s.y.push_back(500.0f + 300.0f * std::sin(x / 2.0f));
      s.variance.push_back(s.y.back() / 4.0f);
    }
    curvix_plot_test::add_profile(s);
    crv::profileshown(1) = 0;
  }
};

TEST_F(CurvixExports, DatFileOnTheEvenGrid) {
  two_profiles();
  const crv::Diffraction_Pattern& p = crv::profiles(2);
  save_as("out");
  menu(crv::menu_ids::save_dat);
  klvr_gui_test::expect_all_handled();
  const std::vector<std::string> lines = klvr_test::read_lines(here() + "/out.dat");
  ASSERT_EQ(lines.size(), 4u);
  const float step = (p.xmax - p.xmin) / 20.0f;
  EXPECT_EQ(lines[0], printf_text(" %14.6f %14.6f %14.6f", p.xmin, step, p.xmax) + "  Export test");
  EXPECT_EQ(lines[1].size(), 80u);
  EXPECT_EQ(lines[2].size(), 80u);
  EXPECT_EQ(lines[3].size(), 8u);
  // The oracle's values at the grid, to the three printed decimals (the
  // largest value lies between 100 and 999).
  std::string in = "21\n";
  for (int i = 1; i <= 21; ++i) in += printf_text("%.9g %.9g\n", p.x(i), p.y(i));
  const klvr_test::ProcessResult r = klvr_test::run_python("tests/curvix/screens/files/oracles/even_grid_spline.py", {}, in);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream want(r.out);
  // Read back by the free-format reader: the same range, count and values.
  pf::Diffraction_Pattern back;
  pf::read_pattern_file(here() + "/out.dat", back);
  ASSERT_FALSE(pf::err_pattern_files) << pf::err_pattern_files_mess;
  ASSERT_EQ(back.npts, 21);
  EXPECT_FLOAT_EQ(back.xmin, p.xmin);
  EXPECT_NEAR(back.xmax, p.xmax, 1e-5);
  for (int k = 1; k <= 21; ++k) {
    double v = 0;
    want >> v;
    const std::string field = lines[1 + (k - 1) / 10].substr(8 * ((k - 1) % 10), 8);
    EXPECT_NEAR(std::stod(field), v, 0.0005 + 2e-6 * std::abs(v)) << k;
    EXPECT_NEAR(back.y(k), v, 0.0005 + 2e-6 * std::abs(v)) << k;
  }
  // The grid is even although the profile's own is not.
  EXPECT_NEAR(back.x(2) - back.x(1), back.x(21) - back.x(20), 1e-4);
}

TEST_F(CurvixExports, DecimalsByTheLargestValue) {
  const struct {
    float a, b;
    std::string line;
  } cases[] = {
      {99.4f, 99.4f, " 99.4000 99.4000"},  {99.5f, 99.5f, "  99.500  99.500"}, {999.4f, 999.4f, " 999.400 999.400"},
      {9999.4f, 1.0f, " 9999.40    1.00"}, {10000, 10000, " 10000.0 10000.0"}, {-5, -3, "    -5.0    -3.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    crv::Diffraction_Pattern p;
    p.npts = 2;
    p.x = rt::Array1<float>(2);
    p.y = rt::Array1<float>(2);
    p.x(1) = 10;
    p.x(2) = 11;
    p.y(1) = c.a;
    p.y(2) = c.b;
    p.xmin = 10;
    p.xmax = 11;
    const std::vector<std::string> lines = crv::dat_file_lines(p);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], c.line);
  }
}

TEST_F(CurvixExports, XysFileReadBackWithSigmas) {
  two_profiles();
  const crv::Diffraction_Pattern& p = crv::profiles(2);
  save_as("out");
  menu(crv::menu_ids::save_xys);
  klvr_gui_test::expect_all_handled();
  const std::string path = here() + "/out.xys";
  const std::vector<std::string> lines = klvr_test::read_lines(path);
  ASSERT_EQ(lines.size(), 27u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{"XYDATA", "TITLE: Export test", "! File saved from Curvix",
                                      "! File name: " + path, "! Scattering variable: 2theta",
                                      "! 2theta     Intensity"}));
  EXPECT_EQ(lines[6], printf_text("%14.4f  %14.3f  %14.3f", p.x(1), p.y(1), std::sqrt(p.variance(1))));
  pf::Diffraction_Pattern back;
  pf::read_pattern_file(path, back, "XYSIGMA");
  ASSERT_FALSE(pf::err_pattern_files) << pf::err_pattern_files_mess << pf::err_pattern_files_where;
  ASSERT_EQ(back.npts, 21);
  for (int i = 1; i <= 21; ++i) {
    EXPECT_NEAR(back.x(i), p.x(i), 5e-5) << i;
    EXPECT_NEAR(back.y(i), p.y(i), 5e-4) << i;
    EXPECT_NEAR(std::sqrt(back.variance(i)), std::sqrt(p.variance(i)), 5e-4) << i;
  }
  // Without variances the sigmas are 0, which the reader takes for none.
  crv::profiles(2).variance = rt::Array1<float>();
  crv::profiles(2).alloc_variance = false;
  save_as("bare.xys");
  crv::save_xys_file();
  EXPECT_EQ(klvr_test::read_lines(here() + "/bare.xys")[6].substr(30), "           0.000");
  pf::read_pattern_file(here() + "/bare.xys", back, "XYSIGMA");
  ASSERT_FALSE(pf::err_pattern_files);
  EXPECT_EQ(back.npts, 21);
}

TEST_F(CurvixExports, NamesQuestionsAndRefusals) {
  two_profiles();
  // A name with an extension keeps it.
  save_as("out.txt");
  crv::save_dat_file();
  EXPECT_TRUE(fs::exists(here() + "/out.txt"));
  EXPECT_FALSE(fs::exists(here() + "/out.txt.dat"));
  // An existing file: No keeps it; Yes writes over it.
  klvr_test::write_file(here() + "/out.dat", "old\n");
  for (const std::string answer : {"No", "Yes"}) {
    save_as("out.dat");
    klvr_gui_test::on_next_modal([answer](klvr_gui_test::Modal& m) {
      EXPECT_EQ(m.title(), "Overwrite DAT file?");
      EXPECT_EQ(m.text(), "The file exist,\rDo you want overwrite it?");
      EXPECT_EQ(m.icon(), "stop");
      EXPECT_EQ(m.default_button(), "No");
      m.press(answer);
    });
    crv::save_dat_file();
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(klvr_test::read_file(here() + "/out.dat") == "old\n", answer == "No");
  }
  // Nothing shown: both exports refuse, nothing written.
  crv::profileshown(2) = 0;
  for (const bool dat : {true, false}) {
    save_as(dat ? "none.dat" : "none.xys");
    Boxes boxes;
    boxes.expect(1);
    if (dat) crv::save_dat_file();
    else
      crv::save_xys_file();
    klvr_gui_test::expect_all_handled();
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Number of Points to Save was Wrong!"});
    EXPECT_FALSE(fs::exists(here() + (dat ? "/none.dat" : "/none.xys")));
  }
  // Cancel writes nothing and says nothing.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.cancel(); });
  crv::save_dat_file();
  klvr_gui_test::expect_all_handled();
}

TEST_F(CurvixExports, BackgroundPoints) {
  bool error = false;
  std::string message;
  crv::save_bgr_file(error, message);
  EXPECT_TRUE(error);
  EXPECT_EQ(message, "No background points has been selected");
  two_profiles();
  crv::profiles_info(1).pathname = "/data/run";
  crv::profiles_info(1).filename = "first.dat";
  crv::profiles(1).instr = "  0  - FreeFormat";
  crv::numbackground = 3;
  const float xs[] = {10.5f, 20.25f, 30.125f}, ys[] = {100.5f, 90.0f, 80.125f};
  for (int k = 0; k < 3; ++k) {
    crv::bgr_x[k] = xs[k];
    crv::bgr_y[k] = ys[k];
  }
  // Cancel: "Cancelled", which the command does not show.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.file_name_field(), "background.bgr");
    m.cancel();
  });
  menu(crv::menu_ids::save_bgr);
  klvr_gui_test::expect_all_handled();
  fs::create_directories("bg");
  save_as("bg/points.bgr", "Save Background Points Data File");
  crv::save_bgr_file(error, message);
  ASSERT_FALSE(error) << message;
  EXPECT_EQ(message, here() + "/bg/points.bgr");
  // The dialog leaves the current folder as it was.
  EXPECT_EQ(fs::current_path().string(), here());
  const std::vector<std::string> lines = klvr_test::read_lines(message);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"! Data file : /data/run/first.dat", "! Format    :   0  - FreeFormat",
                                      "! Position      Background_value"}));
  // Read back as numbers.
  const klvr_test::ProcessResult r = klvr_test::run_python_code(
      "import sys, numpy\nfor a, b in numpy.loadtxt(sys.argv[1], comments='!'): print(repr(a), repr(b))",
      {message});
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream got(r.out);
  for (int k = 0; k < 3; ++k) {
    double a = 0, b = 0;
    got >> a >> b;
    EXPECT_EQ(a, xs[k]);
    EXPECT_EQ(b, ys[k]);
  }
}

}  // namespace
