// Every kind of job in a sequential series, forward (1 to 3) and backward
// (3 to 1), in the window (the model's series route, the runs in this
// process) and on the console (tessarun run as a child process): each run
// reads its own files and equals that file run alone (its refined values in
// the sequential results file, within a fraction of their standard
// deviations), the files of the other patterns stay those the control file
// names, and a series of which a file could not be processed names it at
// the end and (tessarun) ends with status 1 after the other files ran.
//
// Before, a Laue series refined the first file every time, a two-pattern
// series gave pattern 2 the series' file, a file whose background file
// could not be opened made every later file be refused, and tessarun
// ended every series with status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/front_window/model/sequential_series.h"
#include "refinement/run/run_refinement.h"
#include "refinement/run_files.h"
#include "refinement/state/global_state.h"
#include "tests/refinement/front_window/model/kind_files.h"
#include "tests/refinement/run/run_text.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;
using namespace front_window_test;

// The scale of the data of the series' file k (1 to 3).
double factor(int k) { return k == 1 ? 0.93 : k == 2 ? 1.0 : 1.085; }

// A powder pattern of free format (title, range line, counts) with its
// counts times f.
std::string scaled_counts(const std::string& text, double f) {
  const std::vector<std::string> lines = klvr_test::split_lines(text);
  std::string r = lines.at(0) + "\n" + lines.at(1) + "\n";
  int column = 0;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    for (double v; in >> v;) {
      char field[32];
      std::snprintf(field, sizeof field, "%8ld", std::lround(v * f));
      r += field;
      if (++column % 10 == 0) r += "\n";
    }
  }
  if (column % 10 != 0) r += "\n";
  return r;
}

// Single-crystal intensities (3 header lines, then h k l F2 sigma code in
// (3i4,2f12.2,i4)) with F2 and sigma times f.
std::string scaled_intensities(const std::string& text, double f) {
  const std::vector<std::string> lines = klvr_test::split_lines(text);
  std::string r;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i < 3 || lines[i].empty()) {
      r += lines[i] + "\n";
      continue;
    }
    int h = 0, k = 0, l = 0, c = 0;
    double f2 = 0, s = 0;
    std::istringstream in(lines[i]);
    in >> h >> k >> l >> f2 >> s >> c;
    char line[80];
    std::snprintf(line, sizeof line, "%4d%4d%4d%12.2f%12.2f%4d\n", h, k, l, f2 * f, s * f, c);
    r += line;
  }
  return r;
}

// Flipping ratios (7 header lines, then h k l R sigma ... in
// (3i4,2f10.4,...)) with R - 1 times f.
std::string scaled_ratios(const std::string& text, double f) {
  const std::vector<std::string> lines = klvr_test::split_lines(text);
  std::string r;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i < 7 || lines[i].size() < 32) {
      r += lines[i] + "\n";
      continue;
    }
    const double ratio = std::strtod(lines[i].substr(12, 10).c_str(), nullptr);
    char field[16];
    std::snprintf(field, sizeof field, "%10.4f", 1.0 + (ratio - 1.0) * f);
    r += lines[i].substr(0, 12) + field + lines[i].substr(22) + "\n";
  }
  return r;
}

// A background file of a powder pattern from 20 to 120 degrees in steps of
// 0.02: a title and a level for each point.
std::string background_file(double level) {
  std::string r = "background\n";
  for (int i = 0; i < 5001; ++i) {
    char field[16];
    std::snprintf(field, sizeof field, "%9.2f", level);
    r += field;
    if (i % 10 == 9 || i == 5000) r += "\n";
  }
  return r;
}

struct Kind {
  const char* name;
  std::string pcr;  // from the top of the tree
  std::vector<std::pair<std::string, std::string>> edits;
  // The files of the job (name, source from the top of the tree); the first
  // is pattern 1's, which the series replaces.
  std::vector<std::pair<std::string, std::string>> files;
  // The series' file k made from the text of pattern 1's file.
  std::function<std::string(const std::string& text, int k)> series_file;
  // Companion files of the series' file k (extension, text), named after
  // it; the run alone has them under pattern 1's name.
  std::function<std::vector<std::pair<std::string, std::string>>(int k)> companions;
  std::vector<int> not_processed = {};  // of the files 1 to 3
  int missing_data = 0;                 // a series' file that does not exist
  int missing_companion = 0;            // a series' file without its companions
  int patterns = 1;
  bool refined = true;  // a refinement (not a calculation)
  std::string refusal;  // the text of the log's line that refuses each file not processed
};

