// The same pattern from simudif and from the refinement program:
// data/nacl_calc.pcr (NaCl, neutrons, Job 3), data/nacl_xray_calc.pcr (NaCl,
// X-rays, Job 2) and data/pnma_xray_calc.pcr (a P n m a perovskite, X-rays)
// are simudif's calculations written as calculation-only control files,
// run through the built tessarun; the calculated profile of each equals
// simudif's point by point.
//
// The conventions the two programs state differently, as the control files
// carry them:
//  - scale: tessarun's Scale is S / V, simudif's intensity scale 1 / V
//    (here S = 1e4, so the profile file's whole counts carry the digits);
//  - units of |F|^2: both programs take the library's tables, X-ray form
//    factors in electrons and neutron lengths in 1e-12 cm, so neither run
//    needs a factor of its own;
//  - the profile file: its intensity columns are multiplied by b = 0.1^n,
//    n the least that brings the maximum below 1e6 (both X-ray patterns,
//    whose maxima lie between 1e7 and 1e8, are written at b = 0.01, the
//    neutron one at b = 1); this, not the units, is the power of ten seen
//    between the X-ray and neutron files;
//  - polarisation: simudif's X-ray factor (1 + cos^2(2 theta)) / 2 of an
//    unpolarised beam is tessarun's 1 + Cthm cos^2(2 theta) at Cthm 1
//    (Ilo 0, Ins 0), its half taken into the X-ray files' Scale;
//  - f' and f'': the library's anomalous table at Cu K-alpha1 in both;
//  - widths: the Thompson-Cox-Hastings profile (Npr 7) with simudif's U,
//    V, W and X; its Y is K / Ls and its Gaussian size IG is (K / Gs)^2,
//    K = lambda 180 / pi (simudif's Scherrer terms, at each wavelength);
//  - window: Wdt 25, simudif's +-25 H of a peak whose eta is below 0.25
//    (every peak of these patterns);
//  - background: the flat level as the first polynomial coefficient;
//  - occupancies: the library's 0.020833 in both files.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/programs/simudif/model/simudif_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

namespace fs = std::filesystem;

// The calculated column of the point rows of a profile file.
std::vector<double> prf_calculated(const std::string& path) {
  std::vector<double> y;
  bool in_points = false;
  for (const std::string& line : klvr_test::read_lines(path)) {
    if (line.rfind(" 2Theta", 0) == 0) {
      in_points = true;
      continue;
    }
    if (!in_points) continue;
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string t; std::getline(ss, t, '\t');) f.push_back(t);
    if (f.size() < 5 || f[1].find_first_not_of(' ') == std::string::npos) break;
    y.push_back(std::atof(f[2].c_str()));
  }
  return y;
}

struct Agreement_Case {
  const char* name;     // scratch folder
  const char* stem;     // simudif's keyword file <stem>.qzf, its pattern <stem>_simfa.dat
  std::string qzf;      // the keyword file's text
  const char* control;  // the same job as a control file
  double column;        // the profile file's column factor
};

// simudif's pattern and tessarun's calculated profile of the same job,
// compared point by point above 1 % of the maximum.
void expect_same_pattern(const Agreement_Case& c) {
  const fs::path dir = fs::path(KLVR_TEST_WORK_DIR) / c.name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  simudif::Simudif_State& s = simudif_test::read_state(std::string(c.stem) + ".qzf", c.qzf);
  ASSERT_EQ(simudif::calculate_powder_pattern(s), "");
  fs::copy_file(klvr_test::source_path(std::string("tests/programs/simudif/data/") + c.control), "tc.pcr");
  // The control file's data file: the reader wants it even when it only
  // calculates; simudif's own pattern file serves.
  ASSERT_TRUE(fs::exists(std::string(c.stem) + "_simfa.dat"));
  const klvr_test::ProcessResult r = klvr_test::run_process(TESSARUN_PROGRAM, {"tc"});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<double> y = prf_calculated("tc.prf");
  fs::current_path(here);
  ASSERT_EQ(y.size(), static_cast<std::size_t>(s.pattern.npts));
  const double scale = 1.0e4, background = 20.0;
  // The profile file's column factor, from simudif's own maximum.
  double top = 0.0;
  for (int i = 1; i <= s.pattern.npts; ++i) top = std::max(top, scale * s.pattern.ycalc(i) + background);
  double column = 1.0;
  for (double a = top; a >= 1.0e6; a *= 0.1) column *= 0.1;
  EXPECT_DOUBLE_EQ(column, c.column);
  double printed_top = 0.0;
  for (double v : y) printed_top = std::max(printed_top, v);
  int compared = 0;
  for (int i = 2; i < s.pattern.npts; ++i) {
    const double want = y[static_cast<std::size_t>(i - 1)];
    if (want < 0.01 * printed_top) continue;
    ++compared;
    // Whole counts printed (0.5), and the peak positions that single
    // precision gives each program (5e-5 degrees times the slope).
    const double slope =
        std::fabs(y[static_cast<std::size_t>(i)] - y[static_cast<std::size_t>(i - 2)]) / (2.0 * s.params.step);
    const double got = column * (scale * s.pattern.ycalc(i) + background);
    EXPECT_NEAR(got, want, 1e-4 * want + 0.5 + 5e-5 * slope) << "2theta " << s.pattern.x(i);
  }
  EXPECT_GT(compared, 150);
}

TEST(SimudifRefinementAgreement, CalculationOnlyRunGivesTheSamePattern) {
  expect_same_pattern({"tessarun_calc", "nacl", simudif_test::nacl_qzf, "nacl_calc.pcr", 1.0});
}

TEST(SimudifRefinementAgreement, XrayCalculationOnlyRunGivesTheSamePattern) {
  std::string qzf = simudif_test::nacl_qzf;
  qzf.replace(qzf.find("Neutrons"), 8, "X-rays");
  qzf.replace(qzf.find("1.56000"), 7, "1.54056");
  expect_same_pattern({"tessarun_xray", "nacl", qzf, "nacl_xray_calc.pcr", 0.01});
}

// A P n m a perovskite (atoms on 4c, 4b and 8d, occupancies 0.5 and 1 in
// the library's convention in both files) with Cu K-alpha1 X-rays.
TEST(SimudifRefinementAgreement, PnmaXrayCalculationOnlyRunGivesTheSamePattern) {
  const std::string qzf =
      "Title  CaTiO3-like\nCell 5.44 7.64 5.38 90 90 90\nSpgr P n m a\nJobtype   X-rays\nLambda  1.54056\n"
      "UVWX   0.02 -0.02 0.12 0.0015\nPattern  10 0.05 140\nBackgd  20\nSize_LG  4900 4900\n"
      "Atom Ca Ca 0.0065 0.25 0.9651 0.55 0.5\nAtom Ti Ti 0 0 0.5 0.35 0.5\n"
      "Atom O1 O 0.5711 0.25 0.9839 0.6 0.5\nAtom O2 O 0.2897 0.0373 0.7103 0.65 1.0\n";
  expect_same_pattern({"tessarun_pnma", "pnma", qzf, "pnma_xray_calc.pcr", 0.01});
}

}  // namespace
