// Flipping ratios of polarised neutrons: the ratio without magnetic
// scatterers and a hand value, the stored structure factors, the scale
// identifiers, the extinction factors of the two spin states and the
// derivatives of every refined slot.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "refinement/refinement_arrays.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/special_form_factors.h"
#include "tests/refinement/structure_factors/kernel_fixture.h"
#include "tests/support/oracle.h"

namespace {

namespace t = tessaro;
namespace cs = klvr_crystallographic_symmetry;
using kernel_test::Atom;
constexpr int maxreflx = 8, maxpoint = 30;

// The generalised form factor of the multipolar kinds is 1 + 0i; the test
// double also records the species it was given.
int last_species = 0;
template <class T>
void unit_form_factor(int, int, int species, int, T, const rt::Vec3<T>&, T& g_r, T& g_i, T*, T*) {
  last_species = species;
  g_r = T(1);
  g_i = T(0);
}

// A complex nuclear form factor of a density that is not centrosymmetric:
// g(-h) is the conjugate of g(h).
template <class T>
void odd_form_factor(int, int, int, int, T, const rt::Vec3<T>& h, T& g_r, T& g_i, T*, T*) {
  g_r = T(1) - static_cast<T>(0.01) * h(2) * h(2);
  g_i = static_cast<T>(0.1) * h(1) + static_cast<T>(0.05) * h(3);
}

class FlippingRatio : public kernel_test::KernelRun {
 protected:
  void SetUp() override {
    KernelRun::SetUp();
    t::reset_phase_pattern_state();
    t::reset_tail_state();
    t::run_dimensions.maxpoint = maxpoint;
    t::run_dimensions.maxreflx = maxreflx;
    t::gam.resize(maxreflx, t::limits::npatt, 0.0f);
    t::icod.resize(maxreflx, t::limits::npatt, 0);
    t::ggi.resize(maxreflx, t::limits::npatt, 0.0f);
    t::cci.resize(maxreflx, t::limits::npatt, 0.0f);
    t::refs.resize(maxreflx, 6 * t::limits::npatt, 0.0f);
    t::bk.resize(maxpoint, t::limits::npatt, 0.0f);
    for (auto& f : t::reflection_phases.nuclear_given) f.fill(false);
    t::phase_pattern_parameters.clear();
    t::phase_pattern_parameters.value(1, 1, 1) = 1.0f;
    t::tail_state.polarp = 1.0f;
    t::tail_state.polarm = 1.0f;
    t::reflection_phases.lambda(1)(1) = 0.84f;
    t::reflection_phases.ipow(1)(1) = 0;
    klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(5.1f, 6.2f, 7.3f), rt::Vec3<float>(90.0f, 104.0f, 90.0f),
                                           t::phase_cells(1));
    for (auto& m : t::phase_setup_state.local_rotation) m = rt::Mat3<float>::identity();
    t::atom_state.ff_object_count = 0;
    t::atom_state.spc.fill(0);
    for (int i = 1; i <= maxreflx; ++i) t::gam(i, 1) = 0.8f;
    t::sf::form_factor_hooks<float>().generalized_form_factor = &unit_form_factor<float>;
    t::sf::form_factor_hooks<double>().generalized_form_factor = &unit_form_factor<double>;
    set_operators(1, {"x,y,z"}, 1);
  }

  // Magnetic species 1 of pattern 1: <j0> = D0, <j2> = s2 D2, ...
  static void set_magnetic_species(float d0, float d2 = 0, float d4 = 0, float d6 = 0) {
    auto& c = t::scattering_tables.record(1, 1).species_coefficients;
    c.fill(0.0f);
    c[0] = 0.3f;  // A e^(-a s2) of <j0>
    c[1] = 4.0f;
    c[6] = d0;
    c[13] = d2;
    c[20] = d4;
    c[27] = d6;
  }
  // An MPOL atom (nuclear species -2, magnetic species 1).
  static void set_mpol(int a, const Atom& at, std::array<float, 4> coef, int n_t = 4) {
    Atom m = at;
    m.species = -2;
    m.typ = "MPOL";
    m.n_t = n_t;
    set_atom(a, m);
    t::scattering_tables.magnetic(a, 1) = -1;
    for (int k = 0; k < 4; ++k) t::atom_parameters.value(a, 19 + k) = coef[static_cast<std::size_t>(k)];
  }
  // A density-model atom with its form-factor record k.
  static void set_density(int a, const Atom& at, const char* typ, int k, std::array<int, 6> ns) {
    Atom m = at;
    m.species = -2;
    m.typ = typ;
    m.n_t = 4;
    set_atom(a, m);
    t::scattering_tables.magnetic(a, 1) = -1;
    t::atom_state.ff_object_count = std::max(t::atom_state.ff_object_count, k);
    t::atom_state.spc[static_cast<std::size_t>(a - 1)] = k;
    t::atom_state.ff_object[static_cast<std::size_t>(k - 1)].ns = ns;
  }
  static void nuclear_from_file(int i, float re, float im) {
    t::reflection_phases.nuclear_given(1)(1) = true;
    t::refs_at(i, 5, 1) = re;
    t::refs_at(i, 6, 1) = im;
  }
  static float& pp(int slot) { return t::phase_pattern_parameters.value(1, slot, 1); }
  static void refine_pp(int slot, int k, float m = 1.0f) {
    t::phase_pattern_parameters.number(1, slot, 1) = k;
    t::phase_pattern_parameters.code(1, slot, 1) = m;
    t::run_control.nref_par = std::max(t::run_control.nref_par, k);
  }

  template <class T>
  static T ratio(int i, const rt::Vec3<double>& h, double s2, int nat, int cen = 1) {
    T r = 0;
    const rt::Vec3<T> hv(static_cast<T>(h(1)), static_cast<T>(h(2)), static_cast<T>(h(3)));
    t::sf::flipping_ratio<T>(1, i, 1, t::phase_control.nsym(1), nat, 0, cen, hv, static_cast<T>(s2), r);
    return r;
  }

  // Derivatives of R by every numbered parameter 1 .. n: the double
  // instance against central differences of the values given, the float
  // instance against the double one.
  static void check_derivatives(int i, const rt::Vec3<double>& h, double s2, int nat, int cen,
                                const std::vector<std::pair<int, float*>>& params, const std::string& what,
                                double float_tol = 1e-4) {
    clear_rows();
    const double r = ratio<double>(i, h, s2, nat, cen);
    ratio<float>(i, h, s2, nat, cen);
    const std::vector<double> dd(&t::deriv_double(1), &t::deriv_double(1) + kernel_test::n_params);
    const std::vector<float> df(&t::deriv(1), &t::deriv(1) + kernel_test::n_params);
    for (const auto& [k, v] : params) {
      const double fd = kernel_test::central_difference(*v, 1e-3 * std::max(1.0, std::abs(double(*v))),
                                                        [&] { return ratio<double>(i, h, s2, nat, cen); });
      const double d = dd[static_cast<std::size_t>(k - 1)];
      EXPECT_NEAR(d, fd, 1e-6 * std::max(std::abs(fd), 1e-3 * std::abs(r - 1)) + 1e-12) << what << " parameter " << k;
      EXPECT_NEAR(df[static_cast<std::size_t>(k - 1)], d, float_tol * std::max(std::abs(d), 1e-2 * std::abs(r - 1)))
          << what << " float, parameter " << k;
    }
  }
};

TEST_F(FlippingRatio, OrdinaryAtomsGiveUnitRatio) {
  set_length(1, 0.58);
  set_atom(1, Atom{1, 0.1, 0.2, 0.3, 0.4});
  set_atom(2, Atom{1, 0.6, 0.25, 0.7, 0.3, 0.5});
  t::pattern_control.fou(1) = 1;
  const rt::Vec3<double> h(1, 2, -1);
  const double s2 = 0.05;
  EXPECT_EQ(ratio<double>(1, h, s2, 2), 1.0);
  EXPECT_EQ(ratio<float>(1, h, s2, 2), 1.0f);
  EXPECT_EQ(t::asfa(1, 1), 0.0f);
  EXPECT_EQ(t::bsfa(1, 1), 0.0f);
  EXPECT_EQ(t::bk(maxpoint - maxreflx + 1, 1), 0.0f);
  // FN of the two atoms by hand.
  double re = 0, im = 0;
  for (auto [x, y, z, b, o] : {std::array<double, 5>{0.1, 0.2, 0.3, 0.4, 1.0}, {0.6, 0.25, 0.7, 0.3, 0.5}}) {
    const double phi = 2 * M_PI * (h(1) * x + h(2) * y + h(3) * z);
    re += 0.58 * o * std::exp(-b * s2) * std::cos(phi);
    im += 0.58 * o * std::exp(-b * s2) * std::sin(phi);
  }
  EXPECT_NEAR(t::ggi(1, 1), re, 1e-5);
  EXPECT_NEAR(t::cci(1, 1), im, 1e-5);
}

