// Generalised form factors (free atoms, shells, spheres, oriented objects,
// symmetry-adapted harmonics) and the interpolation of tabulated form
// factors.
// ctest-labels: oracle
#include "refinement/structure_factors/generalised_form_factors.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/units.h"
#include "refinement/sinks.h"
#include "refinement/state/cycle_state.h"
#include "tests/refinement/structure_factors/kernel_fixture.h"
#include "tests/support/files.h"

namespace {

using kernel_test::Atom;
namespace t = tessaro;
namespace cm = klvr_crystal_metrics;

// SetUp gives these edges to the crystal cell, eval works out s2 from them, and the oracle lines
// repeat them as the literal text 5 6 7. All three must change together.
constexpr double cell_a = 5.0, cell_b = 6.0, cell_c = 7.0;

// The sink installed in SetUp appends here. It is a lambda without captures, so the vector sits at
// namespace scope, and SetUp empties it so that each test counts its own messages.
std::vector<std::string> window_lines;

// Tests put an atom in with place, number its slots with refine, and evaluate it with eval or
// check_derivatives. Slots are numbered from 1 as in atom_parameters, while the derivative arrays
// hold slot q at index q - 1.
class GeneralisedFormFactors : public kernel_test::KernelRun {
 protected:
  void SetUp() override {
    KernelRun::SetUp();
    // The object set-up is kept per cycle number, and the next line puts that number back to 1.
    // Without the reset, set-up left by an earlier test could pass for current.
    t::sf::reset_object_cache();
    t::cycle_state.current_cycle = 1;
    // Right angles let eval write 1/d^2 as a plain sum of h^2/a^2, k^2/b^2 and l^2/c^2.
    cm::set_crystal_cell(cm::Vec3f(float(cell_a), float(cell_b), float(cell_c)), cm::Vec3f(90, 90, 90),
                         t::phase_cells(1));
    window_lines.clear();
    t::Sink_Bodies b;
    b.message_line = [](std::string_view text) { window_lines.emplace_back(text); };
    t::install_sink_bodies(b);
    rt::OpenOptions o;
    // Replacing the file starts each test with an empty listing, which the tests on listing size
    // and content depend on.
    o.status = rt::OpenStatus::replace;
    o.action = rt::OpenAction::write;
    ASSERT_EQ(rt::open_unit(7, "objects.out", o), 0);
    // carbon-like Gaussian species with Z = 6, f' = 0.1, f'' = 0.2
    set_species(1, {2.31, 20.84, 1.02, 10.21, 1.59, 0.57, 0.87, 51.65, 0.22}, 6, 0.1, 0.2);
  }
  // Unit 7 is closed here because the next SetUp opens it again and asserts that this succeeds.
  void TearDown() override {
    rt::close_unit(7);
    t::reset_sink_bodies();
  }

  // The flush brings buffered output into the file before it is read. The unit stays open, so the
  // text returned is everything written since SetUp and not just the part added since the last
  // call.
  static std::string listing() {
    rt::flush_unit(7);
    return klvr_test::read_file("objects.out");
  }

  // The named slots are written after set_atom, so they win over its position, occupancy and beta
  // values. Slots not named keep what they held, and parameter numbers given earlier by refine
  // stay in force when an atom is placed again.
  static void place(int a, const char* typ, const std::vector<std::pair<int, double>>& slots) {
    Atom at;
    at.typ = typ;
    at.species = -1;
    at.x = 0.1;
    at.y = 0.2;
    at.z = 0.3;
    set_atom(a, at);
    for (auto [q, v] : slots) t::atom_parameters.value(a, q) = static_cast<float>(v);
  }

  // Returns the real part, the imaginary part and s2 = (sin theta / lambda)^2; the fourth element
  // is only filler. For h = (1, 2, 1), s2 = (1/25 + 4/36 + 1/49) / 4 = 0.04288, and the tests then
  // get Q = 4 pi sqrt(s2) = 2.602.
  template <class T>
  static std::array<T, 4> eval(int a, std::array<double, 3> h, std::array<T, 64>* dr = nullptr,
                               std::array<T, 64>* di = nullptr, bool sash = false) {
    const T s2 = static_cast<T>(
        (h[0] * h[0] / (cell_a * cell_a) + h[1] * h[1] / (cell_b * cell_b) + h[2] * h[2] / (cell_c * cell_c)) / 4);
    const rt::Vec3<T> hv(static_cast<T>(h[0]), static_cast<T>(h[1]), static_cast<T>(h[2]));
    // Start values that no test expects, so that a routine which leaves an output unset shows up
    // in the comparison.
    T fr = -7, fi = -7;
    if (sash)
      t::sf::symmetry_adapted_harmonics<T>(1, 1, -1, a, s2, hv, fr, fi, dr ? dr->data() : nullptr,
                                           di ? di->data() : nullptr);
    else
      t::sf::generalized_form_factor<T>(1, 1, -1, a, s2, hv, fr, fi, dr ? dr->data() : nullptr,
                                        di ? di->data() : nullptr);
    return {fr, fi, s2, 0};
  }

