// The phase listings of the set-up that the full-listing fixtures do not
// reach: shift, size and strain models, codewords and phase extras,
// integrated-intensity blocks, propagation vectors, soft constraints, model
// kinds, magnetic domains, magnetic, rigid-body and symmetry-mode atoms,
// the symmetry listing and the site symmetry. Each case sets the state a
// control file would leave and compares the lines written.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/setup/phase_setup.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/kernel_contract.h"
#include "tests/refinement/setup/s1_test_support.h"

namespace {

namespace t = tessaro;
using setup_s1_test::ix;
using setup_s1_test::screen;
using Lines = std::vector<std::string>;

// Returned by reference, so a test seeds a slot through it and, after the listing call, reads back
// whatever the listing changed, as the clamping and repair cases do. The pattern number defaults
// to 1, the pattern that SetUp makes the phase contribute to.
float& val(int p, int slot, int n = 1) { return t::phase_pattern_parameters.value(p, slot, n); }
// The code that goes with the same slot and pattern as val, so a value and its code are set with
// equal slot numbers.
float& cod(int p, int slot, int n = 1) { return t::phase_pattern_parameters.code(p, slot, n); }

// A run of one phase contributing to pattern 1, nothing written yet.
class SetupPhaseListings : public setup_s1_test::SetupRun {
 protected:
  // The framework runs this before each test, and the table-driven tests call it again by hand for
  // each case. It therefore has to bring back the whole starting state: a value, flag or written
  // line left over from one case would spoil the exact line numbers and sizes expected in the
  // next.
  void SetUp() override {
    start();
    t::reset_phase_setup_state();
    // Without a contribution to the pattern list_phase_codewords returns before it writes a line,
    // which CodewordsSkipAPhaseOutsideThePattern checks by setting this back to 0.
    t::phase_control.ph_contr(1)(1) = 1;
    t::phase_control.nat(1) = 0;
    t::magdom(1) = t::Magdom_Type{};
    // Index 0 leaves the phase without magnetic domains; ChiralDomainsListBothPopulations sets it
    // to 1 before it fills the domain record.
    t::phase_control.magdom_index(1) = 0;
    // The expected lines print 0.00000 for each slot a test does not seed, so the values and codes
    // have to start at zero here.
    t::phase_pattern_parameters.clear();
    t::atom_parameters.clear();
    t::propagation_vectors.clear();
  }
  // Lines of the listing (7) or summary (8) written so far.
  static Lines out() { return lines_of(7); }
  static Lines sum() { return lines_of(8); }
  // The index of the first line equal to s, or -1.
  static int find(const Lines& l, const std::string& s) {
    // The match is exact, blanks included: a line that differs by one trailing blank counts as
    // absent. Expected strings therefore keep the full padding of the written format, above all
    // where a test asserts that the result is -1.
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i] == s) return static_cast<int>(i);
    return -1;
  }
  // Names atom a, counted from 1, and stores the values in consecutive slots from slot 1. In the
  // magnetic listings these print as x, y, z, B and occupation, then the moment components. Slots
  // past the end of the list keep what they held, and an empty list sets just the label and type.
  static void atom(int a, const char* label, const char* typ, std::initializer_list<float> values) {
    t::atom_texts.label[ix(a)] = label;
    t::atom_texts.typ[ix(a)] = typ;
    int s = 1;
    for (float v : values) t::atom_parameters.value(a, s++) = v;
  }
};

// ---------------------------------------------------------------------------
// Shift models
// ---------------------------------------------------------------------------

TEST_F(SetupPhaseListings, ShiftModelConditionsSorryLineAndOverflowingModelNumber) {
  auto& m = t::phase_model_state;
  // A negative model number brings the list of hkl conditions. Model -2 lists two of them here, as
  // size model -5 lists five further down.
  m.mods(1) = -2;
  m.shift_cond_n(1)[0] = {0, 0, 0, 0, 0};
  // The five numbers are the factors of H, K and L, the multiple of n and the offset, so {1, 0, 0,
  // 2, 0} prints as 1H + 0K + 0L = 2n +/- 0.
  m.shift_cond_n(1)[1] = {1, 0, 0, 2, 0};
  // Condition i, counted from 0, takes its parameter from slot 64 + i. The value goes to slot 64
  // and the code to slot 65, so each printed row shows one seeded number and one zero, and a shift
  // by one slot would show up in both rows.
  val(1, 64) = 0.5f;
  cod(1, 65) = 21.0f;
  val(1, 38) = 0.125f;
  cod(1, 38) = 31.0f;
  t::list_shift_model(1, 1);
  const Lines l = out();
  ASSERT_GE(l.size(), 3u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], " => The -2th model for hkl-dependent Shift is used");
  // The general shift parameters start at slot 38 and are listed apart from the parameters of the
  // conditions, with their codes on the line below.
  const int k = find(l, " => Shift parameters:    0.12500   0.00000   0.00000");
  ASSERT_GE(k, 1);
  EXPECT_EQ(l[k - 1], "");
  EXPECT_EQ(l[k + 1], "              Codes :   31.00000   0.00000   0.00000");
  const int c = find(l, " => Shift conditions and shift parameters");
  ASSERT_GE(c, 0);
  ASSERT_EQ(static_cast<int>(l.size()), c + 3);  // both conditions, the void one too
  EXPECT_EQ(l[c + 1], "     0H +   0K +   0L =   0n +/-   0 ;    Shift-param:     0.50000  Code:      0.000");
  EXPECT_EQ(l[c + 2], "     1H +   0K +   0L =   2n +/-   0 ;    Shift-param:     0.00000  Code:     21.000");
  // The axis line belongs to the models that use a direction, such as -1 in the table below; a
  // model with conditions must not print it, not even with a zero axis.
  EXPECT_EQ(find(l, " => Shift-cos(1) or Shift-sin(-1) axis:   0.0000  0.0000  0.0000"), -1);
}