TEST_F(FlippingRatio, HandValueAndStoredStructureFactors) {
  // One MPOL atom at the origin: F = 0.2696 <j0>, <j0> = 0.3 e^(-4 s2) + 0.7.
  set_magnetic_species(0.7f);
  set_mpol(1, Atom{}, {1.0f, 0.0f, 0.0f, 0.0f});
  const double s2 = 0.1;
  const double j0 = 0.3 * std::exp(-0.4) + 0.7;
  nuclear_from_file(1, 2.0f, 0.0f);
  pp(1) = 1.5f;
  t::tail_state.polarp = 0.95f;
  t::tail_state.polarm = 0.9f;
  t::pattern_control.fou(1) = 1;
  const double fm = 1.5 * 0.2696 * j0, q2 = 0.8;
  const double ip = 4 + q2 * fm * fm + 2 * 0.95 * q2 * 2 * fm, im = 4 + q2 * fm * fm - 2 * 0.9 * q2 * 2 * fm;
  EXPECT_NEAR(ratio<double>(1, {1, 0, 0}, s2, 1), ip / im, 1e-7);  // float coefficients
  EXPECT_NEAR(ratio<float>(1, {1, 0, 0}, s2, 1), ip / im, 1e-6);
  EXPECT_FLOAT_EQ(t::ggi(1, 1), 2.0f);
  EXPECT_FLOAT_EQ(t::cci(1, 1), 0.0f);
  EXPECT_NEAR(t::asfa(1, 1), fm, 1e-6);
  EXPECT_FLOAT_EQ(t::bsfa(1, 1), 0.0f);
  EXPECT_NEAR(t::bk(maxpoint - maxreflx + 1, 1), fm * fm, 1e-6);
  EXPECT_FLOAT_EQ(t::fhasen(1, 1), 0.0f);
  // With j0 = 1 exactly (A = 0) the value of the simple case: R = 1.8071205.
  t::scattering_tables.record(1, 1).species_coefficients[0] = 0.0f;
  t::scattering_tables.record(1, 1).species_coefficients[6] = 1.0f;
  EXPECT_NEAR(ratio<double>(1, {1, 0, 0}, s2, 1), 1.807120456497854, 1e-6);
}

TEST_F(FlippingRatio, CentrosymmetricPhaseDoublesTheStoredFactors) {
  set_magnetic_species(1.0f);
  set_length(2, 0.4);
  set_mpol(1, Atom{-2, 0.1, 0.0, 0.2}, {1.0f, 0.0f, 0.0f, 0.0f});
  set_operators(1, {"x,y,z"}, 2);
  pp(1) = -1.0f;  // a negative scale turns FM: phase pi
  t::pattern_control.fou(1) = 1;
  const rt::Vec3<double> h(1, 1, 0);
  ratio<double>(1, h, 0.0, 1, 2);
  const double phi = 2 * M_PI * 0.1;
  EXPECT_NEAR(t::ggi(1, 1), 2 * 0.4 * std::cos(phi), 1e-6);
  EXPECT_NEAR(t::cci(1, 1), 0.0, 1e-7);
  EXPECT_NEAR(t::asfa(1, 1), -2 * 0.2696 * 1.3 * std::cos(phi), 1e-6);
  EXPECT_FLOAT_EQ(t::bsfa(1, 1), 0.0f);
  EXPECT_FLOAT_EQ(t::fhasen(1, 1), 3.1415927f);
  EXPECT_EQ(last_species, 2);  // the generalised form factor gets the species number
}

TEST_F(FlippingRatio, ScaleIdentifiers) {
  set_magnetic_species(1.0f);
  set_mpol(1, Atom{}, {1.0f, 0.0f, 0.0f, 0.0f});
  nuclear_from_file(1, 1.5f, 0.5f);
  for (int s : {1, 2, 3, 4, 5, 12}) pp(s) = static_cast<float>(s) * 0.25f;
  struct Case {
    int code;
    double scale;
  };
  const double f = 0.2696 * 1.3;
  for (const Case c : {Case{0, 0.25}, Case{1, 0.25}, Case{-3, 0.75}, Case{5, 1.25}, Case{6, 3.0}, Case{-6, 3.0}}) {
    t::icod(1, 1) = c.code;
    ratio<double>(1, {0, 0, 1}, 0.0, 1);
    EXPECT_NEAR(t::asfa(1, 1), c.scale * f, 1e-6) << c.code;
  }
  // Beyond 6: the warning, scale 0, FM = 0 and R = 1.
  t::icod(1, 1) = 7;
  EXPECT_EQ(ratio<double>(1, {0, 0, 1}, 0.0, 1), 1.0);
  EXPECT_EQ(t::asfa(1, 1), 0.0f);
}

TEST_F(FlippingRatio, DensityModelsAndTheirAbsence) {
  // An OCTU atom scatters nothing magnetically; with FN read from the file
  // no nuclear form factor is asked for.
  t::sf::form_factor_hooks<double>().generalized_form_factor = nullptr;
  set_density(1, Atom{-2, 0.1, 0.2, 0.3}, "OCTU", 1, {2, 2, 0, 0, 0, 0});
  nuclear_from_file(1, 1.0f, 0.2f);
  EXPECT_EQ(ratio<double>(1, {1, 0, 0}, 0.05, 1), 1.0);
  EXPECT_EQ(t::asfa(1, 1), 0.0f);
  EXPECT_EQ(t::bsfa(1, 1), 0.0f);
  // Without the file the nuclear form factor is needed.
  t::reflection_phases.nuclear_given(1)(1) = false;
  EXPECT_THROW(ratio<double>(1, {1, 0, 0}, 0.05, 1), rt::ProgramStopped);

  // A p orbital along the scattering vector's local direction: FM equals
  // the orbital's form factor times 0.2696 at the atom's phase.
  t::sf::form_factor_hooks<double>().generalized_form_factor = &unit_form_factor<double>;
  set_magnetic_species(1.0f, 0.3f);
  set_density(1, Atom{-2, 0.0, 0.0, 0.0}, "DIPO", 1, {2, 0, 0, 0, 0, 0});
  t::atom_parameters.value(1, 19) = 1.0f;
  t::atom_parameters.value(1, 23) = 1.0f;  // A(10+): along z
  nuclear_from_file(1, 1.0f, 0.0f);
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(5, 5, 5), rt::Vec3<float>(90, 90, 90), t::phase_cells(1));
  ratio<double>(1, {0, 0, 1}, 1.0, 1);  // H along c = local z
  const double j0 = 1.0 + 0.3 * std::exp(-4.0);
  EXPECT_NEAR(t::asfa(1, 1), 0.2696 * (j0 - 2 * 0.3), 1e-6);
  ratio<double>(1, {1, 0, 0}, 1.0, 1);  // perpendicular
  EXPECT_NEAR(t::asfa(1, 1), 0.2696 * (j0 + 0.3), 1e-6);
}

