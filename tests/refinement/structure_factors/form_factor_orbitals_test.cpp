// Single-shell p, d and f orbital form factors: the coupling coefficients,
// axial orbitals and the sign of the cross terms, the occupation at Q = 0,
// zero norm, phase reduction and the derivatives of every slot.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/special_form_factors.h"
#include "tests/refinement/structure_factors/kernel_fixture.h"

namespace {

namespace t = tessaro;
using V3 = rt::Vec3<double>;

// With K = 2 l + 1 components, slot 19 holds the occupation, slot 20 the first amplitude, which
// has no phase, then come pairs of amplitude and phase in degrees, and slot 19 + 2 K holds the
// charge: 25, 29 and 33 for l = 1, 2, 3. The (l,0,+) amplitude is the last one, in slot 23, 27 or
// 31.
class FormFactorOrbitals : public kernel_test::KernelRun {
 protected:
  // Atom a of keyword typ with radial code `code`, its form-factor record
  // 1 and magnetic species 1 of pattern 1.
  static void set_orbital(int a, const char* typ, int code) {
    t::atom_texts.typ[static_cast<std::size_t>(a - 1)] = rt::FixedText<4>(typ);
    t::atom_state.ff_object_count = 1;
    t::atom_state.spc[static_cast<std::size_t>(a - 1)] = 1;
    t::atom_state.ff_object[0] = t::Ff_Object{};
    // The second entry is the radial code. The tests use l + 1 for hydrogen-like functions,
    // negative codes for Slater functions, and 0 or l for the tabulated integrals.
    t::atom_state.ff_object[0].ns = {3, code, 0, 0, 0, 0};
    // The tabulated integrals need a nonzero species here; with 0 the calculation stops.
    t::scattering_tables.magnetic(a, 1) = -1;
    for (int q = 19; q <= 64; ++q) t::atom_parameters.value(a, q) = 0.0f;
  }
  // Tabulated <j0> .. <j6> of species 1 that are, at s2 = 1, exactly
  // 1, 0.3, 0.2 and 0.1.
  static void set_flat_integrals() {
    auto& c = t::scattering_tables.record(1, 1).species_coefficients;
    c.fill(0.0f);
    // Each integral has seven coefficients and the last one is its constant term, hence 6, 13, 20
    // and 27. All but <j0> are multiplied by s2, so these values hold only at s2 = 1.
    c[6] = 1.0f;
    c[13] = 0.3f;
    c[20] = 0.2f;
    c[27] = 0.1f;
  }
  static float& slot(int a, int q) { return t::atom_parameters.value(a, q); }