std::vector<Kind> kinds() {
  const std::string nacl = "examples/nacl/", tof = "examples/tof/", joint = "examples/joint/",
                    fix = "tests/refinement/run/fixtures/", data = "tests/refinement/front_window/data/";
  const auto counts = [](const std::string& t, int k) { return scaled_counts(t, factor(k)); };
  const auto intensities = [](const std::string& t, int k) { return scaled_intensities(t, factor(k)); };
  const std::vector<std::pair<std::string, std::string>> refine_longer = {{" 15  0.10", " 40  0.01"}};
  const std::vector<std::pair<std::string, std::string>> background_from_file = {
      {"   0   5   0   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1",
       "   0   5   1   1   0   0   0   0   0   0   0   0   0   0  !-> Patt#: 1"},
      {" 15  0.10", " 40  0.01"}};
  const auto background = [](int k) {
    return std::vector<std::pair<std::string, std::string>>{{".bac", background_file(90.0 + k)}};
  };
  return {
      {"constant wavelength", nacl + "nacl.pcr", refine_longer, {{"nacl.dat", nacl + "nacl.dat"}}, counts, nullptr},
      {"time of flight",
       tof + "caf2_tof.pcr",
       refine_longer,
       {{"caf2_tof.dat", tof + "caf2_tof.dat"}},
       counts,
       nullptr},
      {"time of flight with a resolution file",
       tof + "caf2_tof.pcr",
       {{"  -1   9   0   0   0   0   0   0   0", "  -1   9   0   0   0   0   0   0   5"},
        {"caf2_tof.dat\n", "caf2_tof.dat\ncaf2_tof_table.irf\n"},
        {" 15  0.10", " 40  0.01"}},
       {{"caf2_tof.dat", tof + "caf2_tof.dat"}, {"caf2_tof_table.irf", fix + "caf2_tof_table.irf"}},
       counts,
       nullptr},
      {"energy dispersive (a calculation)",
       "tests/refinement/cycles/data/whole_profile_codes/caf2_x_ed.pcr",
       {},
       {{"caf2_x_ed.dat", ""}},
       [](const std::string&, int) { return std::string(); },
       nullptr,
       {},
       0,
       0,
       1,
       false},
      {"monochromatic",
       fix + "mono_nacl.pcr",
       {{"nacl.int\n", "nacl_sc.int\n"}},
       {{"nacl_sc.int", joint + "nacl_sc.int"}},
       intensities,
       nullptr},
      {"Laue",
       fix + "laue_nacl.pcr",
       {},
       {{"nacl.dat", "laue"}},
       [](const std::string&, int k) { return laue_observations(700.0 * factor(k)); },
       nullptr},
      {"flipping ratios",
       "examples/flipping/feal.pcr",
       {},
       {{"feal.int", "examples/flipping/feal.int"}},
       [](const std::string& t, int k) { return scaled_ratios(t, factor(k)); },
       nullptr},
      {"two powder patterns",
       data + "nacl_two_patterns.pcr",
       {},
       {{"nacl.dat", nacl + "nacl.dat"}, {"nacl2.dat", nacl + "nacl.dat"}},
       counts,
       nullptr,
       {},
       0,
       0,
       2},
      {"a powder and an integrated pattern",
       joint + "joint.pcr",
       {},
       {{"nacl_xray.dat", joint + "nacl_xray.dat"}, {"nacl_sc.int", joint + "nacl_sc.int"}},
       counts,
       nullptr,
       {},
       0,
       0,
       2},
      {"a powder and an integrated pattern, a background file missing in the middle",
       joint + "joint.pcr",
       {background_from_file[0]},
       {{"nacl_xray.dat", joint + "nacl_xray.dat"}, {"nacl_sc.int", joint + "nacl_sc.int"}},
       counts,
       background,
       {2},
       0,
       2,
       2},
      {"background file per pattern",
       nacl + "nacl.pcr",
       background_from_file,
       {{"nacl.dat", nacl + "nacl.dat"}},
       counts,
       background},
      {"a data file missing in the middle",
       nacl + "nacl.pcr",
       refine_longer,
       {{"nacl.dat", nacl + "nacl.dat"}},
       counts,
       nullptr,
       {2},
       2},
      {"a background file missing in the middle",
       nacl + "nacl.pcr",
       background_from_file,
       {{"nacl.dat", nacl + "nacl.dat"}},
       counts,
       background,
       {2},
       0,
       2},
      // The series cannot say which of two intensity files its file
      // replaces: every file is refused, the pattern named.
      {"Laue, two intensity files",
       fix + "laue_nacl.pcr",
       {{"         1         0         0         0          0.05000",
         "         2         0         0         0          0.05000"},
        {"     nacl.dat\n", "     nacl.dat\n     nacl.dat\n"}},
       {{"nacl.dat", "laue"}},
       [](const std::string&, int k) { return laue_observations(700.0 * factor(k)); },
       nullptr,
       {1, 2, 3},
       0,
       0,
       1,
       false,
       " A series cannot run a Laue block of  2 intensity files: give it one file (Laue_Sets 1) -> Pattern#  1"},
  };
}