TEST_F(FlippingRatio, ExtinctionFactorsOfTheSpinStates) {
  using A6 = std::array<double, 6>;
  for (int k = 13; k <= 18; ++k) pp(k) = 0.02f * static_cast<float>(k - 12);
  t::refs_at(1, 1, 1) = 0.7f;
  t::refs_at(1, 2, 1) = 0.2f;
  t::refs_at(1, 3, 1) = 0.1f;
  refine_pp(13, 1);
  refine_pp(14, 2);
  struct Case {
    const char* what;
    int model, ipow;
    rt::Vec3<double> h;
    float q2;
    double fm_r, fm_i;
    bool all_one;
  };
  const std::vector<Case> cases = {
      {"reflection 0 0 0", 1, 0, {0, 0, 0}, 0.8f, 1.0, 0.5, true},
      {"powder clusters", 1, 2, {1, 1, 0}, 0.8f, 1.0, 0.5, true},
      {"isotropic", 1, 0, {1, 1, 0}, 0.8f, 1.0, 0.5, false},
      {"Becker-Coppens Gaussian", 2, 0, {1, 1, 0}, 0.8f, 1.0, 0.5, false},
      {"Becker-Coppens Lorentzian", 3, 0, {1, 1, 0}, 0.8f, 1.0, 0.5, false},
      {"anisotropic", 4, 0, {1, 2, -1}, 0.8f, 1.0, 0.5, false},
      {"no spin flip (q2 = 1)", 1, 0, {1, 1, 0}, 1.0f, 1.0, 0.5, false},
      {"no magnetic scattering", 4, 0, {1, 2, -1}, 0.8f, 0.0, 0.0, false},
  };
  for (const Case& c : cases) {
    t::phase_pattern_state.ext_model(1) = c.model;
    t::reflection_phases.ipow(1)(1) = c.ipow;
    t::gam(1, 1) = c.q2;
    double y1 = 0, y2 = 0, y3 = 0;
    A6 g1{}, g2{}, g3{}, gf{};
    g1.fill(9);
    t::sf::polarised_extinction<double>(1, 1, 1, c.h, 0.04, 2.0, 0.3, c.fm_r, c.fm_i, y1, y2, y3, g1, g2, g3, gf);
    if (c.all_one) {
      EXPECT_TRUE(y1 == 1 && y2 == 1 && y3 == 1) << c.what;
      for (const A6* g : {&g1, &g2, &g3, &gf})
        for (double v : *g) EXPECT_EQ(v, 0.0) << c.what;
      continue;
    }
    EXPECT_LT(y1, 1.0) << c.what;
    EXPECT_LT(y2, 1.0) << c.what;
    const bool flip = c.q2 < 1.0f && c.fm_r != 0.0;
    if (flip) {
      EXPECT_LT(y3, 1.0) << c.what;
    } else {
      EXPECT_EQ(y3, 1.0) << c.what;
    }
    // Which Ext derivatives can be non-zero.
    const int nonzero = c.model == 1 ? 1 : (c.model == 4 ? 6 : 2);
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(g1[static_cast<std::size_t>(k)] != 0.0, k < nonzero) << c.what << " G1(" << k + 1 << ")";
      EXPECT_EQ(g3[static_cast<std::size_t>(k)] != 0.0, k < nonzero && flip) << c.what << " G3(" << k + 1 << ")";
    }
    if (!flip) {
      EXPECT_EQ(gf[4], 0.0) << c.what;
      EXPECT_EQ(gf[5], 0.0) << c.what;
    }
    // The FM derivatives against central differences (also through the
    // Becker-Coppens factors).
    {
      for (int part = 0; part < 2; ++part) {
        const double hstep = 1e-6;
        double u1 = 0, u2 = 0, u3 = 0, d1 = 0, d2 = 0, d3 = 0;
        A6 s{}, s2{}, s3{}, s4{};
        const double dr = part == 0 ? hstep : 0, di = part == 1 ? hstep : 0;
        t::sf::polarised_extinction<double>(1, 1, 1, c.h, 0.04, 2.0, 0.3, c.fm_r + dr, c.fm_i + di, u1, u2, u3, s, s2,
                                            s3, s4);
        t::sf::polarised_extinction<double>(1, 1, 1, c.h, 0.04, 2.0, 0.3, c.fm_r - dr, c.fm_i - di, d1, d2, d3, s, s2,
                                            s3, s4);
        EXPECT_NEAR(gf[static_cast<std::size_t>(part)], (u1 - d1) / (2 * hstep), 1e-8) << c.what;
        EXPECT_NEAR(gf[static_cast<std::size_t>(2 + part)], (u2 - d2) / (2 * hstep), 1e-8) << c.what;
        EXPECT_NEAR(gf[static_cast<std::size_t>(4 + part)], (u3 - d3) / (2 * hstep), 1e-8) << c.what;
        if (c.fm_r != 0.0) {
          EXPECT_NE(gf[static_cast<std::size_t>(part)], 0.0) << c.what;
        }
      }
    }
  }
}

