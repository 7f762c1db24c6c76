// The values of a new reflection: layer factors and broadening, starting
// intensities of profile-matching phases, individually treated reflections,
// the time-of-flight cross-over position, dropped components and the
// routines it cannot do without.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/reflections/reflections_utilities.h"
#include "library/tables/tof_profiles.h"
#include "tests/refinement/reflections/reflections_test_support.h"

using namespace tessaro;

namespace {

class ReflectionsNewReflection : public ::testing::Test {
 protected:
  void SetUp() override {
    reflections_test::start_run(1, 50, 20);
    reflections_test::set_phase(1, 4.0f, 4.0f, 9.0f, 90.0f, 90.0f, 90.0f, "P 4/m m m");
    auto& pc = pattern_control;
    pc.uni(1) = 0;
    pc.job(1) = 1;  // neutrons: L without polarisation
    pc.lambda1(1) = 1.5f;
    pc.lambda2(1) = 0.0f;
    pc.thmin(1) = 5.0f;
    pc.step(1) = 0.1f;
    pc.thmax(1) = 150.0f;
    phase_state.npr(1)(1) = 7;
    phase_pattern_parameters.value(1, 1, 1) = 2.0f;   // scale
    phase_pattern_parameters.value(1, 5, 1) = 0.01f;  // W
    ctx.x_lo = 5.0f;
    ctx.x_hi = 150.0f;
    ctx.max_reflx = 50;
  }
  int store(int h, int k, int l, int mult = 4) {
    New_Reflection_Input in;
    in.v = rt::Vec3<float>(static_cast<float>(h), static_cast<float>(k), static_cast<float>(l));
    in.s = klvr_reflections_utilities::hs_r(in.v, phase_cells(1));
    in.h = h;
    in.k = k;
    in.l = l;
    in.multiplicity = mult;
    store_new_reflection(in, ctx, r);
    return r;
  }
  static float lorentz(int i) {
    float l = 0.0f;
    const float q = refs_at(i, 4, 1);
    lorentz_absorption_factor(1, 1, q, std::sqrt(q), std::sqrt(1.0f - q), refs_at(i, 2, 1), l, 1);
    return l;
  }
  New_Reflection_Context ctx;
  int r = 0;
};

TEST_F(ReflectionsNewReflection, LayerOrderAndLayerBroadening) {
  phase_state.layer_axis(1) = 3;
  phase_state.layer_order(1) = 3;
  const int a = store(0, 0, 3);
  const int b = store(1, 0, 3);
  EXPECT_FLOAT_EQ(refs_at(a, 3, 1), lorentz(a) * 3.0f);
  EXPECT_FLOAT_EQ(refs_at(b, 3, 1), lorentz(b));
  // B = l c*^2 d widens the Gaussian width of 1 0 3 only.
  const float hg_a = halfg(a, 1), hg_b = halfg(b, 1);
  phase_state.layer_axis(1) = 0;
  r = 0;
  store(0, 0, 3);
  store(1, 0, 3);
  EXPECT_FLOAT_EQ(halfg(1, 1), hg_a);
  const float q = refs_at(2, 4, 1), cos2 = 1.0f - q;
  const float d = 1.0f / std::sqrt(1.0f / 16.0f + 9.0f / 81.0f);
  const float bl = 3.0f / 81.0f * d * 114.59156f * 1.5f;
  EXPECT_NEAR(hg_b * hg_b - halfg(2, 1) * halfg(2, 1), bl * bl / cos2, 1e-4f);
  EXPECT_FLOAT_EQ(refs_at(2, 3, 1), lorentz(2));
}

// A negative Lorentzian width is fixed at 1e-10 when the reflection is
// made, as the cycles fix it, so that a reflection the cycles never reach
// (beyond the last point's window) lists a finite width and mixing.
TEST_F(ReflectionsNewReflection, NegativeLorentzianWidthIsFixedAsInTheCycles) {
  phase_pattern_parameters.value(1, 16, 1) = -0.05f;  // Y: HL = Y / cos(theta) < 0
  const int a = store(1, 0, 3);
  ASSERT_GE(a, 1);
  EXPECT_EQ(halfl(a, 1), 1.0e-10f);
  EXPECT_TRUE(std::isfinite(refs_at(a, 1, 1))) << refs_at(a, 1, 1);
  EXPECT_TRUE(std::isfinite(gam(a, 1)));
  EXPECT_NEAR(refs_at(a, 1, 1), halfg(a, 1), 1e-6f * halfg(a, 1));
}

TEST_F(ReflectionsNewReflection, StartingIntensityOfProfileMatchingPhases) {
  phase_control.jbt(1) = 2;
  pattern_input.npts(1) = 20;
  pattern_input.const_step(1) = 1;
  for (int i = 1; i <= 20; ++i) {
    txv(i, 1) = 5.0f + 0.1f * static_cast<float>(i - 1);
    y(i, 1) = 100.0f;
    bk(i, 1) = 100.0f;  // the profile equals the background
  }
  const int i = store(1, 0, 0);
  EXPECT_FLOAT_EQ(ff(i, 1), 0.001f / (refs_at(i, 3, 1) * 2.0f * corr(i, 1) * 4.0f));
  // With atoms the structure-factor routine gives it.
  phase_control.nat(1) = 3;
  reflections_test::f_table[{1, 1, 0}] = 42.5f;
  const int j = store(1, 1, 0);
  EXPECT_FLOAT_EQ(ff(j, 1), 42.5f);
}

// ICOD of a special reflection is the first of its three slots, after the
// phase's further parameters (two TLS lines here: slots 98, 99); the later
// matching entry wins. Its own Gaussian width and shift enter the set-up's
// width and position, as the cycle's take them (the code had once been
// counted from slot 1: the scale, Bov and U).
TEST_F(ReflectionsNewReflection, IndividuallyTreatedReflectionsGetTheirOwnSlots) {
  reflections_test::set_special_reflections(1, 1, {{1, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}});
  phase_control.furth(1) = 2;
  phase_control.isp_ref0(1) = 99;
  phase_pattern_parameters.value(1, 106, 1) = 0.03f;  // D-HG^2
  phase_pattern_parameters.value(1, 108, 1) = 0.05f;  // Shift
  const int a = store(1, 0, 0);
  const int b = store(1, 1, 0);
  EXPECT_EQ(spec_ref(a, 1), 1);
  EXPECT_EQ(icod(a, 1), 99 + 3 * 2 + 1);
  EXPECT_EQ(spec_ref(b, 1), 0);
  EXPECT_EQ(icod(b, 1), 0);
  phase_state.nsp_ref(1)(1) = 0;
  const int c = store(1, 0, 0);
  EXPECT_NEAR(halfg(a, 1) * halfg(a, 1) - halfg(c, 1) * halfg(c, 1), 0.03f, 1e-6f);
  EXPECT_NEAR(refs_at(a, 2, 1) - refs_at(c, 2, 1), 0.05f, 1e-5f);
}

// In an energy-dispersive pattern too (E = Dtt1 / d): a special
// reflection's own Gaussian width (squared), Lorentzian width (code 7) and
// shift enter the set-up's widths and position, as the cycle's take them.
TEST_F(ReflectionsNewReflection, EnergyDispersiveSpecialReflectionsTakeTheirOwnTerms) {
  pattern_control.uni(1) = 2;
  pattern_blocks.dtt1_total(1) = 100.0f;
  ctx.x_lo = 1.0f;
  ctx.x_hi = 200.0f;
  reflections_test::set_special_reflections(1, 1, {{1, 0, 0, 0}});
  phase_control.isp_ref0(1) = 97;
  phase_pattern_parameters.value(1, 98, 1) = 0.03f;   // D-HG^2
  phase_pattern_parameters.value(1, 99, 1) = 0.02f;   // D-HL
  phase_pattern_parameters.value(1, 100, 1) = 0.05f;  // Shift
  for (int code : {7, 5}) {
    SCOPED_TRACE("code " + std::to_string(code));
    phase_state.npr(1)(1) = code;
    r = 0;
    phase_state.nsp_ref(1)(1) = 1;
    const int a = store(1, 0, 0);
    phase_state.nsp_ref(1)(1) = 0;
    const int c = store(1, 0, 0);
    ASSERT_EQ(spec_ref(a, 1), 1);
    ASSERT_EQ(icod(a, 1), 98);
    EXPECT_NEAR(refs_at(a, 2, 1), 25.0f + 0.05f, 1e-4f);
    EXPECT_NEAR(refs_at(a, 2, 1) - refs_at(c, 2, 1), 0.05f, 1e-5f);
    if (code == 7) {
      EXPECT_NEAR(halfg(a, 1) * halfg(a, 1) - halfg(c, 1) * halfg(c, 1), 0.03f, 1e-6f);
      EXPECT_NEAR(halfl(a, 1) - halfl(c, 1), 0.02f, 1e-6f);
    } else {
      EXPECT_NEAR(refs_at(a, 1, 1) * refs_at(a, 1, 1) - refs_at(c, 1, 1) * refs_at(c, 1, 1), 0.03f, 1e-6f);
    }
  }
}

// An energy-dispersive width is formed as the cycle forms it: the size
// term (Ls) enters the Lorentzian width of code 7 and no width of the other
// codes, whose H^2 = W + GauSiz + V E + U E^2.
void size_term(int, int, int, float, float, float, int, float& result, float) { result = 0.04f; }
TEST_F(ReflectionsNewReflection, EnergyDispersiveWidthsTakeTheSizeTermAsTheCycleDoes) {
  pattern_control.uni(1) = 2;
  pattern_blocks.dtt1_total(1) = 100.0f;
  ctx.x_lo = 1.0f;
  ctx.x_hi = 200.0f;
  phase_pattern_parameters.value(1, 3, 1) = 2.0e-5f;  // U
  phase_pattern_parameters.value(1, 4, 1) = 1.0e-3f;  // V
  phase_pattern_parameters.value(1, 15, 1) = 0.0f;    // X
  phase_pattern_parameters.value(1, 16, 1) = 0.1f;    // Y
  phase_pattern_parameters.value(1, 34, 1) = 0.02f;   // GauSiz
  reflection_hooks.strain_broadening_model = size_term;
  const float e = 25.0f;  // 1 0 0 of a = 4 A: E = 100 / 4
  const float h2 = 0.01f + 0.02f + 1.0e-3f * e + 2.0e-5f * e * e;
  for (int code : {5, 1, 7}) {
    SCOPED_TRACE("code " + std::to_string(code));
    phase_state.npr(1)(1) = code;
    r = 0;
    const int a = store(1, 0, 0);
    ASSERT_EQ(a, 1);
    ASSERT_NEAR(refs_at(a, 2, 1), e, 1e-4f);
    if (code == 7) {
      EXPECT_NEAR(halfg(a, 1) * halfg(a, 1), h2, 1e-6f);
      EXPECT_NEAR(halfl(a, 1), 0.04f + 0.1f, 1e-6f);
    } else {
      EXPECT_NEAR(refs_at(a, 1, 1) * refs_at(a, 1, 1), h2, 1e-6f);
    }
  }
  reflection_hooks.strain_broadening_model = reflections_test::strain_model_zero;
}

TEST_F(ReflectionsNewReflection, DroppedComponentsAndDoublets) {
  ctx.x_hi = 20.0f;
  EXPECT_EQ(store(1, 0, 0), 0);  // 2theta 21.6 beyond the window
  ctx.x_hi = 150.0f;
  EXPECT_EQ(store(9, 0, 0), 0);               // sin^2 theta above 1
  pattern_control.lambda2(1) = 1.5f + 5e-7f;  // equal within 1e-6: one component
  EXPECT_EQ(store(1, 0, 0), 1);
  pattern_control.lambda2(1) = 1.52f;
  EXPECT_EQ(store(1, 0, 0), 3);
  EXPECT_EQ(unpack_reflection(irefs(2, 1)).component, 1);
  EXPECT_EQ(unpack_reflection(irefs(3, 1)).component, 2);
  EXPECT_GT(refs_at(3, 2, 1), refs_at(2, 2, 1));
  // A phase above 8 packs negative.
  New_Reflection_Input in;
  in.phase = 11;
  in.v = rt::Vec3<float>(1.0f, 0.0f, 0.0f);
  in.s = 0.125f;
  in.h = 1;
  phase_cells(11) = phase_cells(1);
  store_new_reflection(in, ctx, r);
  EXPECT_LT(irefs(r, 1), 0);
  EXPECT_EQ(unpack_reflection(irefs(r, 1)).phase, 11);
}

TEST_F(ReflectionsNewReflection, CrossOverPositionCarriesBothZeros) {
  auto& pc = pattern_control;
  pc.uni(1) = 1;
  pc.npr(1) = 10;
  pattern_parameters.value(1, 1) = 5.0f;     // Zero
  // Dtt1, Dtt1t and Dtt2t are the pattern's effective constants: the
  // control file's plus the resolution file's, here 9000 + 0 and so on.
  pattern_blocks.dtt1_total(1) = 9000.0f;
  pattern_parameters.value(4, 1) = -3.0f;  // Ztherm
  pattern_blocks.dtt1t_total(1) = 8900.0f;
  pattern_blocks.dtt2t_total(1) = 2.0f;
  pattern_parameters.value(7, 1) = 0.6f;     // Xcross
  pattern_parameters.value(8, 1) = 4.0f;     // Wcross
  pattern_parameters.value(9, 1) = 1.7f;
  ctx.zero = 11.0f;
  ctx.x_lo = 0.0f;
  ctx.x_hi = 1.0e6f;
  const int i = store(1, 0, 0);
  const float d = 4.0f;
  const float ne = 0.5f * klvr_tof_profiles::erfcc((0.6f - 1.0f / d) * 4.0f);
  EXPECT_FLOAT_EQ(refs_at(i, 2, 1), (5.0f + 9000.0f * d) * ne + (-3.0f + 8900.0f * d - 2.0f / d) * (1.0f - ne));
  EXPECT_EQ(ctx.zero, 0.0f);
  EXPECT_FLOAT_EQ(refs_at(i, 4, 1), d);
}

TEST_F(ReflectionsNewReflection, MissingRoutineStopsNamingIt) {
  reflection_hooks.tch_fwhm_eta = nullptr;
  std::string shown;
  Sink_Bodies bodies;
  bodies.stop_warning = [&](std::string_view t, std::int32_t) { shown = std::string(t); };
  install_sink_bodies(bodies);
  EXPECT_THROW(store(1, 0, 0), rt::ProgramStopped);
  reset_sink_bodies();
  EXPECT_NE(shown.find("tch_fwhm_eta"), std::string::npos);
}

}  // namespace
