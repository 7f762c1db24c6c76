// ctest-labels: golden
// The phase contribution file: each phase's profile against pseudo-Voigt
// peaks written from their definition, the phases summed with the
// background against the calculated profile of the cycles, the layouts of
// golden/make_phase_contribution_goldens.f90 and the window, asymmetry
// and rounding rules.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/refinement_arrays.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/reflection_state.h"
#include "tests/refinement/end_of_run/end_of_run_fixture.h"
#include "tests/support/files.h"

namespace {

using namespace tessaro;

std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

struct Peak {
  int phase;
  float pos, fwhm, intensity;
};

// Two phases of pseudo-Voigt peaks (profile code 5) on 41 points 20 .. 24
// degrees; the background rises linearly. Every point sees every peak.
const std::vector<Peak> peaks{
    {1, 21.0f, 0.25f, 800.0f}, {2, 21.3f, 0.3f, 300.0f}, {1, 22.5f, 0.2f, 500.0f}, {2, 23.2f, 0.35f, 200.0f}};
constexpr float eta1 = 0.4f, eta2 = 0.7f, scale1 = 1.5f, scale2 = 0.8f;

void load_pattern(bool const_step) {
  eor_test::allocate();
  init_global_state();
  reset_phase_state();
  run_dimensions.npatt = 1;
  run_dimensions.maxreflx = eor_test::maxreflx;
  run_dimensions.maxoverl = 20;
  spec_ref = rt::Array2<Logical_Byte>(eor_test::maxreflx, 1, 0);
  tann = rt::Array1<float>(20, 0.0f);
  tann2 = rt::Array1<float>(20, 0.0f);
  hss = rt::Array1<float>(20, 0.0f);
  suffix_mode = false;
  run_identity.file_code = rt::ftext(512, "sub");
  run_control.nph = 2;
  pattern_control.npr(1) = 5;
  pattern_control.uni(1) = 0;
  pattern_control.job(1) = 2;
  pattern_control.wdt(1) = 8.0f;
  pattern_control.asylim(1) = 0.0f;
  pattern_control.thmin(1) = 20.0f;
  pattern_control.step(1) = 0.1f;
  pattern_control.thmax(1) = 24.0f;
  pattern_control.ipr(1) = 2;
  pattern_input.npts(1) = 41;
  pattern_input.const_step(1) = const_step ? 1 : 0;
  pattern_parameters.clear();
  phase_pattern_parameters.clear();
  pattern_parameters.value(1, 1) = 0.02f;  // Zero
  phase_pattern_parameters.value(1, 1, 1) = scale1;
  phase_pattern_parameters.value(2, 1, 1) = scale2;
  phase_pattern_parameters.value(1, 17, 1) = eta1;
  phase_pattern_parameters.value(2, 17, 1) = eta2;
  phase_texts.name(1) = "First phase of the contribution check";
  phase_texts.name(2) = "Second phase";
  for (std::size_t j = 0; j < peaks.size(); ++j) {
    const int r = static_cast<int>(j) + 1;
    irefs(r, 1) = eor_test::pack(peaks[j].phase, 0, 1, 0, 0);
    refs_at(r, 1, 1) = peaks[j].fwhm;
    refs_at(r, 2, 1) = peaks[j].pos;
    refs_at(r, 3, 1) = peaks[j].intensity;
    ff(r, 1) = 1.0f;
    corr(r, 1) = 1.0f;
  }
  for (int i = 1; i <= 41; ++i) {
    txv(i, 1) = 20.0f + 0.1f * static_cast<float>(i - 1);
    bk(i, 1) = 50.0f + 2.0f * static_cast<float>(i - 1);
    kr(i, 1) = 1 + eor_test::maxreflx * static_cast<int>(peaks.size());
  }
}

// Pseudo-Voigt of FWHM h (a peak reaches Wdt = 8 FWHMs): eta L + (1 - eta) G, each of unit area.
double pseudo_voigt(double delta, double h, double eta) {
  const double pi = 3.14159265358979;
  const double l = 2.0 / (pi * h) / (1.0 + 4.0 * delta * delta / (h * h));
  const double g = 2.0 / h * std::sqrt(std::log(2.0) / pi) * std::exp(-4.0 * std::log(2.0) * delta * delta / (h * h));
  return eta * l + (1.0 - eta) * g;
}

double expected_phase(int phase, double x) {
  double s = 0.0;
  for (const Peak& pk : peaks) {
    if (pk.phase != phase) continue;
    const double eta = phase == 1 ? eta1 : eta2, scale = phase == 1 ? scale1 : scale2;
    const double delta = x - (pk.pos + 0.02);
    if (std::fabs(delta) <= 8.0 * pk.fwhm) s += scale * pk.intensity * pseudo_voigt(delta, pk.fwhm, eta);
  }
  return s;
}

// The (x, y) records of a file written with varying steps.
std::vector<std::pair<double, double>> columns(const std::string& file) {
  std::vector<std::pair<double, double>> v;
  const auto lines = klvr_test::read_lines(file);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::istringstream in(lines[k]);
    double x = 0.0, y = 0.0;
    in >> x >> y;
    v.emplace_back(x, y);
  }
  return v;
}

