// The console program on values that leave the numbers of the model: a run
// whose cycle diverges (a Chi2 that is not a finite number) ends as a
// failure and leaves the files of the previous run as they were; the
// calculation-only jobs list no NaN or Infinity. tessarun runs as a child
// process in a folder of its own, as a user runs it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* timeout_program = "/usr/bin/timeout";
constexpr int timeout_status = 124;

klvr_test::ProcessResult run_tessarun(const fs::path& dir, const std::string& code) {
  const fs::path back = fs::current_path();
  fs::current_path(dir);
  klvr_test::ProcessResult r = klvr_test::run_process(timeout_program, {"30", KLVR_TESSARUN, code}, "");
  fs::current_path(back);
  return r;
}

fs::path fresh_dir(const std::string& name) {
  const fs::path dir = fs::current_path() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::set<std::string> files_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

bool has_line(const std::string& text, const std::string& line) {
  for (const std::string& l : klvr_test::split_lines(text))
    if (l == line) return true;
  return false;
}

// The text of a number that is not finite, as the listings would write it.
const std::regex non_finite_number(R"((^|[^A-Za-z])(NaN|Infinity|Inf)($|[^A-Za-z]))");

TEST(RunNumericFaults, ADivergedRunStopsAndLeavesThePreviousRunsFilesWhole) {
  const fs::path dir = fresh_dir("diverged");
  klvr_test::write_file(dir / "nacl.pcr", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr")));
  const std::string dat = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat"));
  klvr_test::write_file(dir / "nacl.dat", dat);
  const klvr_test::ProcessResult first = run_tessarun(dir, "nacl");
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  std::map<std::string, std::string> previous;
  for (const char* f : {"nacl.pcr", "nacl.prf", "nacl.hkl", "nacl1.qvx"}) {
    ASSERT_TRUE(fs::exists(dir / f)) << f;
    previous[f] = klvr_test::read_file(dir / f);
  }
  const std::set<std::string> before = files_in(dir);

  // Weights from the calculated counts (Iwg 1) over a background of zero:
  // the points between the peaks get an infinite weight and the equations
  // of the first cycle are no finite numbers (a negative count did it once;
  // the reader now leaves such a count out of the refinement).
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const std::pair<std::string, std::string> edits[] = {
      {"   0   5   0   1   0   0   0   0", "   0   5   0   1   0   0   1   0"},
      {"     100.000       0.000       0.000", "       0.000       0.000       0.000"}};
  for (const auto& [from, to] : edits) {
    const std::size_t at = pcr.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    pcr.replace(at, from.size(), to);
  }
  klvr_test::write_file(dir / "nacl.pcr", pcr);
  previous["nacl.pcr"] = pcr;

  const klvr_test::ProcessResult r = run_tessarun(dir, "nacl");
  ASSERT_NE(r.status, timeout_status) << r.out;
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(has_line(r.out, " =>  Unrecoverable divergence!!")) << r.out;
  EXPECT_EQ(r.out.find("Convergence reached"), std::string::npos);
  EXPECT_EQ(r.out.find("Normal end"), std::string::npos);
  const std::string out = klvr_test::read_file(dir / "nacl.out");
  EXPECT_NE(out.find(" ==> Strong DIVERGENCE!!, at cycle no.:"), std::string::npos) << out;
  EXPECT_FALSE(std::regex_search(out, non_finite_number));
  for (const auto& [f, text] : previous) EXPECT_EQ(klvr_test::read_file(dir / f), text) << f << " was replaced";
  EXPECT_EQ(files_in(dir), before) << "the failed run left or removed files";
}

// The first value after `head` in the text and the one after it (a value
// and its standard deviation).
std::pair<double, double> value_after(const std::string& text, const std::string& head) {
  const std::size_t k = text.find(head);
  EXPECT_NE(k, std::string::npos) << head;
  if (k == std::string::npos) return {0.0, 0.0};
  std::istringstream in(text.substr(k + head.size(), 200));
  double v = 0.0, e = 0.0;
  in >> v >> e;
  return {v, e};
}

// One count of the example written -9999 (line 304, the third count on
// it): the run names it with its value, line and file in .out and .sum,
// leaves the point out (one point fewer in N-P+C) and ends normally with
// the cell of the untouched data within two standard deviations.
TEST(RunNumericFaults, ANegativeCountIsNamedAndLeftOut) {
  const fs::path dir = fresh_dir("negative_count");
  const std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  const std::string dat = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat"));
  klvr_test::write_file(dir / "nacl.pcr", pcr);
  klvr_test::write_file(dir / "nacl.dat", dat);
  const klvr_test::ProcessResult untouched = run_tessarun(dir, "nacl");
  ASSERT_EQ(untouched.status, 0) << untouched.out << untouched.err;
  const std::string sum0 = klvr_test::read_file(dir / "nacl.sum");

  auto lines = klvr_test::split_lines(dat);
  ASSERT_GT(lines.size(), 304u);
  lines[303] = lines[303].substr(0, 16) + "   -9999" + lines[303].substr(24);
  std::string spoiled;
  for (const auto& l : lines) spoiled += l + "\n";
  klvr_test::write_file(dir / "nacl.dat", spoiled);
  klvr_test::write_file(dir / "nacl.pcr", pcr);
  const klvr_test::ProcessResult r = run_tessarun(dir, "nacl");
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::string out = klvr_test::read_file(dir / "nacl.out"), sum = klvr_test::read_file(dir / "nacl.sum");
  for (const std::string& text : {out, sum}) {
    EXPECT_TRUE(has_line(text, " => Negative count -9999.000 at line 304 of file nacl.dat: the point is left out of "
                               "the refinement (weight 0)"))
        << text.substr(0, 3000);
    EXPECT_TRUE(has_line(text, " => Points left out of the refinement (negative counts): 1"));
  }
  EXPECT_EQ(value_after(sum, " => N-P+C:").first, value_after(sum0, " => N-P+C:").first - 1.0);
  const auto [a, esd] = value_after(sum, " => Cell parameters      :");
  const auto [a0, esd0] = value_after(sum0, " => Cell parameters      :");
  EXPECT_GT(esd, 0.0);
  EXPECT_LE(std::fabs(a - a0), 2.0 * esd) << a << " " << a0;
  EXPECT_LT(std::fabs(value_after(sum, "Chi2:").first - value_after(sum0, "Chi2:").first), 0.05);
}

// A parameter without effect on the pattern (Y of a pseudo-Voigt profile)
// makes the normal matrix singular: the run ends as one stopped on an
// error, status 1 (it ended with 0), with the previous run's files whole.
TEST(RunNumericFaults, ASingularMatrixStopsWithStatusOneAndLeavesThePreviousRunsFiles) {
  const fs::path dir = fresh_dir("singular");
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  klvr_test::write_file(dir / "nacl.pcr", pcr);
  klvr_test::write_file(dir / "nacl.dat", klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.dat")));
  const klvr_test::ProcessResult first = run_tessarun(dir, "nacl");
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  std::map<std::string, std::string> previous;
  for (const char* f : {"nacl.prf", "nacl.hkl", "nacl1.qvx"}) previous[f] = klvr_test::read_file(dir / f);

  const std::string codes = "     61.000     71.000     81.000      0.000      0.000";
  const std::size_t at = pcr.find(codes);
  ASSERT_NE(at, std::string::npos);
  pcr.replace(at, codes.size(), "     61.000     71.000     81.000      0.000    101.000");
  const std::string count = "       9    !Number of refined parameters";
  ASSERT_NE(pcr.find(count), std::string::npos);
  pcr.replace(pcr.find(count), count.size(), "      10    !Number of refined parameters");
  klvr_test::write_file(dir / "nacl.pcr", pcr);
  previous["nacl.pcr"] = pcr;

  const klvr_test::ProcessResult r = run_tessarun(dir, "nacl");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_TRUE(has_line(r.out, " =>  Singular Matrix!!")) << r.out;
  const std::string out = klvr_test::read_file(dir / "nacl.out");
  EXPECT_NE(out.find(" ==> Singular matrix!!, problem with parameter no.:   10 ->Y-cos_ph1_pat1"), std::string::npos);
  EXPECT_NE(out.find(" => Run finished at: "), std::string::npos);
  for (const auto& [f, text] : previous) EXPECT_EQ(klvr_test::read_file(dir / f), text) << f << " was replaced";
}

// Flat counts over the time-of-flight range of the CaF2 control file.
std::string caf2_tof_flat_counts() {
  std::string text = "Flat counts\n   4000.0000    4.0000 20000.0000\n";
  for (int i = 1; i <= 4001; ++i) text += std::string("     100") + (i % 10 == 0 || i == 4001 ? "\n" : "");
  return text;
}

// The committed calculation-only jobs (a profile matching of rutile, ZnO
// from a neutron and an X-ray pattern together, CaF2 by time of flight)
// list weight fractions without a standard deviation: no NaN, no Infinity.
TEST(RunNumericFaults, CalculationJobsListNoValueThatIsNotANumber) {
  const std::string data = "tests/refinement/cycles/data/";
  struct Job {
    std::string code;
    std::vector<std::string> files;  // copied from the data folder
  };
  const std::vector<Job> jobs = {
      {"rutile_x_tch", {"whole_profile/rutile_x_tch.pcr", "whole_profile/rutile_x_tch.dat"}},
      {"zno_two_patterns",
       {"whole_profile/zno_two_patterns.pcr", "whole_profile/zno_n_pv.dat", "whole_profile/zno_x_pv.dat"}},
      {"caf2_n_tof", {"whole_profile_codes/caf2_n_tof.pcr"}},
  };
  for (const Job& j : jobs) {
    SCOPED_TRACE(j.code);
    const fs::path dir = fresh_dir("calculation_" + j.code);
    for (const std::string& f : j.files)
      klvr_test::write_file(dir / fs::path(f).filename(), klvr_test::read_file(klvr_test::source_path(data + f)));
    if (j.code == "caf2_n_tof") klvr_test::write_file(dir / "caf2_n_tof.dat", caf2_tof_flat_counts());
    const klvr_test::ProcessResult r = run_tessarun(dir, j.code);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const std::string ext : {".out", ".sum"}) {
      const std::string text = klvr_test::read_file(dir / (j.code + ext));
      EXPECT_NE(text.find("Fract(%):"), std::string::npos) << ext;
      std::smatch m;
      EXPECT_FALSE(std::regex_search(text, m, non_finite_number)) << ext << ": " << m.str();
    }
  }
}

// A time-of-flight pattern whose Dtt1 is zero has no d-spacing for its
// times: no reflection is made and the run stops with status 1 (the
// stored files in the corpus hold such patterns, so the reader takes them).
TEST(RunNumericFaults, TimeOfFlightWithoutDtt1MakesNoReflection) {
  const fs::path dir = fresh_dir("tof_dtt1_zero");
  std::string pcr =
      klvr_test::read_file(klvr_test::source_path("tests/refinement/cycles/data/whole_profile_codes/caf2_n_tof.pcr"));
  const std::string line = "     5.000    0.00  6000.000    0.00";
  const std::size_t at = pcr.find(line);
  ASSERT_NE(at, std::string::npos);
  pcr.replace(at, line.size(), "     5.000    0.00     0.000    0.00");
  klvr_test::write_file(dir / "caf2_n_tof.pcr", pcr);
  klvr_test::write_file(dir / "caf2_n_tof.dat", caf2_tof_flat_counts());
  const klvr_test::ProcessResult r = run_tessarun(dir, "caf2_n_tof");
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find(" =>  NO REFLECTIONS FOUND -> Check your input data"), std::string::npos) << r.out;
  EXPECT_EQ(klvr_test::read_file(dir / "caf2_n_tof.pcr"), pcr);
}

}  // namespace
