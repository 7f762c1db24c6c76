// The rigid-body kernel against central differences of its own |F|^2 on an
// oblique (monoclinic) cell: plain atoms, standard groups of every KIND,
// satellites with one and two reference atoms, and a TLS group with all
// 21 of its slots; centric and acentric groups, with anomalous scattering.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/refinement/rigid_bodies/rigid_fixture.h"

namespace {

using rigid_test::Line;
namespace t = tessaro;

Line line(const std::string& label, std::vector<std::pair<int, double>> slots, int kind = 0) {
  Line l;
  l.label = label;
  l.kind = kind;
  l.slot[4] = 1.0;  // Occ
  for (auto [s, v] : slots) l.slot[static_cast<std::size_t>(s - 1)] = v;
  return l;
}

// The phase of the tests: one plain atom, two standard groups (spherical
// and Cartesian internal coordinates), two satellites of the first group
// (cylindrical, with one reference atom; spherical, with two), a TLS group.
std::vector<Line> phase_lines() {
  return {
      line("O", {{1, 0.11},
                 {2, 0.23},
                 {3, 0.37},
                 {4, 0.6},
                 {9, 0.004},
                 {10, 0.003},
                 {11, 0.002},
                 {12, 0.0007},
                 {13, -0.0004},
                 {14, 0.0005}}),
      line("C1", {{4, 0.8},
                  {6, 1.0},
                  {7, 0.4},
                  {8, 0.7},
                  {9, 1.2},
                  {10, 0.8},
                  {11, 0.3},
                  {12, 0.21},
                  {13, 0.13},
                  {14, 0.32},
                  {15, 0.5}}),
      line("C2", {{4, 0.9}, {9, 1.4}, {10, 1.1}, {11, 2.0}}),
      line("C3", {{4, 1.0}, {5, 0.8}, {9, 1.5}, {10, 2.1}, {11, -0.9}}),
      line("N1",
           {{4, 0.7},
            {6, 1.0},
            {7, 1.1},
            {8, -0.4},
            {9, 0.3},
            {10, -0.2},
            {11, 0.5},
            {12, 0.62},
            {13, 0.41},
            {14, 0.15},
            {15, 0.2}},
           1),
      line("N2", {{4, 0.7}, {9, -0.8}, {10, 0.9}, {11, 0.4}}, 1),
      line("S1", {{4, 1.1}, {6, 2.01}, {9, 0.9}, {10, 0.6}, {11, 0.5}, {15, 0.35}, {16, 3.0}}, 2),
      line("S2", {{4, 1.1}, {9, 1.3}, {10, -0.7}, {11, 0.8}}, 2),
      line("P1", {{4, 0.5}, {6, 2.01}, {9, 1.1}, {10, 0.9}, {11, 1.7}, {15, -0.6}, {16, 3.04}}),
      line("P2", {{4, 0.5}, {9, 1.6}, {10, 2.2}, {11, 0.4}}),
      line("T1", {{4, 0.0},
                  {6, 5.0},
                  {7, 0.3},
                  {8, 0.9},
                  {9, 1.1},
                  {10, 0.5},
                  {11, 0.2},
                  {12, 0.71},
                  {13, 0.83},
                  {14, 0.57},
                  {15, 0.1}}),
      line("T2", {{9, 1.5}, {10, 1.9}, {11, 2.8}}),
      line("T3", {{9, 0.9}, {10, 2.6}, {11, -1.2}}),
  };
}

// TLS tensors of the TLS group (slots 98 .. 118 of phase 1, pattern 1).
constexpr double tls_values[21] = {0.011,  0.014,  0.009,   0.002,   -0.001, 0.0015,  0.0009,
                                   0.0012, 0.0007, 0.0002,  -0.0003, 0.0001, 0.0015,  0.0,
                                   0.0011, 0.0004, -0.0006, 0.0008,  0.0003, -0.0005, 0.0007};

struct Slot {
  int atom, slot;
};

class RigidDerivatives : public rigid_test::RigidRun {
 protected:
  void prepare(const std::string& group) {
    set_cell(1, 7.0, 9.0, 11.0, 90.0, 105.0, 90.0);
    set_group(1, group);
    set_species(1, {2.31, 20.84, 1.02, 10.21, 1.59, 0.57, 0.87, 51.65, 0.22}, 6, 0.3, 0.4);
    set_lines(phase_lines());
    for (int q = 1; q <= 21; ++q)
      t::phase_pattern_parameters.value(1, 97 + q, 1) = static_cast<float>(tls_values[q - 1]);
    // Parameter numbers for every slot that takes a derivative.
    int k = 0;
    const std::vector<Slot> atom_slots = {
        {1, 1},  {1, 2},  {1, 3},   {1, 4},   {1, 5},  {1, 9},  {1, 10}, {1, 11}, {1, 12}, {1, 13},  {1, 14},  // plain
        {2, 7},  {2, 8},  {2, 15},  {2, 12},  {2, 13}, {2, 14}, {2, 4},  {2, 5},  {3, 9},  {3, 10},  {3, 11},  // C
        {4, 9},  {4, 10}, {4, 11},  {4, 5},   {5, 7},  {5, 8},  {5, 15}, {5, 12}, {6, 9},  {6, 10},  {6, 11},  // C, N
        {7, 15}, {7, 9},  {7, 10},  {7, 11},  {8, 9},  {8, 10}, {8, 11}, {9, 15}, {10, 9}, {10, 10}, {10, 11},
        {11, 7}, {11, 8}, {11, 15}, {11, 13}, {12, 9}, {13, 11}};
    for (const Slot& s : atom_slots) {
      refine(s.atom, s.slot, ++k);
      slots_.push_back(s);
    }
    first_tls_ = k + 1;
    for (int q = 1; q <= 21; ++q) {
      t::phase_pattern_parameters.number(1, 97 + q, 1) = ++k;
      t::phase_pattern_parameters.code(1, 97 + q, 1) = 1.0f;
    }
    t::run_control.nref_par = k;
  }