  // Every refined slot: the stored derivative against central differences
  // of the double instance (the object cache is renewed by a new cycle
  // number), and the float instance against the double one.
  static void check_derivatives(int a, std::array<double, 3> h, const std::vector<std::pair<int, double>>& steps,
                                bool sash = false) {
    // Parameters are numbered 1, 2, ... in the order of the steps; refine also raises nref_par to
    // the highest number used.
    for (std::size_t k = 0; k < steps.size(); ++k) refine(a, steps[k].first, static_cast<int>(k + 1));
    std::array<double, 64> dr{}, di{};
    ++t::cycle_state.current_cycle;
    const auto f = eval<double>(a, h, &dr, &di, sash);
    std::array<float, 64> fr{}, fi{};
    // The float instance starts from a set-up of its own instead of the one just made for the
    // double instance.
    ++t::cycle_state.current_cycle;
    const auto ff = eval<float>(a, h, &fr, &fi, sash);
    EXPECT_NEAR(ff[0], f[0], 1e-4 * (1 + std::abs(f[0])));
    EXPECT_NEAR(ff[1], f[1], 1e-4 * (1 + std::abs(f[1])));
    for (auto [q, step] : steps) {
      // A reference into the state block: central_difference shifts the stored float itself and
      // puts the old value back after each pair of samples.
      float& v = t::atom_parameters.value(a, q);
      for (int part = 0; part < 2; ++part) {
        // The step is rounded to a power of two, so 1e-3 becomes 2^-10 = 0.000977, followed by a
        // second pair at half of that. The last sample leaves an object set-up made from a shifted
        // value, so raise the cycle number before evaluating the same object again.
        const double num = kernel_test::central_difference(v, step, [&] {
          // Without a new cycle number an object would keep its first set-up, both shifted samples
          // would agree, and the numerical derivative would come out as zero.
          ++t::cycle_state.current_cycle;
          return eval<double>(a, h, nullptr, nullptr, sash)[static_cast<std::size_t>(part)];
        });
        const double got = part == 0 ? dr[static_cast<std::size_t>(q - 1)] : di[static_cast<std::size_t>(q - 1)];
        EXPECT_NEAR(got, num, 1e-6 * (1 + std::abs(num))) << "slot " << q << " part " << part;
        const double gotf = part == 0 ? fr[static_cast<std::size_t>(q - 1)] : fi[static_cast<std::size_t>(q - 1)];
        EXPECT_NEAR(gotf, got, 1e-4 * (1 + std::abs(got))) << "float, slot " << q << " part " << part;
      }
    }
  }

  // Takes one request line and expects one row tagged "value", whose second word is the number.
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value; with
  // no row the result is 0.0 and the test goes on, already marked as failed.
  static double oracle(const std::string& line) {
    const auto r = klvr_test::run_python("tests/refinement/structure_factors/oracles/object_shapes.py", {}, line);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto rows = kernel_test::oracle_rows(r.out, "value");
    EXPECT_EQ(rows.size(), 1u) << r.out << r.err;
    return rows.empty() ? 0.0 : std::stod(rows[0][1]);
  }
};

// ---------------------------------------------------------------------------
// Interpolation of tabulated form factors
// ---------------------------------------------------------------------------

TEST_F(GeneralisedFormFactors, InterpolationOfTables) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> table;
    float x;
    float expected;  // -99: v keeps the caller's value
  };
  // Inside a segment the result is linear: x = 12.5 between (10, 5) and (20, 3) gives 5 - 2 * 0.25
  // = 4.5. Outside the table the end value holds. With abscissa 20 given twice, x = 15 still uses
  // the first of the pair, 5 - 2 * 0.5 = 4, while x = 20 itself takes the second. For the table
  // that goes back, x = 35 first fits between 20 and 40: 2 - 0.75 = 1.25.
  const std::vector<Case> cases = {
      {"inside", {{10, 5.0f}, {20, 3.0f}}, 12.5f, 4.5f},
      {"below", {{10, 5.0f}, {20, 3.0f}}, 5.0f, 5.0f},
      {"above", {{10, 5.0f}, {20, 3.0f}}, 30.0f, 3.0f},
      {"at first", {{10, 5.0f}, {20, 3.0f}, {30, 2.0f}}, 10.0f, 5.0f},
      {"at last", {{10, 5.0f}, {20, 3.0f}, {30, 2.0f}}, 30.0f, 2.0f},
      {"at inner", {{10, 5.0f}, {20, 3.0f}, {30, 2.0f}}, 20.0f, 3.0f},
      {"one point", {{10, 5.0f}}, 50.0f, 5.0f},
      {"one point below", {{10, 5.0f}}, 1.0f, 5.0f},
      {"equal inner abscissae, below", {{10, 5.0f}, {20, 3.0f}, {20, 4.0f}, {30, 1.0f}}, 15.0f, 4.0f},
      {"equal inner abscissae, at", {{10, 5.0f}, {20, 3.0f}, {20, 4.0f}, {30, 1.0f}}, 20.0f, 4.0f},
      // Abscissae that go back: the first segment that holds x is used.
      {"decreasing, first segment", {{10, 5.0f}, {30, 3.0f}, {20, 2.0f}, {40, 1.0f}}, 25.0f, 3.5f},
      {"decreasing, later segment", {{10, 5.0f}, {30, 3.0f}, {20, 2.0f}, {40, 1.0f}}, 35.0f, 1.25f},
      // An x in no segment at all (only a NaN can be, since the segments
      // join X1 to Xn) keeps the caller's value.
      {"not a number", {{10, 5.0f}, {20, 3.0f}}, std::nanf(""), -99.0f},
      {"no points", {}, 12.0f, -99.0f},
  };
  for (const auto& c : cases) {
    // Species 2 is used because the ordinates go into species_coefficients, the same array that
    // holds the Gaussian coefficients of species 1 from SetUp.
    auto& rec = t::scattering_tables.record(2, 1);
    // Only this count marks the end of the table: entries of a longer earlier case stay in the
    // arrays behind it, so the one-point cases also show that they are not read.
    rec.table_points = static_cast<int>(c.table.size());
    for (std::size_t i = 0; i < c.table.size(); ++i) {
      rec.table_abscissa[i] = c.table[i].first;
      rec.species_coefficients[i] = c.table[i].second;
    }
    float v = -99.0f;
    t::sf::interpolate_form_factor<float>(1, c.x, 2, v);
    EXPECT_FLOAT_EQ(v, c.expected) << c.what;
    double vd = -99.0;
    t::sf::interpolate_form_factor<double>(1, double(c.x), 2, vd);
    EXPECT_NEAR(vd, c.expected, 1e-6) << c.what;
  }
}

