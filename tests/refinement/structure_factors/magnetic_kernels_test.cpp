// ctest-labels: oracle
// The magnetic kernels: values against a Cartesian reference, derivatives
// against central differences, and the rules of weights, signs, filters,
// domains, twins and chirality.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/state/global_state.h"
#include "refinement/structure_factors/structure_factors.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace tessaro {
namespace {

// One phase (phase 1, pattern 1) built directly in the state blocks.
struct Magnetic_Phase {
  // The kernels get their operator, atom and centring arguments from the caller, not from these
  // members. json_case reads nat to know how many atoms to write, so a test that sends two atoms
  // to the reference has to set it to 2 first.
  int nsym = 1, cen = 1, nat = 1;

  // The object holds almost nothing: cell, operators, atoms and derivative rows all live in the
  // global blocks. Building a phase therefore discards whatever an earlier one had set up, and two
  // phases cannot be used side by side. Operator 1 is left as the identity with no phase, so a
  // test with one operator need not set any.
  explicit Magnetic_Phase(std::array<float, 6> cell, int jbt = 1) {
    init_global_state();
    atom_parameters.clear();
    // Entry 0 of a phase's row marks that a cycle has begun; entries 1 and up say whether that
    // propagation vector is equivalent to its own opposite. Clearing all of it makes the next
    // kernel call the first of a cycle.
    k_equiv_minus_k = {};
    phase_atoms_fixed = {};
    run_control.nref_par = 0;
    run_control.cry = 0;
    // The tests use 1 for moments given as components, -1 for spherical moments, 10 for a crystal
    // and magnetic phase, and 5 for a conical structure. The value decides how atom slots 6 and up
    // are read.
    phase_control.jbt(1) = jbt;
    phase_control.magmat(1) = 1;
    phase_control.nvk(1) = 0;
    // The factor and its square are stored separately and must agree. A test that sets 2 here has
    // to set 4 in the next one, since intensities scale with the square.
    phase_state.sym_factor(1) = 1.0f;
    phase_state.sym_factor_sq(1) = 1;
    phase_pattern_state.cell_parameters(1)(1) = cell;
    // This fills phase_cells(1), whose metric s2_of reads, so s2_of must be called after the phase
    // is built, not before.
    klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(cell[0], cell[1], cell[2]),
                                           rt::Vec3<float>(cell[3], cell[4], cell[5]), phase_cells(1));
    set_operator(1, 1, {0, 0, 0}, 1, 0.0f);
    // species 1: <j0> = 1 at every s (D = 1)
    scattering_tables.record(1, 1).species_coefficients = {};
    scattering_tables.record(1, 1).species_coefficients[6] = 1.0f;
    // Forty entries hold the largest numbering used here, two atoms with 18 slots each, or 36
    // parameters. The spare entries stay zero.
    deriv_double.resize(40);
    deriv_double.fill(0.0);
    deriv.resize(40);
    deriv.fill(0.0f);
  }
  // Operator and set numbers are counted from 1 by the callers and from 0 in the arrays. A
  // negative mag_code is the moment rotation of the positive code combined with time reversal.
  void set_operator(int s, int rot_code, std::array<float, 3> t, int mag_code, float psi, int set = 1) {
    phase_state.rot_code(1)[s - 1] = rot_code;
    phase_state.rot_trans(1)[s - 1] = t;
    phase_state.mag_code(1)[s - 1][set - 1] = mag_code;
    phase_state.mag_phase(1)[s - 1][set - 1] = psi;
  }
  // Atom a with position, moment R and I (slots 6-11), MagPh, Biso, Occ.
  void set_atom(int a, std::array<float, 3> x, std::array<float, 3> r, std::array<float, 3> im, float magph = 0.0f,
                float biso = 0.0f, float occ = 1.0f) {
    // Slots 1 to 3 take the position, 6 to 8 the real and 9 to 11 the imaginary moment. Slots 13
    // to 18, the anisotropic factors, are not touched here, so a test that wants them writes them
    // itself.
    for (int c = 0; c < 3; ++c) {
      atom_parameters.value(a, 1 + c) = x[c];
      atom_parameters.value(a, 6 + c) = r[c];
      atom_parameters.value(a, 9 + c) = im[c];
    }
    atom_parameters.value(a, 4) = biso;
    atom_parameters.value(a, 5) = occ;
    atom_parameters.value(a, 12) = magph;
    // Type 1 is the one that contributes to the magnetic sums; AtomFilters shows that types 0 and
    // 2 are left out.
    atom_texts.n_t[static_cast<std::size_t>(a - 1)] = 1;
    atom_state.mag[static_cast<std::size_t>(a - 1)] = 1;
    scattering_tables.magnetic(a, 1) = 1;
  }
  // Gives consecutive parameter numbers, atom by atom: with last_slot 18, slot 3 of atom 2 becomes
  // number 18 + 3 = 21. For a single atom the number equals the slot, which some tests rely on
  // when they index the derivative row. mult is the multiplier that the kernels apply to each
  // derivative.
  void refine_all(int natoms, int last_slot, float mult = 1.0f) {
    int n = 0;
    for (int a = 1; a <= natoms; ++a)
      for (int q = 1; q <= last_slot; ++q) {
        atom_parameters.number(a, q) = ++n;
        atom_parameters.code(a, q) = mult;
      }
    run_control.nref_par = n;
  }
};

// 1/(4 d^2) of h in the cell of phase 1.
double s2_of(const rt::Vec3<double>& h) {
  // GR is the reciprocal metric, so the double sum is 1/d^2. For a cubic cell of edge 4 and H =
  // (0, 0, 1) it is 1/16, and the function returns 1/64, the constant that several tests pass
  // directly.
  const auto& g = phase_cells(1).GR;
  double s = 0.0;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) s += h(i) * static_cast<double>(g(i, j)) * h(j);
  return s / 4.0;
}

using Kernel_D = std::function<void(double s2, double& result)>;

// Central differences of every refined slot (numbers 1..n) against the
// double instance; values are dyadic so that +-step is exact in float.
void expect_derivatives_match(const Kernel_D& run, int natoms, int last_slot, const std::vector<int>& skip_slots = {},
                              double rel = 1e-6) {
  // The step is 2^-14. Even at the largest parameter used, 120 degrees, neighbouring floats are
  // 2^-17 apart, so adding or subtracting 2^-14 or 2^-13 loses nothing and the divisor 2h is the
  // true distance between the two points.
  const double step = 1.0 / 16384.0;
  double base = 0.0;
  // Cleared first so that an entry the kernel leaves alone reads as zero. The check of the skipped
  // slots depends on this.
  deriv_double.fill(0.0);
  k_equiv_minus_k(1)[0] = 0;
  run(0.0, base);
  // The row is copied because the runs for the differences go through the same kernel and may
  // write to deriv_double again. The extra element lets parameter numbers, which start at 1, index
  // the copy directly.
  std::vector<double> analytic(static_cast<std::size_t>(deriv_double.size() + 1), 0.0);
  for (int k = 1; k <= deriv_double.size(); ++k) analytic[static_cast<std::size_t>(k)] = deriv_double(k);
  for (int a = 1; a <= natoms; ++a)
    for (int q = 1; q <= last_slot; ++q) {
      const int n = atom_parameters.number(a, q);
      // Number 0 means the parameter is not refined and has no entry in the row.
      if (n == 0) continue;
      bool skipped = false;
      for (int s : skip_slots) skipped = skipped || s == q;
      // The reference points into the global table, so the kernel sees the shifted value directly.
      // The lambda must put v0 back, or later parameters would be differentiated at a different
      // point.
      float& v = atom_parameters.value(a, q);
      const float v0 = v;
      // Richardson's combination of the steps 2h and h (exact in float).
      auto central = [&](double hh) {
        double up = 0.0, down = 0.0;
        v = v0 + static_cast<float>(hh);
        // Each run starts as the first call of a cycle, so that work done only at that moment is
        // repeated with the shifted value.
        k_equiv_minus_k(1)[0] = 0;
        run(0.0, up);
        v = v0 - static_cast<float>(hh);
        k_equiv_minus_k(1)[0] = 0;
        run(0.0, down);
        v = v0;
        return (up - down) / (2.0 * hh);
      };
      // A central difference is off by a term in h^2, four times larger for the step 2h, and this
      // combination cancels it. For x^3 the two differences are 3x^2 + h^2 and 3x^2 + 4h^2, which
      // combine to exactly 3x^2. The multiplier is applied because the kernel's entry already
      // contains it.
      const double fd = (4.0 * central(step) - central(2.0 * step)) / 3.0 * atom_parameters.code(a, q);
      const double got = analytic[static_cast<std::size_t>(n)];
      if (skipped) {
        EXPECT_EQ(got, 0.0) << "atom " << a << " slot " << q << " must not be differentiated";
        continue;
      }
      // A derivative close to zero would make a purely relative limit meaningless, so the scale
      // never falls below a thousandth of the value. With a value of 10 and a derivative of 1e-5,
      // the scale is 1e-2 and the allowance about 1e-8.
      const double scale = std::max(std::abs(fd), 1e-3 * std::abs(base));
      EXPECT_NEAR(got, fd, rel * scale + 1e-12) << "atom " << a << " slot " << q;
    }
  k_equiv_minus_k(1)[0] = 0;
}

// The derivative row of the float instance against the double one.
void expect_float_matches_double(const std::function<void()>& run_float, const std::function<void()>& run_double) {
  // Each instance writes its own row, deriv for float and deriv_double for double. Both are
  // cleared and the cycle mark is reset before each run, so the two start from the same state.
  deriv.fill(0.0f);
  deriv_double.fill(0.0);
  k_equiv_minus_k(1)[0] = 0;
  run_float();
  k_equiv_minus_k(1)[0] = 0;
  run_double();
  double big = 0.0;
  for (int k = 1; k <= deriv.size(); ++k) big = std::max(big, std::abs(deriv_double(k)));
  // The limit is relative to the entry, but entries below one percent of the largest are judged as
  // if they were that one percent. If the largest is 50, an entry of 0.01 may differ by 1e-4 * 0.5
  // = 5e-5. This allows for cancellation in single precision.
  for (int k = 1; k <= deriv.size(); ++k)
    EXPECT_NEAR(deriv(k), deriv_double(k), 1e-4 * std::max(std::abs(deriv_double(k)), 1e-2 * big) + 1e-9)
        << "entry " << k;
  k_equiv_minus_k(1)[0] = 0;
}