class PhaseContribution : public ::testing::Test {
 protected:
  void SetUp() override { rt::throw_on_stop(); }
};

TEST_F(PhaseContribution, EachPhaseIsItsPseudoVoigtPeaks) {
  load_pattern(false);
  for (int phase : {1, 2}) {
    write_phase_contribution_file(1, phase);
    const auto v = columns("sub" + std::to_string(phase) + ".sub");
    ASSERT_EQ(v.size(), 41u);
    for (std::size_t i = 0; i < v.size(); ++i) {
      const double x = 20.0 + 0.1 * static_cast<double>(i);
      EXPECT_NEAR(v[i].first, x - 0.02, 2e-6);
      const double e = expected_phase(phase, x);
      EXPECT_NEAR(v[i].second, e, 1e-4 * e + 1e-4) << "phase " << phase << " point " << i + 1;
      // The variances of the pattern are left holding the phase's profile.
      EXPECT_NEAR(var(static_cast<int>(i) + 1, 1), v[i].second, 1e-4) << "point " << i + 1;
    }
  }
}

// The phases summed, with the background, equal the profile that the
// cycles' point sum calculates.
TEST_F(PhaseContribution, PhasesAndBackgroundSumToTheCalculatedProfile) {
  load_pattern(false);
  pattern_control.ipr(1) = 3;
  write_phase_contribution_file(1, 1);
  pattern_control.ipr(1) = 2;
  write_phase_contribution_file(1, 2);
  const auto with_background = columns("sub1.sub"), alone = columns("sub2.sub");
  for (int i = 1; i <= 41; ++i) {
    sweep_state.sweep_first(1) = 1;
    sweep_state.sweep_last(1) = static_cast<int>(peaks.size());
    int point = i;
    profile_sum_cw(point, 1, txv(i, 1));
    const double calculated = yc(i, 1) + bk(i, 1);
    const double sum =
        with_background[static_cast<std::size_t>(i - 1)].second + alone[static_cast<std::size_t>(i - 1)].second;
    EXPECT_NEAR(sum, calculated, 1e-4 * calculated) << "point " << i;
  }
}

TEST_F(PhaseContribution, ConstantStepFileEqualsItsGolden) {
  load_pattern(true);
  pattern_control.ipr(1) = 3;
  write_phase_contribution_file(1, 1);
  EXPECT_EQ(klvr_test::read_lines("sub1.sub"), golden("contribution_step.sub"));
}

