// The input files of the peak fits: both .pik layouts as goldens, their
// ends without peaks or background points, and the mean width of line 3
// against numpy.
// ctest-labels: golden oracle
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "curvane/model/exports/exports.h"
#include "platform/runtime/format.h"
#include "tests/curvane/model/exports/exports_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;
namespace fs = std::filesystem;

class CurvaneExportsFitInputs : public CurvaneExportsTest {
 protected:
  void SetUp() override {
    CurvaneExportsTest::SetUp();
    two_patterns();
    TSX_format(2) = 3;
    fichier_reduit = "nacl.dat";
    klvr_profile_fit::fitparams = {};  // the fit's record, which vs shows
    for (int k = 1; k <= 11; ++k) vs.pv(k) = 0.01f * static_cast<float>(k), vs.code(k) = k % 2;
    vs.pv(4) = 0.02f, vs.pv(5) = -0.01f, vs.pv(6) = 0.005f, vs.pv(7) = 0.001f;
    // Two peaks: position, intensity, width and eta shifts.
    const float peaks[2][4] = {{31.7f, 12345.67f, 0.012f, -0.05f}, {45.45f, 6789.5f, -0.004f, 0.02f}};
    for (int j = 0; j < 2; ++j)
      for (int p = 0; p < 4; ++p) vs.pv(12 + 4 * j + p) = peaks[j][p], vs.code(12 + 4 * j + p) = p < 2 ? 1 : 0;
    ain = 28.0f, afin = 50.0f, cwl_cycles.icyc = 10, inter = 1, jobtyp = 2, icont = 0;
    rla1 = 1.54056f, rla2 = 1.54439f;
    tof_fit = {};
    tof_fit.tof_init = 5000.0f, tof_fit.tof_fin = 20000.0f, tof_fit.dtt = 5012.345678f;
    tof_fit.ncyc = 15, tof_fit.jobt = 1, tof_fit.weight = 1, tof_fit.corr = 0, tof_fit.constr = 1;
    tof_fit.percent = 49.6f;
    for (int k = 1; k <= 6; ++k) tof_fit.pv(k) = 0.1f * static_cast<float>(k), tof_fit.code(k) = 1;
  }
};

TEST_F(CurvaneExportsFitInputs, ConstantWavelengthFile) {
  npeak = 2;
  save_as_pekra_cwl_file();
  expect_golden("old_pekra_CWL.pik", "old_pekra_CWL.pik");
  // Without peaks the file ends after line 4, W is 0.
  npeak = 0;
  save_as_pekra_cwl_file();
  const auto lines = klvr_test::read_lines("old_pekra_CWL.pik");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(72, 12), "    0.000000");
}

TEST_F(CurvaneExportsFitInputs, MeanWidthOfTheSelectedPeaks) {
  const auto r = klvr_test::run_python_code(
      "import numpy as np\n"
      "u, v, w, z = 0.02, -0.01, 0.005, 0.001\n"
      "peaks = [(31.7, 0.012), (45.45, -0.004)]\n"
      "f = [np.sqrt((u*np.tan(np.radians(p/2))+v)*np.tan(np.radians(p/2))+w) + z/np.cos(np.radians(p/2)) + s\n"
      "     for p, s in peaks]\n"
      "print(repr(np.mean(f)))\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NEAR(pekra_mean_width(2), std::stod(r.out), 1e-6);
  EXPECT_EQ(pekra_mean_width(0), 0.0f);
}

TEST_F(CurvaneExportsFitInputs, TimeOfFlightFile) {
  npeak = 2;
  tof_fit.nbac = 2;
  tof_fit.bac_pos = {6000.0f, 18000.0f};
  for (int k = 7; k <= 8 + 12; ++k) tof_fit.pv(k) = 100.0f + static_cast<float>(k), tof_fit.code(k) = k % 2;
  save_as_pekra_tof_file();
  expect_golden("old_pekra_TOF.pik", "old_pekra_TOF.pik");
  // Without background points: the two heading lines and no value.
  tof_fit.nbac = 0;
  tof_fit.bac_pos.clear();
  npeak = 0;
  save_as_pekra_tof_file();
  const auto lines = klvr_test::read_lines("old_pekra_TOF.pik");
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[12], "!       TOF        Background   Flag ");
  EXPECT_EQ(lines[13], "!  Reflection Parameters:");
  EXPECT_EQ(lines.back().substr(0, 15), "!    TOF-Bragg ");
}

}  // namespace
