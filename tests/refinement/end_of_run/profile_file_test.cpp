// The profile file: the three layouts of the fixture against golden files
// written by gfortran from the layouts' formats, the switch of Prf -3 to 3,
// the intensity scale, the excluded-region difference, and the fields
// whose values outgrow them.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/end_of_run/end_of_run.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/support/files.h"

using namespace tessaro;
using eor_test::written;

namespace {

std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

std::vector<std::string> columns(const std::string& name) {
  return written(name, [] { write_prf_columns(1, 9, 1, eor_test::fixture_bmin, eor_test::fixture_ymax); });
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> v;
  std::size_t start = 0;
  for (;;) {
    const std::size_t t = line.find('\t', start);
    v.push_back(line.substr(start, t == std::string::npos ? std::string::npos : t - start));
    if (t == std::string::npos) return v;
    start = t + 1;
  }
}

class EndOfRunProfileFile : public ::testing::Test {
 protected:
  void SetUp() override { eor_test::load_profile_fixture(); }
};

TEST_F(EndOfRunProfileFile, LayoutsMatchGoldens) {
  EXPECT_EQ(columns("prf3.prf"), golden("fixture_prf3.prf"));
  pattern_control.prf(1) = -3;
  // npts = nrefl + 1: nine merged rows, then the tenth point alone.
  EXPECT_EQ(columns("prfm3.prf"), golden("fixture_prfm3.prf"));
  const auto plain =
      written("prf1.prf", [] { write_prf_plain(1, 1, 9, pattern_parameters.value(1, 1), eor_test::fixture_ymax); });
  EXPECT_EQ(plain, golden("fixture_prf1.prf"));
}

TEST_F(EndOfRunProfileFile, MoreReflectionsThanPointsSwitchesToReflectionRows) {
  pattern_control.prf(1) = -3;
  reflection_phases.nrefl(16)(1) = 2;  // an unused slot still counts: 11 > 10 points
  const auto lines = columns("switch.prf");
  EXPECT_EQ(pattern_control.prf(1), 3);
  const auto g = golden("fixture_prf3.prf");
  // Same layout as Prf = 3 apart from the count line (width 6).
  ASSERT_EQ(lines.size(), g.size());
  EXPECT_EQ(lines[5], g[5]);
  EXPECT_EQ(lines.back(), g.back());
}

TEST_F(EndOfRunProfileFile, ScaleDecimalsAndMarkers) {
  struct Case {
    float ymax;
    std::string yobs_first;  // Yobs column of point 1
    std::string marker2;     // Posr column of a phase-2 reflection
  };
  // 2 500 000: b = 0.1, A = 250 000, no decimals, M = 15625;
  // 50: b = 1, four decimals, M = 3.
  const std::vector<Case> cases{{2500000.0f, "     12.", "  -15625"}, {50.0f, "120.5000", "      -3"}};
  pattern_control.prf(1) = -3;
  for (const Case& c : cases) {
    const auto lines = written("scale.prf", [&] { write_prf_columns(1, 9, 1, 100.0f, c.ymax); });
    const auto row2 = fields(lines[6]);
    ASSERT_EQ(row2.size(), 9u);
    EXPECT_EQ(row2[1], c.yobs_first) << c.ymax;
    EXPECT_EQ(fields(lines[7])[6], c.marker2) << c.ymax;
    EXPECT_EQ(fields(lines[6])[6], "       0") << "phase 1 marker";
  }
}

TEST_F(EndOfRunProfileFile, ExcludedPointsShowMinusQuarterOfMaximum) {
  // Points 7 (13.0, the bound) and 8 (13.5) lie in 13.0 .. 13.6.
  const auto lines = columns("excl.prf");
  for (int i : {7, 8}) EXPECT_EQ(fields(lines[static_cast<std::size_t>(5 + i)])[3], "-245.125") << i;
  EXPECT_EQ(fields(lines[5 + 6])[3], "-255.625");  // 610 - 620.5 - 245.125
}

TEST_F(EndOfRunProfileFile, HeaderByUnitAndCountLinesOfNinePhases) {
  pattern_control.uni(1) = 5;
  const auto lines = columns("uni5.prf");
  // No column header: the first point row follows the excluded region.
  EXPECT_EQ(lines[5].substr(0, 12), "     10.0000");
  // Positions as for 2theta.
  EXPECT_EQ(golden("fixture_prf3.prf")[16].substr(0, 12), lines[15].substr(0, 12));

  eor_test::load_profile_fixture();
  run_control.nph = 9;
  reflection_phases.nrefl(9)(1) = 0;
  phase_control.nvk(9) = 2;
  const auto nine = columns("nine.prf");
  EXPECT_EQ(nine[2],
            "     5     4     0     0     0     0     0     0     0     1     0     0     0     0     0     0");
  EXPECT_EQ(nine[3], "     0     2     1");
}

TEST_F(EndOfRunProfileFile, ValuesThatOutgrowTheirColumnsStayReadable) {
  // Difference column: A = 99000 and Y - YC = -80000 would fill F8.1 with
  // asterisks; it is written with fewer decimals.
  y(1, 1) = 10000.0f;
  yc(1, 1) = 90000.0f;
  // An index of -100 needs more than I3.
  irefs(1, 1) = eor_test::pack(1, 0, -100, 0, 0);
  pattern_control.prf(1) = -3;
  const auto lines = written("wide.prf", [] { write_prf_columns(1, 9, 1, 100.0f, 99000.0f); });
  const auto row = fields(lines[6]);
  EXPECT_EQ(row[3], "-104750.");
  EXPECT_EQ(row[7], "( -100  0  0)");  // a blank keeps it off its neighbour
  for (const auto& l : lines) EXPECT_EQ(l.find('*'), std::string::npos) << l;

  // Prf = 1, time of flight: Thmax 20000, positions above 9999.999, Dtt1
  // 48000 and 7476.5, a packed word of phase 16.
  eor_test::load_profile_fixture();
  pattern_control.uni(1) = 1;
  pattern_control.thmax(1) = 20000.0f;
  pattern_control.thmin(1) = 1000.0f;
  pattern_blocks.dtt1_total(1) = 48000.0f;
  pattern_blocks.dtt2_total(1) = 7476.5f;
  refs_at(1, 2, 1) = 12345.678f;
  irefs(2, 1) = eor_test::pack(16, 0, 1, 0, 0);
  const auto plain = written("tof.prf", [] { write_prf_plain(1, 1, 9, 0.0f, 980.5f); });
  EXPECT_EQ(plain[2], " 20000.000 1000.000 0.50000       8       1");
  EXPECT_EQ(plain[3], "  2     10   1.54060   1.54440   0.01200 48000.00000 7476.50000");
  EXPECT_EQ(plain[9].substr(0, 22), " 142705025 -1082228864");
  EXPECT_EQ(plain[11].substr(0, 18), " 12345.678  11.900");
  for (const auto& l : plain) EXPECT_EQ(l.find('*'), std::string::npos) << l;
}

// An energy-dispersive pattern: every reflection's tick where its peak is,
// E = REFS(j,2) + Zero + Dtt2/d^2, in the reflection rows of Prf 3 as in
// the merged rows of Prf -3.
TEST_F(EndOfRunProfileFile, EnergyTicksStandWhereTheirPeaksAre) {
  for (const int prf : {3, -3}) {
    eor_test::load_profile_fixture();
    pattern_control.uni(1) = 2;
    pattern_control.prf(1) = prf;
    pattern_parameters.value(1, 1) = 0.02f;
    pattern_blocks.dtt2_total(1) = 0.5f;
    refs_at(1, 2, 1) = 21.25f;
    refs_at(1, 4, 1) = 2.0f;
    const float want = 21.25f + 0.02f + 0.5f / 4.0f;
    bool seen = false;
    for (const std::string& l : columns(prf == 3 ? "ed3.prf" : "edm3.prf")) {
      const auto f = fields(l);
      // the first reflection: its row (Prf 3) or the row that merges it
      const std::size_t hkl = prf == 3 ? 6 : 7;
      if (f.size() <= hkl || f[hkl].find('(') == std::string::npos || f[hkl] == "(hkl)" || seen) continue;
      seen = true;
      EXPECT_NEAR(std::stof(f[prf == 3 ? 0 : 5]), want, 1e-4f) << prf << ": " << l;
    }
    EXPECT_TRUE(seen) << prf;
  }
}

}  // namespace

namespace {

// Every abscissa and its corrections, time of flight with the phase's own
// Npr as the cycles take it: reflection 1's row where its peak is.
TEST(EndOfRunProfileFileTicks, EveryAbscissaTicksWhereThePeakIs) {
  for (const eor_test::Tick_Case& c : eor_test::tick_cases()) {
    eor_test::load_tick_case(c);
    EXPECT_NEAR(eor_test::prf_tick_of_first(), c.peak, 5.1e-5) << c.what;
  }
}

}  // namespace
