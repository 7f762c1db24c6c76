// ctest-labels: oracle
#include "refinement/cycles/pseudo_voigt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/cycles/microstructure.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/run/run_wiring.h"
#include "refinement/state/reflection_state.h"
#include "tests/support/oracle.h"

namespace t = tessaro;
namespace pv = tessaro::pseudo_voigt;

namespace {

TEST(CyclesPseudoVoigt, PureShapesAndFloorOfEta) {
  float h = 0.0f, eta = 0.0f;
  pv::tch_fwhm_eta(0.3f, 0.0f, h, eta);
  EXPECT_NEAR(h, 0.3f, 1e-6f);
  EXPECT_EQ(eta, 1.0e-6f);  // the floor, not 0
  pv::tch_fwhm_eta(0.0f, 0.25f, h, eta);
  EXPECT_NEAR(h, 0.25f, 1e-6f);
  EXPECT_NEAR(eta, 1.36603f - 0.47719f + 0.11116f, 1e-6f);
}

TEST(CyclesPseudoVoigt, ModeStepsAndAbsentOutputs) {
  // A negative fifth-power sum: mode 0 takes its absolute value.
  float h = 0.0f, q = 0.0f, eta = -1.0f;
  pv::tch_fwhm_eta_by_mode(0, -0.2f, 0.0f, h, q, &eta);
  EXPECT_NEAR(h, 0.2f, 1e-6f);
  EXPECT_EQ(q, 0.0f);
  EXPECT_EQ(eta, 1.0e-6f);
  float ht = 0.0f, et = 0.0f;
  pv::tch_fwhm_eta(-0.2f, 0.0f, ht, et);
  EXPECT_TRUE(std::isnan(ht));

  // Mode 1 reads H from its argument; with one output absent nothing is written.
  float dg = -7.0f, dl = -7.0f;
  float hin = 2.0f;
  pv::tch_fwhm_eta_by_mode(1, 0.1f, 0.1f, hin, q, nullptr, &dg, nullptr);
  EXPECT_EQ(dg, -7.0f);
  pv::tch_fwhm_eta_by_mode(1, 0.1f, 0.1f, hin, q, nullptr, &dg, &dl);
  EXPECT_EQ(hin, 2.0f);
  float ref_g = 0.0f, ref_l = 0.0f, deg = 0.0f, del = 0.0f;
  pv::tch_fwhm_eta_derivatives(0.1f, 0.1f, 2.0f, ref_g, ref_l, deg, del);
  EXPECT_EQ(dg, ref_g);
  EXPECT_EQ(dl, ref_l);
  // Mode 2 reads q.
  float detadq = 0.0f;
  q = 0.5f;
  pv::tch_fwhm_eta_by_mode(2, 0.0f, 0.0f, h, q, nullptr, nullptr, nullptr, &detadq);
  EXPECT_NEAR(detadq, 1.36603f - 0.95438f * 0.5f + 0.33348f * 0.25f, 1e-6f);
  // An unknown mode writes nothing.
  h = -3.0f;
  q = -3.0f;
  pv::tch_fwhm_eta_by_mode(5, 0.1f, 0.1f, h, q, &eta, &dg, &dl, &detadq);
  EXPECT_EQ(h, -3.0f);
  EXPECT_EQ(q, -3.0f);
}

// The TCH derivatives against central differences in double of the
// single-precision functions (step large enough for float).
TEST(CyclesPseudoVoigt, WidthDerivativesAgainstDifferences) {
  const float cases[][2] = {{0.1f, 0.05f}, {0.05f, 0.2f}, {0.3f, 0.01f}, {0.02f, 0.02f}};
  for (const auto& c : cases) {
    const float hg = c[0], hl = c[1];
    float h = 0.0f, eta = 0.0f;
    pv::tch_fwhm_eta(hg, hl, h, eta);
    float dhg = 0.0f, dhl = 0.0f, deg = 0.0f, del = 0.0f;
    pv::tch_fwhm_eta_derivatives(hg, hl, h, dhg, dhl, deg, del);
    const float e = 1e-3f * (hg + hl);
    float hp = 0.0f, hm = 0.0f, ep = 0.0f, em = 0.0f;
    pv::tch_fwhm_eta(hg + e, hl, hp, ep);
    pv::tch_fwhm_eta(hg - e, hl, hm, em);
    EXPECT_NEAR(dhg, (double(hp) - hm) / (2.0 * e), 2e-3) << hg << " " << hl;
    EXPECT_NEAR(deg, (double(ep) - em) / (2.0 * e), 2e-2 * std::fabs(deg) + 1e-2) << hg << " " << hl;
    pv::tch_fwhm_eta(hg, hl + e, hp, ep);
    pv::tch_fwhm_eta(hg, hl - e, hm, em);
    EXPECT_NEAR(dhl, (double(hp) - hm) / (2.0 * e), 2e-3) << hg << " " << hl;
    EXPECT_NEAR(del, (double(ep) - em) / (2.0 * e), 2e-2 * std::fabs(del) + 1e-2) << hg << " " << hl;
  }
}

TEST(CyclesPseudoVoigt, PointValuesAndTheirDerivatives) {
  EXPECT_NEAR(pv::pv_normalised(0.3f, 0.0f), 0.3f * 0.63661975f + 0.7f * 0.93943727f, 1e-6f);
  EXPECT_EQ(pv::pv_unit_height(0.3f, 0.0f), 1.0f);
  for (float eta : {0.0f, 0.4f, 1.0f}) {
    for (float x : {0.01f, 0.1f, 0.7f, 3.0f}) {
      const float e = 1e-3f;
      const double dx = -(double(pv::pv_normalised(eta, x + e)) - pv::pv_normalised(eta, x - e)) / (2.0 * e);
      EXPECT_NEAR(pv::pv_normalised_dx(eta, x), dx, 5e-3) << eta << " " << x;
      const double de = (double(pv::pv_normalised(eta + e, x)) - pv::pv_normalised(eta - e, x)) / (2.0 * e);
      EXPECT_NEAR(pv::pv_normalised_deta(x), de, 1e-3);
      const double du = (double(pv::pv_unit_height(eta + e, x)) - pv::pv_unit_height(eta - e, x)) / (2.0 * e);
      EXPECT_NEAR(pv::pv_unit_height_deta(x), du, 1e-3);
    }
  }
}

// The normalised profile has unit area in units of H (t = offset / H).
TEST(CyclesPseudoVoigt, NormalisedProfileHasUnitArea) {
  for (float eta : {0.0f, 0.5f, 1.0f}) {
    const double step = 1e-3, limit = 4000.0;
    double sum = 0.0;
    for (double t = -limit; t <= limit; t += step) sum += pv::pv_normalised(eta, static_cast<float>(t * t));
    sum *= step;
    // The Lorentzian tail beyond the limit: (2/pi) / (2 limit) per side.
    const double tail = eta * 2.0 / (3.14159265358979 * 2.0 * limit);
    EXPECT_NEAR(sum + tail, 1.0, 1e-4) << eta;
  }
}

TEST(CyclesPseudoVoigt, SplitIntoVoigtWidths) {
  float hg = -1.0f, hl = -1.0f;
  // Pure Lorentzian: the breadth formula gives a slightly negative Gaussian
  // width, which must come out as zero.
  pv::breadth_to_gauss_lorentz(0.2f, 1.0f, hg, hl);
  EXPECT_EQ(hg, 0.0f);
  EXPECT_NEAR(hl, 0.2f, 0.01f * 0.2f);
  // Pure Gaussian: a small Lorentzian part.
  pv::breadth_to_gauss_lorentz(0.2f, 0.0f, hg, hl);
  EXPECT_NEAR(hg, 0.2f, 0.01f);
  EXPECT_GT(hl, 0.0f);
  EXPECT_LT(hl, 0.01f * 0.2f);
  // eta above 1 takes the fallback.
  pv::breadth_to_gauss_lorentz(0.2f, 1.2f, hg, hl);
  EXPECT_EQ(hl, 0.0f);
  EXPECT_GE(hg, 0.0f);
  // (HG, HL) -> TCH -> split recovers the widths within 2 % of H.
  for (float f : {0.0f, 0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f}) {
    const float g0 = 0.2f * (1.0f - f), l0 = 0.2f * f;
    float h = 0.0f, eta = 0.0f;
    pv::tch_fwhm_eta(g0, l0, h, eta);
    pv::breadth_to_gauss_lorentz(h, eta, hg, hl);
    EXPECT_NEAR(hg, g0, 0.02f * h) << f;
    EXPECT_NEAR(hl, l0, 0.02f * h) << f;
    EXPECT_GE(hg, 0.0f);
    EXPECT_GE(hl, 0.0f);
  }
}

// H and the peak height of the TCH pseudo-Voigt against the Voigt profile
// of scipy over the whole range of HL / (HG + HL).
TEST(CyclesPseudoVoigt, AgainstScipyVoigtProfile) {
  std::ostringstream in;
  std::vector<std::pair<float, float>> widths;
  for (int i = 0; i <= 20; ++i) {
    const float f = static_cast<float>(i) / 20.0f;
    widths.emplace_back(0.15f * (1.0f - f), 0.15f * f);
    in << widths.back().first << " " << widths.back().second << "\n";
  }
  const auto r = klvr_test::run_python("tests/refinement/cycles/oracles/pv_voigt_fwhm.py", {}, in.str());
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream out(r.out);
  for (const auto& [hg, hl] : widths) {
    double fwhm = 0.0, peak = 0.0;
    ASSERT_TRUE(out >> fwhm >> peak);
    float h = 0.0f, eta = 0.0f;
    pv::tch_fwhm_eta(hg, hl, h, eta);
    EXPECT_NEAR(h, fwhm, 0.005 * fwhm) << hg << " " << hl;
    EXPECT_NEAR(pv::pv_normalised(eta, 0.0f) / h, peak, 0.015 * peak) << hg << " " << hl;
  }
}

TEST(CyclesPseudoVoigt, InstallFillsTheBuilderHooks) {
  t::reflection_hooks = t::Reflection_Hooks{};
  t::breadth_to_gauss_lorentz = nullptr;
  t::install_profile_hooks();
  EXPECT_EQ(t::reflection_hooks.tch_fwhm_eta, &pv::tch_fwhm_eta);
  EXPECT_NE(t::reflection_hooks.strain_broadening_laue, nullptr);
  EXPECT_NE(t::reflection_hooks.strain_broadening_model, nullptr);
  EXPECT_NE(t::reflection_hooks.size_broadening, nullptr);
  EXPECT_EQ(t::breadth_to_gauss_lorentz, &pv::breadth_to_gauss_lorentz);
  t::reflection_hooks = t::Reflection_Hooks{};
  t::breadth_to_gauss_lorentz = nullptr;
}

}  // namespace
