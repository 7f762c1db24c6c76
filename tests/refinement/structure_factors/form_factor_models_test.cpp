// The multipole and sp-hybrid density models, the MPOL expansion and the
// dispatcher of the special atom types: special cases, symmetry under a
// reversed direction, the dipole integrals against quadrature and the
// derivatives of every slot.
// ctest-labels: oracle
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/special_form_factors.h"
#include "tests/refinement/structure_factors/kernel_fixture.h"
#include "tests/support/oracle.h"

namespace {

namespace t = tessaro;
using V3 = rt::Vec3<double>;
constexpr double four_pi = 12.566370614359172;

// Slot q of an atom keeps its derivatives at index q - 1: d1 for the real part, d2 for the
// imaginary part. Everything starts at zero, so an entry a model doesn't write reads as 0.
template <class T>
struct Result {
  T re = 0, im = 0;
  std::array<T, 64> d1{}, d2{};
};

enum class Model { multipole, sp_hybrid, dispatcher };

// The tests write an atom's parameters into the global state through set_model and slot, then
// evaluate one of three entry points through eval. That state outlives a call, and a model may
// write reduced phases back into it, so the order of slot writes and evaluations matters.
class FormFactorModels : public kernel_test::KernelRun {
 protected:
  // Atoms and form-factor records count from 1 but the arrays from 0, hence a - 1 and record 1 at
  // ff_object[0]. Call this before filling slots, because it clears slots 19 to 64.
  static void set_model(int a, const char* typ, std::array<int, 6> ns) {
    t::atom_texts.typ[static_cast<std::size_t>(a - 1)] = rt::FixedText<4>(typ);
    t::atom_state.ff_object_count = 1;
    t::atom_state.spc[static_cast<std::size_t>(a - 1)] = 1;
    t::atom_state.ff_object[0] = t::Ff_Object{};
    t::atom_state.ff_object[0].ns = ns;
    for (int q = 19; q <= 64; ++q) {
      t::atom_parameters.value(a, q) = 0.0f;
      // A parameter number of 0 marks a slot as not refined. The dispatcher passes on derivatives
      // only for numbered slots, so a test that expects some must set the number afterwards.
      t::atom_parameters.number(a, q) = 0;
    }
  }
  // Returns a reference to the stored single-precision parameter, so check_derivatives can have it
  // shifted in place while the model is evaluated again.
  static float& slot(int a, int q) { return t::atom_parameters.value(a, q); }

  template <class T>
  static Result<T> eval(Model m, int a, T s2, const rt::Vec3<T>& u, bool derivs = true) {
    Result<T> r;
    // Without derivatives both arrays stay empty optionals, and the model then runs for its value
    // alone. The difference quotients use this path.
    t::sf::Slot_Array<T> d1 = std::nullopt, d2 = std::nullopt;
    if (derivs) {
      d1 = rt::View1<T>(r.d1.data(), 64);
      d2 = rt::View1<T>(r.d2.data(), 64);
    }
    if (m == Model::multipole) t::sf::multipole_form_factor<T>(a, s2, u, r.re, r.im, d1, d2);
    else if (m == Model::sp_hybrid)
      t::sf::sp_hybrid_form_factor<T>(a, s2, u, r.re, r.im, d1, d2);
    else
      t::sf::multipolar_form_factor<T>(1, a, s2, u, r.re, r.im, d1, d2);
    return r;
  }

