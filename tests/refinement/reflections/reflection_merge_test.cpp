// Merging of equivalent reflections: the magnetic merge by calculated
// intensity (groups keep their members, the merged file reads back with
// values of any size), the symmetry merge of the Fourier file (Friedel
// pairs by Job, zero sigmas) and the data reduction files.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/format.h"
#include "tests/refinement/reflections/intensity_lists_support.h"

using namespace tessaro;

namespace {

// Runs the magnetic and the Fourier merge on a few hand-made reflections and checks the files they
// leave. The magnetic tests read an intensity file, put calculated values in by hand, merge, then
// start over and read the merged file back, so what they check last has passed through the text
// format. The Fourier test writes its records to a unit, and the merge replaces them in the same
// file.
class ReflectionsMerge : public reflections_test::Intensity_Fixture {
 protected:
  void read_int(const std::string& text) {
    klvr_test::write_file("run1.int", text);
    read_intensity_file(1, 1);
  }
  static std::string golden(const std::string& name) {
    return klvr_test::read_file(klvr_test::source_path("tests/refinement/reflections/data/golden/" + name));
  }
};

TEST_F(ReflectionsMerge, MagneticMergeKeepsAssignedReflectionsInTheirGroup) {
  phase_control.jbt(1) = 1;
  control_file_head.title = rt::ftext(150, "merge title");
  read_int(
      "t\n(3i4,2f10.2,i4,3f8.2)\n 1.5 0 0\n"
      "   1   0   0    100.00      2.00   1\n"
      "   0   1   0    100.00      2.00   1\n"
      "   0   0   1    100.00      2.00   1\n"
      "   1   1   0   3000.00      4.00   1\n"
      "   1   1   1     40.00      1.00   1\n");
  phase_pattern_parameters.value(1, 1, 1) = 1.0f;
  // The list runs downwards from row 60, so fc[0] belongs to 1 0 0 in row 60 and fc[4] to 1 1 1 in
  // row 56. The third value lies within 0.0001 of both the first and the second, while those two
  // differ by 0.00015, so it could be claimed by two groups.
  const float fc[] = {1.0f, 1.00015f, 1.00008f, 1234.5f, 0.005f};
  for (int i = 0; i < 5; ++i) {
    ff(60 - i, 1) = fc[i];
    corr(60 - i, 1) = 1.0f;
  }
  float rf = -1.0f;
  merge_magnetic_reflections(1, 1, rf);
  const std::string mrg = klvr_test::read_file("run_1_1.mrg");
  EXPECT_EQ(mrg, golden("magnetic_merge.mrg")) << mrg;
  // The first three Fobs are all 100, so any group of them averages to 100; 50.000 would be one
  // member divided by a count of two.
  EXPECT_EQ(mrg.find("50.000"), std::string::npos);  // no halved average
  const std::string merged = klvr_test::read_file("run_1_1_merged.int");
  EXPECT_EQ(merged, golden("magnetic_merged.int")) << merged;
  EXPECT_NE(merged.find("(3i4,2f13.4,i3,f10.4,3f8.4)"), std::string::npos) << merged;  // Fcalc field widened
  // Fortran formats print a value too wide for its field as asterisks, which could not be read
  // back.
  EXPECT_EQ(merged.find('*'), std::string::npos);
  EXPECT_EQ(merged.find("   1   1   1"), std::string::npos);  // Fcalc <= 0.01: .mrg only

  // The merged file reads back with the same reflections and values.
  start();
  // The name goes in without its extension; the reader opens run_1_1_merged.int.
  run_identity.data_file_name(1) = rt::ftext(512, "run_1_1_merged");
  read_intensity_file(1, 1);
  ASSERT_EQ(reflection_phases.nrefl_int(1)(1), 3);
  const auto u = unpack_reflection(irefs(58, 1));
  EXPECT_EQ(u.h * 100 + u.k * 10 + u.l, 110);
  EXPECT_FLOAT_EQ(fobs(58, 1), 3000.0f);
  EXPECT_FLOAT_EQ(sigm(58, 1), 4.0f);
  EXPECT_FLOAT_EQ(refs_at(58, 1, 1), 1234.5f);  // Fcalc in the column of a1
  // The group of 1.0 and 1.00008 spans three rows of sigma 2.00 but has two members: 6 / 2 = 3.
  EXPECT_FLOAT_EQ(sigm(60, 1), 3.0f);           // the sigma sum over Ini .. Fin
}

TEST_F(ReflectionsMerge, MagneticMergeWithPropagationVectorsReadsBack) {
  phase_control.jbt(1) = 1;
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  read_int(
      "t\n(4i4,2f10.2,i4,3f8.2)\n 1.5 0 0\n1\n 1  0.5 0.0 0.0\n"
      "   1   0   0   1     20.00      1.00   1\n"
      "   0   1   0   1     30.00      2.00   1\n");
  phase_pattern_parameters.value(1, 1, 1) = 2.0f;
  // Fcalc is the scale times this value: 2 x 5 = 10 for 1 0 0, and 2 x 61728.25 = 123456.5 for 0 1
  // 0.
  ff(60, 1) = 5.0f;
  ff(59, 1) = 61728.25f;
  corr(60, 1) = corr(59, 1) = 1.0f;
  float rf = 0.0f;
  merge_magnetic_reflections(1, 1, rf);
  const auto lines = klvr_test::read_lines("run_1_1_merged.int");
  // Four header lines, the vector count, one vector and two reflections.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[1], "(4i4,2f13.4,i3,f10.2,f8.4,3f8.2)");  // 123456.50 needs a wider field
  EXPECT_EQ(lines[4], "    1");
  EXPECT_EQ(lines[5], "    1   0.50000   0.00000   0.00000");
  const std::string mrg = klvr_test::read_file("run_1_1.mrg");
  EXPECT_NE(mrg.find("  No    h   k   l  ivk NEqv   Ini   Fin"), std::string::npos);
  EXPECT_NE(mrg.find("   1   0   0   1      20.0000       1.0000  1   10.0000    0.1875    1.50    0.00    0.00"),
            std::string::npos)
      << mrg;
  start();
  // The vector is supplied again after the restart, because the reader compares it with the one in
  // the file and reports a difference.
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  run_identity.data_file_name(1) = rt::ftext(512, "run_1_1_merged");
  read_intensity_file(1, 1);
  ASSERT_EQ(reflection_phases.nrefl_int(1)(1), 2);
  EXPECT_FALSE(said("Difference between read and supplied K-vectors"));
  EXPECT_EQ(ihkl(60, 1), 1);
  EXPECT_FLOAT_EQ(fobs(60, 1), 30.0f);  // sorted: 0 1 0 (s 0.1398) first
  EXPECT_FLOAT_EQ(refs_at(60, 1, 1), 123456.5f);
}

TEST_F(ReflectionsMerge, FourierMergeFollowsFriedelRuleAndZeroSigma) {
  struct Case {
    int job, groups;
  };
  // Job 0 keeps (0 0 1) and (0 0 -1) apart, which gives three groups with the pair (1 0 0), (0 1
  // 0); Job 1 joins them and leaves two.
  for (const auto& c : {Case{0, 3}, Case{1, 2}}) {
    start("P 4");
    pattern_control.job(1) = c.job;
    run_identity.file_code = rt::ftext(512, "four" + std::to_string(c.job));
    rt::OpenOptions opt;
    opt.status = rt::OpenStatus::replace;
    rt::open_unit(40, "four.fou", opt);
    // h k l Fcalc Phase Fobs Sigma s
    rt::write_formatted(40, "(3i4,5f14.6)", rt::OutList(1, 0, 0, 10.0f, 0.0f, 10.0f, 1.0f, 0.125f));
    rt::write_formatted(40, "(3i4,5f14.6)", rt::OutList(0, 0, 1, 20.0f, 90.0f, 30.0f, 1.0f, 0.125f));
    // Sigma 0 makes this Fobs of 14 the merged value; a plain mean with the 10 of (1 0 0) would
    // give 12.
    rt::write_formatted(40, "(3i4,5f14.6)", rt::OutList(0, 1, 0, 10.0f, 0.0f, 14.0f, 0.0f, 0.125f));
    rt::write_formatted(40, "(3i4,5f14.6)", rt::OutList(0, 0, -1, 20.0f, 90.0f, 34.0f, 1.0f, 0.125f));
    rt::flush_unit(40);
    merge_equivalent_reflections(40, 1);
    rt::close_unit(40);
    const auto lines = klvr_test::read_lines("four.fou");
    ASSERT_EQ(static_cast<int>(lines.size()), c.groups) << c.job;
    // The zero-sigma member decides the average of (1 0 0) and (0 1 0).
    EXPECT_EQ(lines[0], "   1   0   0   14.00000000   10.00000000      0.0000");
    const std::string mrg = klvr_test::read_file("four" + std::to_string(c.job) + ".mrg");
    EXPECT_NE(mrg.find(" => Number of valid independent   reflections:      " + std::to_string(c.groups)),
              std::string::npos)
        << mrg;
    if (c.job == 1) {
      // Equal sigmas give the plain mean of Fobs, (30 + 34) / 2 = 32.
      EXPECT_EQ(lines[1], "   0   0   1   32.00000000   20.00000000     90.0000");
      EXPECT_EQ(mrg.substr(mrg.find("    DETAILED")), golden("fourier_merge_tail.mrg"));
    }
  }
}

TEST_F(ReflectionsMerge, EmptyListsGiveHeadsAndZeroCounts) {
  // Starts at -1 so that the 0 expected below can only come from the merge.
  float rf = -1.0f;
  merge_magnetic_reflections(1, 1, rf);
  const std::string mrg = klvr_test::read_file("run_1_1.mrg");
  EXPECT_NE(mrg.find(" => Number of reflections read               :      0"), std::string::npos);
  // With no reflections the average must still print as zero, not as the result of a division by a
  // zero count.
  EXPECT_NE(mrg.find(" => Average sigfob  equivalent reflections   :   0.00"), std::string::npos);
  EXPECT_FLOAT_EQ(rf, 0.0f);
  EXPECT_EQ(klvr_test::read_lines("run_1_1_merged.int").size(), 4u);  // header only
}

}  // namespace