std::string control_file(const Kind& k) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path(k.pcr));
  for (const auto& [from, to] : k.edits) pcr = run_text::replace_once(pcr, from, to);
  // Every run writes its refined values into the sequential results file.
  return set_column(pcr, "!Mat Pcr NLI Rpa", "Rpa", "-2");
}

std::string source_text(const std::string& source) {
  if (source.empty()) return {};
  if (source == "laue") return laue_observations(700.0);
  return klvr_test::read_file(klvr_test::source_path(source));
}

std::string extension(const Kind& k) { return fs::path(k.files[0].first).extension().string(); }

// The job's folder: the control file and the job's files; with a series,
// ser1 to ser3 (and their companions) beside them.
void write_job(const fs::path& dir, const Kind& k, bool series) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  klvr_test::write_file(dir / "job.pcr", control_file(k));
  for (const auto& [name, source] : k.files) klvr_test::write_file(dir / name, source_text(source));
  if (!series) return;
  const std::string first = source_text(k.files[0].second);
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "ser" + std::to_string(i);
    if (i != k.missing_data) klvr_test::write_file(dir / (name + extension(k)), k.series_file(first, i));
    if (k.companions && i != k.missing_companion)
      for (const auto& [ext, text] : k.companions(i)) klvr_test::write_file(dir / (name + ext), text);
  }
}

// The job alone on the series' file k: pattern 1's file holds its data.
void write_alone(const fs::path& dir, const Kind& k, int i) {
  write_job(dir, k, false);
  klvr_test::write_file(dir / k.files[0].first, k.series_file(source_text(k.files[0].second), i));
  if (k.companions)
    for (const auto& [ext, text] : k.companions(i))
      klvr_test::write_file(dir / (fs::path(k.files[0].first).stem().string() + ext), text);
}

// The refined values of each run in the sequential results file, by run.
struct Refinement {
  std::string name;
  double chi2 = -1.0;
  std::map<std::string, std::pair<double, double>> values;  // name: value, sigma
};

std::vector<Refinement> refinements(const fs::path& seq) {
  std::vector<Refinement> r;
  if (!fs::exists(seq)) return r;
  for (const std::string& l : klvr_test::read_lines(seq)) {
    std::istringstream in(l);
    std::string first;
    in >> first;
    if (first == "NEW_REFINEMENT") {
      r.emplace_back();
      in >> r.back().name;
    } else if (r.empty()) {
      continue;
    } else if (first == "GLOBAL_CHI_2") {
      in >> r.back().chi2;
    } else if (l.size() > 6 && l.find(':') == std::string::npos &&
               std::isdigit(static_cast<unsigned char>(l[5])) != 0) {
      // (i6,a,2e18.8): the parameter's number, its name and value, sigma.
      std::istringstream values(l.substr(6));
      std::string name;
      double v = 0, s = 0;
      if (values >> name >> v >> s) r.back().values[name] = {v, s};
    }
  }
  return r;
}

class SeriesKinds : public front_window_test::Run_Fixture {};

// The refined values of a run of the series against those of its file run
// alone: the same parameters, each within a fifth of its standard
// deviation, and the same global Chi2 (three digits).
void expect_same_refinement(const Refinement& series, const Refinement& alone) {
  EXPECT_NEAR(series.chi2, alone.chi2, 2e-3 * std::fabs(alone.chi2) + 1e-6);
  ASSERT_EQ(series.values.size(), alone.values.size());
  for (const auto& [name, va] : alone.values) {
    SCOPED_TRACE(name);
    const auto at = series.values.find(name);
    ASSERT_NE(at, series.values.end());
    const auto& [v, s] = at->second;
    EXPECT_NEAR(v, va.first, 0.2 * std::max(s, va.second) + 1e-5 * std::fabs(va.first) + 1e-6);
  }
}

