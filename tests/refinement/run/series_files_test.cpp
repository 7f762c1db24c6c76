// The files a series keeps, on tessarun: every output option (profile
// files, the reflection files of the phases, microstructure and distance
// files, the calculated pattern) for jobs of one and of two patterns,
// forward and backward. Each run's kept files are byte for byte those that
// its file run alone writes (the control file the run before left, the
// series' file as pattern 1's data), apart from the distance file's run
// number; one copy per run and pattern; each run's calculated pattern
// covers every point of its own pattern (of the range its control file
// gives) and holds the calculated counts of its profile file.
//
// Before, each run wrote back its plot range cut to its data, so that the
// calculated pattern of the next file was cut to the range of the files
// before it; a job of several patterns kept no profile or reflection file
// (the names end with the pattern's number) and every run wrote pattern 2's
// calculated pattern over the one before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/run_text.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* timeout_program = "/usr/bin/timeout";

klvr_test::ProcessResult run_tessarun(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> a{"120", KLVR_TESSARUN};
  a.insert(a.end(), args.begin(), args.end());
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  klvr_test::ProcessResult r = klvr_test::run_process(timeout_program, a, "");
  fs::current_path(back);
  return r;
}

// A free-format pattern (title, "start step end", counts) cut to the points
// from `from` to `to`, its counts times f.
std::string cut_pattern(const std::string& text, double from, double to, double f) {
  const std::vector<std::string> lines = klvr_test::split_lines(text);
  std::istringstream range(lines.at(1));
  double start = 0, step = 0, end = 0;
  range >> start >> step >> end;
  std::vector<double> counts;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    for (double v; in >> v;) counts.push_back(v);
  }
  const auto first = static_cast<std::size_t>(std::lround((from - start) / step));
  const auto last = static_cast<std::size_t>(std::lround((to - start) / step));
  char head[96];
  std::snprintf(head, sizeof head, "%10.4f %8.4f %10.4f\n", start + first * step, step, start + last * step);
  std::string r = lines[0] + "\n" + head;
  for (std::size_t i = first; i <= last; ++i) {
    char field[16];
    std::snprintf(field, sizeof field, "%8ld", std::lround(counts.at(i) * f));
    r += field;
    if ((i - first) % 10 == 9 || i == last) r += "\n";
  }
  return r;
}

struct Range {
  double from, to;
};

struct Kind {
  const char* name;
  std::string job;
  std::string pcr;  // from the top of the tree
  std::vector<std::pair<std::string, std::string>> edits;
  // The files of the job (name, source from the top of the tree), pattern
  // 1's data first; the data files of the patterns, in their order.
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<std::string> data;
  double step;
  // The series' files 1 to 3, each of its own range, so that a range
  // carried from one run to the next cuts the calculated pattern of the
  // next; pattern 1's whole range; the range of pattern 2's calculated
  // pattern (that of its control file).
  std::vector<Range> series;
  Range whole, second = {0, 0};
  // The files kept of each run (the ending of the name of the series'
  // file, the name the run writes) and the last decimal of the counts.
  std::vector<std::pair<std::string, std::string>> kept;
  double unit;
};

