// The modulated kernel: the cell multipliers of the enlarged cell, the
// explicit doubled cell of kvec (1/2, 0, 0), the centric pair, derivatives
// against central differences, partial structure factors, phase angles and
// the first-call reduction of the magnetic phases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "refinement/state/phase_pattern_state.h"
#include "tests/refinement/structure_factors/kernel_fixture.h"

namespace {

using namespace kernel_test;
namespace sf = tessaro::sf;

class StructureFactorModulated : public KernelRun {
 protected:
  void SetUp() override {
    KernelRun::SetUp();
    t::phase_pattern_state.cell_parameters(1)(1) = {4.0f, 5.0f, 6.0f, 90.0f, 90.0f, 90.0f};
    t::phase_control.jbt(1) = 15;
    t::phase_control.pm_k(1) = 'N';
    set_species(1, {8.0, 2.0, 4.0, 12.0, 0, 0, 0, 0, 1.5}, 22, 0.2, 1.8);
    set_species(2, {3.0, 13.0, 2.3, 5.7, 0, 0, 0, 0, 0.25}, 8, 0.05, 0.03);
  }
  static void set_kvectors(const std::vector<std::array<float, 3>>& k, char minus = 'N') {
    t::phase_control.nvk(1) = static_cast<int>(k.size());
    t::phase_control.pm_k(1) = minus;
    for (std::size_t v = 0; v < k.size(); ++v)
      for (int c = 1; c <= 3; ++c)
        t::propagation_vectors.value(c, static_cast<int>(v + 1), 1) = k[v][static_cast<std::size_t>(c - 1)];
  }
  // Wave w of atom a: cosine and sine amplitudes (angstrom), phase (cycles),
  // displacement matrix u and vector number v.
  static void set_wave(int a, int w, std::array<double, 3> amp_a, std::array<double, 3> amp_b, double psi, int u,
                       int v) {
    const int base = 19 + 7 * (w - 1);
    for (int c = 0; c < 3; ++c) {
      t::atom_parameters.value(a, base + c) = static_cast<float>(amp_a[static_cast<std::size_t>(c)]);
      t::atom_parameters.value(a, base + 3 + c) = static_cast<float>(amp_b[static_cast<std::size_t>(c)]);
    }
    t::atom_parameters.value(a, base + 6) = static_cast<float>(psi);
    t::atom_state.dep[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(w - 1)] = u;
    t::atom_state.dvek[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(w - 1)] = v;
    t::atom_state.nki[static_cast<std::size_t>(a - 1)] =
        std::max(t::atom_state.nki[static_cast<std::size_t>(a - 1)], w);
  }
  // Displacement matrix u of every operator: its own rotation, phase ph,
  // given with the operators (a phase given by its symbol takes the phases
  // that keep its symmetry instead).
  static void displacement_matrices(double ph) {
    t::phase_control.isy(1) = 1;
    t::phase_state.depmat(1) = 1;
    for (int s = 0; s < t::phase_control.nsym(1); ++s) {
      t::phase_state.dep_code(1)[static_cast<std::size_t>(s)][0] =
          t::phase_state.rot_code(1)[static_cast<std::size_t>(s)];
      t::phase_state.dep_phase(1)[static_cast<std::size_t>(s)][0] = s == 0 ? 0.0f : static_cast<float>(ph);
    }
  }
  template <class T>
  static T modulated(int nat, const rt::Vec3<double>& h, double s2, int i = 1) {
    T r = T(-1);
    sf::modulated_structure_factor<T>(1, i, 1, t::phase_control.nsym(1), nat, 0, t::phase_control.cen(1),
                                      rt::Vec3<T>(T(h(1)), T(h(2)), T(h(3))), T(s2), r);
    return r;
  }
  template <class T>
  static T nuclear(int phase, int nat, int offset, const rt::Vec3<double>& h, double s2) {
    T r = T(-1);
    sf::nuclear_structure_factor<T>(1, 1, phase, t::phase_control.nsym(phase), nat, offset, t::phase_control.cen(phase),
                                    rt::Vec3<T>(T(h(1)), T(h(2)), T(h(3))), T(s2), r, nullptr);
    return r;
  }
};

TEST_F(StructureFactorModulated, CellMultipliers) {
  struct {
    const char* what;
    std::vector<std::array<float, 3>> k;
    char minus;
    std::vector<int> magnetic;  // vector numbers flagged magnetic
    std::array<int, 3> l;
    std::vector<int> waves = {};  // vector numbers displacement waves run along
  } table[] = {
      {"no vectors", {}, 'N', {}, {1, 1, 1}},
      {"integers", {{1, 0, -2}}, 'N', {}, {1, 1, 1}},
      {"one half", {{0.5f, 0, 0}}, 'N', {}, {2, 1, 1}},
      {"0.3333 is a third", {{0, 0.3333f, 0}}, 'N', {}, {1, 3, 1}},
      {"0.25 and 0.75", {{0.25f, 0, 0}, {0.75f, 0, 0}}, 'N', {}, {4, 1, 1}},
      {"0.2 and 0.25", {{0, 0, 0.2f}, {0, 0, 0.25f}}, 'N', {}, {1, 1, 20}},
      {"smallest numerator: 0.102", {{0.102f, 0, 0}}, 'N', {}, {39, 1, 1}},
      {"0.9995", {{0, 0.9995f, 0}}, 'N', {}, {1, 2, 1}},
      {"0.0005", {{0, 0, 0.0005f}}, 'N', {}, {1, 1, 667}},
      {"negative", {{-0.5f, 0, -0.25f}}, 'N', {}, {2, 1, 4}},
      {"magnetic vector", {{0.5f, 0, 0}, {0, 0.5f, 0}}, 'N', {1}, {1, 2, 1}},
      {"magnetic vector with a wave", {{0.5f, 0, 0}, {0, 0.5f, 0}}, 'N', {1, 2}, {2, 1, 1}, {1}},
      {"wave along the opposite",
       {{0.5f, 0, 0}, {0, 0.25f, 0}, {-0.5f, 0, 0}, {0, -0.25f, 0}},
       'Y',
       {1, 2, 3, 4},
       {1, 4, 1},
       {4}},
      {"-k partners: first half only", {{0.5f, 0, 0}, {0, 0.25f, 0}, {-0.5f, 0, 0}, {0, 0, 0.2f}}, 'Y', {}, {2, 4, 1}},
      {"no fraction near 1.001", {{1.001f, 0, 0}}, 'N', {}, {1, 1, 1}},
  };
  for (const auto& e : table) {
    set_kvectors(e.k, e.minus);
    t::phase_state.kvec_magnetic(1).fill(0);
    for (int v : e.magnetic) t::phase_state.kvec_magnetic(1)[static_cast<std::size_t>(v)] = 1;
    t::phase_state.modulation_kvec(1).fill(0);
    for (int v : e.waves) t::phase_state.modulation_kvec(1)[static_cast<std::size_t>(v)] = 1;
    EXPECT_EQ(sf::modulated_cell_multipliers(1), e.l) << e.what;
  }
}

TEST_F(StructureFactorModulated, HalfVectorEqualsTheExplicitDoubledCell) {
  // Phase 1: P1, kvec (1/2, 0, 0), one modulated and one plain atom.
  set_operators(1, {"x,y,z"}, 1);
  displacement_matrices(0);
  set_kvectors({{0.5f, 0, 0}});
  set_atom(1, {1, 0.10, 0.20, 0.30, 0.4, 1.0});
  set_wave(1, 1, {0.05, 0.02, 0.0}, {0.01, 0.0, 0.03}, 0.1, 1, 1);
  set_atom(2, {2, 0.60, 0.70, 0.15, 0.6, 0.8});
  // Phase 2: the doubled cell (2a, b, c) with both cells' atoms displaced
  // explicitly; occupancy divided by the two cells.
  set_operators(2, {"x,y,z"}, 1);
  const double a[3] = {4, 5, 6};
  const auto f = [](double v) { return double(float(v)); };
  for (int l = 0; l < 2; ++l) {
    const double th = 2 * 3.14159265358979 * (0.5 * l + f(0.1));
    double u[3];
    const double ca[3] = {f(0.05), f(0.02), 0}, cb[3] = {f(0.01), 0, f(0.03)};
    for (int c = 0; c < 3; ++c) u[c] = (ca[c] * std::cos(th) + cb[c] * std::sin(th)) / a[c];
    set_atom(3 + l, {1, (f(0.10) + l + u[0]) / 2, f(0.20) + u[1], f(0.30) + u[2], 0.4, 0.5});
    set_atom(5 + l, {2, (f(0.60) + l) / 2, 0.70, 0.15, 0.6, 0.4});
  }
  for (const auto& h : std::vector<rt::Vec3<double>>{{0.5, 1, 2}, {1, 1, 2}, {-1.5, 2, 1}, {2, 0, 3}}) {
    const double s2 = 0.1;
    const double want = nuclear<double>(2, 4, 2, {2 * h(1), h(2), h(3)}, s2);
    // The explicit positions are held in single precision.
    EXPECT_NEAR(modulated<double>(2, h, s2), want, 1e-5 * std::max(want, 1.0)) << h(1);
    EXPECT_NEAR(modulated<float>(2, h, s2), want, 1e-5 * std::max(want, 1.0)) << h(1);
  }
  // A satellite gets nothing from the unmodulated atom.
  set_atom(1, {1, 0.10, 0.20, 0.30, 0.4, 0.0});
  EXPECT_NEAR(modulated<double>(2, {0.5, 1, 2}, 0.1), 0.0, 1e-12);
  set_atom(1, {1, 0.10, 0.20, 0.30, 0.4, 1.0});
  set_atom(2, {2, 0.60, 0.70, 0.15, 0.6, 0.0});
  EXPECT_GT(modulated<double>(2, {0.5, 1, 2}, 0.1), 1e-4);
}

TEST_F(StructureFactorModulated, CentricPairCarriesTheCentringFactors) {
  // Unmodulated main reflection: Cen 2 on {x,y,z} averages the pair, and
  // the centring factors of the phase (c_amp 2, c_sq 4) make it the nuclear
  // kernel's value on the full list.
  set_operators(1, {"x,y,z"}, 2);
  set_kvectors({});
  set_atom(1, {1, 0.12, 0.31, 0.77, 0.5, 1.0});
  set_atom(2, {2, 0.41, 0.07, 0.23, 0.9, 0.8});
  t::phase_state.sym_factor(1) = 2.0f;
  t::phase_state.sym_factor_sq(1) = 4;
  set_operators(2, {"x,y,z", "-x,-y,-z"}, 1);
  for (int a = 1; a <= 2; ++a) {
    for (int q = 1; q <= 5; ++q) t::atom_parameters.value(a + 2, q) = t::atom_parameters.value(a, q);
    t::scattering_tables.nuclear(a + 2, 1) = t::scattering_tables.nuclear(a, 1);
  }
  const rt::Vec3<double> h(2, -1, 3);
  EXPECT_NEAR(modulated<double>(2, h, 0.2), nuclear<double>(2, 2, 2, h, 0.2), 1e-11);
  // The supplied partial amplitude and the stored one are those of the
  // whole structure, with c_amp, as in the nuclear kernel.
  t::phase_control.irf(1)(1) = 3;
  t::asfa(1, 1) = 3.0f;
  t::bsfa(1, 1) = 4.0f;
  EXPECT_FLOAT_EQ(modulated<float>(0, h, 0.2), 25.0f);
  EXPECT_EQ(t::asfa(1, 1), 3.0f);
  t::phase_control.irf(1)(1) = 0;
  const double v = modulated<double>(1, {1, 0, 0}, 0.2);
  EXPECT_NEAR(double(t::asfa(1, 1)) * t::asfa(1, 1) + double(t::bsfa(1, 1)) * t::bsfa(1, 1), v, 1e-5 * v);
  nuclear<double>(2, 1, 2, {1, 0, 0}, 0.2);
  EXPECT_NEAR(double(t::asfa(1, 1)) * t::asfa(1, 1) + double(t::bsfa(1, 1)) * t::bsfa(1, 1), v, 1e-5 * v);
}

TEST_F(StructureFactorModulated, PhaseAngleOnlyWhenThePatternAsksForIt) {
  set_operators(1, {"x,y,z"}, 1);
  set_kvectors({});
  t::phase_control.irf(1)(1) = 3;
  t::asfa(1, 1) = 0.0f;
  t::bsfa(1, 1) = -1.0f;
  t::run_control.nli = -1;
  modulated<float>(0, {1, 0, 0}, 0.1);
  EXPECT_EQ(t::fhasen(1, 1), -9.0f);
  t::pattern_control.fou(1) = 1;
  modulated<float>(0, {1, 0, 0}, 0.1);
  EXPECT_NEAR(t::fhasen(1, 1), 1.5 * 3.14159265, 1e-6);
}

TEST_F(StructureFactorModulated, FirstCallReducesRefinedMagneticPhases) {
  set_operators(1, {"x,y,z"}, 1);
  set_kvectors({});
  set_atom(1, {1, 0.1, 0.2, 0.3, 0.4, 1.0});
  set_atom(2, {1, 0.3, 0.2, 0.1, 0.4, 1.0});
  t::atom_parameters.value(1, 12) = -1.3f;
  t::atom_parameters.value(2, 12) = 2.75f;
  refine(1, 12, 1);
  modulated<float>(2, {1, 0, 0}, 0.1);
  EXPECT_NEAR(t::atom_parameters.value(1, 12), -0.3f, 1e-6);
  EXPECT_EQ(t::atom_parameters.value(2, 12), 2.75f);  // not refined
  EXPECT_EQ(t::k_equiv_minus_k(1)[0], 1);
  // Once per cycle.
  t::atom_parameters.value(1, 12) = 1.5f;
  modulated<float>(2, {1, 0, 0}, 0.1);
  EXPECT_EQ(t::atom_parameters.value(1, 12), 1.5f);
  // A phase with moments leaves the flag to its magnetic kernel, which
  // prepares the moments whichever kernel runs first: the phases are
  // reduced all the same.
  t::k_equiv_minus_k(1)[0] = 0;
  t::phase_control.magmat(1) = 1;
  modulated<float>(2, {1, 0, 0}, 0.1);
  EXPECT_NEAR(t::atom_parameters.value(1, 12), 0.5f, 1e-6);
  EXPECT_EQ(t::k_equiv_minus_k(1)[0], 0);
}

// The object form factor of a negative species: its real part scales the
// operator's terms (f = 1, f'' = 0).
template <class T>
void half_object(int, int, int, int, T, const rt::Vec3<T>&, T& gr, T& gi, T*, T*) {
  gr = T(0.5);
  gi = T(0.4);
}

TEST_F(StructureFactorModulated, ObjectFormFactorScalesByItsRealPart) {
  set_operators(1, {"x,y,z"}, 1);
  set_kvectors({});
  set_atom(1, {-1, 0, 0, 0, 0.0, 1.0, 4, {}, "GFFX"});
  sf::form_factor_hooks<double>().generalized_form_factor = &half_object<double>;
  EXPECT_NEAR(modulated<double>(1, {1, 2, 0}, 0.1), 0.25, 1e-12);
  set_atom(1, {0, 0, 0, 0, 0.0, 1.0});  // species 0: f = 1
  EXPECT_NEAR(modulated<double>(1, {1, 2, 0}, 0.1), 1.0, 1e-12);
}

struct Derivative_Case {
  const char* what;
  int cen, irf, ipow;
};

// The second vector of the derivative cases: along the 2-fold, reversed by
// it, and turned by it into a vector that is not listed.
const struct {
  const char* what;
  std::array<float, 3> k;
} second_vectors[] = {{"along the 2-fold", {0, 0.3333333f, 0}},
                      {"reversed", {0, 0, 0.3333333f}},
                      {"turned into a vector not listed", {0, 0.3333333f, 0.3333333f}}};

TEST_F(StructureFactorModulated, DerivativesMatchCentralDifferences) {
  const Derivative_Case cases[] = {
      {"acentric", 1, 0, 0}, {"centric", 2, 0, 0}, {"intensity list", 1, 4, 0}, {"centric intensity list", 2, -4, 1}};
  for (const auto& c : cases)
    for (const auto& second : second_vectors) {
      SCOPED_TRACE(c.what);
      SCOPED_TRACE(second.what);
      const std::array<float, 3>& k2 = second.k;
      SetUp();
      if (c.cen == 1) set_operators(1, {"x,y,z", "-x,y+1/2,-z"}, 1);
      else
        set_operators(1, {"x,y,z", "-x,y+1/2,-z"}, 2);
      displacement_matrices(0.15);
      set_kvectors({{0.5f, 0, 0}, k2});
      t::phase_control.irf(1)(1) = c.irf;
      t::reflection_phases.ipow(1)(1) = c.ipow;
      set_atom(1, {1, 0.10, 0.20, 0.30, 0.4, 1.0, 2, {0.004, 0.006, 0.005, 0.001, -0.001, 0.0005}});
      set_wave(1, 1, {0.05, 0.02, -0.03}, {0.01, -0.04, 0.03}, 0.1, 1, 1);
      set_wave(1, 2, {0.02, 0.06, 0.01}, {-0.03, 0.02, 0.05}, -0.2, 1, 2);
      set_atom(2, {2, 0.60, 0.70, 0.15, 0.6, 0.8});
      set_wave(2, 1, {-0.04, 0.01, 0.02}, {0.02, 0.03, -0.01}, 0.35, 1, 2);
      std::vector<std::pair<int, int>> params;
      for (int q : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18}) params.emplace_back(1, q);
      for (int q = 19; q <= 32; ++q) params.emplace_back(1, q);
      for (int q : {1, 2, 3, 4, 5}) params.emplace_back(2, q);
      for (int q = 19; q <= 25; ++q) params.emplace_back(2, q);
      for (std::size_t k = 0; k < params.size(); ++k)
        refine(params[k].first, params[k].second, static_cast<int>(k + 1));
      for (const auto& h : std::vector<rt::Vec3<double>>{
               {0.5, 1, 2}, {1, 1 + k2[1], 1 + k2[2]}, {-1.5, 2 - k2[1], 1 + k2[2]}, {2, 1, 3}}) {
        clear_rows();
        const double v = modulated<double>(2, h, 0.15);
        const float vf = modulated<float>(2, h, 0.15);
        EXPECT_NEAR(vf, v, 1e-4 * v + 1e-8);
        const std::vector<double> row(&t::deriv_double(1), &t::deriv_double(1) + params.size());
        const std::vector<float> row_f(&t::deriv(1), &t::deriv(1) + params.size());
        double biggest = 0;
        for (double d : row) biggest = std::max(biggest, std::abs(d));
        for (std::size_t k = 0; k < params.size(); ++k) {
          const auto [a, q] = params[k];
          const double step = q <= 3 ? 2.5e-4 : (q >= 13 && q <= 18 ? 2e-5 : (q >= 19 ? 1e-4 : 1e-2));
          const double fd =
              central_difference(t::atom_parameters.value(a, q), step, [&] { return modulated<double>(2, h, 0.15); });
          EXPECT_NEAR(row[k], fd, 1e-6 * std::abs(fd) + 1e-9 * biggest) << "atom " << a << " slot " << q;
          EXPECT_NEAR(row_f[k], row[k], 1e-4 * std::abs(row[k]) + 2e-5 * biggest)
              << "float, atom " << a << " slot " << q;
        }
      }
    }
}

}  // namespace