  void check(int cen) {
    const rt::Vec3<double> hs[] = {rt::Vec3<double>(1, 2, -1), rt::Vec3<double>(-2, 1, 3), rt::Vec3<double>(3, -2, 2)};
    for (const auto& h : hs) {
      clear_rows();
      const double f2 = value(h, cen);
      ASSERT_GT(f2, 0.0);
      std::vector<double> an(t::deriv_double.data(), t::deriv_double.data() + t::run_control.nref_par);
      // Relative, with a floor for small derivatives: the positions of group
      // atoms are single precision, which limits the differences.
      const auto tol = [&](double cd) { return 1e-3 * std::abs(cd) + 5e-5 * f2; };
      for (std::size_t n = 0; n < slots_.size(); ++n) {
        const Slot& s = slots_[n];
        // Group parameters move positions that the set-up holds in single
        // precision: their steps are larger.
        const double step = s.atom == 1 ? 1e-4 : (s.slot >= 12 && s.slot <= 14 ? 1e-3 : 3e-2);
        const double cd = kernel_test::central_difference(t::atom_parameters.value(s.atom, s.slot), step,
                                                          [&] { return value(h, cen); });
        EXPECT_NEAR(an[n], cd, tol(cd)) << "atom " << s.atom << " slot " << s.slot << " h " << h(1) << h(2) << h(3);
      }
      for (int q = 1; q <= 21; ++q) {
        const double a = an[static_cast<std::size_t>(first_tls_ + q - 2)];
        if (q == 14) {
          // S22 is held at -(S11 + S33): its slot follows the other two.
          const double d11 = an[static_cast<std::size_t>(first_tls_ + 12 - 1)];
          const double d33 = an[static_cast<std::size_t>(first_tls_ + 14 - 1)];
          EXPECT_NEAR(a, -(d11 + d33), 1e-9 * f2);
          continue;
        }
        const double cd = kernel_test::central_difference(t::phase_pattern_parameters.value(1, 97 + q, 1), 1e-5,
                                                          [&] { return value(h, cen); });
        EXPECT_NEAR(a, cd, tol(cd)) << "TLS slot " << q;
      }
    }
  }