// ---------------------------------------------------------------------------
// Operator kernel
// ---------------------------------------------------------------------------

TEST(MagneticOperatorKernel, OneMomentAlongAScattersOnlyPerpendicularToIt) {
  Magnetic_Phase ph({4, 4, 4, 90, 90, 90});
  ph.set_atom(1, {0, 0, 0}, {1, 0, 0}, {0, 0, 0});
  phase_state.sym_factor(1) = 2.0f;
  phase_state.sym_factor_sq(1) = 4;
  // The result starts at -1 so that a kernel which added to it, instead of setting it, would fail
  // the first check.
  float r = -1.0f;
  rt::Vec3<float> h(0, 0, 1);
  structure_factor_magnetic<float>(1, 1, 1, 1, 1, 0, 1, h, 1.0f / 64.0f, r);
  // With H along c and the moment along a, the whole moment counts. The amplitude is sym_factor *
  // p0 = 2 * 0.2696 and its square 4 * 0.07268416, where 0.07268416 is 0.2696 squared.
  EXPECT_NEAR(r, 4.0f * 0.07268416f, 1e-7f);
  EXPECT_NEAR(magnetic_vectors(1, 1).real(), 2.0 * 0.2696, 1e-7);
  EXPECT_EQ(magnetic_vectors(2, 1), std::complex<double>(0.0, 0.0));
  EXPECT_EQ(magnetic_vectors(1, 1).imag(), 0.0);
  // Turning H onto the moment leaves no perpendicular part. The cell is cubic, so 1/64 is still
  // the right value for this H.
  rt::Vec3<float> ha(1, 0, 0);
  structure_factor_magnetic<float>(1, 1, 1, 1, 1, 0, 1, ha, 1.0f / 64.0f, r);
  EXPECT_NEAR(r, 0.0f, 1e-9f);
}

// A case for the Cartesian reference.
struct Oracle_Case {
  const char* name;
  std::array<float, 6> cell;
  int cen;
  // Position s of this list is operator s + 1 of the phase. The list is sent to the reference too,
  // so both sides sum the same operators in the same order.
  std::vector<std::tuple<int, std::array<float, 3>, int, float>> ops;  // rot code, t, mag code, psi
  rt::Vec3<double> h;
  // This flag and magph are read by AgreesWithCartesianReference, where they shape the first atom.
  // The test of the reversing centre sets its atoms itself and fills both with neutral values.
  bool with_imaginary;
  float magph;
};

// Writes the input of the Python reference. Atoms are taken from the global tables and operators
// from the case, so it must be called after the atoms have been set and with the same operators
// that were put into the phase.
std::string json_case(const Oracle_Case& c, const Magnetic_Phase& ph, double w, double v, double sigma,
                      int centre_time_reversal = 1) {
  std::ostringstream o;
  // Seventeen digits reproduce a double exactly, so the reference works on the very numbers that
  // the kernel sees and text conversion adds nothing to the difference.
  o.precision(17);
  auto vec = [&](const float* x, int n) {
    o << "[";
    for (int i = 0; i < n; ++i) o << (i ? "," : "") << static_cast<double>(x[i]);
    o << "]";
  };
  auto mat = [&](const rt::Mat3<double>& m) {
    o << "[";
    for (int r = 1; r <= 3; ++r) o << (r > 1 ? "," : "") << "[" << m(r, 1) << "," << m(r, 2) << "," << m(r, 3) << "]";
    o << "]";
  };
  o << "{\"cell\":";
  vec(c.cell.data(), 6);
  o << ",\"H\":[" << c.h(1) << "," << c.h(2) << "," << c.h(3) << "],\"sigma\":" << sigma << ",\"w\":" << w
    << ",\"v\":" << v << ",\"p0\":0.2696,\"inversion\":" << (c.cen == 2 ? "true" : "false")
    << ",\"centre_time_reversal\":" << centre_time_reversal << ",\"atoms\":[";
  for (int a = 1; a <= ph.nat; ++a) {
    float x[3], r[3], im[3], beta[6];
    for (int q = 0; q < 3; ++q) {
      x[q] = atom_parameters.value(a, 1 + q);
      r[q] = atom_parameters.value(a, 6 + q);
      im[q] = atom_parameters.value(a, 9 + q);
    }
    // Slots 13 to 18 go out for each atom. They are zero for atoms whose test does not set them.
    for (int q = 0; q < 6; ++q) beta[q] = atom_parameters.value(a, 13 + q);
    o << (a > 1 ? "," : "") << "{\"x\":";
    vec(x, 3);
    o << ",\"R\":";
    vec(r, 3);
    o << ",\"I\":";
    vec(im, 3);
    o << ",\"magph\":" << atom_parameters.value(a, 12) << ",\"biso\":" << atom_parameters.value(a, 4)
      << ",\"occ\":" << atom_parameters.value(a, 5) << ",\"beta\":";
    vec(beta, 6);
    const auto& co = scattering_tables.record(1, 1).species_coefficients;
    (void)co;
    // The form factor is sent as 1 to match the species coefficients set by the constructor; a
    // phase with other coefficients would need another value here.
    o << ",\"fm\":1}";
  }
  o << "],\"ops\":[";
  for (std::size_t s = 0; s < c.ops.size(); ++s) {
    const auto& [rot, t, mag, psi] = c.ops[s];
    o << (s ? "," : "") << "{\"rot\":";
    // The reference receives matrices instead of codes, so it needs no table of operator codes.
    // What the comparison covers is how the matrices are applied to positions and moments.
    mat(sf::rotation_of_code<double>(rot));
    o << ",\"t\":[" << t[0] << "," << t[1] << "," << t[2] << "],\"mag\":";
    mat(magnetic_rotation<double>(mag));
    o << ",\"psi\":" << psi << "}";
  }
  o << "]}";
  return o.str();
}

