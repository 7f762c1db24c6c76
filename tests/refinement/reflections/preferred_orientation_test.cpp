// Preferred orientation and intensity corrections: the derivatives of
// every refined parameter against central differences of the corrected
// value, the model-code stops and the numeric cases of the models.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "tests/refinement/reflections/reflections_test_support.h"
#include "tests/refinement/unit_multipliers.h"

using namespace tessaro;

namespace {

// The tests drive the three correction routines, one per kind of pattern, on a single reflection
// in row 1 of phase 1 and pattern 1. Model codes and coefficients go in through the global
// parameter tables, while the fixture holds the metric g, the indices h and sin(theta). Everything
// runs through call(), which returns the corrected value and leaves the factor in CORR and, with
// the switch at 1, the derivatives in DERIV. check_derivatives numbers a list of parameters and
// compares DERIV with central differences of that value. The remaining tests use closed forms, a
// numerical cylinder transmission or the expected stop texts.
enum class Kind { cw, tof, ed };

class ReflectionsPreferredOrientation : public ::testing::Test {
 protected:
  void SetUp() override {
    reflections_test::start_run(1, 20, 20);
    reflections_test::set_phase(1, 4.0f, 4.0f, 6.0f, 90.0f, 90.0f, 90.0f, "P 4/m m m");
    g = phase_cells(1).GR;
    phase_state.pr(1)(1) = {0.0f, 0.0f, 1.0f};
    // For the axis 0 0 1 the squared length under g is just g(3,3). A test that changes the cell
    // has to renew both g and this value.
    phase_pattern_state.pr_q(1)(1) = g(3, 3);
    // A direction unlike the 0 0 1 of pr, so that the two-axis tests do not work with the same
    // axis twice.
    phase_pattern_state.pref_hkl(1)(1)[1] = {1.0f, 1.0f, 0.0f, 0.0f};
    phase_pattern_parameters.value(1, 2, 1) = 0.7f;  // Bov
    // The TOF reflection's d, |F|^2, the bank and its coefficients.
    refs_at(1, 4, 1) = 1.6f;
    ff(1, 1) = 250.0f;
    // Slot 9 holds 2 sin(theta) of the bank, so 1.7 belongs with the 0.85 given to the
    // coefficients below. The wavelength follows as d times it, 1.6 * 1.7 = 2.72.
    pattern_parameters.value(9, 1) = 1.7f;
    cylinder_absorption_coefficients(0.85f);
  }

  // The value passed is the reflection's |F|^2, which drives the
  // time-of-flight extinction too, as in the cycles.
  float call(Kind kind, int component, float value, int sw) {
    // hh is 1/d^2 and ss is (sin(theta)/lambda)^2. For 1 2 3 in the 4 4 6 cell, hh = 1/16 + 4/16 +
    // 9/36 = 0.5625 and ss = 0.1406.
    const float hh = hvec_len2(), ss = hh / 4.0f;
    ff(1, 1) = value;
    switch (kind) {
      // Only this routine takes the component and sin(theta); for the other two kinds the
      // component argument has no effect. Each routine changes value in place.
      case Kind::cw: preferred_orientation_cw(1, component, 1, 1, hh, ss, h, g, sinth, value, sw); break;
      case Kind::tof: preferred_orientation_tof(1, 1, 1, hh, ss, h, g, value, sw); break;
      case Kind::ed: preferred_orientation_ed(1, 1, 1, hh, ss, h, g, value, sw); break;
    }
    return value;
  }
  float hvec_len2() const {
    float s = 0.0f;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) s += h(i) * g(i, j) * h(j);
    return s;
  }

  // Value and refinement number are reached through separate functions because they need not share
  // a table: the wavelength ratio keeps its value in ratio_pair and its number in slot 13.
  struct Param {
    const char* name;
    std::function<float&()> ref;
    std::function<int&()> number;
  };
  Param phase_slot(const char* name, int slot) {
    return {name, [slot]() -> float& { return phase_pattern_parameters.value(1, slot, 1); },
            [slot]() -> int& { return phase_pattern_parameters.number(1, slot, 1); }};
  }
  Param pattern_slot(const char* name, int slot) {
    return {name, [slot]() -> float& { return pattern_parameters.value(slot, 1); },
            [slot]() -> int& { return pattern_parameters.number(slot, 1); }};
  }

