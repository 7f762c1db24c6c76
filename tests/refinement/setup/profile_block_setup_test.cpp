// ctest-labels: golden oracle
// Descriptions of the default profile functions and the profile block of
// a phase in a pattern; the cylinder absorption of a time-of-flight bank
// against its transmission integrated over the cross-section (scipy).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/tables/powder_profiles_finger.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "tests/refinement/setup/s2_test_support.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

using namespace tessaro;
using s2_test::finish;
using s2_test::has_line;
using s2_test::has_text;

namespace {

// The order is that of the listing: the heading, the starting values, then the cell constraints
// with the cell report. The head also prepares the cell volume and the cylinder coefficients, so
// some tests call it alone.
void whole_block(int p, int n) {
  profile_block_head(p, n);
  profile_block_starting_parameters(p, n);
  profile_block_cell(p, n);
}

}  // namespace

TEST(SetupProfileDescriptions, FirstAndLastLinesByFunction) {
  struct Case {
    int npr, uni;
    std::string first, last;  // first and last description line ("" none)
    bool tables;              // builds the axial-divergence tables
  };
  const std::vector<Case> cases = {
      {4, 0, " => Tripled pseudo-Voigt function (ETA unique)", "      pV(x) = ETA*L(x)+(1-ETA)*G(x)", false},
      {5, 0, " => Pseudo-Voigt function (ETA variable)", "                       pV(x)= ETA*L(x)+(1-ETA)*G(x)", false},
      {6, 0, " => Normalized Pearson VII (m exponent variable)", "                m=m0+100*X/2theta+10000*Y/2theta**2",
       false},
      {7, 1, " => T-C-H Pseudo-Voigt function for Time-of-flight", "", true},
      {7, 0, " => T-C-H Pseudo-Voigt function", "", true},
      {8, 0, " => Numerical profile provided by user in file GLOBAL.SHP",
       " => Numerical profile provided by user in file GLOBAL.SHP", false},
      {9, 1, " => T.O.F Profile Function #1", "                2N eta/pi{-Im[Exp(p)E1(p)]-Im[Exp(q)E1(q)]}", false},
      {10, 1, " => T.O.F Profile Function #1", "                2N eta/pi{-Im[Exp(p)E1(p)]-Im[Exp(q)E1(q)]}", false},
      {11, 0, " => Split pseudo-Voigt function", "   N ={Hl*((pi-a)*ETAl+a)+Hr*((pi-a)*ETAr+a)}; a=sqrt(pi/Ln2)",
       false},
      {12, 0, " => Pseudo-Voigt function (ETA variable)", "", true},
      {13, 1, " => T.O.F Profile Function #3", "    Omega(DT) =  (1+delta(t)*R) <*> TCH-Pseudo-Voigt", false},
  };
  for (const auto& c : cases) {
    s2_test::start_run();
    pattern_control.npr(1) = c.npr;
    pattern_control.uni(1) = c.uni;
    // The flag is global and outlives a case. Without this reset, the tables built for function 7
    // would still count as ready when function 8 is checked, and that case expects false.
    klvr_powderprofiles_finger::prof_val_tables_ready = false;
    describe_profile_function(1);
    const auto lines = finish();
    // The number is written four characters wide, so function 4 reads "The    4th" with four
    // blanks before the digit.
    const std::string selected = " => The " + rt::fmt("(i4)", c.npr) + "th default profile function was selected";
    ASSERT_GE(lines.size(), 2u) << c.npr;
    EXPECT_EQ(lines[0], selected);
    // Trailing blanks of the description lines are theirs; compare trimmed.
    EXPECT_EQ(std::string(rt::trim(lines[1])), c.first) << c.npr;
    EXPECT_EQ(std::string(rt::trim(lines.back())), c.last) << c.npr;
    EXPECT_EQ(klvr_powderprofiles_finger::prof_val_tables_ready, c.tables) << c.npr;
    // The summary file receives the selection line alone; the description goes only to the
    // listing.
    EXPECT_EQ(klvr_test::read_lines("s2.sum"), std::vector<std::string>{selected}) << c.npr;
  }
}