// The flipping ratio with each extinction model against the ratio written
// from the spin-state intensities and the published forms of the models,
// for one centrosymmetric crystal given in two settings: by its half set
// of operators with Cen 2, and by both operators with Cen 1. Extinction
// acts on the whole |FN +- q2 FM|^2 in both.
TEST_F(FlippingRatio, ExtinctionOfEveryModelOnTheWholeStructureFactorsInBothSettings) {
  set_magnetic_species(1.0f);  // <j0> = 0.3 e^(-4 s2) + 1
  set_length(2, 0.4);
  set_length(3, -0.37);
  const Atom fe{-2, 0.1, 0.2, 0.3, 0.3};
  const Atom al{3, 0.35, 0.6, 0.8, 0.5};
  set_mpol(1, fe, {1.0f, 0.0f, 0.0f, 0.0f});
  set_atom(2, al);
  pp(1) = 1.2f;
  const double pplus = 0.95, pminus = 0.9, q2 = 0.8, lambda = 0.84;
  t::tail_state.polarp = static_cast<float>(pplus);
  t::tail_state.polarm = static_cast<float>(pminus);
  const double g1 = 0.7, ga = 0.2, gb = 0.1;
  t::refs_at(1, 1, 1) = static_cast<float>(g1);
  t::refs_at(1, 2, 1) = static_cast<float>(ga);
  t::refs_at(1, 3, 1) = static_cast<float>(gb);

  struct Model {
    int model;
    std::array<float, 6> ext;
  };
  const Model models[] = {{0, {}},
                          {1, {1000.0f}},
                          {2, {0.5f, 0.3f}},
                          {3, {0.5f, 0.3f}},
                          {4, {120.0f, 80.0f, 40.0f, 30.0f, -20.0f, 10.0f}}};
  struct Refl {
    rt::Vec3<double> h;
    double s2;
  };
  const Refl refls[] = {{{1, 0, 0}, 0.02}, {{1, 2, -1}, 0.05}, {{0, 2, 4}, 0.11}, {{4, 2, 0}, 0.11}};

  // The published forms: y = (1 + x)^(-1/2) with x of the isotropic and the
  // anisotropic models, and y = (1 + 2x + A x^2 / (1 + B x))^(-1/2) of the
  // Becker-Coppens mosaic types.
  const auto factor = [&](const Model& m, const rt::Vec3<double>& h, double s2, double in) {
    const double st2 = s2 * lambda * lambda, sin2t = 2 * std::sqrt(st2 * (1 - st2));
    const double c = 0.001 * lambda * lambda * lambda;
    const auto& e = m.ext;
    switch (m.model) {
      case 1: return 1 / std::sqrt(1 + e[0] * c * in / sin2t);
      case 4: {
        const double g = e[0] * h(1) * h(1) + e[1] * h(2) * h(2) + e[2] * h(3) * h(3) + e[3] * h(1) * h(2) +
                         e[4] * h(1) * h(3) + e[5] * h(2) * h(3);
        return 1 / std::sqrt(1 + g * c * in / sin2t * 0.25 / s2);
      }
      case 2:
      case 3: {
        const double f = 1.5 * e[0] * sin2t / lambda;
        const double hh = m.model == 2 ? 1 / std::sqrt(1 + f * f / (2.0 * e[1] * e[1])) : 1 / (1 + f / (1.5 * e[1]));
        const double x = g1 * in / 1.5 * f * hh;
        return 1 / std::sqrt(1 + 2 * x + ga * x * x / (1 + gb * x));
      }
      default: return 1.0;
    }
  };
  // lat: the centring copies of the atom pair in the cell (1 in P, 2 in I).
  const auto expected = [&](const Model& m, const Refl& r, double lat) {
    double fn = 0, fm = 0;
    for (const Atom* a : {&fe, &al}) {
      const double phi = 2 * M_PI * (r.h(1) * a->x + r.h(2) * a->y + r.h(3) * a->z);
      const double w = lat * a->occ * std::exp(-a->biso * r.s2) * 2 * std::cos(phi);  // the atom and its image
      fn += (a == &fe ? 0.4 : -0.37) * w;
      if (a == &fe) fm += 1.2 * 0.2696 * (0.3 * std::exp(-4 * r.s2) + 1.0) * w;
    }
    const double up = (fn + q2 * fm) * (fn + q2 * fm), down = (fn - q2 * fm) * (fn - q2 * fm);
    const double flip = q2 * (1 - q2) * fm * fm;
    const double y1 = factor(m, r.h, r.s2, up + flip), y2 = factor(m, r.h, r.s2, down + flip),
                 y3 = factor(m, r.h, r.s2, flip);
    const double ip = (1 + pplus) / 2 * y1 * up + (1 - pplus) / 2 * y2 * down + y3 * flip;
    const double im = (1 - pminus) / 2 * y1 * up + (1 + pminus) / 2 * y2 * down + y3 * flip;
    return ip / im;
  };

  // The same crystal in P -1 (Cen 2), by both its operators (Cen 1), body
  // and C centred (Cen 2, Ncent 2) and by all four operators of those cells
  // with Cen 1: extinction and the listed structure factors are those of
  // the whole cell in every setting.
  struct Setting {
    const char* name;
    std::vector<std::string> ops;
    int cen, ncent;
    double lat;
    std::array<int, 3> centring;  // the indices whose sum is even where the lattice lets H through
  };
  const Setting settings[] = {
      {"P -1, Cen 2", {"x,y,z"}, 2, 1, 1, {0, 0, 0}},
      {"P -1, Cen 1", {"x,y,z", "-x,-y,-z"}, 1, 1, 1, {0, 0, 0}},
      {"I -1, Cen 2", {"x,y,z"}, 2, 2, 2, {1, 1, 1}},
      {"I -1, Cen 1", {"x,y,z", "-x,-y,-z", "x+1/2,y+1/2,z+1/2", "-x+1/2,-y+1/2,-z+1/2"}, 1, 1, 2, {1, 1, 1}},
      {"C -1, Cen 2", {"x,y,z"}, 2, 2, 2, {1, 1, 0}},
      {"C -1, Cen 1", {"x,y,z", "-x,-y,-z", "x+1/2,y+1/2,z", "-x+1/2,-y+1/2,-z"}, 1, 1, 2, {1, 1, 0}},
  };
  for (const Model& m : models) {
    t::phase_pattern_state.ext_model(1) = m.model;
    for (int k = 0; k < 6; ++k) pp(13 + k) = m.ext[static_cast<std::size_t>(k)];
    for (const Refl& r : refls) {
      const std::string what = "model " + std::to_string(m.model) + " at " + std::to_string(int(r.h(1))) + " " +
                               std::to_string(int(r.h(2))) + " " + std::to_string(int(r.h(3)));
      for (const Setting& st : settings) {
        const long sum = std::lround(st.centring[0] * r.h(1) + st.centring[1] * r.h(2) + st.centring[2] * r.h(3));
        if (sum % 2 != 0) continue;  // absent in the centred cell
        const double want = expected(m, r, st.lat);
        set_operators(1, st.ops, st.cen, st.ncent);
        // Float coordinates and form-factor coefficients: 2e-5.
        EXPECT_NEAR(ratio<double>(1, r.h, r.s2, 2, st.cen), want, 2e-5 * want) << what << ", " << st.name;
        // Nucl(A) and Mag(A) of the whole cell.
        double fn = 0, fm = 0;
        for (const Atom* a : {&fe, &al}) {
          const double phi = 2 * M_PI * (r.h(1) * a->x + r.h(2) * a->y + r.h(3) * a->z);
          const double w = st.lat * a->occ * std::exp(-a->biso * r.s2) * 2 * std::cos(phi);
          fn += (a == &fe ? 0.4 : -0.37) * w;
          if (a == &fe) fm += 1.2 * 0.2696 * (0.3 * std::exp(-4 * r.s2) + 1.0) * w;
        }
        EXPECT_NEAR(t::ggi(1, 1), fn, 2e-5 * std::abs(fn) + 1e-6) << what << ", " << st.name;
        EXPECT_NEAR(t::asfa(1, 1), fm, 2e-5 * std::abs(fm) + 1e-6) << what << ", " << st.name;
      }
      if (m.model != 0) {
        const double want = expected(m, r, 1);
        EXPECT_GT(std::abs(want - expected(Model{0, {}}, r, 1)), 1e-3 * want) << what;
      }
    }
  }
}

// A nuclear structure factor read from the file is that of the whole cell,
// the value the listing shows as Nucl(A): set against the magnetic sums of
// the stored operators, it gives the ratio of the crystal whatever the
// setting (the file value of P -1 in the centred descriptions too).
TEST_F(FlippingRatio, NuclearStructureFactorOfTheFileIsThatOfTheWholeCell) {
  set_magnetic_species(1.0f);
  set_length(2, 0.4);
  const Atom fe{-2, 0.1, 0.2, 0.3, 0.3};
  set_mpol(1, fe, {1.0f, 0.0f, 0.0f, 0.0f});
  pp(1) = 1.2f;
  t::tail_state.polarp = 0.95f;
  t::tail_state.polarm = 0.9f;
  t::phase_pattern_state.ext_model(1) = 1;
  pp(13) = 1000.0f;
  const rt::Vec3<double> h(1, 2, -1);
  const double s2 = 0.05;
  // The ratio with the nuclear part computed, per setting, then from the
  // file holding the listed Nucl(A).
  struct Setting {
    std::vector<std::string> ops;
    int cen, ncent;
  };
  for (const Setting& st : {Setting{{"x,y,z", "-x,-y,-z"}, 1, 1}, Setting{{"x,y,z"}, 2, 1}, Setting{{"x,y,z"}, 2, 2},
                            Setting{{"x,y,z", "x+1/2,y+1/2,z+1/2"}, 2, 1}}) {
    set_operators(1, st.ops, st.cen, st.ncent);
    t::reflection_phases.nuclear_given(1)(1) = false;
    const double computed = ratio<double>(1, h, s2, 1, st.cen);
    const float listed = t::ggi(1, 1);
    nuclear_from_file(1, listed, 0.0f);
    EXPECT_NEAR(ratio<double>(1, h, s2, 1, st.cen), computed, 1e-6 * computed) << st.cen << " " << st.ncent;
    EXPECT_FLOAT_EQ(t::ggi(1, 1), listed);
  }
}

// Extinction parameters that have no meaning are set to 1e-5 in the
// parameters themselves (isotropic value, mosaic spread and domain size of
// the Becker-Coppens models); an anisotropic tensor that is not positive
// along H leaves H without extinction. The ratio is then that without
// extinction, not one raised above it or no number.
TEST_F(FlippingRatio, NegativeExtinctionParametersAreClamped) {
  set_magnetic_species(1.0f);
  set_length(2, 0.4);
  set_mpol(1, Atom{-2, 0.1, 0.2, 0.3, 0.3}, {1.0f, 0.0f, 0.0f, 0.0f});
  set_operators(1, {"x,y,z"}, 2);
  pp(1) = 1.2f;
  t::tail_state.polarp = 0.95f;
  t::tail_state.polarm = 0.9f;
  t::refs_at(1, 1, 1) = 0.7f;
  const rt::Vec3<double> h(1, 2, -1);
  const double s2 = 0.05;
  t::phase_pattern_state.ext_model(1) = 0;
  const double plain = ratio<double>(1, h, s2, 1, 2);
  struct Case {
    int model;
    std::array<float, 6> ext;
    std::array<float, 2> after;
  };
  const Case cases[] = {{1, {-10.0f}, {1.0e-5f, 0.0f}},
                        {1, {-1000.0f}, {1.0e-5f, 0.0f}},
                        {2, {0.5f, -5.0f}, {0.5f, 1.0e-5f}},
                        {3, {-0.5f, -5.0f}, {1.0e-5f, 1.0e-5f}},
                        {4, {-100.0f, -100.0f, -100.0f, 0.0f, 0.0f, 0.0f}, {-100.0f, -100.0f}}};
  for (const Case& c : cases) {
    t::phase_pattern_state.ext_model(1) = c.model;
    for (int k = 0; k < 6; ++k) pp(13 + k) = c.ext[static_cast<std::size_t>(k)];
    const double r = ratio<double>(1, h, s2, 1, 2);
    EXPECT_TRUE(std::isfinite(r)) << c.model;
    EXPECT_NEAR(r, plain, 1e-4 * plain) << c.model << " " << c.ext[0];
    EXPECT_EQ(pp(13), c.after[0]) << c.model;
    EXPECT_EQ(pp(14), c.after[1]) << c.model;
  }
}