  // Each parameter refined as number 1, 2, ...: the derivative must be
  // the accumulated 2.0 (a structural derivative of |F|^2) carried through
  // the corrections, 2 d value / d|F|^2, plus the central difference.
  void check_derivatives(Kind kind, int component, std::vector<Param> params) {
    // One entry more than there are parameters, so that the last one shows the carried-through
    // part alone.
    run_control.nref_par = static_cast<int>(params.size()) + 1;
    for (std::size_t i = 0; i < params.size(); ++i) params[i].number() = static_cast<int>(i) + 1;
    // Has to follow the numbering, since it goes by which slots have a number.
    klvr_test::unit_multipliers_where_numbered();
    const float f2 = 250.0f;
    // Slope of the corrected value against |F|^2, from points 1% either side: 0.02 * 250 = 5 is
    // the distance between them. It is measured, not taken from CORR, because extinction makes the
    // factor itself depend on |F|^2.
    const double through = (static_cast<double>(call(kind, component, 1.01f * f2, 0)) -
                            call(kind, component, 0.99f * f2, 0)) /
                           (0.02 * f2);
    // DERIV is filled before the one call with the switch at 1. The later calls pass 0, so the
    // result stays intact while the parameters are moved.
    deriv.fill(2.0f);
    const float v0 = call(kind, component, f2, 1);
    // Read at once, because every later call writes CORR again.
    const float c0 = corr(1, 1);
    EXPECT_NEAR(v0, f2 * c0, 1e-6f * std::fabs(v0));
    // The last entry has no parameter: only carried through.
    EXPECT_NEAR(deriv(static_cast<int>(params.size()) + 1), 2.0 * through, 1e-3 * std::fabs(through) + 1e-12);
    for (std::size_t i = 0; i < params.size(); ++i) {
      float& p = params[i].ref();
      const float keep = p;
      // The step is 1% of the value but at least 0.001, so a parameter that is zero or very small
      // still moves: 0.35 gives 0.0035, 0.05 gives 0.001.
      const float step = std::max(1e-2f * std::fabs(keep), 1e-3f);
      p = keep + step;
      const double vp = call(kind, component, f2, 0);
      p = keep - step;
      const double vm = call(kind, component, f2, 0);
      // The saved value is put back, not the step added again, so rounding cannot shift the
      // starting point of the next parameter.
      p = keep;
      const double fd = (vp - vm) / (2.0 * static_cast<double>(step));
      const double got = deriv(static_cast<int>(i) + 1) - 2.0 * through;
      // The part scaled by v0 allows for rounding in single precision, which dominates when the
      // difference itself is close to zero.
      EXPECT_NEAR(got, fd, 2e-3 * std::fabs(fd) + 2e-5 * std::fabs(v0)) << params[i].name;
    }
    // Clears the numbers so that a later check in the same test starts with only its own
    // parameters refined.
    for (auto& q : params) q.number() = 0;
  }

  // A copy of the cell's reciprocal metric, not a reference: it goes stale when set_phase is
  // called again.
  rt::Mat3<float> g;
  rt::Vec3<float> h{1.0f, 2.0f, 3.0f};
  float sinth = 0.45f;
};

TEST_F(ReflectionsPreferredOrientation, DerivativesMatchDifferencesForEveryModel) {
  struct Case {
    const char* name;
    Kind kind;
    int nori;
  };
  for (const Case& c :
       {Case{"cw exponential", Kind::cw, 0}, Case{"cw March", Kind::cw, 1}, Case{"tof exponential", Kind::tof, 0},
        Case{"tof March", Kind::tof, 1}, Case{"ed exponential", Kind::ed, 0}, Case{"ed March", Kind::ed, 1}}) {
    SCOPED_TRACE(c.name);
    pattern_control.nor(1) = c.nori;
    // Neither start value is neutral. G1 = 0 switches the exponential model off and G1 = 1 the
    // March model, since G2 + (1 - G2) * 1 = 1.
    phase_pattern_parameters.value(1, 12, 1) = c.nori == 0 ? 0.35f : 0.8f;
    phase_pattern_parameters.value(1, 13, 1) = 0.2f;
    check_derivatives(c.kind, 1, {phase_slot("Bov", 2), phase_slot("G1", 12), phase_slot("G2", 13)});
  }
}