TEST(SetupProfileDescriptions, TimeOfFlightFormIsShortAndAxialFormLong) {
  s2_test::start_run();
  pattern_control.npr(1) = 7;
  pattern_control.uni(1) = 1;
  describe_profile_function(1);
  auto lines = finish();
  EXPECT_EQ(lines.size(), 4u);  // selected line, two lines, empty line
  EXPECT_FALSE(has_text(lines, "axial"));
  s2_test::start_run();
  pattern_control.npr(1) = 7;
  pattern_control.uni(1) = 0;
  describe_profile_function(1);
  lines = finish();
  EXPECT_EQ(lines.size(), 10u);  // selected line, heading, seven axial lines, empty line
  EXPECT_EQ(lines[2], "    This function is convoluted with asymmetry due to axial ");
  EXPECT_EQ(lines[5], "    and using the method of:");
}

TEST(SetupProfileDescriptions, CodesWithoutDescription) {
  // The list takes in codes below, between and above the described ones. They still get the
  // selection line, so the expected size is one and not zero.
  for (int npr : {0, 1, 2, 3, 14, 20}) {
    s2_test::start_run();
    pattern_control.npr(1) = npr;
    describe_profile_function(1);
    EXPECT_EQ(finish().size(), 1u) << npr;
  }
}

TEST(SetupProfileBlock, NaclStartingParameters) {
  s2_test::start_run();
  s2_test::add_nacl();
  auto& ppp = phase_pattern_parameters;
  // The middle index picks the parameter. The expected lines show which is which: 1 is the scale,
  // 17 is ETA, 3 to 5 are U, V and W, 34 is the first size parameter, and 15 and 16 are X and Y.
  ppp.value(1, 1, 1) = 0.25f;
  ppp.value(1, 17, 1) = 0.5f;
  ppp.value(1, 3, 1) = 0.02f;
  ppp.value(1, 4, 1) = -0.01f;
  ppp.value(1, 5, 1) = 0.005f;
  ppp.value(1, 34, 1) = 0.1f;
  ppp.value(1, 15, 1) = 0.0123f;
  ppp.value(1, 16, 1) = -0.0456f;
  whole_block(1, 1);
  const auto lines = finish();
  const std::vector<std::string> want = {
      "",
      " =>-------> PROFILE PARAMETERS FOR PATTERN:  1",
      "",
      " => Overall scale factor:   0.250000E+00",
      " => ETA (p-Voigt) OR M (Pearson VII):   0.5000",
      " => Overall temperature factor:      0.00000",
      " => Halfwidth U,V,W:      0.02000    -0.01000     0.00500",
      " => X and Y parameters:       0.0123     -0.0456",
      " => Direct cell parameters:    5.6400   5.6400   5.6400  90.0000  90.0000  90.0000",
      " => Preferred orientation parameters:   0.0000  0.0000",
      " => Asymmetry parameters     :      0.00000     0.00000     0.00000     0.00000",
      " => Strain parameters        :      0.00000     0.00000     0.00000",
      " => Size   parameters        :      0.10000     0.00000",
      "",
      " => Cell constraints according to Laue symmetry: m-3m",
  };
  // The cell report follows these lines, so only the start of the listing is compared. The size
  // has to be asserted first, or the iterator range below could run past the end.
  ASSERT_GE(lines.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<long>(want.size())), want);
  EXPECT_NEAR(phase_setup_state.cell_volume(1)(1), 5.64 * 5.64 * 5.64, 1e-3);
}

TEST(SetupProfileBlock, CellVolumes) {
  struct Case {
    float a, b, c, al, be, ga;
  };
  const std::vector<Case> cases = {{4, 4, 4, 90, 90, 90},
                                   {5.1f, 6.2f, 7.3f, 90, 101.5f, 90},
                                   {4.9f, 4.9f, 5.4f, 90, 90, 120},
                                   {5.0f, 6.0f, 7.0f, 80.0f, 95.0f, 110.0f}};
  for (const auto& c : cases) {
    s2_test::start_run();
    s2_test::add_phase(1, "P 1", c.a, c.b, c.c, c.al, c.be, c.ga, {});
    profile_block_head(1, 1);
    finish();
    const double d = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(c.al * d), cb = std::cos(c.be * d), cg = std::cos(c.ga * d);
    // This is the general triclinic formula, worked in double precision. For the hexagonal cell
    // the root is sqrt(1 - 0.25) = 0.8660, giving 4.9 * 4.9 * 5.4 * 0.8660 = 112.28. The relative
    // tolerance of 2e-6 leaves room for the single-precision result.
    const double v = double(c.a) * c.b * c.c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    EXPECT_NEAR(phase_setup_state.cell_volume(1)(1), v, 2e-6 * v) << c.a;
  }
  // The cubic cell of edge 4.
  s2_test::start_run();
  s2_test::add_phase(1, "P 1", 4, 4, 4, 90, 90, 90, {});
  profile_block_head(1, 1);
  finish();
  EXPECT_FLOAT_EQ(phase_setup_state.cell_volume(1)(1), 64.0f);
}

