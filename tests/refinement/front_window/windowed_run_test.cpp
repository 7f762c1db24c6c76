// Real runs of the windowed program: the NaCl job from the command line
// against the console program's result, the live plot probed at the pixels
// its units give, the zoom with the rubber box, and the stop-request file.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/parallel.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/front_window/resources.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/reflection_state.h"
#include "tests/refinement/front_window/axis_probe.h"
#include "tests/refinement/front_window/plot_probe.h"
#include "tests/refinement/front_window/windowed_fixture.h"

using front_window_test::has_colour_near;
using front_window_test::Pixel;
using front_window_test::pixel_of;
using klvr_gui_test::Modal;

namespace {

constexpr std::uint32_t black = 0x000000, blue = 0x0000FF, red = 0xFF0000, green = 0x008000;

// The point of pattern 1 nearest to an abscissa.
int point_at(float x) {
  int best = 1;
  for (int i = 1; i <= tessaro::pattern_input.npts(1); ++i)
    if (std::fabs(tessaro::txv(i, 1) - x) < std::fabs(tessaro::txv(best, 1) - x)) best = i;
  return best;
}

// The highest point of pattern 1 between two abscissae.
int peak_between(float a, float b) {
  int best = point_at(a);
  for (int i = 1; i <= tessaro::pattern_input.npts(1); ++i)
    if (tessaro::txv(i, 1) >= a && tessaro::txv(i, 1) <= b && tessaro::y(i, 1) > tessaro::y(best, 1)) best = i;
  return best;
}

// The calculated profile of pattern 1 after a run: the end-of-run output
// has added the background to it.
float calculated(int i) { return tessaro::yc(i, 1); }

// The lines of a summary that hold the final agreement and the cell.
std::vector<std::string> result_lines(const fs::path& sum) {
  std::vector<std::string> out;
  const std::vector<std::string> lines = klvr_test::read_lines(sum);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].find("Chi2") != std::string::npos || lines[i].find("Rwp") != std::string::npos)
      out.push_back(lines[i]);
    if (lines[i].find("Cell parameters") != std::string::npos)
      for (std::size_t k = i; k < std::min(lines.size(), i + 7); ++k) out.push_back(lines[k]);
  }
  return out;
}

// The number of the last cycle the text pane reports.
int last_cycle_of(const std::string& text) {
  const std::string key = "Writing results for cycle";
  int last = 0;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
    last = std::atoi(text.c_str() + at + key.size());
  return last;
}

class WindowedRun : public WindowedProgram {};

