// The peak search and the background subtraction as the user runs them:
// `curvane` in a copy of examples/nacl, then by the driver's hands only
// File > Open pattern file (format 2, nacl.dat), Automatic peak search
// (the Cu doublets chosen, the thresholds' OK, the count's OK) and
// Data - background (linear); the screenshot probed, close, Yes. The
// lowest lines of peak.aps stand at NaCl's 2theta (computed from its
// cell by Python) within one step. (The built program started as a child
// with the README's arguments is the exports' user test.)
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/calc/cwl_engine.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/calc/peak_search.h"
#include "curvane/model/shell/curvane_params.h"
#include "tests/curvane/screens/exports/exports_session.h"

namespace {

using namespace curvane_test;
namespace cw = curvane::cw_diffraction_pv;

// File > Open pattern file: "start, step, end, then counts", nacl.dat.
void open_nacl_dat(const fs::path& nacl) {
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.choose_radio(1028);
    m.press_button(1);
  });
  klvr_gui_test::on_next_modal([nacl](Modal& m) { m.choose_file((nacl / "nacl.dat").string()); });
  klvr_gui_test::click_menu(101);
}

// The close asks for the quit, then offers to keep the peaks picked as
// selected points: No.
void quit_keeping_no_peaks() {
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.text(), "Do you really want to quit Curvane?");
    m.press("Yes");
  });
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.text(), "Save selected points ?");
    m.press("No");
  });
  klvr_gui_test::request_close();
}