TEST_F(SetupPhaseListings, ShiftModelTable) {
  struct Case {
    int mods;
    std::string model_line, first_description;
    bool axis;
  };
  // The model number is written in a field two characters wide. -1 and 7 fit, while 105 and -102
  // need three and four characters and come out as two asterisks, though their descriptions are
  // still chosen from the full number. Model 7 has no description and gets the apology line
  // instead.
  const Case cases[] = {
      {-1, " => The -1th model for hkl-dependent Shift is used", " => Uniaxial shifts along a direction [S1,S2,S3] ",
       true},
      {7, " => The  7th model for hkl-dependent Shift is used", " ==> Sorry, no shift model available!   7", false},
      {105, " => The **th model for hkl-dependent Shift is used",
       " =>  Shifts of Bragg reflections according to the expressions: ", false},
      {-102, " => The **th model for hkl-dependent Shift is used",
       " =>  Shifts of Bragg reflections according to the expressions: ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mods);
    SetUp();
    t::phase_model_state.mods(1) = c.mods;
    // The same axis is set for each case, so that a missing axis line is the result of the model
    // number and not of an axis left at zero.
    t::phase_pattern_state.shift_axis(1) = {0.0f, 0.0f, 1.0f, 0.0f};
    t::list_shift_model(1, 1);
    const Lines l = out();
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(l[1], c.model_line);
    EXPECT_EQ(l[3], c.first_description);
    EXPECT_NE(find(l, "              Codes :    0.00000   0.00000   0.00000"), -1);
    // Compares presence with expectation in one step: the line has to be found where axis is true
    // and has to be missing where it is false.
    EXPECT_EQ(find(l, " => Shift-cos(1) or Shift-sin(-1) axis:   0.0000  0.0000  1.0000") != -1, c.axis);
    EXPECT_EQ(find(l, " => Shift conditions and shift parameters"), -1);
  }
}

TEST_F(SetupPhaseListings, ShiftModelZeroWritesNothing) {
  // The model number is not set in this test, so the result rests on the run start leaving mods at
  // 0.
  t::list_shift_model(1, 1);
  EXPECT_TRUE(out().empty());
}

// ---------------------------------------------------------------------------
// Size and strain models
// ---------------------------------------------------------------------------

TEST_F(SetupPhaseListings, SizeModelsByCode) {
  struct Case {
    int model, str;
    Lines expected;  // the whole listing
  };
  // The rows cover no model, a number without a description (23), a number too wide for its
  // two-character field (-12 and -16), str at 2, which silences the listing even for a valid
  // model, a model with an axis, and one with spherical-harmonic coefficients.
  const Case cases[] = {
      {0, 0, {}},
      {23, 0, {" => The 23th model for size is used", ""}},
      {-12, 1, {" => The **th model for size is used", ""}},
      {5, 2, {}},  // Str >= 2: nothing
      {1,
       0,
       {" => The  1th model for size is used", "", " => Platelet-like size effect: Lorentzian FWHM",
        "    modeled as HL*cos(theta)=Y + e cos(Phi), Y is the isotropic part",
        "    e is the anisotropic component and Phi=[hkl]^[uvw]",
        " => Platelet(1) or Needle(-1) axis:   0.0000  0.0000  1.0000", ""}},
      {-16,
       0,
       {" => The **th model for size is used", "", " => Coefficients of Spherical Harmonics for anisotropic size ",
        "    broadening for a trigonal lattice (hexagonal setting)",
        "    Y00        Y20         Y40        Y43-        Y60       Y63       Y66+",
        "   0.250000   0.000000   0.000000   0.000000   0.000000   0.000000   0.000000",
        "   111.0000     0.0000     0.0000     0.0000     0.0000     0.0000     0.0000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    SetUp();
    t::phase_pattern_state.size_model(1) = c.model;
    t::phase_control.str(1) = c.str;
    t::phase_pattern_state.size_axis(1) = {0.0f, 0.0f, 1.0f, 0.0f};
    // Slot 51 is the first size coefficient. It is seeded for each case but printed in the
    // expected lines of model -16 alone, as the first column: the value with six decimals, the
    // code with four.
    val(1, 51) = 0.25f;
    cod(1, 51) = 111.0f;
    t::list_size_model(1, 1);
    EXPECT_EQ(out(), c.expected);
  }
}

TEST_F(SetupPhaseListings, AntiphaseSizeConditionsUseSlotsFromFiftyOne) {
  t::phase_pattern_state.size_model(1) = -5;
  // The five conditions differ in their last number alone, so the offset 4 in the expected row
  // proves that it is the fifth one.
  for (int i = 0; i < 5; ++i) t::phase_model_state.size_cond_n(1)[static_cast<std::size_t>(i)] = {1, 1, 0, 2, i};
  // The second set of indices for the fifth condition is appended to its row as the additional
  // condition.
  t::phase_model_state.size_cond_hkl(1)[4] = {1, 0, 2};
  // Size parameters of the conditions run on from slot 51, so the fifth condition reads 51 + 4 =
  // 55 for both its value and its code.
  val(1, 55) = 3.5f;
  cod(1, 55) = 41.0f;
  t::list_size_model(1, 1);
  const Lines l = out();
  const int h = find(l, " => Size-Broadening hkl-conditions and corresponding size parameter (p=1000/D): ");
  ASSERT_GE(h, 9);  // model line, empty line, seven description lines and an empty line before it
  EXPECT_EQ(l[h - 1], "");
  // The heading and its five conditions close the listing: h + 6 lines in all, with the last
  // condition at h + 5.
  ASSERT_EQ(static_cast<int>(l.size()), h + 6);
  EXPECT_EQ(l[h + 5],
            "     1H +   1K +   0L =   2n +/-   4 ;    Size-param:     3.50000  Code:     41.000  Additional "
            "condition:  1  0  2");
}

TEST_F(SetupPhaseListings, StrainModelsOnlyWithStrZero) {
  struct Case {
    int model, str;
    Lines head;
  };
  // Model 12 has a number line but no description. Model 7 is tried with str at 1, -1 and 0 and
  // writes lines for 0 alone, so any other value, of either sign, suppresses the block; this
  // differs from the size models, which are still listed with str at 1.
  const Case cases[] = {
      {12, 0, {" => The 12th model for strain is used", ""}},
      {7, 1, {}},
      {7, -1, {}},
      {7,
       0,
       {" => The  7th model for strain is used", "", " => Uniaxial strain along a direction [S1,S2,S3] ",
        "    Gaussian FWHM= P.E.cos(Phi)", "    where E is the refined parameter and Phi=[hkl]^[S1,S2,S3]",
        "    P = 180/pi*sqrt(8 Ln2) 1.E-03 tan(theta)", "", " => Microstrain axis:   0.0000  0.0000  0.0000", ""}},
  };
  for (const Case& c : cases) {
    // Makes one number that tells the cases apart in a failure message: 120, 71, 69 and 70.
    SCOPED_TRACE(c.model * 10 + c.str);
    SetUp();
    t::phase_pattern_state.strain_model(1) = c.model;
    t::phase_control.str(1) = c.str;
    t::list_strain_model(1, 1);
    EXPECT_EQ(out(), c.head);
  }
}

// ---------------------------------------------------------------------------
// Codewords and phase extras
// ---------------------------------------------------------------------------

TEST_F(SetupPhaseListings, CodewordsSkipAPhaseOutsideThePattern) {
  // Takes back the contribution that SetUp gave, so an empty listing can only come from this flag.
  t::phase_control.ph_contr(1)(1) = 0;
  t::list_phase_codewords(1, 1);
  EXPECT_TRUE(out().empty());
}

TEST_F(SetupPhaseListings, CodewordBlocksByStr) {
  struct Case {
    int str, strain_model;
    bool strain_heading, anisotropic_m3m, size_block;
  };
  // With str at 1 the generalized strain block is written, with 2 the size block and with 3 both.
  // Strain model 14 replaces the general strain heading by the S_HKL block of its Laue class.
  const Case cases[] = {
      {1, 0, true, false, false},
      {1, 14, false, true, false},
      {2, 0, false, false, true},
      {3, 0, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.str * 100 + c.strain_model);
    SetUp();
    t::phase_control.str(1) = c.str;
    t::phase_pattern_state.strain_model(1) = c.strain_model;
    // Slot 18 holds the first anisotropic strain term, so its code has to appear in the S_400
    // column of the m3m block.
    cod(1, 18) = 121.0f;
    t::list_phase_codewords(1, 1);
    const Lines l = out();
    // Str other than 0 prints zeros for the profile block's strain codewords.
    EXPECT_NE(find(l, " => Strain parameters        :    0.000   0.000   0.000"), -1);
    EXPECT_EQ(find(l, " => Generalized Strain parameters and codes") != -1, c.strain_heading);
    const int m = find(l, " => Generalized S_HKL Strain parameters and codes for Laue Class  m3m ");
    EXPECT_EQ(m != -1, c.anisotropic_m3m);
    // The block is missing in three of the four cases; m is then -1 and the offsets below would
    // point at unrelated lines at the top of the listing.
    if (m != -1) {
      ASSERT_GE(static_cast<int>(l.size()), m + 4);
      EXPECT_EQ(l[m + 1], "        S_400         S_220");
      EXPECT_EQ(l[m + 3], "      121.0000        0.0000");
    }
    EXPECT_EQ(find(l, " => Generalized Size parameters and codes") != -1, c.size_block);
  }
}

TEST_F(SetupPhaseListings, SymmetryModeAmplitudesClampedToTheirLimit) {
  t::phase_control.jbt(1) = 6;
  t::phase_control.furth(1) = 2;
  // The limit counts once this flag is set; a limit stored in max_amplitude without it is not what
  // the second half of the test describes, where the modes are reported as not constrained.
  t::atom_state.max_amplitude_given(1) = true;
  t::phase_parameters.max_amplitude(1) = 0.5f;
  // Mode amplitudes start at slot 98. With a limit of 0.5 the interval is -0.5 to 0.5, so 0.7 is
  // cut to 0.5 in the stored parameter itself, not just in the printed text, while -0.2 lies
  // inside and stays.
  val(1, 98) = 0.7f;
  val(1, 99) = -0.2f;
  t::list_phase_codewords(1, 1);
  EXPECT_NE(find(out(), " => Amplitudes of symmetry modes limited to interval: ( -0.5000  0.5000 )"), -1);
  EXPECT_FLOAT_EQ(val(1, 98), 0.5f);
  EXPECT_FLOAT_EQ(val(1, 99), -0.2f);

  // A fresh state drops the limit and its flag from the first half, so the same amplitude of 0.7
  // now has to survive unchanged.
  SetUp();
  t::phase_control.jbt(1) = 6;
  t::phase_control.furth(1) = 1;
  val(1, 98) = 0.7f;
  t::list_phase_codewords(1, 1);
  EXPECT_NE(find(out(), " => Amplitudes of symmetry modes not constrained "), -1);
  EXPECT_FLOAT_EQ(val(1, 98), 0.7f);
}

TEST_F(SetupPhaseListings, TimeOfFlightCodewordsThenThermalLineBeforeLambdaTwo) {
  // This pattern kind selects the time-of-flight wording of the codewords, in which the strain
  // parameters are written as s2, s1, s0 and the thermal terms get a line of their own.
  t::pattern_control.uni(1) = 1;
  t::phase_state.npr(1)(1) = 10;
  // This flag asks for the U, V, W codes of the second wavelength, which have to come after the
  // thermal line.
  t::control_file_head.ratio_negative(1) = 1;
  cod(1, 60) = 11.0f;
  t::list_phase_codewords(1, 1);
  const Lines l = out();
  const int s = find(l, " => Codewords - Strain parameters s2,s1,s0:      0.00000     0.00000     0.00000");
  ASSERT_GE(s, 0);
  EXPECT_EQ(l[s + 1], "");
  ASSERT_GE(static_cast<int>(l.size()), s + 4);
  // The thermal line is a text part padded to 79 characters and then four fields of ten, 119
  // characters in all. The title ends at character 54, so the code of slot 60 has to start exactly
  // at position 79.
  EXPECT_EQ(l[s + 2].size(), 79u + 40u);
  EXPECT_EQ(l[s + 2].substr(0, 54), " => Codewords - Thermal alpha0t,beta0t,alpha1t,beta1t ");
  EXPECT_EQ(l[s + 2].substr(79), "   11.0000    0.0000    0.0000    0.0000");
  EXPECT_EQ(l[s + 3], " => CU2,CV2,CW2 for lambda(2) :   0.000   0.000   0.000");
}

TEST_F(SetupPhaseListings, StrainModelNineGetsAdditionalAndLorentzianLines) {
  // Model 9 replaces the generalized strain heading by its own block of additional parameters, and
  // with profile function 7 a Lorentzian coefficient from slot 33 follows as a value and its code
  // on one line.
  t::phase_pattern_state.strain_model(1) = 9;
  t::phase_state.npr(1)(1) = 7;
  val(1, 33) = 0.25f;
  cod(1, 33) = 31.0f;
  t::list_phase_codewords(1, 1);
  const Lines l = out();
  EXPECT_NE(find(l, " => Additional strain parameters and codes: "), -1);
  const int k = find(l, " =>  Lorentzian strain coeff.+ code ");
  ASSERT_GE(k, 0);
  EXPECT_EQ(l[k + 1], "       0.25000      31.00000");
  EXPECT_EQ(find(l, " => Generalized Strain parameters and codes"), -1);
}

// ---------------------------------------------------------------------------
// Integrated intensities: scale factors, domain fractions
// ---------------------------------------------------------------------------

TEST_F(SetupPhaseListings, DomainFractionLinesByCount) {
  struct Case {
    int domains;
    Lines fraction_lines;  // the lines between the scale line and the extinction block
  };
  // One fraction fewer than the number of domains is printed, since 8 domains give seven values,
  // six on the first line and the seventh on a continuation line. A single domain still writes its
  // heading but no values, and 25 domains write no fraction lines.
  const Case cases[] = {
      {1, {"", " => Domain Fractions ( 1: 5): "}},
      {8,
       {"", " => Domain Fractions ( 1: 6):    0.100   0.200   0.300   0.400   0.500   0.600",
        "                     ( 7:12):    0.700"}},
      {25, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.domains);
    SetUp();
    t::phase_control.irf(1)(1) = 4;
    t::phase_control.n_domains(1) = c.domains;
    // The first seven fractions are not stored in consecutive slots; this list gives their order.
    // The seeded values rise by 0.1, so a wrong slot would break the sequence: the seventh, in
    // slot 21, has to print as 0.700.
    const int slots[] = {2, 3, 4, 5, 12, 20, 21};
    for (int i = 0; i < 7; ++i) val(1, slots[i]) = 0.1f * static_cast<float>(i + 1);
    val(1, 1) = 2.0f;
    t::list_scale_extinction_cell(1, 1);
    const Lines l = out();
    const int s = find(l, " => Scale factor :    2.000");
    ASSERT_GE(s, 2);
    int e = 0;
    // Finds the first line that begins with the extinction title; rfind with position 0 tests the
    // prefix, because the rest of that line holds numbers.
    while (e < static_cast<int>(l.size()) &&
           l[static_cast<std::size_t>(e)].rfind(" => Extinction  parameters: ", 0) != 0)
      ++e;
    ASSERT_GT(e, s);
    // The slice starts after the scale line and stops short of the line just ahead of the
    // extinction title, which is the separator of that block and not part of the fractions.
    EXPECT_EQ(Lines(l.begin() + s + 1, l.begin() + e - 1), c.fraction_lines);
  }
}

TEST_F(SetupPhaseListings, SevenScaleFactorsGiveTwoFullLines) {
  t::run_control.cry = 4;
  // Scale factors are printed six to a line and each line is filled up, so 7 factors need two
  // lines, numbered 1 to 12, and no third line from 13 to 18.
  t::phase_pattern_state.num_scalefact(1)(1) = 7;
  // Slot 25 shows up as the twelfth entry, so the second line is read from the parameters even for
  // the places beyond the seventh factor.
  val(1, 25) = 3.0f;
  t::list_scale_extinction_cell(1, 1);
  const Lines l = out();
  EXPECT_NE(find(l,
                 " => Scale factors ( 7:12) :  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  "
                 "0.000000E+00  0.300000E+01"),
            -1);
  EXPECT_EQ(find(l,
                 " => Scale factors (13:18) :  0.000000E+00  0.000000E+00  0.000000E+00  0.000000E+00  "
                 "0.000000E+00  0.000000E+00"),
            -1);
}

TEST_F(SetupPhaseListings, FixedScaleProfileMatchingClearsARefinedScaleCode) {
  t::phase_control.jbt(1) = -2;
  // A code this close to zero does not count as refined: no message goes to the screen and the
  // code is left as it is.
  cod(1, 1) = 1.0e-8f;
  t::list_scale_extinction_cell(1, 1);
  EXPECT_TRUE(screen().empty());
  EXPECT_FLOAT_EQ(cod(1, 1), 1.0e-8f);
  // A real code conflicts with a scale that this kind of profile matching keeps fixed, so the
  // listing reports the phase on the screen and sets the stored code to zero.
  cod(1, 1) = 11.0f;
  t::list_scale_extinction_cell(1, 1);
  ASSERT_EQ(screen().size(), 1u);
  EXPECT_NE(screen()[0].find(" Scale factor fixed for phase:"), std::string::npos);
  EXPECT_EQ(cod(1, 1), 0.0f);
}

// ---------------------------------------------------------------------------
// Peak-shape extras
// ---------------------------------------------------------------------------

TEST_F(SetupPhaseListings, MarchDollaseOneMovesOnlyWhenRefined) {
  t::pattern_control.nor(1) = 1;
  // In the March-Dollase model a coefficient of 1 means no preferred orientation. A refinement
  // starting there is moved to 0.999, while the same value with a code too small to count as
  // refined stays at exactly 1.
  val(1, 12) = 1.0f;
  cod(1, 12) = 11.0f;
  t::adjust_march_dollase_start(1, 1);
  EXPECT_FLOAT_EQ(val(1, 12), 0.999f);
  val(1, 12) = 1.0f;
  // A code of 0.1 is not zero, yet it is still treated as not refined, so the test for refinement
  // uses a threshold and not a comparison with zero.
  cod(1, 12) = 0.1f;
  t::adjust_march_dollase_start(1, 1);
  EXPECT_FLOAT_EQ(val(1, 12), 1.0f);
}

TEST_F(SetupPhaseListings, NegativeXOrYOfFunctionSevenSetToOneThousandth) {
  struct Case {
    int npr, uni;
    bool shape_lines, repaired;
  };
  // Function 7 repairs negative values for both pattern kinds but prints the shape lines only for
  // kind 0. Function 12 prints the same shape lines and leaves a negative value alone, so printing
  // and repairing are decided separately.
  const Case cases[] = {{7, 1, false, true}, {7, 0, true, true}, {12, 0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.npr * 10 + c.uni);
    SetUp();
    t::phase_state.npr(1)(1) = c.npr;
    t::pattern_control.uni(1) = c.uni;
    // One of the two values is negative and the other positive, so the checks below show that the
    // repair touches the negative one alone.
    val(1, 15) = -0.01f;
    val(1, 16) = 0.02f;
    t::list_peak_shape_extras(1, 1);
    const Lines l = out();
    EXPECT_EQ(find(l, "    S_L is source width/detector distance") != -1, c.shape_lines);
    EXPECT_FLOAT_EQ(val(1, 15), c.repaired ? 0.001f : -0.01f);
    EXPECT_FLOAT_EQ(val(1, 16), 0.02f);
    // One repaired value writes two lines to the screen; a case without repair must leave the
    // screen empty.
    EXPECT_EQ(screen().size(), c.repaired ? 2u : 0u);
  }
}

TEST_F(SetupPhaseListings, SplitPseudoVoigtAfterLambdaTwoAndMultiAxialTable) {
  t::phase_state.npr(1)(1) = 11;
  t::control_file_head.ratio_negative(1) = 1;
  t::pattern_control.nor(1) = 3;
  // Two axes with 20 integration steps; the listing prints this pair under the multi-axial title
  // as 2 and 20.
  t::phase_pattern_state.naxes(1)(1) = 2;
  t::phase_pattern_state.n_int_steps(1)(1) = 20;
  t::pref_axis(1, 1, 2, 1) = 1.0f;
  // Slots 87 and 88 belong to the second axis. Its row prints value and code of the first slot and
  // then value and code of the second, so 0.8000 is followed by a zero code, and 0.0000 by 41.000.
  val(1, 87) = 0.8f;
  cod(1, 88) = 41.0f;
  t::list_peak_shape_extras(1, 1);
  const Lines l = out();
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(l[0], " => U2,V2,W2 for lambda(2) :   0.00000   0.00000   0.00000");
  EXPECT_EQ(l[1].substr(0, 50), " => Split pV right halfwidth parameters Ur,Vr,Wr: ");
  EXPECT_EQ(l[4], " =>  March-Dollase multi-axial model for preferred orientation (naxes, NOrstp)");
  EXPECT_EQ(l[5], "     2    20");
  EXPECT_EQ(l[8], "  1.00  0.00  0.00      0.8000    0.000      0.0000   41.000");
}

// ---------------------------------------------------------------------------
// Propagation vectors and soft constraints
// ---------------------------------------------------------------------------

TEST_F(SetupPhaseListings, AugmentedPropagationVectorsMarkTheEquivalentOpposite) {
  namespace cs = klvr_crystallographic_symmetry;
  // P 1 has no operator that turns k into -k, so the two are equivalent only when they differ by a
  // whole reciprocal-lattice vector.
  cs::set_spacegroup("P 1", t::phase_space_groups(1));
  t::phase_control.nvk(1) = 4;
  t::nvk_negative(1) = 'Y';
  // The last two vectors are the opposites of the first two, in the same order, as the augmented
  // list holds them. 0.5 and -0.5 differ by 1 and are equivalent, so the third vector is marked as
  // not used; 0.1 and -0.1 differ by 0.2, so the fourth stays in use.
  const float k[4][3] = {{0.5f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}, {-0.5f, 0.0f, 0.0f}, {-0.1f, 0.0f, 0.0f}};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) t::propagation_vectors.value(c + 1, i + 1, 1) = k[i][c];
  // The arguments are component, vector and phase, so this code has to appear in the first column
  // of the code line for vector 2.
  t::propagation_vectors.code(1, 2, 1) = 21.0f;
  t::list_propagation_vectors(1);
  const Lines l = out();
  ASSERT_EQ(l.size(), 13u);
  EXPECT_EQ(l[1], " => The list of [K] vectors has been augmented with [-K]");
  EXPECT_EQ(l[4],
            " => Number of propagation vectors [K]+[-K] =   4 -> The effective number may be lower if some Ks are "
            "equivalent to -K");
  EXPECT_EQ(l[5], " => Vector [K]:   1  0.5000  0.0000  0.0000");
  EXPECT_EQ(l[8], "          Code:   2   21.00    0.00    0.00");
  EXPECT_EQ(l[9], " => Vector [K]:   3 -0.5000  0.0000  0.0000 -> Not used (eq. to a previous k-vector)");
  EXPECT_EQ(l[11], " => Vector [K]:   4 -0.1000  0.0000  0.0000");
  // The flags are counted from 1 like the vectors: 1 for the first vector, which equals its
  // opposite up to a lattice vector, and 0 for the second.
  const auto& eq = t::k_equiv_minus_k(1);
  EXPECT_EQ(eq[1], 1);
  EXPECT_EQ(eq[2], 0);
}

TEST_F(SetupPhaseListings, SinglePropagationVectorHeader) {
  namespace cs = klvr_crystallographic_symmetry;
  cs::set_spacegroup("P 1", t::phase_space_groups(1));
  t::phase_control.nvk(1) = 1;
  // With N the list is not augmented, so both the remark on -K and the longer count line are
  // dropped and four lines remain.
  t::nvk_negative(1) = 'N';
  t::list_propagation_vectors(1);
  const Lines l = out();
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[1], " => Number of propagation vectors [K] =   1");
  EXPECT_EQ(l[2], " => Vector [K]:   1  0.0000  0.0000  0.0000");
  // A zero vector is its own opposite, so the flag is set without help from a lattice translation.
  EXPECT_EQ(t::k_equiv_minus_k(1)[1], 1);
}

TEST_F(SetupPhaseListings, DistanceOperatorsFromBothTables) {
  struct Case {
    int code;
    std::string line;
  };
  // Codes up to 24 use the first operator table and larger ones the hexagonal table, with a minus
  // sign for the operator combined with inversion. So -1 prints as number 1 + 24 = 25, 26 as 26 -
  // 24 = 2, and -26 as 2 + 12 = 14.
  const Case cases[] = {
      {-1, "     (25)     (-x,-y,-z) + {  0.0000  0.0000  0.5000}"},
      {26, "     ( 2) (  -y, x-y, z) + {  0.0000  0.0000  0.5000}"},
      {-26, "     (14) (   y,-x+y,-z) + {  0.0000  0.0000  0.5000}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetUp();
    // The number of distance constraints has to agree with the length of the list filled below,
    // which is entry 0 because the phase is number 1.
    t::phase_control.dis(1) = 1;
    auto& d = t::phase_state.dis[0];
    d.assign(1, {});
    d[0].labels[0] = rt::FixedText<4>("Fe1");
    d[0].labels[1] = rt::FixedText<4>("O2");
    d[0].op = c.code;
    d[0].trans = {0.0f, 0.0f, 0.5f};
    d[0].value = 2.0f;
    d[0].sigma = 0.01f;
    t::list_soft_constraints(1);
    const Lines l = out();
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[1], " => Constraints on distances for phase  1");
    EXPECT_EQ(l[3], "    Distance between Fe1  and O2   is   2.00000 with standard error:   0.01000");
    EXPECT_EQ(l[6], c.line);
    const Lines s = sum();
    ASSERT_EQ(s.size(), 3u);
    // The summary does not repeat the symmetry operator of the constraint; it refers the reader to
    // the output file, where it is the last line.
    EXPECT_EQ(s[2], "    (See output file *.OUT for symmetry details)");
  }
}

TEST_F(SetupPhaseListings, MomentConstraintsOnlyWriteNoSymmetryNote) {
  // A moment constraint names one atom and has no operator, so the summary needs no reference to
  // symmetry details. The listing surrounds its heading with empty lines, which the summary leaves
  // out.
  t::phase_control.mom(1) = 1;
  auto& m = t::phase_state.mom[0];
  m.assign(1, {});
  m[0].name = rt::FixedText<2>("M1");
  m[0].value = 3.5f;
  m[0].sigma = 0.1f;
  t::list_soft_constraints(1);
  EXPECT_EQ(out(), (Lines{"", " => Constraints on magnetic moments for phase  1", "",
                          "    Moment of M1 is    3.500 with standard error:  0.10000", ""}));
  EXPECT_EQ(sum(), (Lines{" => Constraints on magnetic moments for phase  1",
                          "    Moment of M1 is    3.500 with standard error:  0.10000", ""}));
}

// ---------------------------------------------------------------------------
// Model kinds, profile matching, magnetic domains
// ---------------------------------------------------------------------------

TEST_F(SetupPhaseListings, VariableScaleProfileMatchingNeedsIrfTwo) {
  t::phase_control.jbt(1) = -3;
  t::phase_control.irf(1)(1) = 2;
  t::list_profile_matching(1, 1);
  EXPECT_EQ(out(), (Lines{" => Profile Matching (variable scale)", " => Input data if irf=2: F(H)^2"}));
  EXPECT_EQ(sum(), (Lines{" => Profile Matching (variable scale) for phase: 1"}));

  SetUp();
  t::phase_control.jbt(1) = -3;
  t::phase_control.irf(1)(1) = 0;
  // The combination is refused by a stop. stop_text runs the call and hands back the stop message,
  // so the test goes on and can look at the explanation already sent to the screen.
  EXPECT_EQ(setup_s1_test::stop_text([] { t::list_profile_matching(1, 1); }), " Illegal JBT and IRF ");
  ASSERT_GE(screen().size(), 3u);
  EXPECT_EQ(screen()[1], "  If ABS(JBT)=3 then IRF must be = 2");
}

TEST_F(SetupPhaseListings, ModelKindLinesToListingAndSummary) {
  t::phase_control.jbt(1) = 15;
  t::phase_control.irf(1)(1) = -4;
  // A str of 3 is not kept for this phase: the call has to set it back to 0, as the last check
  // confirms, because later steps read the same field.
  t::phase_control.str(1) = 3;
  t::phase_control.hel(1) = 1;
  t::list_phase_model_kind(1, 1);
  EXPECT_EQ(out(),
            (Lines{" => Integrated intensities or Flipping Ratios as observations for phase:  1",
                   "    Partial Structure Factors, Fp=A+iB, read from file", " => Modulated structure description",
                   " => Crystal+Magnetic Structure or Magnetic Form-Factor Refinement",
                   " => Fourier coefficients: S=1/2 (m1 u+ i m2 v), with u.v=0",
                   "    ( -> M3(imag) or Phi(imag) is calculated to satisfy u.v=0 )"}));
  // The summary is a shortened copy: it leaves out the modulated-structure line and the remark on
  // u.v=0, and adds the phase number to the magnetic line.
  EXPECT_EQ(sum(), (Lines{" => Integrated intensities or Flipping Ratios as observations for phase:  1",
                          "    Partial Structure Factors, Fp=A+iB, read from file",
                          " => Crystal+Magnetic Structure or Magnetic Form-Factor Refinement for phase: 1",
                          " => Fourier coefficients: S=1/2 (m1 u+ i m2 v), with u.v=0"}));
  EXPECT_EQ(t::phase_control.str(1), 0);
}

TEST_F(SetupPhaseListings, VisualisationLineNeedsTheSecondControlLine) {
  t::phase_control.jvi(1) = 1;
  t::list_phase_output_files(1);
  EXPECT_TRUE(out().empty());
  SetUp();
  t::phase_control.jvi(1) = -12;
  // The request in jvi counts once this flag is set; the first half leaves it as SetUp does and
  // gets no line.
  t::phase_control.more(1) = 1;
  t::list_phase_output_files(1);
  EXPECT_EQ(out(), (Lines{" => Clusters of overlapped reflections is output for phase: 1"}));
}

TEST_F(SetupPhaseListings, ChiralDomainsListBothPopulations) {
  t::phase_control.magdom_index(1) = 1;
  auto& d = t::magdom(1);
  d.count = 1;
  // This adds the chirality line. Each domain then has a pair of populations and a pair of codes,
  // printed as stored: 0.75 and 0 are not scaled to a sum of 1.
  d.two_components = true;
  d.pop[0] = {0.75f, 0.0f};
  d.code[0] = {21.0f, 0.0f};
  t::phase_state.magdom_extra[0].dmat[0] = {1, 0, 0, 0, -1, 0, 0, 0, 1};  // by columns
  t::list_magnetic_domains(1, 1);
  EXPECT_EQ(out(), (Lines{" => Magnetic Domains read for phase: 1", "    Chirality domains are included for this phase",
                          "      Matrix of Magnetic Domain #: 1 -> Populations:       0.7500      0.0000  Codes:     "
                          "21.0000      0.0000",
                          "                       1   0   0", "                       0  -1   0",
                          "                       0   0   1"}));
  EXPECT_EQ(sum(), (Lines{" => Magnetic Domains read for phase: 1"}));
}

// ---------------------------------------------------------------------------
// Atom listings of magnetic, rigid-body and symmetry-mode phases
// ---------------------------------------------------------------------------

TEST_F(SetupPhaseListings, HelicalPhaseHeadingAndSecondLineLabels) {
  struct Case {
    int jbt, isy, hel;
    std::string heading1, label;
  };
  // The three rows reach the three column titles for the moment: Mr, Mi, Chi for the helical
  // description, Mom, Theta, Phase for jbt 5, and Mxr, Myr, Mzr otherwise. The label of the second
  // parameter line changes with them.
  const Case cases[] = {
      {-1, 0, 2,
       " Atom    Ntyp   R-Mag          x         y         z         B      occ.       Mr        Mi        Chi",
       "       "},
      {5, -2, 0,
       " Atom   Ntyp   R-Mag          x         y         z         B      occ.       Mom     Theta     Phase  ",
       "P9-15->"},
      {1, 0, 0, " Atom    Ntyp   R-Mag          x         y         z         B      occ.      Mxr       Myr       Mzr",
       " Imm-> "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jbt);
    SetUp();
    t::phase_control.jbt(1) = c.jbt;
    t::phase_control.isy(1) = c.isy;
    t::phase_control.hel(1) = c.hel;
    t::phase_control.nat(1) = 1;
    atom(1, "Fe1", "MFE3", {0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 2.0f});
    t::atom_state.mag[0] = 0;
    t::atom_state.vek[0] = 1;
    // Starts the flag of propagation vector 1 at a known 0, so the check at the end of the loop
    // can tell whether the listing set it.
    t::phase_state.kvec_magnetic(1)[1] = 0;
    t::list_magnetic_atoms(1);
    const Lines l = out();
    const int h = find(l, c.heading1);
    ASSERT_GE(h, 0);
    ASSERT_GE(static_cast<int>(l.size()), h + 6);
    EXPECT_EQ(l[h + 2].substr(0, 44), " Fe1    MFE3      0   1    0.10000   0.20000");
    // The second parameter line starts with 17 blanks and a label seven characters wide, which may
    // itself be blank, so the first 24 characters identify it whatever the numbers after it.
    EXPECT_EQ(l[h + 4].substr(0, 24), std::string(17, ' ') + c.label);
    EXPECT_EQ(t::phase_state.kvec_magnetic(1)[1], 0);  // Imag = 0 leaves the flag alone
  }
}

TEST_F(SetupPhaseListings, ModulatedAtomBranchesByNtype) {
  namespace cs = klvr_crystallographic_symmetry;
  // The listing also works out site multiplicities, for which it needs a space group. In P 1 a
  // position has no other images, hence the multiplicity of 1 checked at the end.
  cs::set_spacegroup("P 1", t::phase_space_groups(1));
  t::phase_control.jbt(1) = 15;
  t::phase_control.nat(1) = 2;
  atom(1, "Fe1", "FE", {0.1f, 0.2f, 0.3f, 0.5f, 1.0f});
  atom(2, "Fe2", "FE", {0.6f, 0.2f, 0.3f, 0.5f, 1.0f});
  // The two atoms have different types on purpose: the counts below are taken over both together,
  // so each optional kind of line has to appear just as often as the two types ask for.
  t::atom_texts.n_t[0] = 5;
  t::atom_texts.n_t[1] = 4;
  t::atom_state.nki[1] = 1;
  t::atom_parameters.value(2, 19) = 0.25f;
  t::list_magnetic_atoms(1);
  const Lines l = out();
  int mag = 0, betas = 0, formf = 0, depla = 0;
  for (const auto& s : l) {
    mag += s.rfind(std::string(16, ' ') + "Mag Par ", 0) == 0;
    betas += s.rfind(std::string(17, ' ') + "Betas: ", 0) == 0;
    formf += s.rfind(std::string(17, ' ') + "Formf: ", 0) == 0;
    if (s.rfind(std::string(17, ' ') + "depla: ", 0) == 0) {
      ++depla;
      // After 17 blanks and a seven-character label the first number fills characters 24 to 33,
      // and it has to be the value seeded in slot 19 of the second atom.
      EXPECT_EQ(s.substr(24, 10), "   0.25000");  // slots 19 .. 25 again
    }
  }
  EXPECT_EQ(mag, 1);
  EXPECT_EQ(betas, 0);
  EXPECT_EQ(formf, 2);
  EXPECT_EQ(depla, 1);
  EXPECT_EQ(t::phase_setup_state.atom_multiplicity[0], 1);
}

TEST_F(SetupPhaseListings, CrystalMagneticAtomBlocksByKindAndNtype) {
  namespace cs = klvr_crystallographic_symmetry;
  struct Case {
    const char* typ;
    int n_type, formf_pairs;
    bool description, sash_header, sash_indices;
  };
  // A multipolar atom writes five form-factor lines and its Slater exponents, an ordinary atom of
  // type 4 and a harmonic one of type 5 write two, and type 0 writes none and ends after its
  // codes.
  const Case cases[] = {
      {"MULT", 4, 5, true, false, false},
      {"FE", 4, 2, false, false, false},
      {"SASH", 5, 2, false, true, false},
      {"FE", 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typ) + std::to_string(c.n_type));
    SetUp();
    cs::set_spacegroup("P 1", t::phase_space_groups(1));
    t::phase_control.jbt(1) = 10;
    t::phase_control.nat(1) = 1;
    atom(1, "Fe1", c.typ, {0.1f, 0.2f, 0.3f, 0.5f, 1.0f});
    t::atom_texts.n_t[0] = c.n_type;
    t::atom_state.spc[0] = 1;
    // With a kind that is neither of the two known names the title of the harmonics is still
    // printed, but no index lines follow, even though n is 2.
    t::atom_state.sash_object[0].kind = "xyz";  // neither ylmp nor klj
    t::atom_state.sash_object[0].n = 2;
    t::atom_state.ff_object[0].ns = {1, 2, 3, 4, 5, 6};
    t::list_magnetic_atoms(1);
    const Lines l = out();
    int formf = 0;
    for (const auto& s : l) formf += s.rfind(std::string(17, ' ') + "Formf: ", 0) == 0;
    EXPECT_EQ(formf, c.formf_pairs);
    EXPECT_EQ(find(l, " Scattering density approximated by multipolar development ") != -1, c.description);
    if (c.description) {
      EXPECT_NE(find(l, " Exponents of Slater Functions (ns1,ns2,n1,n2,n3,n4):  1  2  3  4  5  6"), -1);
      EXPECT_EQ(l.back(), "                -> Angle:     0.0000    -> Axis:     0.0000    0.0000    0.0000");
    }
    bool header = false, indices = false;
    for (const auto& s : l) {
      header = header || s.rfind("Symmetry Adapted Spherical Harmonics: xyz ", 0) == 0;
      indices = indices || s.rfind("Indices of", 0) == 0;
    }
    EXPECT_EQ(header, c.sash_header);
    EXPECT_EQ(indices, c.sash_indices);
    if (c.n_type == 0) {
      EXPECT_EQ(l.size(), 5u);  // empty line, title, heading, atom line, codes
    }
  }
}