TEST_F(WindowedRun, NaclFromTheCommandLineAsTheConsoleProgramRefinesIt) {
  const fs::path console = nacl_copy("console");
  fs::current_path(console);
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}, true), 0);
  const std::vector<std::string> console_results = result_lines(console / "nacl.sum");
  ASSERT_FALSE(console_results.empty());

  const fs::path dir = nacl_copy("window");
  ASSERT_TRUE(start(dir, {"nacl"}));
  EXPECT_EQ(result_lines(dir / "nacl.sum"), console_results);
  EXPECT_EQ(gui::window_title(0), "Tessaro Program");
  EXPECT_EQ(gui::window_width(0), 560);  // 800 x 0.7 offscreen

  const std::string text = pane();
  EXPECT_NE(text.find(" =>  ** PROGRAM Tessaro.2k (Version 5.30 - March 2012)"), std::string::npos) << text;
  EXPECT_NE(text.find("(Multi_Pattern:  Linux-version)"), std::string::npos);
  const int last = last_cycle_of(text);
  ASSERT_GT(last, 1);

  const gui::Image img = gui::grab(tessaro::live_plot.plot_window);
  const tessaro::Zoom_Box z = tessaro::live_plot.zoom_box;
  // The full view: the range of the control file, the margin 8% of the
  // observed range.
  EXPECT_FLOAT_EQ(z.x_min, 20.0f);
  EXPECT_NEAR(z.x_max, 120.0f, 0.02f);
  EXPECT_FLOAT_EQ(z.y_margin, 0.08f * (z.y_max - z.y_min));

  // Observed markers (their vertical arms) at three background points and
  // the calculated line through the top of the 200 peak.
  for (float x : {25.0f, 55.0f, 100.0f}) {
    const int i = point_at(x);
    const Pixel p = pixel_of(tessaro::txv(i, 1), tessaro::y(i, 1));
    EXPECT_TRUE(img.at(p.x, p.y - 2) == black || img.at(p.x, p.y + 2) == black) << x;
    // The difference line, in red, below the data.
    const float off = z.y_min - 2.0f * z.y_margin;
    const Pixel d = pixel_of(tessaro::txv(i, 1), tessaro::y(i, 1) - calculated(i) + off);
    EXPECT_TRUE(has_colour_near(img, d, red, 1)) << x;
  }
  const int top = peak_between(31.0f, 32.5f);
  const Pixel c = pixel_of(tessaro::txv(top, 1), calculated(top));
  EXPECT_TRUE(has_colour_near(img, c, blue, 1));
  EXPECT_LE(std::abs(pixel_of(tessaro::txv(top, 1), tessaro::y(top, 1)).y - c.y), 4);

  // The green marks of 200 and 220 below y_min, none above it.
  const float h = z.y_margin / 4.0f;
  std::vector<int> found;
  for (int j = 1; j <= tessaro::reflection_phases.nrefl(1)(1); ++j) {
    const tessaro::Packed_Reflection r = tessaro::unpack_reflection_word(tessaro::irefs(j, 1));
    const int sq = r.h * r.h + r.k * r.k + r.l * r.l;
    if (sq != 4 && sq != 8) continue;
    const float x = tessaro::refs_at(j, 2, 1);
    EXPECT_EQ(img.at(pixel_of(x, z.y_min - 2.0f * h).x, pixel_of(x, z.y_min - 2.0f * h).y), green) << sq;
    EXPECT_NE(img.at(pixel_of(x, z.y_min - 0.5f * h).x, pixel_of(x, z.y_min - 0.5f * h).y), green) << sq;
    found.push_back(sq);
  }
  EXPECT_NE(std::find(found.begin(), found.end(), 4), found.end());
  EXPECT_NE(std::find(found.begin(), found.end(), 8), found.end());

  const std::string caption(rt::trim(tessaro::live_plot.caption));
  EXPECT_EQ(caption.substr(0, 19), "Cycle:" + rt::fmt("(i3)", last) + "     Chi2:") << caption;
  EXPECT_EQ(caption.substr(19, 10), rt::fmt("(g10.3)", tessaro::live_plot_chi2(1))) << caption;
  EXPECT_EQ(caption.substr(caption.size() - 8), "nacl.dat") << caption;
  EXPECT_EQ(klvr_gui_test::compare_with_golden(img, "tests/refinement/front_window/golden/nacl_live_plot.png", false),
            "");
}

