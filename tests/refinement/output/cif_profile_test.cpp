// The CIF powder-pattern blocks of the small end-of-run fixture (ten points,
// one excluded region, nine reflections of two phases, satellites of a
// propagation vector), read back by gemmi and PyCifRW.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/output/cif_reports.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/refinement/output/cif_oracle.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;
using cif_test::has_line;

void load(const char* data_name) {
  eor_test::load_profile_fixture();
  run_identity.data_file_name(1) = rt::ftext(512, data_name);
  pattern_control.job(1) = 0;
  for (int i = 1; i <= 10; ++i) var(i, 1) = y(i, 1);
  for (int j = 1; j <= 9; ++j) {
    mlt(j, 1) = 2 * j;
    fobs(j, 1) = 100.0f * static_cast<float>(j);
    ff(j, 1) = 101.5f * static_cast<float>(j);
    fhasen(j, 1) = j % 2 == 0 ? 3.14159265f : 0.0f;
  }
}

TEST(OutputCifProfile, BlockOfThePatternReadsBackPointByPoint) {
  load("Sodium chloride data");
  write_cif_profile("nacl_prof.cif", 1);
  EXPECT_FALSE(rt::unit_connected(61));
  const std::vector<std::string> lines = klvr_test::read_lines("nacl_prof.cif");
  EXPECT_TRUE(has_line(lines, "data_Sodium_chloride_data"));
  EXPECT_TRUE(has_line(lines, "_pd_block_id    'Sodium chloride data'"));
  const std::vector<std::string> report = cif_test::checked({"nacl_prof.cif"});
  const auto points = cif_test::rows(report, "point", "Sodium_chloride_data");
  // Points 7 and 8 (13.0 and 13.5) lie in the excluded region, bounds
  // included: their numbers are missing.
  const std::vector<std::string> ids{"1", "2", "3", "4", "5", "6", "9", "10"};
  ASSERT_EQ(points.size(), ids.size());
  for (std::size_t k = 0; k < ids.size(); ++k) {
    const int i = std::stoi(ids[k]);
    EXPECT_EQ(points[k][0], ids[k]);
    EXPECT_NEAR(std::stod(points[k][1]), txv(i, 1) - 0.012f, 0.5e-4);
    EXPECT_NEAR(std::stod(points[k][2]), y(i, 1), 0.5);  // printed to its su (11)
    EXPECT_NEAR(std::stod(points[k][3]), yc(i, 1), 0.5e-4);
    EXPECT_NEAR(std::stod(points[k][4]), bk(i, 1), 0.5e-4);
  }
  EXPECT_TRUE(has_line(lines, "_pd_proc_number_of_points      8"));
  // Reflections: 13.3 is excluded, 14.7 and 15.0 lie above Thmax - Zero;
  // satellites of phase 2 carry h + kx, k + ky, l + kz.
  const auto refl = cif_test::rows(report, "refln", "Sodium_chloride_data");
  const std::vector<std::vector<std::string>> expected{
      {"1", "1", "1", "101.5000"},          {"1.50", "0.00", "0.25", "203.0000"}, {"2", "0", "0", "304.5000"},
      {"1.50", "1.00", "0.25", "507.5000"}, {"3", "1", "1", "609.0000"},          {"-1", "2", "0", "710.5000"}};
  EXPECT_EQ(refl, expected);
  EXPECT_TRUE(has_line(lines, "   1.50   0.00   0.25  4  2  o        200.0000      203.0000  180.00   3.00000"));
  EXPECT_TRUE(has_line(lines, "   1   1   1  2  1  o        100.0000      101.5000    0.00   3.25630"));
}

TEST(OutputCifProfile, RadiationAndAbscissaByPatternKind) {
  struct Case {
    const char* name;
    int job, uni;
    std::vector<std::string> present, absent;
  };
  const std::string wavelength = "_diffrn_radiation_wavelength            1.5406";
  const std::string range = "_pd_meas_2theta_range_min      10.000000";
  const std::vector<Case> cases{
      {"xray",
       0,
       0,
       {"_diffrn_radiation_probe                x-rays ", wavelength, range, "_pd_proc_2theta_corrected   "},
       {}},
      // d = (x - Zero - Zero_i) / Dtt1 with Zero_i 0.5 and Dtt1 2.
      {"tof",
       1,
       1,
       {"_diffrn_radiation_probe                neutrons ", "_pd_proc_d_spacing ",
        "     1     4.7440    120(11)           118.0000          100.0000"},
       {wavelength, range}},
      // Energies written whole: (x - Zero) * 1000.
      {"energy",
       -1,
       2,
       {"_pd_proc_energy_incident  ", "     1       9988.0000  120(11)           118.0000          100.0000"},
       {wavelength, range, "_diffrn_radiation_probe                x-rays "}},
      {"electrons", -4, 0, {"_diffrn_radiation_probe                electrons "}, {}},
  };
  std::vector<std::string> files;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(c.name);
    pattern_control.job(1) = c.job;
    pattern_control.uni(1) = c.uni;
    pattern_blocks.zero_i(1) = 0.5f;
    pattern_blocks.dtt1_total(1) = 2.0f;
    const std::string file = std::string(c.name) + "_prof.cif";
    write_cif_profile(file, 1);
    files.push_back(file);
    const std::vector<std::string> lines = klvr_test::read_lines(file);
    // Point lines are 132 characters long: compared by their beginning.
    for (const std::string& l : c.present)
      EXPECT_TRUE(has_line(lines, l) || (l.rfind("     1", 0) == 0 && cif_test::line_of(lines, l) != "")) << l;
    for (const std::string& l : c.absent) EXPECT_FALSE(has_line(lines, l)) << l;
  }
  cif_test::checked(files);
}

TEST(OutputCifProfile, LaterPatternsAppendAndAnOlderFileIsReplaced) {
  klvr_test::write_file("run_prof.cif", "a file of an earlier run\n");
  load("");
  // Pattern 2 of the same name: no points and no reflections.
  pattern_input.npts(2) = 0;
  write_cif_profile("run_prof.cif", 1);
  write_cif_profile("run_prof.cif", 2);
  std::vector<std::string> lines = klvr_test::read_lines("run_prof.cif");
  EXPECT_FALSE(has_line(lines, "a file of an earlier run"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "data_profile"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "data_profile_2"), 1);
  EXPECT_TRUE(has_line(lines, "_pd_block_id      ?"));
  EXPECT_TRUE(has_line(lines, "# Powder diffraction pattern number   2"));
  // Pattern 2 has neither points nor reflections: no empty loops.
  EXPECT_TRUE(has_line(lines, "# No reflections in the range of the pattern."));
  EXPECT_TRUE(has_line(lines, "# No points outside the excluded regions."));
  const std::vector<std::string> report = cif_test::checked({"run_prof.cif"});
  EXPECT_EQ(cif_test::rows(report, "block", "run_prof.cif").size(), 2u);

  // A file open on a unit of the program takes the block after its records.
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(33, "open_prof.cif", o), 0);
  rt::write_record(33, "# written before");
  write_cif_profile("open_prof.cif", 1);
  EXPECT_FALSE(rt::unit_connected(33));
  lines = klvr_test::read_lines("open_prof.cif");
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0], "# written before");
  EXPECT_EQ(lines[1], " ");

  // The next run writes the file again from its first pattern.
  write_cif_profile("run_prof.cif", 1);
  lines = klvr_test::read_lines("run_prof.cif");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "data_profile"), 1);
}

}  // namespace