TEST_F(SetupPhaseListings, RigidBodyAnglesTurnedIntoRadians) {
  namespace cs = klvr_crystallographic_symmetry;
  cs::set_spacegroup("P 1", t::phase_space_groups(1));
  t::phase_control.jbt(1) = 4;
  t::phase_control.nat(1) = 3;
  // Slots 7, 8 and 15 hold the orientation angles of the group, slot 9 a distance, and slots 10
  // and 11 the internal angles of an atom given in spherical coordinates. All three atoms get the
  // same numbers, so any difference afterwards comes from deg and kind.
  const std::initializer_list<float> p = {0.0f, 0.0f,  0.0f,   1.0f, 1.0f, 0.0f, 90.0f, 45.0f,
                                          1.5f, 90.0f, 180.0f, 0.0f, 0.0f, 0.0f, 30.0f, 0.0f};
  atom(1, "C1", "C", p);
  atom(2, "C2", "C", p);
  atom(3, "C3", "C", p);
  // Atoms 1 and 2 belong to one rigid group, with atom 1 as its reference; atom 3 belongs to none.
  // The orientation angles are converted on the reference atom alone.
  t::atom_state.deg[0] = 1;
  t::atom_state.deg[1] = 1;
  t::atom_state.deg[2] = 0;
  t::atom_state.kind[0] = 0;
  t::atom_state.kind[1] = 1;
  t::list_rigid_body_phase(1);
  // This is pi/180, so 90 degrees become about 1.5708.
  const float r = 0.017453292519943295f;
  auto v = [](int a, int s) { return t::atom_parameters.value(a, s); };
  EXPECT_FLOAT_EQ(v(1, 7), 90.0f * r);
  EXPECT_FLOAT_EQ(v(1, 15), 30.0f * r);
  EXPECT_FLOAT_EQ(v(1, 10), 90.0f * r);
  EXPECT_FLOAT_EQ(v(2, 7), 90.0f);   // not the reference atom of its group
  EXPECT_FLOAT_EQ(v(2, 10), 90.0f);  // Cartesian: internal coordinates kept
  EXPECT_FLOAT_EQ(v(3, 7), 90.0f);   // free atom
  const Lines l = out();
  // Values are listed before the conversion, grouped atoms with three
  // decimals for the angles, a free atom with five.
  const std::string head = "   0.00000   0.00000   0.00000   1.00000   1.00000   0.00000";
  EXPECT_NE(find(l, " C1     C   " + std::string(12, ' ') + head + "    90.000    45.000    0    1"), -1);
  EXPECT_NE(find(l, " C3     C   " + std::string(12, ' ') + head + "  90.00000  45.00000    0    1"), -1);
  // Records that the stored angles are now in radians, so code that reads them later can tell the
  // unit without guessing from their size.
  EXPECT_TRUE(t::atom_state.rigid_angles_in_radians(1));
}

