// ctest-labels: oracle golden
// Phase heading, atom listing, multiplicities, occupation scale, content,
// ATZ and density of a phase.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "library/tables/powder_profiles_finger.h"
#include "tests/refinement/setup/s2_test_support.h"
#include "tests/support/oracle.h"

using namespace tessaro;
using s2_test::Atom;
using s2_test::finish;
using s2_test::has_line;
using s2_test::has_text;

namespace {

// Runs the two listings in the order the tests rely on: list_phase_atoms first, which leaves the
// multiplicities in phase_setup_state, then list_phase_content, which turns occupancies into cell
// content, ATZ and density. Callers set up a run and a phase beforehand and call finish()
// afterwards to get the printed lines.
void content(int p = 1) {
  list_phase_atoms(p);
  list_phase_content(p);
}

// The value printed after the text on the line that starts with it.
float value_after(const std::vector<std::string>& lines, const std::string& start) {
  // The first matching line wins. std::stof skips the padding before the number and stops at the
  // first character that cannot belong to it, so text after the value does no harm.
  for (const auto& l : lines)
    if (l.rfind(start, 0) == 0) return std::stof(l.substr(start.size()));
  // ASSERT macros cannot be used in a function that returns a value, so a missing line is recorded
  // as a failure and the caller goes on with 0.
  ADD_FAILURE() << "no line " << start;
  return 0.0f;
}

}  // namespace

TEST(SetupPhaseHeading, RulersNumberAndNameCutAt70) {
  s2_test::start_run();
  s2_test::add_nacl();
  phase_texts.name(1) = std::string(75, 'x');
  list_phase_heading(1);
  const auto lines = finish();
  const std::string ruler = " " + std::string(80, '-');
  // Fatal on purpose: the checks below index lines[0] to lines[3] and would read past the end of a
  // shorter listing.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], ruler);
  EXPECT_EQ(lines[1], " => Phase  No. 1");
  EXPECT_EQ(lines[2], "      " + std::string(70, 'x'));
  EXPECT_EQ(lines[3], ruler);
}

TEST(SetupPhaseHeading, PatternHeadingAndDifferentJob) {
  struct Case {
    int phase_job;
    std::vector<std::string> lines;
  };
  // Job 1 equals the job of the pattern here, so only the heading is printed. The other values
  // differ from it and add the job line, followed by a text where the kind has one.
  const std::vector<Case> cases = {
      {1, {" =>-------> Pattern#  1"}},
      {0, {" =>-------> Pattern#  1", " => Different job for phase:  1", "    X-ray diffraction data"}},
      {-1, {" =>-------> Pattern#  1", " => Different job for phase:  1", "    Neutron T.O.F. diffraction data"}},
      {4, {" =>-------> Pattern#  1", " => Different job for phase:  1", "    Electron diffraction data"}},
      // A kind without a text: the job line only.
      {3, {" =>-------> Pattern#  1", " => Different job for phase:  1"}},
  };
  for (const auto& c : cases) {
    s2_test::start_run();
    s2_test::add_nacl();
    phase_control.job_phase(1)(1) = c.phase_job;
    list_phase_pattern_heading(1, 1);
    EXPECT_EQ(finish(7), c.lines) << c.phase_job;
    EXPECT_EQ(klvr_test::read_lines("s2.sum"), c.lines) << c.phase_job;
  }
}

// Three calls share one run, so the expected output is the concatenation of what each call adds:
// the vector alone, then choice and vector, then the vector alone again.
TEST(SetupPhaseHeading, ProfileChoiceOnlyWhenItDiffers) {
  s2_test::start_run();
  s2_test::add_nacl();
  phase_state.pr(1)(1) = {0.0f, 0.0f, 1.0f};
  list_phase_profile_choice(1, 1);  // same function as the pattern
  phase_state.npr(1)(1) = 7;
  // Cleared so that the next call has to set it again. Without this, tables left ready by an
  // earlier test would satisfy the check after the call.
  klvr_powderprofiles_finger::prof_val_tables_ready = false;
  list_phase_profile_choice(1, 1);
  EXPECT_TRUE(klvr_powderprofiles_finger::prof_val_tables_ready);
  // The differing function 7 is still set, so the job value alone must suppress the choice line in
  // the third call.
  phase_control.irf(1)(1) = -4;  // integrated intensities: no function line
  list_phase_profile_choice(1, 1);
  const std::string po = " => Preferred orientation vector:   0.0000  0.0000  1.0000";
  const std::string choice = " => The    7th profile function was selected for phase no.  1";
  EXPECT_EQ(finish(7), (std::vector<std::string>{po, choice, po, po}));
  // The orientation vector goes to the main listing only; the summary holds just the single choice
  // line.
  EXPECT_EQ(klvr_test::read_lines("s2.sum"), std::vector<std::string>{choice});
}