TEST_F(WindowedRun, ZoomWithTheRubberBoxAndBack) {
  const fs::path dir = nacl_copy("zoom");
  ASSERT_TRUE(start(dir, {"nacl"}));
  const int pane = tessaro::live_plot.plot_window;
  const tessaro::Zoom_Box full = tessaro::live_plot.zoom_box;

  // The corners in the data units of the full view.
  const Pixel a = pixel_of(30.0f, full.y_max * 1.05f), b = pixel_of(40.0f, full.y_min + 0.05f * full.y_max);
  float gx, gy, x1, y1, x2, y2;
  gui::gr_from_pixel(a.x, a.y, gx, gy);
  gui::gr_to_data(gx, gy, x1, y1);
  gui::gr_from_pixel(b.x, b.y, gx, gy);
  gui::gr_to_data(gx, gy, x2, y2);

  // A click without moving changes nothing.
  klvr_gui_test::mouse(pane, gui::msg_mouse_down, a.x, a.y);
  klvr_gui_test::mouse(pane, gui::msg_mouse_up, a.x, a.y);
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(tessaro::live_plot.zoom_box.x_min, full.x_min);
  EXPECT_FLOAT_EQ(tessaro::live_plot.zoom_box.x_max, full.x_max);
  tessaro::draw_live_plot();  // takes the click's dot away
  const gui::Image before = gui::grab(pane);

  // The drag: the exclusive-or box shows while the button is down.
  klvr_gui_test::mouse(pane, gui::msg_mouse_down, a.x, a.y);
  ASSERT_TRUE(handle_pending());
  klvr_gui_test::mouse(pane, gui::msg_mouse_move, b.x, b.y);
  ASSERT_TRUE(handle_pending());
  const gui::Image during = gui::grab(pane);
  const int mid_x = (a.x + b.x) / 2;
  EXPECT_EQ(during.at(mid_x, a.y), before.at(mid_x, a.y) ^ 0xFF0000u);
  EXPECT_EQ(during.at(mid_x, b.y), before.at(mid_x, b.y) ^ 0xFF0000u);
  klvr_gui_test::mouse(pane, gui::msg_mouse_up, b.x, b.y);
  ASSERT_TRUE(handle_pending());

  // The box of the two corners, 8% of its height as margin.
  const tessaro::Zoom_Box& z = tessaro::live_plot.zoom_box;
  EXPECT_FLOAT_EQ(z.x_min, std::min(x1, x2));
  EXPECT_FLOAT_EQ(z.x_max, std::max(x1, x2));
  EXPECT_FLOAT_EQ(z.y_min, std::min(y1, y2));
  EXPECT_FLOAT_EQ(z.y_max, std::max(y1, y2));
  EXPECT_FLOAT_EQ(z.y_margin, 0.08f * (z.y_max - z.y_min));
  EXPECT_NEAR(z.x_min, 30.0f, 0.3f);
  EXPECT_NEAR(z.x_max, 40.0f, 0.3f);
  const gui::Image zoomed = gui::grab(pane);
  tessaro::clear_live_plot();
  tessaro::draw_live_plot();
  EXPECT_EQ(gui::grab(pane).pixels, zoomed.pixels);

  // Only 30-40 degrees are drawn: the calculated line lies on the observed
  // top of the 200 peak, the background in it once, as during the run.
  const int top = peak_between(31.0f, 32.5f);
  const Pixel c = pixel_of(tessaro::txv(top, 1), calculated(top));
  EXPECT_TRUE(has_colour_near(zoomed, c, blue, 1));
  // Within three standard deviations of the count (some 6 pixels here).
  const float x_top = tessaro::txv(top, 1), y_top = tessaro::y(top, 1);
  const int three_sigma = pixel_of(x_top, y_top - 3.0f * std::sqrt(y_top)).y - pixel_of(x_top, y_top).y;
  EXPECT_LE(std::abs(pixel_of(x_top, y_top).y - c.y), three_sigma);
  EXPECT_GT(std::abs(pixel_of(x_top, calculated(top) + tessaro::background_at_point(top, 1)).y - c.y), 1)
      << "the background would not show added twice";
  const int outside = point_at(25.0f);
  const Pixel o = pixel_of(tessaro::txv(outside, 1), tessaro::y(outside, 1));
  EXPECT_FALSE(o.x >= 0 && o.x < zoomed.width && o.y >= 0 && o.y < zoomed.height && zoomed.at(o.x, o.y) == black &&
               zoomed.at(o.x, o.y - 2) == black);

  // Expose copies the bitmap back; resize redraws; right click gives the
  // full view again.
  gui::gr_select(pane);
  gui::gr_clear();
  gui::post_message(gui::Message{gui::msg_expose, pane});
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(gui::grab(pane).pixels, zoomed.pixels);
  gui::post_message(gui::Message{gui::msg_resize, pane});
  ASSERT_TRUE(handle_pending());
  EXPECT_EQ(gui::grab(pane).pixels, zoomed.pixels);
  klvr_gui_test::mouse(pane, gui::msg_mouse_down, a.x, a.y, 3);
  ASSERT_TRUE(handle_pending());
  EXPECT_FLOAT_EQ(tessaro::live_plot.zoom_box.x_min, full.x_min);
  EXPECT_FLOAT_EQ(tessaro::live_plot.zoom_box.x_max, full.x_max);
}