TEST_F(ReflectionsPreferredOrientation, SeveralAxesDerivativesForAxisG1AndFraction) {
  phase_pattern_state.naxes(1)(1) = 2;
  phase_pattern_state.n_int_steps(1)(1) = 5;
  phase_pattern_parameters.value(1, 85, 1) = 0.7f;   // G1 axis 1
  phase_pattern_parameters.value(1, 86, 1) = 0.35f;  // fraction axis 1
  phase_pattern_parameters.value(1, 87, 1) = 1.3f;   // G1 axis 2
  for (int nori : {2, 3}) {
    SCOPED_TRACE(nori);
    pattern_control.nor(1) = nori;
    check_derivatives(Kind::cw, 1,
                      {phase_slot("G1 axis 1", 85), phase_slot("fraction 1", 86), phase_slot("G1 axis 2", 87)});
  }
  // Time of flight is checked with code 2 only; code 3 stops the run there.
  pattern_control.nor(1) = 2;
  check_derivatives(Kind::tof, 1,
                    {phase_slot("G1 axis 1", 85), phase_slot("fraction 1", 86), phase_slot("G1 axis 2", 87)});
}

TEST_F(ReflectionsPreferredOrientation, WavelengthRatioAndMicroabsorptionDerivatives) {
  // Component 2 is weighted by the second entry, 0.48. The first stays at 1 and has no derivative.
  pattern_control.ratio_pair(1) = {1.0f, 0.48f};
  pattern_control.job(1) = 0;
  pattern_control.ilo(1) = 0;
  pattern_blocks.more(1) = 1;
  pattern_parameters.value(10, 1) = 0.1f;
  pattern_parameters.value(11, 1) = 0.3f;
  pattern_parameters.value(12, 1) = 0.25f;
  Param ratio{"Lambda_rat", []() -> float& { return pattern_control.ratio_pair(1)[1]; },
              []() -> int& { return pattern_parameters.number(13, 1); }};
  check_derivatives(Kind::cw, 2, {ratio, pattern_slot("P0", 10), pattern_slot("Cp", 11), pattern_slot("Tau", 12)});
  // The first component's weight is fixed at 1: no derivative.
  run_control.nref_par = 1;
  // check_derivatives has cleared this number. Without setting it again, the zero expected below
  // would hold for any component.
  pattern_parameters.number(13, 1) = 1;
  deriv.fill(0.0f);
  call(Kind::cw, 1, 3.0f, 1);
  EXPECT_EQ(deriv(1), 0.0f);
}

TEST_F(ReflectionsPreferredOrientation, TimeOfFlightAbsorptionAndExtinctionDerivatives) {
  phase_pattern_parameters.value(1, 41, 1) = 0.12f;
  phase_pattern_parameters.value(1, 42, 1) = 0.05f;
  // Extinction is off here, so the absorption models are checked by themselves.
  phase_pattern_parameters.value(1, 17, 1) = 0.0f;
  for (int iab : {1, 2, 3, 4}) {
    SCOPED_TRACE(iab);
    pattern_control.iabscor(1) = iab;
    std::vector<Param> ps = {phase_slot("c41", 41)};
    // c42 keeps its value of 0.05 throughout but is refined under model 1 only.
    if (iab == 1) ps.push_back(phase_slot("c42", 42));
    check_derivatives(Kind::tof, 1, ps);
  }
  // Lobanov form beyond x = 3.
  pattern_control.iabscor(1) = 4;
  // x is c41 times the wavelength: 1.4 * 2.72 = 3.81, and the 1% step down still leaves it above
  // 3. The earlier 0.12 gives 0.33.
  phase_pattern_parameters.value(1, 41, 1) = 1.4f;
  check_derivatives(Kind::tof, 1, {phase_slot("c41 x>3", 41)});
  // Extinction on both sides of x_e = 1 (volume 96, lambda 2.72).
  pattern_control.iabscor(1) = 0;
  // This is where the value is no longer proportional to |F|^2, so the carried-through part
  // differs from 2 * CORR.
  for (float c17 : {0.3f, 200.0f}) {
    SCOPED_TRACE(c17);
    phase_pattern_parameters.value(1, 17, 1) = c17;
    check_derivatives(Kind::tof, 1, {phase_slot("c17", 17)});
  }
}