// ---------------------------------------------------------------------------
// Kinds
// ---------------------------------------------------------------------------

TEST_F(GeneralisedFormFactors, KindsWithoutShapeGiveOneAndNoListing) {
  struct Case {
    const char* typ;
    bool banner;
  };
  // Multipolar kinds are evaluated elsewhere; near-miss words and TORE take
  // the object path without a shape (banner at set-up, no description).
  const std::vector<Case> cases = {{"MULT", false}, {"DIPO", false}, {"OCTU", false}, {"MPOL", false},
                                   {"SHPS", true},  {"MONA", true},  {"elli", true},  {"TORE", true}};
  // Each kind gets its own atom number, so none meets an object set-up made for the kind before
  // it.
  int atom = 1;
  for (const auto& c : cases) {
    place(atom, c.typ, {{19, 1.5}, {20, 2.0}, {26, 0.3}});
    refine(atom, 19, 1);
    // Filled with 5 so that the zeros expected below must have been written by the call. All 64
    // slots are looked at, not just the refined one.
    std::array<double, 64> dr, di;
    dr.fill(5);
    di.fill(5);
    const auto f = eval<double>(atom, {1, 2, 1}, &dr, &di);
    EXPECT_EQ(f[0], 1.0) << c.typ;
    EXPECT_EQ(f[1], 0.0) << c.typ;
    for (int q = 0; q < 64; ++q) EXPECT_EQ(dr[q] + di[q], 0.0) << c.typ << " slot " << q + 1;
    const std::string out = listing();
    // The listing is cumulative, so the order of the cases matters: the kinds without a banner
    // have to come first, since one banner stays in the text for every later case.
    EXPECT_EQ(out.find("Form factor option") != std::string::npos, c.banner) << c.typ;
    EXPECT_EQ(out.find("==>"), std::string::npos) << c.typ;
    ++atom;
  }
}

TEST_F(GeneralisedFormFactors, AnomalousAtomUsesItsOwnTerms) {
  const std::array<double, 3> h = {1, 1, 2};
  // Both job types must give the same result here. In the shell tests type 4 turns the X-ray value
  // into an electron one, which this kind skips.
  for (int jtyp : {0, 4}) {
    t::phase_control.job_phase(1)(1) = jtyp;
    place(1, "ANOM", {{19, 0.7}, {20, 1.3}});
    const auto f = eval<double>(1, h);
    const double s2 = f[2];
    const double a[4] = {2.31, 1.02, 1.59, 0.87}, b[4] = {20.84, 10.21, 0.57, 51.65};
    double g = 0.22;
    // The species curve alone, c plus four Gaussians in s2. Slot 19 then adds to the real part and
    // slot 20 is the whole imaginary part, in place of the species' 0.1 and 0.2.
    for (int i = 0; i < 4; ++i) g += a[i] * std::exp(-b[i] * s2);
    EXPECT_NEAR(f[0], g + 0.7, 1e-6) << jtyp;  // no species f', no electron conversion
    EXPECT_NEAR(f[1], 1.3, 1e-7) << jtyp;
  }
  // The loop ends with type 4, so the type is put back before the derivatives are checked.
  t::phase_control.job_phase(1)(1) = 0;
  check_derivatives(1, h, {{19, 1e-3}, {20, 1e-3}});
}

