// Domain indices of a type-1 and a type-2 twin law and the bisecting
// angles, against numpy (oracles/twin_check.py).
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "platform/runtime/units.h"
#include "programs/reduxa/twin_law.h"
#include "tests/support/oracle.h"

namespace {

using namespace reduxa_twin_law;

// Reading stops at the first token that is not a number, without an error, so a damaged line shows
// up only as a short vector.
std::vector<float> numbers(std::istringstream& in) {
  std::vector<float> v;
  float x;
  while (in >> x) v.push_back(x);
  return v;
}

Mat3f rows9(const float* m) { return Mat3f::rows(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]); }

TEST(ReduxaTwinOracle, DomainIndicesAndBisectingAngles) {
  const auto r = klvr_test::run_python("tests/programs/reduxa/oracles/twin_check.py");
  ASSERT_EQ(r.status, 0) << r.err;
  klvr_math_general::set_epsg(0.01f);
  int cases = 0, angles = 0, mats = 0;
  for (const std::string& line : klvr_test::split_lines(r.out)) {
    std::istringstream in(line);
    std::string tag;
    in >> tag;
    if (tag == "LAW") {
      int type = 0, n = 0;
      in >> type >> n;
      // The tag, type and count are already consumed, so v[0] is the wavelength and v[1] to v[9]
      // are UB row by row.
      const std::vector<float> v = numbers(in);
      // The reset also zeroes inverse[0], which the CASE branch takes as the sign that this law is
      // not yet prepared.
      twin = Twin_Law_Type{};
      twin.read_flag = true;
      twin.type = type;
      twin.wavelength = v[0];
      twin.ub_given = true;
      twin.ub = rows9(&v[1]);
      mats = 0;
    } else if (tag == "MAT") {
      const std::vector<float> v = numbers(in);
      twin.direct[mats++] = rows9(v.data());
      twin.domain_count = mats;
    } else if (tag == "CASE") {
      // Preparation waits for the first CASE of a law because only then are its MAT lines all
      // stored.
      if (twin.inverse[0] == Mat3f{}) {
        // The final matrices, as the run forms them after reading the block.
        ASSERT_EQ(rt::open_unit(31, "twin_report.out"), 0);
        prepare_twin_law(31);
        rt::close_unit(31);
      }
      const std::vector<float> v = numbers(in);
      const int n = twin.domain_count;
      // Three indices, four angles, n contributions, then three indices per domain. With n = 2
      // that is 15 numbers: contributions at 7 and 8, domain 1 at 9 to 11, domain 2 at 12 to 14.
      ASSERT_EQ(v.size(), std::size_t(7 + n + 3 * n));
      std::array<Vec3f, max_domains> dh{};
      std::array<int32_t, max_domains> con{};
      twin_domain_indices(Vec3f(v[0], v[1], v[2]), dh, con, std::array<float, 4>{v[3], v[4], v[5], v[6]});
      for (int d = 0; d < n; ++d) {
        EXPECT_EQ(con[d], int(v[7 + d])) << line << " domain " << d + 1;
        for (int i = 1; i <= 3; ++i) EXPECT_NEAR(dh[d](i), v[7 + n + 3 * d + i - 1], 1e-4f) << line;
      }
      ++cases;
    } else if (tag == "BIS") {
      const std::vector<float> v = numbers(in);
      float tt, th, chi, phi;
      // v[0] is the wavelength, v[1] the setting, v[2] to v[10] UB, v[11] to v[13] the indices;
      // the four expected angles follow.
      bisecting_angles(rows9(&v[2]), Vec3f(v[11], v[12], v[13]), v[0], int(v[1]), tt, th, chi, phi);
      EXPECT_NEAR(tt, v[14], 0.01f) << line;
      EXPECT_NEAR(th, v[15], 0.01f) << line;
      EXPECT_NEAR(chi, v[16], 0.01f) << line;
      EXPECT_NEAR(phi, v[17], 0.01f) << line;
      ++angles;
    }
  }
  // Without these two checks an oracle that printed nothing would pass.
  EXPECT_GT(cases, 0);
  EXPECT_GT(angles, 0);
}

}  // namespace