// The expected value comes from a separate Python calculation in Cartesian axes, started once per
// case. It is told w = 1, v = -1 and sigma = -1, the weights and sign of a phase without
// propagation vectors in its first chirality.
TEST(MagneticOperatorKernel, AgreesWithCartesianReference) {
  const std::vector<Oracle_Case> cases = {
      {"cubic, four operators with translations, time reversal and phases",
       {4.25f, 4.25f, 4.25f, 90, 90, 90},
       1,
       {{1, {0, 0, 0}, 1, 0.0f},
        {2, {0.5f, 0.5f, 0}, -2, 0.25f},
        {5, {0, 0.5f, 0.5f}, 5, 0.125f},
        {9, {0.5f, 0, 0.5f}, -9, 0.0f}},
       rt::Vec3<double>(1, 2, 3),
       true,
       0.1875f},
      {"monoclinic, twofold along b",
       {5.5f, 6.25f, 7.125f, 90, 103.5f, 90},
       1,
       {{1, {0, 0, 0}, 1, 0.0f}, {3, {0, 0.5f, 0}, 3, 0.375f}},
       rt::Vec3<double>(2, 1, -1),
       true,
       0.0625f},
      {"hexagonal, threefold axis",
       {5.0f, 5.0f, 8.5f, 90, 90, 120},
       1,
       {{1, {0, 0, 0}, 1, 0.0f}, {26, {0, 0, 0}, 26, 0.0f}, {27, {0, 0, 0}, 27, 0.0f}},
       rt::Vec3<double>(1, 0, 2),
       true,
       0.25f},
      {"hexagonal satellite",
       {5.0f, 5.0f, 8.5f, 90, 90, 120},
       1,
       {{1, {0, 0, 0}, 1, 0.0f}, {28, {0, 0, 0.5f}, -28, 0.125f}},
       rt::Vec3<double>(1.0, 0.0, 1.5),
       true,
       0.0f},
      {"monoclinic, centrosymmetric",
       {5.5f, 6.25f, 7.125f, 90, 103.5f, 90},
       2,
       {{1, {0, 0, 0}, 1, 0.0f}, {3, {0, 0, 0}, 3, 0.0f}},
       rt::Vec3<double>(1, 2, 1),
       false,
       0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Magnetic_Phase ph(c.cell);
    ph.nat = 2;
    for (std::size_t s = 0; s < c.ops.size(); ++s) {
      const auto& [rot, t, mag, psi] = c.ops[s];
      ph.set_operator(static_cast<int>(s) + 1, rot, t, mag, psi);
    }
    const std::array<float, 3> im =
        c.with_imaginary ? std::array<float, 3>{0.5f, -0.25f, 0.75f} : std::array<float, 3>{};
    ph.set_atom(1, {0.125f, 0.3125f, 0.0625f}, {1.5f, -0.5f, 2.0f}, im, c.magph, 0.5f, 0.75f);
    ph.set_atom(2, {0.625f, 0.1875f, 0.4375f}, {-0.75f, 1.25f, 0.5f}, {}, 0.0f, 0.25f, 1.0f);
    // Just the first atom gets anisotropic factors, six different ones, so a mix-up of their order
    // or of the atoms would change the result.
    for (int q = 0; q < 6; ++q) atom_parameters.value(1, 13 + q) = 0.001f * static_cast<float>(q + 1);
    const auto res = klvr_test::run_python("tests/refinement/structure_factors/oracles/magnetic_cartesian.py", {},
                                           json_case(c, ph, 1.0, -1.0, -1.0));
    // An assertion, because without a successful run there is no output to read and the
    // comparisons below would mean nothing.
    ASSERT_EQ(res.status, 0) << res.err;
    std::istringstream in(res.out);
    double s2 = 0.0, expected = 0.0;
    in >> s2 >> expected;
    // Checks the cell metric on its own first. If this fails, the intensity comparison would fail
    // as well, for a reason that lies outside the kernel.
    EXPECT_NEAR(s2, s2_of(c.h), 1e-6 * s2);
    double got = 0.0;
    k_equiv_minus_k(1)[0] = 0;
    structure_factor_magnetic<double>(1, 1, 1, static_cast<int>(c.ops.size()), 2, 0, c.cen, c.h, s2, got);
    EXPECT_NEAR(got, expected, 1e-6 * expected + 1e-12);
    // The float instance is held to the same reference with a limit ten times wider, 1e-5 instead
    // of 1e-6.
    float gotf = 0.0f;
    k_equiv_minus_k(1)[0] = 0;
    rt::Vec3<float> hf(static_cast<float>(c.h(1)), static_cast<float>(c.h(2)), static_cast<float>(c.h(3)));
    structure_factor_magnetic<float>(1, 1, 1, static_cast<int>(c.ops.size()), 2, 0, c.cen, hf, static_cast<float>(s2),
                                     gotf);
    EXPECT_NEAR(gotf, expected, 1e-5 * expected + 1e-9);
  }
}

// A crystal + magnetic phase given by its symbol, centrosymmetric (Cen 2,
// the centre in the centring factor 2 of the phase), the centre with and
// without time reversal, against the sum over every operator and its image
// through the centre (x -> -x, the moment kept or reversed). The P -1
// antiferromagnet (m at r, -m at -r) has no magnetic intensity where
// h.r = 1/2.
TEST(MagneticOperatorKernel, CentreWithTimeReversalIsAnOperatorOfItsOwn) {
  struct Case {
    Oracle_Case c;
    int time_reversal;
    int atoms;
  };
  const std::vector<Case> cases = {
      {{"P -1 antiferromagnet 011", {4, 5, 6, 90, 90, 90}, 2, {{1, {0, 0, 0}, 1, 0.0f}}, {0, 1, 1}, false, 0}, -1, 1},
      {{"P -1 antiferromagnet 010", {4, 5, 6, 90, 90, 90}, 2, {{1, {0, 0, 0}, 1, 0.0f}}, {0, 1, 0}, false, 0}, -1, 1},
      {{"P -1 antiferromagnet -1-11", {4, 5, 6, 90, 90, 90}, 2, {{1, {0, 0, 0}, 1, 0.0f}}, {-1, -1, 1}, false, 0},
       -1,
       1},
      {{"P -1 ferromagnet 011", {4, 5, 6, 90, 90, 90}, 2, {{1, {0, 0, 0}, 1, 0.0f}}, {0, 1, 1}, false, 0}, 1, 1},
      {{"P 1 2/m 1, reversing centre", {5.5f, 6.25f, 7.125f, 90, 103.5f, 90}, 2,
        {{1, {0, 0, 0}, 1, 0.0f}, {3, {0, 0, 0}, 3, 0.0f}}, {1, 2, 1}, false, 0},
       -1,
       2},
      {{"P 1 21/c 1, reversing centre", {5.5f, 6.25f, 7.125f, 90, 103.5f, 90}, 2,
        {{1, {0, 0, 0}, 1, 0.0f}, {3, {0, 0.5f, 0.5f}, -3, 0.0f}}, {2, 1, -3}, false, 0},
       -1,
       2},
      {{"P 1 21/c 1, centre without time reversal", {5.5f, 6.25f, 7.125f, 90, 103.5f, 90}, 2,
        {{1, {0, 0, 0}, 1, 0.0f}, {3, {0, 0.5f, 0.5f}, -3, 0.0f}}, {2, 1, -3}, false, 0},
       1,
       2},
  };
  for (const auto& k : cases) {
    const Oracle_Case& c = k.c;
    SCOPED_TRACE(c.name);
    // The type is 10 because the kernel takes the time reversal of the centre into account for a
    // crystal and magnetic phase.
    Magnetic_Phase ph(c.cell, 10);
    ph.nat = k.atoms;
    const int n = static_cast<int>(c.ops.size());
    for (int s = 0; s < n; ++s) {
      const auto& [rot, t, mag, psi] = c.ops[static_cast<std::size_t>(s)];
      ph.set_operator(s + 1, rot, t, mag, psi);
    }
    phase_control.nsym(1) = n;
    phase_state.time_rev(1)[0] = 1;
    // The centre's time reversal is stored right after those of the n operators: with n = 2,
    // entries 0 and 1 belong to the operators and entry 2 to the centre. nsym has to be set to the
    // same n.
    phase_state.time_rev(1)[static_cast<std::size_t>(n)] = k.time_reversal;
    phase_state.sym_factor(1) = 2.0f;
    phase_state.sym_factor_sq(1) = 4;
    if (k.atoms == 1) {
      // At (1/4, 1/4, 1/4) the products h.r are easy to follow. For 011 it is 1/2, so a reversing
      // centre leaves sin(pi) = 0 while an ordinary centre gives cos(pi) = -1, the full amplitude.
      // For 010 it is 1/4 and the sine is 1.
      ph.set_atom(1, {0.25f, 0.25f, 0.25f}, {0, 0, 3}, {});
    } else {
      ph.set_atom(1, {0.125f, 0.3125f, 0.0625f}, {1.5f, -0.5f, 2.0f}, {}, 0.0f, 0.5f, 0.75f);
      ph.set_atom(2, {0.625f, 0.1875f, 0.4375f}, {-0.75f, 1.25f, 0.5f}, {}, 0.0f, 0.25f, 1.0f);
    }
    const auto res = klvr_test::run_python("tests/refinement/structure_factors/oracles/magnetic_cartesian.py", {},
                                           json_case(c, ph, 1.0, -1.0, -1.0, k.time_reversal));
    ASSERT_EQ(res.status, 0) << res.err;
    std::istringstream in(res.out);
    double s2 = 0.0, expected = 0.0;
    in >> s2 >> expected;
    double got = 0.0;
    k_equiv_minus_k(1)[0] = 0;
    structure_factor_magnetic<double>(1, 1, 1, n, k.atoms, 0, 2, c.h, s2, got);
    // The absolute part of the limit matters here, because one case expects zero and a relative
    // limit alone would allow no rounding at all.
    EXPECT_NEAR(got, expected, 1e-6 * expected + 1e-9);
  }
}

// The phase used by the derivative tests: three operators, two atoms.
Magnetic_Phase derivative_phase(int jbt, int cen) {
  // The returned object carries the counts; the operators and atoms themselves stay in the global
  // blocks. Operator 1 is the identity set by the constructor, and the second one is added below.
  Magnetic_Phase ph({5.5f, 6.25f, 7.125f, 90, 103.5f, 90}, jbt);
  ph.nat = 2;
  ph.nsym = 2;
  ph.cen = cen;
  ph.set_operator(2, 3, {0, 0.5f, 0}, -3, 0.375f);
  // Component moments serve types 1 and 10. The spherical type reads the same slots 6 to 11 as two
  // lengths with their angles, so it needs other numbers to give sensible moments.
  if (jbt >= 1) {
    ph.set_atom(1, {0.125f, 0.3125f, 0.0625f}, {1.5f, -0.5f, 2.0f}, {0.5f, -0.25f, 0.75f}, 0.1875f, 0.5f, 0.75f);
    ph.set_atom(2, {0.625f, 0.1875f, 0.4375f}, {-0.75f, 1.25f, 0.5f}, {0.25f, 0.5f, -1.0f}, -0.3125f, 0.25f, 0.5f);
  } else {  // |R|, phi, theta and |I|, phi, theta in degrees
    ph.set_atom(1, {0.125f, 0.3125f, 0.0625f}, {2.5f, 30.5f, 60.25f}, {0.75f, 120.0f, 45.5f}, 0.1875f, 0.5f, 0.75f);
    ph.set_atom(2, {0.625f, 0.1875f, 0.4375f}, {1.5f, -40.0f, 100.0f}, {1.25f, 10.0f, 80.0f}, -0.3125f, 0.25f, 0.5f);
  }
  // 0.0009765625 is 2^-10, so the six factors are exact in float, like the other parameters that
  // the difference test shifts.
  for (int q = 0; q < 6; ++q) atom_parameters.value(1, 13 + q) = 0.0009765625f * static_cast<float>(q + 1);
  return ph;
}

TEST(MagneticOperatorKernel, DerivativesMatchCentralDifferences) {
  struct Case {
    const char* name;
    int jbt, cen;
    bool domain_with_translation;
    bool chirality;
    // Expected derivatives are multiplied by this value, so the case with -0.5 fails if a kernel
    // drops the multiplier or loses its sign.
    float mult;
    int centre_time_reversal = 1;
  };
  const Case cases[] = {
      {"components, acentric", 1, 1, false, false, 1.0f},
      {"crystal + magnetic, the centre reversing time", 10, 2, false, false, 1.0f, -1},
      {"components, centrosymmetric (MagPh through the sine sums)", 1, 2, false, false, 1.0f},
      {"spherical moments, acentric, other chirality", -1, 1, false, true, 1.0f},
      {"spherical moments, centrosymmetric", -1, 2, false, false, 1.0f},
      {"translated domain: positions through the transformation", 1, 1, true, false, 1.0f},
      {"whole multiplier -0.5", 1, 1, false, false, -0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Magnetic_Phase ph = derivative_phase(c.jbt, c.cen);
    phase_control.nsym(1) = 2;
    // With two operators, entry 2 belongs to the centre. derivative_phase does not set it, so it
    // must be written after that call.
    phase_state.time_rev(1)[2] = c.centre_time_reversal;
    ph.refine_all(2, 18, c.mult);
    Magnetic_Options opt;
    opt.other_chirality = c.chirality;
    if (c.domain_with_translation) {
      // A quarter turn about c together with a shift. The shift makes the atom positions pass
      // through the transformation, so the position derivatives have to be carried back through
      // the matrix.
      opt.matrix = rt::Mat3<std::int32_t>::rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
      opt.translation = rt::Vec3<float>(0.25f, 0.0f, 0.5f);
      opt.kind = 'D';
    }
    const rt::Vec3<double> h(1, 2, 1);
    const double s2 = s2_of(h);
    // Slots 13 to 18 receive parameter numbers from refine_all but are listed as skipped: this
    // kernel must leave their entries at exactly zero, although the anisotropic factors do change
    // the value.
    expect_derivatives_match(
        [&](double, double& r) { structure_factor_magnetic<double>(1, 1, 1, 2, 2, 0, c.cen, h, s2, r, opt); }, 2, 18,
        {13, 14, 15, 16, 17, 18});
    const rt::Vec3<float> hf(1, 2, 1);
    expect_float_matches_double(
        [&] {
          float r;
          structure_factor_magnetic<float>(1, 1, 1, 2, 2, 0, c.cen, hf, static_cast<float>(s2), r, opt);
        },
        [&] {
          double r;
          structure_factor_magnetic<double>(1, 1, 1, 2, 2, 0, c.cen, h, s2, r, opt);
        });
  }
}

TEST(MagneticOperatorKernel, MagneticPhaseDerivativeOfCentrosymmetricPhaseIsExact) {
  // One atom, identity, R along a, I = R/2 along b, H = (0, 0, 1), the
  // centre implied: the atom and its image through the centre (conjugate
  // coefficient, opposite phase) give F = 2 p0 (R cos x + I sin x),
  // x = 2 pi MagPh, an ellipse's moment at the phase.
  Magnetic_Phase ph({4, 4, 4, 90, 90, 90});
  ph.set_atom(1, {0, 0, 0}, {1, 0, 0}, {0, 0.5f, 0}, 0.125f);
  atom_parameters.number(1, 12) = 1;
  atom_parameters.code(1, 12) = 1.0f;
  run_control.nref_par = 1;
  const rt::Vec3<double> h(0, 0, 1);
  double r = 0.0;
  structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 2, h, 1.0 / 64.0, r);
  // value 4 p0^2 (cos^2 x + sin^2 x / 4): derivative -6 pi p0^2 sin(2x)
  const double p0 = 0.2696, two_pi = 6.2831855, x = two_pi * 0.125;
  // At MagPh 1/8, x is pi/4 and both squares are 1/2, so the value is 4 p0^2 (0.5 + 0.125) = 2.5
  // p0^2, about 0.182. sin(2x) is 1 there, which puts the derivative at its largest size, -6 pi
  // p0^2. The limits are loose because 6.2831855 is 2 pi in single precision.
  EXPECT_NEAR(r, 4 * p0 * p0 * (std::pow(std::cos(x), 2) + 0.25 * std::pow(std::sin(x), 2)), 1e-7);
  EXPECT_NEAR(deriv_double(1), -3 * two_pi * p0 * p0 * std::sin(2 * x), 1e-6);
}

TEST(MagneticOperatorKernel, WeightSignAndVectorRules) {
  // Result of a single atom with R along a and I along b, MagPh 0, at
  // H = (0, 0, 1): p0^2 (w^2 + v^2), w the weight, v = sigma u w; for a
  // vector equal to its opposite the two halves of the wave meet at the
  // satellite, Re(R + i I) = R: p0^2 whatever the helix flag.
  struct Case {
    const char* name;
    int nvk, hel, kv;
    std::array<int, 3> equiv;  // k_equiv_minus_k of vectors 1..3
    // Each expected number is a sum of squares: with weight 1 the two unit moments give 1 + 1 = 2,
    // with weight 1/2 they give 1/4 + 1/4 = 0.5, and where the imaginary part drops out the real
    // one alone gives 1.
    double expect;             // over p0^2
  };
  const Case cases[] = {
      {"no vectors: w 1", 0, 0, 0, {0, 0, 0}, 2.0},
      {"a pair k, -k: w 1/2", 2, 0, 1, {0, 0, 0}, 0.5},
      {"-k equivalent to k: both halves, R alone", 2, 0, 1, {1, 1, 0}, 1.0},
      {"helix flag 1 alike", 2, 1, 1, {1, 1, 0}, 1.0},
      {"main reflection of a phase with vectors is its own opposite", 2, 0, 0, {0, 0, 0}, 2.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Magnetic_Phase ph({4, 4, 4, 90, 90, 90});
    ph.set_atom(1, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    phase_control.nvk(1) = c.nvk;
    phase_control.hel(1) = c.hel;
    // Entries 1 to 3 are filled and entry 0 is left at zero. The first call below thus runs as the
    // first of a cycle and the second does not, which is the difference that the final check looks
    // at.
    for (int k = 0; k < 3; ++k)
      k_equiv_minus_k(1)[static_cast<std::size_t>(k + 1)] = c.equiv[static_cast<std::size_t>(k)];
    Magnetic_Options opt;
    opt.kv = c.kv;
    double first = 0.0, second = 0.0;
    const rt::Vec3<double> h(0, 0, 1);
    structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, h, 1.0 / 64.0, first, opt);
    structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, h, 1.0 / 64.0, second, opt);
    const double p0 = 0.2696;
    EXPECT_NEAR(first, p0 * p0 * c.expect, 1e-12);
    EXPECT_EQ(first, second) << "the first call of a cycle must not differ from the next";
  }
}

// The propagation vectors of phase 1, in the order listed.
void set_vectors(const std::vector<std::array<float, 3>>& ks) {
  // Sets the count and the components, and nothing else. The flag for a vector equal to its own
  // opposite and the partner flag of an augmented list are not derived here, so a test that needs
  // them sets them as well.
  phase_control.nvk(1) = static_cast<int>(ks.size());
  for (std::size_t v = 0; v < ks.size(); ++v)
    for (int c = 0; c < 3; ++c)
      propagation_vectors.value(c + 1, static_cast<int>(v + 1), 1) = ks[v][static_cast<std::size_t>(c)];
}

TEST(MagneticOperatorKernel, SignOfAnOppositeVectorReversesMagneticPhase) {
  // sigma = -1 for k, +1 for -k listed after it (-k not equivalent to k):
  // two atoms whose phases differ only by MagPh.
  Magnetic_Phase ph({4, 4, 4, 90, 90, 90});
  ph.set_atom(1, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0.125f);
  ph.set_atom(2, {0.25f, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0.0f);
  set_vectors({{0.0f, 0.0f, 0.25f}, {0.0f, 0.0f, -0.25f}});
  const rt::Vec3<double> h(1, 0, 1);
  const double s2 = s2_of(h);
  double r1 = 0.0, r2 = 0.0;
  Magnetic_Options o1, o2;
  o1.kv = 1;
  o2.kv = 2;
  structure_factor_magnetic<double>(1, 1, 1, 1, 2, 0, 1, h, s2, r1, o1);
  structure_factor_magnetic<double>(1, 1, 1, 1, 2, 0, 1, h, s2, r2, o2);
  // phase difference 2 pi (h x - sigma MagPh) = 2 pi (0.25 -+ 0.125)
  const double p0 = 0.2696, w = 0.5, e2 = 0.5;  // |(1,0,0) x e|^2 for H = (1,0,1)
  auto two_atoms = [&](double dphi) { return p0 * p0 * w * w * e2 * (2 + 2 * std::cos(6.2831855 * dphi)); };
  // The cycles add up to 0.375 for k and 0.125 for -k, with cosines of -0.707 and +0.707. The
  // values are about 0.073 p0^2 and 0.427 p0^2, far enough apart that a wrong sign cannot pass.
  EXPECT_NEAR(r1, two_atoms(0.25 + 0.125), 1e-9);
  EXPECT_NEAR(r2, two_atoms(0.25 - 0.125), 1e-9);
}

TEST(MagneticOperatorKernel, AtomFilters) {
  // Vek -2 with partner flag Y and Nvk 6: vectors 2 and 5; without it 2, 3.
  struct Case {
    // The value 0 admits the atom to any vector and a positive number to that vector alone. A
    // negative one adds a second vector: with the flag Y it lies half the list further on, 2 + 6/2
    // = 5, otherwise it is the next one, 3.
    int vek;
    char partner;
    int kv;
    int nt;
    bool contributes;
  };
  const Case cases[] = {{-2, 'Y', 2, 1, true}, {-2, 'Y', 5, 1, true},  {-2, 'Y', 3, 1, false},
                        {-2, 'N', 3, 1, true}, {-2, 'N', 5, 1, false}, {2, 'Y', 5, 1, false},
                        {0, 'N', 4, 1, true},  {0, 'N', 1, 0, false},  {0, 'N', 1, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("vek " + std::to_string(c.vek) + " " + c.partner + " kv " + std::to_string(c.kv) + " N_t " +
                 std::to_string(c.nt));
    Magnetic_Phase ph({4, 4, 4, 90, 90, 90});
    ph.set_atom(1, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 0.0f, 0.0f, 1.0f);
    atom_texts.n_t[0] = c.nt;
    atom_state.vek[0] = c.vek;
    phase_control.nvk(1) = 6;
    nvk_negative(1) = c.partner;
    ph.refine_all(1, 12);
    Magnetic_Options opt;
    opt.kv = c.kv;
    double r = 0.0;
    deriv_double.fill(0.0);
    structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, rt::Vec3<double>(0, 0, 1), 1.0 / 64.0, r, opt);
    EXPECT_EQ(r > 0.0, c.contributes);
    // The derivatives are checked together with the value: an atom that is filtered out must not
    // leave entries in the row either, or a refinement would move its parameters from reflections
    // it takes no part in.
    double any = 0.0;
    for (int k = 1; k <= deriv_double.size(); ++k) any += std::abs(deriv_double(k));
    EXPECT_EQ(any > 0.0, c.contributes);
  }
}

TEST(MagneticOperatorKernel, CentringByTimeReversalOfTheInversion) {
  // |JBT| 10: Cen 2 uses p0/2 with doubled cosines; a centre with time
  // reversal -1 takes m at x to -m at -x: p0/2 with doubled sines.
  for (int tr : {1, -1}) {
    Magnetic_Phase ph({4, 4, 4, 90, 90, 90}, 10);
    phase_control.nsym(1) = 1;
    phase_state.time_rev(1)[0] = 1;
    phase_state.time_rev(1)[1] = tr;
    ph.set_atom(1, {0, 0, 0.125f}, {1, 0, 0}, {0, 0, 0});
    double r = 0.0;
    structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 2, rt::Vec3<double>(0, 0, 1), 1.0 / 64.0, r);
    const double p0 = 0.2696, c2 = std::pow(std::cos(6.2831855 * 0.125), 2);
    const double s2 = std::pow(std::sin(6.2831855 * 0.125), 2);
    // sym_factor is left at 1, so the half of p0 is not made up for: (p0/2)^2 (2 cos x)^2 = p0^2
    // cos^2 x. With sym_factor 2, as in the test of the centre as an operator of its own, the
    // result would be four times larger.
    EXPECT_NEAR(r, tr == 1 ? p0 * p0 * c2 : p0 * p0 * s2, 1e-12) << "time reversal " << tr;
    if (tr == 1) {
      EXPECT_EQ(magnetic_vectors(1, 1).imag(), 0.0);
    }
  }
}

TEST(MagneticOperatorKernel, DomainsTwinsChiralityAndPhaseReduction) {
  Magnetic_Phase ph({4, 4, 4, 90, 90, 90});
  ph.set_atom(1, {0.125f, 0, 0}, {1, 0, 0}, {0, 0, 0}, 1.25f);
  const rt::Vec3<double> h(0, 0, 1);
  double plain = 0.0, domain = 0.0, twin = 0.0;
  // Unrefined MagPh is kept, a refined one reduced to its fraction.
  structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, h, 1.0 / 64.0, plain);
  EXPECT_EQ(atom_parameters.value(1, 12), 1.25f);
  atom_parameters.number(1, 12) = 1;
  atom_parameters.value(1, 12) = -1.3f;
  k_equiv_minus_k(1)[0] = 0;
  structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, h, 1.0 / 64.0, plain);
  // The whole cycles are cut off towards zero and the sign is kept: -1.3 becomes -0.3, not 0.7.
  // The physical phase is the same, and the kernel writes the reduced number back into the
  // parameter table.
  EXPECT_NEAR(atom_parameters.value(1, 12), -0.3f, 1e-6f);
  atom_parameters.value(1, 12) = 0.0f;
  // A domain matrix turning a into c hides the moment at (0,0,1); a twin
  // matrix with the same rotation turns the reflection instead.
  Magnetic_Options d;
  d.matrix = rt::Mat3<std::int32_t>::rows(0, 0, -1, 0, 1, 0, 1, 0, 0);
  // The kind is left at its default, which treats the matrix as that of a magnetic domain. The
  // matrix turns the moment onto c, parallel to H.
  structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, h, 1.0 / 64.0, domain, d);
  EXPECT_NEAR(domain, 0.0, 1e-15);
  d.kind = 'T';
  structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, h, 1.0 / 64.0, twin, d);
  // H' = D^T H = (1, 0, 0): parallel to the moment.
  EXPECT_NEAR(twin, 0.0, 1e-15);
  // For H = (0, 1, 0) the transposed matrix gives (0, 1, 0) again, so the twin must reproduce the
  // untransformed value. This shows that the zero above comes from the rotation and not from a
  // twin being ignored.
  structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, rt::Vec3<double>(0, 1, 0), 1.0 / 64.0, plain);
  structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, rt::Vec3<double>(0, 1, 0), 1.0 / 64.0, twin, d);
  EXPECT_NEAR(twin, plain, 1e-15);
  // With I = 0 the other chirality changes nothing but the I derivatives.
  ph.refine_all(1, 12);
  Magnetic_Options chir;
  chir.other_chirality = true;
  const rt::Vec3<double> hk(1, 1, 1);
  double a = 0.0, b = 0.0;
  deriv_double.fill(0.0);
  structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, hk, s2_of(hk), a);
  // Copied because the row is cleared and filled again by the next call. Twelve entries are
  // enough, one for each slot numbered by refine_all.
  std::vector<double> da(deriv_double.data(), deriv_double.data() + 12);
  deriv_double.fill(0.0);
  structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, hk, s2_of(hk), b, chir);
  EXPECT_EQ(a, b);
  for (int k = 1; k <= 12; ++k) {
    const double sign = (k >= 9 && k <= 11) ? -1.0 : 1.0;
    EXPECT_NEAR(deriv_double(k), sign * da[static_cast<std::size_t>(k - 1)], 1e-15) << "slot " << k;
  }
}