  std::vector<Slot> slots_;
  int first_tls_ = 0;
};

TEST_F(RigidDerivatives, AcentricGroupEveryParameterMatchesCentralDifferences) {
  prepare("P 21");
  check(1);
}

TEST_F(RigidDerivatives, CentricGroupEveryParameterMatchesCentralDifferences) {
  prepare("P 21/c");
  check(2);
}

// A Z-matrix chain: origin, orientation and every distance, bond angle and
// torsion of its atoms.
TEST_F(RigidDerivatives, ChainParametersMatchCentralDifferences) {
  set_cell(1, 7.0, 9.0, 11.0, 90.0, 105.0, 90.0);
  set_group(1, "P 21");
  set_species(1, {2.31, 20.84, 1.02, 10.21, 1.59, 0.57, 0.87, 51.65, 0.22}, 6, 0.3, 0.4);
  set_lines({
      line("O", {{1, 0.11}, {2, 0.23}, {3, 0.37}, {4, 0.6}}),
      line("Z1", {{4, 0.8}, {6, 4.0}, {7, 0.6}, {8, 1.2}, {12, 0.15}, {13, 0.25}, {14, 0.65}, {15, 0.4}}),
      line("Z2", {{4, 0.8}, {6, 1}, {9, 1.52}}),
      line("Z3", {{4, 0.8}, {6, 2}, {7, 1}, {9, 1.43}, {10, 1.91}}),
      line("Z4", {{4, 0.8}, {6, 3}, {7, 2}, {8, 1}, {9, 1.39}, {10, 2.05}, {11, 1.05}}),
      line("Z5", {{4, 0.8}, {6, 4}, {7, 3}, {8, 2}, {9, 1.21}, {10, 1.95}, {11, -2.6}}),
  });
  const std::vector<Slot> chain_slots = {{2, 7},  {2, 8}, {2, 15}, {2, 12}, {2, 13}, {2, 14}, {3, 9},  {4, 9},
                                         {4, 10}, {5, 9}, {5, 10}, {5, 11}, {6, 9},  {6, 10}, {6, 11}, {6, 4}};
  int k = 0;
  for (const Slot& sl : chain_slots) refine(sl.atom, sl.slot, ++k);
  t::run_control.nref_par = k;
  for (const auto& h : {rt::Vec3<double>(1, 2, -1), rt::Vec3<double>(-2, 1, 3)}) {
    clear_rows();
    const double f2 = value(h);
    const std::vector<double> an(t::deriv_double.data(), t::deriv_double.data() + k);
    for (std::size_t n = 0; n < chain_slots.size(); ++n) {
      const Slot& sl = chain_slots[n];
      const double step = sl.slot >= 12 && sl.slot <= 14 ? 1e-3 : 3e-2;
      const double cd =
          kernel_test::central_difference(t::atom_parameters.value(sl.atom, sl.slot), step, [&] { return value(h); });
      // The chain's internal sensitivities are differences of the
      // single-precision placement: a floor of 1e-4 of |F|^2.
      EXPECT_NEAR(an[n], cd, 2e-3 * std::abs(cd) + 1e-4 * f2) << "atom " << sl.atom << " slot " << sl.slot;
    }
  }
}

TEST_F(RigidDerivatives, TlsAtomAtTheOriginHasUEqualToTAndNoLOrSDerivative) {
  std::array<double, 21> d{};
  rt::Mat3<double> mr = rt::Mat3<double>::identity();
  t::tls_exponent_derivatives<double>(rt::Vec3<double>(1, -2, 3), mr, 0.0, 0.0, 0.0, d);
  for (int q = 7; q <= 21; ++q) EXPECT_EQ(d[static_cast<std::size_t>(q - 1)], 0.0) << q;
  EXPECT_NE(d[0], 0.0);
}

// The offset derivatives of a group atom and of a spherical offset agree
// with differences of the offset they describe.
TEST_F(RigidDerivatives, OffsetDerivativeTablesMatchDifferencesOfTheOffset) {
  const float th = 0.7f, ph = -0.4f, ch = 1.1f, d = 1.3f, al = 0.9f, rz = 0.5f;
  std::array<float, 18> der{};
  t::spherical_offset_derivatives(th, ph, ch, d, al, rz, der);
  const auto offset = [](double q[6]) {
    const double st = std::sin(q[0]), ct = std::cos(q[0]), sp = std::sin(q[1]), cp = std::cos(q[1]);
    const double u[3] = {std::sin(q[4]) * std::cos(q[2] + q[5]), std::sin(q[4]) * std::sin(q[2] + q[5]),
                         std::cos(q[4])};
    return std::array<double, 3>{q[3] * (ct * cp * u[0] - sp * u[1] + st * cp * u[2]),
                                 q[3] * (ct * sp * u[0] + cp * u[1] + st * sp * u[2]), q[3] * (-st * u[0] + ct * u[2])};
  };
  for (int k = 0; k < 6; ++k) {
    double up[6] = {th, ph, ch, d, al, rz}, dn[6] = {th, ph, ch, d, al, rz};
    up[k] += 1e-5;
    dn[k] -= 1e-5;
    const auto a = offset(up), b = offset(dn);
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(der[static_cast<std::size_t>(c * 6 + k)],
                  (a[static_cast<std::size_t>(c)] - b[static_cast<std::size_t>(c)]) / 2e-5, 1e-4)
          << "q " << k << " c " << c;
  }
  // A Cartesian group atom: its internal columns are those of M.
  prepare("P 21");
  value(rt::Vec3<double>(1, 0, 0));
  std::array<float, 18> g{};
  EXPECT_EQ(t::group_atom_offset_derivatives(2, 6, g), 1);
  const auto& m = t::rigid_body_state.group(2).orient;
  for (int c = 1; c <= 3; ++c)
    for (int q = 1; q <= 3; ++q) EXPECT_FLOAT_EQ(g[static_cast<std::size_t>((c - 1) * 6 + 2 + q)], m(c, q));
}

TEST_F(RigidDerivatives, DerivativesAreNotFormedForAGlobalSearch) {
  prepare("P 21");
  t::run_control.cry = 2;
  clear_rows();
  value(rt::Vec3<double>(1, 2, -1));
  for (int k = 1; k <= t::run_control.nref_par; ++k) EXPECT_EQ(t::deriv_double(k), 0.0) << k;
}

}  // namespace