TEST_F(SetupPhaseListings, LimitsOfAnglesConvertedOnce) {
  namespace cs = klvr_crystallographic_symmetry;
  // The limits of an angle are turned into radians, as the angle is, in a
  // refinement as in both searches (annealing and Monte Carlo, and their
  // grid forms), whatever the limit line calls the parameter; a parameter
  // that is no angle keeps its limits whatever its name.
  struct Case {
    int cry, slot, kind;
    const char* name;
    bool angle;
  };
  // The slot and the kind decide, not the name or the run type. Slots 7, 8 and 15 are angles for
  // kind 0; slot 10 is one for kinds 0, 2 and 3, and slot 11 for kind 3 but not for kind 2.
  // "PhiIn_x" in slot 1 keeps its limits in spite of its name.
  const Case cases[] = {
      {3, 8, 0, "PhiIn_1", true},   {3, 7, 0, "Angle", true},     {-3, 15, 0, "CHI", true},
      {2, 7, 0, "THETA", true},     {2, 8, 0, "PHI", true},       {-2, 15, 0, "ChRGB_C1", true},
      {2, 10, 0, "theta_in", true}, {3, 11, 3, "torsion", true},  {2, 10, 2, "phi_cyl", true},
      {3, 11, 2, "zeta", false},    {2, 1, 0, "PhiIn_x", false},  {3, 9, 1, "ThRGB_xc", false},
      {0, 8, 0, "PHI", true},       {4, 10, 3, "Bond-ang", true}, {1, 9, 3, "dist", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " Cry " + std::to_string(c.cry) + " slot " + std::to_string(c.slot));
    SetUp();
    cs::set_spacegroup("P 1", t::phase_space_groups(1));
    t::run_control.cry = c.cry;
    t::run_control.nre = 1;
    t::phase_control.jbt(1) = 4;
    t::phase_control.nat(1) = 2;
    atom(1, "C1", "C", {});
    atom(2, "C11", "C", {});
    // Clears the parameter numbers of both atoms, so that the single slot set below is the only
    // link to parameter 3.
    for (int a = 1; a <= 2; ++a)
      for (int q = 1; q <= 16; ++q) t::atom_parameters.number(a, q) = 0;
    t::atom_state.deg[0] = 1;
    t::atom_state.deg[1] = 1;
    t::atom_state.kind[0] = c.kind;
    t::atom_state.kind[1] = c.kind;
    t::atom_parameters.number(1, c.slot) = 3;
    // The three limit lists run in parallel, one entry for each limit line. The unit flags start
    // empty, which means that nothing has been converted yet.
    t::tail_state.limit_param_number = {3};
    t::tail_state.limit_step = {10.0f};
    t::tail_state.limit_in_radians.clear();
    t::nampar(3) = rt::FixedText<20>(c.name);
    t::vlim1(3) = 0.0f;
    // For an angle the upper limit of 180 becomes about 3.14159 and the step of 10 about 0.17453;
    // otherwise both keep their numbers.
    t::vlim2(3) = 180.0f;
    t::list_rigid_body_phase(1);
    const float f = c.angle ? 0.017453292519943295f : 1.0f;
    EXPECT_FLOAT_EQ(t::vlim2(3), 180.0f * f);
    EXPECT_FLOAT_EQ(t::tail_state.limit_step[0], 10.0f * f);
    // The size is tested first because the list may still be empty when nothing was converted, and
    // reading entry 0 would then be invalid.
    EXPECT_EQ(t::tail_state.limit_in_radians.size() == 1u && t::tail_state.limit_in_radians[0], c.angle);
    int warnings = 0;
    for (const auto& l : out()) warnings += l.find("WARNING! (Angular parameters changed") != std::string::npos;
    EXPECT_EQ(warnings, c.angle ? 1 : 0);  // once, though both atoms are listed
  }
}

