// Every kind of job the console program runs, run in the window: one and
// two patterns, one and two phases, refinements and pattern calculations,
// and series with a finish and a stop request. Each writes the files the
// console program writes for it, and after the run (redrawn, as a window
// event redraws it) the live plot shows the pattern the control file's
// range lines name, its calculated curve and difference as the run left
// them, and the caption of that run: its last cycle, its Chi2, its file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/stop.h"
#include "refinement/front_window/model/sequential_series.h"
#include "refinement/front_window/resources.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run/run_refinement.h"
#include "refinement/state/pattern_input_state.h"
#include "tests/refinement/front_window/plot_probe.h"
#include "tests/refinement/front_window/windowed_fixture.h"

using front_window_test::has_colour_near;
using front_window_test::Pixel;
using front_window_test::pixel_of;
using klvr_gui_test::Modal;

namespace {

constexpr std::uint32_t black = 0x000000, blue = 0x0000FF, red = 0xFF0000;

// The lines of an output file, those that tell the time left out.
std::vector<std::string> without_clock(const fs::path& file) {
  std::vector<std::string> out;
  for (const std::string& l : klvr_test::read_lines(file))
    if (l.find("Date:") == std::string::npos && l.find("CPU Time:") == std::string::npos &&
        l.find(" minutes") == std::string::npos)
      out.push_back(l);
  return out;
}

// The two files equal but for the clock; else the first line that differs.
void expect_same_file(const fs::path& a, const fs::path& b) {
  const std::vector<std::string> la = without_clock(a), lb = without_clock(b);
  for (std::size_t i = 0; i < std::min(la.size(), lb.size()); ++i)
    if (la[i] != lb[i]) {
      ADD_FAILURE() << a.filename() << " line " << i + 1 << ":\n" << la[i] << "\n" << lb[i];
      return;
    }
  EXPECT_EQ(la.size(), lb.size()) << a.filename();
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The number after the last occurrence of key (0 when there is none).
int last_number_after(const std::string& text, const std::string& key) {
  const std::size_t at = text.rfind(key);
  return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + key.size());
}

// The last cycle of each run of a series' log.
std::vector<int> cycles_of_runs(const std::string& log) {
  std::vector<int> runs;
  const std::string key = "Writing results for cycle";
  for (std::size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
    const int c = std::atoi(log.c_str() + at + key.size());
    if (c == 1 || runs.empty()) runs.push_back(c);
    else
      runs.back() = c;
  }
  return runs;
}

// The Chi2 of all non-excluded points of pattern p in a summary (NaN when
// the summary lists none, as after a pattern calculation).
double summary_chi2(const std::string& sum, int p) {
  const std::string key = "RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS";
  std::size_t at = std::string::npos;
  for (int k = 1; k <= p; ++k) {
    at = sum.find(key, at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos) return std::nan("");
  }
  return std::strtod(sum.c_str() + sum.find("Chi2:", at) + 5, nullptr);
}

// The shown pattern p as the run left it, probed at points spread over the
// zoom box: the observed markers, the calculated line through the
// calculated profile (which holds the background after the run), the
// difference line at its offset; for a calculation the calculated line
// through the points and the difference flat.
void expect_plot_of_the_run(int p, bool calculation) {
  const gui::Image img = gui::grab(tessaro::live_plot.plot_window);
  const tessaro::Zoom_Box z = tessaro::live_plot.zoom_box;
  const int n = tessaro::pattern_input.npts(p);
  ASSERT_GT(n, 10);
  EXPECT_GE(z.x_min, tessaro::txv(1, p) - 1.0e-3f);
  EXPECT_LE(z.x_max, tessaro::txv(n, p) + 1.0e-3f);
  const float off = z.y_min - 2.0f * z.y_margin;
  int probed = 0;
  for (int k = 1; k <= 9; ++k) {
    const float x = z.x_min + (z.x_max - z.x_min) * static_cast<float>(k) / 10.0f;
    int i = 1;
    while (i < n && tessaro::txv(i, p) < x) ++i;
    const float xi = tessaro::txv(i, p), yo = tessaro::y(i, p), yc = tessaro::yc(i, p);
    if (yo > z.y_max || yc > z.y_max) continue;  // above the box
    SCOPED_TRACE("point " + std::to_string(i) + " at " + std::to_string(xi));
    ++probed;
    const Pixel o = pixel_of(xi, yo);
    EXPECT_TRUE(has_colour_near(img, o, black, 3));
    EXPECT_TRUE(has_colour_near(img, pixel_of(xi, yc), blue, 1));
    EXPECT_TRUE(has_colour_near(img, pixel_of(xi, yo - yc + off), red, 1));
    if (calculation) {
      EXPECT_FLOAT_EQ(yc, yo);
      EXPECT_TRUE(has_colour_near(img, o, blue, 1));
      EXPECT_TRUE(has_colour_near(img, pixel_of(xi, off), red, 0));
    }
  }
  EXPECT_GE(probed, 5);
}

// The caption of a run: its last cycle, the Chi2 the summary or the result
// line gives (to three digits; none after a calculation), the file shown.
void expect_caption(int cycle, double chi2, const std::string& file) {
  const std::string c(rt::trim(tessaro::live_plot.caption));
  EXPECT_EQ(c.substr(0, 9), "Cycle:" + rt::fmt("(i3)", cycle)) << c;
  ASSERT_GE(c.size(), 29u) << c;
  EXPECT_EQ(c.substr(9, 10), "     Chi2:") << c;
  if (!std::isnan(chi2)) {
    const double shown = std::strtod(c.substr(19, 10).c_str(), nullptr);
    EXPECT_NEAR(shown, chi2, 0.0051 * std::fabs(chi2) + 1e-6) << c;
  }
  EXPECT_EQ(c.substr(29), file) << c;
}

struct Single_Job {
  const char* kind;
  const char* code;
  std::vector<std::string> files;             // copied from the source tree
  std::function<void(const fs::path&)> more;  // further files of the folder
  std::function<void(std::string&)> edit;     // of the control file, in both folders
  int shown;                                  // the pattern the range lines name
  const char* shown_file;
  bool calculation;
};

// The NaCl job as a calculation of neutron data (Job 3) with a background
// that slopes over the range, Ls2 0 and its one range line.
void nacl_calculation(std::string& pcr) {
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"   0   5   0   1   0   0   0", "   3   5   0   1   0   0   0"},
           {"   0   0   1   0   4   0   3", "   0   0   1   0   0   0   3"},
           {"     100.000       0.000", "    2000.000    1200.000"}}) {
    const std::size_t at = pcr.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    pcr.replace(at, from.size(), to);
  }
}