TEST(MagneticOperatorKernel, SphericalMomentAlongA) {
  Magnetic_Phase ph({4, 5, 6, 90, 90, 90}, -1);
  // Length 2, phi 0 and theta 90 degrees point along a. The angles go through single precision,
  // where the cosine of 90 degrees is not exactly zero, so the other two components are compared
  // with a limit of 1e-6.
  ph.set_atom(1, {0, 0, 0}, {2.0f, 0.0f, 90.0f}, {0, 0, 0});
  double r = 0.0;
  structure_factor_magnetic<double>(1, 1, 1, 1, 1, 0, 1, rt::Vec3<double>(0, 0, 1), 1.0 / 144.0, r);
  EXPECT_NEAR(magnetic_vectors(1, 1).real(), 2 * 0.2696, 1e-6);
  EXPECT_NEAR(std::abs(magnetic_vectors(2, 1)) + std::abs(magnetic_vectors(3, 1)), 0.0, 1e-6);
}

TEST(MagneticOperatorKernel, ValueFormTakesTheSearchTableAndFormsNoDerivatives) {
  Magnetic_Phase ph({4, 4, 4, 90, 90, 90});
  ph.set_atom(1, {0, 0, 0}, {1, 0, 0}, {0, 0, 0});
  ph.refine_all(1, 12);
  search_form_factors.resize(4, 2);
  search_form_factors(2, 2) = 0.5f;  // row (first - i) * Nat + j = 2
  double r = 0.0;
  deriv_double.fill(0.0);
  structure_factor_magnetic_value<double>(1, 3, 2, 1, 1, 1, 0, 1, rt::Vec3<double>(0, 0, 1), 1.0 / 64.0, r);
  // The table's 0.5 takes the place of the form factor 1 that the species would give, so the
  // amplitude is p0/2 and the value p0^2/4. Had the kernel used the species, the result would be
  // four times as large.
  EXPECT_NEAR(r, 0.25 * 0.2696 * 0.2696, 1e-12);
  for (int k = 1; k <= deriv_double.size(); ++k) EXPECT_EQ(deriv_double(k), 0.0);
  // The table is global. Releasing it keeps the halved form factor from outliving this test.
  search_form_factors.release();
}

