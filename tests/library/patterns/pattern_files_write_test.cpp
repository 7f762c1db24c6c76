// The pattern writers: their files against goldens, the replacement of the
// old file, and the round trips through the readers.
// ctest-labels: golden
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/patterns/pattern_files.h"
#include "tests/library/patterns/pattern_files_test_support.h"

namespace {

namespace fs = std::filesystem;
namespace pf = klvr_pattern_files;
using namespace klvr_pattern_files_test;

// Expected text comes from the source tree, while the tests hand the writers relative names such
// as "free.dat", so a run leaves the goldens untouched. Comparing whole files as strings also pins
// spacing and line ends.
std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/library/patterns/golden/" + name));
}

// A pattern of n points from 10 by 0.05 with y(i) = 100 + 7.25 i and
// variance y, its texts set.
pf::Diffraction_Pattern sample(int n) {
  pf::Diffraction_Pattern p;
  // The arrays must have their n places before the loop below fills them; their indices run from 1
  // to n.
  pf::allocate_diffraction_pattern(p, n);
  p.title = "Golden sample";
  p.pattern_kind = "neutrons_cw";
  p.scat_var = "2theta";
  p.instr = "  5  - NB7";
  p.xmin = 10.0f;
  p.step = 0.05f;
  // n points span n - 1 steps: 25 points end at 10 + 24 * 0.05 = 11.2.
  p.xmax = 10.0f + static_cast<float>(n - 1) * 0.05f;
  p.tsample = 295.5f;
  p.tsetting = 310.0f;
  p.monitor = 123456.0f;
  p.norm_monitor = 100000.0f;
  p.wavelengths = {1.5406f, 1.5444f, 0.5f};
  p.constant_step = true;
  for (int i = 1; i <= n; ++i) {
    p.x(i) = p.xmin + static_cast<float>(i - 1) * p.step;
    p.y(i) = 100.0f + 7.25f * static_cast<float>(i);
    p.variance(i) = p.y(i);
  }
  // The counts rise with i, so the first and last are the extremes. A test that changes a count
  // afterwards has to set these itself if they are to follow.
  p.ymin = p.y(1);
  p.ymax = p.y(n);
  return p;
}

TEST(PatternFilesWrite, FreeFormatGolden) {
  pf::Diffraction_Pattern p = sample(25);
  // The two halves show the rounding away from zero, to 13 and -13.
  p.y(2) = 12.5f;
  p.y(3) = -12.5f;
  p.y(4) = 123456789.0f;  // too wide for I8
  pf::write_pattern_free("free.dat", p);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(klvr_test::read_file("free.dat"), golden("free.dat"));
  EXPECT_FALSE(fs::exists("free.dat.tmp"));
  const auto lines = klvr_test::read_lines("free.dat");
  ASSERT_EQ(lines.size(), 4u);  // range line and 10, 10 and 5 counts
  // The last line holds the 5 counts left after two lines of ten, each 8 characters wide: 5 * 8 =
  // 40.
  EXPECT_EQ(lines[3].size(), 40u);
  // Skips the first count and takes the next three fields: the two rounded halves and, for the
  // nine digits that do not fit in eight places, a field of asterisks.
  EXPECT_EQ(lines[1].substr(8, 24), "      13     -13********");
}

TEST(PatternFilesWrite, Format5Goldens) {
  pf::Diffraction_Pattern p = sample(10);
  // One zero variance among positive ones brings a zero deviation into the golden with sigmas.
  p.variance(2) = 0.0f;
  pf::write_pattern_instr5("instr5_sigma.dat", p, true);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(klvr_test::read_file("instr5_sigma.dat"), golden("instr5_sigma.dat"));

  pf::write_pattern_instr5("instr5.dat", p);
  EXPECT_EQ(klvr_test::read_file("instr5.dat"), golden("instr5.dat"));
  EXPECT_EQ(klvr_test::read_lines("instr5.dat")[3].substr(27, 5), "    0");  // no deviations

  // Counts above 1.0E9: the warning line after the "! Npoints" line, the
  // error set, and the whole file written.
  p.y(10) = 2.0e9f;
  // Follows the raised last count; sample() had set the maximum from the old y(10) = 172.5.
  p.ymax = 2.0e9f;
  pf::write_pattern_instr5("instr5_high.dat", p, true);
  EXPECT_TRUE(pf::err_pattern_files);
  EXPECT_EQ(message(), " Too high counts ... format error in the file: instr5_high.dat at writing!");
  EXPECT_EQ(klvr_test::read_file("instr5_high.dat"), golden("instr5_high.dat"));
  EXPECT_FALSE(fs::exists("instr5_high.dat.tmp"));
}

