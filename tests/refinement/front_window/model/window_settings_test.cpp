// The settings of a control file that the windowed run could take for its
// own use (Ls2, which the window's live plot of each cycle needs, the plot
// range, the output flags, the file names), each value, run as the window
// runs a job (the reader's window option, the window's live plot at each
// cycle) and
// by the console program (tessarun as a child process): every file the
// two write is the same apart from the clock, and the window still plots
// every cycle.
//
// Before, the window replaced Ls2 of pattern 1 by 4 for its plot: with Ls2
// 1 the listing lost " => Print corrected data" and the table of the
// corrected data, with Ls2 5 the viewer files of each cycle were not
// written, and the .rpa file of Rpa 1 listed the 4.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run/run_wiring.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/front_window/model/kind_files.h"
#include "tests/refinement/run/run_text.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using front_window_test::set_column;

struct Job {
  const char* name;
  std::string pcr;                                         // from the top of the tree
  std::vector<std::pair<std::string, std::string>> files;  // name, source ("laue": generated)
  std::vector<std::pair<std::string, std::string>> edits;  // of the control file
};

const Job powder{"powder", "examples/nacl/nacl.pcr", {{"nacl.dat", "examples/nacl/nacl.dat"}}, {}};
const Job mono{"monochromatic",
               "tests/refinement/run/fixtures/mono_nacl.pcr",
               {{"nacl_sc.int", "examples/joint/nacl_sc.int"}},
               {{"nacl.int\n", "nacl_sc.int\n"}}};
const Job laue{"Laue", "tests/refinement/run/fixtures/laue_nacl.pcr", {{"nacl.dat", "laue"}}, {}};
const Job flipping{"flipping ratios", "examples/flipping/feal.pcr", {{"feal.int", "examples/flipping/feal.int"}}, {}};

// The range lines at the end of a control file, left out.
std::string without_range_lines(const std::string& pcr) {
  const std::size_t at = pcr.rfind("!  2Th1/TOF1    2Th2/TOF2");
  EXPECT_NE(at, std::string::npos);
  return at == std::string::npos ? pcr : pcr.substr(0, at);
}

struct Setting {
  const Job* job;
  std::vector<std::pair<std::string, std::string>> columns;  // of the output-flag lines
  bool range_lines = true;
  std::string data_name;  // the data file renamed so, "" as the file gives it
};

std::string control_file(const Setting& s) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path(s.job->pcr));
  for (const auto& [from, to] : s.job->edits) pcr = run_text::replace_once(pcr, from, to);
  // Every cycle listed (Sho 0), so that the listing shows each one.
  pcr = set_column(pcr, "!Mat Pcr NLI Rpa", "Sho", "0");
  for (const auto& [name, value] : s.columns)
    pcr = set_column(pcr, name == "Rpa" ? "!Mat Pcr NLI Rpa" : "!Ipr Ppl Ioc", name, value);
  if (!s.range_lines) pcr = without_range_lines(pcr);
  if (!s.data_name.empty())
    pcr = run_text::replace_once(pcr, "\n" + s.job->files[0].first + "\n", "\n" + s.data_name + "\n");
  return pcr;
}

void write_job(const fs::path& dir, const Setting& s) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  klvr_test::write_file(dir / "job.pcr", control_file(s));
  for (std::size_t k = 0; k < s.job->files.size(); ++k) {
    const auto& [name, source] = s.job->files[k];
    const std::string target = k == 0 && !s.data_name.empty() ? s.data_name : name;
    klvr_test::write_file(dir / target, source == "laue" ? front_window_test::laue_observations(700)
                                                         : klvr_test::read_file(klvr_test::source_path(source)));
  }
}

// What the window's hooks saw of a run: the cycles whose results were
// written and the counts the live plot was refreshed with.
struct Window_Record {
  std::vector<int> results, plots;
};