class WindowedJobKinds : public WindowedProgram {
 protected:
  fs::path folder(const std::string& name, const Single_Job& job) {
    const fs::path d = home_ / name;
    fs::create_directories(d);
    for (const std::string& f : job.files)
      fs::copy_file(klvr_test::source_path(f), d / fs::path(f).filename(), fs::copy_options::overwrite_existing);
    if (job.more) job.more(d);
    if (job.edit) {
      const fs::path pcr = d / (std::string(job.code) + ".pcr");
      std::string text = klvr_test::read_file(pcr);
      job.edit(text);
      klvr_test::write_file(pcr, text);
    }
    return d;
  }

  // The job loaded through the Load item, which runs it.
  void load(const fs::path& pcr) {
    klvr_gui_test::on_next_modal([pcr](Modal& m) { m.choose_file(pcr.string()); });
    klvr_gui_test::click_menu(tessaro::menu_load);
    ASSERT_TRUE(handle_pending());
  }

  // Sequential mode and its options dialog, which Load shows, with a
  // series (its result files kept).
  void series_dialog(const std::string& code, const std::string& data, const std::string& ext, int first, int last) {
    klvr_gui_test::click_menu(tessaro::menu_sequential);
    klvr_gui_test::on_next_modal([=](Modal& m) {
      m.set_field_text(tessaro::dialog101::pcr_code, code);
      m.set_field_text(tessaro::dialog101::data_code, data);
      m.set_field_text(tessaro::dialog101::extension, ext);
      m.set_spin(tessaro::dialog101::first, first);
      m.set_spin(tessaro::dialog101::last, last);
      m.set_check(tessaro::dialog101::save_prf, true);
      m.press("OK");
    });
  }
  // The series run by Load.
  void load_series(const std::string& code, const std::string& data, const std::string& ext, int first, int last) {
    series_dialog(code, data, ext, first, last);
    klvr_gui_test::click_menu(tessaro::menu_load);
    ASSERT_TRUE(handle_pending());
  }