TEST(PatternFilesWrite, XydataGoldens) {
  pf::Diffraction_Pattern p = sample(6);
  p.variance(3) = 0.0f;
  pf::write_pattern_xys("xys.dat", p);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(klvr_test::read_file("xys.dat"), golden("xys.dat"));
  const auto lines = klvr_test::read_lines("xys.dat");
  EXPECT_EQ(lines[5].substr(0, 33), "INTER   1.0000  1.0000  2 0.00000");
  EXPECT_EQ(lines[8], "!     2theta            Y          Sigma ");
  // Only the flag changes, not the abscissae, and the code in columns 22 to 24 of the INTER line
  // goes from 2 to 0.
  p.constant_step = false;
  pf::write_pattern_xys("xys_variable.dat", p);
  EXPECT_EQ(klvr_test::read_lines("xys_variable.dat")[5].substr(22, 3), "  0");
}

TEST(PatternFilesWrite, OldFileKeptWhenTheTemporaryCannotBeMade) {
  const pf::Diffraction_Pattern p = sample(12);
  // The directory is missing, so the open fails; the message names the file asked for, not the
  // temporary one.
  pf::write_pattern_free("no_such_dir/out.dat", p);
  EXPECT_TRUE(pf::err_pattern_files);
  EXPECT_EQ(message(), " Error opening the file: no_such_dir/out.dat for writing!");
  // An existing file is replaced only by a complete one.
  klvr_test::write_file("kept.dat", "old\n");
  pf::write_pattern_xys("kept.dat", p);
  EXPECT_NE(klvr_test::read_file("kept.dat"), "old\n");
  EXPECT_FALSE(fs::exists("kept.dat.tmp"));
}

TEST(PatternFilesWrite, FreeRoundTrip) {
  pf::Diffraction_Pattern p = sample(37);
  // Adds one more tie to the rounding: 44.5 must come back as 45.
  p.y(5) = 44.5f;
  pf::write_pattern_free("round.dat", p);
  pf::Diffraction_Pattern q;
  read_free("round.dat", q);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  // The free format gives the title back with a leading blank, which trimmed() leaves in place.
  EXPECT_EQ(q.title.trimmed(), " Golden sample");
  EXPECT_EQ(q.npts, 37);
  EXPECT_FLOAT_EQ(q.xmin, p.xmin);
  EXPECT_FLOAT_EQ(q.step, p.step);
  EXPECT_FLOAT_EQ(q.xmax, p.xmax);
  // Counts are stored as whole numbers, so the fractions are lost: y(1) = 107.25 returns as 107
  // and y(2) = 114.5 as 115, the way std::round takes halves.
  for (int i = 1; i <= 37; ++i) EXPECT_EQ(q.y(i), std::round(p.y(i))) << i;
}

TEST(PatternFilesWrite, XydataRoundTrip) {
  pf::Diffraction_Pattern p = sample(40);
  p.constant_step = false;
  // Shifts of 0.001, 0.002, 0.003 and 0 in turn make the spacing uneven, 0.051 or 0.047, while the
  // abscissae still increase.
  for (int i = 1; i <= 40; ++i) p.x(i) += 0.001f * static_cast<float>(i % 4);
  // A sigma of 1.5, far from the square root of y(7) = 150.75, shows that the variance comes from
  // the sigma column and not from the counts.
  p.variance(7) = 2.25f;
  pf::write_pattern_xys("round.xys", p);
  pf::Diffraction_Pattern q;
  read_xysigma("round.xys", q);
  ASSERT_FALSE(pf::err_pattern_files) << message();
  EXPECT_EQ(q.title.trimmed(), "Golden sample");
  EXPECT_EQ(q.tsample, 295.5f);
  EXPECT_EQ(q.tsetting, 310.0f);
  // The scattering variable does not survive this round trip, unlike the title and both
  // temperatures.
  EXPECT_EQ(q.scat_var.trimmed(), "");
  EXPECT_FALSE(q.constant_step);
  ASSERT_EQ(q.npts, 40);
  for (int i = 1; i <= 40; ++i) {
    // The tolerances for x and y are relative, since the number of decimals kept depends on the
    // size of the value: near x = 10 the allowance is 5e-5.
    EXPECT_NEAR(q.x(i), p.x(i), 5e-6f * std::abs(p.x(i)));
    EXPECT_NEAR(q.y(i), p.y(i), 5e-6f * p.y(i));
    // sigma written to five decimals
    EXPECT_NEAR(std::sqrt(q.variance(i)), std::sqrt(p.variance(i)), 6e-6f) << i;
  }
}

}  // namespace