  // Both parts' derivatives by slots `from` .. `to`: double against central
  // differences (1e-6 relative), float against double (1e-4).
  static void check_derivatives(Model m, int a, double s2, const V3& u, int from, int to, const std::string& what) {
    const rt::Vec3<float> uf(static_cast<float>(u(1)), static_cast<float>(u(2)), static_cast<float>(u(3)));
    const Result<double> rd = eval<double>(m, a, s2, u);
    const Result<float> rf = eval<float>(m, a, static_cast<float>(s2), uf);
    // Sum of both parts as a common yardstick. One part can be nearly zero for some direction, and
    // a tolerance relative to that part alone would then be too tight.
    const double size = std::abs(rd.re) + std::abs(rd.im);
    EXPECT_NEAR(rf.re, rd.re, 1e-4 * size) << what;
    EXPECT_NEAR(rf.im, rd.im, 1e-4 * size) << what;
    for (int q = from; q <= to; ++q) {
      const auto kq = static_cast<std::size_t>(q - 1);
      for (int part = 0; part < 2; ++part) {
        // The lambda runs the double model at each shifted value of the slot. The two parts are
        // differentiated in separate passes because the helper takes one scalar function.
        const double fd = kernel_test::central_difference(slot(a, q), 1e-3, [&] {
          const Result<double> r = eval<double>(m, a, s2, u, false);
          return part == 0 ? r.re : r.im;
        });
        const double d = part == 0 ? rd.d1[kq] : rd.d2[kq];
        const double df = part == 0 ? rf.d1[kq] : rf.d2[kq];
        // The floor keeps the relative test meaningful when the derivative is close to zero. With
        // size = 2 it is 2e-3, so the allowed error never falls below 2e-9 plus the fixed 1e-12.
        const double scale = std::max(std::abs(fd), 1e-3 * size);
        EXPECT_NEAR(d, fd, 1e-6 * scale + 1e-12) << what << " slot " << q << (part == 0 ? " re" : " im");
        EXPECT_NEAR(df, d, 1e-4 * std::max(std::abs(d), size)) << what << " float, slot " << q;
      }
    }
  }