  // Evaluates one shell and returns its real part. A single shell has even parity, so each call
  // also checks that the imaginary part is exactly zero.
  template <class T>
  static T form_factor(int l, int a, T s2, const rt::Vec3<T>& u, std::array<T, 64>* der = nullptr) {
    T fr = 0, fi = 0;
    t::sf::Slot_Array<T> d = std::nullopt;
    if (der != nullptr) d = rt::View1<T>(der->data(), 64);
    // The derivatives of the imaginary part are not requested, as that part vanishes.
    t::sf::shell_orbital_form_factor<T>(l, 1, a, s2, u, fr, fi, d, std::nullopt);
    EXPECT_EQ(fi, T(0));
    return fr;
  }
};

// C_ij of the multipole coefficients: G_ii on the diagonal, 2 G_ij off it.
TEST_F(FormFactorOrbitals, CouplingCoefficientsOfTheShells) {
  struct Row {
    int l, big_l, c, i, j;
    double coefficient;
  };
  // Multipole component c: 0 = (L,0,+), 2M-1 = (L,M,+), 2M = (L,M,-).
  // Shell component k: (l,l,+), (l,l,-), (l,l-1,+), ..., (l,0,+).
  const std::vector<Row> rows = {
      {1, 2, 3, 0, 0, 0.2185097},   {1, 2, 3, 1, 1, -0.2185097},  {1, 2, 3, 2, 2, 0.0},
      {1, 2, 4, 0, 1, 0.4370194},   {1, 2, 1, 0, 2, 0.4370194},   {1, 2, 2, 1, 2, 0.4370194},
      {1, 2, 0, 0, 0, -0.12615664}, {1, 2, 0, 1, 1, -0.12615664}, {1, 2, 0, 2, 2, 0.2523133},
      {1, 2, 0, 0, 1, 0.0},         {2, 4, 7, 0, 0, 0.2384136},   {2, 4, 7, 1, 1, -0.2384136},
      {2, 4, 8, 0, 1, 0.4768272},   {2, 2, 3, 0, 4, -0.3604475},  {2, 2, 3, 2, 2, 0.1560784},
      {2, 2, 3, 3, 3, -0.1560784},  {2, 4, 1, 0, 2, -0.1274374},  {2, 4, 1, 1, 3, -0.1274374},
      {2, 4, 1, 2, 4, 0.4414562},   {3, 6, 11, 0, 0, 0.2548006},  {3, 6, 11, 1, 1, -0.2548006},
      {3, 6, 12, 0, 1, 0.5096012},  {3, 6, 9, 0, 2, 0.3603425},   {3, 6, 9, 1, 3, -0.3603425},
      {3, 2, 0, 0, 0, -0.2102610},  {3, 2, 0, 1, 1, -0.2102610},  {3, 2, 0, 4, 4, 0.1261566},
      {3, 2, 0, 5, 5, 0.1261566},   {3, 2, 0, 6, 6, 0.1682088},   {3, 2, 0, 2, 2, 0.0},
      {3, 2, 0, 3, 3, 0.0},
  };
  for (const Row& r : rows) {
    // shell_gaunt gives the value for one ordered pair. In the density a cross term appears as
    // (i,j) and as (j,i), so the tabulated coefficient is twice as large: 2 * 0.2185097 =
    // 0.4370194.
    const double g = t::sf::shell_gaunt(r.l, r.big_l, r.c, r.i, r.j);
    EXPECT_NEAR(r.i == r.j ? g : 2 * g, r.coefficient, 2e-7)
        << r.l << " " << r.big_l << " " << r.c << " " << r.i << r.j;
  }
}

TEST_F(FormFactorOrbitals, AxialOrbitalsAndTheSignOfCrossTerms) {
  set_flat_integrals();
  // With these values an axial p orbital gives 1 - 2 * 0.3 = 0.4 along its axis and 1.3 across it,
  // far enough apart to expose a wrong sign in a cross term.
  const double j0 = 1, j2 = 0.3, j4 = 0.2, j6 = 0.1;
  struct Case {
    const char* what;
    int l;
    // Pairs of slot number and value. The amplitudes need not be normalised: 1 and 1 in slots 20
    // and 23 act as 1/sqrt 2 each.
    std::vector<std::pair<int, float>> slots;  // besides Occ = 1
    V3 u;
    double expect;
  };
  const V3 z(0, 0, 1), x(1, 0, 0), y(0, 1, 0);
  // Equal (11+) and (10+) amplitudes form a p orbital with its axis along -x+z, and a phase of 180
  // turns the axis to x+z. At 90 the two do not interfere and the density is a ring: along x one
  // half gives -2 j2 and the other +j2, on average -j2 / 2, or 0.85 in total. A zero vector leaves
  // only <j0>.
  const std::vector<Case> cases = {
      {"p z", 1, {{23, 1}}, z, j0 - 2 * j2},
      {"p perp", 1, {{23, 1}}, x, j0 + j2},
      {"d z", 2, {{27, 1}}, z, j0 - 10.0 / 7 * j2 + 18.0 / 7 * j4},
      {"d perp", 2, {{27, 1}}, x, j0 + 5.0 / 7 * j2 + 27.0 / 28 * j4},
      {"f z", 3, {{31, 1}}, z, j0 - 4.0 / 3 * j2 + 18.0 / 11 * j4 - 100.0 / 33 * j6},
      {"f perp", 3, {{31, 1}}, x, j0 + 2.0 / 3 * j2 + 27.0 / 44 * j4 + 125.0 / 132 * j6},
      {"p(11+)+p(10+) along -x+z", 1, {{20, 1}, {23, 1}}, V3(-1, 0, 1), j0 - 2 * j2},
      {"p(11+)+p(10+) along x+z", 1, {{20, 1}, {23, 1}}, V3(1, 0, 1), j0 + j2},
      {"phase 180 along -x+z", 1, {{20, 1}, {23, 1}, {24, 180}}, V3(-1, 0, 1), j0 + j2},
      {"phase 180 along x+z", 1, {{20, 1}, {23, 1}, {24, 180}}, V3(1, 0, 1), j0 - 2 * j2},
      {"ring about y, along y", 1, {{20, 1}, {23, 1}, {24, 90}}, y, j0 + j2},
      {"ring about y, along x", 1, {{20, 1}, {23, 1}, {24, 90}}, x, j0 - j2 / 2},
      {"ring about y, along z", 1, {{20, 1}, {23, 1}, {24, 90}}, z, j0 - j2 / 2},
      {"no direction", 2, {{20, 0.6f}, {27, 0.8f}, {22, 30}}, V3(0, 0, 0), j0},
  };
  for (const Case& c : cases) {
    const char* key[] = {"", "DIPO", "QUAD", "HXAP"};
    // Resets the slots for each case, so no amplitude or phase carries over from the one before.
    // Code 0 makes the shell read the flat table.
    set_orbital(1, key[c.l], 0);
    slot(1, 19) = 1.0f;
    for (const auto& [q, v] : c.slots) slot(1, q) = v;
    // s2 must be 1 here for the flat integrals to have their intended values. Directions such as
    // (-1,0,1) are not unit vectors, and the expected values do not depend on their length.
    EXPECT_NEAR(form_factor<double>(c.l, 1, 1.0, c.u), c.expect, 2e-6) << c.what;
    const rt::Vec3<float> uf(static_cast<float>(c.u(1)), static_cast<float>(c.u(2)), static_cast<float>(c.u(3)));
    EXPECT_NEAR(form_factor<float>(c.l, 1, 1.0f, uf), c.expect, 2e-5) << c.what;
  }
}

TEST_F(FormFactorOrbitals, OccupationAtZeroScatteringVector) {
  // Hydrogen-like (code l + 1) and Slater-type (code -2) radial functions.
  for (int l = 1; l <= 3; ++l)
    for (int code : {l + 1, -2}) {
      const char* key[] = {"", "DIPO", "QUAD", "HXAP"};
      set_orbital(1, key[l], code);
      slot(1, 19) = 0.7f;
      // Fills amplitudes and phases alike with 0.2 to 0.8, stopping before the charge. For l = 1
      // these are slots 20 to 24.
      for (int q = 20; q < 19 + 2 * (2 * l + 1); ++q) slot(1, q) = 0.1f * static_cast<float>(q % 7) + 0.2f;
      slot(1, 19 + 2 * (2 * l + 1)) = 3.0f;  // Zeff
      // At Q = 0 the normalised <j0> is 1 and the higher integrals vanish, so the occupation
      // remains whatever the amplitudes, phases and direction are.
      EXPECT_NEAR(form_factor<double>(l, 1, 0.0, V3(0.3, -0.2, 0.9)), 0.7, 1e-6) << l << " " << code;
    }
}

TEST_F(FormFactorOrbitals, ZeroNormClearsEverything) {
  set_orbital(1, "QUAD", 3);
  slot(1, 19) = 1.0f;
  // Slot 29 is the charge of a d shell. It is set so that the radial part is valid and the zero
  // amplitudes are the only special condition.
  slot(1, 29) = 4.0f;
  std::array<double, 64> der{}, dim{};
  // Nonzero fill values in the arrays and in fr and fi show that the routine clears its outputs
  // and does not merely leave them alone.
  der.fill(9.0);
  dim.fill(9.0);
  double fr = 5, fi = 5;
  t::sf::d_orbital_form_factor<double>(1, 1, 0.1, V3(0, 0, 1), fr, fi, rt::View1<double>(der.data(), 64),
                                       rt::View1<double>(dim.data(), 64));
  EXPECT_EQ(fr, 0.0);
  EXPECT_EQ(fi, 0.0);
  for (int k = 0; k < 64; ++k) {
    EXPECT_EQ(der[static_cast<std::size_t>(k)], 0.0) << k;
    EXPECT_EQ(dim[static_cast<std::size_t>(k)], 0.0) << k;
  }
}

TEST_F(FormFactorOrbitals, TabulatedIntegralsNeedAMagneticSpecies) {
  set_flat_integrals();
  set_orbital(1, "DIPO", 1);  // radial code l: the tabulated integrals
  slot(1, 19) = 1.0f;
  slot(1, 23) = 1.0f;
  // An axial p orbital along its axis: 1 - 2 * 0.3 = 0.4. It proves that the setup works before
  // the species is removed.
  EXPECT_NEAR(form_factor<double>(1, 1, 1.0, V3(0, 0, 1)), 0.4, 1e-6);
  t::scattering_tables.magnetic(1, 1) = 0;
  EXPECT_THROW(form_factor<double>(1, 1, 1.0, V3(0, 0, 1)), rt::ProgramStopped);
  double fr = 0, fi = 0;
  // The second argument is the species. Both 0 and 17 are rejected with a stop.
  EXPECT_THROW(t::sf::magnetic_form_factor_expansion<double>(1, 0, 1, 0.1, fr, fi), rt::ProgramStopped);
  EXPECT_THROW(t::sf::magnetic_form_factor_expansion<double>(1, 17, 1, 0.1, fr, fi), rt::ProgramStopped);
}

TEST_F(FormFactorOrbitals, PhasesAreReducedAndStoredBack) {
  set_flat_integrals();
  set_orbital(1, "QUAD", 0);
  slot(1, 19) = 1.0f;
  // Phases sit in the even slots from 22 on. Slot 20 is even as well but holds the first
  // amplitude, which has no phase.
  const std::array<int, 4> phase_slots = {22, 24, 26, 28};
  for (int q : {20, 21, 23, 25, 27}) slot(1, q) = 0.3f + 0.1f * static_cast<float>(q % 4);
  const std::array<float, 4> given = {370.0f, -370.0f, 360.0f, 45.0f};
  // Whole turns are removed towards zero and the sign is kept, so -370 becomes -10 and not 350.
  const std::array<float, 4> reduced = {10.0f, -10.0f, 0.0f, 45.0f};
  for (std::size_t k = 0; k < 4; ++k) slot(1, phase_slots[k]) = reduced[k];
  const V3 u(0.2, 0.5, 0.7);
  // The reference uses phases that are already reduced. The given ones are written only
  // afterwards, because an evaluation overwrites the slots.
  const double ref = form_factor<double>(2, 1, 1.0, u);
  for (std::size_t k = 0; k < 4; ++k) slot(1, phase_slots[k]) = given[k];
  EXPECT_NEAR(form_factor<double>(2, 1, 1.0, u), ref, 1e-12);
  // The evaluation above has changed the stored parameters themselves, so later readers of the
  // slots see the reduced phases.
  for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(slot(1, phase_slots[k]), reduced[k]) << k;
}

// Every slot 19 .. 19 + 2K: the double instance against central
// differences, the float instance against the double one.
TEST_F(FormFactorOrbitals, DerivativesOfEverySlot) {
  for (int l = 1; l <= 3; ++l)
    for (int code : {l + 1, -1, -3}) {
      const char* key[] = {"", "DIPO", "QUAD", "HXAP"};
      set_orbital(1, key[l], code);
      // Index of the last used slot, the charge. For l = 2 it is 19 + 2 * 5 = 29.
      const int nk = 2 * l + 1, zeff = 19 + 2 * nk;
      slot(1, 19) = 0.8f;
      slot(1, 20) = 0.9f;
      for (int k = 1; k < nk; ++k) {
        // Amplitudes of both signs and phases below a full turn, so no reduction shifts a slot
        // during the difference quotient. For k = 1 they are -0.05 in slot 21 and -13 degrees in
        // slot 22, for k = 2 they are 0.2 and 24 degrees.
        slot(1, 21 + 2 * (k - 1)) = 0.25f * static_cast<float>(k) - 0.3f;
        slot(1, 22 + 2 * (k - 1)) = 37.0f * static_cast<float>(k) - 50.0f;
      }
      slot(1, zeff) = code > 0 ? 6.0f : 4.5f;
      const double s2 = 0.04;
      const V3 u(0.3, -0.5, 0.8);
      const rt::Vec3<float> uf(0.3f, -0.5f, 0.8f);
      std::array<double, 64> dd{};
      std::array<float, 64> df{};
      const double f = form_factor<double>(l, 1, s2, u, &dd);
      const float ff = form_factor<float>(l, 1, static_cast<float>(s2), uf, &df);
      EXPECT_NEAR(ff, f, 1e-4 * std::abs(f) + 1e-6);
      for (int q = 19; q <= zeff; ++q) {
        // Even slots above 20 are phases in degrees and need a larger step: 0.05 degrees is about
        // 8.7e-4 radian, close to the 1e-3 used for the other slots. Slot 19 and the charge both
        // have odd numbers.
        const double h = q == 19 || q == zeff ? 1e-3 : (q % 2 == 0 && q > 20 ? 0.05 : 1e-3);
        const double fd =
            kernel_test::central_difference(slot(1, q), h, [&] { return form_factor<double>(l, 1, s2, u); });
        const auto kq = static_cast<std::size_t>(q - 1);
        // Where a derivative nearly vanishes, the tolerance falls back on a thousandth of the form
        // factor itself.
        const double scale = std::max(std::abs(fd), 1e-3 * std::abs(f));
        EXPECT_NEAR(dd[kq], fd, 1e-6 * scale + 1e-12) << "l " << l << " code " << code << " slot " << q;
        // The float result is judged against the size of the form factor too, since rounding in
        // terms that cancel scales with those terms and not with the small difference left.
        EXPECT_NEAR(df[kq], dd[kq], 1e-4 * std::max(std::abs(dd[kq]), std::abs(f)))
            << "float, l " << l << " slot " << q;
      }
      // Nothing outside the shell's slots.
      for (int q = zeff + 1; q <= 64; ++q) EXPECT_EQ(dd[static_cast<std::size_t>(q - 1)], 0.0);
    }
}

}  // namespace
