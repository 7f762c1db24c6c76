// The bundled NaCl example as the run tests use it: its control file
// edited, refined in a folder of a test's own, and a pattern the program
// calculates from a model as the data of the refinement.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/refinement/run/run_text.h"
#include "tests/refinement/run/tof_example.h"

namespace nacl_runs {

namespace fs = std::filesystem;
using tof_example::Edits;

inline std::string nacl(const Edits& edits) {
  std::string pcr = klvr_test::read_file(klvr_test::source_path("examples/nacl/nacl.pcr"));
  for (const auto& [from, to] : edits) pcr = run_text::replace_once(pcr, from, to);
  return pcr;
}

inline run_text::Values refine(const fs::path& dir, const std::string& code, const std::string& pcr) {
  klvr_test::write_file(dir / (code + ".pcr"), pcr);
  const klvr_test::ProcessResult r = tof_example::run(dir, code);
  EXPECT_EQ(r.status, 0) << code << "\n" << r.out << r.err;
  return run_text::final_values(dir / (code + ".out"));
}

// The occupancy of one site of a cubic group's general position (48 of
// them) as control files write it, 1/48 to five decimals: every description
// of one crystal takes its occupancies from it.
constexpr double general_site = 0.02083;

// A code of number n and multiplier m in the field of `width` characters.
inline std::string code(int n, double m, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*.2f", width, (m < 0 ? -1.0 : 1.0) * (10.0 * n + std::fabs(m)));
  return text;
}

// The observed and calculated counts of every point of a profile file, as
// it lists them (it divides its columns by ten until their maximum is below
// a million).
struct Prf_Point {
  double obs = 0.0, calc = 0.0;
};
inline std::vector<Prf_Point> prf_points(const fs::path& prf) {
  std::vector<Prf_Point> points;
  bool on = false;
  for (const std::string& line : klvr_test::split_lines(klvr_test::read_file(prf))) {
    if (line.rfind(" 2Theta", 0) == 0) {
      on = true;
      continue;
    }
    if (!on) continue;
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string item; std::getline(in, item, '\t');) f.push_back(item);
    // The point rows end where the reflection rows (no counts) begin.
    if (f.size() < 5 || f[1].find_first_not_of(' ') == std::string::npos) break;
    points.push_back({std::stod(f[1]), std::stod(f[2])});
  }
  return points;
}

// The counts of the model pcr on flat counts, calculated by the program and
// rounded (or made counts by `counts`), as the data file of the NaCl example
// (on flat counts of 100 the model's peaks pass a million, and the profile
// file lists a tenth of its counts: the scale and background refined from
// them are a tenth of the model's).
inline std::vector<long> write_calculated_counts(const fs::path& dir, const std::string& pcr,
                                                 const std::function<long(double)>& counts = nullptr) {
  const std::string range = "  20.0000  0.0200  120.0000\n";
  const int points = 5001;
  std::string flat = "Flat counts\n" + range;
  for (int i = 1; i <= points; ++i) flat += std::string("     100") + (i % 10 == 0 || i == points ? "\n" : "");
  klvr_test::write_file(dir / "nacl.dat", flat);
  std::string calc = pcr;
  calc = run_text::replace_once(calc, "Int\n   0", "Int\n   2");
  // One cycle, whatever the model's.
  const std::string ncy = "!NCY  Eps  R_at  R_an  R_pr  R_gl\n";
  const std::size_t at = calc.find(ncy);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) calc.replace(at + ncy.size(), 4, "  1 ");
  klvr_test::write_file(dir / "calc.pcr", calc);
  const klvr_test::ProcessResult r = tof_example::run(dir, "calc");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<long> y;
  for (const Prf_Point& pt : prf_points(dir / "calc.prf")) {
    if (static_cast<int>(y.size()) == points) break;
    y.push_back(counts ? counts(pt.calc) : std::lround(pt.calc));
  }
  EXPECT_EQ(static_cast<int>(y.size()), points);
  std::string data = "Counts of the model\n" + range;
  for (std::size_t i = 0; i < y.size(); ++i) {
    char field[24];
    std::snprintf(field, sizeof field, " %ld", y[i]);
    data += field;
    if ((i + 1) % 10 == 0 || i + 1 == y.size()) data += "\n";
  }
  klvr_test::write_file(dir / "nacl.dat", data);
  return y;
}

}  // namespace nacl_runs