TEST(SetupPhaseHeading, CountsOfAtomsAndConstraints) {
  s2_test::start_run();
  s2_test::add_nacl();
  phase_control.dis(1) = 3;
  phase_control.ang(1) = 12;
  list_phase_counts(1);
  EXPECT_EQ(finish(), (std::vector<std::string>{"", " =>-------> Data for PHASE: 1", " => Number of atoms:    2",
                                                " => Number of distance  constraints:    3",
                                                " => Number of angle     constraints:   12"}));
}

TEST(SetupPhaseAtoms, NaclListingContentAtzAndDensity) {
  s2_test::start_run();
  s2_test::add_nacl();
  // Gives the second atom a nonzero code in its fourth parameter, so that the Codes line checked
  // below has a value that shows which column it lands in.
  atom_parameters.code(2, 4) = 41.0f;
  content();
  EXPECT_EQ(klvr_math_general::epsg, 1.0e-5f);  // tolerance back to its default
  const auto lines = finish();
  const auto sum = klvr_test::read_lines("s2.sum");
  EXPECT_TRUE(has_line(lines, " => Initial parameters ==>"));
  EXPECT_TRUE(has_line(lines,
                       " Na1    NA                 0.00000   0.00000   0.00000   0.60000   0.02083"
                       "           0    0    0    4"));
  EXPECT_TRUE(has_line(lines,
                       " Cl1    CL                 0.50000   0.50000   0.50000   0.80000   0.02083"
                       "           0    0    0    4"));
  EXPECT_TRUE(has_line(lines, "                 Codes:    0.00000   0.00000   0.00000  41.00000   0.00000"));
  // The given 0.02083 is 1/48, or 4/192: site multiplicity over the general multiplicity of F m -3
  // m. The ratio of occupancy to m/M is therefore 1 for both atoms, which gives scale 1.0000 and
  // no report of partial occupation.
  EXPECT_TRUE(has_line(lines, "    The given occupation factors have been obtained mutiplying m/M by   1.0000"));
  EXPECT_FALSE(has_text(lines, "partially occupied"));
  // The text stops after "22." so the decimals of the tabulated mass are left open.
  EXPECT_TRUE(has_text(lines, "      -> Atom: NA  ,  Chemical element: NA  Atomic Mass:    22."));
  EXPECT_TRUE(has_line(lines, "       4.0000 NA   +   4.0000 CL     "));
  EXPECT_TRUE(has_line(lines, "     100.0000 Na1    :      100.0000 Cl1      "));
  // By hand: 4 (22.990 + 35.453) = 233.77; D = 233.77 x 1.66058 / 5.64^3.
  const float atz = value_after(lines, " => The suggested value of ATZ is");
  EXPECT_NEAR(atz, 233.77f, 0.02f);
  // The printed figure has been rounded to text, so the stored value may differ from it by
  // slightly more than half of the second decimal.
  EXPECT_NEAR(phase_state.atz(1), atz, 0.006f);
  // Traced: 233.77 x 1.66058 = 388.19, and 5.64^3 = 179.41, which gives 2.164.
  EXPECT_TRUE(has_line(lines, " => The density (volumic mass) of the compound is:    2.164 g/cm3"));
  EXPECT_TRUE(has_line(sum, " => The density (volumic mass) of phase 1 is:    2.164 g/cm3"));
  EXPECT_EQ(phase_setup_state.atom_multiplicity[0], 4);
  EXPECT_FLOAT_EQ(phase_setup_state.site_occupation[0], 1.0f);
  EXPECT_FLOAT_EQ(phase_setup_state.occupation_scale(1), 1.0f);
}