TEST_F(GeneralisedFormFactors, ShellsAndSpheresAgainstQuadrature) {
  const std::array<double, 3> h = {1, 2, 1};
  place(1, "SPHS", {{19, 1.2}, {20, 6.0}});
  for (int jtyp : {0, 4}) {
    t::phase_control.job_phase(1)(1) = jtyp;
    const auto f = eval<double>(1, h);
    const double s2 = f[2], q = 4 * M_PI * std::sqrt(s2);
    const double a[4] = {2.31, 1.02, 1.59, 0.87}, b[4] = {20.84, 10.21, 0.57, 51.65};
    // The constant 0.22 and f' = 0.1 go in together, so for type 4 the conversion below acts on f'
    // as well.
    double fx = 0.22 + 0.1;
    for (int i = 0; i < 4; ++i) fx += a[i] * std::exp(-b[i] * s2);
    // Mott-Bethe form, with Z = 6 taken from the species record. It divides by s2, so a reflection
    // with s2 = 0 cannot be used here.
    if (jtyp == 4) fx = 0.023934 * (6 - fx) / s2;
    // Slot 20 scales the species curve and slot 19 is the shell radius. The imaginary part is f''
    // = 0.2 alone, without the scale of 6, the shell factor or the conversion.
    EXPECT_NEAR(f[0], fx * 6.0 * oracle("shell 1.2 " + std::to_string(q)), 1e-5) << jtyp;
    EXPECT_NEAR(f[1], 0.2, 1e-7);
  }
  t::phase_control.job_phase(1)(1) = 0;
  check_derivatives(1, h, {{19, 1e-3}, {20, 1e-3}});

  // Profile type from slot 21 truncated: 2.7 is type 2; 3 and -1 are none.
  struct Case {
    double type;
    int profile;
  };
  // Atom 2 is placed anew for each type while slots 19 and 20 stay refined as parameters 1 and 2.
  // A type without a profile must give a form factor of exactly 1 and leave both derivatives at
  // zero.
  for (const Case c : {Case{1.0, 1}, Case{2.0, 2}, Case{2.7, 2}, Case{3.0, 0}, Case{-1.0, 0}}) {
    place(2, "SPHE", {{19, 2.0}, {20, 3.5}, {21, c.type}});
    std::array<double, 64> dr{}, di{};
    refine(2, 19, 1);
    refine(2, 20, 2);
    const auto f = eval<double>(2, h, &dr, &di);
    const double q = 4 * M_PI * std::sqrt(f[2]);
    if (c.profile == 0) {
      EXPECT_EQ(f[0], 1.0) << c.type;
      EXPECT_EQ(dr[18], 0.0);
      EXPECT_EQ(dr[19], 0.0);
    } else {
      const double phi = oracle("sphere 2.0 " + std::to_string(q) + " " + std::to_string(c.profile));
      EXPECT_NEAR(f[0], 3.5 * phi, 1e-6) << c.type;
      // The form factor is slot 20 times phi, so its derivative by slot 20 is phi itself.
      EXPECT_NEAR(dr[19], phi, 1e-6) << c.type;
    }
    EXPECT_EQ(f[1], 0.0);
  }
  for (double type : {1.0, 2.0}) {
    place(3, "SPHE", {{19, 2.0}, {20, 3.5}, {21, type}});
    check_derivatives(3, h, {{19, 1e-3}, {20, 1e-3}});
  }
}

// Spheres small against 1/Q (x = QR from 0.005 to 1.3): both profiles in
// float and double against quadrature, and their derivatives, where the
// closed forms cancel.
TEST_F(GeneralisedFormFactors, SmallSpheresKeepTheirDigits) {
  const std::array<double, 3> h = {1, 2, 1};
  int atom = 1;
  for (int type : {1, 2})
    for (double r : {0.002, 0.01, 0.05, 0.2, 0.5}) {
      place(atom, "SPHE", {{19, r}, {20, 3.5}, {21, type}});
      // Evaluated here only for s2, from which Q follows.
      const double q = 4 * M_PI * std::sqrt(eval<double>(atom, h)[2]);
      // std::to_string keeps six decimals, too few for a tolerance of 1e-9; 17 significant digits
      // carry a double over unchanged.
      auto exact = [](double v) {
        std::ostringstream o;
        o << std::setprecision(17) << v;
        return o.str();
      };
      // The radius is rounded to float before it goes to the oracle, because place stores it as a
      // float. With the double value the two sides would describe slightly different spheres.
      const double want =
          3.5 * oracle("sphere " + exact(static_cast<float>(r)) + " " + exact(q) + " " + std::to_string(type));
      EXPECT_NEAR(eval<double>(atom, h)[0], want, 1e-9 * want) << "type " << type << " R " << r;
      EXPECT_NEAR(eval<float>(atom, h)[0], want, 1e-6 * want) << "type " << type << " R " << r;
      // The step shrinks with the radius: for R = 0.002 it is 2e-4, rounded to 2^-12 = 0.000244. A
      // step of 1e-3 would move the radius by about half its size.
      check_derivatives(atom, h, {{19, std::min(1e-3, r / 10)}, {20, 1e-3}});
      ++atom;
    }
}