std::vector<Kind> kinds() {
  const std::vector<std::pair<std::string, std::string>> tof_resolution_file = {
      {"  -1   9   0   0   0   0   0   0   0", "  -1   9   0   0   0   0   0   0   5"},
      {"caf2_tof.dat\n", "caf2_tof.dat\ncaf2_tof_table.irf\n"},
      // Every run alone rewrites the control file, as each run of a series does.
      {"!Mat Pcr NLI Rpa Sym Sho\n   0   0", "!Mat Pcr NLI Rpa Sym Sho\n   0   1"}};
  // Profile matching (Jbt 2): each phase's reflection file, which the
  // next run reads (the rewritten control file's Irf 2).
  const std::pair<std::string, std::string> profile_matching = {
      "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n   2   0   0   0",
      "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More\n   2   0   0   2"};
  // Distances and angles of the phase (Jdi 3 on the phase's More line).
  const std::vector<std::pair<std::string, std::string>> distances = {
      {"   2   0   0   0   0   0   0          0.0000   0   0\n",
       "   2   0   0   0   0   0   0          0.0000   0   1\n!Jvi Jdi Hel Sol Mom Ter  N_Domains\n"
       "   0   3   0   0   0   0      0\n"},
      {"F m -3 m ", "! Max_dst(dist) (angles)  Bond-Valence Calc.\n      3.5000    100.0000        DIS\nF m -3 m "}};
  // The NaCl jobs: of one pattern (its control file gives no range) and of
  // two (pattern 2 plotted over 30-100 degrees), the same data.
  const auto one_pattern = [](const char* name, const std::vector<std::pair<std::string, std::string>>& edits,
                              const std::vector<std::pair<std::string, std::string>>& kept) {
    return Kind{
        name,         "nacl", "examples/nacl/nacl.pcr",          edits,     {{"nacl.dat", "examples/nacl/nacl.dat"}},
        {"nacl.dat"}, 0.02,   {{20, 120}, {30, 110}, {25, 115}}, {20, 120}, {0, 0},
        kept,         0.1};
  };
  const auto two_patterns = [](const char* name, const std::vector<std::pair<std::string, std::string>>& edits,
                               const std::vector<std::pair<std::string, std::string>>& kept) {
    return Kind{name,
                "job",
                "tests/refinement/front_window/data/nacl_two_patterns.pcr",
                edits,
                {{"nacl.dat", "examples/nacl/nacl.dat"}, {"nacl2.dat", "examples/nacl/nacl.dat"}},
                {"nacl.dat", "nacl2.dat"},
                0.02,
                {{20, 120}, {30, 110}, {25, 115}},
                {20, 120},
                {30, 100},
                kept,
                0.1};
  };
  return {
      one_pattern("one pattern", {}, {{".prf", "nacl.prf"}}),
      two_patterns("two patterns", {}, {{"_1.prf", "job_1.prf"}, {"_2.prf", "job_2.prf"}}),
      one_pattern("one pattern, profile matching", {profile_matching}, {{".prf", "nacl.prf"}, {"_1.hkl", "nacl1.hkl"}}),
      one_pattern("one pattern, distances", distances, {{".prf", "nacl.prf"}, {"_1.dis", "nacl_1.dis"}}),
      two_patterns(
          "two patterns, profile matching", {profile_matching},
          {{"_1.prf", "job_1.prf"}, {"_2.prf", "job_2.prf"}, {"_1_1.hkl", "job1_1.hkl"}, {"_1_2.hkl", "job1_2.hkl"}}),
      {"time of flight with a resolution file (microstructure file)",
       "caf2_tof",
       "examples/tof/caf2_tof.pcr",
       tof_resolution_file,
       {{"caf2_tof.dat", "examples/tof/caf2_tof.dat"},
        {"caf2_tof_table.irf", "tests/refinement/run/fixtures/caf2_tof_table.irf"}},
       {"caf2_tof.dat"},
       4.0,
       {{4000, 20000}, {5000, 18000}, {4500, 19000}},
       {4000, 20000},
       {0, 0},
       {{".prf", "caf2_tof.prf"}, {"_1.mic", "caf2_tof1.mic"}},
       1.0},
  };
}

std::string source(const std::string& name) { return klvr_test::read_file(klvr_test::source_path(name)); }

void write_job(const fs::path& dir, const Kind& k) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string pcr = source(k.pcr);
  for (const auto& [from, to] : k.edits) pcr = run_text::replace_once(pcr, from, to);
  klvr_test::write_file(dir / (k.job + ".pcr"), pcr);
  for (const auto& [name, from] : k.files) klvr_test::write_file(dir / name, source(from));
}

// Series' file i (1 to 3) of the kind.
std::string series_file(const Kind& k, int i) {
  const Range& r = k.series[static_cast<std::size_t>(i - 1)];
  const double f = i == 1 ? 0.93 : i == 2 ? 1.0 : 1.085;
  return cut_pattern(source(k.files[0].second), r.from, r.to, f);
}

// A kept file's text as compared: the distance file's line that numbers the
// refinement (the series counts its runs, a run alone is its own first)
// without its number.
std::string compared(const std::string& text) {
  std::string r;
  for (const std::string& l : klvr_test::split_lines(text)) {
    const std::size_t at = l.find("PARVAL (Numfile/Temperature):");
    r += (at == std::string::npos ? l : l.substr(0, at) + "PARVAL (Numfile/Temperature):") + "\n";
  }
  return r;
}

// The calculated counts of a profile file (2Theta, Yobs, Ycal, ... rows
// after the column header).
std::vector<double> profile_ycal(const fs::path& prf) {
  std::vector<double> ycal;
  bool rows = false;
  for (const std::string& l : klvr_test::read_lines(prf)) {
    if (!rows) {
      rows = l.find("Yobs") != std::string::npos && l.find("Ycal") != std::string::npos;
      continue;
    }
    std::istringstream in(l);
    double x = 0, yo = 0, yc = 0;
    if (!(in >> x >> yo >> yc)) break;
    ycal.push_back(yc);
  }
  return ycal;
}