// Compares the multiplicity of each site with the one an independent Python script works out. The
// table mixes special and general positions: in F m -3 m the origin has 4 equivalents, while 0.12,
// 0.23, 0.37 has the full 192.
TEST(SetupPhaseAtoms, MultiplicitiesEqualOrbitSizes) {
  struct Site {
    const char* symbol;
    float x, y, z;
  };
  const std::vector<Site> sites = {
      {"F m -3 m", 0.0f, 0.0f, 0.0f},      {"F m -3 m", 0.25f, 0.25f, 0.25f},
      {"F m -3 m", 0.12f, 0.23f, 0.37f},   {"F m -3 m", 0.1f, 0.2f, 0.3f},
      {"F m -3 m", 0.0f, 0.25f, 0.25f},    {"P 63/m m c", 0.3333333f, 0.6666667f, 0.25f},
      {"P 63/m m c", 0.12f, 0.24f, 0.25f}, {"P 21/c", 0.5f, 0.0f, 0.5f},
      {"P 21/c", 0.13f, 0.27f, 0.41f},     {"I a -3 d", 0.125f, 0.0f, 0.25f},
      {"R -3 m", 0.0f, 0.0f, 0.5f},        {"P 1", 0.3f, 0.2f, 0.1f},
  };
  std::ostringstream in;
  // One line per site, "symbol;x y z". The stream writes six significant digits by default, so the
  // script reads 0.3333333 as 0.333333, a slightly different value from the one the C++ side uses.
  for (const auto& s : sites) in << s.symbol << ";" << s.x << " " << s.y << " " << s.z << "\n";
  const auto res = klvr_test::run_python("tests/refinement/setup/oracles/phase_multiplicities.py", {}, in.str());
  ASSERT_EQ(res.status, 0) << res.err;
  const auto expected = klvr_test::split_lines(res.out);
  // The script must answer with one line per site in input order, since the loop pairs expected[i]
  // with sites[i].
  ASSERT_EQ(expected.size(), sites.size());
  for (std::size_t i = 0; i < sites.size(); ++i) {
    s2_test::start_run();
    const std::string symbol = sites[i].symbol;
    // These two groups are described on hexagonal axes and need gamma = 120. With a right angle,
    // the cell would not fit their symmetry operations.
    const bool hexagonal = symbol == "P 63/m m c" || symbol == "R -3 m";
    s2_test::add_phase(1, sites[i].symbol, 5.0f, 5.0f, hexagonal ? 8.0f : 5.0f, 90.0f, 90.0f,
                       hexagonal ? 120.0f : 90.0f, {{"A1", "FE", sites[i].x, sites[i].y, sites[i].z, 0.0f, 1.0f}});
    list_phase_atoms(1);
    finish();
    EXPECT_EQ(phase_setup_state.atom_multiplicity[0], std::stoi(expected[i]))
        << sites[i].symbol << " " << sites[i].x << " " << sites[i].y << " " << sites[i].z;
  }
}