// ---------------------------------------------------------------------------
// Basis-function kernel
// ---------------------------------------------------------------------------

// A basis phase whose three real basis functions of operator s are the
// columns of the moment rotation of that operator: coefficients C1..C3 = R
// then describe the operator phase with moment R.
void basis_from_operators(const Magnetic_Phase& ph, int nops) {
  phase_control.ireps(1) = 1;
  phase_control.n_bas(1) = 3;
  phase_control.isy(1) = -2;
  for (int s = 1; s <= nops; ++s) {
    // The matrices are read from the first set of magnetic codes, so the operators must be in
    // place before this is called. Summing coefficient n times column n is the product of the
    // matrix with R, which is why both kernels should see the same moment.
    const rt::Mat3<double> m = magnetic_rotation<double>(phase_state.mag_code(1)[static_cast<std::size_t>(s - 1)][0]);
    for (int n = 1; n <= 3; ++n)
      for (int c = 1; c <= 3; ++c) phase_state.basis_r(c, n, 1, s) = static_cast<float>(m(c, n));
  }
  (void)ph;
}

TEST(MagneticBasisKernel, EqualsOperatorKernelForRotationBasis) {
  for (int cen : {1, 2}) {
    SCOPED_TRACE("Cen " + std::to_string(cen));
    Magnetic_Phase ph({5.0f, 5.0f, 8.5f, 90, 90, 120});
    ph.set_operator(2, 26, {0, 0, 0.5f}, 26, 0.0f);
    ph.set_operator(3, 27, {0, 0, 0}, -27, 0.0f);
    ph.set_atom(1, {0.125f, 0.3125f, 0.0625f}, {1.5f, -0.5f, 2.0f}, {}, 0.1875f, 0.5f, 0.75f);
    ph.set_atom(2, {0.625f, 0.1875f, 0.4375f}, {-0.75f, 1.25f, 0.5f}, {}, -0.25f, 0.25f, 1.0f);
    basis_from_operators(ph, 3);
    const rt::Vec3<double> h(1, 2, 1);
    double op = 0.0, basis = 0.0;
    structure_factor_magnetic<double>(1, 1, 1, 3, 2, 0, cen, h, s2_of(h), op);
    // Taken by value, because the basis kernel writes its own result to the same global vectors.
    const auto mop = magnetic_vectors(1, 1);
    structure_factor_magnetic_basis<double>(1, 1, 1, 3, 2, 0, cen, h, s2_of(h), basis);
    // Both kernels double the real part of their sums for Cen 2 (the
    // centre's image of each term is its conjugate) and keep no imaginary
    // part then.
    EXPECT_NEAR(basis, op, 1e-12 * op);
    EXPECT_NEAR(std::abs(magnetic_vectors(1, 1) - mop), 0.0, 1e-12);
  }
}

Magnetic_Phase basis_phase(int cen) {
  Magnetic_Phase ph({5.5f, 6.25f, 7.125f, 90, 103.5f, 90});
  ph.nat = 2;
  ph.set_operator(2, 3, {0, 0.5f, 0}, 3, 0.0f);
  phase_control.ireps(1) = 1;
  phase_control.n_bas(1) = 4;
  // The four functions get both settings of the indicator, so one phase runs the kernel through
  // both.
  phase_state.ci_indicator(1) = {0, 1, 0, 1};
  const float br[2][4][3] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0.5f, 0}},
                             {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0.5f, 0.5f}}};
  const float bi[2][4][3] = {{{0, 0.25f, 0}, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.75f}},
                             {{0, 0, 0.25f}, {0.5f, 0, 0}, {0, 0, 0}, {0.25f, 0, 0}}};
  for (int s = 1; s <= 2; ++s)
    for (int n = 1; n <= 4; ++n)
      for (int c = 1; c <= 3; ++c) {
        phase_state.basis_r(c, n, 1, s) = br[s - 1][n - 1][c - 1];
        phase_state.basis_i(c, n, 1, s) = bi[s - 1][n - 1][c - 1];
      }
  // Four functions need four coefficients. They occupy slots 6 to 9, so the fourth is passed as
  // the first element of the imaginary moment.
  ph.set_atom(1, {0.125f, 0.3125f, 0.0625f}, {1.5f, -0.5f, 2.0f}, {0.75f, 0, 0}, 0.1875f, 0.5f, 0.75f);
  ph.set_atom(2, {0.625f, 0.1875f, 0.4375f}, {-0.75f, 1.25f, 0.5f}, {-0.5f, 0, 0}, -0.3125f, 0.25f, 0.5f);
  (void)cen;
  return ph;
}

