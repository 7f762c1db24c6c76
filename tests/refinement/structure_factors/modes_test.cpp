// The symmetry-mode kernel: the nuclear kernel on mode-displaced positions,
// derivatives handed to the refined amplitudes (central differences), and
// the per-cycle position cache.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/refinement/structure_factors/kernel_fixture.h"

namespace {

using namespace kernel_test;
namespace sf = tessaro::sf;

// One row of the mode table: amplitude number nm moves the atom labelled atm by amplitude * coeff
// * v. Rows that share an atom, whether of one amplitude or several, add up.
struct Mode_Record {
  int nm;
  const char* atm;
  double coeff;
  std::array<double, 3> v;
};

// Fixture with one phase of three atoms whose coordinates the modes displace. The kernels report
// through shared state (derivative rows, the position table and its ready flag), so the tests
// clear or copy that state between calls.
class StructureFactorModes : public KernelRun {
 protected:
  void SetUp() override {
    KernelRun::SetUp();
    set_operators(1, {"x,y,z", "-x+1/2,-y,z+1/2", "-x,y+1/2,-z+1/2", "x+1/2,-y+1/2,-z"}, 1);
    set_species(1, {8.0, 2.0, 4.0, 12.0, 0, 0, 0, 0, 1.5}, 22, 0.2, 1.8);
    set_species(2, {3.0, 13.0, 2.3, 5.7, 0, 0, 0, 0, 0.25}, 8, 0.05, 0.03);
    set_atom(1, {1, 0.11, 0.23, 0.37, 0.4, 1.0});
    set_atom(2, {2, 0.41, 0.08, 0.66, 0.7, 1.0, 2, {0.004, 0.006, 0.005, 0.001, -0.001, 0.0005}});
    set_atom(3, {2, 0.72, 0.55, 0.19, 0.6, 0.5});
    label(1, "Ti1");
    label(2, "O1");
    label(3, "O2");
    t::phase_control.nat(1) = 3;
    t::phase_control.jbt(1) = 6;
    // The table holds 8 rows for each phase, so a record list passed to set_modes must not be
    // longer than that; the shared list below has 6.
    t::atom_state.pol_rows = 8;
    t::atom_state.pol_vectors.assign(static_cast<std::size_t>(8 * t::limits::npht), t::Pol_Vector{});
  }
  static void label(int a, const char* s) { t::atom_texts.label[static_cast<std::size_t>(a - 1)] = s; }
  // Rows and amplitudes are numbered from 1 and narrowed to float on storage. The ready flag is
  // not touched here, so positions already built for the phase stay in use until a test zeroes it.
  static void set_modes(int phase, const std::vector<Mode_Record>& recs, const std::vector<double>& amps) {
    t::atom_state.n_vector_modes(phase) = static_cast<int>(recs.size());
    for (std::size_t m = 0; m < recs.size(); ++m) {
      t::Pol_Vector& pv = t::atom_state.pol_vector(static_cast<int>(m + 1), phase);
      pv.nm = recs[m].nm;
      pv.atm = recs[m].atm;
      pv.coeff = static_cast<float>(recs[m].coeff);
      for (int c = 0; c < 3; ++c)
        pv.v[static_cast<std::size_t>(c)] = static_cast<float>(recs[m].v[static_cast<std::size_t>(c)]);
    }
    t::atom_state.n_amplitudes(phase) = static_cast<int>(amps.size());
    for (std::size_t n = 0; n < amps.size(); ++n)
      amplitude(phase, static_cast<int>(n + 1)) = static_cast<float>(amps[n]);
  }
  // Amplitude n sits in slot 97 + n of the phase parameters, so amplitude 1 is slot 98. The
  // reference lets central_difference step the stored value in place.
  static float& amplitude(int phase, int n) { return t::phase_pattern_parameters.value(phase, 97 + n, 1); }
  // k is the column of the derivative row and m the multiplier applied to the derivative. The
  // parameter count only grows, so calls may come in any order of k.
  static void refine_amplitude(int phase, int n, int k, float m = 1.0f) {
    t::phase_pattern_parameters.number(phase, 97 + n, 1) = k;
    t::phase_pattern_parameters.code(phase, 97 + n, 1) = m;
    t::run_control.nref_par = std::max(t::run_control.nref_par, k);
  }
  // nat and offset select the atoms: nat 1 with offset 3 means atom 4 alone. The double run leaves
  // its derivatives in deriv_double, the float run in deriv.
  template <class T>
  static T modes(const rt::Vec3<double>& h, double s2, int phase = 1, int nat = 3, int offset = 0) {
    // Starting at -1 makes a kernel that never writes its result stand out, since a squared
    // modulus cannot be negative.
    T r = T(-1);
    sf::modes_structure_factor<T>(1, 1, phase, t::phase_control.nsym(phase), nat, offset, 1,
                                  rt::Vec3<T>(T(h(1)), T(h(2)), T(h(3))), T(s2), r);
    return r;
  }
  template <class T>
  static T nuclear(const rt::Vec3<double>& h, double s2, int phase = 1, int nat = 3, int offset = 0) {
    T r = T(-1);
    sf::nuclear_structure_factor<T>(1, 1, phase, t::phase_control.nsym(phase), nat, offset, 1,
                                    rt::Vec3<T>(T(h(1)), T(h(2)), T(h(3))), T(s2), r, nullptr);
    return r;
  }
};

// With amplitudes 0.8, -1.2 and 0.6, Ti1 x becomes 0.11 + 0.8 * 0.5 * 0.02 = 0.118, O1 x becomes
// 0.41 - 1.2 * (0.01 + 0.5 * 0.02) = 0.386, and O2 z becomes 0.19 + 0.6 * 0.04 = 0.214.
const std::vector<Mode_Record> records = {
    {1, "Ti1", 0.5, {0.02, 0.0, -0.01}}, {1, "O1", -0.7, {0.0, 0.03, 0.01}}, {2, "O1", 1.0, {0.01, 0.0, 0.0}},
    {2, "O1", 0.5, {0.02, 0.0, 0.0}},    // the same amplitude, atom and component: adds
    {3, "O2  ", 1.0, {0.0, 0.0, 0.04}},  // trailing blanks do not count
    {2, "Zn9", 1.0, {0.5, 0.5, 0.5}},    // no such atom: ignored
};

TEST_F(StructureFactorModes, DisplacedPhaseEqualsTheNuclearKernelOnTheDisplacedCoordinates) {
  set_modes(1, records, {0.8, -1.2, 0.6});
  const rt::Vec3<double> h(2, 1, 3);
  const double via_modes = modes<double>(h, 0.15);
  const float via_modes_f = modes<float>(h, 0.15);
  // The expected values pass through float as the stored ones do; the factors 0.5 and 1.0 are
  // exact in float and need no rounding.
  const double a1 = double(0.8f), a2 = double(-1.2f), a3 = double(0.6f);
  const auto f = [](double v) { return double(float(v)); };
  const std::array<std::array<double, 3>, 3> want = {{
      {0.11 + a1 * 0.5 * f(0.02), 0.23, 0.37 + a1 * 0.5 * f(-0.01)},
      {0.41 + a2 * (f(0.01) + 0.5 * f(0.02)), 0.08 + a1 * f(-0.7) * f(0.03), 0.66 + a1 * f(-0.7) * f(0.01)},
      {0.72, 0.55, 0.19 + a3 * f(0.04)},
  }};
  for (int a = 1; a <= 3; ++a)
    for (int c = 1; c <= 3; ++c)
      EXPECT_NEAR(t::mode_position(a)(c), want[static_cast<std::size_t>(a - 1)][static_cast<std::size_t>(c - 1)], 1e-6)
          << a << " " << c;
  // The nuclear kernel on those positions; the reference positions stay.
  const float x0 = t::atom_parameters.value(2, 1);
  // This must follow the mode runs, which fill mode_position. It overwrites the reference
  // coordinates, so only the nuclear kernel is called from here on.
  for (int a = 1; a <= 3; ++a)
    for (int c = 1; c <= 3; ++c) t::atom_parameters.value(a, c) = t::mode_position(a)(c);
  EXPECT_NEAR(nuclear<float>(h, 0.15), via_modes_f, 1e-6 * via_modes_f);
  EXPECT_NEAR(nuclear<double>(h, 0.15), via_modes, 2e-6 * via_modes);
  // x0 was copied before the overwrite, so it shows that the mode runs kept their displacements
  // out of atom_parameters.
  EXPECT_EQ(x0, 0.41f);
}

TEST_F(StructureFactorModes, NoRecordsLeaveTheReferencePositions) {
  set_modes(1, {}, {0.8});
  refine_amplitude(1, 1, 1);
  const rt::Vec3<double> h(1, 2, 2);
  clear_rows();
  EXPECT_DOUBLE_EQ(modes<double>(h, 0.1), nuclear<double>(h, 0.1));
  // Amplitude 1 has a column, but with no records it moves no atom, so the column stays at exactly
  // zero.
  EXPECT_EQ(t::deriv_double(1), 0.0);
  modes<float>(h, 0.1);
  EXPECT_EQ(t::mode_position(2)(3), 0.66f);
}

TEST_F(StructureFactorModes, AmplitudeDerivativesMatchCentralDifferences) {
  // No record names the fourth amplitude.
  set_modes(1, records, {0.8, -1.2, 0.6, 0.3});
  refine_amplitude(1, 1, 1);
  refine_amplitude(1, 2, 2, -0.5f);  // the multiplier times the derivative
  refine_amplitude(1, 3, 3);
  // Amplitude 4 moves nothing and is refined: no derivative.
  refine_amplitude(1, 4, 4);
  // Biso, Occ and a beta as in the nuclear kernel.
  refine(2, 4, 5);
  refine(3, 5, 6);
  refine(2, 16, 7);
  const std::vector<rt::Vec3<double>> hkl = {{1, 1, 1}, {2, 1, 3}, {-3, 2, 4}};
  for (const auto& h : hkl) {
    // The next call then rebuilds the positions and their derivative table from the current
    // amplitudes and refinement numbers.
    t::mode_positions_ready(1) = 0;
    clear_rows();
    const double v = modes<double>(h, 0.15);
    modes<float>(h, 0.15);
    // Copied now because the evaluations below run the same kernel and write to the same row.
    // Parameter k is element k - 1.
    const std::vector<double> row(&t::deriv_double(1), &t::deriv_double(1) + 7);
    const std::vector<float> row_f(&t::deriv(1), &t::deriv(1) + 7);
    EXPECT_EQ(row[3], 0.0);
    // Without zeroing the flag, both sides of a difference would use the same cached positions and
    // every amplitude derivative would come out as zero.
    const auto eval = [&] {
      t::mode_positions_ready(1) = 0;
      return modes<double>(h, 0.15);
    };
    const double sign[3] = {1, -0.5, 1};
    for (int n = 1; n <= 3; ++n) {
      // The difference is taken by the bare amplitude, so it needs the multiplier before it can
      // match the row: -0.5 for amplitude 2.
      const double fd = sign[n - 1] * central_difference(amplitude(1, n), 1e-3, eval);
      // The term in v keeps the tolerance above zero where a derivative nearly vanishes.
      EXPECT_NEAR(row[static_cast<std::size_t>(n - 1)], fd, 1e-6 * std::abs(fd) + 1e-9 * v) << "amplitude " << n;
    }
    const double fd_b = central_difference(t::atom_parameters.value(2, 4), 1e-2, eval);
    const double fd_o = central_difference(t::atom_parameters.value(3, 5), 1e-2, eval);
    // The beta terms of this atom are at most 0.006, hence a far smaller step than for slots 4 and
    // 5.
    const double fd_beta = central_difference(t::atom_parameters.value(2, 16), 1e-5, eval);
    EXPECT_NEAR(row[4], fd_b, 1e-6 * std::abs(fd_b));
    EXPECT_NEAR(row[5], fd_o, 1e-6 * std::abs(fd_o));
    EXPECT_NEAR(row[6], fd_beta, 1e-6 * std::abs(fd_beta));
    for (std::size_t k = 0; k < 7; ++k) EXPECT_NEAR(row_f[k], row[k], 1e-4 * std::abs(row[k]) + 1e-6 * v) << k;
  }
}

// A reference coordinate refined with the amplitudes: the atom's position is
// the reference plus the amplitudes' displacements, so the coordinate takes
// its multiplier times the derivative by the position, and the amplitude
// still takes its own through that coordinate (it was once cut there).
TEST_F(StructureFactorModes, ARefinedReferenceCoordinateLeavesTheAmplitudesTheirDerivative) {
  // Amplitude 1 moves Ti1 along x and z; x of Ti1 is refined too.
  set_modes(1, {{1, "Ti1", 1.0, {0.02, 0.0, 0.03}}}, {0.5});
  refine_amplitude(1, 1, 1);
  const rt::Vec3<double> h(2, 1, 3);
  const auto eval = [&] {
    t::mode_positions_ready(1) = 0;
    return modes<double>(h, 0.1);
  };
  eval();
  clear_rows();
  eval();
  // Taken while the amplitude is the only refined parameter, as the baseline for the run with x
  // refined as well.
  const double alone = t::deriv_double(1);
  refine(1, 1, 2, -2.0f);
  clear_rows();
  eval();
  const double amplitude_d = t::deriv_double(1), dx = t::deriv_double(2);
  // A step of 1e-3 in the amplitude shifts x by 1e-3 * 0.02 = 2e-5, comparable to the 1e-5 step on
  // the coordinate itself.
  const double fd_a = central_difference(amplitude(1, 1), 1e-3, eval);
  const double fd_x = central_difference(t::atom_parameters.value(1, 1), 1e-5, eval);
  EXPECT_NEAR(amplitude_d, fd_a, 1e-6 * std::abs(fd_a));
  EXPECT_NEAR(amplitude_d, alone, 1e-12 * std::abs(alone));
  EXPECT_NEAR(dx, -2.0 * fd_x, 1e-6 * std::abs(fd_x));
}

TEST_F(StructureFactorModes, PositionsStayFixedForTheCycleAndPerPhase) {
  set_modes(1, records, {0.8, -1.2, 0.6});
  // A second mode phase after the first.
  set_operators(2, {"x,y,z"}, 1);
  // Atom 4 belongs to phase 2 and carries the same label as atom 1, so a label must be matched
  // within its own phase only.
  set_atom(4, {1, 0.3, 0.3, 0.3, 0.2, 1.0});
  label(4, "Ti1");
  set_modes(2, {{1, "Ti1", 1.0, {0.1, 0.0, 0.0}}}, {0.2});
  refine_amplitude(1, 1, 1);
  refine_amplitude(2, 1, 2);
  const rt::Vec3<double> h(2, 1, 3);
  const float before = modes<float>(h, 0.1);
  // Copies, to be compared after the other phase has built its positions.
  const rt::Vec3<float> p1 = t::mode_position(1);
  // The indices are atom, amplitude and component.
  const float d1 = t::mode_position_derivative(1, 1, 1);
  modes<float>(h, 0.1, 2, 1, 3);
  EXPECT_EQ(t::mode_position(1), p1);
  EXPECT_EQ(t::mode_position_derivative(1, 1, 1), d1);
  EXPECT_NEAR(t::mode_position(4)(1), 0.3f + 0.2f * 0.1f, 1e-7);
  // The entry is coeff * v = 0.1, without the amplitude's value 0.2.
  EXPECT_NEAR(t::mode_position_derivative(4, 1, 1), 0.1f, 1e-7);
  // An amplitude changed within the cycle waits for the next one.
  amplitude(1, 1) = 1.5f;
  // The flag is still set, so the result is identical to the last bit.
  EXPECT_EQ(modes<float>(h, 0.1), before);
  t::mode_positions_ready(1) = 0;
  EXPECT_NE(modes<float>(h, 0.1), before);
  EXPECT_NEAR(t::mode_position(1)(1), 0.11f + 1.5f * 0.5f * 0.02f, 1e-7);
  // An amplitude that is not refined moves the atoms but has no table entry.
  EXPECT_EQ(t::mode_position_derivative(3, 3, 3), 0.0f);
  EXPECT_NEAR(t::mode_position(3)(3), 0.19f + 0.6f * 0.04f, 1e-7);
  // Two records of one amplitude on one atom and component add.
  refine_amplitude(1, 2, 3);
  // Amplitude 2 got its number after the last build, so its entries appear only once the table is
  // rebuilt.
  t::mode_positions_ready(1) = 0;
  modes<float>(h, 0.1);
  // 0.01 + 0.5 * 0.02 = 0.02 for each unit of amplitude 2.
  EXPECT_NEAR(t::mode_position_derivative(2, 2, 1), 0.01f + 0.5f * 0.02f, 1e-7);
}

}  // namespace
