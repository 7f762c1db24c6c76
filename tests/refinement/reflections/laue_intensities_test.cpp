// The Laue intensity reader: two data files, two phases, the ends of the
// data, the d and wavelength limits, absent reflections and the weights.
#include <gtest/gtest.h>

#include <string>

#include "tests/refinement/reflections/intensity_lists_support.h"

using namespace tessaro;

namespace {

class ReflectionsLaueIntensities : public reflections_test::Intensity_Fixture {
 protected:
  void SetUp() override {
    Intensity_Fixture::SetUp();
    prepare();
  }
  void prepare() {
    pattern_blocks.laue_sets(1) = 2;
    pattern_blocks.laue_intensity_files(1) = {rt::FixedText<80>("set1.dat"), rt::FixedText<80>("set2.dat")};
    pattern_blocks.inc_spect(1) = 1;  // a spectrum over its wavelength range
    pattern_blocks.lambda_min(1) = 0.8f;
    pattern_blocks.lambda_max(1) = 3.2f;
  }
  // h k l F2 sigma u1 d u2 u3 lambda u4 u5
  static std::string record(int h, int k, int l, float f2, float s, float d, float lam) {
    return std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l) + " " + std::to_string(f2) + " " +
           std::to_string(s) + " 0.1 " + std::to_string(d) + " 0.2 0.3 " + std::to_string(lam) + " 0.4 0.5\n";
  }
};

TEST_F(ReflectionsLaueIntensities, TwoFilesFillRowsDownwardWithTheirValues) {
  phase_parameters.dlim(1)(1) = 1.0f;
  klvr_test::write_file("set1.dat", "title 1\n" + record(1, 0, 0, 100.0f, 10.0f, 4.0f, 1.0f) + "! comment\n" +
                                        record(1, 1, 0, 50.0f, 0.0f, 1.0f, 0.8f) +
                                        record(2, 0, 0, 10.0f, 1.0f, 0.99f, 2.0f) + "0 0 0 0 0 0 0 0 0 0 0 0\n" +
                                        record(3, 0, 0, 10.0f, 1.0f, 1.3f, 2.0f));
  klvr_test::write_file(
      "set2.dat", "title 2\n" + record(1, 1, 1, 40.0f, 2.0f, 2.3f, 3.2f) + record(2, 1, 0, 40.0f, 2.0f, 1.8f, 3.3f));
  read_laue_intensities(1, 1);
  const auto& rph = reflection_phases;
  ASSERT_EQ(rph.nrefl_int(1)(1), 4);  // d 0.99 skipped, the zero record ends set 1
  EXPECT_TRUE(said(" => Reading Laue intensities from file set1.dat"));
  EXPECT_TRUE(said(" => Data of file set1.dat end at line 6 (indices 0 0 0): 1 data lines left unread"))
      << all_messages();
  EXPECT_FLOAT_EQ(fobs(60, 1), 100.0f);
  EXPECT_FLOAT_EQ(refs_at(60, 4, 1), 0.125f);
  EXPECT_FLOAT_EQ(refs_at(60, 3, 1), 64.0f);  // 4 d^2 / lambda^2
  EXPECT_FLOAT_EQ(refs_at(60, 5, 1), 1.0f);
  EXPECT_FLOAT_EQ(halfl(60, 1), 4.0f);
  EXPECT_FLOAT_EQ(dl_i(60, 1), 0.5f);
  EXPECT_FLOAT_EQ(sigm(59, 1), 2.0f);  // sigma 0; d = dmin and lambda = Lambda_min accepted
  EXPECT_EQ(icod(59, 1), 1);
  EXPECT_EQ(iww(58, 1), 2);
  EXPECT_EQ(icod(58, 1), 1);  // lambda = Lambda_max accepted
  EXPECT_EQ(icod(57, 1), 0);  // lambda above the range
  EXPECT_EQ(rph.nobs(1)(1), 3);
  EXPECT_FLOAT_EQ(rph.sumf2(1)(1), 190.0f);
  EXPECT_FLOAT_EQ(rph.sumf(1)(1), 10.0f + std::sqrt(50.0f) + std::sqrt(40.0f));
  EXPECT_FLOAT_EQ(rph.stats(1)(1).variance, (100.0f + 4.0f + 4.0f) / 3.0f);
  const std::string out = listing();
  EXPECT_NE(out.find(" -> Reflection: (   2   1   0) with intensity:       40.00(        2.00)  of set  2 is excluded\n"
                     "    because it is outside then considered wavelength range. Observed Lambda = 3.30000"),
            std::string::npos)
      << out;
  // A second phase of the pattern reads nothing and gets a count of 0.
  reflections_test::set_phase(2, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f, "P m -3 m");
  read_laue_intensities(1, 2);
  EXPECT_EQ(rph.nrefl_int(2)(1), 0);
  EXPECT_EQ(rph.nobs(2)(1), 0);
}

