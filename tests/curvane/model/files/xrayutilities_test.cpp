// The XRDML fixtures, one scan and three, read to xrayutilities' angles
// and counts, scan by scan.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/curvane/model/files/files_fixture.h"
#include "tests/support/oracle.h"

namespace {

using namespace curvane;

// Loads two XRDML fixtures into the program's arrays and compares them with what a Python oracle
// reads from the same files. A script writes the fixtures first, so its exit status is checked
// before anything is loaded. The oracle's output is read word by word: "scan" and a point count
// open the next pattern, and another word introduces one x and y pair.
class CurvaneFilesXrayutilities : public CurvaneFilesTest {};

TEST_F(CurvaneFilesXrayutilities, TheXrdmlScansReadToTheSamePoints) {
  const auto made = klvr_test::run_python("tests/curvane/fixtures/make_patterns.py", {"fixtures"});
  ASSERT_EQ(made.status, 0) << made.err;
  for (const auto& [file, format] : {std::pair<std::string, int>{"scan.xrdml", 13}, {"multi.xrdml", 58}}) {
    SCOPED_TRACE(file);
    fresh(15, 100);
    const auto r = klvr_test::run_python("tests/curvane/model/files/oracles/xrayutilities_read.py", {"fixtures/" + file});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(load("fixtures/" + file, format)) << all_boxes();
    std::istringstream in(r.out);
    std::string word;
    int p = 0, i = 0;
    while (in >> word) {
      if (word == "scan") {
        int n = 0;
        in >> n;
        ++p;
        i = 0;
        // Stops the test before p is used to index a pattern that was not loaded.
        ASSERT_LE(p, Npat);
        EXPECT_EQ(nombre_de_points(p), n) << "scan " << p;
        continue;
      }
      double x = 0, y = 0;
      in >> x >> y;
      ++i;
      // The tolerance is relative: at x = 40 it is 8e-4, and at x = 0 only an exact match passes.
      EXPECT_NEAR(X(i, p), x, 2e-5 * std::abs(x)) << "scan " << p << " point " << i;
      EXPECT_NEAR(Y(i, p), y, 1e-6 * std::abs(y)) << "scan " << p << " point " << i;
    }
    EXPECT_EQ(p, Npat);
    EXPECT_EQ(Npat, file == "scan.xrdml" ? 1 : 3);
  }
}

}  // namespace