  // The NaCl job with pat1.dat and pat2.dat, copies of its data, and
  // pat3.dat, the counts half as high again, which the run from the
  // refined control file fits in two cycles.
  fs::path series_folder(const std::string& name) {
    const fs::path d = nacl_copy(name);
    for (int i = 1; i <= 2; ++i) fs::copy_file(d / "nacl.dat", d / ("pat" + std::to_string(i) + ".dat"));
    const std::vector<std::string> lines = klvr_test::read_lines(d / "nacl.dat");
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i < 2) {
        text += lines[i] + "\n";
        continue;
      }
      std::istringstream counts(lines[i]);
      for (long c = 0; counts >> c;) text += rt::fmt("(i8)", static_cast<std::int32_t>(std::lround(1.5 * c)));
      text += "\n";
    }
    klvr_test::write_file(d / "pat3.dat", text);
    return d;
  }

  // The window's plot after the run as a window event redraws it.
  void redraw() {
    gui::post_message(gui::Message{gui::msg_resize, tessaro::live_plot.plot_window});
    ASSERT_TRUE(handle_pending());
  }
};

TEST_F(WindowedJobKinds, EachSingleRunAsTheConsoleRunsIt) {
  const std::string whole_profile = "tests/refinement/cycles/data/whole_profile/";
  const std::vector<Single_Job> jobs = {
      {"one pattern, one phase, refined",
       "nacl",
       {"examples/nacl/nacl.pcr", "examples/nacl/nacl.dat"},
       nullptr,
       nullptr,
       1,
       "nacl.dat",
       false},
      {"two patterns calculated, Ls2 0 and a range line each",
       "zno_two_patterns",
       {whole_profile + "zno_two_patterns.pcr", whole_profile + "zno_n_pv.dat", whole_profile + "zno_x_pv.dat"},
       nullptr,
       nullptr,
       2,
       "zno_x_pv.dat",
       true},
      {"two patterns refined, Ls2 0 and a range line each",
       "nacl_two_patterns",
       {"tests/refinement/front_window/data/nacl_two_patterns.pcr", "examples/nacl/nacl.dat"},
       [](const fs::path& d) { fs::copy_file(d / "nacl.dat", d / "nacl2.dat", fs::copy_options::overwrite_existing); },
       nullptr,
       2,
       "nacl2.dat",
       false},
      {"one pattern calculated, a sloping background",
       "nacl",
       {"examples/nacl/nacl.pcr", "examples/nacl/nacl.dat"},
       nullptr,
       nacl_calculation,
       1,
       "nacl.dat",
       true},
      {"a powder pattern and single-crystal intensities refined",
       "joint",
       {"examples/joint/joint.pcr", "examples/joint/nacl_xray.dat", "examples/joint/nacl_sc.int"},
       nullptr,
       nullptr,
       1,
       "nacl_xray.dat",
       false},
      {"one pattern, two phases, refined",
       "two_phase",
       {"tests/refinement/front_window/data/two_phase.pcr", "examples/nacl/nacl.dat"},
       nullptr,
       nullptr,
       1,
       "nacl.dat",
       false},
  };
  // One window, the jobs loaded one after another (one-pattern jobs after
  // two-pattern ones).
  ASSERT_TRUE(start(home_, {}));
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    const Single_Job& job = jobs[k];
    SCOPED_TRACE(job.kind);
    const fs::path console = folder("console" + std::to_string(k), job);
    fs::current_path(console);
    ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {job.code}, true), 0);

    const fs::path dir = folder("window" + std::to_string(k), job);
    const std::size_t before = pane().size();
    load(dir / (std::string(job.code) + ".pcr"));
    const std::string text = pane().substr(before);
    EXPECT_EQ(text.find("Please check your input file"), std::string::npos) << text;

    EXPECT_EQ(names_in(dir), names_in(console));
    for (const std::string& name : names_in(console)) {
      SCOPED_TRACE(name);
      expect_same_file(dir / name, console / name);
    }

    EXPECT_EQ(tessaro::live_plot_pattern(), job.shown);
    redraw();
    expect_plot_of_the_run(job.shown, job.calculation);
    const double chi2 = job.calculation
                            ? std::nan("")
                            : summary_chi2(klvr_test::read_file(console / (std::string(job.code) + ".sum")), job.shown);
    if (!job.calculation) {
      ASSERT_FALSE(std::isnan(chi2));
    }
    expect_caption(last_number_after(text, ">>> CYCLE:"), chi2, job.shown_file);
  }
}