TEST_F(GeneralisedFormFactors, ObjectsAgainstQuadrature) {
  const double phi = 0.3, theta = 0.7, chi = 0.2;
  // The slots describe nested bodies with a density each. ELLI has radii in 19 to 21, the
  // eccentricity in 22 and densities in 29 to 31; CYLI has radii in 19 and 20, the height in 21
  // and densities in 29 and 30; PARA has half-edges in 19 to 21 and 22 to 24 and densities in 29
  // and 30. The oracle tail names the one body whose density is not zero.
  struct Case {
    const char* typ;
    std::vector<std::pair<int, double>> slots;
    std::string oracle_tail;  // after "kind a b c h k l"
    const char* oracle_kind;
  };
  // One density at a time, so that each shell can be set against the
  // transform of one uniform body.
  const std::vector<Case> cases = {
      {"ELLI", {{19, 1.5}, {20, 0.9}, {21, 0.6}, {22, 1.4}, {29, 2.0}}, "1.5 1.4 2.0", "spheroid"},
      {"ELLI", {{19, 0.5}, {20, 1.1}, {21, 0.6}, {22, 0.7}, {30, 1.5}}, "1.1 0.7 1.5", "spheroid"},
      {"CYLI", {{19, 0.8}, {20, 1.5}, {21, 1.4}, {30, 2.0}}, "1.5 1.4 2.0", "cylinder"},
      {"CYLI", {{19, 0.8}, {20, 1.5}, {21, 1.4}, {29, 0.5}}, "0.8 1.4 0.5", "cylinder"},
      {"PARA", {{19, 1.5}, {20, 1.4}, {21, 0.9}, {22, 0.0}, {29, 2.0}}, "1.5 1.4 0.9 2.0", "box"},
  };
  for (const std::array<double, 3> h : {std::array<double, 3>{1, 2, 1}, std::array<double, 3>{0, 1, 3}}) {
    int atom = 1;
    for (const auto& c : cases) {
      place(atom, c.typ, c.slots);
      // The angles have to be stored before the first eval of the atom, since the object set-up
      // made there is kept for the rest of the cycle.
      t::atom_parameters.value(atom, 26) = float(phi);
      t::atom_parameters.value(atom, 27) = float(theta);
      t::atom_parameters.value(atom, 28) = float(chi);
      const auto f = eval<double>(atom, h);
      std::string line = std::string(c.oracle_kind) + " 5 6 7 " + std::to_string(h[0]) + " " + std::to_string(h[1]) +
                         " " + std::to_string(h[2]) + " " + std::to_string(phi) + " " + std::to_string(theta) + " ";
      // Only a box needs the third angle; a spheroid and a cylinder look the same after a turn
      // about their own axis.
      if (std::string(c.oracle_kind) == "box") line += std::to_string(chi) + " ";
      line += c.oracle_tail;
      double expected = oracle(line);
      // The second box has a vanishing edge: it scatters as its density
      // (zero here) times one.
      EXPECT_NEAR(f[0], expected, 1e-4 * (1 + std::abs(expected))) << c.typ << " " << c.oracle_tail;
      EXPECT_EQ(f[1], 0.0);
      ++atom;
    }
  }
}

// All bodies carry a density at once, so each radius, half-edge and angle is checked with every
// shell contributing. Slot 28 is included for ELLI and CYLI too, although their oracle requests
// take no third angle.
TEST_F(GeneralisedFormFactors, ObjectDerivativesOfEverySlot) {
  const std::vector<std::pair<int, double>> angles = {{26, 1e-3}, {27, 1e-3}, {28, 1e-3}};
  // Appends the three angles, so they receive the parameter numbers after those of the object's
  // own slots.
  auto with = [&](std::vector<std::pair<int, double>> v) {
    v.insert(v.end(), angles.begin(), angles.end());
    return v;
  };
  place(
      1, "ELLI",
      {{19, 1.5}, {20, 0.9}, {21, 0.6}, {22, 1.4}, {26, 0.3}, {27, 0.7}, {28, 0.2}, {29, 2.0}, {30, -1.0}, {31, 0.5}});
  check_derivatives(1, {1, 2, 1},
                    with({{19, 1e-3}, {20, 1e-3}, {21, 1e-3}, {22, 1e-3}, {29, 1e-3}, {30, 1e-3}, {31, 1e-3}}));
  place(2, "CYLI", {{19, 0.8}, {20, 1.5}, {21, 1.4}, {26, 0.3}, {27, 0.7}, {28, 0.2}, {29, 0.5}, {30, 2.0}});
  check_derivatives(2, {1, 2, 1}, with({{19, 1e-3}, {20, 1e-3}, {21, 1e-3}, {29, 1e-3}, {30, 1e-3}}));
  place(3, "PARA",
        {{19, 1.5},
         {20, 1.4},
         {21, 0.9},
         {22, 0.6},
         {23, 0.5},
         {24, 0.4},
         {26, 0.3},
         {27, 0.7},
         {28, 0.2},
         {29, 2.0},
         {30, -1.0}});
  check_derivatives(
      3, {1, 2, 1},
      with({{19, 1e-3}, {20, 1e-3}, {21, 1e-3}, {22, 1e-3}, {23, 1e-3}, {24, 1e-3}, {29, 1e-3}, {30, 1e-3}}));
}

TEST_F(GeneralisedFormFactors, DegenerateObjects) {
  // Ellipsoid of eccentricity 1 with equal radii: a sphere of summed densities.
  place(1, "ELLI", {{19, 1.2}, {20, 1.2}, {21, 1.2}, {22, 1.0}, {29, 1.0}, {30, 2.0}, {31, 0.5}});
  auto f = eval<double>(1, {1, 2, 1});
  const double q = 4 * M_PI * std::sqrt(f[2]);
  // The oracle's sphere is normalised, so it is multiplied by the volume, 4 pi / 3 * 1.2^3 =
  // 7.238, and by the summed density 1 + 2 + 0.5 = 3.5.
  EXPECT_NEAR(f[0], 4 * M_PI / 3 * std::pow(1.2, 3) * 3.5 * oracle("sphere 1.2 " + std::to_string(q) + " 1"), 1e-5);

  // A box with a vanishing edge contributes its density whatever the reflection.
  place(3, "PARA", {{19, 0.0}, {20, 1.4}, {21, 0.9}, {22, 0.6}, {23, 0.5}, {24, 0.4}, {29, 2.0}, {30, 0.0}});
  // Two reflections show that the value does not vary. The second box has full edges, so its
  // density must be zero, or it would add a term that changes with the reflection.
  for (const std::array<double, 3> h : {std::array<double, 3>{1, 2, 1}, std::array<double, 3>{3, 0, 1}}) {
    f = eval<double>(3, h);
    EXPECT_NEAR(f[0], 2.0, 1e-12);
  }
}

