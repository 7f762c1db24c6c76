/*
 * Runs a table of float pairs through rt::quotient, comparing value and sign, then one double
 * division by zero.
 */
#include "platform/runtime/quotient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The quotient of IEEE arithmetic, also where the divisor is zero.
TEST(Quotient, AsTheArithmeticGivesIt) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float a, b, want;
  };
  const Case cases[] = {{6.0f, 3.0f, 2.0f},  {1.0f, 0.0f, inf},   {-1.0f, 0.0f, -inf}, {1.0f, -0.0f, -inf},
                        {-2.0f, -0.0f, inf}, {0.0f, 0.0f, nan},   {nan, 0.0f, nan},    {inf, 0.0f, inf},
                        {1.0f, inf, 0.0f},   {-1.0f, inf, -0.0f}, {nan, 2.0f, nan}};
  for (const Case& c : cases) {
    const float got = rt::quotient(c.a, c.b);
    // NaN is unequal even to itself, so EXPECT_EQ could not pass on these rows.
    if (std::isnan(c.want)) {
      EXPECT_TRUE(std::isnan(got)) << c.a << " / " << c.b;
    } else {
      EXPECT_EQ(got, c.want) << c.a << " / " << c.b;
      // -0.0f == 0.0f holds, so only the sign bit shows that -1 / inf gave -0.
      EXPECT_EQ(std::signbit(got), std::signbit(c.want)) << c.a << " / " << c.b;
    }
  }
  EXPECT_EQ(rt::quotient(1.0, 0.0), std::numeric_limits<double>::infinity());
}

}  // namespace