// A series of three NaCl patterns: the files the console's series writes,
// and after it the plot and caption of its last run, which needs fewer
// cycles than the first (it starts from the control file the runs
// refined); with a finish request heard in the last run, that run ends at
// its first cycle.
TEST_F(WindowedJobKinds, SeriesShowsItsLastRun) {
  const fs::path console = series_folder("console");
  fs::current_path(console);
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"seq", "nacl", "pat.dat", "1", "3", "ynnnn"}, true), 0);
  const std::vector<int> console_cycles = cycles_of_runs(klvr_test::read_file(console / "nacl.log"));
  ASSERT_EQ(console_cycles.size(), 3u);
  const int last_run_cycles = console_cycles[2];
  ASSERT_GE(console_cycles[0], last_run_cycles + 2);
  ASSERT_GE(last_run_cycles, 2);

  const fs::path request = home_ / "suite" / "tessaro.tmp";
  fs::create_directories(request.parent_path());
  setenv("TESSARO", request.parent_path().c_str(), 1);
  bool finish = false;  // a finish request heard in the run of pat3.dat
  tessaro::set_window_run([&](std::int32_t source, std::optional<std::int32_t> reader) {
    tessaro::Sink_Bodies b;
    b.stop_request = [&](std::int32_t& cycle) {
      if (finish && tessaro::series_file_running() == "pat3.dat")
        klvr_test::write_file(request, "TESSARO FINISH REQUIRED\n");
      tessaro::check_stop_request_window(cycle);
    };
    tessaro::install_sink_bodies(b);
    tessaro::run_refinement(source, reader);
  });
  // One window, the series given twice in the options dialog.
  ASSERT_TRUE(start(home_, {}));
  for (const bool f : {false, true}) {
    finish = f;
    SCOPED_TRACE(finish ? "a finish in its last run" : "to its end");
    fs::remove(request);
    const fs::path dir = series_folder(finish ? "window_finish" : "window_end");
    fs::current_path(dir);
    const std::size_t before = pane().size();
    load_series("nacl", "pat", "dat", 1, 3);
    const std::string text = pane().substr(before);
    EXPECT_NE(text.find(" => Number of processed files:       3"), std::string::npos) << text;

    if (!finish) {
      // The console's files; the window keeps the control file as it was
      // before the series besides, and its log has banners of its own.
      std::set<std::string> names = names_in(dir);
      EXPECT_EQ(names.erase("nacl_init_save.pcr"), 1u);
      EXPECT_EQ(names, names_in(console));
      for (const std::string& name : names_in(console)) {
        if (name == "nacl.log") continue;
        SCOPED_TRACE(name);
        expect_same_file(dir / name, console / name);
      }
    }

    const std::vector<int> runs = cycles_of_runs(klvr_test::read_file(dir / "nacl.log"));
    ASSERT_EQ(runs.size(), 3u);
    const int cycles = runs[2];
    EXPECT_EQ(cycles, finish ? 1 : last_run_cycles);
    // The result line of the last run: its Chi2 as the caption shows it.
    const std::string key = "## Tessaro processing pat3.dat";
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos) << text;
    const double chi2 = std::strtod(text.c_str() + text.find("Chi2 =", at) + 6, nullptr);
    EXPECT_EQ(tessaro::live_plot_pattern(), 1);
    redraw();
    expect_plot_of_the_run(1, false);
    expect_caption(cycles, chi2, "pat3.dat");
  }
}

// A stop request in the second run of a series ends the program after the
// box; the first run's files are the console's.
TEST_F(WindowedJobKinds, SeriesStoppedInItsSecondRun) {
  const fs::path console = series_folder("console");
  fs::current_path(console);
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"seq", "nacl", "pat.dat", "1", "3", "ynnnn"}, true), 0);

  const fs::path request = home_ / "suite" / "tessaro.tmp";
  fs::create_directories(request.parent_path());
  setenv("TESSARO", request.parent_path().c_str(), 1);
  tessaro::set_window_run([&](std::int32_t source, std::optional<std::int32_t> reader) {
    tessaro::Sink_Bodies b;
    b.stop_request = [&](std::int32_t& cycle) {
      if (tessaro::series_file_running() == "pat2.dat") klvr_test::write_file(request, "TESSARO STOP REQUIRED\n");
      tessaro::check_stop_request_window(cycle);
    };
    tessaro::install_sink_bodies(b);
    tessaro::run_refinement(source, reader);
  });
  ASSERT_TRUE(start(home_, {}));
  const fs::path dir = series_folder("window");
  fs::current_path(dir);
  std::string box;
  series_dialog("nacl", "pat", "dat", 1, 3);
  klvr_gui_test::on_next_modal([&](Modal& m) {
    box = m.text();
    m.press("OK");
  });
  klvr_gui_test::click_menu(tessaro::menu_load);
  EXPECT_THROW(handle_pending(), rt::ProgramStopped);
  rt::close_all_units();
  EXPECT_EQ(box, "TESSARO INTERRUPTED");
  EXPECT_EQ(without_clock(dir / "pat1.prf"), without_clock(console / "pat1.prf"));
  EXPECT_FALSE(fs::exists(dir / "pat2.prf"));
  EXPECT_FALSE(fs::exists(dir / "pat3.prf"));
  const std::vector<std::string> log = klvr_test::read_lines(dir / "nacl.log");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), " => The series was stopped during the run of pat2.dat (1 files processed)");
}