TEST_F(SetupPhaseListings, PolarisationVectorOfAnUnknownAtomIsWarned) {
  t::phase_control.jbt(1) = 6;
  t::phase_control.nat(1) = 2;
  atom(1, "Fe1", "FE", {});
  atom(2, "O2", "O", {});
  auto& as = t::atom_state;
  as.pol_rows = 2;
  // The table holds pol_rows rows for each possible phase, so its length has to be 2 times the
  // phase limit before pol_vector(row, phase) can be used.
  as.pol_vectors.assign(2 * t::limits::npht, {});
  as.n_vector_modes(1) = 2;
  as.pol_vector(1, 1).nm = 1;
  // No atom of the phase is called O1, so this row is still listed but then reported as not
  // applied, in the listing and on the screen.
  as.pol_vector(1, 1).atm = rt::FixedText<6>("O1");
  as.pol_vector(1, 1).irrep = rt::FixedText<12>("GM1+");
  as.pol_vector(1, 1).coeff = 1.0f;
  as.pol_vector(1, 1).v = {0.0f, 0.0f, 1.0f};
  as.pol_vector(2, 1).nm = 1;
  as.pol_vector(2, 1).atm = rt::FixedText<6>("O2");  // trailing blanks do not count
  // Without amplitudes the table of amplitudes consists of its heading alone, which is why that
  // heading is the last line.
  as.n_amplitudes(1) = 0;
  t::list_symmetry_modes(1);
  const Lines l = out();
  EXPECT_EQ(l[4], " NumMode    Atom_Label    Mode_label              Vx        Vy        Vz       Coeff");
  EXPECT_EQ(l[5], "       1        O1            GM1+            0.000000  0.000000  1.000000    1.000000");
  const int w = find(l, "  W A R N I N G! The following polarisation vector contribution not applied ");
  ASSERT_GE(w, 0);
  EXPECT_EQ(l[w + 1], "       1        O1            GM1+            0.000000  0.000000  1.000000");
  EXPECT_EQ(l[w + 2], "  The atom label O1     is not in the asymmetric unit! ");
  EXPECT_EQ(find(l, "  The atom label O2     is not in the asymmetric unit! "), -1);
  ASSERT_EQ(screen().size(), 1u);
  EXPECT_EQ(screen()[0], "  W A R N I N G! The atom label O1     is not in the asymmetric unit! ");
  EXPECT_EQ(l.back(), "   Amplitude_Name         Amplitude_value      Refinement_code     ");
}