// Scattering vectors along and across a cylinder's axis and in the planes
// of a box (the object frames unturned, so that (h 0 l), (0 0 l) ... lie
// there): the transform of the body, one value for Q and -Q, and the
// derivatives of every slot as in a general direction.
TEST_F(GeneralisedFormFactors, ObjectsInSpecialDirectionsAndFriedelPairs) {
  using H = std::array<double, 3>;
  struct Case {
    int atom;
    H h;
  };
  place(1, "CYLI", {{19, 0.8}, {20, 1.5}, {21, 1.4}, {29, 0.5}, {30, 2.0}});
  place(2, "PARA", {{19, 1.5}, {20, 1.4}, {21, 0.9}, {22, 0.6}, {23, 0.5}, {24, 0.4}, {29, 2.0}, {30, -1.0}});
  const std::vector<Case> cases = {
      {1, {0, 0, 1}}, {1, {0, 0, 2}}, {1, {1, 0, 0}}, {1, {1, 1, 0}}, {1, {1, 2, 1}}, {2, {1, 0, 1}},
      {2, {0, 1, 2}}, {2, {1, 1, 0}}, {2, {0, 0, 1}}, {2, {1, 0, 0}}, {2, {1, 2, 1}},
  };
  // Each body's transform by quadrature: the two cylinders of one height,
  // the two boxes of their half-edges.
  std::string lines;
  // Two request lines per case, one for each nested body, so case i owns output rows 2i and 2i +
  // 1. The angles go in as zero, matching slots 26 to 28, which are not set on these atoms.
  for (const Case& c : cases) {
    const std::string cell_h =
        " 5 6 7 " + std::to_string(c.h[0]) + " " + std::to_string(c.h[1]) + " " + std::to_string(c.h[2]) + " 0 0 ";
    // Densities add and do not replace one another: the inner cylinder contributes 0.5 over its
    // full volume on top of the outer one's 2.0. Heights are equal, so only radius and density
    // differ between the two lines.
    if (c.atom == 1) lines += "cylinder" + cell_h + "0.8 1.4 0.5\ncylinder" + cell_h + "1.5 1.4 2.0\n";
    else
      lines += "box" + cell_h + "0 1.5 1.4 0.9 2.0\nbox" + cell_h + "0 0.6 0.5 0.4 -1.0\n";
  }
  const auto r = klvr_test::run_python("tests/refinement/structure_factors/oracles/object_shapes.py", {}, lines);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto rows = kernel_test::oracle_rows(r.out, "value");
  // Has to be an ASSERT, because the loop below indexes the rows without a further check.
  ASSERT_EQ(rows.size(), 2 * cases.size()) << r.out;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const double want = std::stod(rows[2 * i][1]) + std::stod(rows[2 * i + 1][1]);
    const H minus{-c.h[0], -c.h[1], -c.h[2]};
    ++t::cycle_state.current_cycle;
    // These bodies have a centre of symmetry, so their transform is real and even, and Q and -Q
    // must give one value.
    const double plus_d = eval<double>(c.atom, c.h)[0], minus_d = eval<double>(c.atom, minus)[0];
    const float plus_f = eval<float>(c.atom, c.h)[0], minus_f = eval<float>(c.atom, minus)[0];
    const std::string what = std::to_string(c.atom) + " (" + std::to_string(c.h[0]) + " " + std::to_string(c.h[1]) +
                             " " + std::to_string(c.h[2]) + ")";
    EXPECT_NEAR(plus_d, want, 1e-6 * (1 + std::abs(want))) << what;
    EXPECT_NEAR(minus_d, want, 1e-6 * (1 + std::abs(want))) << what;
    EXPECT_NEAR(plus_f, want, 1e-5 * (1 + std::abs(want))) << what;
    EXPECT_NEAR(minus_f, plus_f, 1e-5 * (1 + std::abs(want))) << what;
  }
  const std::vector<std::pair<int, double>> angles = {{26, 1e-3}, {27, 1e-3}, {28, 1e-3}};
  auto with = [&](std::vector<std::pair<int, double>> v) {
    v.insert(v.end(), angles.begin(), angles.end());
    return v;
  };
  // For the cylinder, (0 0 2) lies along the axis and (1 1 0) across it. The angles are varied
  // about zero, so the shifted samples fall on both sides of the special direction.
  for (const H h : {H{0, 0, 2}, H{1, 1, 0}})
    check_derivatives(1, h, with({{19, 1e-3}, {20, 1e-3}, {21, 1e-3}, {29, 1e-3}, {30, 1e-3}}));
  for (const H h : {H{1, 0, 1}, H{0, 0, 1}})
    check_derivatives(
        2, h, with({{19, 1e-3}, {20, 1e-3}, {21, 1e-3}, {22, 1e-3}, {23, 1e-3}, {24, 1e-3}, {29, 1e-3}, {30, 1e-3}}));
}