// What the window draws while it runs: each drawing of a run, its caption,
// the count it was given and the cycle the caption names, and whether the
// observed points stood on the plot.
struct Drawing {
  std::string file;  // the caption, which ends with the file shown
  int count = 0, caption = 0;
  bool points = false;
};

// Every job the window runs drawn at each cycle, whatever the Ls2 of its
// patterns: two patterns with every pair of Ls2 values (0, 1, 4, -4, and
// 5 and 6, which ask for the viewer's and the annealing's files), either
// shown, and a series with Ls2 1 from the command line and from its
// dialog. Each cycle of each run is drawn once, its caption that cycle and
// the shown file, the observed points on the plot; after the run (and
// after a redraw) the caption names its last cycle. Before, the window drew its own plot only
// for a single job in which no pattern had |Ls2| 4, and the cycles drew by
// Ls2 of pattern 1 alone: a two-pattern job whose shown pattern had Ls2 4
// and the other another value, and every series with Ls2 1, left an empty
// frame captioned "Cycle:  0".
class WindowedLivePlot : public WindowedJobKinds {
 protected:
  void SetUp() override {
    WindowedJobKinds::SetUp();
    // A second per refresh: the throttle of the live plot keeps none back.
    tessaro::set_live_plot_clock([t = 0.0]() mutable { return t += 1.0; });
    tessaro::set_window_run([this](std::int32_t source, std::optional<std::int32_t> reader) {
      tessaro::Sink_Bodies b;
      b.live_plot = [this](std::int32_t count) {
        tessaro::refresh_live_plot_window(count);
        if (count <= 0) return;
        const int p = tessaro::live_plot_pattern();
        const std::string caption(rt::trim(tessaro::live_plot.caption));
        Drawing d;
        d.file = caption;
        d.count = count;
        d.caption = last_number_after(caption, caption.find("Cycle:") == std::string::npos ? "evaluations:" : "Cycle:");
        // An observed point in the middle of the pattern, inside the box.
        const int n = tessaro::pattern_input.npts(p);
        const tessaro::Zoom_Box z = tessaro::live_plot.zoom_box;
        const gui::Image img = gui::grab(tessaro::live_plot.plot_window);
        for (int i = std::max(1, n / 3); i <= n && !d.points; ++i) {
          const float x = tessaro::txv(i, p), yo = tessaro::y(i, p);
          if (x > z.x_min && x < z.x_max && yo > z.y_min && yo < z.y_max)
            d.points = has_colour_near(img, pixel_of(x, yo), black, 3);
        }
        drawings_.push_back(d);
      };
      tessaro::install_sink_bodies(b);
      tessaro::run_refinement(source, reader);
    });
  }
  void TearDown() override {
    tessaro::set_live_plot_clock({});
    WindowedJobKinds::TearDown();
  }