TEST(SetupProfileBlock, IntegratedIntensityHeader) {
  for (int mode : {0, 1}) {
    s2_test::start_run();
    s2_test::add_nacl();
    // Either setting is enough by itself: the phase's own value of 4 in the first round, the
    // run-wide one in the second. Each round starts a new run, so the first setting does not carry
    // the second.
    if (mode == 0) phase_control.irf(1)(1) = 4;
    else
      run_control.cry = 4;
    profile_block_head(1, 1);
    const auto lines = finish();
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "", " =>-------> SCALE FACTORS, EXTINCTION AND CELL PARAMETERS FOR PATTERN:  1"}));
  }
}

TEST(SetupProfileBlock, CellReportAndRotationsOncePerPhase) {
  s2_test::start_run(2);
  s2_test::add_phase(1, "P 1", 4, 5, 6, 90, 90, 90,
                     {{"Ni1", "MULT", 0, 0, 0, 0, 1, 4}, {"Ni2", "MPOL", .5f, .5f, .5f, 0, 1, 4}}, {1, 2});
  // Species numbers count from one while ff_object is indexed from zero, so Ni1 uses the entry
  // with the 90 degree angle.
  atom_state.spc[0] = 1;
  atom_state.spc[1] = 2;
  atom_state.ff_object[0].axis = {0.0f, 0.0f, 1.0f};
  atom_state.ff_object[0].angle = 90.0f;
  atom_state.ff_object[1].axis = {0.0f, 0.0f, 1.0f};
  whole_block(1, 1);
  const auto first = finish();
  // The listing is opened afresh so that it holds the second pattern's lines alone. start_run is
  // not called again, because the run has to remember that phase 1 was already reported.
  rt::OpenOptions opt;
  opt.status = rt::OpenStatus::replace;
  rt::open_unit(7, "s2.out", opt);
  whole_block(1, 2);
  const auto second = finish();
  const std::string constraints = " => Cell constraints according to Laue symmetry: -1";
  // The first pattern: the constraint line, the cell report, the matrix of
  // the MULT atom (none for MPOL).
  const int k = s2_test::find_line(first, constraints);
  ASSERT_GE(k, 0);
  const int rot = s2_test::find_line(first, " => Rotation matrix to local cartesian axis for atom: Ni1     MULT");
  ASSERT_GT(rot, k + 3);  // the report stands between them
  EXPECT_FALSE(has_text(first, "Ni2     MPOL"));
  // Rotation by -90 degrees about z, three rows, then an empty line.
  EXPECT_EQ(first[static_cast<std::size_t>(rot) + 1], "      0.0000      1.0000      0.0000");
  EXPECT_EQ(first[static_cast<std::size_t>(rot) + 2], "     -1.0000      0.0000      0.0000");
  EXPECT_EQ(first[static_cast<std::size_t>(rot) + 3], "      0.0000      0.0000      1.0000");
  EXPECT_EQ(first[static_cast<std::size_t>(rot) + 4], "");
  // The stored matrix has the same element in row 1, column 2 as the first printed row, so the
  // listing shows the matrix that is kept and not its transpose.
  EXPECT_NEAR(phase_setup_state.local_rotation[0](1, 2), 1.0f, 1e-6f);
  // The second pattern ends with its constraint line.
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.back(), constraints);
  // The first listing is longer by the cell report, which is the rot - k - 1 lines between the two
  // headings, and by five lines for the matrix: its heading, three rows and an empty line. With k
  // = 14 and rot = 20 that would be 5 + 5 = 10 lines.
  EXPECT_EQ(second.size() + static_cast<std::size_t>(rot - k - 1) + 5, first.size());
  // A new phase gets its own report.
  s2_test::add_phase(2, "P 1", 4, 5, 6, 90, 90, 90, {}, {1});
  rt::open_unit(7, "s2.out", opt);
  // Phase 2 has no atoms, so a listing of more than three lines cannot come from a rotation
  // matrix. It shows that the once-only rule is kept for each phase and not for the whole run.
  profile_block_cell(2, 1);
  EXPECT_GT(finish().size(), 3u);
}

