// Every kind of job the console program runs, run in the window: one and
// two patterns, one and two phases, refinements and pattern calculations,
// and series with a finish and a stop request. Each writes the files the
// console program writes for it, and after the run (redrawn, as a window
// event redraws it) the live plot shows the pattern the control file's
// range lines name, its calculated curve and difference as the run left
// them, and the caption of that run: its last cycle, its Chi2, its file.
#include <gtest/gtest.h>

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

}  // namespace