// With cry = 2 only the SPHE atom still gets derivatives; ANOM, SPHS and ELLI must leave all 64
// slots at zero even though their slots are refined.
TEST_F(GeneralisedFormFactors, DerivativeGateOfSearchesAndSimulations) {
  t::run_control.cry = 2;
  place(1, "ANOM", {{19, 0.7}, {20, 1.3}});
  place(2, "SPHS", {{19, 1.2}, {20, 6.0}});
  place(3, "ELLI", {{19, 1.5}, {20, 0.9}, {21, 0.6}, {22, 1.4}, {29, 2.0}});
  place(4, "SPHE", {{19, 2.0}, {20, 3.5}, {21, 1.0}});
  for (int a = 1; a <= 4; ++a) {
    // Gives every atom its own pair of parameters: 1 and 2 for atom 1, up to 7 and 8 for atom 4.
    refine(a, 19, 2 * a - 1);
    refine(a, 20, 2 * a);
  }
  for (int a = 1; a <= 4; ++a) {
    std::array<double, 64> dr{}, di{};
    eval<double>(a, {1, 2, 1}, &dr, &di);
    const bool stored = dr[18] != 0.0 && dr[19] != 0.0;
    EXPECT_EQ(stored, a == 4) << "atom " << a;
    if (a != 4) {
      for (int q = 0; q < 64; ++q) EXPECT_EQ(dr[q] + di[q], 0.0) << "atom " << a;
    }
  }
}

TEST_F(GeneralisedFormFactors, ObjectListingsAtSetUp) {
  place(
      5, "ELLI",
      {{19, 1.5}, {20, 0.9}, {21, 0.6}, {22, 1.4}, {26, 0.3}, {27, 0.7}, {28, 0.2}, {29, 2.0}, {30, -1.0}, {31, 0.5}});
  place(6, "CYLI", {{19, 0.8}, {20, 1.5}, {21, 1.4}, {26, 0.3}, {27, 0.7}, {28, 0.2}, {29, 0.5}, {30, 2.0}});
  place(7, "PARA",
        {{19, 1.5},
         {20, 1.4},
         {21, 0.9},
         {22, 0.6},
         {23, 0.5},
         {24, 0.4},
         {26, 0.3},
         {27, 0.7},
         {28, 0.2},
         {29, 12345.0},
         {30, -1.0}});
  // Labels are indexed from 0, so atom 5 has its label at index 4.
  t::atom_texts.label[4] = rt::FixedText<6>("Ell1");
  t::atom_texts.label[5] = rt::FixedText<6>("Cyl1");
  t::atom_texts.label[6] = rt::FixedText<6>("Box1");
  // The listing is written at set-up, so one reflection per atom is enough, and the order of the
  // atoms is the order of the blocks in the golden file. The comparison is exact, down to each
  // blank.
  for (int a = 5; a <= 7; ++a) eval<double>(a, {1, 2, 1});
  EXPECT_EQ(listing(), klvr_test::read_file(
                           klvr_test::source_path("tests/refinement/structure_factors/golden/object_listings.out")));
}

TEST_F(GeneralisedFormFactors, ObjectSetUpOncePerCycle) {
  place(6, "CYLI", {{19, 0.8}, {20, 1.5}, {21, 1.4}, {26, 0.3}, {27, 0.7}, {28, 0.2}, {29, 0.5}, {30, 2.0}});
  const double before = eval<double>(6, {1, 2, 1})[0];
  const std::size_t once = listing().size();
  // A change within the cycle is neither listed nor used; the next cycle
  // lists and uses it.
  t::atom_parameters.value(6, 21) = 1.0f;
  // Exact equality is meant: the same set-up and reflection must repeat the same arithmetic.
  EXPECT_EQ(eval<double>(6, {1, 2, 1})[0], before);
  eval<double>(6, {2, 0, 1});
  EXPECT_EQ(listing().size(), once);
  ++t::cycle_state.current_cycle;
  EXPECT_NE(eval<double>(6, {1, 2, 1})[0], before);
  const std::string out = listing();
  // The second set-up writes as many characters as the first, since a height of 1.000 fills the
  // same field as 1.400.
  EXPECT_EQ(out.size(), 2 * once);
  EXPECT_NE(out.find("Height=  1.000"), std::string::npos);
}

TEST_F(GeneralisedFormFactors, TooManyObjectsStopsTheRun) {
  place(101, "PARA", {{19, 1.0}, {20, 1.0}, {21, 1.0}});
  // The stop arrives as an exception because KernelRun::SetUp calls rt::throw_on_stop; the message
  // itself goes to the window sink.
  EXPECT_THROW(eval<double>(101, {1, 2, 1}), rt::ProgramStopped);
  ASSERT_EQ(window_lines.size(), 1u);
  EXPECT_NE(window_lines[0].find("Number of objects greater than the maximum:100"), std::string::npos)
      << window_lines[0];
}

// ---------------------------------------------------------------------------
// Symmetry-adapted harmonics
// ---------------------------------------------------------------------------