  // The drawings of one run: cycles 1 to `cycles` in order, each once (or
  // once or more, when the intensities are drawn by their agreement
  // routine besides and by its listing at the end), of `file`.
  static void expect_each_cycle(const std::vector<Drawing>& all, int cycles, const std::string& file,
                                bool repeated = false) {
    std::vector<Drawing> drawings;
    for (const Drawing& d : all) {
      if (repeated && !drawings.empty() && drawings.back().count == d.count) continue;
      drawings.push_back(d);
    }
    if (repeated) {
      // The listing of the intensities at the end of the run draws with
      // the count 1, its caption the run's last cycle.
      if (drawings.size() > 1 && drawings.back().count == 1) {
        EXPECT_EQ(drawings.back().caption, cycles);
        drawings.pop_back();
      }
      for (const Drawing& d : drawings) EXPECT_TRUE(d.points) << d.count;
    }
    ASSERT_EQ(drawings.size(), static_cast<std::size_t>(cycles));
    for (int c = 1; c <= cycles; ++c) {
      const Drawing& d = drawings[static_cast<std::size_t>(c - 1)];
      SCOPED_TRACE("cycle " + std::to_string(c));
      EXPECT_EQ(d.count, c);
      EXPECT_EQ(d.caption, c);
      EXPECT_TRUE(d.file.size() > file.size() && d.file.substr(d.file.size() - file.size()) == file) << d.file;
      EXPECT_TRUE(d.points);
    }
  }
  // The job loaded from a folder of its own, its drawings recorded; the
  // pane's lines of the run.
  std::string run_in_folder(const std::string& name, const Single_Job& job) {
    const fs::path dir = folder(name, job);
    drawings_.clear();
    const std::size_t before = pane().size();
    load(dir / (std::string(job.code) + ".pcr"));
    return pane().substr(before);
  }
  // Every observed point of integrated intensities of pattern p inside the
  // zoom box stands on the plot.
  static void expect_observed_points(int p) {
    const gui::Image img = gui::grab(tessaro::live_plot.plot_window);
    const tessaro::Zoom_Box z = tessaro::live_plot.zoom_box;
    const int n = tessaro::pattern_input.npts(p);
    ASSERT_GT(n, 10);
    int shown = 0, inside = 0;
    for (int i = 1; i <= n; ++i) {
      const float x = tessaro::txv(i, p), yo = tessaro::y(i, p);
      if (!(x > z.x_min && x < z.x_max && yo > z.y_min && yo < z.y_max)) continue;
      ++inside;
      // The calculated marker (drawn after it) covers an observed one that
      // it equals.
      const Pixel at = pixel_of(x, yo);
      shown += has_colour_near(img, at, black, 2) || has_colour_near(img, at, blue, 2) ? 1 : 0;
    }
    EXPECT_GT(inside, n / 2);
    EXPECT_EQ(shown, inside);
  }
  static int caption_cycle() {
    return last_number_after(std::string(rt::trim(tessaro::live_plot.caption)), "Cycle:");
  }

  std::vector<Drawing> drawings_;
};

TEST_F(WindowedLivePlot, TwoPatternsDrawnAtEachCycleWhateverTheirLs2) {
  // Two powder patterns, and a powder pattern with single-crystal
  // intensities (whose agreement routine draws them besides the cycle).
  const struct {
    const char* code;
    std::vector<std::string> files;
    std::function<void(const fs::path&)> more;
    std::array<const char*, 2> ls2_lines, ranges, shown_files;
    bool intensities;
  } jobs[] = {
      {"nacl_two_patterns",
       {"tests/refinement/front_window/data/nacl_two_patterns.pcr", "examples/nacl/nacl.dat"},
       [](const fs::path& d) { fs::copy_file(d / "nacl.dat", d / "nacl2.dat", fs::copy_options::overwrite_existing); },
       {"   0   0   1   0   0   0   3   0   0   0   0  !-> Patt#: 1",
        "   0   0   1   0   0   0   3   0   0   0   0  !-> Patt#: 2"},
       {"       0.000       0.000", "      30.000     100.000"},
       {"nacl.dat", "nacl2.dat"},
       false},
      {"joint",
       {"examples/joint/joint.pcr", "examples/joint/nacl_xray.dat", "examples/joint/nacl_sc.int"},
       nullptr,
       {"   0   0   1   0   0   0   3   0   0   0   0  !-> Patt#: 1",
        "   0   0   1   0   0   0   1   0   0   0   0  !-> Patt#: 2"},
       {"       0.000       0.000", "       0.000       0.000"},
       {"nacl_xray.dat", "nacl_sc.int"},
       true},
  };
  ASSERT_TRUE(start(home_, {}));
  int k = 0;
  for (const auto& two : jobs)
    for (const int ls2_1 : {0, 1, 4, -4, 5, 6})
      for (const int ls2_2 : {0, 1, 4, -4, 5, 6})
        for (const int shown : {1, 2}) {
          SCOPED_TRACE(std::string(two.code) + ", Ls2 " + std::to_string(ls2_1) + " and " + std::to_string(ls2_2) +
                       ", pattern " + std::to_string(shown) + " shown");
          const std::array<int, 2> ls2 = {ls2_1, ls2_2};
          const Single_Job job = {
              "two patterns", two.code, two.files, two.more,
              [&](std::string& pcr) {
                for (const int p : {1, 2}) {
                  const std::string from = two.ls2_lines[static_cast<std::size_t>(p - 1)];
                  std::string to = from;
                  to.replace(16, 4, rt::fmt("(i4)", ls2[static_cast<std::size_t>(p - 1)]));
                  ASSERT_NE(pcr.find(from), std::string::npos);
                  pcr.replace(pcr.find(from), from.size(), to);
                }
                // The range lines as the programs write them: one for each
                // pattern with |Ls2| 4 (one for each pattern when none has
                // it), the last naming the pattern shown.
                const std::size_t tail = pcr.find("!  2Th1/TOF1");
                ASSERT_NE(tail, std::string::npos);
                pcr.erase(tail);
                const bool none = std::abs(ls2_1) != 4 && std::abs(ls2_2) != 4;
                std::vector<int> ranged;
                for (const int p : {1, 2})
                  if (none || std::abs(ls2[static_cast<std::size_t>(p - 1)]) == 4) ranged.push_back(p);
                for (const int p : ranged)
                  pcr += "!  2Th1/TOF1    2Th2/TOF2  Pattern # " + std::to_string(p) + "\n" +
                         two.ranges[static_cast<std::size_t>(p - 1)] +
                         rt::fmt("(i8)", p == ranged.back() ? shown : p) + "\n";
              },
              shown, two.shown_files[static_cast<std::size_t>(shown - 1)], false};
          const std::string text = run_in_folder("two" + std::to_string(k++), job);
          const int cycles = last_number_after(text, ">>> CYCLE:");
          ASSERT_GE(cycles, 2) << text;
          EXPECT_EQ(tessaro::live_plot_pattern(), shown);
          const bool intensities = two.intensities && shown == 2;
          expect_each_cycle(drawings_, cycles, job.shown_file, intensities);
          EXPECT_EQ(caption_cycle(), cycles);
          redraw();
          EXPECT_EQ(caption_cycle(), cycles);
          if (intensities) expect_observed_points(shown);
          else
            expect_plot_of_the_run(shown, false);
        }
}