// The accurate cylinder form of a bank (x = muR at the reflection's
// wavelength) against the transmission integrated over the cross section.
TEST_F(ReflectionsPreferredOrientation, TimeOfFlightCylinderAbsorptionIsTheCylinderTransmission) {
  phase_pattern_parameters.value(1, 2, 1) = 0.0f;
  phase_pattern_parameters.value(1, 42, 1) = 0.0f;
  for (float bank : {40.0f, 90.0f, 145.0f}) {
    const float s = std::sin(bank / 2.0f * 0.017453292519943295f);
    // Slot 9 and the coefficients both depend on the bank and have to change together, or the
    // wavelength and the absorption form would belong to different angles.
    pattern_parameters.value(9, 1) = 2.0f * s;
    cylinder_absorption_coefficients(s);
    for (float mu : {0.5f, 1.5f, 2.5f, 4.0f}) {
      // Inverts x = c41 * lambda. For a bank at 90 degrees lambda = 1.6 * 1.4142 = 2.263, so muR
      // 1.5 needs c41 = 0.663.
      phase_pattern_parameters.value(1, 41, 1) = mu / (1.6f * 2.0f * s);  // over lambda = d T
      pattern_control.iabscor(1) = 0;
      call(Kind::tof, 1, 1.0f, 0);
      // The factor without absorption, by which the next one is divided, so that only the
      // transmission is compared.
      const float without = corr(1, 1);
      pattern_control.iabscor(1) = 4;
      call(Kind::tof, 1, 1.0f, 0);
      EXPECT_NEAR(corr(1, 1) / without / reflections_test::cylinder_transmission(mu, bank), 1.0, 0.005)
          << "muR " << mu << " bank " << bank;
    }
  }
}