// ---------------------------------------------------------------------------
// Symmetry listing and site symmetry
// ---------------------------------------------------------------------------

TEST_F(SetupPhaseListings, SymmetryOfPMinusOneAndOfHexagonalOperatorsRead) {
  namespace cs = klvr_crystallographic_symmetry;
  auto& spg = t::phase_space_groups(1);
  // Both the space-group record and its symbol are needed: the record supplies multiplicity and
  // lattice, the symbol is the text shown in the title.
  cs::set_spacegroup("P -1", spg);
  t::phase_state.sg_symbol(1) = rt::FixedText<20>("P -1");
  t::phase_control.nsym(1) = 2;
  // Codes 1 and -1 are the identity and the inversion, printed with the numbers 1 and 25.
  t::phase_state.rot_code(1)[0] = 1;
  t::phase_state.rot_code(1)[1] = -1;
  t::list_phase_symmetry(1, 7);
  const Lines l = out();
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[1], " => Symmetry information on space group: P -1");
  EXPECT_EQ(l[2], " -> The multiplicity of the general position is:   2");
  EXPECT_EQ(l[4], " -> Lattice type  P: { 000 }");
  EXPECT_EQ(l[7], "  No.  IT   Symmetry symbol    Rotation part     Associated Translation");
  EXPECT_EQ(l[8], "   1: ( 1)   1            -->     ( x, y, z) + {  0.0000  0.0000  0.0000}");
  EXPECT_EQ(l[9], "   2: (25)  -1            -->     (-x,-y,-z) + {  0.0000  0.0000  0.0000}");

  SetUp();
  // From here on the operators are the ones given in the state and not taken from a space-group
  // symbol, so the listing opens with the Laue and magnetic numbers instead of the symbol.
  t::phase_control.isy(1) = 1;
  t::phase_control.laue(1) = 12;
  t::phase_control.cen(1) = 1;
  t::phase_control.nsym(1) = 2;
  t::phase_control.jbt(1) = 1;
  t::phase_control.magmat(1) = 1;
  // Codes above 24 belong to the hexagonal table: 25 - 24 gives the identity, number 1, and 26 -
  // 24 the threefold rotation, number 2.
  t::phase_state.rot_code(1)[0] = 25;
  t::phase_state.rot_code(1)[1] = 26;
  t::phase_state.mag_code(1)[1][0] = 26;
  t::phase_state.time_rev(1)[1] = -1;
  t::list_phase_symmetry(1, 7);
  const Lines h = out();
  EXPECT_EQ(h[3], "  => NUMSPG: 12 NMAGR:  1");
  EXPECT_EQ(h[6], " -> The structure is treated as non-centrosymmetric");
  const int op2 = find(h, "   2: ( 2)  3+ ( 0, 0, z) --> (  -y, x-y, z) + {  0.0000  0.0000  0.0000}");
  // The magnetic part of an operator is written on the line right after it, together with its
  // phase, so it is checked relative to op2.
  ASSERT_GE(op2, 0);
  EXPECT_EQ(h[op2 + 1].substr(0, 10), "      ( 1)");
  EXPECT_NE(h[op2 + 1].find(" MPhas:       0.0000"), std::string::npos);
  EXPECT_NE(find(h, " => The magnetic structure is non-centrosymmetric"), -1);
}

