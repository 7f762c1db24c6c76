// The interactive constant-wavelength fit as the user runs it: `curvane
// nacl.dat 2` (the README's line) in a copy of examples/nacl, then by the
// driver's hands only Calculations > Profile fitting, the range clicked
// at the background on both sides of NaCl's 200 line, its top and a point
// at half height, the right click, OK in the parameter dialog and the
// fit's boxes; the "_PF" files, the screenshot probed at the fitted top,
// close, Yes. PbSO4's K-alpha doublet fitted in a zoomed window against
// scipy's weighted least squares. The built program started as a child
// with the same line stays up quietly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "curvane/model/calc/cwl_engine.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/status_layouts.h"
#include "library/profile_fit/peak_fit_models.h"
#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "tests/curvane/screens/exports/exports_session.h"
#include "tests/support/oracle.h"
#include "tests/support/processes.h"

namespace {

using namespace curvane_test;
namespace cw = curvane::cw_diffraction_pv;

int area() { return gui::window_drawing_area(curvane::fenetre_principale - 1); }
gui::Image shown() { return gui::grab(area()); }
int pixel_x(float x) {
  float p = 0.0f;
  curvane::get_coord_pixel("X", x, p);
  return static_cast<int>(std::lround(p * static_cast<float>(shown().width)));
}
int pixel_y(float y) {
  float p = 0.0f;
  curvane::get_coord_pixel("Y", y, p);
  return static_cast<int>(std::lround(p * static_cast<float>(shown().height)));
}
void hand(int type, int x, int y, int button = 1) {
  klvr_gui_test::mouse(area(), type, x, y, button);
  QApplication::processEvents();
}
void click(float x, float y, int button = 1) {
  hand(gui::msg_mouse_down, pixel_x(x), pixel_y(y), button);
  hand(gui::msg_mouse_up, pixel_x(x), pixel_y(y), button);
}

// What the user reads off the plot: the tallest point between a and b,
// and the abscissa right of it where the counts above the background
// fall below half the height.
struct Peak_Seen {
  float x = 0.0f, y = 0.0f, half_x = 0.0f;
};
Peak_Seen peak_between(float a, float b, float background) {
  using curvane::X, curvane::Y;
  Peak_Seen s;
  int top = 0;
  for (int j = 1; j <= curvane::nombre_de_points(1); ++j)
    if (X(j, 1) > a && X(j, 1) < b && (top == 0 || Y(j, 1) > Y(top, 1))) top = j;
  s.x = X(top, 1);
  s.y = Y(top, 1);
  int j = top;
  while (j < curvane::nombre_de_points(1) && Y(j, 1) - background > 0.5f * (s.y - background)) ++j;
  s.half_x = X(j, 1);
  return s;
}

// An oracle's fit: "n", "chi2" and lines "name value esd".
struct Oracle_Fit {
  int n = 0;
  double chi2 = 0.0;
  std::map<std::string, std::pair<double, double>> values;
};
Oracle_Fit oracle_fit(const std::string& text) {
  Oracle_Fit o;
  std::istringstream out(text);
  for (std::string name; out >> name;) {
    if (name == "n") {
      out >> o.n;
    } else if (name == "chi2") {
      out >> o.chi2;
    } else {
      double v = 0, e = 0;
      out >> v >> e;
      o.values[name] = {v, e};
    }
  }
  return o;
}

// The fit's boxes: "Continue ?" answered Yes, the others with their
// first button; their texts kept.
void answer_fit_boxes(std::vector<std::string>& seen) {
  klvr_gui_test::on_next_modal([&seen](Modal& m) {
    seen.push_back(m.text());
    if (m.text() == "Continue ?") {
      answer_fit_boxes(seen);
      m.press("Yes");
    } else {
      m.press(m.buttons().front());
    }
  });
}

// The action for the parameter dialog; a choice of resolution file asked
// for first (the fit's start without one) is cancelled, as a user without
// one does.
void on_the_parameter_dialog(const std::function<void(Modal&)>& action) {
  klvr_gui_test::on_next_modal([action](Modal& m) {
    if (m.is_file_dialog()) {
      on_the_parameter_dialog(action);
      m.cancel();
      return;
    }
    action(m);
  });
}

TEST(CurvaneCwlFitUser, FitsTheTwoHundredLineOfNacl) {
  const fs::path nacl = nacl_copy("user_cwl_fit");
  setenv("TESSARO", nacl.c_str(), 1);
  // The last session's data folder is another one: the fit's files still
  // go beside nacl.dat.
  const fs::path elsewhere = nacl.parent_path() / "elsewhere";
  fs::create_directories(elsewhere);
  write(nacl.parent_path() / "home/.tsxs/curvane.dir", elsewhere.string() + "\n");
  rt::set_command_line({"curvane", "nacl.dat", "2"});
  curvane::install_plot_hooks();  // as the program's main does before MAIN
  constexpr float background = 100.0f;
  Peak_Seen peak;
  std::string status_on_entry, dialog_title;
  std::vector<std::string> dialog_texts, boxes;
  gui::Image shot, marks;
  float fitted = 0.0f, top_calc = 0.0f;
  int calc_slot = 0, calc_top = -1, greys = 0, top_pixel = 0, status_after_leaving = 0, clicks_before = 0, clicks_after = 0;
  std::string second_dialog;
  bool again_after_fit = false, after_cancel_again = true, picking_again = false, after_leaving = true;
  const int code = run_main(
      {[&] {
         ASSERT_EQ(curvane::Npat, 1) << "nacl.dat plotted from the command line";
         klvr_gui_test::click_menu(612);
       },
       [&] {
         status_on_entry = curvane::status_bar[0].text;
         peak = peak_between(31.0f, 32.5f, background);
         click(30.8f, background);
         click(32.6f, background);
         click(peak.x, peak.y);
         click(peak.half_x, 0.5f * (peak.y + background));
       },
       [&] {
         marks = shown();
         on_the_parameter_dialog([&](Modal& m) {
           dialog_title = m.title();
           dialog_texts = m.texts();
           if (const char* keep = std::getenv("CURVANE_KEEP_DIALOG")) gui::write_png(m.grab(), keep);
           answer_fit_boxes(boxes);
           m.press("OK");
         });
         click(31.5f, background, 3);
       },
       [&] {
         fitted = cw::pv(cw::peak_index(1));
         again_after_fit = curvane::pekra_again && !curvane::pekra_calcul;
         for (int k = 1; k <= curvane::Npat; ++k)
           if (curvane::data_file(k).title == "cvq_fit.cal") calc_slot = k;
         if (calc_slot > 0) {
           int top = 1;
           for (int j = 1; j <= curvane::nombre_de_points(calc_slot); ++j)
             if (curvane::Y(j, calc_slot) > curvane::Y(top, calc_slot)) top = j;
           top_calc = curvane::Y(top, calc_slot);
         }
         shot = shown();
         if (const char* keep = std::getenv("CURVANE_KEEP_SHOT")) gui::write_png(shot, keep);
         // The calculated curve's black, from below the frame's top line down.
         for (int y = pixel_y(curvane::last_y) + 6; y < pixel_y(curvane::first_y) - 1 && calc_top < 0; ++y)
           for (int dx = -2; dx <= 2; ++dx)
             if ((shot.at(pixel_x(fitted) + dx, y) & 0xFFFFFF) == 0u) calc_top = y;
         const auto grey = static_cast<std::uint32_t>(curvane::excluded_region_color);  // the same in RGB and BGR
         for (int y = pixel_y(curvane::last_y) + 2; y < pixel_y(curvane::first_y) - 1; ++y)
           for (int dx = -2; dx <= 2; ++dx) greys += (shot.at(pixel_x(fitted) + dx, y) & 0xFFFFFF) == grey;
         top_pixel = pixel_y(std::max(top_calc, peak.y));
         // A second time, after the fit: the dialog at once, on the fitted
         // values; "Add peak(s)" hands the plot to the picking again.
         klvr_gui_test::on_next_modal([&](Modal& m) {
           second_dialog = m.title();
           m.press("Add peak(s)");
         });
         klvr_gui_test::click_menu(612);
       },
       [&] {
         clicks_before = curvane::pekra_selected_point;
         click(31.78f, 0.5f * (peak.y + background));  // a top
       },
       [&] {
         clicks_after = curvane::pekra_selected_point;
         klvr_gui_test::on_next_modal([](Modal& m) { m.press("Cancel"); });
         click(31.5f, background, 3);  // the dialog again: Cancel leaves the fit
       },
       [&] {
         after_cancel_again = curvane::pekra_again;
         klvr_gui_test::click_menu(612);  // picking anew
       },
       [&] {
         picking_again = curvane::pekra_calcul;
         click(31.5f, background, 3);  // a right click before any peak leaves
       },
       [&] {
         after_leaving = curvane::pekra_calcul;
         status_after_leaving = curvane::nb_status_in_status_bar;
         quit_with_yes();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(status_on_entry, "Mouse: Left: select left background / Right: Valid & exit");
  EXPECT_NEAR(peak.x, 31.7f, 0.1f) << "the 200 line";
  EXPECT_EQ(dialog_title, "Starting parameters for CWL data profile fitting procedure");
  EXPECT_NE(std::find(dialog_texts.begin(), dialog_texts.end(), "lambda1 (Å):"), dialog_texts.end());
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), " Convergence Reached!");
  // NaCl's 200 line from its cell (a = 5.6402 A, Cu K-alpha1).
  const double line = 2.0 * std::asin(1.540598 * 2.0 / (2.0 * 5.6402)) * 180.0 / M_PI;
  EXPECT_NEAR(fitted, line, 0.01) << "the fitted position";
  for (const char* ext : {"_PF.OUT", "_PF.PKR", "_PF.new", "_PF.REF"})
    EXPECT_TRUE(fs::exists(nacl / (std::string("nacl") + ext))) << ext;
  for (const char* plotted : {"cvq_fit.cal", "obs_calc.xy", "peaks.xy"}) EXPECT_TRUE(fs::exists(nacl / plotted)) << plotted;
  EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing written in the last session's folder";
  std::ifstream pkr(nacl / "nacl_PF.PKR");
  std::string pkr_title, pkr_data;
  std::getline(pkr, pkr_title);
  std::getline(pkr, pkr_data);
  EXPECT_EQ(pkr_data, " => Data file name: " + (nacl / "nacl.dat").string());
  EXPECT_TRUE(again_after_fit) << "a fit made";
  // The fitted range is an excluded region of the data now, but the fit's
  // curves in it are drawn in their own colours: the calculated top in
  // black at the fitted position, nothing there in the region's grey.
  // The clicks marked in red on the plot before the fit.
  int red = 0;
  for (int y = 0; y < marks.height; ++y)
    for (int x = 0; x < marks.width; ++x) red += (marks.at(x, y) & 0xFFFFFF) == 0xFF0000u;
  EXPECT_GT(red, 20) << "the clicks' marks";
  if (const char* keep = std::getenv("CURVANE_KEEP_MARKS")) gui::write_png(marks, keep);
  ASSERT_GT(calc_slot, 0);
  ASSERT_GT(shot.width, 100);
  EXPECT_GT(calc_top, 0);
  EXPECT_NEAR(calc_top, top_pixel, 3) << "the fitted top";
  EXPECT_EQ(greys, 0);
  EXPECT_NEAR(top_calc, peak.y, 0.1f * peak.y) << "the calculated top as high as the observed";
  EXPECT_EQ(second_dialog, "Starting parameters for CWL data profile fitting procedure");
  EXPECT_EQ(clicks_after, clicks_before + 1) << "after Add peak(s) the plot's clicks go to the fit";
  EXPECT_FALSE(after_cancel_again);
  EXPECT_TRUE(picking_again);
  EXPECT_FALSE(after_leaving);
  EXPECT_EQ(status_after_leaving, 6) << "the general status bar back";
}

// PbSO4's Cu K-alpha doublet near 43.7 degrees as the user fits it: `curvane
// pbso4.dat 2` (the pattern of the refinement tests' PbSO4 model, made by
// the bench's generator), a rubber band from 43.3 to 44.2 degrees, then
// Calculations > Fit X-ray Ka doublet > K_alpha Cu. The position, area,
// width, mixing and ratio with their deviations, and chi2, are scipy's
// weighted least squares of the same points, each with its own sigma.
TEST(CurvaneCwlFitUser, FitsTheDoubletOfPbso4InAZoomedWindow) {
  const fs::path dir = scratch_session("user_doublet");
  setenv("TESSARO", dir.c_str(), 1);
  const auto made = klvr_test::run_python(
      "bench/make_fcj_pattern.py",
      {klvr_test::source_path("tests/refinement/run/fixtures/pbso4_x7_true.pcr").string(), "pbso4.dat", "--seed", "7"});
  ASSERT_EQ(made.status, 0) << made.err;
  rt::set_command_line({"curvane", "pbso4.dat", "2"});
  std::vector<std::string> boxes;
  std::vector<float> fit_x;
  std::map<std::string, std::pair<double, double>> fitted;
  double chi2 = 0.0;
  bool converged = false;
  const int code = run_main(
      {[&] {
         ASSERT_EQ(curvane::Npat, 1) << "pbso4.dat plotted from the command line";
         const int top = pixel_y(curvane::last_y) + 2, bottom = pixel_y(curvane::first_y) - 2;
         hand(gui::msg_mouse_down, pixel_x(43.3f), top);
         hand(gui::msg_mouse_move, pixel_x(43.7f), (top + bottom) / 2);
         hand(gui::msg_mouse_move, pixel_x(44.2f), bottom);
         hand(gui::msg_mouse_up, pixel_x(44.2f), bottom);
       },
       [&] {
         EXPECT_TRUE(curvane::zoom);
         answer_fit_boxes(boxes);
         klvr_gui_test::click_menu(617);
       },
       [&] {
         const int k = cw::peak_index(1);
         fit_x = curvane::cwl_fit_points.x;
         fitted = {{"P", {cw::pv(k), cw::spv(k)}},
                   {"A", {cw::pv(k + 1), cw::spv(k + 1)}},
                   {"H", {klvr_profile_fit::cw_diffraction_pv::fwhm1[0], cw::spv(k + 2)}},
                   {"eta", {cw::pv(8), cw::spv(8)}},
                   {"R", {cw::pv(1), cw::spv(1)}}};
         chi2 = curvane::cwl_chi2;
         converged = cw::c.is_converged;
         quit_with_yes();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_TRUE(converged);
  ASSERT_GT(fit_x.size(), 20u);
  // The window the band left on the plot, about the band.
  EXPECT_NEAR(fit_x.front(), 43.3f, 0.15f);
  EXPECT_NEAR(fit_x.back(), 44.3f, 0.15f);

  // The file's points, sigma the square root of the counts, the window's
  // points those the fit took.
  std::ifstream f("pbso4.dat");
  std::string title;
  std::getline(f, title);
  double first = 0, step = 0, last = 0, y = 0;
  f >> first >> step >> last;
  std::ostringstream points;
  points.precision(9);
  for (int i = 0; f >> y; ++i) points << first + step * i << ' ' << y << ' ' << std::sqrt(y) << '\n';
  std::ostringstream lo, hi, ratio;
  lo.precision(9);
  hi.precision(9);
  ratio.precision(12);
  lo << fit_x.front() - 0.5 * step;
  hi << fit_x.back() + 0.5 * step;
  ratio << 1.544390 / 1.540598;
  const auto r = klvr_test::run_python("tests/curvane/model/calc/oracles/window_peak_fit.py",
                                       {"fit", lo.str(), hi.str(), ratio.str()}, points.str());
  ASSERT_EQ(r.status, 0) << r.err;
  const Oracle_Fit o = oracle_fit(r.out);
  EXPECT_EQ(o.values.size(), 5u);
  for (const auto& [name, ve] : o.values) {
    SCOPED_TRACE(name);
    const auto& [v, e] = ve;
    ASSERT_TRUE(fitted.contains(name));
    const auto& [fv, fe] = fitted.at(name);
    EXPECT_LT(std::fabs(fv - v), 0.02 * e) << fv << " for " << v << " +- " << e;
    EXPECT_NEAR(fe / e, 1.0, 0.02) << fe << " for " << e;
  }
  EXPECT_EQ(o.n, static_cast<int>(fit_x.size()));
  EXPECT_NEAR(chi2 / o.chi2, 1.0, 0.02) << chi2 << " for " << o.chi2;
}

// Four peaks of one width as the user fits them: `curvane four.xy 1`,
// Calculations > Profile fitting, the range and three peaks clicked, OK
// (one wavelength), then Profile fitting again, Add peak(s), the fourth
// peak clicked twice as wide as it is, OK. The added peak starts with a
// width shift of 0 (the global width), as the first three, and the fit
// is scipy's curve_fit of four lines of one width over the same points.
TEST(CurvaneCwlFitUser, AnAddedPeakStartsAtTheGlobalWidth) {
  const fs::path dir = scratch_session("user_add_peak");
  setenv("TESSARO", dir.c_str(), 1);
  const auto made = klvr_test::run_python("tests/curvane/screens/calc/oracles/four_peaks.py", {"pattern"});
  ASSERT_EQ(made.status, 0) << made.err;
  write(dir / "four.xy", made.out);
  rt::set_command_line({"curvane", "four.xy", "1"});
  curvane::install_plot_hooks();
  const auto bg = [](float x) { return 90.0f + 5.0f * (x - 29.0f); };
  std::vector<std::string> boxes;
  float added_shift = -1.0f, chi2 = 0.0f;
  int added_code = -1, jobtyp = 0;
  bool converged = false;
  std::vector<float> fit_x;
  std::map<std::string, double> got;
  const auto click_peak = [&](float a, float b, float widen) {
    const float p = 0.5f * (a + b);
    const Peak_Seen s = peak_between(a, b, bg(p));
    click(s.x, s.y);
    click(s.x + widen * (s.half_x - s.x), 0.5f * (s.y + bg(p)));
  };
  const int code = run_main(
      {[&] {
         ASSERT_EQ(curvane::Npat, 1) << "four.xy plotted from the command line";
         klvr_gui_test::click_menu(612);
       },
       [&] {
         click(29.005f, bg(29.0f));
         click(32.995f, bg(33.0f));
         click_peak(29.6f, 30.0f, 1.0f);
         click_peak(30.3f, 30.7f, 1.0f);
         click_peak(31.1f, 31.5f, 1.0f);
       },
       [&] {
         on_the_parameter_dialog([&](Modal& m) {
           m.set_field_text(1025 + 7, "0.0");  // lambda2: one wavelength
           answer_fit_boxes(boxes);
           m.press("OK");
         });
         click(31.0f, bg(31.0f), 3);
       },
       [&] {
         klvr_gui_test::on_next_modal([](Modal& m) { m.press("Add peak(s)"); });
         klvr_gui_test::click_menu(612);
       },
       [&] { click_peak(32.0f, 32.4f, 2.0f); },
       [&] {
         klvr_gui_test::on_next_modal([&](Modal& m) {
           const int k = cw::peak_index(4);
           added_shift = cw::pv(k + 2);
           added_code = cw::code(k + 2);
           answer_fit_boxes(boxes);
           m.press("OK");
         });
         click(31.0f, bg(31.0f), 3);
       },
       [&] {
         converged = cw::c.is_converged;
         jobtyp = cw::jobtyp;
         chi2 = curvane::cwl_chi2;
         fit_x = curvane::cwl_fit_points.x;
         got = {{"eta", cw::pv(8)}, {"b1", cw::pv(10)}, {"b2", cw::pv(11)}, {"H", std::sqrt(cw::pv(6))}};
         for (int j = 1; j <= curvane::npeak; ++j) {
           const int k = cw::peak_index(j);
           got["P" + std::to_string(j)] = cw::pv(k);
           got["A" + std::to_string(j)] = cw::pv(k + 1);
           got["shift" + std::to_string(j)] = cw::pv(k + 2);
         }
         quit_with_yes();
       }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(jobtyp, 2) << "one wavelength";
  EXPECT_FLOAT_EQ(added_shift, 0.0f) << "the added peak's width shift starts at 0";
  EXPECT_EQ(added_code, 0);
  ASSERT_TRUE(converged);
  ASSERT_EQ(curvane::npeak, 4);
  for (int j = 1; j <= 4; ++j) EXPECT_FLOAT_EQ(static_cast<float>(got.at("shift" + std::to_string(j))), 0.0f) << j;
  ASSERT_GT(fit_x.size(), 300u);
  // The points the fit took, from the file.
  std::ostringstream points;
  std::istringstream file(made.out);
  for (double x = 0, y = 0; file >> x >> y;)
    if (x >= fit_x.front() - 1e-4 && x <= fit_x.back() + 1e-4) points << x << ' ' << y << '\n';
  const auto r = klvr_test::run_python("tests/curvane/screens/calc/oracles/four_peaks.py", {"fit"}, points.str());
  ASSERT_EQ(r.status, 0) << r.err;
  const Oracle_Fit o = oracle_fit(r.out);
  EXPECT_EQ(o.values.size(), 12u);
  for (const auto& [name, ve] : o.values) {
    SCOPED_TRACE(name);
    const auto& [v, e] = ve;
    ASSERT_TRUE(got.contains(name));
    EXPECT_LT(std::fabs(got.at(name) - v), 0.1 * e) << got.at(name) << " for " << v << " +- " << e;
  }
  EXPECT_EQ(o.n, static_cast<int>(fit_x.size()));
  EXPECT_NEAR(chi2 / o.chi2, 1.0, 0.01) << chi2 << " for " << o.chi2;
}

// An X Y file of 29 to 31 degrees step 0.01, the counts the signal's.
void write_pattern(const fs::path& file, const std::function<double(double)>& signal) {
  std::ostringstream f;
  for (int i = 0; i <= 200; ++i) {
    const double x = 29.0 + 0.01 * i;
    f << std::fixed << std::setprecision(2) << x << ' ' << std::setprecision(1) << signal(x) << '\n';
  }
  write(file, f.str());
}
// Area-normalised lines of FWHM h at 30 degrees.
double lorentz(double x, double h) { return (2.0 / (M_PI * h)) / (1.0 + 4.0 * (x - 30.0) * (x - 30.0) / (h * h)); }
double gauss(double x, double h) {
  return (2.0 / h) * std::sqrt(std::log(2.0) / M_PI) * std::exp(-4.0 * std::log(2.0) * (x - 30.0) * (x - 30.0) / (h * h));
}

// A fit-input file's block of one peak at 30 degrees over 29 to 31 (one
// wavelength, the data file an X Y file): its cycles, W, Eta0 with its
// flag and the peak's start.
std::string pik_block(int cycles, float w, float eta0, int eta_flag, float position, float area) {
  std::ostringstream b;
  b << "one peak\n"
    << "! Ang_init   Ang_fin  Nbac Npeak  Ncyc  Inte  Inst  Jobt  Cont Weight Corr Constr  Percent   IRF\n"
    << "29.0 31.0 2 1 " << cycles << " 1 10 2 0 0 50 0 0 0\n"
    << "1.5406 1.5444\n0.0 0\n0.0 0\n0.0 0\n0.0 0\n0.0 0\n"
    << w << " 1\n0.0 0\n" << eta0 << ' ' << eta_flag << "\n0.0 0\n"
    << "29.0 50.0 1\n31.0 50.0 1\n"
    << position << ' ' << area << " 0.0 0.0 1 1 0 0\n";
  return b.str();
}

// Calculations > Profile fitting from a PIK file, by the user's hands, on
// four blocks: the fit's boxes and the files it leaves. A mixing the user
// fixed at 1.49 is his model: the fit is written, its peak's four
// Gaussian and Lorentzian fields starred. A refined mixing that ends
// outside 0 to 1 (two Lorentzians at one place), a refined area that ends
// below 0 (a dip) and a fit that does not converge (one cycle, "Continue
// ?" answered No) are refused by name and write no result.
TEST(CurvaneCwlFitUser, APikFitThatIsUnphysicalOrUnfinishedIsRefused) {
  const fs::path dir = scratch_session("user_pik_rules");
  setenv("TESSARO", dir.c_str(), 1);
  const auto pattern = [&](const char* name, const std::function<double(double)>& signal) {
    write_pattern(dir / name, signal);
  };
  pattern("lor.xy", [&](double x) { return 50.0 + 400.0 * lorentz(x, 0.15); });
  pattern("tails.xy", [&](double x) { return 50.0 + 300.0 * lorentz(x, 0.08) + 300.0 * lorentz(x, 0.5); });
  pattern("dip.xy", [&](double x) { return 1000.0 - 100.0 * gauss(x, 0.15); });
  struct Case {
    const char* stem;
    std::string block;
    const char* refusal;  // nullptr: the fit is written
  };
  const Case cases[] = {
      {"lor", pik_block(30, 0.0225f, 1.49f, 0, 30.0f, 400.0f), nullptr},
      {"tails", pik_block(30, 0.0225f, 0.5f, 1, 30.0f, 400.0f),
       "! The fit diverged: the mixing (eta) of the peak went to 1."},
      {"dip", pik_block(30, 0.0225f, 0.3f, 0, 30.0f, 50.0f), "! The fit diverged: the area of the peak went to -"},
      {"lor", pik_block(1, 0.0225f, 1.0f, 0, 30.04f, 100.0f), "! The fit did not converge: no results are written !"},
  };
  // The files are there before the session (a file dialog lists its
  // folder once).
  for (std::size_t c = 0; c < std::size(cases); ++c) write(dir / ("case" + std::to_string(c) + ".pik"), cases[c].block);
  rt::set_command_line({"curvane", "lor.xy", "1"});
  curvane::install_plot_hooks();
  std::vector<std::vector<std::string>> boxes(std::size(cases));
  std::vector<std::vector<std::string>> left(std::size(cases));
  std::vector<std::string> ref_lines;
  std::function<void(std::size_t, Modal&)> fit_box = [&](std::size_t c, Modal& b) {
    const std::string text = b.text();
    boxes[c].push_back(text);
    const char* last = cases[c].refusal ? cases[c].refusal : " Convergence Reached!";
    if (text.rfind(last, 0) != 0) klvr_gui_test::on_next_modal([&, c](Modal& n) { fit_box(c, n); });
    b.press(text == "Continue ?" ? "No" : b.buttons().front());
  };
  std::vector<std::function<void()>> steps;
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    steps.push_back([&, c] {
      for (const char* ext : {"_PF.new", "_PF.PKR", "_PF.REF", "_PF.RST"}) fs::remove(dir / (std::string(cases[c].stem) + ext));
      const fs::path pik = dir / ("case" + std::to_string(c) + ".pik");
      klvr_gui_test::on_next_modal([pik](Modal& m) {
        ASSERT_TRUE(m.is_file_dialog()) << m.text();
        m.choose_file(pik.string());
      });
      klvr_gui_test::on_next_modal([&, c](Modal& m) {
        ASSERT_TRUE(m.is_file_dialog()) << m.text();
        EXPECT_EQ(m.title(), "Select a data file:");
        m.choose_file((dir / (std::string(cases[c].stem) + ".xy")).string());
        // The fit's boxes up to its last ("Convergence Reached!" or the
        // refusal), "Continue ?" answered No.
        klvr_gui_test::on_next_modal([&, c](Modal& b) { fit_box(c, b); });
      });
      klvr_gui_test::click_menu(614);
    });
    steps.push_back([&, c] {
      for (const char* ext : {"_PF.new", "_PF.PKR", "_PF.REF"})
        if (fs::exists(dir / (std::string(cases[c].stem) + ext))) left[c].push_back(ext);
      if (c == 0 && fs::exists(dir / "lor_PF.REF")) ref_lines = klvr_test::read_lines(dir / "lor_PF.REF");
    });
  }
  steps.push_back([] { quit_with_yes(); });
  const int code = run_main(steps);
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    SCOPED_TRACE(std::string(cases[c].stem) + " block " + std::to_string(c));
    const std::vector<std::string>& b = boxes[c];
    if (!cases[c].refusal) {
      EXPECT_NE(std::find(b.begin(), b.end(), " Convergence Reached!"), b.end());
      EXPECT_EQ(left[c], (std::vector<std::string>{"_PF.new", "_PF.PKR", "_PF.REF"}));
      continue;
    }
    EXPECT_EQ(std::find(b.begin(), b.end(), " Convergence Reached!"), b.end());
    EXPECT_TRUE(std::any_of(b.begin(), b.end(), [&](const std::string& t) { return t.rfind(cases[c].refusal, 0) == 0; }))
        << ::testing::PrintToString(b);
    EXPECT_EQ(left[c], std::vector<std::string>{}) << "no result written";
  }
  // The fixed mixing's peak: its line holds "    ******" four times
  // between the mixing's sigma and Beta.
  ASSERT_EQ(ref_lines.size(), 4u);
  const std::string& peak = ref_lines[3];
  EXPECT_NE(peak.find("1.490000"), std::string::npos) << peak;
  EXPECT_NE(peak.find(" 0.000000    ******    ******    ******    ******    "), std::string::npos) << peak;
  EXPECT_EQ(peak.find("undefined"), std::string::npos) << peak;
}

// The same rule on the mouse route: `curvane dip.xy 1`, Profile fitting,
// the range and the dip clicked as a peak (its top below the background),
// OK with Eta0 fixed: the area ends below 0, the fit is refused by name,
// no result file is written and no fit is plotted.
TEST(CurvaneCwlFitUser, AMouseFitOfANegativeAreaIsRefused) {
  const fs::path dir = scratch_session("user_negative_area");
  setenv("TESSARO", dir.c_str(), 1);
  write_pattern(dir / "dip.xy", [](double x) { return 1000.0 - 100.0 * gauss(x, 0.15); });
  rt::set_command_line({"curvane", "dip.xy", "1"});
  curvane::install_plot_hooks();
  std::vector<std::string> boxes;
  int eta_code = -1, plotted = -1;
  const int code = run_main({[&] { klvr_gui_test::click_menu(612); },
                             [&] {
                               click(29.2f, 1000.0f);
                               click(30.8f, 1000.0f);
                               click(30.0f, 1000.0f - 100.0f * static_cast<float>(gauss(30.0, 0.15)));
                               click(30.075f, 1000.0f - 50.0f * static_cast<float>(gauss(30.0, 0.15)));
                             },
                             [&] {
                               on_the_parameter_dialog([&](Modal& m) {
                                 m.set_field_text(1025 + 7, "0.0");  // lambda2: one wavelength
                                 m.set_field_text(1025 + 36, "0.3");  // Eta0
                                 m.set_check(1025 + 37, false);
                                 answer_fit_boxes(boxes);
                                 m.press("OK");
                               });
                               click(30.5f, 1000.0f, 3);
                             },
                             [&] {
                               eta_code = cw::code(8);
                               plotted = curvane::fit_plot_curves;
                               quit_with_yes();
                             }});
  EXPECT_EQ(code, 0);
  klvr_gui_test::expect_all_handled();
  EXPECT_EQ(eta_code, 0) << "Eta0 fixed";
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().rfind("! The fit diverged: the area of the peak went to -", 0), 0u) << boxes.back();
  EXPECT_EQ(std::find(boxes.begin(), boxes.end(), " Convergence Reached!"), boxes.end());
  for (const char* ext : {"_PF.new", "_PF.PKR", "_PF.REF", "_PF.RST"})
    EXPECT_FALSE(fs::exists(dir / (std::string("dip") + ext))) << ext;
  EXPECT_EQ(plotted, 0) << "no fit plotted";
}

TEST(CurvaneCwlFitUser, TheBuiltProgramStaysUpQuietly) {
  const fs::path nacl = nacl_copy("cwl_fit_child");
  const klvr_test::Quiet_Start run =
      klvr_test::start_and_end_after_two_seconds(CURVANE_EXE, nacl, {"nacl.dat", "2"}, {"TESSARO=" + nacl.string()});
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.up);
  EXPECT_EQ(run.own_err, "");
}

}  // namespace