// The scale s is the sum of the ratios of the atoms lying on the first site: 0.5 + 0.5 = 1 for the
// mixed site, but 0.5 when the second atom is a separate neighbour. In these cases the partial
// report goes with a ratio below 1 before scaling, and the scale line with ratios that are all 1
// or more.
TEST(SetupPhaseAtoms, OccupationScaleAndItsReport) {
  // In P 1 every multiplicity is 1, so each ratio is its occupancy.
  struct Case {
    const char* what;
    std::vector<Atom> atoms;
    float scale;
    const char* report;  // nullptr: neither report line
  };
  const char* scaled_by_one = "    The given occupation factors have been obtained mutiplying m/M by   1.0000";
  const char* partial = "    The phase contains sites partially occupied";
  const std::vector<Case> cases = {
      {"first site full", {{"Na1", "NA", 0, 0, 0, 0, 1}, {"Cl1", "CL", .5f, .5f, .5f, 0, 1}}, 1.0f, scaled_by_one},
      // Two species sharing the first site (0.0004 apart) make one full site.
      {"mixed site of two species",
       {{"Fe1", "FE", 0, 0, 0, 0, 0.5f}, {"Co1", "CO", 0.0004f, 0, 0, 0, 0.5f}, {"O1", "O", .5f, .5f, .5f, 0, 1}},
       1.0f,
       partial},
      {"second site half empty", {{"Na1", "NA", 0, 0, 0, 0, 1}, {"Cl1", "CL", .5f, .5f, .5f, 0, 0.5f}}, 1.0f, partial},
      {"occupancies scaled by two",
       {{"Na1", "NA", 0, 0, 0, 0, 2}, {"Cl1", "CL", .5f, .5f, .5f, 0, 2}},
       2.0f,
       "    The given occupation factors have been obtained mutiplying m/M by   2.0000"},
      // Positions 0.002 apart are two sites: s = r1 only.
      {"neighbours, not one site",
       {{"Fe1", "FE", 0, 0, 0, 0, 0.5f}, {"Co1", "CO", 0.002f, 0, 0, 0, 0.5f}},
       0.5f,
       partial},
      {"no atoms", {}, 1.0f, nullptr},
  };
  for (const auto& c : cases) {
    s2_test::start_run();
    s2_test::add_phase(1, "P 1", 4.0f, 4.0f, 4.0f, 90, 90, 90, c.atoms);
    content();
    const auto lines = finish();
    EXPECT_FLOAT_EQ(phase_setup_state.occupation_scale(1), c.scale) << c.what;
    // This bool hides the text pointer of the same name declared above the loop, so the line has
    // to be spelled out here.
    const bool partial = has_line(lines, "    The phase contains sites partially occupied");
    const bool scaled = has_text(lines, "obtained mutiplying m/M by");
    if (c.report == nullptr) {
      EXPECT_FALSE(partial || scaled) << c.what;
    } else {
      EXPECT_TRUE(has_line(lines, c.report)) << c.what;
      // Exactly one of the two reports may appear; printing both or neither fails.
      EXPECT_NE(partial, scaled) << c.what;
    }
    // Expected in every case, even for a phase without atoms.
    EXPECT_TRUE(has_line(lines, " => IT IS ASSUMED THAT THE FIRST GIVEN SITE IS FULLY OCCUPIED ")) << c.what;
    // The site occupations left for the cycles are the ratios over s.
    for (std::size_t a = 0; a < c.atoms.size(); ++a)
      EXPECT_FALSE(std::isnan(phase_setup_state.site_occupation[a])) << c.what;
  }
}

// An occupancy of 0 on the first site makes the sum that normally serves as divisor 0, and
// dividing by it would spread NaN or infinity. The content must then come from the occupancies as
// given: 1/48 x 192 = 4 Cl atoms, so ATZ is 4 x 35.453 = 141.81.
TEST(SetupPhaseAtoms, EmptyFirstSiteDoesNotPoisonTheContent) {
  s2_test::start_run();
  s2_test::add_phase(1, "F m -3 m", 4.0f, 4.0f, 4.0f, 90, 90, 90,
                     {{"Na1", "NA", 0, 0, 0, 0, 0.0f}, {"Cl1", "CL", .5f, .5f, .5f, 0, 1.0f / 48.0f}});
  content();
  const auto lines = finish();
  for (const auto& l : lines) EXPECT_EQ(l.find("NaN"), std::string::npos) << l;
  // Catches infinity as well as NaN in the stored value, which the text search above cannot do.
  EXPECT_TRUE(std::isfinite(phase_state.atz(1)));
  EXPECT_NEAR(phase_state.atz(1), 4.0f * 35.453f, 0.05f);
}