// A point far from every peak: 0 alone, the background with it; values
// round half away from zero; the window ends at Wdt FWHMs exactly.
TEST_F(PhaseContribution, WindowAndRoundingRules) {
  load_pattern(true);
  // One phase-1 peak of FWHM 0.1 at 21.98 + zero = 22.0 (point 21): points
  // 0.8 away (points 13 and 29) lie exactly at Wdt = 8 FWHMs.
  irefs(1, 1) = eor_test::pack(1, 0, 1, 0, 0);
  refs_at(1, 1, 1) = 0.1f;
  refs_at(1, 2, 1) = 21.98f;
  refs_at(1, 3, 1) = 1.0f;
  for (int i = 1; i <= 41; ++i) kr(i, 1) = 1 + eor_test::maxreflx * 1;
  kr(41, 1) = eor_test::maxreflx;  // a point without reflections
  write_phase_contribution_file(1, 1);
  EXPECT_GT(var(13, 1), 0.0f);
  EXPECT_GT(var(29, 1), 0.0f);
  EXPECT_EQ(var(12, 1), 0.0f);
  EXPECT_EQ(var(30, 1), 0.0f);
  EXPECT_EQ(var(41, 1), 0.0f);
  auto lines = klvr_test::read_lines("sub1.sub");
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[5], "       0");  // point 41, Ipr = 2

  // Half counts round away from zero.
  pattern_control.ipr(1) = 3;
  for (int i = 1; i <= 41; ++i) kr(i, 1) = eor_test::maxreflx;
  bk(1, 1) = 12.5f;
  bk(2, 1) = -12.5f;
  bk(3, 1) = 12.49f;
  write_phase_contribution_file(1, 1);
  lines = klvr_test::read_lines("sub1.sub");
  EXPECT_EQ(lines[1].substr(0, 24), "      13     -13      12");
}

TEST_F(PhaseContribution, AsymmetryFactorStaysPositive) {
  load_pattern(false);
  pattern_control.asylim(1) = 90.0f;
  phase_pattern_parameters.value(1, 14, 1) = 5.0f;  // Asy1, strong enough to turn the factor negative
  write_phase_contribution_file(1, 1);
  for (const auto& [x, y] : columns("sub1.sub")) EXPECT_GT(y, 0.0) << x;
}

TEST_F(PhaseContribution, EnergyPatternAtVaryingStepsHasItsHeaderOnly) {
  load_pattern(false);
  pattern_control.uni(1) = 2;
  write_phase_contribution_file(1, 2);
  const auto lines = klvr_test::read_lines("sub2.sub");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "! Phase No:   2 Second phase                  ");
}

// A Pearson VII exponent below 0.6 stops the run in the middle of the
// file: with the outputs written beside their files, as the program writes
// them, the file of the last run stays whole.
TEST_F(PhaseContribution, RunStoppedWhileWritingLeavesThePreviousFileWhole) {
  rt::set_outputs_written_beside(true);
  load_pattern(true);
  write_phase_contribution_file(1, 1);
  const std::string before = klvr_test::read_file("sub1.sub");
  ASSERT_FALSE(before.empty());
  phase_state.npr(1)(1) = 6;
  phase_pattern_parameters.value(1, 17, 1) = 0.3f;
  EXPECT_THROW(write_phase_contribution_file(1, 1), rt::ProgramStopped);
  EXPECT_EQ(klvr_test::read_file("sub1.sub"), before);
  rt::discard_unit(23);
  rt::set_outputs_written_beside(false);
  EXPECT_EQ(klvr_test::read_file("sub1.sub"), before);
}

TEST_F(PhaseContribution, FileThatCannotBeOpenedStopsTheRun) {
  load_pattern(true);
  run_identity.file_code = rt::ftext(512, "no_such_folder/sub");
  std::vector<std::string> messages;
  Sink_Bodies b;
  b.stop_warning = [&](std::string_view t, int) { messages.push_back(std::string(t)); };
  install_sink_bodies(b);
  EXPECT_THROW(write_phase_contribution_file(1, 2), rt::ProgramStopped);
  reset_sink_bodies();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("no_such_folder/sub2.sub"), std::string::npos) << messages[0];
}

}  // namespace