TEST_F(FlippingRatio, DerivativesOfScaleExtinctionAndMpolCoefficients) {
  set_magnetic_species(0.6f, 0.4f, 0.2f, 0.1f);
  set_length(2, 0.35);
  set_group(1, "P 21");
  set_mpol(1, Atom{-2, 0.12, 0.3, 0.21, 0.4}, {1.2f, 0.0f, -0.4f, 0.0f});  // two coefficients at zero
  set_atom(2, Atom{2, 0.4, 0.1, 0.7, 0.3});
  pp(1) = 1.3f;
  t::tail_state.polarp = 0.97f;
  t::tail_state.polarm = 0.93f;
  refine_pp(1, 1);
  for (int q = 19; q <= 22; ++q) refine(1, q, q - 17);
  const rt::Vec3<double> h(1, 2, 1);
  const double s2 = 0.08;
  std::vector<std::pair<int, float*>> params = {{1, &pp(1)}};
  for (int q = 19; q <= 22; ++q) params.push_back({q - 17, &t::atom_parameters.value(1, q)});
  check_derivatives(1, h, s2, 2, 1, params, "no extinction");
  // A coefficient at zero still refines.
  clear_rows();
  ratio<double>(1, h, s2, 2);
  EXPECT_NE(t::deriv_double(3), 0.0);

  // The multiplier times the derivative by the coefficient.
  t::atom_parameters.code(1, 21) = -2.0f;
  clear_rows();
  ratio<double>(1, h, s2, 2);
  const double d_minus = t::deriv_double(4);
  const double fd = kernel_test::central_difference(t::atom_parameters.value(1, 21), 1e-3,
                                                    [&] { return ratio<double>(1, h, s2, 2); });
  EXPECT_NEAR(d_minus, -2.0 * fd, 1e-6 * std::abs(fd));
  t::atom_parameters.code(1, 21) = 1.0f;

  for (int model : {1, 2, 3, 4}) {
    t::phase_pattern_state.ext_model(1) = model;
    for (int k = 13; k <= 18; ++k) {
      pp(k) = model == 2 || model == 3 ? 0.4f + 0.1f * static_cast<float>(k - 12) : 0.05f * static_cast<float>(k - 10);
      refine_pp(k, 7 + k - 13);
    }
    t::refs_at(1, 1, 1) = 0.9f;
    t::refs_at(1, 2, 1) = 0.25f;
    t::refs_at(1, 3, 1) = 0.12f;
    std::vector<std::pair<int, float*>> all = params;
    const int n_ext = model == 1 ? 1 : (model == 4 ? 6 : 2);
    for (int k = 13; k < 13 + n_ext; ++k) all.push_back({7 + k - 13, &pp(k)});
    check_derivatives(1, h, s2, 2, 1, all, "extinction model " + std::to_string(model));
  }
  // A centrosymmetric phase by its half set (Cen 2): the extinction of the
  // whole structure factors comes back to the half sums in the derivatives.
  set_operators(1, {"x,y,z"}, 2);
  for (int model : {1, 2, 3, 4}) {
    t::phase_pattern_state.ext_model(1) = model;
    std::vector<std::pair<int, float*>> all = params;
    const int n_ext = model == 1 ? 1 : (model == 4 ? 6 : 2);
    for (int k = 13; k < 13 + n_ext; ++k) all.push_back({7 + k - 13, &pp(k)});
    check_derivatives(1, h, s2, 2, 2, all, "Cen 2, extinction model " + std::to_string(model));
  }
}

// Positions, Biso, occupancies and betas move FN and FM, and so the
// ratio: their derivatives (once not formed at all: a refined Biso stopped
// at a singular matrix) against central differences, for an MPOL atom, an
// ordinary atom and a density-model atom, with every extinction model, in
// an acentric group and a centrosymmetric one by its half set, and with the
// nuclear structure factor read from the file (FM alone moves).
TEST_F(FlippingRatio, DerivativesOfPositionsDisplacementsAndOccupancies) {
  set_magnetic_species(0.6f, 0.4f, 0.2f, 0.1f);
  set_length(2, 0.35);
  set_length(3, 0.5);
  t::tail_state.polarp = 0.97f;
  t::tail_state.polarm = 0.93f;
  pp(1) = 1.3f;
  t::refs_at(1, 1, 1) = 0.9f;
  t::refs_at(1, 2, 1) = 0.25f;
  t::refs_at(1, 3, 1) = 0.12f;
  const std::array<double, 6> beta = {0.004, 0.003, 0.002, 0.001, -0.0005, 0.0008};
  struct Case {
    const char* what;
    int cen, model;
    bool from_file;
  };
  for (const Case& c : {Case{"P 21, no extinction", 1, 0, false}, Case{"P 21, isotropic", 1, 1, false},
                        Case{"P 21, Becker-Coppens Gaussian", 1, 2, false},
                        Case{"P 21, Becker-Coppens Lorentzian", 1, 3, false}, Case{"P 21, anisotropic", 1, 4, false},
                        Case{"Cen 2, isotropic", 2, 1, false}, Case{"P 21, FN from the file, isotropic", 1, 1, true}}) {
    SCOPED_TRACE(c.what);
    t::run_control.nref_par = 0;
    for (int a = 1; a <= 3; ++a)
      for (int q = 1; q <= 64; ++q) t::atom_parameters.number(a, q) = 0;
    if (c.cen == 2) set_operators(1, {"x,y,z", "-x,y+1/2,-z"}, 2);
    else
      set_group(1, "P 21");
    set_mpol(1, Atom{-2, 0.12, 0.3, 0.21, 0.4, 1.0, 4, beta}, {1.2f, 0.0f, -0.4f, 0.0f});
    set_atom(2, Atom{2, 0.4, 0.1, 0.7, 0.3, 0.8, 0, beta});
    set_density(3, Atom{-3, 0.35, 0.6, 0.8, 0.2, 0.9, 4, beta}, "QUAD", 1, {3, 3, 0, 0, 0, 0});
    const std::array<float, 11> d = {0.9f, 0.7f, 0.3f, 25.0f, -0.4f, 60.0f, 0.2f, -20.0f, 0.5f, 10.0f, 7.0f};
    for (int k = 0; k < 11; ++k) t::atom_parameters.value(3, 19 + k) = d[static_cast<std::size_t>(k)];
    t::reflection_phases.nuclear_given(1)(1) = false;
    if (c.from_file) nuclear_from_file(1, 1.4f, -0.6f);
    t::phase_pattern_state.ext_model(1) = c.model;
    for (int k = 13; k <= 18; ++k)
      pp(k) = c.model == 2 || c.model == 3 ? 0.4f + 0.1f * static_cast<float>(k - 12) : 0.05f * static_cast<float>(k - 10);
    std::vector<std::pair<int, float*>> params;
    int k = 0;
    for (int a = 1; a <= 3; ++a)
      for (const int q : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18}) {
        refine(a, q, ++k);
        params.push_back({k, &t::atom_parameters.value(a, q)});
      }
    check_derivatives(1, {1, 2, 1}, 0.08, 3, c.cen, params, c.what);
    if (c.from_file) {
      // The ordinary atom moves FN alone, which the file fixes.
      clear_rows();
      ratio<double>(1, {1, 2, 1}, 0.08, 3, c.cen);
      for (int j = 12; j <= 22; ++j) EXPECT_EQ(t::deriv_double(j), 0.0) << j;
    }
  }
  // A multiplier: m times the derivative by the quantity.
  t::phase_pattern_state.ext_model(1) = 1;
  t::reflection_phases.nuclear_given(1)(1) = false;
  clear_rows();
  ratio<double>(1, {1, 2, 1}, 0.08, 3);
  const double d_one = t::deriv_double(15);  // Biso of the ordinary atom
  ASSERT_NE(d_one, 0.0);
  t::atom_parameters.code(2, 4) = -2.0f;
  clear_rows();
  ratio<double>(1, {1, 2, 1}, 0.08, 3);
  EXPECT_NEAR(t::deriv_double(15), -2.0 * d_one, 1e-9 * std::abs(d_one));
  t::atom_parameters.code(2, 4) = 1.0f;
}