TEST_F(ReflectionsPreferredOrientation, NumericCasesOfTheModels) {
  phase_pattern_parameters.value(1, 2, 1) = 0.0f;
  // Perpendicular to the axis under the exponential model.
  h = rt::Vec3<float>(1.0f, 0.0f, 0.0f);
  pattern_control.nor(1) = 0;
  phase_pattern_parameters.value(1, 12, 1) = 0.3f;
  phase_pattern_parameters.value(1, 13, 1) = 0.0f;
  call(Kind::cw, 1, 1.0f, 0);
  // The angle to the axis is 90 degrees, and (pi/2)^2 = 2.4674 gives exp(0.740) = 2.096. Every
  // tetragonal equivalent of 1 0 0 is also perpendicular to c, so averaging changes nothing.
  EXPECT_FLOAT_EQ(corr(1, 1), std::exp(0.3f * 2.4674013f));
  // Along the axis under March, energy dispersion: G2 + (1 - G2) G1^-3.
  h = rt::Vec3<float>(0.0f, 0.0f, 2.0f);
  pattern_control.nor(1) = 1;
  phase_pattern_parameters.value(1, 12, 1) = 0.8f;
  phase_pattern_parameters.value(1, 13, 1) = 0.1f;
  call(Kind::ed, 1, 1.0f, 0);
  // With these numbers 0.1 + 0.9 / 0.512 = 1.858.
  EXPECT_NEAR(corr(1, 1), 0.1f + 0.9f / (0.8f * 0.8f * 0.8f), 1e-5f);
  // G1 = G2 = 0, not refined: P = 1 and CORR is the displacement factor.
  phase_pattern_parameters.value(1, 2, 1) = 0.5f;
  phase_pattern_parameters.value(1, 12, 1) = 0.0f;
  phase_pattern_parameters.value(1, 13, 1) = 0.0f;
  // G1^-3 has no finite value at G1 = 0, so the March case shows that two unrefined zeros count as
  // no texture.
  for (int nori : {0, 1}) {
    pattern_control.nor(1) = nori;
    call(Kind::cw, 1, 1.0f, 0);
    // h is still 0 0 2: hh = 4/36, and the factor is exp(-0.0278) = 0.973.
    EXPECT_FLOAT_EQ(corr(1, 1), std::exp(-2.0f * 0.5f * hvec_len2() / 4.0f));
  }
  // Several axes with one axis: its fraction is 1 whatever is stored.
  phase_pattern_parameters.value(1, 2, 1) = 0.0f;
  h = rt::Vec3<float>(1.0f, 2.0f, 3.0f);
  pattern_control.nor(1) = 2;
  phase_pattern_state.naxes(1)(1) = 1;
  phase_pattern_parameters.value(1, 85, 1) = 0.8f;
  phase_pattern_parameters.value(1, 86, 1) = 0.3f;
  call(Kind::cw, 1, 1.0f, 0);
  const float one_axis = corr(1, 1);
  phase_pattern_parameters.value(1, 86, 1) = 0.9f;
  call(Kind::cw, 1, 1.0f, 0);
  EXPECT_FLOAT_EQ(corr(1, 1), one_axis);
  // The single-axis model reads slots 12 and 13 instead of 85 and 86. Slot 13 is still 0 from the
  // step above, which makes the two models comparable.
  pattern_control.nor(1) = 1;
  phase_pattern_parameters.value(1, 12, 1) = 0.8f;
  call(Kind::cw, 1, 1.0f, 0);
  EXPECT_NEAR(corr(1, 1), one_axis, 1e-6f);  // the March model with G2 = 0
}

// The exponential model averaged over the members of the form, as the
// March model is: a cubic (2 0 0) with the axis [0 0 1] has four members
// perpendicular to it and two along it, whichever member names the row
// (an energy-dispersive pattern takes H alone).
TEST_F(ReflectionsPreferredOrientation, ExponentialModelIsAveragedOverTheForm) {
  reflections_test::set_phase(1, 4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f, "P m -3 m");
  // The new cubic cell leaves the metric and axis length from SetUp out of date, so both are taken
  // again.
  g = phase_cells(1).GR;
  phase_pattern_state.pr_q(1)(1) = g(3, 3);
  phase_pattern_parameters.value(1, 2, 1) = 0.0f;
  pattern_control.nor(1) = 0;
  phase_pattern_parameters.value(1, 12, 1) = 0.3f;
  phase_pattern_parameters.value(1, 13, 1) = 0.2f;
  const double e90 = std::exp(0.3 * 2.4674011002723395);  // alpha = 90 degrees
  // With e90 = 2.096 the average over the six members is (4 * 2.096 + 2) / 6 = 1.731, and 0.2 +
  // 0.8 * 1.731 = 1.585.
  const double want = 0.2 + 0.8 * (4.0 * e90 + 2.0) / 6.0;
  for (const rt::Vec3<float> member : {rt::Vec3<float>(2.0f, 0.0f, 0.0f), rt::Vec3<float>(0.0f, 0.0f, 2.0f),
                                       rt::Vec3<float>(0.0f, -2.0f, 0.0f)}) {
    h = member;
    for (const Kind kind : {Kind::cw, Kind::tof}) {
      call(kind, 1, 1.0f, 0);
      EXPECT_NEAR(corr(1, 1), want, 2e-6 * want) << h(1) << ' ' << h(2) << ' ' << h(3);
    }
  }
  h = rt::Vec3<float>(2.0f, 0.0f, 0.0f);
  call(Kind::ed, 1, 1.0f, 0);
  // Without averaging, the perpendicular 2 0 0 gives 0.2 + 0.8 * 2.096 = 1.877 instead of 1.585.
  EXPECT_NEAR(corr(1, 1), 0.2 + 0.8 * e90, 2e-6 * e90);
  // and its derivatives as those of the average
  check_derivatives(Kind::cw, 1, {phase_slot("Pref1", 12), phase_slot("Pref2", 13)});
}

