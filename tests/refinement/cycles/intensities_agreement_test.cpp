// Agreement factors of an integrated-intensity phase: RF2, RF2w, RF and
// Chi2 recomputed in double from the calculated values of a small crystal
// over the weighting schemes, Rmuc and the grouping by iPow; the largest
// weighted difference of the agreement pass; a run without observations
// writing its file of calculated intensities, which reads back through the
// intensity-file reader (with and without propagation vectors, and for a
// later phase its own block).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "tests/refinement/cycles/intensities_test_support.h"
#include "tests/support/files.h"

using namespace tessaro;
using namespace intensities_test;

namespace {

const std::vector<Refl> crystal = {
    {1, 0, 0, 1, 0, 120.0f, 3.0f}, {0, 1, 0, 2, 0, -1.0f, 1.0f},  {0, 0, 1, 1, 0, -1.0f, 1.0f},
    {1, 1, 0, 2, 0, 300.0f, 5.0f}, {1, 0, 1, 1, 0, -1.0f, 1.0f},  {0, 1, 1, 2, 0, 2.0f, 5.0f},
    {1, 1, 1, 0, 0, 20.0f, 2.0f},  {2, 0, 0, 2, 0, 80.0f, 2.0f},  {0, 2, 1, 1, 0, 60.0f, 2.0f},
    {2, 1, 0, 1, 0, 90.0f, 3.0f},  {0, 2, 0, -2, 0, 40.0f, 2.0f}, {1, 2, 0, 1, 0, -1.0f, 1.0f},
};

struct Case {
  const char* name;
  int iwg, ipow;
  Wght_Type wg;
  float rmuc, stored_chi2;
};

class CyclesIntensityAgreement : public ::testing::TestWithParam<Case> {};

TEST_P(CyclesIntensityAgreement, FactorsRecomputedInDouble) {
  const Case& c = GetParam();
  small_crystal(crystal);
  phase_state.rmub(1)(1) = 1.0f;
  phase_state.rmuc(1)(1) = c.rmuc;
  reflection_phases.ipow(1)(1) = c.ipow;
  reflection_phases.correction_factor(1)(1) = c.stored_chi2;
  reflection_phases.stats(1)(1).variance = 6.0f;
  pattern_control.iwg(1) = c.iwg;
  wght(1) = c.wg;
  reflection_phases.sumf2(1)(1) = 700.0f;
  reflection_phases.sumf(1)(1) = 60.0f;
  reflection_phases.nobs(1)(1) = 9;
  phase_setup_state.refined_phase_parameters(1)(1) = 3;
  intensity_normal_equations(1, 0);

  // Groups in double: a negative value is a member only when iPow is not 0.
  const int n = static_cast<int>(crystal.size());
  double sd = 0.0, sf = 0.0, swd = 0.0, swo = 0.0, sum_c = 0.0;
  for (int t = 1; t <= n; ++t) {
    const int j = row_of(t);
    const Refl& r = crystal[static_cast<std::size_t>(t - 1)];
    const double s = std::abs(r.icod) == 2 ? value_of(Kind::scale2) : value_of(Kind::scale1);
    if (r.icod != 0) sum_c += s * corr(j, 1) * ff(j, 1);
    if (r.fobs < 0.0f && c.ipow != 0) continue;
    const double o = r.fobs, sg = r.sigm, sl = refs_at(j, 4, 1);
    if (o >= 1.0 * sg && r.icod != 0) {
      double q = 1.0, w = sg * sg;
      if (c.iwg == 1) w = 6.0;
      if (c.iwg == 2) w = sg * sg + 0.01 * std::pow((o + 2.0 * sum_c) / 3.0, 2);
      if (c.iwg == 3) {
        const double p = c.wg.f * o + (1.0 - c.wg.f) * sum_c;
        w = sg * sg + c.wg.d + c.wg.e * sl + std::pow(c.wg.a * p, 2) + c.wg.b * p;
        if (c.wg.c > 0.0001f) q = std::exp(c.wg.c * sl * sl);
        if (c.wg.c < -0.0001f) q = 1.0 - std::exp(c.wg.c * sl * sl);
      }
      if (c.rmuc > 0.9f && c.stored_chi2 > 0.1f) w *= c.stored_chi2;
      sd += std::fabs(o - sum_c);
      sf += std::fabs(std::sqrt(o) - std::sqrt(std::fabs(sum_c)));
      swd += q * (o - sum_c) * (o - sum_c) / w;
      swo += q * o * o / w;
    }
    sum_c = 0.0;
  }
  const float chi2 = intensity_agreement_factors(1, 1, 2, 0);
  const Intensity_Agreement_State& st = intensity_agreement_state;
  EXPECT_NEAR(st.rf2, 100.0 * sd / 700.0, 1e-4 * st.rf2) << c.name;
  EXPECT_NEAR(st.rf, 100.0 * sf / 60.0, 1e-4 * st.rf) << c.name;
  EXPECT_NEAR(st.rf2w, 100.0 * std::sqrt(swd / swo), 1e-4 * st.rf2w) << c.name;
  EXPECT_NEAR(chi2, swd / 6.0, 1e-4 * chi2) << c.name;
  // Chi2 is kept for the next call and RF2 is the phase's Bragg factor.
  EXPECT_EQ(reflection_phases.correction_factor(1)(1), chi2);
  EXPECT_EQ(phase_pattern_state.r_bragg(1)(1), st.rf2);
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, CyclesIntensityAgreement,
    ::testing::Values(Case{"sigma_groups", 0, 1, {}, 0.0f, 1.0f}, Case{"sigma_single_crystal", 0, 0, {}, 0.0f, 1.0f},
                      Case{"mean_variance", 1, 1, {}, 0.0f, 1.0f}, Case{"modified", 2, 1, {}, 0.0f, 1.0f},
                      Case{"coefficients", 3, 1, {0, 0.02f, 0.5f, 0.5f, 0.3f, 0.2f, 0.4f}, 0.0f, 1.0f},
                      Case{"coefficients_dead_band", 3, 1, {0, 0.02f, 0.5f, 0.00005f, 0.3f, 0.2f, 0.4f}, 0.0f, 1.0f},
                      Case{"coefficients_one_minus_exp", 3, 1, {0, 0.01f, 0.2f, -2.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 1.0f},
                      Case{"rmuc_small_chi2", 0, 1, {}, 0.95f, 0.05f}, Case{"rmuc_chi2", 0, 1, {}, 0.95f, 2.0f},
                      Case{"rmuc_at_bound", 0, 1, {}, 0.9f, 2.0f}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// The agreement pass resets and raises the largest weighted difference;
// the silent mode leaves it alone.
TEST(CyclesIntensityAgreementPass, LargestWeightedDifference) {
  small_crystal(crystal);
  phase_state.rmub(1)(1) = 1.0f;
  reflection_phases.nobs(1)(1) = 9;
  intensity_normal_equations(1, 0);
  intensity_agreement_state.largest_weighted_difference = 1.0e6f;
  intensity_agreement_factors(1, 1, 2, 0);
  EXPECT_EQ(intensity_agreement_state.largest_weighted_difference, 1.0e6f);
  intensity_agreement_factors(1, 1, 0, 0);
  float largest = 0.0f, sum_c = 0.0f;
  for (int t = 1; t <= static_cast<int>(crystal.size()); ++t) {
    const int j = row_of(t);
    const Refl& r = crystal[static_cast<std::size_t>(t - 1)];
    if (r.icod != 0)
      sum_c += (std::abs(r.icod) == 2 ? value_of(Kind::scale2) : value_of(Kind::scale1)) * corr(j, 1) * ff(j, 1);
    if (r.fobs < 0.0f) continue;
    if (r.fobs >= r.sigm && r.icod != 0) largest = std::max(largest, std::fabs(r.fobs - sum_c) / r.sigm);
    sum_c = 0.0f;
  }
  EXPECT_NEAR(intensity_agreement_state.largest_weighted_difference, largest, 1e-5f * largest);
}

// ---------------------------------------------------------------------------
// The file of calculated intensities (Cry = 4)
// ---------------------------------------------------------------------------

struct CyclesIntensityReadback : ::testing::Test {
  // Runs the silent agreement of phase phi, so that xtal.int is written,
  // then clears the arrays and reads the file back as the data of phase phi.
  void write_and_read(int phi) {
    run_control.cry = 4;
    intensity_agreement_factors(1, phi, 2, 0);
    rt::close_unit(15);
    for (int j = 1; j <= run_dimensions.maxreflx; ++j) {
      fobs(j, 1) = sigm(j, 1) = 0.0f;
      irefs(j, 1) = icod(j, 1) = ihkl(j, 1) = 0;
      for (int c = 1; c <= 6; ++c) refs_at(j, c, 1) = 0.0f;
    }
    run_identity.integrated_data(1) = true;
    run_identity.data_file_name(1) = rt::ftext(512, "xtal");
    run_identity.data_file_ext(1) = rt::ftext(6, ".int");
    run_control.cry = 0;
    for (int f = 1; f < phi; ++f) reflection_phases.nrefl_int(f)(1) = 0;
    read_intensity_file(1, phi);
  }
};

TEST_F(CyclesIntensityReadback, SatelliteRecordsReadBackWithTheirExtinctionAndQ) {
  const std::vector<Refl> list = {{1, 0, 0, 1, 0, 0.0f, 1.0f, 0},
                                  {0, 1, 0, 1, 0, 0.0f, 1.0f, 1},
                                  {1, 1, 0, 1, 0, 0.0f, 1.0f, 1},
                                  {0, 0, 2, 1, 0, 0.0f, 1.0f, 0}};
  small_crystal({});
  phase_control.nvk(1) = 1;
  propagation_vectors.value(1, 1, 1) = 0.5f;
  propagation_vectors.value(3, 1, 1) = 0.25f;
  place_reflections(1, list);
  std::vector<float> f2(list.size() + 1);
  for (int t = 1; t <= 4; ++t) {
    const int j = row_of(t);
    ff(j, 1) = 100.0f * static_cast<float>(t) + 0.123f;
    corr(j, 1) = t == 2 ? 0.9876f : 0.8f + 0.01f * static_cast<float>(t);
    gam(j, 1) = t == 2 ? 0.5f : 0.1f * static_cast<float>(t);
    f2[static_cast<std::size_t>(t)] = value_of(Kind::scale1) * corr(j, 1) * ff(j, 1);
  }
  std::vector<float> c0(5), g0(5);
  for (int t = 1; t <= 4; ++t) {
    c0[static_cast<std::size_t>(t)] = corr(row_of(t), 1);
    g0[static_cast<std::size_t>(t)] = gam(row_of(t), 1);
  }
  write_and_read(1);
  ASSERT_EQ(reflection_phases.nrefl_int(1)(1), 4);
  for (int t = 1; t <= 4; ++t) {
    const int j = row_of(t);
    const Refl& r = list[static_cast<std::size_t>(t - 1)];
    const Unpacked_Reflection u = unpack_reflection(irefs(j, 1));
    EXPECT_EQ(u.h, r.h);
    EXPECT_EQ(u.k, r.k);
    EXPECT_EQ(u.l, r.l);
    EXPECT_EQ(ihkl(j, 1), r.ivk);
    EXPECT_NEAR(fobs(j, 1), f2[static_cast<std::size_t>(t)], 1e-4f);
    EXPECT_NEAR(sigm(j, 1), 0.1f, 1e-6f);
    EXPECT_EQ(icod(j, 1), 1);
    EXPECT_NEAR(refs_at(j, 1, 1), c0[static_cast<std::size_t>(t)], 1e-4f) << "extinction of record " << t;
    EXPECT_NEAR(refs_at(j, 2, 1), g0[static_cast<std::size_t>(t)], 1e-4f) << "q of record " << t;
  }
}

TEST_F(CyclesIntensityReadback, WithoutVectorsOnlyReflectionsWithQInsideTheRange) {
  const std::vector<Refl> list = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 2}};
  small_crystal(list);
  const float q[4] = {0.0f, 0.3f, 1.0f, 0.7f};
  for (int t = 1; t <= 4; ++t) {
    ff(row_of(t), 1) = 50.0f * static_cast<float>(t);
    corr(row_of(t), 1) = 0.9f;
    gam(row_of(t), 1) = q[t - 1];
  }
  write_and_read(1);
  ASSERT_EQ(reflection_phases.nrefl_int(1)(1), 2);
  const Unpacked_Reflection u1 = unpack_reflection(irefs(row_of(1), 1)), u2 = unpack_reflection(irefs(row_of(2), 1));
  EXPECT_EQ(u1.k, 1);
  EXPECT_EQ(u2.l, 2);
  EXPECT_NEAR(fobs(row_of(1), 1), 1.3f * 0.9f * 100.0f, 1e-3f);
  EXPECT_NEAR(refs_at(row_of(2), 2, 1), 0.7f, 1e-4f);
}

TEST_F(CyclesIntensityReadback, ALaterPhaseWritesItsOwnBlock) {
  small_crystal({{1, 0, 0}, {0, 1, 0}});
  run_control.nph = 2;
  set_phase(2, 2);
  place_reflections(2, {{2, 0, 0}, {0, 0, 3}, {1, 1, 1}}, 2);
  for (int j = run_dimensions.maxreflx - 4; j <= run_dimensions.maxreflx; ++j) {
    ff(j, 1) = 10.0f * static_cast<float>(j);
    corr(j, 1) = 1.0f;
    gam(j, 1) = 0.5f;
  }
  run_control.cry = 4;
  intensity_agreement_factors(1, 2, 2, 0);
  rt::close_unit(15);
  const std::vector<std::string> lines = klvr_test::read_lines("xtal.int");
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[5].substr(0, 12), "   2   0   0");
  EXPECT_EQ(lines[6].substr(0, 12), "   0   0   3");
  EXPECT_EQ(lines[7].substr(0, 12), "   1   1   1");
}

// Domain populations: the last domain takes 1 minus the others, whatever
// its own slot holds; with 24 domains the last entry is the 24th.
TEST(CyclesIntensityDomains, PopulationTable) {
  small_crystal({});
  for (int code = 2; code <= 24; ++code) phase_pattern_parameters.value(1, scale_code_slot(code), 1) = 0.01f * code;
  phase_pattern_parameters.value(1, 2, 1) = 0.5f;
  phase_pattern_parameters.value(1, 3, 1) = 0.3f;
  phase_control.n_domains(1) = 3;
  std::array<float, 25> f = domain_population_table(1, 1);
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_EQ(f[1], 0.5f);
  EXPECT_EQ(f[2], 0.3f);
  EXPECT_NEAR(f[3], 0.2f, 1e-6f);
  phase_control.n_domains(1) = 24;
  f = domain_population_table(1, 1);
  float others = 0.0f;
  for (int d = 1; d <= 23; ++d) others += f[static_cast<std::size_t>(d)];
  EXPECT_FLOAT_EQ(f[24], 1.0f - others);
  EXPECT_FLOAT_EQ(f[23], 0.01f * 24);  // code 24 (slot 38) is domain 23
  EXPECT_EQ(scale_code_slot(6), 12);
  EXPECT_EQ(scale_code_slot(21), 34);
  EXPECT_EQ(scale_code_slot(22), 36);
  EXPECT_EQ(scale_code_slot(25), 0);
}

// With domains the scale of a reflection is Scale1 times the population of
// its domain.
TEST(CyclesIntensityDomains, ScaleOfADomain) {
  small_crystal({{1, 0, 0, 3, 0, 50.0f, 1.0f}, {0, 1, 0, 1, 0, 50.0f, 1.0f}});
  phase_control.n_domains(1) = 3;
  value_of(Kind::scale1) = 2.0f;
  phase_pattern_parameters.value(1, 2, 1) = 0.5f;
  phase_pattern_parameters.value(1, 3, 1) = 0.3f;
  phase_pattern_parameters.value(1, 4, 1) = 9.0f;
  for (int t = 1; t <= 2; ++t) {
    ff(row_of(t), 1) = 10.0f;
    corr(row_of(t), 1) = 1.0f;
  }
  run_control.cry = 4;  // the observed values become the calculated ones
  intensity_agreement_factors(1, 1, 2, 0);
  rt::close_unit(15);
  EXPECT_NEAR(fobs(row_of(1), 1), 2.0f * 0.2f * 10.0f, 1e-5f);
  EXPECT_NEAR(fobs(row_of(2), 1), 2.0f * 0.5f * 10.0f, 1e-5f);
}

// Half-wavelength companions: one position per reflection that has one,
// in visiting order below every phase, counted again for each phase; a
// reflection without code takes the scale of its companion's code.
TEST(CyclesIntensityCompanions, PositionsAndScales) {
  small_crystal({{1, 0, 0, 1, 5, 0.0f}, {0, 1, 0, 1, 0, 0.0f}, {0, 0, 1, 0, 7, 0.0f}});
  run_control.nph = 2;
  set_phase(2, 2);
  place_reflections(2, {{2, 0, 0, 1, 3, 0.0f}}, 3);
  for (int phi = 1; phi <= 2; ++phi) {
    phase_pattern_parameters.value(phi, 35, 1) = 0.1f;
    phase_pattern_parameters.value(phi, 1, 1) = 2.0f;
    phase_pattern_parameters.value(phi, 3, 1) = 4.0f;   // code 3
    phase_pattern_parameters.value(phi, 5, 1) = 5.0f;   // code 5
    phase_pattern_parameters.value(phi, 20, 1) = 7.0f;  // code 7
  }
  const int top = run_dimensions.maxreflx, total = 4;
  for (int j = 1; j <= top; ++j) {
    ff(j, 1) = 10.0f;
    corr(j, 1) = 1.0f;
  }
  ff(top - total - 1, 1) = 100.0f;  // first companion of each phase
  ff(top - total - 2, 1) = 300.0f;  // second companion
  run_control.cry = 4;
  intensity_agreement_factors(1, 1, 2, 0);
  intensity_agreement_factors(1, 2, 2, 0);
  rt::close_unit(15);
  EXPECT_NEAR(fobs(row_of(1), 1), 2.0f * 10.0f + 2.0f * 0.1f * 100.0f, 1e-4f);
  EXPECT_NEAR(fobs(row_of(2), 1), 2.0f * 10.0f, 1e-4f);
  EXPECT_NEAR(fobs(row_of(3), 1), 7.0f * 10.0f + 7.0f * 0.1f * 300.0f, 1e-4f);
  EXPECT_NEAR(fobs(row_of(1, 3), 1), 2.0f * 10.0f + 2.0f * 0.1f * 100.0f, 1e-4f);
}

// Fundamental and satellite factors: a phase with a propagation vector but
// no satellite reflections has satellite factors of 0, and its fundamental
// factors are those of all groups over the fundamental denominators.
TEST(CyclesIntensityAgreementSplit, NoSatellitesGiveZero) {
  small_crystal(crystal);
  phase_state.rmub(1)(1) = 1.0f;
  phase_control.nvk(1) = 1;
  auto& rph = reflection_phases;
  rph.sumf2(1)(1) = rph.stats(1)(1).sumf2_k0 = 700.0f;
  rph.sumf(1)(1) = rph.stats(1)(1).sumf_k0 = 60.0f;
  rph.stats(1)(1).sumf_k1 = 0.5f;
  rph.nobs(1)(1) = 9;
  intensity_normal_equations(1, 0);
  intensity_agreement_factors(1, 1, 2, 0);
  const Intensity_Agreement_State& st = intensity_agreement_state;
  EXPECT_GT(st.rf2, 0.0f);
  EXPECT_FLOAT_EQ(st.fundamental[0], st.rf2);
  EXPECT_FLOAT_EQ(st.fundamental[1], st.rf);
  EXPECT_FLOAT_EQ(st.fundamental[2], st.rf2w);
  EXPECT_EQ(st.satellite, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

}  // namespace