TEST_F(FlippingRatio, DerivativesOfDensityModelSlots) {
  set_magnetic_species(1.0f, 0.3f, 0.1f);
  set_length(2, 0.5);
  set_group(1, "P 21");
  t::phase_pattern_state.ext_model(1) = 1;
  pp(13) = 0.1f;
  refine_pp(1, 1);
  t::tail_state.polarp = 0.95f;
  t::tail_state.polarm = 0.95f;
  // A d orbital with a hydrogen-like radial function.
  set_density(1, Atom{-2, 0.1, 0.25, 0.3, 0.3}, "QUAD", 1, {3, 3, 0, 0, 0, 0});
  const std::array<float, 11> d = {0.9f, 0.7f, 0.3f, 25.0f, -0.4f, 60.0f, 0.2f, -20.0f, 0.5f, 10.0f, 7.0f};
  for (int k = 0; k < 11; ++k) t::atom_parameters.value(1, 19 + k) = d[static_cast<std::size_t>(k)];
  // A multipole atom whose odd populations are all zero: f_im = 0, yet the
  // populations have derivatives.
  set_density(2, Atom{-2, 0.35, 0.6, 0.8, 0.2}, "MULT", 2, {2, 4, 3, 4, 5, 6});
  for (int q = 19; q <= 50; ++q) t::atom_parameters.value(2, q) = 0.0f;
  t::atom_parameters.value(2, 19) = 1.0f;
  t::atom_parameters.value(2, 20) = 3.0f;
  t::atom_parameters.value(2, 26) = 3.5f;
  t::atom_parameters.value(2, 27) = 0.2f;
  t::atom_parameters.value(2, 31) = -0.1f;
  t::atom_parameters.value(2, 32) = 4.0f;
  t::phase_setup_state.local_rotation[1] = rt::Mat3<float>::identity();
  std::vector<std::pair<int, float*>> params = {{1, &pp(1)}};
  int k = 2;
  for (int q = 19; q <= 29; ++q, ++k) {
    refine(1, q, k);
    params.push_back({k, &t::atom_parameters.value(1, q)});
  }
  for (int q : {19, 23, 24, 25, 26, 27, 31, 32}) {
    refine(2, q, k);
    params.push_back({k, &t::atom_parameters.value(2, q)});
    ++k;
  }
  check_derivatives(1, {1, -1, 2}, 0.07, 2, 1, params, "density models");
  // The populations of the missing odd orders move FM all the same.
  clear_rows();
  ratio<double>(1, {1, -1, 2}, 0.07, 2);
  EXPECT_NE(t::deriv_double(14), 0.0);
}

// ---------------------------------------------------------------------------
// Atoms with their own magnetisation density at a general position: every
// kind against a numerical transform of its density, in groups with 2-, 3-,
// 4- and 6-fold axes and a centre.
// ---------------------------------------------------------------------------

struct Density_Kind {
  const char* typ;
  std::array<int, 6> ns;
  std::map<int, float> slots;
};

// One value of each kind's slots; every population non-zero.
const std::vector<Density_Kind>& density_kinds() {
  static const std::vector<Density_Kind> kinds = {
      {"MULT",
       {2, 3, 2, 3, 4, 4},
       {{19, 0.8f},   {20, 3.2f},   {21, 0.3f},   {22, 5.0f},   {23, 0.15f},  {24, -0.2f},  {25, 0.25f},
        {26, 3.6f},   {27, 0.1f},   {28, -0.12f}, {29, 0.2f},   {30, 0.05f},  {31, -0.08f}, {32, 3.8f},
        {33, 0.05f},  {34, -0.03f}, {35, 0.04f},  {36, 0.06f},  {37, -0.05f}, {38, 0.02f},  {39, 0.07f},
        {40, 4.0f},   {41, 0.03f},  {42, -0.02f}, {43, 0.04f},  {44, 0.01f},  {45, -0.03f}, {46, 0.05f},
        {47, -0.01f}, {48, 0.02f},  {49, 0.03f},  {50, 4.2f}}},
      // A p orbital with a Slater-type function r^2 exp(-3 r).
      {"DIPO", {2, -2, 0, 0, 0, 0}, {{19, 0.9f}, {20, 0.5f}, {21, 0.3f}, {22, 40.0f}, {23, 0.7f}, {24, 15.0f}, {25, 3.0f}}},
      // A 3d orbital, hydrogen-like.
      {"QUAD",
       {3, 3, 0, 0, 0, 0},
       {{19, 0.8f},
        {20, 0.6f},
        {21, 0.2f},
        {22, 30.0f},
        {23, 0.4f},
        {24, -25.0f},
        {25, 0.3f},
        {26, 60.0f},
        {27, 0.5f},
        {28, 10.0f},
        {29, 7.0f}}},
      {"HXAP",
       {0, -3, 0, 0, 0, 0},
       {{19, 0.7f},
        {20, 0.4f},
        {21, 0.3f},
        {22, 20.0f},
        {23, 0.2f},
        {24, 50.0f},
        {25, 0.35f},
        {26, -40.0f},
        {27, 0.25f},
        {28, 70.0f},
        {29, 0.15f},
        {30, 5.0f},
        {31, 0.5f},
        {32, 35.0f},
        {33, 5.0f}}},
      // An sp hybrid of Slater-type functions r exp(-3.5 r) and exp(-4 r).
      {"DISP",
       {1, 0, -1, 0, 0, 0},
       {{19, 0.9f},
        {20, 0.4f},
        {21, 0.3f},
        {22, 30.0f},
        {23, 0.5f},
        {24, -20.0f},
        {25, 0.6f},
        {26, 45.0f},
        {27, 3.5f},
        {28, 4.0f}}},
      {"OCTU", {2, 2, 0, 0, 0, 0}, {}},
      {"MPOL", {}, {{19, 1.0f}, {20, 0.5f}, {21, -0.3f}, {22, 0.2f}}},
  };
  return kinds;
}

// The population slots of a kind (amplitudes and occupancies, not phases
// or exponents).
std::vector<int> population_slots(const std::string& typ) {
  if (typ == "MULT") {
    std::vector<int> v = {19, 21};
    for (int q = 23; q <= 49; ++q)
      if (q != 26 && q != 32 && q != 40) v.push_back(q);
    return v;
  }
  if (typ == "MPOL") return {19, 20, 21, 22};
  if (typ == "DISP") return {19, 20, 21, 23, 25};
  const int l = typ == "DIPO" ? 1 : (typ == "QUAD" ? 2 : 3);
  std::vector<int> v = {19, 20};
  for (int k = 1; k <= 2 * l; ++k) v.push_back(21 + 2 * (k - 1));
  return v;
}

struct Group_Case {
  const char* symbol;
  std::array<float, 6> cell;
  std::array<int, 3> hkl;
};

class DensityImages : public FlippingRatio {
 protected:
  static constexpr std::array<double, 3> site = {0.13, 0.27, 0.41};

  void SetUp() override {
    FlippingRatio::SetUp();
    // <j0> = 0.3 exp(-4 s2) + 0.7, <j2> = 0.4 s2, <j4> = 0.2 s2, <j6> = 0.1 s2.
    set_magnetic_species(0.7f, 0.4f, 0.2f, 0.1f);
    pp(1) = 1.3f;
    t::tail_state.polarp = 0.95f;
    t::tail_state.polarm = 0.9f;
    nuclear_from_file(1, 1.0f, 0.0f);
  }

