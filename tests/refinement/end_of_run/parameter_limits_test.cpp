// Limits of the refined parameters: the shift of the first value of a
// number against its limits, the values that share the number, the list of
// the values held at a limit and its report in the listing and summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/refinement_arrays.h"
#include "tests/support/files.h"

using namespace tessaro;

namespace {

constexpr int maxparam = 1200;

class EndOfRunLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    numpar = rt::Array1<std::int32_t>(maxparam, 0);
    iana = rt::Array1<std::int32_t>(maxparam, 0);
    jpout = rt::Array1<std::int32_t>(maxparam, 0);
    shf = rt::Array1<float>(maxparam, 0.0f);
    vlim1 = rt::Array1<float>(maxparam, 0.0f);
    vlim2 = rt::Array1<float>(maxparam, 0.0f);
  }
  static void limits(int n, float low, float high) {
    numpar(n) = 1;
    vlim1(n) = low;
    vlim2(n) = high;
  }
};

// One value, then a second one sharing its number.
struct Shared_Case {
  const char* what;
  bool limited;
  float v1, m1, delta;  // delta: the shift per unit multiplier of the cycle
  float v2, m2;
  float expect1, expect2;
  int listed;  // JPOUT(1) after the first value, 0 when nothing is listed
};

TEST_F(EndOfRunLimits, SharedNumbersMoveByTheShiftPerUnitMultiplier) {
  const std::vector<Shared_Case> cases{
      {"inside, multiplier 1", true, 0.5f, 1.0f, 0.2f, 2.0f, 1.0f, 0.7f, 2.2f, 0},
      {"exactly on the upper limit", true, 0.7f, 1.0f, 0.3f, 0.0f, 1.0f, 1.0f, 0.3f, 0},
      {"upper limit, second multiplier -0.5", true, 0.9f, 1.0f, 0.3f, 0.0f, -0.5f, 1.0f, -0.05f, 1},
      {"lower limit", true, 0.1f, 1.0f, -0.5f, 0.0f, 1.0f, 0.0f, -0.1f, -1},
      // Codes -11.0 then 11.0: the first value moves by -0.01, the second
      // by +0.01, with or without limits.
      {"opposite multipliers, limits", true, 0.5f, -1.0f, 0.01f, 0.5f, 1.0f, 0.49f, 0.51f, 0},
      {"opposite multipliers, no limits", false, 0.5f, -1.0f, 0.01f, 0.5f, 1.0f, 0.49f, 0.51f, 0},
      {"multiplier 2 held at its limit", true, 0.9f, 2.0f, 0.1f, 0.0f, 1.0f, 1.0f, 0.05f, 1},
  };
  for (const Shared_Case& c : cases) {
    SetUp();
    const int n = 7;
    if (c.limited) limits(n, 0.0f, 1.0f);
    int k = 0;
    float v1 = c.v1, v2 = c.v2;
    apply_limited_shift(v1, c.delta * c.m1, c.m1, n, k);
    // Without limits every value gets its own multiplied shift.
    apply_limited_shift(v2, c.limited ? 99.0f : c.delta * c.m2, c.m2, n, k);
    EXPECT_FLOAT_EQ(v1, c.expect1) << c.what;
    EXPECT_NEAR(v2, c.expect2, 1e-6f) << c.what;
    EXPECT_EQ(k, c.listed != 0 ? 1 : 0) << c.what;
    if (c.listed != 0) {
      EXPECT_EQ(jpout(1), c.listed * n) << c.what;
    }
  }
}

TEST_F(EndOfRunLimits, UnlimitedNumbersRecordNothing) {
  int k = 0;
  float v = 1.0f;
  apply_limited_shift(v, 0.25f, 1.0f, 3, k);
  apply_limited_shift(v, 0.25f, 1.0f, 3, k);
  EXPECT_FLOAT_EQ(v, 1.5f);
  EXPECT_EQ(iana(3), 0);
  EXPECT_EQ(k, 0);
}

std::vector<std::string> report(bool summary, int npar_number) {
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  rt::open_unit(7, "limits.out", o);
  rt::open_unit(8, "limits.sum", o);
  jpout(1) = -2;
  jpout(2) = npar_number;
  report_out_of_limits(summary, 2, npar_number);
  rt::close_unit(7);
  rt::close_unit(8);
  std::vector<std::string> both = klvr_test::read_lines("limits.out");
  both.push_back("--");
  for (auto& l : klvr_test::read_lines("limits.sum")) both.push_back(l);
  return both;
}

TEST_F(EndOfRunLimits, ReportListsEachLimitInListingAndSummary) {
  limits(2, -0.5f, 3.0f);
  limits(12, 0.0f, 1.25f);
  const std::vector<std::string> block{"",
                                       " => WARNING!! the following parameters have gone out of limits!",
                                       "",
                                       "  -> Parameter no.:   2 Fixed to:    -0.5000",
                                       "  -> Parameter no.:  12 Fixed to:     1.2500",
                                       " "};
  std::vector<std::string> expect = block;
  expect.push_back("--");
  for (auto& l : block) expect.push_back(l);
  EXPECT_EQ(report(true, 12), expect);

  std::vector<std::string> listing_only = block;
  listing_only.push_back("--");
  EXPECT_EQ(report(false, 12), listing_only);
}

TEST_F(EndOfRunLimits, ParameterNumbersAbove999AreWrittenWhole) {
  limits(2, -0.5f, 3.0f);
  limits(1005, 0.0f, 1.0f);
  const auto lines = report(false, 1005);
  EXPECT_EQ(lines[4], "  -> Parameter no.: 1005 Fixed to:     1.0000");
}

}  // namespace