TEST(SetupProfileBlock, MatricesCopiedFromTheCell) {
  s2_test::start_run();
  // Three different oblique angles make the matrices differ from their transposes. In a cubic cell
  // a mix-up of rows and columns would go unnoticed.
  s2_test::add_phase(1, "P 1", 5.1f, 6.2f, 7.3f, 84.0f, 101.5f, 97.0f, {});
  profile_block_cell(1, 1);
  finish();
  const auto& cell = phase_cells(1);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      // The values are compared exactly because they are meant to be copies, with no arithmetic
      // between them that could round.
      EXPECT_EQ(phase_setup_state.cr_orth(1)(i, j), cell.Cr_Orth_cel(i, j));
      EXPECT_EQ(phase_setup_state.orth_cr(1)(i, j), cell.Orth_Cr_cel(i, j));
      EXPECT_EQ(phase_setup_state.orth_cr_t(1)(i, j), cell.Orth_Cr_cel(j, i));
    }
}

TEST(SetupProfileBlock, TimeOfFlightCylinderAbsorption) {
  struct Case {
    int npr, abscor;
    bool set;
  };
  // The coefficients are expected for functions 9, 4 and 13 with a correction of 2 or 4. The last
  // two cases each break one condition, first the correction and then the function, and must leave
  // the array at zero.
  const std::vector<Case> cases = {{9, 2, true}, {4, 4, true}, {13, 2, true}, {9, 1, false}, {5, 2, false}};
  for (const auto& c : cases) {
    s2_test::start_run();
    s2_test::add_nacl();
    pattern_control.uni(1) = 1;
    pattern_control.npr(1) = c.npr;
    phase_state.npr(1)(1) = c.npr;
    pattern_control.iabscor(1) = c.abscor;
    // TOF_2Theta as the reader leaves it: 2 sin(theta) of a bank at 145 degrees.
    pattern_parameters.value(9, 1) = 2.0f * klvr_math_general::sind_sp(72.5f);
    // The array is global, so it is cleared for each case; otherwise the coefficients of an
    // earlier case could pass for new ones or spoil the check for zeros.
    cylinder_coefficients.fill(0.0f);
    profile_block_head(1, 1);
    profile_block_starting_parameters(1, 1);  // nothing for time of flight
    const auto lines = finish();
    // The two lines are the empty line and the heading from the head, which shows that the
    // starting parameters added nothing.
    EXPECT_EQ(lines.size(), 2u);
    // The coefficients are asked for at sin(72.5) = 0.9537, half of the stored 1.9074. Doubling
    // and halving a float of this size lose no digits, so the arrays can be compared exactly.
    const auto want = cylinder_coefficients_at(klvr_math_general::sind_sp(72.5f));
    if (c.set) EXPECT_EQ(cylinder_coefficients, want) << c.npr << " " << c.abscor;
    else
      EXPECT_EQ(cylinder_coefficients, (std::array<float, 10>{})) << c.npr << " " << c.abscor;
  }
}

