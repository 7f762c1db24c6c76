// The intrinsic profile components: the sample's widths, breadths, size
// and strain against numpy (T.C.H. split by scipy's brentq, the Voigt
// breadth by the De Keijser formula written from its paper), the problem
// lines, the means over the peaks that gave a result, and the head written
// once to the file.
#include <gtest/gtest.h>

#include <cmath>

#include "curvane/model/calc/irf_resolution.h"
#include "curvane/model/calc/resolution_ipc.h"
#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/format.h"
#include "tests/curvane/model/calc/cwl_fit_fixture.h"

namespace {

using namespace curvane;

class IpcTest : public CwlFitTest {
 protected:
  void SetUp() override {
    CwlFitTest::SetUp();
    IRESO = 1;
    my_U = 0.004f, my_V = -0.002f, my_W = 0.003f, my_X = 0.01f, my_Y = 0.005f, my_Z = 0.0f;
    alpha1 = 1.5406f;
    scroll_name.irf = "inst.irf";
    scroll_name.pattern = "sample.dat";
  }
};

// The 19 numbers of the record line of the peak at p, or none.
std::vector<double> record_of(const std::vector<std::string>& lines, float p) {
  for (const std::string& l : lines) {
    const std::vector<double> v = numbers_of(l);
    if (v.size() == 19 && std::fabs(v[0] - p) < 1e-3) return v;
  }
  return {};
}

TEST_F(IpcTest, SampleWidthsSizeAndStrainFollowTheirFormulas) {
  const std::vector<Ipc_Peak> peaks{{30.0f, 0.16f, 0.45f, false}, {75.0f, 0.30f, 0.6f, false}};
  const Ipc_Lines l = intrinsic_profile_lines(peaks, true);
  ASSERT_EQ(l.contributed, 2);
  const auto r = klvr_test::run_python_code(R"(
import numpy as np
from scipy.optimize import brentq
U,V,W,X,Y,Z,lam = 0.004,-0.002,0.003,0.01,0.005,0.0,1.5406
def tch(h, hl, g):
    return (g**5 + 2.69269*g**4*hl + 2.42843*g**3*hl**2 + 4.47163*g**2*hl**3 + 0.07842*g*hl**4 + hl**5)**0.2
def voigt_breadth(bg, bl):  # De Keijser et al. (1982)
    k = bl / (np.sqrt(np.pi) * bg)
    return bg / (0.5*np.sqrt(np.pi*k*k + 4) - 0.5*np.sqrt(np.pi)*k - 0.234*k*np.exp(-2.176*k))
for p, h, eta in ((30.0, 0.16, 0.45), (75.0, 0.30, 0.6)):
    q = brentq(lambda q: eta - (1.36603*q - 0.47719*q*q + 0.11116*q**3), 0, 1, xtol=1e-14)
    hlo = q * h
    hgo = brentq(lambda g: h - tch(h, hlo, g), 0, h, xtol=1e-14)
    th = np.radians(p / 2); t = np.tan(th)
    hgi = np.sqrt(U*t*t + V*t + W); hli = X*t + Y/np.cos(th) + Z
    c = 0.5*np.sqrt(np.pi/np.log(2))
    bgs = np.sqrt((c*hgo)**2 - (c*hgi)**2); bls = np.pi/2*(hlo - hli)
    ds = 2*np.sin(th)/lam
    bs = voigt_breadth(bgs, bls) * np.cos(th) * np.pi/180 * 1000 / lam
    print(p, ds, hgo, hgi, np.sqrt(hgo**2 - hgi**2), hlo, hli, hlo - hli, bs, 1000/bs, 5*bs/ds)
)");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = rows_of(r.out);
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& o : rows) {
    const std::vector<double> v = record_of(l.window, static_cast<float>(o[0]));
    ASSERT_EQ(v.size(), 19u) << o[0];
    const int col[] = {1, 2, 3, 4, 5, 6, 7, 14, 17, 18};  // d*, widths, beta*, size, strain
    for (int m = 0; m < 10; ++m) {
      const double want = o[static_cast<std::size_t>(m + 1)];
      const double decimals = col[m] == 17 ? 0.01 : col[m] <= 1 ? 1e-4 : 1e-4;
      EXPECT_NEAR(v[static_cast<std::size_t>(col[m])], want, decimals + 2e-5 * std::fabs(want)) << "column " << col[m];
    }
  }
  // The summary of two peaks; the IRESO line in the window only.
  const auto has = [](const std::vector<std::string>& v, const std::string& start) {
    for (const std::string& s : v)
      if (s.rfind(start, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has(l.window, "!  IRESO = 1"));
  EXPECT_FALSE(has(l.file, "!  IRESO ="));
  EXPECT_TRUE(has(l.file, "!  with: U =  0.0040;  V = -0.0020;  W =  0.0030"));
  EXPECT_TRUE(has(l.file, "   >> Average apparent size and standard deviation (anisotropy): "));
  EXPECT_EQ(l.file.back(), "");
}

TEST_F(IpcTest, MeansAreOverThePeaksThatGaveAResult) {
  // Two equal peaks (the same size) and one non-Voigtian: the mean is
  // their size and the deviation 0, not 2/3 of it.
  const std::vector<Ipc_Peak> peaks{
      {40.0f, 0.2f, 0.5f, false}, {40.0f, 0.2f, 0.5f, false}, {60.0f, 0.2f, 1.4f, true}};
  const Ipc_Lines l = intrinsic_profile_lines(peaks, false);
  EXPECT_EQ(l.contributed, 2);
  const std::vector<double> v = record_of(l.file, 40.0f);
  ASSERT_EQ(v.size(), 19u);
  std::string size_line;
  for (const std::string& s : l.file)
    if (s.find("Average apparent size") != std::string::npos) size_line = s;
  const std::vector<double> mean = numbers_of(size_line.substr(size_line.find(':') + 1));
  ASSERT_FALSE(mean.empty());
  EXPECT_NEAR(mean[0], v[17], 0.011);
  EXPECT_NE(size_line.find("(     0.00)"), std::string::npos) << size_line;
  // The file of a second fit holds no head: the records come first.
  EXPECT_EQ(l.file[0].substr(0, 10), rt::fmt("(1X,F9.4)", 40.0f));
  bool non_voigt = false;
  for (const std::string& s : l.file) non_voigt |= s.find("<<< problem: non Voigtian profile !") != std::string::npos;
  EXPECT_TRUE(non_voigt);
}

TEST_F(IpcTest, ProblemsOneResultTablesAndNoWavelength) {
  // Observed Gaussian narrower than the instrument's: a problem line, no sum.
  Ipc_Lines l = intrinsic_profile_lines({{100.0f, 0.02f, 0.1f, false}, {40.0f, 0.2f, 0.5f, false}}, true);
  EXPECT_EQ(l.contributed, 1);
  EXPECT_EQ(l.file[l.file.size() - 2], "  100.0000   <<< problem: HG_sample negative !!");
  // One result: no summary.
  for (const std::string& s : l.file) EXPECT_EQ(s.find("Average"), std::string::npos);
  // A table of resolution: no law lines.
  IRESO = 4;
  X_IRESO_4 = {10.f, 150.f};
  HG_IRESO_4 = {0.05f, 0.05f};
  HL_IRESO_4 = {0.01f, 0.01f};
  irf_point_count = 2;
  l = intrinsic_profile_lines({{40.0f, 0.2f, 0.5f, false}}, true);
  for (const std::string& s : l.file) EXPECT_EQ(s.find("IRF: HGi"), std::string::npos);
  EXPECT_EQ(l.contributed, 1);
  // Without a wavelength the size and strain columns are asterisks.
  alpha1 = 0.0f;
  l = intrinsic_profile_lines({{40.0f, 0.2f, 0.5f, false}}, true);
  EXPECT_EQ(l.contributed, 0);
  const std::string rec = l.file[l.file.size() - 1];
  EXPECT_NE(rec.find("*******        *******    *********    *********"), std::string::npos) << rec;
  // A kind without instrumental widths is refused.
  IRESO = 2;
  boxes.clear();
  l = intrinsic_profile_lines({{40.0f, 0.2f, 0.5f, false}}, true);
  EXPECT_TRUE(l.file.empty());
  ASSERT_EQ(boxes.size(), 1u);
}

}  // namespace
