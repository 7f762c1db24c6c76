// Reading the profile file back as a plotting program does: a Python
// reader splits the column layouts at tabs (the plain layout by columns)
// and recovers the points, the difference, the background, each
// reflection's position, indices and phase marker, and the header counts.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/end_of_run/end_of_run.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

using namespace tessaro;

namespace {

// A failed reader is only an EXPECT, so its error text is reported and the test goes on with
// whatever lines came out.
std::vector<std::string> read_back(const char* mode, const std::string& file) {
  const auto r = klvr_test::run_python("tests/refinement/end_of_run/oracles/prf_reader.py", {mode, file});
  EXPECT_EQ(r.status, 0) << r.err;
  return klvr_test::split_lines(r.out);
}

// The tagged lines are kept as numbers without their tag. The remaining lines stay whole and in
// file order, so the header can be looked up by position.
struct Recovered {
  std::vector<std::vector<double>> points, refls;
  std::vector<std::string> other;
};

Recovered parse(const std::vector<std::string>& lines) {
  Recovered r;
  for (const auto& l : lines) {
    std::istringstream in(l);
    std::string tag;
    in >> tag;
    std::vector<double> v;
    double d;
    while (in >> d) v.push_back(d);
    if (tag == "point") r.points.push_back(v);
    else if (tag == "refl")
      r.refls.push_back(v);
    else if (!tag.empty())
      r.other.push_back(l);
  }
  return r;
}

// Both bounds count: point 7 at exactly 13.0 is excluded, as is point 8 at 13.5.
bool excluded(float x) { return x >= 13.0f && x <= 13.6f; }

void check_columns(const Recovered& r, float ymax) {
  const float a = ymax;  // below 1e6: b = 1
  ASSERT_EQ(r.points.size(), 10u);
  for (int i = 1; i <= 10; ++i) {
    const auto& p = r.points[static_cast<std::size_t>(i - 1)];
    EXPECT_NEAR(p[0], txv(i, 1), 5e-5);
    EXPECT_NEAR(p[1], y(i, 1), 5e-4);
    EXPECT_NEAR(p[2], yc(i, 1), 5e-4);
    // The difference column is written a quarter of the maximum lower, 245.125 for a maximum of
    // 980.5, and the check adds that back. Excluded points must then give 0 instead of Y - YC.
    const double diff = excluded(txv(i, 1)) ? 0.0 : y(i, 1) - yc(i, 1);
    EXPECT_NEAR(p[3] + a / 4.0, diff, 1e-3) << i;
    EXPECT_NEAR(p[4] + 100.0 / 4.0, bk(i, 1), 1e-3) << i;
  }
  ASSERT_EQ(r.refls.size(), 9u);
  // 980.5 / 16 truncates to 61, so the marker is 0 for phase 1 and -61 for phase 2.
  const int m = static_cast<int>(a / 16.0f);
  for (int j = 1; j <= 9; ++j) {
    const auto& f = r.refls[static_cast<std::size_t>(j - 1)];
    // The word holds the phase in units of 2^27 and each index plus 128 in a byte of its own:
    // 142705025 gives phase 1 and bytes 129, 129, 129, hence (1 1 1). This plain division suits
    // positive words only.
    const std::int32_t w = irefs(j, 1);
    const int phase = w / 134217728;
    const int h = ((w / 65536) % 256) - 128, k = ((w / 256) % 256) - 128, l = (w % 256) - 128;
    // Position: 2theta + zero + shifts of the phase (about 0.01).
    EXPECT_NEAR(f[0],
                refs_at(j, 2, 1) + 0.012 + (phase == 2 ? 0.01 : 0.0) - 0.003 * std::cos(refs_at(j, 2, 1) / 114.5916) +
                    0.001 * std::sin(refs_at(j, 2, 1) / 57.2958) +
                    (phase == 2 ? 0.002 * std::cos(refs_at(j, 2, 1) / 114.5916) : 0.0),
                1e-4)
        << j;
    EXPECT_EQ(static_cast<int>(f[1]), (1 - phase) * m) << j;
    EXPECT_EQ(static_cast<int>(f[2]), h);
    EXPECT_EQ(static_cast<int>(f[3]), k);
    EXPECT_EQ(static_cast<int>(f[4]), l);
    EXPECT_EQ(static_cast<int>(f[5]), ihkl(j, 1));
  }
  EXPECT_EQ(r.other[1], "counts 5 4 | 0 1 | 1");
  EXPECT_EQ(r.other[2], "vector 0.50000 0.00000 0.25000");
  EXPECT_EQ(r.other[3], "excluded 13.00000 13.60000");
}

TEST(EndOfRunProfileReadBack, ColumnLayoutsGiveBackTheState) {
  eor_test::load_profile_fixture();
  // With 9 reflections against 10 points the writer keeps Prf -3. More reflections than points
  // would switch it to 3, and the merged layout would go unread.
  for (int prf : {3, -3}) {
    pattern_control.prf(1) = prf;
    const std::string name = prf == 3 ? "read3.prf" : "readm3.prf";
    eor_test::written(name, [] { write_prf_columns(1, 9, 1, eor_test::fixture_bmin, eor_test::fixture_ymax); });
    const Recovered r = parse(read_back("columns", name));
    ASSERT_FALSE(r.other.empty());
    EXPECT_EQ(r.other[0].substr(0, 12), "head 2 10 1.");
    check_columns(r, eor_test::fixture_ymax);
  }
}

TEST(EndOfRunProfileReadBack, PlainLayoutReadByColumns) {
  eor_test::load_profile_fixture();
  irefs(9, 1) = eor_test::pack(16, 3, -5, 7, 0);  // a negated word of phase 16
  eor_test::written("plain.prf", [] { write_prf_plain(1, 1, 9, 0.012f, eor_test::fixture_ymax); });
  const auto lines = read_back("plain", "plain.prf");
  // Three lines precede the nine words, so reflection j is at index 2 + j and the ninth at 11. A
  // word line gives h, k, l, code and phase.
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], "head 2 10");
  EXPECT_EQ(lines[1].substr(0, 20), "yobs 120.500 130.250");
  EXPECT_EQ(lines[11], "word -5 7 0 3 16");
  EXPECT_EQ(lines[3], "word 1 1 1 0 1");
  EXPECT_EQ(lines[5], "word 2 0 0 1 1");
}

}  // namespace
