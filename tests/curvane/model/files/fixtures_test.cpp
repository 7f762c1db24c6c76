// Every fixture of make_patterns.py, one file per format number and per
// layout of the free columns, reads to the X, Y and sigma that numpy
// computed from the same numbers, to single precision.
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

struct Expected_Pattern {
  std::vector<float> x, y, s;
  bool has_sigma = false;
};
struct Expected_Case {
  std::string file;
  int format = 0;
  std::vector<Expected_Pattern> patterns;
};

std::vector<Expected_Case> make_fixtures(const std::string& folder) {
  std::vector<Expected_Case> cases;
  std::istringstream in(CurvaneFilesTest::pattern_fixtures(folder));
  std::string word;
  while (in >> word) {
    if (word == "case") {
      Expected_Case c;
      int n = 0;
      in >> c.file >> c.format >> n;
      cases.push_back(c);
    } else if (word == "pattern") {
      int k = 0, n = 0, with = 0;
      in >> k >> n >> with;
      Expected_Pattern p;
      p.has_sigma = with != 0;
      for (int i = 0; i < n; ++i) {
        double x, y, s;
        in >> x >> y >> s;
        p.x.push_back(float(x));
        p.y.push_back(float(y));
        p.s.push_back(float(s));
      }
      cases.back().patterns.push_back(p);
    }
  }
  return cases;
}

bool near(float a, float b) { return std::abs(a - b) <= 2e-6f * std::max(1.0f, std::abs(b)); }

class CurvaneFilesFixtures : public CurvaneFilesTest {};

TEST_F(CurvaneFilesFixtures, EachFormatReadsToTheValuesOfItsLayout) {
  const std::vector<Expected_Case> cases = make_fixtures("fixtures");
  ASSERT_GE(cases.size(), 20u);
  for (const Expected_Case& c : cases) {
    SCOPED_TRACE(c.file);
    fresh(15, 100);
    boxes.clear();
    ASSERT_TRUE(load("fixtures/" + c.file, c.format)) << all_boxes();
    ASSERT_EQ(Npat, static_cast<int>(c.patterns.size()));
    for (int p = 1; p <= Npat; ++p) {
      const Expected_Pattern& e = c.patterns[static_cast<std::size_t>(p - 1)];
      ASSERT_EQ(nombre_de_points(p), static_cast<int>(e.x.size())) << "pattern " << p;
      EXPECT_EQ(static_cast<bool>(sigma(p)), e.has_sigma) << "pattern " << p;
      const int column = sigma_arrays ? p : 1;
      for (int i = 1; i <= nombre_de_points(p); ++i) {
        const std::size_t k = static_cast<std::size_t>(i - 1);
        EXPECT_PRED2(near, X(i, p), e.x[k]) << "X point " << i << " of pattern " << p;
        EXPECT_PRED2(near, Y(i, p), e.y[k]) << "Y point " << i << " of pattern " << p;
        if (e.has_sigma) EXPECT_PRED2(near, sigY(i, column), e.s[k]) << "sigma point " << i << " of pattern " << p;
      }
    }
    EXPECT_TRUE(boxes.empty()) << all_boxes();
  }
}

}  // namespace