TEST(SetupPhaseAtoms, GivenAtzKeptFromTwoOn) {
  // The two values sit on either side of the limit: 1.9 is replaced by the calculated ATZ, while
  // exactly 2.0 already counts as given by the user.
  for (float given : {1.9f, 2.0f}) {
    s2_test::start_run();
    s2_test::add_nacl();
    phase_state.atz(1) = given;
    content();
    const auto lines = finish();
    if (given < 2.0f) {
      EXPECT_TRUE(has_text(lines, " => The suggested value of ATZ is    233.7"));
      EXPECT_TRUE(
          has_line(lines, "    This value will be used for quantitative analysis and ouput to the PCR/NEW file"));
      EXPECT_NEAR(phase_state.atz(1), 233.77f, 0.02f);
    } else {
      EXPECT_TRUE(
          has_text(lines, " => The given value of ATZ is          2.00 the program has calculated:         233.7"));
      EXPECT_TRUE(
          has_line(lines, "    The value of ATZ given in the input PCR file will be used for quantitative analysis"));
      // Compared exactly, because a kept value must not be touched at all.
      EXPECT_EQ(phase_state.atz(1), 2.0f);
    }
  }
}

TEST(SetupPhaseAtoms, ElementSymbolsAndWeights) {
  struct Case {
    Atom atom;
    float slot20;
    std::string line_start;
    float mass;  // w.A
  };
  // The last two cases differ only in type name: SPHS multiplies the mass by slot 20, 0.5 x 58.7 =
  // 29.35, whereas MULT keeps the full 58.7 despite the same slot value.
  const std::vector<Case> cases = {
      {{"O1", "O2-", 0, 0, 0, 0, 1.0f}, 0.0f, "      -> Atom: O2- ,  Chemical element: O   Atomic Mass:", 15.999f},
      {{"Fe1", "Fe3+", 0, 0, 0, 0, 1.0f}, 0.0f, "      -> Atom: Fe3+,  Chemical element: FE  Atomic Mass:", 55.847f},
      // A magnetic type: the element follows the first character.
      {{"Fe1", "MFE3", 0, 0, 0, 0, 1.0f, 1}, 0.0f, "      -> Atom: MFE3,  Chemical element: FE  Atomic Mass:", 55.847f},
      // A form-factor atom: the element from the label, the weight in slot 20.
      {{"Ni1", "SPHS", 0, 0, 0, 0, 1.0f, 4}, 0.5f, "      -> Atom: SPHS,  Chemical element: NI  Atomic Mass:", 29.35f},
      {{"Ni1", "MULT", 0, 0, 0, 0, 1.0f, 4}, 0.5f, "      -> Atom: MULT,  Chemical element: NI  Atomic Mass:", 58.7f},
  };
  for (const auto& c : cases) {
    s2_test::start_run();
    s2_test::add_phase(1, "P 1", 4.0f, 4.0f, 4.0f, 90, 90, 90, {c.atom});
    atom_parameters.value(1, 20) = c.slot20;
    list_phase_content(1);  // kinds listed elsewhere still get their content
    const auto lines = finish();
    bool seen = false;
    for (const auto& l : lines)
      if (l.rfind(c.line_start, 0) == 0) {
        seen = true;
        EXPECT_NEAR(std::stof(l.substr(c.line_start.size())), c.mass, 0.05f) << l;
      }
    // Without this flag, a listing that lacks the expected line would pass, since the mass check
    // runs only on a match.
    EXPECT_TRUE(seen) << c.line_start;
  }
}

// list_phase_atoms resets kind 1 to 0 and leaves kind 2 alone. Anything that depends on kind 1
// must therefore read it before this call.
TEST(SetupPhaseAtoms, MagneticKindCleared) {
  s2_test::start_run();
  s2_test::add_phase(1, "P 1", 4.0f, 4.0f, 4.0f, 90, 90, 90,
                     {{"Fe1", "MFE3", 0, 0, 0, 0, 1.0f, 1}, {"Fe2", "FE", .5f, .5f, .5f, 0, 1.0f, 2}});
  atom_parameters.value(2, slots::atom_beta11) = 0.001f;
  list_phase_atoms(1);
  const auto lines = finish();
  EXPECT_EQ(atom_texts.n_t[0], 0);
  EXPECT_EQ(atom_texts.n_t[1], 2);
  // Betas and their codes for the atom of kind 2 only.
  int betas = 0;
  // Each comparison yields 0 or 1, so the sum counts the lines that start with the Betas label.
  for (const auto& l : lines) betas += l.rfind("                 Betas: ", 0) == 0;
  EXPECT_EQ(betas, 1);
  EXPECT_TRUE(has_line(lines, "                 Betas:    0.00100   0.00000   0.00000   0.00000   0.00000   0.00000"));
}