class SashFormFactors : public GeneralisedFormFactors {
 protected:
  // Slot 19 is the shell radius, slot 20 the amplitude, and slot 21 + j the coefficient of term j,
  // so terms and coef should have the same length. Every call fills the one object at index 0, so
  // finish with one atom before calling this for another.
  static void set_sash(int a, const char* kind, const std::vector<std::array<int, 3>>& terms,
                       const std::vector<double>& coef, double r = 0.9, double amp = 1.7) {
    auto& o = t::atom_state.sash_object[0];
    o.kind = rt::FixedText<4>(kind);
    o.n = static_cast<int>(terms.size());
    for (std::size_t j = 0; j < terms.size(); ++j) o.terms[j] = terms[j];
    // a turn about z by 30 degrees, stored by columns
    const float c = std::cos(0.5235988f), s = std::sin(0.5235988f);
    // With c = 0.866 and s = 0.5 the columns are (c, s, 0), (-s, c, 0) and (0, 0, 1); z stays
    // fixed.
    o.matrix = {c, s, 0, -s, c, 0, 0, 0, 1};
    // Object numbers count from 1, so 1 points at sash_object[0].
    t::atom_state.spc[static_cast<std::size_t>(a - 1)] = 1;
    place(a, "SASH", {{19, r}, {20, amp}});
    for (std::size_t j = 0; j < coef.size(); ++j) t::atom_parameters.value(a, 21 + int(j)) = float(coef[j]);
  }
};

TEST_F(SashFormFactors, OrderZeroIsASphericalShell) {
  set_sash(1, "ylmp", {{0, 0, 1}}, {0.8});
  for (int jtyp : {0, 4}) {
    t::phase_control.job_phase(1)(1) = jtyp;
    const auto f = eval<double>(1, {1, 2, 1}, nullptr, nullptr, true);
    const double s2 = f[2], q = 4 * M_PI * std::sqrt(s2);
    const double a[4] = {2.31, 1.02, 1.59, 0.87}, b[4] = {20.84, 10.21, 0.57, 51.65};
    double fx = 0.22 + 0.1;
    for (int i = 0; i < 4; ++i) fx += a[i] * std::exp(-b[i] * s2);
    if (jtyp == 4) fx = 0.023934 * (6 - fx) / s2;  // f'' kept as it is
    const double shell = oracle("shell 0.9 " + std::to_string(q));
    EXPECT_NEAR(f[0], 1.7 * 0.8 * fx * shell, 1e-6) << jtyp;
    // Here f'' is multiplied by amplitude, coefficient and shell factor like the real part, 1.7 *
    // 0.8 * 0.2 times the shell, whereas the SPHS kind returns f'' as it stands.
    EXPECT_NEAR(f[1], 1.7 * 0.8 * 0.2 * shell, 1e-6) << jtyp;
  }
}

TEST_F(SashFormFactors, DerivativesOfEverySlot) {
  set_sash(1, "ylmp", {{1, 1, 1}, {2, 1, 0}, {3, 2, 1}}, {0.8, -0.4, 0.3});
  check_derivatives(1, {1, 2, 1}, {{19, 1e-3}, {20, 1e-3}, {21, 1e-3}, {22, 1e-3}, {23, 1e-3}}, true);
  // This overwrites the object used by atom 1, which is possible only because that atom's check is
  // complete.
  set_sash(2, "klj ", {{4, 1, 0}, {6, 1, 0}}, {0.8, -0.4});
  check_derivatives(2, {1, 2, 3}, {{19, 1e-3}, {20, 1e-3}, {21, 1e-3}, {22, 1e-3}}, true);
}

TEST_F(SashFormFactors, CubicHarmonicsAndDerivativeArrays) {
  // K(4,1) and K(6,1) along a cube axis of the local frame: the unturned
  // frame sees (0 0 l) along z, where both harmonics are non-zero.
  set_sash(1, "klj ", {{4, 1, 0}, {6, 1, 0}}, {1.0, 0.0});
  // The 30 degree turn about z leaves (0 0 2) where it is, so the harmonics are taken along the
  // axis. The coefficients 1 and 0 single out K(4,1), and swapping them below singles out K(6,1).
  auto f4 = eval<double>(1, {0, 0, 2}, nullptr, nullptr, true);
  t::atom_parameters.value(1, 21) = 0.0f;
  t::atom_parameters.value(1, 22) = 1.0f;
  auto f6 = eval<double>(1, {0, 0, 2}, nullptr, nullptr, true);
  EXPECT_NE(f4[0], 0.0);
  EXPECT_NE(f6[0], 0.0);
  // i^4 and i^6 are real: the ratio of the two terms is real and the
  // imaginary parts follow f''/fx.
  EXPECT_NEAR(f4[1] / f4[0], f6[1] / f6[0], 1e-9);

  // Only dR present: nothing stored at all.
  refine(1, 19, 1);
  refine(1, 20, 2);
  std::array<double, 64> dr;
  dr.fill(0);
  // Derivatives are stored only when both arrays are given, so a null dI also keeps dR untouched.
  eval<double>(1, {1, 2, 1}, &dr, nullptr, true);
  for (double d : dr) EXPECT_EQ(d, 0.0);
  // Slot 20 equals F / A.
  std::array<double, 64> d1{}, d2{};
  const auto f = eval<double>(1, {1, 2, 1}, &d1, &d2, true);
  // Read back from the slot, because 1.7 is stored as a float and is off by about 5e-8; dividing
  // by the double 1.7 would miss a tolerance of 1e-15.
  const double amp = t::atom_parameters.value(1, 20);
  EXPECT_NEAR(d1[19], f[0] / amp, 1e-15);
  EXPECT_NEAR(d2[19], f[1] / amp, 1e-15);
}

}  // namespace