TEST_F(ReflectionsPreferredOrientation, TimeOfFlightSeriesBelowTheLimit) {
  phase_pattern_parameters.value(1, 2, 1) = 0.0f;
  pattern_control.iabscor(1) = 1;
  phase_pattern_parameters.value(1, 41, 1) = 0.0f;
  phase_pattern_parameters.value(1, 42, 1) = 0.001f;
  call(Kind::tof, 1, 1.0f, 0);
  // At 0.001 the expected value is the series, at 0.0011 the closed form. For small arguments the
  // closed form subtracts two nearly equal numbers and loses digits in single precision.
  EXPECT_FLOAT_EQ(corr(1, 1), 1.0f - 0.001f * (1.0f - 2.0f * 0.001f / 3.0f));
  phase_pattern_parameters.value(1, 42, 1) = 0.0011f;
  call(Kind::tof, 1, 1.0f, 0);
  EXPECT_FLOAT_EQ(corr(1, 1), (1.0f - std::exp(-2.0f * 0.0011f)) / (2.0f * 0.0011f));
}

TEST_F(ReflectionsPreferredOrientation, NoDerivativesLeavesTheVectorAlone) {
  run_control.nref_par = 3;
  // Bov is numbered and so would get a derivative; only the switch at 0 keeps the 7.0 in place.
  phase_pattern_parameters.number(1, 2, 1) = 1;
  deriv.fill(7.0f);
  call(Kind::cw, 1, 3.0f, 0);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(deriv(i), 7.0f);
}

TEST_F(ReflectionsPreferredOrientation, ZeroMarchCoefficientIsFinite) {
  phase_pattern_parameters.value(1, 12, 1) = 0.0f;
  // A non-zero G2 and a refined G1 keep this apart from the case where both are zero and the
  // correction is simply 1.
  phase_pattern_parameters.value(1, 13, 1) = 0.2f;
  run_control.nref_par = 1;
  phase_pattern_parameters.number(1, 12, 1) = 1;
  for (int nori : {1, 2, 3}) {
    pattern_control.nor(1) = nori;
    // Codes 2 and 3 take the G1 of their first axis from slot 85, so it is zeroed along with slot
    // 12.
    phase_pattern_parameters.value(1, 85, 1) = 0.0f;
    deriv.fill(0.0f);
    const float v = call(Kind::cw, 1, 1.0f, 1);
    EXPECT_TRUE(std::isfinite(v)) << nori;
    EXPECT_TRUE(std::isfinite(deriv(1))) << nori;
  }
}

TEST_F(ReflectionsPreferredOrientation, IllegalModelCodesStopWithTheirTexts) {
  struct Case {
    Kind kind;
    int nori;
    const char* text;
  };
  for (const Case& c :
       {Case{Kind::ed, 2, "P.Orient. Model not available"}, Case{Kind::ed, 3, "Illegal value of NORI"},
        Case{Kind::tof, 3, "Illegal value of NORI for TOF"}, Case{Kind::tof, 4, "Illegal value of NORI"},
        Case{Kind::cw, -1, "Illegal value of NORI"}, Case{Kind::cw, 4, "Illegal value of NORI"}}) {
    std::string shown;
    Sink_Bodies bodies;
    bodies.stop_warning = [&](std::string_view t, std::int32_t) { shown = std::string(t); };
    install_sink_bodies(bodies);
    pattern_control.nor(1) = c.nori;
    // Keeps G1 away from zero, the value at which a model may count as no texture.
    phase_pattern_parameters.value(1, 12, 1) = 0.5f;
    EXPECT_THROW(call(c.kind, 1, 1.0f, 0), rt::ProgramStopped) << c.nori;
    // The trim drops trailing blanks only; the leading blank is part of the expected text.
    EXPECT_EQ(std::string(rt::trim(shown)), std::string(" ") + c.text);
    // The installed function refers to shown, which ends with this pass of the loop, so it must be
    // removed before then.
    reset_sink_bodies();
  }
}

}  // namespace