// The NaCl job with its output switch Ls2 of pattern 1 set to ls2, run
// without the windowed reader option (the session tests load it with the
// option).
fs::path ls2_copy(const fs::path& dir, int ls2) {
  tessaro::set_window_run([](std::int32_t source, std::optional<std::int32_t>) { tessaro::run_refinement(source); });
  const fs::path pcr = dir / "nacl.pcr";
  std::string text = klvr_test::read_file(pcr);
  const std::string flags = "   0   0   1   0   4   0   3   0   5   0   0  !-> Patt#: 1";
  const std::size_t at = text.find(flags);
  EXPECT_NE(at, std::string::npos);
  text.replace(at, flags.size(), "   0   0   1   0" + rt::fmt("(i4)", ls2) + "   0   3   0   5   0   0  !-> Patt#: 1");
  klvr_test::write_file(pcr, text);
  return dir;
}

// The request file in the folder TESSARO names.
fs::path request_file(const fs::path& home, const std::string& first_line) {
  const fs::path suite = home / "suite";
  fs::create_directories(suite);
  klvr_test::write_file(suite / "tessaro.tmp", first_line);
  setenv("TESSARO", suite.c_str(), 1);
  return suite / "tessaro.tmp";
}

// A windowed run hears the requests at every cycle, whatever the output
// switch: -4 (the live plot and polling), 4 (the live plot, the value the
// job dialog writes), 0 (no plot).
class StopRequestAtEveryLs2 : public WindowedProgram, public ::testing::WithParamInterface<int> {};

TEST_P(StopRequestAtEveryLs2, FinishEndsTheCyclesWithTheFinalOutput) {
  const fs::path request = request_file(home_, "   TESSARO FINISH REQUIRED   \nthe user's own line\n");
  const fs::path dir = ls2_copy(nacl_copy("finish"), GetParam());
  ASSERT_TRUE(start(dir, {"nacl"}));
  const std::string text = pane();
  EXPECT_NE(text.find(" => Termination forced by user at cycle       1"), std::string::npos) << text;
  EXPECT_NE(text.find(" => The program proceeds with final calculations"), std::string::npos);
  EXPECT_EQ(last_cycle_of(text), 1);
  const std::string sum = klvr_test::read_file(dir / "nacl.sum");
  EXPECT_NE(sum.find(" ==> RESULTS OF REFINEMENT:"), std::string::npos) << sum;
  EXPECT_NE(sum.find("BRAGG R-Factors and weight fractions for Pattern #  1"), std::string::npos);
  EXPECT_NE(sum.find(" => Run finished at:"), std::string::npos);
  // The request is taken out of the file, the rest of the file kept.
  EXPECT_EQ(klvr_test::read_file(request), "the user's own line\n");
}

