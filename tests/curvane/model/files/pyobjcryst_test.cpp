// The fixtures of the layouts that pyobjcryst's powder-pattern importers
// know read to the importers' points. Its other importers read other
// layouts: ILL_D1A5 a header unlike format 6's, MultiDetectorLLBG42 not
// the pairs of formats 3, 4 and 7, TOF_ISIS_XYSigma columns without the
// BANK lines of format 14; none reads formats 10, 16 or 57.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "tests/curvane/model/files/files_fixture.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;

class CurvaneFilesPyobjcryst : public CurvaneFilesTest {};

TEST_F(CurvaneFilesPyobjcryst, TheImportersReadTheSamePoints) {
  const auto made = klvr_test::run_python("tests/curvane/fixtures/make_patterns.py", {"fixtures"});
  ASSERT_EQ(made.status, 0) << made.err;
  struct Case {
    std::string file;
    int format;
    std::string importer, skip;
  } cases[] = {
      {"three_columns.xy", 1, "ImportPowderPattern2ThetaObsSigma", "0"},
      {"two_columns.dat", 1, "ImportPowderPattern2ThetaObs", "1"},
      {"instrm0.dat", 2, "ImportPowderPatternFullprof", ""},
      {"instrm4.dat", 5, "ImportPowderPatternFullprof4", ""},
      {"instrm8.dat", 8, "ImportPowderPatternPSI_DMC", ""},
      {"scan.cpi", 12, "ImportPowderPatternSietronicsCPI", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " by " + c.importer);
    fresh(15, 100);
    ASSERT_TRUE(load("fixtures/" + c.file, c.format)) << all_boxes();
    std::vector<std::string> args{"fixtures/" + c.file, c.importer};
    if (!c.skip.empty()) args.push_back(c.skip);
    const auto r = klvr_test::run_python("tests/curvane/model/files/oracles/pyobjcryst_read.py", args);
    ASSERT_EQ(r.status, 0) << r.err;
    int i = 0;
    for (const std::string& line : klvr_test::split_lines(r.out)) {
      std::istringstream in(line);
      std::string word;
      double x = 0, y = 0;
      if (!(in >> word >> x >> y) || word != "point") continue;  // the importer's own messages
      ++i;
      ASSERT_LE(i, nombre_de_points(1));
      EXPECT_NEAR(X(i, 1), x, 2e-6 * std::abs(x)) << "point " << i;
      EXPECT_FLOAT_EQ(Y(i, 1), static_cast<float>(y)) << "point " << i;
    }
    EXPECT_EQ(i, nombre_de_points(1));
  }
}

}  // namespace