TEST(CurvanePeakSearchUser, PeaksAndDataMinusBackgroundOfNacl) {
  const fs::path nacl = nacl_copy("user_peak_search");
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });  // the environment message
  gui::Image shot;
  std::string count_box;
  int difference = 0;
  const int code = run_main(
      {[&] { open_nacl_dat(nacl); },
       [&] { automatic_peak_search_of_cu_doublets(count_box); },
       [&] {
         klvr_gui_test::on_next_modal([](Modal& m) {
           EXPECT_EQ(m.title(), "Select your interpolation type:");
           m.press_button(1);
         });
         klvr_gui_test::click_menu(622);
       },
       [&] {
         for (int k = 1; k <= curvane::Npat + curvane::sup; ++k)
           if (curvane::data_file(k).title == "data - background") difference = k;
         shot = gui::grab_window(0);
         quit_keeping_no_peaks();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_NE(count_box.find(" peaks have been found"), std::string::npos) << count_box;
  EXPECT_GT(difference, 0);
  // NaCl's lines from its cell (a = 5.6402 A, Cu K-alpha1), F lattice.
  const auto r = klvr_test::run_python_code(
      "import numpy as np\n"
      "a, lam = 5.6402, 1.540598\n"
      "s = sorted({h*h + k*k + l*l for h in range(5) for k in range(5) for l in range(5)"
      " if (h % 2 == k % 2 == l % 2) and h + k + l > 0})\n"
      "print(' '.join('%.4f' % (2 * np.degrees(np.arcsin(lam * np.sqrt(q) / (2 * a)))) for q in s[:3]))\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::ifstream aps(nacl / "peak.aps");
  std::string header1, header2, row;
  std::getline(aps, header1);
  std::getline(aps, header2);
  EXPECT_EQ(header2, "! peak_position   peak_intensity   background");
  for (int k = 0; k < 3; ++k) {
    double line = 0;
    lines >> line;
    ASSERT_TRUE(std::getline(aps, row));
    EXPECT_NEAR(std::stod(row), line, 0.02) << "line " << k + 1;
  }
  // The difference curve in navy, the peaks' marks and the background in
  // green on the screen.
  ASSERT_GT(shot.width, 100);
  if (const char* keep = std::getenv("CURVANE_KEEP_SHOT")) gui::write_png(shot, keep);
  int navy = 0, green = 0;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      navy += (shot.at(x, y) & 0xFFFFFF) == 0x000080u;
      green += (shot.at(x, y) & 0xFFFFFF) == 0x008000u;
    }
  EXPECT_GT(navy, 100) << "data - background drawn";
  EXPECT_GT(green, 20) << "the peak marks and the background curve drawn";
}

// The fit's boxes of one run, each text kept: "Continue ?" answered Yes,
// the others with their first button, up to " Convergence Reached!".
void answer_fit_boxes(std::vector<std::string>& seen) {
  klvr_gui_test::on_next_modal([&seen](Modal& m) {
    seen.push_back(m.text());
    if (m.text() != " Convergence Reached!") answer_fit_boxes(seen);
    m.press(m.text() == "Continue ?" ? "Yes" : m.buttons().front());
  });
}

// `curvane` in a copy of examples/nacl, nacl.dat opened, Automatic peak
// search, then Calculations > Profile fitting (the fit from the search's
// start, its result file plotted), then Profile fitting again: the
// parameter dialog on the refined values, OK, and the fit's five files
// written again beside nacl.dat (the data file's name taken from the
// result file's second line, left-adjusted), none refused; the second fit
// ends at the first one's minimum and is plotted as a fit is.
TEST(CurvanePeakSearchUser, ASecondProfileFittingAfterThePeakSearchIsTheMouseRoutes) {
  const fs::path nacl = nacl_copy("user_search_refit");
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });  // the environment message
  std::string count_box, dialog_title;
  std::vector<std::string> first_boxes, second_boxes;
  std::map<std::string, std::string> first_files;  // the first fit's
  float first_chi2 = 0.0f, second_chi2 = 0.0f, refined_position = 0.0f, shown_position = 0.0f;
  int peaks = 0, plotted = 0;
  const char* files[] = {"nacl_PF.OUT", "nacl_PF.new", "nacl_PF.PKR", "nacl_PF.REF", "nacl_PF.RST"};
  const int code = run_main(
      {[&] { open_nacl_dat(nacl); },
       [&] { automatic_peak_search_of_cu_doublets(count_box); },
       [&] {
         answer_fit_boxes(first_boxes);
         klvr_gui_test::click_menu(612);
       },
       [&] {
         first_chi2 = curvane::cwl_chi2;
         peaks = curvane::npeak;
         refined_position = cw::pv(cw::peak_index(1));
         // The first fit's files kept aside: the second writes its own.
         for (const char* f : files)
           if (fs::exists(nacl / f)) {
             first_files[f] = klvr_test::read_file(nacl / f);
             fs::remove(nacl / f);
           }
         klvr_gui_test::on_next_modal([&](Modal& m) {
           dialog_title = m.title();
           if (!m.buttons().empty() && m.text() != "") {  // a box where the dialog should be
             second_boxes.push_back(m.text());
             return m.press(m.buttons().front());
           }
           // The first peak's position as the dialog shows it.
           shown_position = std::stof(m.field_text(1025 + 47));
           answer_fit_boxes(second_boxes);
           m.press("OK");
         });
         klvr_gui_test::click_menu(612);
       },
       [&] {
         second_chi2 = curvane::cwl_chi2;
         plotted = curvane::fit_plot_curves;
         quit_keeping_no_peaks();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_FALSE(first_boxes.empty());
  EXPECT_EQ(first_boxes.back(), " Convergence Reached!");
  EXPECT_GE(peaks, 3);
  EXPECT_EQ(first_files.size(), std::size(files)) << "the first fit's files";
  EXPECT_EQ(dialog_title, "Starting parameters for CWL data profile fitting procedure");
  EXPECT_NEAR(shown_position, refined_position, 1e-4) << "the dialog on the refined values";
  EXPECT_EQ(second_boxes, std::vector<std::string>{" Convergence Reached!"}) << "no file refused";
  for (const char* f : files) EXPECT_TRUE(fs::exists(nacl / f)) << f << " written again";
  for (const auto& e : fs::directory_iterator(nacl)) EXPECT_NE(e.path().filename().string()[0], ' ') << e.path();
  EXPECT_LE(second_chi2, first_chi2 * (1.0f + 1e-5f));
  EXPECT_NEAR(second_chi2, first_chi2, 2e-3 * first_chi2) << "the first fit's minimum";
  EXPECT_GT(plotted, 0) << "the fit plotted";
}

// `curvane` in a copy of examples/nacl, nacl.dat opened, Automatic peak
// search, then Calculations > Profile fitting three times (the search's
// fit, then twice the dialog's OK on the refined values): every fit names
// nacl.dat on the second line of nacl_PF.PKR and fits it, none refused,
// each ending at the first one's minimum; nacl_PF.REF holds one titled
// table a fit.
TEST(CurvanePeakSearchUser, EveryProfileFittingAfterThePeakSearchFitsTheDataFile) {
  const fs::path nacl = nacl_copy("user_search_refits");
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });  // the environment message
  std::string count_box;
  std::vector<std::vector<std::string>> boxes(3);
  std::vector<std::string> data_lines;
  std::vector<float> chi2;
  std::vector<int> points;
  const auto after_fit = [&] {
    chi2.push_back(curvane::cwl_chi2);
    points.push_back(static_cast<int>(curvane::cwl_fit_points.x.size()));
    const std::vector<std::string> pkr = klvr_test::split_lines(klvr_test::read_file(nacl / "nacl_PF.PKR"));
    data_lines.push_back(pkr.size() > 1 ? pkr[1] : std::string());
  };
  const auto refit = [&](std::vector<std::string>& seen) {
    klvr_gui_test::on_next_modal([&seen](Modal& m) {
      if (!m.buttons().empty() && m.text() != "") {  // a box where the dialog should be
        seen.push_back(m.text());
        return m.press(m.buttons().front());
      }
      answer_fit_boxes(seen);
      m.press("OK");
    });
    klvr_gui_test::click_menu(612);
  };
  const int code = run_main({[&] { open_nacl_dat(nacl); },
                             [&] { automatic_peak_search_of_cu_doublets(count_box); },
                             [&] {
                               answer_fit_boxes(boxes[0]);
                               klvr_gui_test::click_menu(612);
                             },
                             [&] {
                               after_fit();
                               refit(boxes[1]);
                             },
                             [&] {
                               after_fit();
                               refit(boxes[2]);
                             },
                             [&] {
                               after_fit();
                               quit_keeping_no_peaks();
                             }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_EQ(chi2.size(), 3u);
  const std::string data_line = " => Data file name: " + (nacl / "nacl.dat").string();
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE("fit " + std::to_string(k + 1));
    EXPECT_EQ(boxes[k], std::vector<std::string>{" Convergence Reached!"}) << "no file refused";
    EXPECT_EQ(data_lines[k], data_line);
    EXPECT_EQ(points[k], points[0]);
    EXPECT_GT(points[k], 100);
    EXPECT_NEAR(chi2[k], chi2[0], 2e-3 * chi2[0]) << "the first fit's minimum";
  }
  // One table a fit in the refined profile parameters, each with its title.
  int titles = 0;
  for (const std::string& l : klvr_test::split_lines(klvr_test::read_file(nacl / "nacl_PF.REF")))
    titles += l == " => TITLE: " + (nacl / "nacl.dat").string();
  EXPECT_EQ(titles, 3);
}

// `curvane` in a copy of examples/nacl, nacl.dat opened, Automatic peak
// search, Calculations > Profile fitting (the search's fit, its widths
// held at U 0.2, V -0.1, W 0.2), then Calculations > FWHM (Caglioti): the
// dialog offers the fit's U, V, W, Z over 10 to 150 degrees; U 0.004,
// V -0.003, W 0.002, Z 0.001 typed, OK: caglioti.xy echoes them and
// tabulates sqrt(U tan2 + V tan + W + Z / cos) of those values (numpy),
// and the table is plotted.
TEST(CurvanePeakSearchUser, TheCagliotiTableIsTheLawOfTheValuesTyped) {
  const fs::path nacl = nacl_copy("user_search_caglioti");
  rt::set_command_line({"curvane"});
  curvane::install_plot_hooks();
  klvr_gui_test::on_next_modal([](Modal& m) { m.press("OK"); });  // the environment message
  std::string count_box, stored_box;
  std::vector<std::string> fit_boxes, offered;
  std::vector<std::string> table;
  const auto field = [](int k) { return 1025 + k; };
  const int code = run_main(
      {[&] { open_nacl_dat(nacl); },
       [&] { automatic_peak_search_of_cu_doublets(count_box); },
       [&] {
         answer_fit_boxes(fit_boxes);
         klvr_gui_test::click_menu(612);
       },
       [&] {
         klvr_gui_test::on_next_modal([&](Modal& m) {
           EXPECT_EQ(m.title(), "Instrumental resolutions:");
           for (int k : {3, 5, 7, 9, 11, 13}) offered.push_back(m.field_text(field(k)));
           const char* typed[] = {"0.004", "-0.003", "0.002", "0.001", "10", "150"};
           for (int k = 0; k < 6; ++k) m.set_field_text(field(3 + 2 * k), typed[k]);
           m.press_button(1);
         });
         klvr_gui_test::on_next_modal([&](Modal& m) {
           stored_box = m.text();
           m.press(m.buttons().front());
         });
         klvr_gui_test::click_menu(623);
       },
       [&] {
         const fs::path here = fs::exists("caglioti.xy") ? fs::path("caglioti.xy") : nacl / "caglioti.xy";
         table = klvr_test::split_lines(klvr_test::read_file(here));
         quit_keeping_no_peaks();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  ASSERT_FALSE(fit_boxes.empty());
  EXPECT_EQ(fit_boxes.back(), " Convergence Reached!");
  EXPECT_EQ(offered, (std::vector<std::string>{"0.2", "-0.1", "0.2", "0", "10", "150"})) << "the fit's widths";
  EXPECT_EQ(stored_box, "Resolution fonction FWHM = f(theta) is stored in the \"caglioti.xy\" file");
  ASSERT_EQ(table.size(), 3u + 141u);
  EXPECT_EQ(table[0], "! Instrumental resolution fonction: U =  0.0040 V = -0.0030 W =  0.0020 Z =  0.0010");
  EXPECT_EQ(table[2], "!   10.0   1.0 150.0");
  const auto r = klvr_test::run_python_code(
      "import numpy as np\n"
      "t2 = np.arange(10, 151); th = np.radians(t2 / 2.0); t = np.tan(th)\n"
      "for f in np.sqrt(0.004 * t * t - 0.003 * t + 0.002 + 0.001 / np.cos(th)): print('%.6f' % f)\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream law(r.out);
  for (int k = 0; k <= 140; ++k) {
    double expected = 0.0;
    law >> expected;
    float t = 0.0f, f = 0.0f;
    std::istringstream(table[static_cast<std::size_t>(3 + k)]) >> t >> f;
    EXPECT_EQ(t, 10.0f + static_cast<float>(k));
    EXPECT_NEAR(f, expected, 6e-5) << "2theta " << t;
  }
  EXPECT_TRUE(curvane::caglioti_IRF) << "the table plotted as a resolution curve";
}

}  // namespace