  // A MULT atom with every order present.
  static void full_multipole(int a) {
    // Slots 19 to 50 hold groups of 1, 1, 3, 5, 7 and 9 populations, each group followed by its
    // exponent.
    set_model(a, "MULT", {2, 4, 3, 4, 5, 6});
    // The factor (q * 7) % 11 spreads the populations over -0.2 to 0.3 with both signs. For q = 19
    // it is 133 % 11 = 1, which gives -0.15.
    for (int q = 19; q <= 50; ++q) slot(a, q) = 0.05f * static_cast<float>((q * 7) % 11) - 0.2f;
    // Must follow the loop above, which also filled the exponent slots with values that may be
    // negative, and a negative exponent switches its order off. Slot 22 becomes 2.5 + 0.25 * 2 =
    // 3.0.
    for (int q : {20, 22, 26, 32, 40, 50}) slot(a, q) = 2.5f + 0.25f * static_cast<float>(q % 5);
  }
};

TEST_F(FormFactorModels, MultipoleSpecialCases) {
  // A(00+) alone at Q = 0: a real monopole, 4 pi A00 d00 = A00.
  set_model(1, "MULT", {2, 4, 3, 4, 5, 6});
  // The exponent in slot 20 has to be valid but does not affect the result, since the normalised
  // <j0> is 1 at Q = 0 for any exponent.
  slot(1, 19) = 1.7f;
  slot(1, 20) = 3.0f;
  Result<double> r = eval<double>(Model::multipole, 1, 0.0, V3(0.2, 0.1, 0.9));
  EXPECT_NEAR(r.re, 1.7, 1e-6);  // single-precision constants
  EXPECT_EQ(r.im, 0.0);

  // Reversing u keeps the real part and turns the imaginary one.
  full_multipole(1);
  // Even orders do not change when u is reversed and odd orders change sign. The real part
  // therefore comes from the even orders and the imaginary part from the odd ones.
  const V3 u(0.3, -0.4, 0.6), mu(-0.3, 0.4, -0.6);
  const Result<double> a = eval<double>(Model::multipole, 1, 0.05, u), b = eval<double>(Model::multipole, 1, 0.05, mu);
  EXPECT_NEAR(a.re, b.re, 1e-12);
  EXPECT_NEAR(a.im, -b.im, 1e-12);
  // Guards the symmetry check: two zero imaginary parts would pass it without testing anything.
  EXPECT_GT(std::abs(a.im), 1e-3);

  // A negative exponent switches its order off, derivatives included.
  slot(1, 32) = -1.0f;
  // Slots 27 to 31 still hold their populations here, so only the exponent of -1 in slot 32 can
  // remove the order.
  const Result<double> off = eval<double>(Model::multipole, 1, 0.05, u);
  for (int q = 27; q <= 32; ++q) EXPECT_EQ(off.d1[static_cast<std::size_t>(q - 1)], 0.0) << q;
  for (int q = 27; q <= 31; ++q) slot(1, q) = 0.0f;
  // With the populations cleared the exponent is made valid again. The order now contributes
  // nothing by the ordinary route, which gives the reference for the switched-off case.
  slot(1, 32) = 3.0f;
  const Result<double> zero_pop = eval<double>(Model::multipole, 1, 0.05, u);
  EXPECT_NEAR(off.re, zero_pop.re, 1e-12);
}

TEST_F(FormFactorModels, MultipoleDerivativesOfEverySlot) {
  full_multipole(1);
  check_derivatives(Model::multipole, 1, 0.05, V3(0.3, -0.4, 0.6), 19, 50, "MULT");
  // Odd populations at zero still have their derivatives.
  for (int q : {23, 24, 25, 33, 36, 39}) slot(1, q) = 0.0f;
  // The derivative by a population does not depend on that population, so it survives at zero. A
  // shortcut that skipped an order with empty populations would fail here, while slot 26, the
  // exponent, does have a zero derivative.
  check_derivatives(Model::multipole, 1, 0.12, V3(-0.5, 0.2, 0.1), 23, 26, "MULT, odd at zero");
}

TEST_F(FormFactorModels, SpHybridSpecialCases) {
  // s2 is the square of sin(theta)/lambda, so 0.04 means s = 0.2 and q = 4 pi s, about 2.513. The
  // radial integrals take q, the models take s2.
  const double s2 = 0.04, q = 4 * M_PI * 0.2;
  // Slater model: np = 2, ns = 1.
  set_model(1, "DISP", {2, 1, -1, 0, 0, 0});
  slot(1, 19) = 0.9f;
  slot(1, 27) = 3.0f;
  slot(1, 28) = 2.0f;
  std::array<double, 3> jp{}, djp{}, js{}, djs{};
  // The p shell needs <j0> and <j2>, stored in jp[0] and jp[1]. The s shell below needs <j0> only,
  // hence its lmax of 0.
  t::sf::slater_radial_integrals<double>(2, 2, 3.0, q, rt::View1<double>(jp.data(), 3),
                                         rt::View1<double>(djp.data(), 3));
  t::sf::slater_radial_integrals<double>(1, 0, 2.0, q, rt::View1<double>(js.data(), 3),
                                         rt::View1<double>(djs.data(), 3));

  slot(1, 25) = 1.0f;  // A(00+) alone: a spherical s density
  Result<double> r = eval<double>(Model::sp_hybrid, 1, s2, V3(0, 0, 1));
  EXPECT_NEAR(r.re, 0.9 * js[0], 1e-7);
  EXPECT_EQ(r.im, 0.0);

  slot(1, 25) = 0.0f;
  // The amplitude is 2 on purpose: the expected value has no factor for it, because the model
  // divides by the norm of all amplitudes.
  slot(1, 23) = 2.0f;  // A(10+) alone
  const V3 u(0.3, 0.4, 0.5);
  r = eval<double>(Model::sp_hybrid, 1, s2, u);
  const double y20 = t::sf::real_harmonic<double>(2, 0, 1, u);
  // Along z y20 is 0.6308, and 4 pi * 0.2523133 * 0.6308 = 2, which is the <j0> - 2 <j2> of an
  // axial p orbital. The general direction used here tests the harmonic as well.
  EXPECT_NEAR(r.re, 0.9 * (jp[0] - four_pi * 0.2523133 * jp[1] * y20), 1e-7);
  EXPECT_EQ(r.im, 0.0);

  // Every amplitude and phase: u reversed keeps f_re and turns f_im.
  slot(1, 20) = 0.5f;
  slot(1, 21) = -0.4f;
  slot(1, 22) = 370.0f;
  slot(1, 24) = -10.0f;
  slot(1, 25) = 0.7f;
  slot(1, 26) = 33.0f;
  // This call also reduces the phases in the stored slots, so the 370 in slot 22 is already 10
  // when the reversed direction is evaluated.
  const Result<double> a = eval<double>(Model::sp_hybrid, 1, s2, u);
  const Result<double> b = eval<double>(Model::sp_hybrid, 1, s2, V3(-0.3, -0.4, -0.5));
  EXPECT_NEAR(a.re, b.re, 1e-12);
  EXPECT_NEAR(a.im, -b.im, 1e-12);
  EXPECT_GT(std::abs(a.im), 1e-3);
  EXPECT_EQ(slot(1, 22), 10.0f);
  // Reduction keeps the sign: -10 stays -10 and does not become 350.
  EXPECT_EQ(slot(1, 24), -10.0f);

  // Zero norm: nothing, and both arrays cleared.
  for (int k : {20, 21, 23, 25}) slot(1, k) = 0.0f;
  Result<double> z;
  // Calls the model directly instead of through eval, which would hand it zeroed arrays and so
  // hide a model that returned without clearing them.
  z.d1.fill(9);
  z.d2.fill(9);
  t::sf::sp_hybrid_form_factor<double>(1, s2, u, z.re, z.im, rt::View1<double>(z.d1.data(), 64),
                                       rt::View1<double>(z.d2.data(), 64));
  EXPECT_EQ(z.re, 0.0);
  EXPECT_EQ(z.im, 0.0);
  for (std::size_t k = 0; k < 64; ++k) EXPECT_TRUE(z.d1[k] == 0.0 && z.d2[k] == 0.0) << k;
}

TEST_F(FormFactorModels, SpHybridDipoleIntegralsAgreeWithQuadrature) {
  // With A(10+) = A(00+) = 1 and no phases, along z: f_im = 4 pi Occ <j1>sp
  // 0.56418955 c d y10(z), c = d = 1/sqrt 2.
  struct Case {
    std::array<int, 6> ns;
    double zs, zp, s;
  };
  // A negative third entry selects Slater functions, where the two shells may differ in their
  // first two numbers. The other cases are hydrogen-like and have both numbers equal.
  const std::vector<Case> cases = {
      {{2, 1, -1, 0, 0, 0}, 2.0, 3.0, 0.3}, {{3, 2, -1, 0, 0, 0}, 4.0, 3.5, 0.5},  {{2, 2, 0, 0, 0, 0}, 3.0, 3.5, 0.3},
      {{3, 3, 1, 0, 0, 0}, 5.0, 6.0, 0.45}, {{4, 4, 0, 0, 0, 0}, 11.0, 10.0, 0.6},
  };
  std::ostringstream in;
  for (const Case& c : cases) {
    const double q = 4 * M_PI * c.s;
    // The Slater line carries a number and an exponent for each shell, s first. The hydrogen-like
    // line needs one number, as both shells share it.
    if (c.ns[2] < 0) in << "sdipole " << c.ns[1] << " " << c.zs << " " << c.ns[0] << " " << c.zp << " " << q << "\n";
    else
      in << "hdipole " << c.ns[1] << " " << c.zs << " " << c.zp << " " << q << "\n";
  }
  const auto out =
      klvr_test::run_python("tests/refinement/structure_factors/oracles/radial_integrals.py", {}, in.str());
  ASSERT_EQ(out.status, 0) << out.err;
  std::istringstream lines(out.out);
  for (const Case& c : cases) {
    std::string tag;
    double expect = 0;
    // Answers come back in the order of the requests, so both loops must run over cases in the
    // same order. The tag only labels a failure.
    ASSERT_TRUE(static_cast<bool>(lines >> tag >> expect));
    set_model(1, "DISP", c.ns);
    slot(1, 19) = 1.0f;
    slot(1, 23) = 1.0f;
    slot(1, 25) = 1.0f;
    slot(1, 27) = static_cast<float>(c.zp);
    slot(1, 28) = static_cast<float>(c.zs);
    const Result<double> r = eval<double>(Model::sp_hybrid, 1, c.s * c.s, V3(0, 0, 1), false);
    // The product c d is 1/2, and 4 pi * s1 comes to about 1.732. Dividing f_im by this leaves the
    // bare <j1> that the script computes.
    const double s1 = 0.56418955 * 0.5 * t::sf::real_harmonic<double>(1, 0, 1, V3(0, 0, 1));
    // The single-precision constants of the model limit the agreement.
    EXPECT_NEAR(r.im / (four_pi * s1), expect, 2e-6 * std::max(1.0, std::abs(expect))) << tag << " " << c.ns[1];
  }
}

TEST_F(FormFactorModels, SpHybridDerivativesOfEverySlot) {
  for (const std::array<int, 6> ns : {std::array<int, 6>{2, 1, -1, 0, 0, 0}, std::array<int, 6>{3, 3, 0, 0, 0, 0}}) {
    set_model(1, "DISP", ns);
    // Slots 19 to 28 in order: occupation, the amplitude without a phase, three pairs of amplitude
    // and phase in degrees, then the p and s exponents.
    const std::array<float, 10> v = {0.8f, 0.6f, -0.45f, 40.0f, 0.7f, -25.0f, 0.5f, 110.0f, 3.5f, 2.75f};
    for (int k = 0; k < 10; ++k) slot(1, 19 + k) = v[static_cast<std::size_t>(k)];
    check_derivatives(Model::sp_hybrid, 1, 0.06, V3(0.3, -0.6, 0.5), 19, 28, ns[2] < 0 ? "DISP Slater" : "DISP H");
  }
}

TEST_F(FormFactorModels, MagneticExpansionOfMpolAtoms) {
  auto& c = t::scattering_tables.record(2, 1).species_coefficients;
  // Four integrals with seven coefficients each. The pattern 0.1 to 0.5 repeats every five
  // entries, so neighbouring integrals get different sets.
  for (int k = 0; k < 28; ++k) c[static_cast<std::size_t>(k)] = 0.1f * static_cast<float>(k % 5 + 1);
  t::atom_texts.typ[0] = rt::FixedText<4>("MPOL");
  slot(1, 19) = 2.0f;
  slot(1, 20) = 0.5f;
  slot(1, 21) = -0.3f;
  slot(1, 22) = 0.1f;
  // Slots 20 and 22 have populations but no number. They add to the value, yet their derivatives
  // must stay zero.
  t::atom_parameters.number(1, 19) = 1;
  t::atom_parameters.number(1, 21) = 2;
  Result<double> r;
  r.d1.fill(9);
  r.d2.fill(9);
  // At s2 = 0 only <j0> = A + B + C + D remains.
  t::sf::magnetic_form_factor_expansion<double>(1, 2, 1, 0.0, r.re, r.im, rt::View1<double>(r.d1.data(), 64),
                                                rt::View1<double>(r.d2.data(), 64));
  // Entries 0, 2, 4 and 6 are 0.1, 0.3, 0.5 and 0.2, so <j0> is 1.1 and the expected value is
  // 0.2696 * 2 * 1.1 = 0.593.
  const double j0 = double(c[0]) + double(c[2]) + double(c[4]) + double(c[6]);
  EXPECT_NEAR(r.re, 0.2696 * 2.0 * j0, 1e-7);
  EXPECT_EQ(r.im, 0.0);
  EXPECT_NEAR(r.d1[18], 0.2696 * j0, 1e-7);
  EXPECT_EQ(r.d1[20], 0.0);  // <j4> vanishes at s2 = 0
  for (std::size_t k = 0; k < 64; ++k) {
    if (k != 18) {
      EXPECT_EQ(r.d1[k], 0.0) << k;
    }
    EXPECT_EQ(r.d2[k], 0.0) << k;
  }
  // Elsewhere the four terms; only numbered slots carry derivatives.
  const double s2 = 0.2;
  // r still holds the result of the first call, so the checks below also show that the value is
  // replaced, not added to.
  t::sf::magnetic_form_factor_expansion<double>(1, 2, 1, s2, r.re, r.im, rt::View1<double>(r.d1.data(), 64),
                                                rt::View1<double>(r.d2.data(), 64));
  std::array<double, 4> j{};
  // The derivative view has length 0 because only the integrals are wanted. It reuses j merely to
  // have a valid pointer.
  t::sf::tabulated_radial_integrals<double>(1, 2, s2, rt::View1<double>(j.data(), 4), rt::View1<double>(j.data(), 0));
  EXPECT_NEAR(r.re, 0.2696 * (2.0 * j[0] + 0.5 * j[1] - 0.3 * j[2] + 0.1 * j[3]), 1e-7);
  EXPECT_NEAR(r.d1[20], 0.2696 * j[2], 1e-7);
  EXPECT_EQ(r.d1[19], 0.0);
  EXPECT_EQ(r.d1[21], 0.0);
}

TEST_F(FormFactorModels, DispatcherScalesClearsAndKeepsRefinedSlotsOnly) {
  // An unknown keyword: the incoming values times 0.2696, arrays cleared.
  set_model(1, "OCTU", {0, 0, 0, 0, 0, 0});
  Result<double> r;
  // For an unknown keyword the incoming values are the input of the calculation: 2.0 * 0.2696 =
  // 0.5392.
  r.re = 2.0;
  r.im = -1.0;
  r.d1.fill(9);
  r.d2.fill(9);
  t::sf::multipolar_form_factor<double>(1, 1, 0.1, V3(0, 0, 1), r.re, r.im, rt::View1<double>(r.d1.data(), 64),
                                        rt::View1<double>(r.d2.data(), 64));
  EXPECT_NEAR(r.re, 0.5392, 1e-12);
  EXPECT_NEAR(r.im, -0.2696, 1e-12);
  for (std::size_t k = 0; k < 64; ++k) EXPECT_TRUE(r.d1[k] == 0.0 && r.d2[k] == 0.0) << k;

  // A p orbital: 0.2696 times the shell's value; derivatives only for the
  // refined slots.
  set_model(1, "DIPO", {2, 2, 0, 0, 0, 0});
  const std::array<float, 7> v = {1.0f, 0.6f, 0.3f, 20.0f, 0.5f, -30.0f, 4.0f};
  for (int k = 0; k < 7; ++k) slot(1, 19 + k) = v[static_cast<std::size_t>(k)];
  // Only one amplitude and the charge are refined. The other slots have derivatives in the shell
  // routine too, and the dispatcher has to drop them.
  t::atom_parameters.number(1, 20) = 3;
  t::atom_parameters.number(1, 25) = 4;
  const V3 u(0.1, 0.7, -0.4);
  double fr = 0, fi = 0;
  std::array<double, 64> shell{};
  // The shell routine called on its own gives the reference without the factor 0.2696 and without
  // the selection by parameter number.
  t::sf::p_orbital_form_factor<double>(1, 1, 0.05, u, fr, fi, rt::View1<double>(shell.data(), 64), std::nullopt);
  r.re = r.im = 0;
  r.d1.fill(9);
  r.d2.fill(9);
  t::sf::multipolar_form_factor<double>(1, 1, 0.05, u, r.re, r.im, rt::View1<double>(r.d1.data(), 64),
                                        rt::View1<double>(r.d2.data(), 64));
  EXPECT_NEAR(r.re, 0.2696 * fr, 1e-12);
  for (int q = 1; q <= 64; ++q) {
    const auto k = static_cast<std::size_t>(q - 1);
    EXPECT_NEAR(r.d1[k], q == 20 || q == 25 ? 0.2696 * shell[k] : 0.0, 1e-12) << q;
    EXPECT_EQ(r.d2[k], 0.0) << q;
  }
  // Makes sure that a kept derivative is really there, as the loop would also accept zero on both
  // sides.
  EXPECT_NE(r.d1[19], 0.0);
}

}  // namespace