// The absorption of a reflection seen by the bank, x = muR at its
// wavelength, against the cylinder's transmission integrated over its
// cross-section at the bank's angle: the accurate form within its 0.5 %,
// the two-term form within 0.3 % up to x = 0.5 (at 2theta = 0 both would
// be 10 % to 50 % low at 145 degrees).
TEST(SetupProfileBlock, TimeOfFlightCylinderAbsorptionAtTheBankAngle) {
  struct Case {
    int abscor;
    float bank, x;
    double tolerance;
  };
  const std::vector<Case> cases = {{4, 145.0f, 1.47f, 0.005}, {4, 145.0f, 0.5f, 0.005}, {4, 145.0f, 4.0f, 0.005},
                                   {4, 90.0f, 2.5f, 0.005},   {4, 40.0f, 1.0f, 0.005},  {2, 145.0f, 0.3f, 0.003},
                                   {2, 145.0f, 0.5f, 0.003},  {2, 90.0f, 0.5f, 0.003}};
  // The questions for all cases go to the script in one call, one line each with x first and the
  // bank angle second. The answers are matched to the cases by position, so their number is
  // asserted before they are indexed.
  std::string questions;
  for (const auto& c : cases) questions += std::to_string(c.x) + " " + std::to_string(c.bank) + "\n";
  const auto r = klvr_test::run_python("tests/refinement/setup/oracles/cylinder_transmission.py", {}, questions);
  ASSERT_EQ(r.status, 0) << r.err;
  const auto answers = klvr_test::split_lines(r.out);
  ASSERT_EQ(answers.size(), cases.size()) << r.out;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    s2_test::start_run();
    s2_test::add_nacl();
    pattern_control.uni(1) = 1;
    pattern_control.npr(1) = 9;
    phase_state.npr(1)(1) = 9;
    pattern_control.iabscor(1) = c.abscor;
    const float t = 2.0f * klvr_math_general::sind_sp(c.bank / 2.0f);
    pattern_parameters.value(9, 1) = t;
    // The head has to run while the correction is still that of the case, since it is what fills
    // the coefficients. Switching the correction later, in corrected, does not work them out
    // again.
    profile_block_head(1, 1);
    finish();
    // One reflection of d 1.6 whose wavelength d T gives x.
    refs_at(1, 4, 1) = 1.6f;
    ff(1, 1) = 100.0f;
    phase_pattern_parameters.value(1, 2, 1) = 0.0f;
    // The wavelength is d T with T = 2 sin(theta), so dividing x by it gives the coefficient that
    // leads back to x. For the bank at 90 degrees and x = 2.5, T is 1.4142, the wavelength 2.2627
    // and the coefficient 1.1049.
    phase_pattern_parameters.value(1, 41, 1) = c.x / (1.6f * t);
    const rt::Vec3<float> h(1.0f, 1.0f, 1.0f);
    const rt::Mat3<float> g = phase_cells(1).GR;
    auto corrected = [&](int abscor) {
      pattern_control.iabscor(1) = abscor;
      // The intensity starts at one, so what comes back is the product of the corrections.
      // Dividing the result with absorption by the one without cancels what they share and leaves
      // the transmission.
      float v = 1.0f;
      preferred_orientation_tof(1, 1, 1, 0.1f, 0.025f, h, g, v, 0);
      return v;
    };
    const float without = corrected(0);
    const float with = corrected(c.abscor);
    // The answer stands after the first blank of the line; what comes before it is skipped.
    const double exact = std::stod(answers[i].substr(answers[i].find(' ') + 1));
    // The ratio to the exact value is compared with one, which makes the tolerance relative. A
    // fixed difference would be too loose for the strongly absorbing case at x = 4.
    EXPECT_NEAR(with / without / exact, 1.0, c.tolerance)
        << "Iabscor " << c.abscor << " bank " << c.bank << " x " << c.x << ": " << with / without << " for " << exact;
  }
}

TEST(SetupProfileBlock, LinesMatchTheGfortranGolden) {
  s2_test::start_run();
  s2_test::add_phase(1, "F m -3 m", 5.64f, 5.64f, 5.64f, 90, 90, 90, {{"Ni1", "MULT", 0, 0, 0, 0, 1, 4}});
  atom_state.spc[0] = 1;
  atom_state.ff_object[0].axis = {0.0f, 0.0f, 1.0f};
  atom_state.ff_object[0].angle = 90.0f;
  auto& ppp = phase_pattern_parameters;
  ppp.value(1, 1, 1) = 0.25f;
  ppp.value(1, 17, 1) = 0.5f;
  ppp.value(1, 3, 1) = 0.02f;
  ppp.value(1, 4, 1) = -0.01f;
  ppp.value(1, 5, 1) = 0.005f;
  ppp.value(1, 34, 1) = 0.1f;
  ppp.value(1, 15, 1) = 0.0123f;
  ppp.value(1, 16, 1) = -0.0456f;
  pattern_control.npr(1) = 7;
  describe_profile_function(1);
  phase_state.npr(1)(1) = 5;
  // The block is written with function 5 although function 7 was described just before. The golden
  // lines cover both, so these settings have to stay between the calls as they are.
  pattern_control.npr(1) = 5;
  whole_block(1, 1);
  pattern_control.npr(1) = 7;
  phase_state.npr(1)(1) = 7;
  // The choice is listed while the phase has function 7 and the pattern function 5, so the two
  // differ at the time of the call.
  pattern_control.npr(1) = 5;
  phase_state.pr(1)(1) = {0.0f, 0.0f, 1.0f};
  list_phase_profile_choice(1, 1);
  auto got = finish(7);
  // The summary lines are added to those of the listing, so a golden line may come from either
  // file.
  for (const auto& l : klvr_test::read_lines("s2.sum")) got.push_back(l);
  // Each golden line is looked up by itself. Missing lines are all reported in one run, but extra
  // lines and a changed order pass; the tests above that compare whole vectors are the ones that
  // hold the order.
  for (const auto& l : s2_test::golden("profile")) EXPECT_TRUE(has_line(got, l)) << "[" << l << "]";
}