  static void set_cell(const std::array<float, 6>& c) {
    klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(c[0], c[1], c[2]), rt::Vec3<float>(c[3], c[4], c[5]),
                                           t::phase_cells(1));
  }

  // Every operator of the group listed, the centre among them (Cen 1).
  static void set_all_operators(const std::string& symbol) {
    cs::Spg_Type g;
    cs::set_spacegroup(symbol, g);
    ASSERT_EQ(g.centring_count, 1) << symbol;
    for (int s = 0; s < g.multiplicity; ++s) {
      const auto& op = g.operators[static_cast<std::size_t>(s)];
      int code = 0;
      cs::searchop(op.rotation, g.hexagonal ? 25 : 1, g.hexagonal ? 36 : 24, code);
      t::phase_state.rot_code(1)[static_cast<std::size_t>(s)] = code;
      t::phase_state.rot_trans(1)[static_cast<std::size_t>(s)] = {op.translation(1), op.translation(2),
                                                                   op.translation(3)};
    }
    t::phase_control.nsym(1) = g.multiplicity;
    t::phase_control.cen(1) = 1;
    t::phase_state.sym_factor(1) = 1.0f;
    t::phase_state.sym_factor_sq(1) = 1;
  }

  // Atom 1 of the kind at the general site, its frame turned by 35 degrees
  // about [1 2 3] and stored as the set-up stores it.
  static void set_kind_atom(const Density_Kind& k) {
    const Atom at{-2, site[0], site[1], site[2], 0.3, 0.9};
    if (std::string(k.typ) == "MPOL") {
      set_mpol(1, at, {k.slots.at(19), k.slots.at(20), k.slots.at(21), k.slots.at(22)});
    } else {
      set_density(1, at, k.typ, 1, k.ns);
      for (const auto& [q, v] : k.slots) t::atom_parameters.value(1, q) = v;
      auto& obj = t::atom_state.ff_object[0];
      obj.local_frame_given = false;
      obj.angle = 35.0f;
      obj.axis = {1.0f, 2.0f, 3.0f};
      rt::Mat3<float> rot;
      ASSERT_TRUE(t::local_frame_rotation(1, 1, rot));
      t::phase_setup_state.local_rotation[0] = rot;
    }
  }

  // The oracle's description of atom 1 in the current cell.
  static std::string oracle_case(const Density_Kind& k, const std::string& group, const std::array<int, 3>& hkl,
                                 const std::string& frame) {
    std::ostringstream j;
    j.precision(9);
    const auto& cell = t::phase_cells(1);
    j << "{\"cell\": [" << cell.lengths(1) << ", " << cell.lengths(2) << ", " << cell.lengths(3) << ", "
      << cell.angles(1) << ", " << cell.angles(2) << ", " << cell.angles(3) << "], \"cart\": [";
    for (int i = 1; i <= 3; ++i)
      j << (i > 1 ? ", " : "") << "[" << cell.Cr_Orth_cel(i, 1) << ", " << cell.Cr_Orth_cel(i, 2) << ", "
        << cell.Cr_Orth_cel(i, 3) << "]";
    j << "], \"group\": \"" << group << "\", \"x\": [" << t::atom_parameters.value(1, 1) << ", "
      << t::atom_parameters.value(1, 2) << ", " << t::atom_parameters.value(1, 3) << "], \"biso\": "
      << t::atom_parameters.value(1, 4) << ", \"occ\": " << t::atom_parameters.value(1, 5)
      << ", \"scale\": " << pp(1) << ", \"kind\": \"" << k.typ << "\", \"slots\": {";
    bool first = true;
    for (const auto& [q, v] : k.slots) {
      j << (first ? "" : ", ") << "\"" << q << "\": " << t::atom_parameters.value(1, q);
      first = false;
    }
    j << "}, \"ns\": [" << k.ns[0] << ", " << k.ns[1] << ", " << k.ns[2] << ", " << k.ns[3] << ", " << k.ns[4]
      << ", " << k.ns[5] << "], \"jl\": [";
    const auto& c = t::scattering_tables.record(1, 1).species_coefficients;
    for (int n = 0; n < 4; ++n) {
      j << (n > 0 ? ", " : "") << "[";
      for (int e = 0; e < 7; ++e) j << (e > 0 ? ", " : "") << c[static_cast<std::size_t>(7 * n + e)];
      j << "]";
    }
    j << "], \"frame\": " << frame << ", \"hkl\": [[" << hkl[0] << ", " << hkl[1] << ", " << hkl[2] << "]]}";
    return j.str();
  }

  struct Row {
    int which;
    rt::Vec3<double> h;
    double re, im;
  };
  static std::vector<Row> run_oracle(const std::vector<std::string>& cases) {
    std::string in = "[";
    for (std::size_t i = 0; i < cases.size(); ++i) in += (i ? ",\n" : "") + cases[i];
    in += "]";
    const auto r =
        klvr_test::run_python("tests/refinement/structure_factors/oracles/density_transform.py", {}, in);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Row> rows;
    for (const auto& w : kernel_test::oracle_rows(r.out, "fm"))
      rows.push_back({std::stoi(w[1]), rt::Vec3<double>(std::stod(w[2]), std::stod(w[3]), std::stod(w[4])),
                      std::stod(w[5]), std::stod(w[6])});
    return rows;
  }

  static double s2_of(const rt::Vec3<double>& h) {
    const auto& g = t::phase_cells(1).GR;
    double s = 0;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) s += h(i) * double(g(i, j)) * h(j);
    return s / 4;
  }

  // FM of the program, full (ASFA, BSFA hold Cen x the summed FM).
  template <class T>
  static std::array<double, 2> fm(const rt::Vec3<double>& h, int nat = 1) {

    ratio<T>(1, h, s2_of(h), nat, t::phase_control.cen(1));
    return {t::asfa(1, 1), t::bsfa(1, 1)};
  }
};

const std::vector<Group_Case>& group_cases() {
  static const std::vector<Group_Case> g = {
      {"P -1", {5.1f, 6.2f, 7.3f, 80.0f, 104.0f, 95.0f}, {1, 2, 3}},
      {"P 1 21/c 1", {5.1f, 6.2f, 7.3f, 90.0f, 104.0f, 90.0f}, {1, 2, 3}},
      {"P 2 3", {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f}, {1, 2, 3}},
      {"P 2 3", {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f}, {1, 1, 2}},
      {"P 4/m", {5.0f, 5.0f, 6.5f, 90.0f, 90.0f, 90.0f}, {1, 2, 3}},
      {"P 6", {5.0f, 5.0f, 6.0f, 90.0f, 90.0f, 120.0f}, {1, 2, 3}},
      {"P -3", {5.0f, 5.0f, 6.0f, 90.0f, 90.0f, 120.0f}, {1, 2, 1}},
  };
  return g;
}

TEST_F(DensityImages, EveryKindAgainstItsDensityTransformInEveryGroup) {
  const std::string frame = "{\"angle\": 35, \"axis\": [1, 2, 3]}";
  std::vector<std::string> cases;
  for (const Group_Case& g : group_cases()) {
    set_cell(g.cell);
    for (const Density_Kind& k : density_kinds()) {
      set_kind_atom(k);
      cases.push_back(oracle_case(k, g.symbol, g.hkl, frame));
    }
  }
  const std::vector<Row> rows = run_oracle(cases);
  ASSERT_FALSE(rows.empty());
  const std::size_t nk = density_kinds().size();
  // The tolerance follows the largest FM of the kind in any group: the
  // models' constants are single-precision numbers, and a family whose
  // images nearly cancel keeps their absolute error.
  std::vector<double> biggest(nk, 0.0);
  for (const Row& r : rows) {
    double& b = biggest[static_cast<std::size_t>(r.which) % nk];
    b = std::max(b, std::hypot(r.re, r.im));
  }

  for (std::size_t c = 0; c < cases.size(); ++c) {
    const Group_Case& g = group_cases()[c / nk];
    const Density_Kind& k = density_kinds()[c % nk];
    set_cell(g.cell);
    set_kind_atom(k);
    const double tol = 2e-6 * std::max(biggest[c % nk], 1e-3);
    // The listed operators as the reader keeps them (Cen 2 for a group
    // with a centre), and every operator with the centre listed.
    for (int listing = 0; listing < 2; ++listing) {
      if (listing == 0) set_group(1, g.symbol);
      else
        set_all_operators(g.symbol);
      const std::string what = std::string(k.typ) + " in " + g.symbol + (listing ? " (centre listed)" : " (as read)");
      double lo = 1e30, hi = 0;
      for (const Row& r : rows) {
        if (r.which != static_cast<int>(c)) continue;
        const auto d = fm<double>(r.h);
        EXPECT_NEAR(d[0], r.re, tol) << what << " " << r.h(1) << " " << r.h(2) << " " << r.h(3);
        EXPECT_NEAR(d[1], r.im, tol) << what << " " << r.h(1) << " " << r.h(2) << " " << r.h(3);
        const auto f = fm<float>(r.h);
        EXPECT_NEAR(f[0], d[0], 20 * tol) << what << " float";
        EXPECT_NEAR(f[1], d[1], 20 * tol) << what << " float";
        lo = std::min(lo, std::hypot(d[0], d[1]));
        hi = std::max(hi, std::hypot(d[0], d[1]));
      }
      // Equivalent reflections are equal.
      EXPECT_NEAR(lo, hi, tol) << what << ": |FM| of the equivalents";
      if (k.typ == std::string("OCTU")) {
        EXPECT_EQ(hi, 0.0) << what;
      } else {
        EXPECT_GT(hi, 1e-3) << what;
      }
    }
  }
}

