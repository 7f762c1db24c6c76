// The runs of the invariance tests: a shipped example's control file
// edited into a true model, that model's counts calculated by the program
// itself (no noise), and refinements of them read back from their
// listings.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/run_text.h"
#include "tests/refinement/run/tof_example.h"

namespace invariance_runs {

namespace fs = std::filesystem;
using tof_example::Edits;

using run_text::final_values;
using run_text::Value;
using run_text::Values;

inline Edits joined(std::vector<Edits> parts) {
  Edits all;
  for (Edits& e : parts) all.insert(all.end(), e.begin(), e.end());
  return all;
}

// The time-of-flight example's Sig-1 and Gam-1 refined besides its three.
inline const Edits tof_width_codes = {
    {"       3    !Number", "       5    !Number"},
    {"      2.000     20.000      1.000      0.000      0.000      0.300      0.000   0\n"
     "       0.00       0.00",
     "      2.000     20.000      1.000      0.000      0.000      0.300      0.000   0\n"
     "       0.00      41.00"},
    {"     0.500     3.000     0.200     0.000     0.000\n      0.00      0.00",
     "     0.500     3.000     0.200     0.000     0.000\n      0.00     51.00"}};

inline std::string edited(std::string text, const Edits& edits) {
  for (const auto& [from, to] : edits) text = run_text::replace_once(text, from, to);
  return text;
}

struct Job {
  const char* example;  // the control file under examples/
  const char* data;     // the data file it names
  const char* range;    // the range line of its data file
  int points;
  Edits calculation;  // what makes the true control file a calculation of one cycle
  Edits refinement;   // what makes a refinement of it to convergence
  Edits ias1;         // the ordering in every cycle
};

inline const Job tof{"examples/tof/caf2_tof.pcr",
                     "caf2_tof.dat",
                     "4000.0000    4.0000 20000.0000",
                     4001,
                     {{"Int\n  -1", "Int\n  -3"}, {" 15  0.10", "  1  0.10"}},
                     {{"!Mat Pcr NLI Rpa Sym Sho\n   0   0", "!Mat Pcr NLI Rpa Sym Sho\n   0   1"}, {" 15  0.10", " 60  0.01"}},
                     {{"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0", "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   1"}}};

inline const Job nacl{"examples/nacl/nacl.pcr",
                      "nacl.dat",
                      "  20.0000  0.0200  120.0000",
                      5001,
                      {{"Int\n   0", "Int\n   2"}, {" 15  0.10", "  1  0.10"}},
                      {{" 15  0.10", " 60  0.01"}},
                      {{"!Nph Dum Ias Nre Cry Opt Aut\n   1   0   0", "!Nph Dum Ias Nre Cry Opt Aut\n   1   0   1"}}};

// The calculated counts of the last point listing of a profile file (the
// third column of its point rows), job.points of them.
inline std::vector<double> calculated_counts(const fs::path& prf, int points) {
  std::vector<double> y;
  bool on = false;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(prf))) {
    if (line.rfind(" T.O.F.", 0) == 0 || line.rfind(" 2Theta", 0) == 0) {
      on = true;
      continue;
    }
    if (!on || static_cast<int>(y.size()) == points) continue;
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string item; std::getline(in, item, '\t');) f.push_back(item);
    if (f.size() < 3) break;
    y.push_back(std::stod(f[2]));
  }
  return y;
}

// The example's counts: the true model calculated on flat counts, rounded.
inline std::vector<long> true_counts(const fs::path& dir, const Job& job, const std::string& truth) {
  const std::string flat = std::string("Flat counts\n") + job.range + "\n";
  std::string counts = flat;
  for (int i = 1; i <= job.points; ++i) counts += std::string("     100") + (i % 10 == 0 || i == job.points ? "\n" : "");
  klvr_test::write_file(dir / job.data, counts);
  klvr_test::write_file(dir / "calc.pcr", edited(truth, job.calculation));
  const klvr_test::ProcessResult r = tof_example::run(dir, "calc");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<long> y;
  for (const double v : calculated_counts(dir / "calc.prf", job.points)) y.push_back(std::lround(v));
  EXPECT_EQ(static_cast<int>(y.size()), job.points);
  return y;
}

// The job's data file in dir holding the counts y.
inline void write_counts(const fs::path& dir, const Job& job, const std::vector<long>& y) {
  std::string data = std::string("Counts of the true model\n") + job.range + "\n";
  for (std::size_t i = 0; i < y.size(); ++i) {
    char field[16];
    std::snprintf(field, sizeof field, "%8ld", y[i]);
    data += field;
    if ((i + 1) % 10 == 0 || i + 1 == y.size()) data += "\n";
  }
  klvr_test::write_file(dir / job.data, data);
}

inline Values refine(const fs::path& dir, const std::string& code, const std::string& pcr) {
  klvr_test::write_file(dir / (code + ".pcr"), pcr);
  const klvr_test::ProcessResult r = tof_example::run(dir, code);
  EXPECT_EQ(r.status, 0) << code << "\n" << r.out << r.err;
  return final_values(dir / (code + ".out"));
}

}  // namespace invariance_runs