TEST_P(StopRequestAtEveryLs2, StopShowsTheBoxAndEndsTheProgram) {
  request_file(home_, "TESSARO STOP REQUIRED\n");
  const fs::path dir = ls2_copy(nacl_copy("stop"), GetParam());
  std::string title, text;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    title = m.title();
    text = m.text();
    m.press("OK");
  });
  try {
    start(dir, {"nacl"});
    ADD_FAILURE() << "the stop request did not end the program";
  } catch (const rt::ProgramStopped& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(title, "Stop/Warning Box");
  EXPECT_EQ(text, "TESSARO INTERRUPTED");
  // The request is taken: nothing else was in the file.
  EXPECT_FALSE(fs::exists(home_ / "suite" / "tessaro.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Ls2, StopRequestAtEveryLs2, ::testing::Values(-4, 4, 0));

// The lines of a file but those that tell the time and the termination
// line.
std::vector<std::string> without_clock(const fs::path& file) {
  std::vector<std::string> r;
  for (const std::string& line : klvr_test::read_lines(file))
    if (line.find("Date:") == std::string::npos && line.find("CPU Time") == std::string::npos &&
        line.find(" minutes") == std::string::npos && line.find("Termination forced by user") == std::string::npos)
      r.push_back(line);
  return r;
}

// A run finished by request at its third cycle writes what a run of three
// cycles writes: the summary with its results block, the listing with the
// last cycle's esd multiplier and N-sigma lines, the same profile file; the
// control file keeps its own number of cycles.
TEST_F(WindowedRun, FinishAtACycleWritesTheOutputsOfARunOfThatManyCycles) {
  const fs::path console = nacl_copy("console");
  {
    std::string pcr = klvr_test::read_file(console / "nacl.pcr");
    const std::size_t at = pcr.find("\n 15  0.10");
    ASSERT_NE(at, std::string::npos);
    pcr.replace(at, 4, "\n  3");
    klvr_test::write_file(console / "nacl.pcr", pcr);
  }
  fs::current_path(console);
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}, true), 0);

  const fs::path request = home_ / "suite" / "tessaro.tmp";
  fs::create_directories(request.parent_path());
  setenv("TESSARO", request.parent_path().c_str(), 1);
  const fs::path dir = nacl_copy("window");
  // The request comes while the third cycle runs.
  tessaro::set_window_run([request](std::int32_t source, std::optional<std::int32_t>) {
    tessaro::Sink_Bodies b;
    b.stop_request = [request](std::int32_t& cycle) {
      if (cycle == 3) klvr_test::write_file(request, "TESSARO FINISH REQUIRED\n");
      tessaro::check_stop_request_window(cycle);
    };
    tessaro::install_sink_bodies(b);
    tessaro::run_refinement(source);
  });
  ASSERT_TRUE(start(dir, {"nacl"}));
  EXPECT_EQ(last_cycle_of(pane()), 3);

  const std::vector<std::string> sum = without_clock(dir / "nacl.sum");
  EXPECT_EQ(sum, without_clock(console / "nacl.sum"));
  const std::string out = klvr_test::read_file(dir / "nacl.out");
  for (const char* line : {" => Termination forced by user at cycle       3",
                           "   Standard deviations have to be multiplied by:", " => N-sigma of the GoF: "})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  EXPECT_NE(klvr_test::read_file(dir / "nacl.sum").find(" => Termination forced by user at cycle       3"),
            std::string::npos);
  EXPECT_EQ(klvr_test::read_file(dir / "nacl.prf"), klvr_test::read_file(console / "nacl.prf"));
  const std::vector<std::string> pcr = klvr_test::read_lines(dir / "nacl.pcr");
  const auto ncy = std::find_if(pcr.begin(), pcr.end(), [](const std::string& l) { return l.rfind("!NCY", 0) == 0; });
  ASSERT_NE(ncy, pcr.end());
  EXPECT_EQ(std::atoi((ncy + 1)->c_str()), 15);
}

// A warning of a single run shows its box; after OK the run ends as the
// singular matrix makes it (outputs, then the status 1). While the box
// waits the program uses no processor (the workers of the cycles sleep),
// and the run's clock leaves the wait out.
TEST_F(WindowedRun, WarningBoxWaitsIdleAndOutsideTheRunClock) {
  const fs::path dir = nacl_with_zero_derivative("warning");
  struct Restore {
    ~Restore() {
      rt::set_worker_count(0);
      tessaro::set_run_clock({});
    }
  } const restore;
  rt::set_worker_count(4);
  std::int64_t now = 1000000;
  tessaro::set_run_clock([&] { return rt::SystemClock{now, 10000, 0x7fffffff}; });
  std::string title, text;
  double busy = -1.0;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    title = m.title();
    text = m.text();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double before = rt::cpu_time_dp();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    busy = rt::cpu_time_dp() - before;
    now += 400000;  // the box stood open for 40 s
    m.press("OK");
  });
  try {
    start(dir, {"nacl"});
    ADD_FAILURE() << "a run whose matrix is singular ended as a success";
  } catch (const rt::ProgramStopped& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(title, "Stop/Warning Box");
  EXPECT_EQ(text, " Singular Matrix!!");
  EXPECT_GE(busy, 0.0);
  EXPECT_LT(busy, 0.1) << "processor seconds used in half a second of waiting";
  const std::string pane_text = pane();
  EXPECT_NE(pane_text.find(" =>              CPU Time:     0.000 seconds"), std::string::npos) << pane_text;
  EXPECT_NE(klvr_test::read_file(dir / "nacl.sum").find("              CPU Time:     0.000 seconds"),
            std::string::npos);
}