// The job of dir run in this process as the window runs it: the reader's
// window option, the window's own live plot of each cycle, which draws at
// every cycle (a second of the plot's clock between two refreshes).
Window_Record run_as_the_window(const fs::path& dir) {
  Window_Record r;
  tessaro::Sink_Bodies b;
  b.live_plot = [&r](std::int32_t count) { r.plots.push_back(count); };
  b.value_line = [&r](std::string_view text, std::int32_t i, float, std::int32_t) {
    if (text.find("Writing results for cycle") != std::string_view::npos) r.results.push_back(i);
  };
  b.message_line = [](std::string_view) {};
  tessaro::install_sink_bodies(b);
  tessaro::set_live_plot_clock([t = 0.0]() mutable { return t += 1.0; });
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  tessaro::run_identity = tessaro::Run_Identity{};
  tessaro::run_identity.file_code = rt::ftext(512, "job");
  tessaro::screen_state.run_mode = 0;
  tessaro::screen_state.live_plot_each_cycle = true;
  tessaro::run_refinement(0, 1);
  tessaro::screen_state.live_plot_each_cycle = false;
  rt::close_all_units();
  fs::current_path(back);
  tessaro::set_live_plot_clock({});
  tessaro::reset_sink_bodies();
  return r;
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// The lines of a file but those that tell the date or the time, and the
// expected Rp of Ana 1, whose simulated counts are seeded from the clock.
std::vector<std::string> without_clock(const fs::path& file) {
  std::vector<std::string> out;
  for (const std::string& l : klvr_test::read_lines(file)) {
    bool clock = false;
    for (const char* key : {"Date:", "DATE & TIME", "CPU Time:", " minutes", "_audit_creation_date", "Expected Rp",
                            "Expected cRp", "Ratio Rp/Exp", "EXRP "})
      clock = clock || l.find(key) != std::string::npos;
    if (!clock) out.push_back(l);
  }
  return out;
}

// The two files equal but for the clock; else the first line that differs.
void expect_same_file(const fs::path& window, const fs::path& console) {
  const std::vector<std::string> a = without_clock(window), b = without_clock(console);
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) {
      ADD_FAILURE() << window.filename() << " line " << i + 1 << ", window then console:\n" << a[i] << "\n" << b[i];
      return;
    }
  EXPECT_EQ(a.size(), b.size()) << window.filename() << " window then console";
}

class WindowSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::throw_on_stop();
    tessaro::install_run_modules();
  }
  void TearDown() override { tessaro::screen_state.message_unit = 6; }
};

TEST_F(WindowSettings, EveryFileAsTheConsoleWritesIt) {
  std::vector<Setting> table;
  for (const char* ls2 : {"0", "1", "2", "3", "4", "-4", "5", "6"}) table.push_back({&powder, {{"Ls2", ls2}}});
  for (const char* rpa : {"-1", "1", "2"})
    for (const char* ls2 : {"0", "1"}) table.push_back({&powder, {{"Ls2", ls2}, {"Rpa", rpa}}});
  // No range line: the console's plot rule lays one for Ls2 0; Ls2 1 asks
  // for none.
  for (const char* ls2 : {"0", "1", "-4"}) table.push_back({&powder, {{"Ls2", ls2}}, false});
  // Every other output flag on beside Ls2 1.
  for (const char* f : {"Ppl", "Ls1", "Ls3", "Prf", "Hkl", "Fou", "Ana"})
    table.push_back({&powder, {{"Ls2", "1"}, {f, "1"}}});
  table.push_back({&powder,
                   {{"Ls2", "1"},
                    {"Ppl", "1"},
                    {"Ls1", "1"},
                    {"Ls3", "1"},
                    {"Prf", "1"},
                    {"Hkl", "1"},
                    {"Fou", "1"},
                    {"Ana", "1"}}});
  // The data file under another name than the control file's code.
  table.push_back({&powder, {{"Ls2", "1"}}, true, "other.dat"});
  for (const Job* job : {&mono, &laue, &flipping})
    for (const char* ls2 : {"0", "1", "4", "5"}) table.push_back({job, {{"Ls2", ls2}}});

  for (const Setting& s : table) {
    std::string name = s.job->name;
    for (const auto& [column, value] : s.columns) name += " " + column + " " + value;
    if (!s.range_lines) name += ", no range line";
    if (!s.data_name.empty()) name += ", data " + s.data_name;
    SCOPED_TRACE(name);
    const fs::path window = fs::current_path() / "settings" / "window",
                   console = fs::current_path() / "settings" / "console";
    write_job(console, s);
    fs::current_path(console);
    const klvr_test::ProcessResult r = klvr_test::run_process(KLVR_TESSARUN, {"job"});
    fs::current_path(console.parent_path().parent_path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;

    write_job(window, s);
    const Window_Record w = run_as_the_window(window);
    EXPECT_EQ(names_in(window), names_in(console));
    for (const std::string& f : names_in(console)) expect_same_file(window / f, console / f);

    // The window's live plot: every cycle whose results were written, in
    // their order.
    ASSERT_FALSE(w.results.empty());
    const auto each_once = [](const std::vector<int>& counts) {
      std::vector<int> v;
      for (const int c : counts)
        if (v.empty() || c > v.back()) v.push_back(c);
      return v;
    };
    EXPECT_EQ(each_once(w.plots), each_once(w.results));
  }
}

}  // namespace