TEST(MagneticBasisKernel, DerivativesMatchCentralDifferences) {
  struct Case {
    const char* name;
    int cen, kv;
    bool chirality, domain;
  };
  // kv 3: (1/2 0 0), its own opposite: both halves of the wave, MagPh
  // entering them with opposite signs.
  const Case cases[] = {{"acentric", 1, 0, false, false},
                        {"centrosymmetric", 2, 0, false, false},
                        {"second-half vector, other chirality", 1, 2, true, false},
                        {"magnetic domain", 1, 1, false, true},
                        {"a vector equal to its opposite", 1, 3, false, false},
                        {"a vector equal to its opposite, centrosymmetric", 2, 3, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Magnetic_Phase ph = basis_phase(c.cen);
    set_vectors({{0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f}, {0.5f, 0.0f, 0.0f}});
    // Vector 3 is its own opposite, and set_vectors does not record that. Without this flag the
    // last two cases would be treated as an ordinary satellite.
    k_equiv_minus_k(1)[3] = 1;
    ph.refine_all(2, 15, -0.5f);
    Magnetic_Options opt;
    opt.kv = c.kv;
    opt.other_chirality = c.chirality;
    if (c.domain) opt.matrix = rt::Mat3<std::int32_t>::rows(0, 1, 0, -1, 0, 0, 0, 0, 1);
    const rt::Vec3<double> h(1, 2, 1.5);
    const double s2 = s2_of(h);
    // No slot is excluded here: all 15 numbered slots of both atoms are held to their differences.
    expect_derivatives_match(
        [&](double, double& r) { structure_factor_magnetic_basis<double>(1, 1, 1, 2, 2, 0, c.cen, h, s2, r, opt); }, 2,
        15);
    const rt::Vec3<float> hf(1, 2, 1.5f);
    expect_float_matches_double(
        [&] {
          float r;
          structure_factor_magnetic_basis<float>(1, 1, 1, 2, 2, 0, c.cen, hf, static_cast<float>(s2), r, opt);
        },
        [&] {
          double r;
          structure_factor_magnetic_basis<double>(1, 1, 1, 2, 2, 0, c.cen, h, s2, r, opt);
        });
  }
}

TEST(MagneticBasisKernel, EmptyBasisChiralityAndFilters) {
  Magnetic_Phase ph = basis_phase(1);
  ph.refine_all(2, 15);
  const rt::Vec3<double> h(1, 2, 1);
  double plain = 0.0, other = 0.0;
  Magnetic_Options chir;
  chir.other_chirality = true;
  structure_factor_magnetic_basis<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), plain);
  structure_factor_magnetic_basis<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), other, chir);
  EXPECT_GT(std::abs(plain - other), 1e-6 * plain) << "imaginary basis parts must feel the chirality";
  // With the imaginary parts of the basis functions removed, the other chirality has nothing left
  // to change, so the two values must now agree. The inequality above and this equality together
  // tie the effect to those parts.
  for (int s = 1; s <= 2; ++s)
    for (int n = 1; n <= 4; ++n)
      for (int c = 1; c <= 3; ++c) phase_state.basis_i(c, n, 1, s) = 0.0f;
  structure_factor_magnetic_basis<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), plain);
  structure_factor_magnetic_basis<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), other, chir);
  EXPECT_NEAR(plain, other, 1e-14);
  // No basis functions, or no operators: zero value, vector and derivatives.
  for (int nb_ns : {0, 1}) {
    // The first pass has two operators but no functions, the second has four functions but no
    // operators. The result starts at 1, so the kernel has to write the zero itself even when its
    // sums are empty.
    phase_control.n_bas(1) = nb_ns == 0 ? 0 : 4;
    const int ns = nb_ns == 0 ? 2 : 0;
    double r = 1.0;
    deriv_double.fill(0.0);
    structure_factor_magnetic_basis<double>(1, 1, 1, ns, 2, 0, 1, h, s2_of(h), r);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(std::abs(magnetic_vectors(1, 1)) + std::abs(magnetic_vectors(3, 1)), 0.0);
    for (int k = 1; k <= deriv_double.size(); ++k) EXPECT_EQ(deriv_double(k), 0.0);
  }
  // Atoms of type 0 or 2 take no part.
  phase_control.n_bas(1) = 4;
  double both = 0.0, first_only = 0.0, with_second_off = 0.0;
  structure_factor_magnetic_basis<double>(1, 1, 1, 2, 1, 0, 1, h, s2_of(h), first_only);
  // Switching the second atom off by its type must give exactly the run with one atom. The type is
  // then restored and the full sum shown to differ, so the equality cannot hold just because the
  // second atom adds nothing.
  atom_texts.n_t[1] = 2;
  structure_factor_magnetic_basis<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), with_second_off);
  atom_texts.n_t[1] = 1;
  structure_factor_magnetic_basis<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), both);
  EXPECT_EQ(with_second_off, first_only);
  EXPECT_NE(both, first_only);
}

// ---------------------------------------------------------------------------
// Helical kernel
// ---------------------------------------------------------------------------

void set_helix(int a, float mr, float mi, float chi, float phi, float theta) {
  // The helical kernel reads slots 6 to 10 as two semi-axes and three angles, the places where
  // set_atom puts R and I. This must therefore come after set_atom, which would overwrite it. Slot
  // 11 has no helical meaning and is cleared.
  atom_parameters.value(a, 6) = mr;
  atom_parameters.value(a, 7) = mi;
  atom_parameters.value(a, 8) = chi;
  atom_parameters.value(a, 9) = phi;
  atom_parameters.value(a, 10) = theta;
  atom_parameters.value(a, 11) = 0.0f;
}