TEST(SetupPhaseAtoms, LayeredCoordinatesBecomeFractions) {
  s2_test::start_run();
  s2_test::add_phase(1, "P 1", 4.0f, 5.0f, 20.0f, 90, 90, 90,
                     {{"C1", "C", 0.1f, 0.2f, 5.0f, 0, 1.0f}, {"C2", "C", 0.3f, 0.4f, 15.0f, 0, 1.0f}});
  // Axis 3 makes the third coordinate a length along c = 20, so 5 becomes 5/20 = 0.25 and 15
  // becomes 0.75. The first coordinate must stay as given.
  phase_state.layer_axis(1) = 3;
  content();
  EXPECT_FLOAT_EQ(atom_parameters.value(1, 3), 0.25f);
  EXPECT_FLOAT_EQ(atom_parameters.value(2, 3), 0.75f);
  EXPECT_FLOAT_EQ(atom_parameters.value(1, 1), 0.1f);
  EXPECT_TRUE(atom_state.layer_coordinates_divided(1));
  // A second pass (a phase listed again) leaves fractions alone.
  list_phase_content(1);
  finish();
  // A second division would have left 0.25/20 = 0.0125.
  EXPECT_FLOAT_EQ(atom_parameters.value(1, 3), 0.25f);
}

// Labels and types are crossed so that both atoms must resolve to oxygen: the first through its
// label O1, the second through its type O. Taking the wrong source for either would give the iron
// radius.
TEST(SetupPhaseAtoms, CovalentRadiiByLabelOrType) {
  s2_test::start_run();
  // Kind 1 looks the element up by its label, others by the type.
  s2_test::add_phase(1, "P 1", 4.0f, 4.0f, 4.0f, 90, 90, 90,
                     {{"O1", "MFE3", 0, 0, 0, 0, 1.0f, 1}, {"Fe1", "O", .5f, .5f, .5f, 0, 1.0f}});
  set_phase_covalent_radii(1);
  float r_o = 0.0f, r_fe = 0.0f;
  klvr_scattering_tables::elem_covalent_radius("O", r_o);
  klvr_scattering_tables::elem_covalent_radius("FE", r_fe);
  // If the two radii were equal, the checks below could not tell which source was used.
  ASSERT_NE(r_o, r_fe);
  EXPECT_EQ(phase_setup_state.covalent_radius[0], r_o);
  EXPECT_EQ(phase_setup_state.covalent_radius[1], r_o);
  // A profile-matching phase needs none.
  phase_control.jbt(1) = 2;
  // Wipes the radii from the first call, so a zero afterwards shows that the second call wrote
  // nothing to this entry.
  phase_setup_state.covalent_radius.fill(0.0f);
  set_phase_covalent_radii(1);
  EXPECT_EQ(phase_setup_state.covalent_radius[0], 0.0f);
  finish();
}

// Pools the lines of two runs, one with ATZ to be calculated and one with ATZ given as 2, from
// both the listing and the summary. Each golden line must occur somewhere in that pool; order,
// repeats and additional lines are not checked.
TEST(SetupPhaseAtoms, LinesMatchTheGfortranGolden) {
  std::vector<std::string> got;
  for (float atz : {0.0f, 2.0f}) {
    s2_test::start_run();
    s2_test::add_nacl();
    atom_parameters.code(2, 4) = 41.0f;
    phase_state.atz(1) = atz;
    content();
    for (const auto& l : finish(7)) got.push_back(l);
    for (const auto& l : klvr_test::read_lines("s2.sum")) got.push_back(l);
  }
  for (const auto& l : s2_test::golden("phase")) EXPECT_TRUE(has_line(got, l)) << "[" << l << "]";
}
