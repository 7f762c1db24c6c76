// The console program on values that leave the numbers of the model: a run
// whose cycle diverges (a Chi2 that is not a finite number) ends as a
// failure and leaves the files of the previous run as they were; the
// calculation-only jobs list no NaN or Infinity. tessarun runs as a child
// process in a folder of its own, as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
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

  // One count of -9999999: the refinement diverges (a count beyond what the
  // readers take is refused before; a Chi2 that is not a finite number is
  // the cycle tests' case; one of -9999 no longer diverges, its shifts being
  // halved before the widths turn negative).
  auto lines = klvr_test::split_lines(dat);
  ASSERT_GT(lines.size(), 10u);
  lines[9] = "-9999999" + lines[9].substr(8);
  std::string spoiled;
  for (const auto& l : lines) spoiled += l + "\n";
  klvr_test::write_file(dir / "nacl.dat", spoiled);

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
