// The fixtures of the layouts that pyobjcryst's powder-pattern importers
// know read to the importers' points, and the range-and-counts layouts of
// formats 2 and 5 to the points numpy reads from them. Its other
// importers read other layouts: ILL_D1A5 a header unlike format 6's, MultiDetectorLLBG42 not
// the pairs of formats 3, 4 and 7, TOF_ISIS_XYSigma columns without the
// BANK lines of format 14; none reads formats 10, 16 or 57.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/curvane/model/files/files_fixture.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;

class CurvaneFilesPyobjcryst : public CurvaneFilesTest {};

TEST_F(CurvaneFilesPyobjcryst, TheImportersReadTheSamePoints) {
  const auto made = klvr_test::run_python("tests/curvane/fixtures/make_patterns.py", {"fixtures"});
  ASSERT_EQ(made.status, 0) << made.err;
  // The reader of each file: one of pyobjcryst's importers (with the lines
  // it skips), or numpy from the file's layout.
  struct Case {
    std::string file;
    int format;
    std::string script;
    std::vector<std::string> args;
  };
  const std::string importer = "tests/curvane/model/files/oracles/pyobjcryst_read.py",
                    layout = "tests/curvane/model/files/oracles/layout_read.py";
  const Case cases[] = {
      {"three_columns.xy", 1, importer, {"ImportPowderPattern2ThetaObsSigma", "0"}},
      {"two_columns.dat", 1, importer, {"ImportPowderPattern2ThetaObs", "1"}},
      {"instrm0.dat", 2, layout, {"range"}},
      {"instrm4.dat", 5, layout, {"range_sigmas"}},
      {"instrm8.dat", 8, importer, {"ImportPowderPatternPSI_DMC"}},
      {"scan.cpi", 12, importer, {"ImportPowderPatternSietronicsCPI"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " by " + c.args.front());
    fresh(15, 100);
    ASSERT_TRUE(load("fixtures/" + c.file, c.format)) << all_boxes();
    std::vector<std::string> args{"fixtures/" + c.file};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto r = klvr_test::run_python(c.script, args);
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