TEST_F(SeriesKinds, EveryRunReadsItsOwnFilesAndEqualsThatFileRunAlone) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    const std::string ext = extension(k);
    std::map<int, Refinement> alone;
    bool alone_ran = true;
    for (int i = 1; i <= 3; ++i) {
      if (std::find(k.not_processed.begin(), k.not_processed.end(), i) != k.not_processed.end()) continue;
      const fs::path dir = fs::current_path() / "series_kinds" / ("alone" + std::to_string(i));
      write_alone(dir, k, i);
      run_job_here(dir);
      const std::vector<Refinement> r = refinements(dir / "job.seq");
      EXPECT_EQ(r.size(), 1u) << i;
      if (r.size() != 1) alone_ran = false;
      else
        alone[i] = r[0];
    }
    if (!alone_ran) continue;
    // Different files refine to different values (but for the calculation
    // without data).
    if (k.refined && k.not_processed.empty()) {
      EXPECT_FALSE(alone[1].values.empty());
      bool differ = false;
      for (const auto& [name, v] : alone[1].values)
        differ = differ ||
                 std::fabs(v.first - alone[3].values[name].first) > std::min(5.0 * v.second, 0.05 * std::fabs(v.first));
      EXPECT_TRUE(differ);
    }
    for (const bool forward : {true, false}) {
      std::vector<int> order = forward ? std::vector<int>{1, 2, 3} : std::vector<int>{3, 2, 1};
      std::vector<std::string> names;
      std::vector<int> processed;
      for (int i : order)
        if (alone.count(i)) {
          processed.push_back(i);
          names.push_back("ser" + std::to_string(i));
        }
      const std::string numbers = forward ? "1 3" : "3 1";
      for (const bool window : {true, false}) {
        SCOPED_TRACE(std::string(window ? "window" : "console") + ", " + numbers);
        const fs::path dir = fs::current_path() / "series_kinds" / "series";
        write_job(dir, k, true);
        std::string shown;
        if (window) {
          shown = window_series(dir, "job ser" + ext + " " + numbers + " nnnnn");
        } else {
          const fs::path back = fs::current_path();
          fs::current_path(dir);
          const klvr_test::ProcessResult r = klvr_test::run_process(
              KLVR_TESSARUN, {"seq", "job", "ser" + ext, forward ? "1" : "3", forward ? "3" : "1", "nnnnn", "n"});
          fs::current_path(back);
          shown = r.out;
          // A file that could not be processed: status 1, after the others ran.
          EXPECT_EQ(r.status, k.not_processed.empty() ? 0 : 1) << r.out << r.err;
        }
        const std::vector<Refinement> runs = refinements(dir / "job.seq");
        std::vector<std::string> run_names;
        for (const Refinement& r : runs) run_names.push_back(r.name);
        EXPECT_EQ(run_names, names) << shown;
        for (std::size_t j = 0; j < std::min(runs.size(), processed.size()); ++j) {
          SCOPED_TRACE(runs[j].name);
          expect_same_refinement(runs[j], alone[processed[j]]);
        }
        // The files not processed, named at the end in the order of the
        // series.
        if (!k.not_processed.empty()) {
          std::string line =
              " => Files that could not be processed:" + rt::fmt("(i5)", int(k.not_processed.size())) + ":";
          for (int i : order)
            if (std::find(k.not_processed.begin(), k.not_processed.end(), i) != k.not_processed.end())
              line += " ser" + std::to_string(i) + ext;
          EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
        }
        if (!k.refusal.empty()) {
          const std::vector<std::string> log = klvr_test::read_lines(dir / "job.log");
          const auto refusing = [&](const std::string& l) { return l.find(k.refusal) != std::string::npos; };
          EXPECT_EQ(std::count_if(log.begin(), log.end(), refusing), 3) << k.refusal;
        }
        // The other patterns keep the files the control file names.
        const std::vector<std::string> pcr = klvr_test::read_lines(dir / "job.pcr");
        for (int p = 2; p <= k.patterns; ++p)
          EXPECT_NE(std::find(pcr.begin(), pcr.end(), k.files[static_cast<std::size_t>(p - 1)].first), pcr.end())
              << k.files[static_cast<std::size_t>(p - 1)].first;
      }
    }
  }
}

}  // namespace