TEST_F(WindowedLivePlot, SeriesWithLs2OneDrawsEachRunAtEachCycle) {
  const auto ls2_one = [](const fs::path& d) {
    std::string pcr = klvr_test::read_file(d / "nacl.pcr");
    const std::string from = "   0   0   1   0   4   0   3";
    ASSERT_NE(pcr.find(from), std::string::npos);
    pcr.replace(pcr.find(from), from.size(), "   0   0   1   0   1   0   3");
    klvr_test::write_file(d / "nacl.pcr", pcr);
  };
  // The drawings of each run of the series, by its log.
  const auto expect_series = [this](const fs::path& dir) {
    const std::vector<int> runs = cycles_of_runs(klvr_test::read_file(dir / "nacl.log"));
    ASSERT_EQ(runs.size(), 3u);
    std::size_t at = 0;
    for (int r = 1; r <= 3; ++r) {
      SCOPED_TRACE("run of pat" + std::to_string(r) + ".dat");
      const int cycles = runs[static_cast<std::size_t>(r - 1)];
      ASSERT_LE(at + static_cast<std::size_t>(cycles), drawings_.size());
      expect_each_cycle(std::vector<Drawing>(drawings_.begin() + static_cast<std::ptrdiff_t>(at),
                                             drawings_.begin() + static_cast<std::ptrdiff_t>(at) + cycles),
                        cycles, "pat" + std::to_string(r) + ".dat");
      at += static_cast<std::size_t>(cycles);
    }
    EXPECT_EQ(at, drawings_.size());
    // After the series, its last run's plot and caption.
    EXPECT_EQ(caption_cycle(), runs[2]);
    redraw();
    EXPECT_EQ(caption_cycle(), runs[2]);
    EXPECT_NE(tessaro::live_plot.caption.find("pat3.dat"), std::string::npos);
    expect_plot_of_the_run(1, false);
  };
  {
    SCOPED_TRACE("from the command line");
    const fs::path dir = series_folder("command_line");
    ls2_one(dir);
    ASSERT_TRUE(start(dir, {"seq", "nacl", "pat.dat", "1", "3", "ynnnn"}));
    expect_series(dir);
  }
  {
    SCOPED_TRACE("from its dialog");
    const fs::path dir = series_folder("dialog");
    ls2_one(dir);
    fs::current_path(dir);
    drawings_.clear();
    load_series("nacl", "pat", "dat", 1, 3);
    expect_series(dir);
  }
}

