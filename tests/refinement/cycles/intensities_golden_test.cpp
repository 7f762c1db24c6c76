// Listing mode of the integrated-intensity agreement against golden files
// written by make_intensity_goldens.f90 (gfortran, beside the goldens): the
// listing and summary blocks, the reflection profile file (sorted, with
// the comment title rule), the bad-reflection list, the five Fourier
// layouts (a group shared out with a zero-code member that adds nothing),
// and the flipping-ratio listing with its reflection file.
// ctest-labels: golden
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/run_files.h"
#include "tests/refinement/cycles/intensities_test_support.h"
#include "tests/support/files.h"

using namespace tessaro;
using namespace intensities_test;

namespace {

std::string golden(const std::string& name) {
  return klvr_test::read_file(klvr_test::source_path("tests/refinement/cycles/golden/" + name));
}

void reopen(int unit, const std::string& name) {
  rt::close_unit(unit);
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  rt::open_unit(unit, name, o);
}

void common_run() {
  run_identity.file_code = rt::ftext(512, "gold");
  rt::assign(control_file_head.title, "COMM Golden intensities");
  phase_texts.name(1) = "Golden phase";
  run_control.nph = 2;  // a second, empty phase: the Fourier file stays open
  run_control.cry = 1;
  phase_state.rmub(1)(1) = 1.0f;
  phase_setup_state.refined_phase_parameters(1)(1) = 0;
  pattern_control.iwg(1) = 0;
  intensity_agreement_state.largest_weighted_difference = 0.0f;
}

struct Row_Values {
  float ff, corr, asfa, bsfa, fhasen, s;
};

void intensity_fixture(int fou) {
  const std::vector<Refl> list = {{1, 0, 0, 1, 0, 60.0f, 2.0f},   {0, 1, 0, 1, 0, -1.0f, 1.0f},
                                  {0, 0, 1, 0, 0, -1.0f, 1.0f},   {1, 1, 0, 2, 0, -1.0f, 1.0f},
                                  {1, 0, 1, 1, 0, 800.0f, 10.0f}, {0, 1, 1, 2, 0, 1.0f, 2.0f},
                                  {2, 0, 0, 2, 0, 70.0f, 4.0f}};
  const Row_Values v[7] = {
      {50, 0.9f, 7.0f, 1.0f, 0.1419f, 0.3f}, {100, 1, 10.0f, 0, 0, 0.08f}, {77, 1, 8.8f, 0, 0, 0.07f},
      {150, 1, -12.2f, 2.0f, 2.98f, 0.13f},  {0, 1, 0, 0, 0, 0.15f},       {20, 1, 4.4f, 0, 0, 0.25f},
      {40, 0.8f, 6.3f, -1.0f, 6.1234f, 0.2f}};
  small_crystal(list);
  common_run();
  value_of(Kind::scale1) = 1.0f;
  value_of(Kind::scale2) = 2.0f;
  for (int t = 1; t <= 7; ++t) {
    const int j = row_of(t);
    const Row_Values& r = v[t - 1];
    ff(j, 1) = r.ff;
    corr(j, 1) = r.corr;
    asfa(j, 1) = r.asfa;
    bsfa(j, 1) = r.bsfa;
    fhasen(j, 1) = r.fhasen;
    refs_at(j, 4, 1) = r.s;
  }
  extrasxinfo(row_of(1), 1) = "run 1 frame 12";
  reflection_phases.sumf2(1)(1) = 930.0f;
  reflection_phases.sumf(1)(1) = 45.0f;
  reflection_phases.nobs(1)(1) = 3;
  pattern_control.prf(1) = 1;
  pattern_control.fou(1) = fou;
}

TEST(CyclesIntensityGolden, ListingProfileBadReflectionsAndFourierLayouts) {
  for (int fou = 1; fou <= 5; ++fou) {
    intensity_fixture(fou);
    intensity_agreement_factors(1, 1, 0, 0);  // the largest weighted difference
    open_run_file(7, 1, 0);
    reopen(7, "mode1.out");
    reopen(8, "gold.sum");
    intensity_agreement_factors(1, 1, 1, 1);
    rt::close_unit(7);
    rt::close_unit(8);
    rt::close_unit(9);
    const std::string tag = std::to_string(fou);
    EXPECT_EQ(klvr_test::read_file("gold.fou"), golden("intensity_fou_" + tag + ".fou")) << "layout " << tag;
    if (fou != 1) continue;
    EXPECT_EQ(klvr_test::read_file("mode1.out"), golden("intensity_listing.out"));
    EXPECT_EQ(klvr_test::read_file("gold.sum"), golden("intensity_listing.sum"));
    EXPECT_EQ(klvr_test::read_file("gold.prf"), golden("intensity.prf"));
    EXPECT_EQ(klvr_test::read_file("gold_bad_refl.hkl"), golden("intensity_bad_refl.hkl"));
  }
}

TEST(CyclesIntensityGolden, FlippingRatiosListingAndReflectionFile) {
  const std::vector<Refl> list = {
      {1, 0, 1, 1, 0, 1.25f, 0.05f}, {0, 1, 1, 1, 0, 0.02f, 0.03f}, {2, 1, 0, 1, 0, 0.8f, 0.04f}};
  small_crystal(list);
  common_run();
  phase_control.jbt(1) = 10;
  reflection_phases.itypdata(1)(1) = 2;
  reflection_phases.ipow(1)(1) = 0;
  pattern_control.hkl(1) = 2;
  const float calc[3] = {1.2f, 1.05f, 0.83f}, s[3] = {0.11f, 0.22f, 0.33f}, q[3] = {0.9f, 0.8f, 0.7f};
  for (int t = 1; t <= 3; ++t) {
    const int j = row_of(t);
    ff(j, 1) = calc[t - 1];
    corr(j, 1) = 1.0f;
    ggi(j, 1) = 1.1f * static_cast<float>(t);
    cci(j, 1) = 0.1f * static_cast<float>(t);
    asfa(j, 1) = 0.4f + 0.1f * static_cast<float>(t);
    bsfa(j, 1) = 0.01f * static_cast<float>(t);
    refs_at(j, 4, 1) = s[t - 1];
    gam(j, 1) = q[t - 1];
  }
  reflection_phases.sumf2(1)(1) = 0.45f;
  reflection_phases.stats(1)(1).sum_r = 2.05f;
  reflection_phases.stats(1)(1).sum_r2w = 1200.0f;
  reflection_phases.nobs(1)(1) = 2;
  reopen(7, "flip.out");
  reopen(8, "flip.sum");
  intensity_agreement_factors(1, 1, 1, 1);
  rt::close_unit(7);
  rt::close_unit(10);
  EXPECT_EQ(klvr_test::read_file("flip.out"), golden("flipping_listing.out"));
  EXPECT_EQ(klvr_test::read_file("gold.hkl"), golden("flipping.hkl"));
}

// A run without observations writes no bad-reflection list; with no
// agreement pass yet every group with a non-zero difference is listed.
TEST(CyclesIntensityGolden, BadReflectionListRules) {
  intensity_fixture(0);
  pattern_control.prf(1) = 0;
  std::remove("gold_bad_refl.hkl");
  run_control.cry = 4;
  intensity_agreement_factors(1, 1, 1, 1);
  EXPECT_FALSE(rt::file_exists("gold_bad_refl.hkl"));
  rt::close_unit(15);

  intensity_fixture(0);
  pattern_control.prf(1) = 0;
  intensity_agreement_factors(1, 1, 1, 1);
  const std::vector<std::string> lines = klvr_test::read_lines("gold_bad_refl.hkl");
  ASSERT_EQ(lines.size(), 8u);  // five header lines and the three used groups
  EXPECT_EQ(lines[5].substr(0, 12), "   1   0   0");
  EXPECT_EQ(lines[7].substr(0, 12), "   2   0   0");
}

// The reflection profile file that cannot be opened stops the run.
TEST(CyclesIntensityGolden, ProfileFileThatCannotBeOpenedStops) {
  intensity_fixture(0);
  run_identity.file_code = rt::ftext(512, "no_such_folder/gold");
  EXPECT_THROW(intensity_agreement_factors(1, 1, 1, 1), rt::ProgramStopped);
}

// The listing for single-crystal data (every reflection its own group) and
// for powder intensities of clusters (multiplicities, the short factor
// block).
TEST(CyclesIntensityGolden, ListingLayoutsByIpow) {
  for (int ipow : {0, 2}) {
    intensity_fixture(0);
    pattern_control.prf(1) = 0;
    reflection_phases.ipow(1)(1) = ipow;
    for (int t = 1; t <= 7; ++t) mlt(row_of(t), 1) = 2 * t;
    reopen(7, "variant.out");
    reopen(8, "variant.sum");
    intensity_agreement_factors(1, 1, 1, 1);
    rt::close_unit(7);
    EXPECT_EQ(klvr_test::read_file("variant.out"), golden("intensity_listing_ipow" + std::to_string(ipow) + ".out"))
        << "iPow " << ipow;
  }
}

}  // namespace