TEST(MagneticHelicalKernel, EqualsOperatorKernelWithHalfSemiAxes) {
  // Normal along c, Chi = 0: u along a, v along b. The helix
  // 0.5 Mr u + 0.5 i Mi v is the operator phase with R = Mr u / 2, I = Mi v / 2.
  for (int cen : {1, 2}) {
    SCOPED_TRACE("Cen " + std::to_string(cen));
    Magnetic_Phase ph({4.5f, 5.25f, 6.75f, 90, 90, 90});
    ph.set_operator(2, 2, {0.5f, 0.5f, 0}, -2, 0.25f);
    ph.set_operator(3, 4, {0, 0.5f, 0.5f}, 4, 0.125f);
    ph.set_atom(1, {0.125f, 0.3125f, 0.0625f}, {1.0f, 0, 0}, {0, 0.5f, 0}, 0.1875f, 0.5f, 0.75f);
    for (int q = 0; q < 6; ++q) atom_parameters.value(1, 13 + q) = 0.0009765625f * static_cast<float>(q + 1);
    const rt::Vec3<double> h(1, 2, 3);
    double op = 0.0, hel = 0.0;
    structure_factor_magnetic<double>(1, 1, 1, 3, 1, 0, cen, h, s2_of(h), op);
    set_helix(1, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    k_equiv_minus_k(1)[0] = 0;
    phase_state.sym_factor(1) = 1.0f;
    std::array<std::complex<double>, 3> perp{};
    structure_factor_helical<double>(1, 1, 1, 3, 1, 0, cen, h, s2_of(h), hel, {}, &perp);
    EXPECT_NEAR(hel, op, 1e-7 * op);  // the frame conversion is single precision
    if (cen == 1) {
      // |M_perp|^2 in the cell metric of the returned perpendicular part.
      const auto& cell = phase_pattern_state.cell_parameters(1)(1);
      double sq = 0.0;
      for (int m = 0; m < 3; ++m) sq += std::norm(perp[static_cast<std::size_t>(m)]);
      (void)cell;
      // A plain sum of squares is enough, because the three components are taken along axes that
      // are at right angles in this orthorhombic cell.
      EXPECT_NEAR(sq, hel, 1e-7 * hel);
    }
  }
}

TEST(MagneticHelicalKernel, DerivativesMatchCentralDifferences) {
  struct Case {
    const char* name;
    int cen;
    bool chirality, domain_translation;
    int kv;
  };
  const Case cases[] = {{"acentric", 1, false, false, 0},
                        {"centrosymmetric (MagPh through the sine sums)", 2, false, false, 0},
                        {"second-half vector, other chirality", 1, true, false, 2},
                        {"translated domain", 1, false, true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Magnetic_Phase ph({5.5f, 6.25f, 7.125f, 90, 103.5f, 90});
    phase_control.nvk(1) = 2;
    phase_control.hel(1) = 2;
    ph.set_operator(2, 3, {0, 0.5f, 0}, -3, 0.375f);
    ph.set_atom(1, {0.125f, 0.3125f, 0.0625f}, {}, {}, 0.1875f, 0.5f, 0.75f);
    ph.set_atom(2, {0.625f, 0.1875f, 0.4375f}, {}, {}, -0.3125f, 0.25f, 0.5f);
    set_helix(1, 2.5f, 1.25f, 20.5f, 30.25f, 60.5f);
    // The second atom has equal semi-axes, a circular helix, beside the elliptical first one.
    set_helix(2, 1.5f, 1.5f, -10.0f, 100.5f, 45.0f);
    for (int q = 0; q < 6; ++q) atom_parameters.value(1, 13 + q) = 0.0009765625f * static_cast<float>(q + 1);
    ph.refine_all(2, 18, 0.75f);
    Magnetic_Options opt;
    opt.kv = c.kv;
    opt.other_chirality = c.chirality;
    if (c.domain_translation) {
      opt.matrix = rt::Mat3<std::int32_t>::rows(-1, 0, 0, 0, 1, 0, 0, 0, -1);
      opt.translation = rt::Vec3<float>(0.5f, 0.25f, 0.0f);
    }
    const rt::Vec3<double> h(1, 2, 1.5);
    const double s2 = s2_of(h);
    // Slot 11 joins the skipped ones: it is numbered by refine_all but is no helical parameter, so
    // its entry must stay exactly zero.
    expect_derivatives_match(
        [&](double, double& r) { structure_factor_helical<double>(1, 1, 1, 2, 2, 0, c.cen, h, s2, r, opt); }, 2, 18,
        {11, 13, 14, 15, 16, 17, 18});
    const rt::Vec3<float> hf(1, 2, 1.5f);
    expect_float_matches_double(
        [&] {
          float r;
          structure_factor_helical<float>(1, 1, 1, 2, 2, 0, c.cen, hf, static_cast<float>(s2), r, opt);
        },
        [&] {
          double r;
          structure_factor_helical<double>(1, 1, 1, 2, 2, 0, c.cen, h, s2, r, opt);
        });
  }
}

TEST(MagneticKernelRules, DerivativesWhereAnOperatorReversesKOrKIsItsOwnOpposite) {
  // The 2-fold along b sends k = (1/8 0 3/8) to -k: its image carries the
  // conjugate coefficient with the opposite phase; k = (1/2 0 0) and
  // (1/2 0 1/2) are their own opposites: each operator for both halves.
  enum Kind { components, spherical, crystal, helix };
  struct Case {
    const char* name;
    std::array<float, 3> k;
    bool own_opposite;
    int cen;
  };
  const Case cases[] = {{"the 2-fold reverses k", {0.125f, 0.0f, 0.375f}, false, 1},
                        {"the 2-fold reverses k, the centre implied", {0.125f, 0.0f, 0.375f}, false, 2},
                        {"k its own opposite", {0.5f, 0.0f, 0.0f}, true, 1},
                        {"k its own opposite, the centre implied", {0.5f, 0.0f, 0.5f}, true, 2}};
  for (Kind kind : {components, spherical, crystal, helix})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", kind " + std::to_string(kind));
      // The kind is translated to a phase type: -1 for spherical, 10 for crystal, 1 for the
      // others. A helix starts as a component phase and has its moment slots replaced below.
      Magnetic_Phase ph = derivative_phase(kind == spherical ? -1 : kind == crystal ? 10 : 1, c.cen);
      phase_control.nsym(1) = 2;
      // the crystal + magnetic phase: its centre reverses time
      phase_state.time_rev(1)[2] = kind == crystal ? -1 : 1;
      if (kind == helix) {
        phase_control.hel(1) = 2;
        set_helix(1, 2.5f, 1.25f, 20.5f, 30.25f, 60.5f);
        set_helix(2, 1.5f, 1.5f, -10.0f, 100.5f, 45.0f);
      }
      set_vectors({c.k});
      // Written by hand for the one vector in the list. It has to agree with the components: true
      // for vectors made of 0 and 1/2, false for (1/8, 0, 3/8).
      k_equiv_minus_k(1)[1] = c.own_opposite ? 1 : 0;
      ph.refine_all(2, 18, 0.75f);
      Magnetic_Options opt;
      opt.kv = 1;
      // H is the satellite of (1, 2, 1): with k = (0.125, 0, 0.375) it is (1.125, 2, 1.375). The
      // value of s2 follows from this H and is not changed by the parameter shifts.
      const rt::Vec3<double> h(1.0 + c.k[0], 2.0 + c.k[1], 1.0 + c.k[2]);
      const double s2 = s2_of(h);
      auto run = [&](double, double& r) {
        if (kind == helix) structure_factor_helical<double>(1, 1, 1, 2, 2, 0, c.cen, h, s2, r, opt);
        else
          structure_factor_magnetic<double>(1, 1, 1, 2, 2, 0, c.cen, h, s2, r, opt);
      };
      if (kind == helix) expect_derivatives_match(run, 2, 18, {11, 13, 14, 15, 16, 17, 18});
      else
        expect_derivatives_match(run, 2, 18, {13, 14, 15, 16, 17, 18});
    }
  k_equiv_minus_k = {};
}

TEST(MagneticHelicalKernel, FirstSemiAxisAloneWhenMiIsZero) {
  Magnetic_Phase ph({4, 4, 4, 90, 90, 90});
  ph.set_atom(1, {0, 0, 0}, {}, {});
  set_helix(1, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f);  // u along a
  double r = 0.0;
  structure_factor_helical<double>(1, 1, 1, 1, 1, 0, 1, rt::Vec3<double>(0, 0, 1), 1.0 / 64.0, r);
  EXPECT_NEAR(r, 0.2696 * 0.2696, 1e-12);  // |0.5 Mr|^2 p0^2
  k_equiv_minus_k(1)[0] = 0;
  structure_factor_helical<double>(1, 1, 1, 1, 1, 0, 1, rt::Vec3<double>(1, 0, 0), 1.0 / 64.0, r);
  // H along a is parallel to u and hides it. A second semi-axis would lie along b and still be
  // visible, so the zero also shows that Mi = 0 contributes nothing.
  EXPECT_NEAR(r, 0.0, 1e-15);
}

// ---------------------------------------------------------------------------
// Conical kernel
// ---------------------------------------------------------------------------

Magnetic_Phase conical_phase() {
  // The conical type has its own slot layout, with moment, cone angle, phase and axis angles in 6
  // to 10. The parameters are written directly because set_atom would put its values in the wrong
  // places.
  Magnetic_Phase ph({4.25f, 5.5f, 6.75f, 90, 90, 90}, 5);
  ph.nat = 2;
  phase_control.nvk(1) = 2;
  // x, y, z, Biso, Occ, Mom, Phic, Phase, Phi, Theta
  const float v[2][10] = {{0.125f, 0.3125f, 0.0625f, 0.5f, 0.75f, 2.5f, 30.5f, 0.1875f, 20.25f, 60.5f},
                          {0.625f, 0.1875f, 0.4375f, 0.25f, 0.5f, 1.5f, 50.0f, -0.3125f, 70.0f, 10.0f}};
  for (int a = 1; a <= 2; ++a) {
    for (int q = 1; q <= 10; ++q) atom_parameters.value(a, q) = v[a - 1][q - 1];
    atom_texts.n_t[static_cast<std::size_t>(a - 1)] = 1;
    scattering_tables.magnetic(a, 1) = 1;
  }
  return ph;
}

TEST(MagneticConicalKernel, GeometricFactorOfAxisAndSatellites) {
  const Magnetic_Phase ph = conical_phase();
  (void)ph;
  // Axis along c (Theta 0): H along c gives c = 1, H along a gives c = 0.
  atom_parameters.value(1, 9) = 0.0f;
  atom_parameters.value(1, 10) = 0.0f;
  atom_parameters.value(1, 7) = 90.0f;  // Phic 90: the satellites carry all
  // The cone angle is set for both atoms, but the axis just for the first: the geometric factor
  // takes its direction from that atom alone.
  atom_parameters.value(2, 7) = 90.0f;
  struct Case {
    rt::Vec3<std::int32_t> hkl;
    int kv;
    double geo;
  };
  // With c the cosine between H and the axis, the satellite factors are (1 + c^2)/4, which gives
  // 0.5 and 0.25, and those of the main reflection are 1 - c^2, which gives 0 and 1.
  const Case cases[] = {{{0, 0, 1}, 1, 0.5}, {{1, 0, 0}, 1, 0.25}, {{0, 0, 1}, 0, 0.0}, {{1, 0, 0}, 0, 1.0}};
  for (const auto& c : cases) {
    const rt::Vec3<double> h(c.hkl(1), c.hkl(2), c.hkl(3));
    double r = 0.0;
    k_equiv_minus_k(1)[0] = 0;
    structure_factor_conical<double>(1, 1, 1, 0, 2, 0, 1, c.hkl, h, s2_of(h), r, c.kv);
    // the amplitude sum by hand
    double a = 0.0, b = 0.0;
    const double s2 = s2_of(h);
    for (int at = 1; at <= 2; ++at) {
      // The main reflection sees the part of the moment along the axis, Mom cos(Phic), and the
      // satellites the rotating part, Mom sin(Phic). At 90 degrees the first vanishes up to
      // rounding and the second is the full moment. The constant converts degrees to radians.
      const double t = c.kv == 0 ? std::cos(0.017453292f * 90.0f) : 1.0;
      // The first vector has sigma = -1, so the magnetic phase is subtracted from h.x. The main
      // reflection carries no magnetic phase.
      const double off = c.kv == 0 ? 0.0 : -atom_parameters.value(at, 8);
      const double ph_ =
          6.2831855 * (c.hkl(1) * atom_parameters.value(at, 1) + c.hkl(2) * atom_parameters.value(at, 2) +
                       c.hkl(3) * atom_parameters.value(at, 3) + off);
      const double f = 0.2696 * atom_parameters.value(at, 5) * std::exp(-atom_parameters.value(at, 4) * s2);
      a += t * atom_parameters.value(at, 6) * f * std::cos(ph_);
      b += t * atom_parameters.value(at, 6) * f * std::sin(ph_);
    }
    EXPECT_NEAR(r, c.geo * (a * a + b * b), 1e-12 + 1e-7 * r) << "kv " << c.kv << " hkl " << c.hkl(1) << c.hkl(3);
  }
}