// The searches drawn as they go: the annealing at each temperature, its
// caption counting the temperatures, the Monte Carlo search once with its
// best solution, its caption the configurations tried and the final one;
// each with the observed value of every cluster on the plot, whatever the
// file's Ls2, and so after the run. Before, the annealing drew an empty
// frame at every temperature (the plot's point count was never set), and
// the Monte Carlo search drew nothing.
TEST_F(WindowedLivePlot, SearchesDrawnAtEachTemperature) {
  ASSERT_TRUE(start(home_, {}));
  const std::string monte_carlo = "! Nconfg   Nsolu  Num_Ref  Nscalef\n  100000       3       0       1\n";
  const std::string annealing =
      "! T_ini   Anneal  Accept NumTemps NumThCyc InitConf  Seed_Random\n"
      "   8.000   0.900   0.010       12        2        0         4711\n"
      "! NCyclM   Nsolu Num_Ref Nscalef  NAlgor\n"
      "      20       3       0       1       0\n"
      "! ISwap     Var-Real/Imag\n"
      "       0       0\n";
  int k = 0;
  for (const int cry : {3, 2})
    for (const int ls2 : {0, 1, 4}) {
      SCOPED_TRACE((cry == 3 ? "annealing, Ls2 " : "Monte Carlo, Ls2 ") + std::to_string(ls2));
      const Single_Job job = {"search",
                              "pbso4",
                              {"examples/search/pbso4.pcr", "examples/search/pbso4.int"},
                              nullptr,
                              [&](std::string& pcr) {
                                for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
                                         {"\n   1   0   0   3   2   0   0\n",
                                          "\n   1   0   0   3" + rt::fmt("(i4)", cry) + "   0   0\n"},
                                         {"\n   0   0   1   0   0   0   1   0   0   0   0  !-> Patt#: 1\n",
                                          "\n   0   0   1   0" + rt::fmt("(i4)", ls2) +
                                              "   0   1   0   0   0   0  !-> Patt#: 1\n"},
                                         {monte_carlo,
                                          cry == 3 ? annealing
                                                   : "! Nconfg   Nsolu  Num_Ref  Nscalef\n    3000       3       0       1\n"}}) {
                                  ASSERT_NE(pcr.find(from), std::string::npos) << from;
                                  pcr.replace(pcr.find(from), from.size(), to);
                                }
                              },
                              1,
                              "pbso4.int",
                              false};
      const std::string text = run_in_folder("search" + std::to_string(k++), job);
      std::vector<Drawing> expected;
      if (cry == 3) {
        int temperatures = 0;
        for (std::size_t at = text.find(" => NT:"); at != std::string::npos; at = text.find(" => NT:", at + 1))
          ++temperatures;
        ASSERT_GE(temperatures, 2) << text;
        for (int nt = 1; nt <= temperatures; ++nt) expected.push_back({"", nt, nt, true});
      } else {
        ASSERT_NE(text.find("BEST STARTING CONFIGURATIONS"), std::string::npos) << text;
        expected.push_back({"", 3001, 3001, true});
      }
      std::string counts;
      for (const Drawing& d : drawings_) counts += " " + std::to_string(d.count) + "/" + std::to_string(d.caption);
      // The listing of the intensities at the end of the run draws once
      // more, its caption the search's last count.
      ASSERT_GE(drawings_.size(), expected.size()) << counts;
      ASSERT_LE(drawings_.size(), expected.size() + 1) << counts;
      for (std::size_t i = 0; i < drawings_.size(); ++i) {
        SCOPED_TRACE("drawing " + std::to_string(i + 1));
        const Drawing& d = drawings_[i];
        if (i < expected.size()) EXPECT_EQ(d.count, expected[i].count);
        EXPECT_EQ(d.caption, expected[std::min(i, expected.size() - 1)].caption) << d.file;
        EXPECT_NE(d.file.find("Function evaluations:"), std::string::npos) << d.file;
        EXPECT_EQ(d.file.substr(d.file.size() - 9), "pbso4.int");
        EXPECT_TRUE(d.points);
      }
      // After the run (redrawn), the last drawing's points and caption.
      redraw();
      EXPECT_EQ(last_number_after(std::string(rt::trim(tessaro::live_plot.caption)), "evaluations:"),
                expected.back().caption);
      expect_observed_points(1);
    }
}

}  // namespace