TEST_F(DensityImages, CentreNotListedGivesTheConjugateNuclearFormFactor) {
  // The nuclear structure factor of a special atom whose form factor is
  // complex: Cen 2 equals the centre listed as an operator.
  t::reflection_phases.nuclear_given(1)(1) = false;
  t::sf::form_factor_hooks<double>().generalized_form_factor = &odd_form_factor<double>;
  set_length(2, 0.6);
  const Group_Case& g = group_cases()[1];
  set_cell(g.cell);
  set_kind_atom(density_kinds()[1]);
  for (const rt::Vec3<double> h : {rt::Vec3<double>(1, 2, 3), rt::Vec3<double>(2, 0, -1), rt::Vec3<double>(0, 3, 1)}) {
    set_all_operators(g.symbol);
    fm<double>(h);
    const double re = t::ggi(1, 1), im = t::cci(1, 1);
    set_group(1, g.symbol);
    fm<double>(h);
    EXPECT_NEAR(t::ggi(1, 1), re, 1e-6 * (1 + std::abs(re))) << h(1) << " " << h(2) << " " << h(3);
    EXPECT_NEAR(t::cci(1, 1), im, 1e-6 * (1 + std::abs(im))) << h(1) << " " << h(2) << " " << h(3);
  }
}

TEST_F(DensityImages, FrameFromAtomsEqualsTheSameFrameByAngleAndAxis) {
  // Co1 MULT with a monopole and a dipole along its local z; O1 lies along
  // +b from Co1 and O3 along +a: "3 1 Co1 O1 Co1 O3" makes local z = b,
  // local x = a, local y = -c, the Cartesian axes turned by -90 degrees
  // about a.
  set_cell({5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f});
  set_group(1, "P 2 3");
  Density_Kind k{"MULT", {2, 3, 2, 3, 4, 4}, {{19, 0.5f}, {20, 3.2f}, {24, 0.6f}, {25, 0.2f}, {26, 3.6f}, {29, 0.3f}, {32, 3.8f}}};
  set_density(1, Atom{-2, site[0], site[1], site[2], 0.3, 0.9}, "MULT", 1, k.ns);
  for (const auto& [q, v] : k.slots) t::atom_parameters.value(1, q) = v;
  set_atom(2, Atom{1, site[0], site[1] + 0.3, site[2]});
  set_atom(3, Atom{1, site[0] + 0.2, site[1], site[2]});
  t::atom_texts.label[0] = rt::FixedText<6>("Co1");
  t::atom_texts.label[1] = rt::FixedText<6>("O1");
  t::atom_texts.label[2] = rt::FixedText<6>("O3");
  t::phase_control.nat(1) = 3;
  t::setup_hooks.local_frame_from_atoms = &t::local_frame_from_atoms;
  auto& obj = t::atom_state.ff_object[0];

  obj.local_frame_given = true;
  obj.frame_line = rt::FixedText<80>("3 1 Co1 O1 Co1 O3");
  rt::Mat3<float> from_atoms;
  ASSERT_TRUE(t::local_frame_rotation(1, 1, from_atoms));
  obj.local_frame_given = false;
  obj.angle = -90.0f;
  obj.axis = {1.0f, 0.0f, 0.0f};
  rt::Mat3<float> by_angle;
  ASSERT_TRUE(t::local_frame_rotation(1, 1, by_angle));
  t::setup_hooks.local_frame_from_atoms = nullptr;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(from_atoms(i, j), by_angle(i, j), 1e-6f) << i << "," << j;

  // Both against the density with its local axes written out.
  const std::string axes = "{\"axes\": [[1, 0, 0], [0, 0, -1], [0, 1, 0]]}";
  const std::vector<Row> rows =
      run_oracle({oracle_case(k, "P 2 3", {0, 1, 0}, axes), oracle_case(k, "P 2 3", {1, 2, 3}, axes)});
  ASSERT_FALSE(rows.empty());
  for (const Row& r : rows) {
    t::phase_setup_state.local_rotation[0] = from_atoms;
    const auto a = fm<double>(r.h, 3);
    t::phase_setup_state.local_rotation[0] = by_angle;
    const auto b = fm<double>(r.h, 3);
    const std::string hkl = std::to_string(r.h(1)) + " " + std::to_string(r.h(2)) + " " + std::to_string(r.h(3));
    EXPECT_NEAR(a[0], r.re, 2e-6) << hkl;
    EXPECT_NEAR(a[1], r.im, 2e-6) << hkl;
    EXPECT_NEAR(b[0], r.re, 2e-6) << hkl;
    EXPECT_NEAR(b[1], r.im, 2e-6) << hkl;
  }
  // A single atom at the origin: its dipole towards O1 gives FM(0 1 0) a
  // positive imaginary part.
  set_operators(1, {"x,y,z"}, 1);
  t::atom_parameters.value(1, 1) = t::atom_parameters.value(1, 2) = t::atom_parameters.value(1, 3) = 0.0f;
  t::phase_setup_state.local_rotation[0] = from_atoms;
  EXPECT_GT(fm<double>({0, 1, 0}, 3)[1], 0.1);
  EXPECT_LT(fm<double>({0, -1, 0}, 3)[1], -0.1);
}

TEST_F(DensityImages, EveryPopulationRefinesFromZero) {
  // Each population of each kind at 0 in turn, the others at their values,
  // in an acentric group and in one with a centre (Cen 2): its derivative is
  // that of the ratio and not zero.
  for (const Group_Case& g : {group_cases()[2], group_cases()[1]}) {
    for (const Density_Kind& k : density_kinds()) {
      if (k.typ == std::string("OCTU")) continue;
      const std::vector<int> pops = population_slots(k.typ);
      for (int zero : pops) {
        set_cell(g.cell);
        set_group(1, g.symbol);
        set_kind_atom(k);
        t::atom_parameters.value(1, zero) = 0.0f;
        std::vector<std::pair<int, float*>> params;
        int n = 1;
        int number_of_zero = 0;
        for (int q : pops) {
          refine(1, q, n);
          params.push_back({n, &t::atom_parameters.value(1, q)});
          if (q == zero) number_of_zero = n;
          ++n;
        }
        const std::string what = std::string(k.typ) + " in " + g.symbol + ", slot " + std::to_string(zero) + " at 0";
        // The float instance loses digits where a normalised amplitude
        // cancels; its derivatives are held to 1e-2.
        check_derivatives(1, {1, 2, 3}, s2_of({1, 2, 3}), 1, t::phase_control.cen(1), params, what, 1e-2);
        clear_rows();
        ratio<double>(1, {1, 2, 3}, s2_of({1, 2, 3}), 1, t::phase_control.cen(1));
        EXPECT_GT(std::abs(t::deriv_double(number_of_zero)), 1e-6) << what;
        for (int q : pops) refine(1, q, 0);
      }
    }
  }
  // A multipole density whose odd orders are all 0, in a group with a
  // centre and a real nuclear structure factor: a dipole population
  // started at 0 still moves the ratio.
  const Group_Case& g = group_cases()[1];
  set_cell(g.cell);
  set_group(1, g.symbol);
  Density_Kind even = density_kinds()[0];
  for (int q = 23; q <= 25; ++q) even.slots[q] = 0.0f;
  for (int q = 33; q <= 39; ++q) even.slots[q] = 0.0f;
  set_kind_atom(even);
  refine(1, 24, 1);
  check_derivatives(1, {1, 2, 3}, s2_of({1, 2, 3}), 1, 2, {{1, &t::atom_parameters.value(1, 24)}}, "A(10+) from 0");
  clear_rows();
  ratio<double>(1, {1, 2, 3}, s2_of({1, 2, 3}), 1, 2);
  EXPECT_GT(std::abs(t::deriv_double(1)), 1e-4);
}

}  // namespace