TEST(MagneticConicalKernel, DerivativesMatchCentralDifferences) {
  // kv 3: a vector equal to its opposite, (0 1/2 0), whose satellite
  // holds both halves of the rotation.
  for (int kv : {0, 2, 3}) {
    SCOPED_TRACE("kv " + std::to_string(kv));
    Magnetic_Phase ph = conical_phase();
    (void)ph;
    ph.refine_all(2, 10, 1.5f);
    // The phase was built with two vectors; the count is raised so that kv 3 exists, and its flag
    // is set in the next line for that case alone.
    phase_control.nvk(1) = 3;
    k_equiv_minus_k(1)[3] = kv == 3 ? 1 : 0;
    const rt::Vec3<std::int32_t> hkl(1, 2, 1);
    // The integer indices stay (1, 2, 1) and H moves off them by the vector: 1.25 in the first
    // index for kv 2, 2.5 in the second for kv 3. The kernel takes both.
    const rt::Vec3<double> h(1.0 + (kv == 2 ? 0.25 : 0.0), 2.0 + (kv == 3 ? 0.5 : 0.0), 1);
    const double s2 = s2_of(h);
    // Phi and Theta of the second atom have no effect and no derivative.
    int n = 0;
    for (int q = 9; q <= 10; ++q) n += atom_parameters.number(2, q) != 0;
    // Makes sure that the two ineffective angles have parameter numbers. Without them the
    // comparison below would pass over these slots and not check that their derivatives are zero.
    ASSERT_EQ(n, 2);
    expect_derivatives_match(
        [&](double, double& r) { structure_factor_conical<double>(1, 1, 1, 0, 2, 0, 1, hkl, h, s2, r, kv); }, 2, 10);
    const rt::Vec3<float> hf(static_cast<float>(h(1)), static_cast<float>(h(2)), 1);
    expect_float_matches_double(
        [&] {
          float r;
          structure_factor_conical<float>(1, 1, 1, 0, 2, 0, 1, hkl, hf, static_cast<float>(s2), r, kv);
        },
        [&] {
          double r;
          structure_factor_conical<double>(1, 1, 1, 0, 2, 0, 1, hkl, h, s2, r, kv);
        });
  }
}

TEST(MagneticConicalKernel, WarnsAtTheFirstCallOfACycle) {
  const Magnetic_Phase ph = conical_phase();
  (void)ph;
  rt::OpenOptions o;
  // Replacing the file matters because the lines are counted below; output kept from an earlier
  // run would spoil the count.
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(7, "conical_listing.out", o), 0);
  const rt::Vec3<std::int32_t> hkl(1, 0, 0);
  const rt::Vec3<double> h(1, 0, 0);
  double with_ops = 0.0, without = 0.0;
  // Two operators and a centre are passed on purpose. The conical kernel uses neither and says so
  // once, which accounts for the two lines expected from these two calls.
  structure_factor_conical<double>(1, 1, 1, 2, 2, 0, 2, hkl, h, s2_of(h), with_ops, 1);
  structure_factor_conical<double>(1, 1, 1, 2, 2, 0, 2, hkl, h, s2_of(h), with_ops, 1);  // same cycle: quiet
  // The unit is closed before the listing is read, so that buffered lines have reached the file.
  rt::close_unit(7);
  k_equiv_minus_k(1)[0] = 0;
  structure_factor_conical<double>(1, 1, 1, 0, 2, 0, 1, hkl, h, s2_of(h), without, 1);
  // Exact equality, since ignoring the operators and the centre leaves the same arithmetic.
  EXPECT_EQ(with_ops, without);
  const auto lines = klvr_test::read_lines("conical_listing.out");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " Warning! ICENT should be equal to 1");
  EXPECT_EQ(lines[1], " Warning! NSYM should be equal to 0");
}

// ---------------------------------------------------------------------------
// Rules shared by the operator, basis and helical kernels
// ---------------------------------------------------------------------------

TEST(MagneticKernelRules, OppositeOfAnEarlierVectorConjugatesIt) {
  // For a vector listed after its opposite (whose -k is not equivalent),
  // sigma = +1 turns the coefficients, basis functions and magnetic phases
  // into their conjugates: its value at H is the first one's value at -H.
  enum Kind { operators, basis, helix };
  for (Kind kind : {operators, basis, helix}) {
    SCOPED_TRACE("kernel " + std::to_string(kind));
    (void)basis_phase(1);
    set_vectors({{0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f, -0.3f}});
    // Operator 2 of the basis phase gets time reversal and a phase for the operator kernel, so
    // that there is an operator phase for sigma to conjugate as well.
    phase_state.mag_code(1)[1][0] = -3;
    phase_state.mag_phase(1)[1][0] = 0.375f;
    if (kind == helix) {
      set_helix(1, 2.5f, 1.25f, 20.5f, 30.25f, 60.5f);
      set_helix(2, 1.5f, 1.5f, -10.0f, 100.5f, 45.0f);
    }
    auto run = [&](int kv, const rt::Vec3<double>& h) {
      Magnetic_Options opt;
      opt.kv = kv;
      double r = 0.0;
      k_equiv_minus_k(1)[0] = 0;
      if (kind == operators) structure_factor_magnetic<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), r, opt);
      if (kind == basis) structure_factor_magnetic_basis<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), r, opt);
      if (kind == helix) structure_factor_helical<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), r, opt);
      return r;
    };
    const rt::Vec3<double> h(1, 2, 1.5), mh(-1, -2, -1.5);
    // Conjugating all coefficients at H gives the conjugate of the first vector's sum at -H, and
    // the modulus does not change. The part perpendicular to H is the same for H and -H, so the
    // two intensities must agree.
    const double second = run(2, h), first_minus = run(1, mh), first = run(1, h);
    EXPECT_NEAR(second, first_minus, 1e-12 * first_minus);
    EXPECT_GT(std::abs(second - first), 1e-6 * first) << "the case must tell the two signs apart";
  }
}

TEST(MagneticKernelRules, OnlyThePartnerOfAnEarlierVectorIsConjugated) {
  // A vector's coefficients are conjugated when it is the opposite of one
  // listed before it (modulo the lattice) or the -k partner of a list
  // augmented with -k; anywhere else in the list it keeps them, so a list
  // in any order gives each vector one value.
  enum Kind { operators, basis, helix, cone };
  const std::array<float, 3> k{0.1f, 0.2f, 0.3f}, other{0.0f, 0.35f, 0.0f}, half{0.5f, 0.0f, 0.0f};
  // The shifted vector is -k plus (1, 0, 0): -0.1 + 1 = 0.9. It checks that opposites are
  // recognised modulo the lattice and not by comparing components directly.
  const std::array<float, 3> minus_k{-0.1f, -0.2f, -0.3f}, minus_k_shifted{0.9f, -0.2f, -0.3f};
  struct Case {
    const char* name;
    std::vector<std::array<float, 3>> list;
    char partner_flag;
    int kv;           // the place of k or of its opposite
    bool conjugated;  // sigma = +1
  };
  const Case cases[] = {
      {"k alone", {k}, 'N', 1, false},
      {"k after another vector", {other, k}, 'N', 2, false},
      {"k after a vector equivalent to its opposite", {half, k}, 'N', 2, false},
      {"k, then -k", {k, minus_k}, 'N', 2, true},
      {"-k after k and another vector", {k, other, minus_k}, 'N', 3, true},
      {"-k plus a lattice vector after k", {k, minus_k_shifted}, 'N', 2, true},
      {"-k before k: the first is kept", {minus_k, k}, 'N', 1, false},
      {"the partner of an augmented list", {k, other, minus_k, {0.0f, -0.35f, 0.0f}}, 'Y', 3, true},
  };
  for (Kind kind : {cone, operators, basis, helix}) {
    SCOPED_TRACE("kernel " + std::to_string(kind));
    auto run = [&](int kv, const rt::Vec3<double>& h) {
      double r = 0.0;
      k_equiv_minus_k(1)[0] = 0;
      if (kind == cone) {
        // The conversion to integers drops any fraction, so the conical run must be given an H
        // with whole indices.
        const rt::Vec3<std::int32_t> hkl(static_cast<int>(h(1)), static_cast<int>(h(2)), static_cast<int>(h(3)));
        structure_factor_conical<double>(1, 1, 1, 0, 2, 0, 1, hkl, h, s2_of(h), r, kv);
        return r;
      }
      Magnetic_Options opt;
      opt.kv = kv;
      if (kind == operators) structure_factor_magnetic<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), r, opt);
      if (kind == basis) structure_factor_magnetic_basis<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), r, opt);
      if (kind == helix) structure_factor_helical<double>(1, 1, 1, 2, 2, 0, 1, h, s2_of(h), r, opt);
      return r;
    };
    if (kind == cone) {
      (void)conical_phase();
      atom_parameters.value(2, 8) = -0.125f;  // phases not half a cycle apart: the sign shows
    } else {
      (void)basis_phase(1);
      phase_state.mag_code(1)[1][0] = -3;
      phase_state.mag_phase(1)[1][0] = 0.375f;
    }
    if (kind == helix) {
      set_helix(1, 2.5f, 1.25f, 20.5f, 30.25f, 60.5f);
      set_helix(2, 1.5f, 1.5f, -10.0f, 100.5f, 45.0f);
    }
    // The cone takes the integer indices beside H: a main-lattice H.
    const rt::Vec3<double> h = kind == cone ? rt::Vec3<double>(1, 0, 2) : rt::Vec3<double>(1, 2, 1.5);
    const rt::Vec3<double> mh(-h(1), -h(2), -h(3));
    // sigma = -1 at H, and sigma = +1 at H (the value of sigma = -1 at -H).
    set_vectors({k, other});
    // The flag is cleared before the two reference values are taken, so that the sign depends on
    // the list {k, other} alone, in which k comes first and keeps its coefficients.
    nvk_negative(1) = 'N';
    const double kept = run(1, h), conjugate = run(1, mh);
    ASSERT_GT(std::abs(kept - conjugate), 1e-6 * kept) << "the case must tell the two signs apart";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Each case replaces the list but keeps the phase and H. The place of a vector in the list
      // decides its sign and nothing more here, so the result must be one of the two reference
      // values even where the vector examined is -k.
      set_vectors(c.list);
      nvk_negative(1) = c.partner_flag;
      // The flag is derived from equality with half, the one vector in these lists that is its own
      // opposite. The float comparison is exact because the list holds a copy of the same
      // constant.
      for (std::size_t v = 0; v < c.list.size(); ++v) k_equiv_minus_k(1)[v + 1] = c.list[v] == half ? 1 : 0;
      EXPECT_NEAR(run(c.kv, h), c.conjugated ? conjugate : kept, 1e-12 * kept);
    }
    // Both settings are global and are put back, so that the next kernel, and tests that run
    // later, do not inherit the flag Y or a marked vector.
    nvk_negative(1) = 'N';
    k_equiv_minus_k = {};
  }
}

}  // namespace
}  // namespace tessaro