// A calculated-pattern file of constant step: its range and its values.
struct Calc {
  double first = 0, step = 0, last = 0;
  std::vector<double> values;
};

Calc read_calc(const fs::path& file) {
  Calc c;
  const std::vector<std::string> lines = klvr_test::read_lines(file);
  if (lines.size() < 3) return c;
  std::istringstream range(lines[2]);
  range >> c.first >> c.step >> c.last;
  for (std::size_t i = 3; i < lines.size(); ++i) {
    std::istringstream in(lines[i]);
    for (double v; in >> v;) c.values.push_back(v);
  }
  return c;
}

TEST(SeriesFiles, EveryKeptFileIsThatOfItsFileRunAlone) {
  for (const Kind& k : kinds()) {
    SCOPED_TRACE(k.name);
    for (const bool forward : {true, false}) {
      SCOPED_TRACE(forward ? "1 to 3" : "3 to 1");
      const std::vector<int> order = forward ? std::vector<int>{1, 2, 3} : std::vector<int>{3, 2, 1};
      // Each file alone, in the order of the series, each run from the
      // control file the run before left.
      const fs::path alone = fs::current_path() / "series_files" / "alone";
      write_job(alone, k);
      std::map<std::string, std::string> expected;  // kept name: text
      for (int i : order) {
        klvr_test::write_file(alone / k.data[0], series_file(k, i));
        const klvr_test::ProcessResult r = run_tessarun(alone, {k.job});
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        for (const auto& [ending, own] : k.kept) {
          ASSERT_TRUE(fs::exists(alone / own)) << own;
          expected["ser" + std::to_string(i) + ending] = klvr_test::read_file(alone / own);
        }
      }

      const fs::path dir = fs::current_path() / "series_files" / "series";
      write_job(dir, k);
      for (int i = 1; i <= 3; ++i) klvr_test::write_file(dir / ("ser" + std::to_string(i) + ".dat"), series_file(k, i));
      const klvr_test::ProcessResult r = run_tessarun(
          dir, {"seq", k.job, "ser.dat", forward ? "1" : "3", forward ? "3" : "1", "y", "y", "y", "y", "y", "n"});
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      for (const auto& [kept, text] : expected) {
        SCOPED_TRACE(kept);
        EXPECT_TRUE(fs::exists(dir / kept));
        if (fs::exists(dir / kept))
          EXPECT_TRUE(compared(klvr_test::read_file(dir / kept)) == compared(text))
              << "the kept file differs from its file run alone";
      }
      // The calculated pattern of every pattern of every run: all the
      // points of its range, the counts its profile file gives.
      for (int i : order) {
        const std::string name = "ser" + std::to_string(i);
        for (std::size_t p = 1; p <= k.data.size(); ++p) {
          SCOPED_TRACE(name + " pattern " + std::to_string(p));
          // Pattern 1 the series' file, whole (its control file gives no
          // range); pattern 2 the control file's, over the range it gives.
          const Range& s = p == 1 ? k.series[static_cast<std::size_t>(i - 1)] : k.second;
          const double data_from = p == 1 ? s.from : k.whole.from;
          const std::string e = k.data.size() == 1 ? std::string() : "_" + std::to_string(p);
          const Calc c = read_calc(dir / (name + (p == 1 ? "" : e) + ".calc"));
          EXPECT_NEAR(c.first, s.from, 1e-4);
          EXPECT_NEAR(c.last, s.to, 1e-4);
          const std::vector<double> ycal = profile_ycal(dir / (name + e + ".prf"));
          const long points = std::lround((s.to - s.from) / k.step) + 1;
          EXPECT_EQ(static_cast<long>(c.values.size()), points);
          const auto skip = static_cast<std::size_t>(std::lround((s.from - data_from) / k.step));
          EXPECT_LE(skip + c.values.size(), ycal.size());
          if (static_cast<long>(c.values.size()) != points || skip + c.values.size() > ycal.size()) continue;
          int off = 0;
          for (std::size_t j = 0; j < c.values.size(); ++j)
            if (std::fabs(c.values[j] - ycal[skip + j]) > 1.001 * k.unit) ++off;
          EXPECT_EQ(off, 0);
        }
      }
    }
  }
}

}  // namespace