TEST_F(SetupPhaseListings, UnknownSpaceGroupStops) {
  t::phase_state.sg_symbol(1) = rt::FixedText<20>("Q 9");
  // An empty record stands for a symbol that could not be resolved. The listing has to stop here,
  // with the symbol in the message, because reflections cannot be generated without a group.
  t::phase_space_groups(1) = klvr_crystallographic_symmetry::Spg_Type{};
  EXPECT_EQ(setup_s1_test::stop_text([] { t::list_phase_symmetry(1, 7); }),
            " Space Group Symbol Q 9 is illegal: reflections cannot be generated!");
}

TEST_F(SetupPhaseListings, SiteSymmetryOfGeneralAndInversionSites) {
  namespace cs = klvr_crystallographic_symmetry;
  cs::set_spacegroup("P -1", t::phase_space_groups(1));
  // Asks for the symmetry file. The listing writes to unit 3 without opening it in this test, so
  // the unit has to be opened before the call.
  t::control_file_head.sym = 1;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  ASSERT_EQ(rt::open_unit(3, "run.sym", o), 0);
  t::phase_control.nat(1) = 2;
  // A general position in P -1 has one further image, -x, -y, -z moved into the cell: 1 - 0.1234 =
  // 0.8766, 1 - 0.2345 = 0.7655 and 1 - 0.3456 = 0.6544.
  atom(1, "C1", "C", {0.1234f, 0.2345f, 0.3456f});
  // This point is an inversion centre: -0.5 + 1 = 0.5 in each direction, so operator 2 maps the
  // atom onto itself and belongs to its site symmetry.
  atom(2, "C2", "C", {0.5f, 0.5f, 0.5f});
  t::list_site_symmetry(1);
  // The unit has to be closed before the file is read back, so that all written lines have reached
  // it.
  rt::close_unit(3);
  const Lines l = klvr_test::read_lines("run.sym");
  EXPECT_NE(find(l, "     The above atom is in a general position (no constraints in atom positions)"), -1);
  // The image of the first position, in [0, 1), with its operator.
  EXPECT_NE(find(l, "         C1(  2)" + std::string(3, ' ') + "  0.87660  0.76550  0.65440    -x,-y,-z"), -1);
  const int s = find(l, "     List of symmetry operators and symmetry elements of the site point group:");
  ASSERT_GE(s, 0);
  EXPECT_EQ(l[s + 1].substr(0, 18), "     Operator  2: ");
  EXPECT_EQ(find(l, "     Codes for atom coordinates  (Automatic Constraints):    0.0000    0.0000    0.0000"), -1);
}

}  // namespace