// A stop met inside the point sweep on four threads (the Pearson VII
// exponent leaves its range from 100 degrees on, in a later block of
// points): the box comes once, from the program's own thread, then the run
// ends by the stop (status 1); the listing names the first point's value
// once, as on one thread.
TEST_F(WindowedRun, AStopInsideThePointSweepShowsTheBoxOnceThenEndsTheRun) {
  const fs::path dir = nacl_copy("pearson_stop");
  std::string text = klvr_test::read_file(dir / "nacl.pcr");
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"   0   5    0      0      0", "   0   6    0      0      0"},
        {"  1.0000       0.50000   0.00000", "  1.0000       0.55000   0.00000"},
        {"   0.020000  -0.010000   0.005000   0.000000", "   0.020000  -0.010000   0.005000   0.050000"}}) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  klvr_test::write_file(dir / "nacl.pcr", text);
  struct Restore {
    ~Restore() { rt::set_worker_count(0); }
  } const restore;
  rt::set_worker_count(4);
  const auto program_thread = std::this_thread::get_id();
  std::string title, shown;
  bool on_program_thread = false;
  klvr_gui_test::on_next_modal([&](Modal& m) {
    title = m.title();
    shown = m.text();
    on_program_thread = std::this_thread::get_id() == program_thread;
    m.press("OK");
  });
  try {
    start(dir, {"nacl"});
    ADD_FAILURE() << "a run whose Pearson VII exponent is out of range ended as a success";
  } catch (const rt::ProgramStopped& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(title, "Stop/Warning Box");
  EXPECT_EQ(shown, " Pearson VII M-value unacceptable!");
  EXPECT_TRUE(on_program_thread);
  rt::close_unit(7);
  const std::string listing = klvr_test::read_file(dir / "nacl.out");
  const std::string line = " => Unacceptable M value in calculating Pearson VII function     0.59942";
  const std::size_t at = listing.find(line);
  EXPECT_NE(at, std::string::npos) << listing.substr(listing.size() > 2000 ? listing.size() - 2000 : 0);
  EXPECT_EQ(listing.find("Unacceptable M value", at + line.size()), std::string::npos);
}

TEST_F(WindowedRun, OtherStopRequestTextsDoNothing) {
  struct Case {
    const char* name;
    const char* dir;  // TESSARO, "" unset
    const char* content;
    int cycle;
  };
  const Case cases[] = {
      {"finish", "suite", "TESSARO FINISH REQUIRED", 16},         {"lower case", "suite", "tessaro finish required", 3},
      {"blank line", "suite", "   \nTESSARO FINISH REQUIRED", 3}, {"missing file", "suite", nullptr, 3},
      {"current folder", "", "  TESSARO FINISH REQUIRED", 16},
  };
  tessaro::run_control.ncy = 15;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(home_ / "suite");
    fs::remove(home_ / "tessaro.tmp");
    fs::path where = home_;
    if (*c.dir) {
      where = home_ / c.dir;
      fs::create_directories(where);
      setenv("TESSARO", where.c_str(), 1);
    } else {
      unsetenv("TESSARO");
    }
    if (c.content) klvr_test::write_file(where / "tessaro.tmp", c.content);
    std::int32_t cycle = 3;
    tessaro::check_stop_request_window(cycle);
    EXPECT_EQ(cycle, c.cycle);
  }
}

}  // namespace

namespace {

// At every window size the numbers of both axes stand whole inside the
// pane, and apart from the axis titles: left of the plotting region the
// columns hold the vertical title, a gap, then the numbers; below it the
// rows hold the numbers, a gap, then the horizontal title.
TEST_F(WindowedRun, AxisNumbersStandWholeAndApartFromTheTitlesAtEverySize) {
  const fs::path dir = nacl_copy("sizes");
  ASSERT_TRUE(start(dir, {"nacl"}));
  const int pane = tessaro::live_plot.plot_window;
  struct Size {
    int w, h;
  };
  // 0.7 of screens of 1600 x 1000, 1280 x 800 and 800 x 800.
  for (const Size s : {Size{1120, 700}, Size{896, 560}, Size{560, 560}}) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    gui::window_resize(0, s.w, s.h);
    gui::pump_display(true);
    ASSERT_TRUE(handle_pending());
    tessaro::clear_live_plot();
    tessaro::draw_live_plot();
    klvr_gui_test::expect_axis_numbers_apart(gui::grab(pane));
  }
}

}  // namespace
