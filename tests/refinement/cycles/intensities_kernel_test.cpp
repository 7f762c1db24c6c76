// The calculated value of an integrated-intensity reflection by phase
// kind (profile matching left unchanged, rigid bodies and flipping ratios
// through their hooks, the nuclear part of a nuclear-and-magnetic phase
// only for calculated reflections), the value-only simulation, and the
// fast nuclear kernel of the profile path against the general nuclear
// kernel (value, amplitude, phase and derivatives) over a table of phases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/stop.h"
#include "refinement/cycles/profile_paths.h"
#include "refinement/structure_factors/structure_factors.h"
#include "tests/refinement/cycles/intensities_test_support.h"

using namespace tessaro;
using namespace intensities_test;

namespace {

// Checks the intensity kernels by writing phases, atoms and reflection rows straight into the
// program's global tables and then calling the code under test on a row. Reference values come
// from direct calls to a structure factor kernel with the same arguments, or from stub hooks whose
// results encode what they were passed. The tables outlive a test, so each test builds its crystal
// first and only then changes the phase settings. Derivatives accumulate in deriv, which is why it
// is cleared before the calls whose derivatives are compared.
std::string stop_text;

// Hooks are cleared both before and after each test, so a stub installed by one test cannot answer
// for a kernel in the next, and the tests that expect a stop start with no hook set.
struct CyclesIntensityKernel : ::testing::Test {
  void SetUp() override {
    // With the default maxreflx of 40 the three reflections occupy rows 40, 39 and 38, the first
    // one on top.
    small_crystal({{1, 0, 0}, {2, 1, 1}, {0, 1, 3}});
    // The sink keeps the message of a stop, so a test can check which routine was reported after
    // catching the exception.
    install_sink_bodies({.stop_warning = [](std::string_view t, std::int32_t) { stop_text = std::string(t); }});
    stop_text.clear();
    intensity_kernel_hooks = Intensity_Kernel_Hooks{};
  }
  void TearDown() override {
    reset_sink_bodies();
    intensity_kernel_hooks = Intensity_Kernel_Hooks{};
  }
  // Takes the indices from the packed word of the row, so the kernel sees the reflection as the
  // tables hold it. Derivatives the call produces stay in deriv for the caller to inspect.
  static float value(int r) {
    const Unpacked_Reflection u = unpack_reflection(irefs(r, 1));
    const rt::Vec3<float> h(static_cast<float>(u.h), static_cast<float>(u.k), static_cast<float>(u.l));
    // The start value marks an untouched result: a kernel that returns without writing leaves -7,
    // while one that decides on no intensity writes 0.
    float v = -7.0f;
    calculated_intensity(1, r, 1, 1, 2, 0, 1, rt::Vec3<int>(u.h, u.k, u.l), h, s2_of(h), v);
    return v;
  }
};

TEST_F(CyclesIntensityKernel, ValueByPhaseKind) {
  const int r = row_of(2);
  for (int jbt : {2, -2, 3, -3, 7}) {
    phase_control.jbt(1) = jbt;
    EXPECT_EQ(value(r), -7.0f) << "phase kind " << jbt << " leaves the value as passed";
  }
  phase_control.jbt(1) = 0;
  float nuclear = 0.0f;
  const rt::Vec3<float> h(2.0f, 1.0f, 1.0f);
  // Called with the same arguments that value() passes on, so the two results can be compared for
  // exact equality.
  structure_factor_nuclear(1, r, 1, 1, 2, 0, 1, h, s2_of(h), nuclear);
  EXPECT_GT(nuclear, 0.0f);
  EXPECT_EQ(value(r), nuclear);

  // Nuclear-and-magnetic phase without magnetic symmetry: the nuclear part
  // of a reflection that is calculated, nothing for one that is not.
  phase_control.jbt(1) = 10;
  EXPECT_EQ(value(r), nuclear);
  // Either code is enough for the nuclear part to be calculated: with icod 0 and iww 3 the value
  // stays, and only with both at 0 does it become 0. That zero is written, not left over, since
  // value() starts from -7.
  icod(r, 1) = 0;
  iww(r, 1) = 3;
  EXPECT_EQ(value(r), nuclear);
  iww(r, 1) = 0;
  EXPECT_EQ(value(r), 0.0f);
}

TEST_F(CyclesIntensityKernel, KernelsOfOtherModulesThroughHooks) {
  const int r = row_of(1);
  for (int jbt : {4, -4}) {
    phase_control.jbt(1) = jbt;
    // With no hook installed the kernel must stop the program and not return a value that looks
    // usable.
    EXPECT_THROW(value(r), rt::ProgramStopped);
    EXPECT_EQ(stop_text, " Routine not available: structure_factor_rigid_body ");
  }
  intensity_kernel_hooks.structure_factor_rigid_body = [](int, int, int, int, int, int, int, const rt::Vec3<float>&,
                                                          float, float& v) { v = 42.0f; };
  // The phase kind is still -4 from the last pass of the loop, so this goes through the hook just
  // installed.
  EXPECT_EQ(value(r), 42.0f);

  phase_control.jbt(1) = -10;
  // Data type 2 together with kind -10 leads to the multipolar hook.
  reflection_phases.itypdata(1)(1) = 2;
  EXPECT_THROW(value(r), rt::ProgramStopped);
  EXPECT_EQ(stop_text, " Routine not available: structure_factor_multipolar ");
  intensity_kernel_hooks.structure_factor_multipolar = [](int, int, int, int, int, int, int, const rt::Vec3<float>& h,
                                                          float, float& v) { v = 1.0f + 0.1f * h(1); };
  // The reflection in the top row is (1,0,0), so the stub gives 1 + 0.1 * 1 = 1.1, which shows
  // that the indices reach the hook.
  EXPECT_FLOAT_EQ(value(r), 1.1f);
}

// The simulation: every reflection (code 0 included) gets its value and
// extinction factor from the value kernel over the table prepared once for
// the phase's block.
TEST_F(CyclesIntensityKernel, SimulationUsesTheValueKernels) {
  run_control.cry = 4;
  // The third reflection now has both codes at 0, yet the simulation must still fill its row.
  icod(row_of(3), 1) = 0;
  // Static, so that the lambda can reach it without a capture; it also keeps its content between
  // runs, hence the clear.
  static std::vector<int> calls;
  calls.clear();
  intensity_kernel_hooks.precompute_atom_reflection_terms = [](int p, int phase, int offset, int hi, int lo) {
    calls.insert(calls.end(), {p, phase, offset, hi, lo});
  };
  intensity_kernel_hooks.structure_factor_nuclear_value = [](int, int first, int i, int, int, int, int, int,
                                                             const rt::Vec3<float>& h, float, float& v) {
    // Packs the first row of the block, the current row and l into one number, so a wrong argument
    // changes the result.
    v = 1000.0f * static_cast<float>(first) + static_cast<float>(i) + h(3);
  };
  simulate_crystal_intensities(1);
  const int top = run_dimensions.maxreflx;
  // Exactly one call is expected for the block, with its top row 40 and its bottom row 38.
  EXPECT_EQ(calls, (std::vector<int>{1, 1, 0, top, top - 2}));
  // Row 40 holds (1,0,0) and gives 40000 + 40 + 0 = 40040; row 38 holds (0,1,3) and gives 40000 +
  // 38 + 3 = 40041.
  EXPECT_EQ(ff(row_of(1), 1), 1000.0f * top + top);
  EXPECT_EQ(ff(row_of(3), 1), 1000.0f * top + (top - 2) + 3.0f);
  EXPECT_EQ(corr(row_of(3), 1), 1.0f);
}

// ---------------------------------------------------------------------------
// Magnetic domains
// ---------------------------------------------------------------------------

// Phases 1 and 2: one moment along a (atom phi at the origin, <j0> = 1) in
// an orthorhombic cell, each with its own domain set of one domain whose
// matrix swaps a and b; reflections (1,1,0) and (1,2,0).
void magnetic_phases(bool twin_first, bool twin_second) {
  small_crystal({{1, 1, 0}, {1, 2, 0}});
  run_control.nph = 2;
  // Offset 1 puts the first atom of phase 2 at atom 2, overwriting the second atom of phase 1.
  // That is harmless here because each phase is cut down to one atom below.
  set_phase(2, 1);
  // Two rows are already taken by phase 1, so phase 2 occupies rows 38 and 37.
  place_reflections(2, {{1, 1, 0}, {1, 2, 0}}, 2);
  scattering_tables.record(3, 1).species_coefficients = {};
  scattering_tables.record(3, 1).species_coefficients[6] = 1.0f;
  for (int phi = 1; phi <= 2; ++phi) {
    // Some tables are indexed from 0 and others from 1, so k serves the former and k + 1 the
    // latter.
    const auto k = static_cast<std::size_t>(phi - 1);
    phase_control.jbt(k + 1) = 1;
    phase_control.magmat(k + 1) = 1;
    phase_control.nat(k + 1) = 1;
    phase_state.mag_code(k + 1)[0][0] = 1;
    phase_pattern_state.cell_parameters(k + 1)(1) = {cell_a, cell_b, cell_c, 90.0f, 90.0f, 90.0f};
    const int a = phi;
    // Wipes the positions, displacement and occupancy that set_phase stored, before the occupancy
    // and the moment are set to 1.
    for (int q = 1; q <= 12; ++q) atom_parameters.value(a, q) = 0.0f;
    atom_parameters.value(a, 5) = 1.0f;
    atom_parameters.value(a, 6) = 1.0f;
    atom_texts.n_t[k] = 1;
    atom_state.mag[k] = 1;
    scattering_tables.magnetic(a, 1) = 3;
    phase_control.magdom_index(k + 1) = phi;
    magdom(k + 1) = Magdom_Type{};
    magdom(k + 1).count = 1;
    magdom(k + 1).pop[0][0] = 1.0f;
    phase_state.magdom_extra[k] = Magdom_Extra{};
    phase_state.magdom_extra[k].twin = phi == 1 ? twin_first : twin_second;
    phase_state.magdom_extra[k].dmat[0] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
  }
}

// Calls the magnetic kernel for one domain with the swapping matrix of the fixture, bypassing the
// domain loop and the populations. The value form also needs the first row of the phase's block:
// 40 for phase 1 and 38 for phase 2.
float direct_value(int phi, int r, char kind, bool value_form) {
  const Unpacked_Reflection u = unpack_reflection(irefs(r, 1));
  const rt::Vec3<float> h(static_cast<float>(u.h), static_cast<float>(u.k), static_cast<float>(u.l));
  Magnetic_Options opt;
  opt.matrix = rt::Mat3<std::int32_t>::rows(0, 1, 0, 1, 0, 0, 0, 0, 1);
  opt.kind = kind;
  float v = 0.0f;
  const int first = phi == 1 ? run_dimensions.maxreflx : run_dimensions.maxreflx - 2;
  if (value_form) structure_factor_magnetic_value<float>(1, first, r, phi, 1, 1, phi - 1, 1, h, s2_of(h), v, opt);
  else
    structure_factor_magnetic<float>(1, r, phi, 1, 1, phi - 1, 1, h, s2_of(h), v, opt);
  return v;
}

// The kind of domain of a twin set stays with its phase: the simulation
// tells the kernel of the next phase 'N' again.
TEST_F(CyclesIntensityKernel, SimulationStartsEveryPhaseWithMagneticDomains) {
  // Only the first phase is a twin set, so a kind carried over from phase 1 would show up in the
  // values of phase 2.
  magnetic_phases(true, false);
  run_control.cry = 4;
  intensity_kernel_hooks.precompute_atom_reflection_terms = [](int, int, int, int, int) {
    // The form factor table is filled with ones for both rows of each phase and kept until the
    // direct value-form calls are done; it is released at the end of the test.
    search_form_factors.resize(8, 2);
    for (int i = 1; i <= 8; ++i) search_form_factors(i, 2) = 1.0f;
  };
  simulate_crystal_intensities(1);
  const int r1 = row_of(1), r2 = row_of(1, 2);
  const float twin = direct_value(1, r1, 'T', true), domain = direct_value(2, r2, 'N', true);
  ASSERT_GT(std::fabs(twin - domain), 0.05f * domain);  // the fixture tells the kinds apart
  EXPECT_FLOAT_EQ(ff(r1, 1), twin);
  EXPECT_FLOAT_EQ(ff(r2, 1), domain);
  // The value is also stored in bk, as far below maxpoint as the row lies below maxreflx: row 38
  // of 40 goes to maxpoint - 2.
  EXPECT_FLOAT_EQ(bk(r2 + run_dimensions.maxpoint - run_dimensions.maxreflx, 1), domain);
  search_form_factors.release();
}

// One domain without chirality: the value is its population times its
// intensity, and the dependent population has no derivative.
TEST_F(CyclesIntensityKernel, SingleDomainHasNoPopulationDerivative) {
  magnetic_phases(false, false);
  magdom(1).pop[0][0] = 0.8f;
  // The population carries number 5, so a derivative would land in deriv(5) if one were formed.
  magdom(1).number[0][0] = 5.0f;
  run_control.nref_par = 6;
  for (int j = 1; j <= 6; ++j) deriv(j) = 0.0f;
  const int r = row_of(2);
  EXPECT_FLOAT_EQ(value(r), 0.8f * direct_value(1, r, 'N', false));
  EXPECT_EQ(deriv(5), 0.0f);
}

// A chiral set of two domains: every population but the last chirality
// one takes I_d (or J_d) minus J of the last domain.
TEST_F(CyclesIntensityKernel, ChiralDomainDerivatives) {
  magnetic_phases(false, false);
  magdom(1).count = 2;
  magdom(1).two_components = true;
  // The four populations add up to 1, which makes the last one, 0.2, equal to 1 minus the others.
  // Raising any other population therefore lowers the last by the same amount, and J of the last
  // domain is subtracted in each derivative.
  magdom(1).pop[0] = {0.4f, 0.1f};
  magdom(1).pop[1] = {0.3f, 0.2f};
  magdom(1).number[0] = {1.0f, 2.0f};
  // The last population has no number of its own, so deriv(4) must stay at zero.
  magdom(1).number[1] = {3.0f, 0.0f};
  magdom(1).code[0] = magdom(1).code[1] = {1.0f, 1.0f};
  phase_state.magdom_extra[0].dmat[1] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  atom_parameters.value(1, 9) = 0.5f;  // an imaginary part: the chiralities differ
  run_control.nref_par = 4;
  for (int j = 1; j <= 4; ++j) deriv(j) = 0.0f;
  const int r = row_of(2);
  const Unpacked_Reflection u = unpack_reflection(irefs(r, 1));
  const rt::Vec3<float> h(static_cast<float>(u.h), static_cast<float>(u.k), static_cast<float>(u.l));
  float id[2], jd[2];
  for (int d = 0; d < 2; ++d) {
    Magnetic_Options opt;
    opt.matrix = d == 0 ? rt::Mat3<std::int32_t>::rows(0, 1, 0, 1, 0, 0, 0, 0, 1)
                        : rt::Mat3<std::int32_t>::rows(1, 0, 0, 0, 1, 0, 0, 0, 1);
    opt.kind = 'N';
    structure_factor_magnetic<float>(1, r, 1, 1, 1, 0, 1, h, s2_of(h), id[d], opt);
    opt.other_chirality = true;
    structure_factor_magnetic<float>(1, r, 1, 1, 1, 0, 1, h, s2_of(h), jd[d], opt);
  }
  // Cleared again after the direct kernel calls, so that only the derivatives of the value() call
  // below are compared.
  for (int j = 1; j <= 4; ++j) deriv(j) = 0.0f;
  EXPECT_FLOAT_EQ(value(r), 0.4f * id[0] + 0.1f * jd[0] + 0.3f * id[1] + 0.2f * jd[1]);
  EXPECT_FLOAT_EQ(deriv(1), id[0] - jd[1]);
  EXPECT_FLOAT_EQ(deriv(2), jd[0] - jd[1]);
  EXPECT_FLOAT_EQ(deriv(3), id[1] - jd[1]);
  EXPECT_EQ(deriv(4), 0.0f);
  // Populations coded with multiplier m: m times their derivatives.
  for (const float m : {0.5f, -2.0f}) {
    // The multiplier scales the derivative and carries its sign: -2 doubles it and reverses it.
    magdom(1).code[0] = magdom(1).code[1] = {m, m};
    for (int j = 1; j <= 4; ++j) deriv(j) = 0.0f;
    value(r);
    EXPECT_FLOAT_EQ(deriv(1), m * (id[0] - jd[1])) << m;
    EXPECT_FLOAT_EQ(deriv(2), m * (jd[0] - jd[1])) << m;
    EXPECT_FLOAT_EQ(deriv(3), m * (id[1] - jd[1])) << m;
  }
}

// ---------------------------------------------------------------------------
// Fast nuclear kernel against the general one
// ---------------------------------------------------------------------------

struct Phase_Case {
  // Used as the suffix of the test name, so it must be unique and may hold only letters, digits
  // and underscores.
  const char* name;
  int cen, nsym, irf, ipow, jtyp, fou;
  bool anisotropic;
};

// Has no setup of its own and does not touch the hooks or sinks; the test body builds the crystal
// for each case.
class CyclesFastNuclearKernel : public ::testing::TestWithParam<Phase_Case> {};

TEST_P(CyclesFastNuclearKernel, AgreesWithTheGeneralKernel) {
  const Phase_Case& c = GetParam();
  small_crystal({{1, 0, 0}, {2, 1, 1}, {0, 1, 3}, {3, 2, 1}});
  phase_control.cen(1) = c.cen;
  phase_control.nsym(1) = c.nsym;
  // The second operation is stored for every case, but it matters only where nsym is 2.
  phase_state.rot_code(1)[1] = 2;
  phase_state.rot_trans(1)[1] = {0.5f, 0.0f, 0.5f};
  phase_control.irf(1)(1) = c.irf;
  reflection_phases.ipow(1)(1) = c.ipow;
  phase_control.job_phase(1)(1) = c.jtyp;
  pattern_control.fou(1) = c.fou;
  scattering_tables.record(1, 1).species_coefficients[10] = 26.0f;
  scattering_tables.record(2, 1).species_coefficients[10] = 8.0f;
  if (c.anisotropic) {
    // The second atom becomes anisotropic, with its six coefficients in parameters 13 to 18; the
    // first atom stays isotropic, so both kinds occur in one sum.
    atom_texts.n_t[1] = 2;
    const float beta[6] = {0.004f, 0.006f, 0.003f, 0.001f, -0.0005f, 0.0008f};
    for (int q = 0; q < 6; ++q) atom_parameters.value(2, 13 + q) = beta[q];
  }
  // Every atom parameter refined with its own number; signs of the
  // multipliers mixed.
  int n = 0;
  for (int a = 1; a <= 2; ++a)
    for (int q : {1, 2, 3, 4, 5, 13, 14, 15, 16, 17, 18}) {
      // Eleven parameters per atom give numbers 1 to 11 and 12 to 22. Every third one has
      // multiplier -1, so a kernel that dropped the sign would fail.
      atom_parameters.number(a, q) = ++n;
      atom_parameters.code(a, q) = (n % 3 == 0) ? -1.0f : 1.0f;
    }
  run_control.nref_par = n;
  for (int t = 1; t <= 4; ++t) {
    const int r = row_of(t);
    // Nonzero starting parts show whether a kernel adds to what is stored or replaces it. Both
    // kernels must start from the same pair, so it is restored before the fast call.
    asfa(r, 1) = 1.5f;
    bsfa(r, 1) = -0.7f;
    const Unpacked_Reflection u = unpack_reflection(irefs(r, 1));
    const rt::Vec3<float> h(static_cast<float>(u.h), static_cast<float>(u.k), static_cast<float>(u.l));
    const float ss = s2_of(h);
    for (int j = 1; j <= n; ++j) deriv(j) = 0.0f;
    float general = 0.0f;
    structure_factor_nuclear(1, r, 1, c.nsym, 2, 0, c.cen, h, ss, general);
    // Both kernels write to the same rows and to deriv, so the general results are copied before
    // the fast kernel overwrites them.
    const float a0 = asfa(r, 1), b0 = bsfa(r, 1), ph0 = fhasen(r, 1);
    std::vector<float> d0(static_cast<std::size_t>(n) + 1);
    for (int j = 1; j <= n; ++j) d0[static_cast<std::size_t>(j)] = deriv(j);
    asfa(r, 1) = 1.5f;
    bsfa(r, 1) = -0.7f;
    // A mark for the phase: it must be replaced when fou is nonzero and must survive when fou is
    // 0.
    fhasen(r, 1) = -1.0f;
    for (int j = 1; j <= n; ++j) deriv(j) = 0.0f;
    const float fast = nuclear_intensity_simple(1, r, 1, h, ss);
    EXPECT_NEAR(fast, general, 2e-5f * general) << c.name << " reflection " << t;
    EXPECT_NEAR(asfa(r, 1), a0, 1e-4f * (std::fabs(a0) + 1.0f)) << c.name;
    EXPECT_NEAR(bsfa(r, 1), b0, 1e-4f * (std::fabs(b0) + 1.0f)) << c.name;
    if (c.fou != 0) EXPECT_NEAR(fhasen(r, 1), ph0, 1e-4f) << c.name;
    else
      EXPECT_EQ(fhasen(r, 1), -1.0f) << c.name;
    // The tolerance follows the largest derivative, because small ones can be differences of large
    // terms and carry their rounding error. With a largest value of 50 every parameter may differ
    // by about 0.001.
    float big = 0.0f;
    for (int j = 1; j <= n; ++j) big = std::max(big, std::fabs(d0[static_cast<std::size_t>(j)]));
    for (int j = 1; j <= n; ++j)
      EXPECT_NEAR(deriv(j), d0[static_cast<std::size_t>(j)], 2e-5f * big + 1e-6f) << c.name << " parameter " << j;
  }
}

// The anisotropic case is the only one with fou 0, so it alone checks that the phase is left
// untouched.
INSTANTIATE_TEST_SUITE_P(Phases, CyclesFastNuclearKernel,
                         ::testing::Values(Phase_Case{"acentric", 1, 2, 0, 0, 0, 1, false},
                                           Phase_Case{"centrosymmetric", 2, 2, 0, 0, 0, 1, false},
                                           Phase_Case{"anisotropic", 1, 2, 0, 0, 0, 0, true},
                                           Phase_Case{"electrons", 1, 1, 0, 0, 4, 1, false},
                                           Phase_Case{"single_reflections", 1, 2, 4, 0, 0, 1, true},
                                           Phase_Case{"partial_structure_factor", 1, 2, -4, 0, 0, 1, false}),
                         [](const ::testing::TestParamInfo<Phase_Case>& i) { return std::string(i.param.name); });

}  // namespace