TEST_F(ReflectionsLaueIntensities, UnreadableRecordBeforeMoreDataStopsTheRun) {
  pattern_blocks.laue_sets(1) = 1;
  klvr_test::write_file("set1.dat", "t\n" + record(1, 0, 0, 100.0f, 10.0f, 4.0f, 1.0f) + "1 0 x\n" +
                                        record(1, 1, 0, 50.0f, 1.0f, 2.0f, 1.0f));
  EXPECT_THROW(read_laue_intensities(1, 1), rt::ProgramStopped);
  EXPECT_EQ(stopped, " => Line 3 of file set1.dat (the record cannot be read), and 1 data lines follow it");
  // The last record alike, with nothing after it.
  rt::close_unit(15);
  start();
  prepare();
  pattern_blocks.laue_sets(1) = 1;
  klvr_test::write_file("set1.dat", "t\n" + record(1, 0, 0, 100.0f, 10.0f, 4.0f, 1.0f) + "1 0 x\n");
  EXPECT_THROW(read_laue_intensities(1, 1), rt::ProgramStopped);
  EXPECT_EQ(stopped, " => Line 3 of file set1.dat (the record cannot be read)");
}

TEST_F(ReflectionsLaueIntensities, AbsentReflectionsByPhaseKindAndUnitWeights) {
  struct Case {
    int jbt, magmat, icod;
  };
  for (const auto& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{0, 1, -1}}) {
    start("I m -3 m");
    prepare();
    pattern_blocks.laue_sets(1) = 1;
    pattern_control.iwg(1) = 1;
    phase_control.jbt(1) = c.jbt;
    phase_control.magmat(1) = c.magmat;
    klvr_test::write_file(
        "set1.dat", "t\n" + record(1, 0, 0, 100.0f, 10.0f, 4.0f, 1.0f) + record(1, 1, 0, 36.0f, 2.0f, 2.0f, 1.0f));
    read_laue_intensities(1, 1);
    EXPECT_EQ(icod(60, 1), c.icod);
    const float var = c.icod != 0 ? (100.0f + 4.0f) / 2.0f : 4.0f;
    const float w = c.icod != 0 ? 100.0f + 324.0f : 324.0f;
    EXPECT_FLOAT_EQ(reflection_phases.sumf2w(1)(1), w / var);  // divided by the mean variance
  }
}

// A constant spectrum sets no wavelength window: every wavelength is taken
// and the range is that of the data. A spectrum whose range holds none of
// the data refuses the run, naming the range.
TEST_F(ReflectionsLaueIntensities, ConstantSpectrumTakesEveryWavelength) {
  pattern_blocks.laue_sets(1) = 1;
  pattern_blocks.inc_spect(1) = 0;
  pattern_blocks.lambda_min(1) = 0.0f;
  pattern_blocks.lambda_max(1) = 0.0f;
  klvr_test::write_file("set1.dat", "t\n" + record(1, 0, 0, 100.0f, 10.0f, 4.0f, 1.1f) +
                                        record(1, 1, 0, 50.0f, 1.0f, 2.0f, 0.6f) +
                                        record(2, 0, 0, 36.0f, 2.0f, 2.0f, 3.7f));
  read_laue_intensities(1, 1);
  for (int r = 60; r >= 58; --r) EXPECT_EQ(icod(r, 1), 1) << r;
  EXPECT_EQ(reflection_phases.nobs(1)(1), 3);
  EXPECT_EQ(listing().find("is excluded"), std::string::npos);
  EXPECT_FLOAT_EQ(pattern_blocks.lambda_min(1), 0.6f);
  EXPECT_FLOAT_EQ(pattern_blocks.lambda_max(1), 3.7f);
  EXPECT_FLOAT_EQ(pattern_blocks.lambda_norm(1), 0.5f * (0.6f + 3.7f));

  start("P m -3 m");
  prepare();
  pattern_blocks.laue_sets(1) = 1;
  klvr_test::write_file("set1.dat", "t\n" + record(1, 0, 0, 100.0f, 10.0f, 4.0f, 0.5f) +
                                        record(1, 1, 0, 50.0f, 1.0f, 2.0f, 3.5f));
  EXPECT_THROW(read_laue_intensities(1, 1), rt::ProgramStopped);
  EXPECT_EQ(stopped, " No reflection within the wavelength range!! ");
  EXPECT_TRUE(said(" => Every reflection of pattern 1 lies outside the wavelength range of its incident spectrum, "
                   "Lambda_min =  0.80000, Lambda_max =  3.20000: nothing to refine"))
      << all_messages();
}

TEST_F(ReflectionsLaueIntensities, NoReflectionAtAllStops) {
  pattern_blocks.laue_sets(1) = 1;
  klvr_test::write_file("set1.dat", "t\n");
  EXPECT_THROW(read_laue_intensities(1, 1), rt::ProgramStopped);
  EXPECT_EQ(stopped, " Zero reflections!! ");
}

}  // namespace
