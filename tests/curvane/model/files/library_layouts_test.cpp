// The layouts that the library's pattern reader reads too (X Y sigma
// columns, the old two-axis pairs, the synchrotron count and sigma lines,
// the variable counting time, the time-of-flight banks, the UDF, JCP and
// CSV exports): on the fixtures of make_patterns.py both give the same
// profile, point by point. Its XRDML and UXD readers take other layouts
// (the UXD header at most seven lines long), so those fixtures are not
// compared.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/patterns/pattern_files.h"
#include "tests/curvane/model/files/files_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;
namespace pf = klvr_pattern_files;

class CurvaneFilesLibraryLayouts : public CurvaneFilesTest {};

bool near(float a, float b) { return std::abs(a - b) <= 2e-6f * std::max(1.0f, std::abs(b)); }

void expect_same_profile(int slot, const pf::Diffraction_Pattern& pat) {
  ASSERT_EQ(nombre_de_points(slot), pat.npts);
  const int column = sigma_arrays ? slot : 1;
  for (int i = 1; i <= pat.npts; ++i) {
    EXPECT_PRED2(near, X(i, slot), pat.x(i)) << "X of point " << i;
    EXPECT_PRED2(near, Y(i, slot), pat.y(i)) << "Y of point " << i;
    EXPECT_PRED2(near, sigY(i, column), std::sqrt(pat.variance(i))) << "sigma of point " << i;
  }
}

TEST_F(CurvaneFilesLibraryLayouts, TheProfilesEqualTheLibrarys) {
  const auto r = klvr_test::run_python("tests/curvane/fixtures/make_patterns.py", {"fixtures"});
  ASSERT_EQ(r.status, 0) << r.err;
  struct Case {
    std::string file;
    int format;
    std::string mode;
  } cases[] = {
      {"xydata.xys", 1, "XYSIGMA"},
      {"instrm1.dat", 3, "VK3OLD"},
      {"instrm4.dat", 5, "NLS"},
      {"instrm11.dat", 10, "TIMEVARIABLE"},
      {"scan.udf", 13, "PANALYTICAL"},
      {"scan.jcp", 13, "PANALYTICAL"},
      {"scan.csv", 13, "PANALYTICAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fresh(15, 100);
    ASSERT_TRUE(load("fixtures/" + c.file, c.format)) << all_boxes();
    pf::Diffraction_Pattern pat;
    pf::read_pattern_file("fixtures/" + c.file, pat, c.mode);
    ASSERT_FALSE(pf::err_pattern_files) << pf::err_pattern_files_mess;
    expect_same_profile(1, pat);
  }

  fresh(15, 100);
  ASSERT_TRUE(load("fixtures/isis.dat", 14)) << all_boxes();
  pf::Diffraction_Pattern banks[4];
  int n = 4;
  pf::read_pattern_file_multi("fixtures/isis.dat", rt::View1<pf::Diffraction_Pattern>(banks, 4), n, "ISIS");
  ASSERT_FALSE(pf::err_pattern_files) << pf::err_pattern_files_mess;
  ASSERT_EQ(n, 2);
  ASSERT_EQ(Npat, 2);
  for (int b = 1; b <= 2; ++b) expect_same_profile(b, banks[b - 1]);
}

}  // namespace
