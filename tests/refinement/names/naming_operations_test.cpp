// The five naming operations: the names of each family by slot and by the
// codes that select them, the number widths and the overflow mark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/ftext.h"
#include "tests/refinement/names/names_fixture.h"

namespace {

using namespace names_test;

// Names come back as full fields of 20 characters, so an expected name needs the same trailing
// blanks. Names of exactly 20 characters are compared without it.
std::string padded(const std::string& s) { return rt::ftext(20, s); }

class TessaroNamesOperations : public ::testing::Test {
 protected:
  // Runs before each test of the fixture, so codes, labels and build options set by one test do
  // not reach the next. The 50 patterns allow for the highest pattern number named below.
  void SetUp() override {
    reset_names_state(50);
    add_phase({"Fe1", "O1"});
  }
  // Sets the three codes that select an atom's names together, so that no case inherits one from
  // the case before it.
  static void phase_codes(int p, int jbt, int isy, int hel) {
    phase_control.jbt(p) = jbt;
    phase_control.isy(p) = isy;
    phase_control.hel(p) = hel;
  }
};

TEST_F(TessaroNamesOperations, AtomPrefixesBySlotAndModel) {
  // One row gives the three selecting codes, the slot and the expected prefix; the atom label and
  // the phase suffix are added in the loop.
  struct Case {
    int jbt, isy, hel;
    int slot;
    const char* prefix;  // "" for a blank name
  };
  // The same slot changes its name with the codes, and the rows fix which code wins. Slot 6 is Rx_
  // for Jbt 1, Mr_ once Hel is 2, and C1_ once Isy is -2 as well. Slots 0, -3 and 65 lie outside
  // the range and give no name.
  const std::vector<Case> cases = {
      {0, 0, 0, 1, "X_"},
      {0, 0, 0, 2, "Y_"},
      {0, 0, 0, 3, "Z_"},
      {0, 0, 0, 4, "Biso_"},
      {0, 0, 0, 5, "Occ_"},
      {0, 0, 0, 0, ""},
      {0, 0, 0, -3, ""},
      {0, 0, 0, 65, ""},
      // cartesian and spherical moments, with the magnetic phase in 12
      {1, 0, 0, 6, "Rx_"},
      {1, 0, 0, 7, "Ry_"},
      {1, 0, 0, 8, "Rz_"},
      {1, 0, 0, 9, "Ix_"},
      {1, 0, 0, 10, "Iy_"},
      {10, 0, 0, 11, "Iz_"},
      {10, 0, 0, 12, "Mphas_"},
      {-1, 0, 0, 6, "Rmom_"},
      {-1, 0, 0, 7, "RPhi_"},
      {-1, 0, 0, 8, "RThet_"},
      {-10, 0, 0, 9, "Imon_"},
      {-1, 0, 0, 10, "IPhi_"},
      {-1, 0, 0, 11, "IThet_"},
      {-1, 0, 0, 12, "Mphas_"},
      // basis functions come before the helix and Jbt; slot 12 still follows Jbt
      {1, -2, 2, 6, "C1_"},
      {1, -2, 2, 11, "C6_"},
      {1, -2, 2, 12, "Mphas_"},
      {0, -2, 0, 12, "X_RGB_"},
      {1, -2, 2, 13, "C7_"},
      {4, -2, 0, 15, "C9_"},
      // helix, with the columns behind it where it has no word
      {1, 0, 2, 6, "Mr_"},
      {1, 0, 2, 7, "Mi_"},
      {1, 0, 2, 8, "HChi_"},
      {1, 0, 2, 9, "HPhi_"},
      {1, 0, 2, 10, "HThet_"},
      {1, 0, 2, 11, "Iz_"},
      {1, 0, 2, 12, "Mphas_"},
      {0, 0, 2, 11, "PhiIn_"},
      // conical
      {5, 0, 0, 6, "Rmom_"},
      {5, 0, 0, 7, "RPhi_"},
      {5, 0, 0, 8, "Mphas_"},
      {5, 0, 0, 9, "PhCon_"},
      {5, 0, 0, 10, "ThCon_"},
      {5, 0, 0, 11, "PhiIn_"},
      {5, 0, 0, 12, "X_RGB_"},
      // rigid bodies
      {4, 0, 0, 7, "ThRGB_"},
      {4, 0, 0, 8, "PhRGB_"},
      {-4, 0, 0, 9, "Dm_In_"},
      {4, 0, 0, 10, "TheIn_"},
      {4, 0, 0, 11, "PhiIn_"},
      {4, 0, 0, 12, "X_RGB_"},
      {-4, 0, 0, 13, "Y_RGB_"},
      {4, 0, 0, 14, "Z_RGB_"},
      {-4, 0, 0, 15, "ChRGB_"},
      // nuclear
      {0, 0, 0, 6, "Rmom_"},
      {0, 0, 0, 13, "bet11_"},
      {0, 0, 0, 14, "bet22_"},
      {0, 0, 0, 15, "bet33_"},
      {0, 0, 0, 16, "bet12_"},
      {2, 0, 0, 17, "bet13_"},
      {0, 0, 0, 18, "bet23_"},
  };
  for (const Case& c : cases) {
    phase_codes(1, c.jbt, c.isy, c.hel);
    // An empty prefix stands for a wholly blank name, without label or phase suffix. Otherwise the
    // parts are joined, as in X_Fe1_ph1.
    const std::string want = *c.prefix ? std::string(c.prefix) + "Fe1_ph1" : "";
    EXPECT_EQ(atom_name(1, c.slot, 1), padded(want))
        << "Jbt " << c.jbt << " Isy " << c.isy << " Hel " << c.hel << " slot " << c.slot;
  }
}

// From slot 19 on the number of the form factor is the slot less 18: slot 19 gives FF1, slot 28
// gives FF10 and the last slot, 64, gives FF46.
TEST_F(TessaroNamesOperations, AtomFormFactorNumbersLabelsAndPhases) {
  EXPECT_EQ(atom_name(1, 19, 1), padded("FF1_Fe1_ph1"));
  EXPECT_EQ(atom_name(1, 28, 1), padded("FF10_Fe1_ph1"));
  EXPECT_EQ(atom_name(1, 64, 1), padded("FF46_Fe1_ph1"));
  EXPECT_EQ(atom_name(2, 5, 1), padded("Occ_O1_ph1"));  // no blank of the 6-character label inside
  // Phase 12 was never added: the suffix comes from the argument, not from the phases in the run.
  EXPECT_EQ(atom_name(1, 2, 12), padded("Y_Fe1_ph12"));
  // The longest name has 17 characters: it fits any field of 20.
  atom_texts.label[0] = "Fe12ab";
  // The codes are read for the phase being named, so they are set on phase 16. Jbt 4 makes slot 15
  // ChRGB_, and 6 + 6 + 5 characters make 17.
  phase_codes(16, 4, 0, 0);
  EXPECT_EQ(atom_name(1, 15, 16), padded("ChRGB_Fe12ab_ph16"));
  // A shorter field is marked, keeping the first characters.
  std::string small = rt::ftext(10);
  // The mark takes the last four characters of the field, so a field of 10 keeps the first six of
  // the 17.
  atom_parameter_name(1, 15, 16, small);
  EXPECT_EQ(small, "ChRGB_ ..?");
}

// This test does not use the fixture, so it resets the state itself and adds no phase; the names
// come from the arguments alone.
TEST(TessaroNamesKvectorDomain, NamesAndTheMark) {
  reset_names_state();
  EXPECT_EQ(kvector_name(1, 1, 1), padded("Kx_1_ph1"));
  EXPECT_EQ(kvector_name(1, 1, 2), padded("Ky_1_ph1"));
  EXPECT_EQ(kvector_name(1, 1, 3), padded("Kz_1_ph1"));
  EXPECT_EQ(kvector_name(3, 12, 3), padded("Kz_12_ph3"));
  EXPECT_EQ(kvector_name(10, 11, 2), padded("Ky_11_ph10"));
  // Components run from 1 to 3. Another number gives a visible placeholder and not a blank name,
  // and so does a population other than 1 or 2 below.
  EXPECT_EQ(kvector_name(1, 1, 4), padded("PVK_unknown1_ph1"));
  EXPECT_EQ(domain_name(2, 1, 3), padded("Pop_MagD_3_ph2"));
  EXPECT_EQ(domain_name(2, 2, 3), padded("Pop_Chir_MagD_3_ph2"));
  EXPECT_EQ(domain_name(1, 3, 2), padded("PMagD_unknown2_ph1"));
  // The parts are 14 characters of prefix, 2 of domain number and 4 of phase suffix. A name that
  // just fills the field must not be marked.
  EXPECT_EQ(domain_name(1, 2, 10), "Pop_Chir_MagD_10_ph1");  // exactly 20
  // 21 characters: the mark shows at the end of the field.
  EXPECT_EQ(domain_name(10, 2, 10), "Pop_Chir_MagD_10 ..?");
  // The same name fits a field of 30, so the mark depends on the width of the string passed in and
  // not on a fixed 20.
  EXPECT_EQ(domain_name(10, 2, 10, 30), rt::ftext(30, "Pop_Chir_MagD_10_ph10"));
}

// Phase parameters: one case per selecting code set.
TEST_F(TessaroNamesOperations, PhaseSlotsByTreatmentAndAbscissa) {
  // The first five members are the codes that can change a slot's name. The loop sets all five for
  // each row, so the rows can be reordered or extended freely.
  struct Case {
    int irf, n_domains, uni, npr, mods;
    int slot;
    const char* base;  // "" for a blank name
  };
  // Rows with equal slots and different codes show what decides. With Irf 4 the scale numbers step
  // over the cell and extinction slots: slot 12 is Scale6 and slot 23 is Scale10. With domains,
  // slot 1 is the one Scale and the fractions count one lower, so slot 12 is Dom_x5. For the
  // shifts, ModS 99 keeps the plain count from slot 64, while 101 and -100 split it at slot 70
  // into D2 and D4 names.
  const std::vector<Case> cases = {
      {0, 0, 0, 7, 0, 6, "Cell_A"},
      {4, 1, 1, 7, 0, 11, "Cell_F"},
      {0, 0, 0, 7, 0, 1, "Scale"},
      {0, 0, 0, 7, 0, 2, "Bover"},
      {0, 0, 0, 7, 0, 3, "U-Cagl"},
      {0, 0, 0, 7, 0, 5, "W-Cagl"},
      {0, 0, 1, 7, 0, 3, "Sig-2"},
      {0, 0, 1, 7, 0, 5, "Sig-0"},
      {0, 0, 2, 7, 0, 3, ""},
      // integrated intensities, with and without domains
      {4, 0, 0, 7, 0, 1, "Scale1"},
      {4, 0, 0, 7, 0, 23, "Scale10"},
      {4, 1, 0, 7, 0, 1, "Scale"},
      {4, 1, 0, 7, 0, 2, "Dom_x1"},
      {4, 1, 0, 7, 0, 23, "Dom_x9"},
      {4, 0, 0, 7, 0, 12, "Scale6"},
      {4, 1, 0, 7, 0, 12, "Dom_x5"},
      {4, 0, 0, 7, 0, 13, "Ext1"},
      {4, 0, 0, 7, 0, 19, "Ext7"},
      {4, 0, 0, 7, 0, 33, "Scale20"},
      {4, 1, 0, 7, 0, 34, "Dom_x20"},
      {4, 0, 0, 7, 0, 35, "x-Lamb1_2"},
      {4, 0, 1, 7, 0, 35, "Beta0"},
      {4, 0, 0, 7, 0, 36, "Scale22"},
      {4, 1, 0, 7, 0, 38, "Dom_x23"},
      {4, 0, 0, 7, 0, 39, "Chir_frac"},
      {4, 0, 0, 7, 0, 40, ""},
      // energy: no 2-theta or TOF names where the table gives none; the
      // shape parameter keeps the name of its column
      {0, 0, 2, 7, 0, 4, ""},
      {0, 0, 2, 7, 0, 15, ""},
      {0, 0, 2, 5, 0, 16, ""},
      {0, 0, 2, 5, 0, 17, "Shape1"},
      {0, 0, 2, 7, 0, 14, "Asym1"},
      {0, 0, 2, 7, 0, 46, "U-Rght"},
      // profile functions 11 and 12 in 2-theta
      {0, 0, 0, 11, 0, 3, "U-left"},
      {0, 0, 0, 11, 0, 4, "V-left"},
      {0, 0, 0, 11, 0, 5, "W-left"},
      {0, 0, 0, 11, 0, 15, "X-left"},
      {0, 0, 0, 11, 0, 16, "Y-left"},
      {0, 0, 0, 11, 0, 17, "Shape1"},
      {0, 0, 0, 12, 0, 17, "EtaPV"},
      {0, 0, 0, 12, 0, 41, "SL_asym"},
      {0, 0, 0, 5, 0, 17, "EtaPV"},
      {0, 0, 0, 6, 0, 17, "MPears"},
      {0, 0, 0, 7, 0, 17, "Shape1"},
      {0, 0, 0, 7, 0, 15, "X-tan"},
      {0, 0, 0, 7, 0, 16, "Y-cos"},
      {0, 0, 0, 7, 0, 42, "DL_asym"},
      {0, 0, 0, 5, 0, 41, "Shp1"},
      // time of flight
      {0, 0, 1, 9, 0, 14, "Alpha0"},
      {0, 0, 1, 9, 0, 15, "XTOF"},
      {0, 0, 1, 9, 0, 16, "YTOF"},
      {0, 0, 1, 9, 0, 17, "ExtTOF"},
      {0, 0, 1, 9, 0, 34, "Z1"},
      {0, 0, 1, 9, 0, 36, "Alpha1"},
      {0, 0, 1, 9, 0, 37, "Beta1"},
      {0, 0, 1, 7, 0, 41, "TOF_Abs1"},
      {0, 0, 1, 7, 0, 47, "Gam-1"},
      {0, 0, 1, 7, 0, 49, "LStr"},
      {0, 0, 1, 7, 0, 50, "LSiz"},
      {0, 0, 1, 7, 0, 51, "Z0"},
      // the rest of the profile layout
      {0, 0, 0, 7, 0, 12, "Or1"},
      {0, 0, 0, 7, 0, 13, "Or2"},
      {0, 0, 0, 7, 0, 18, "Strain1"},
      {0, 0, 0, 7, 0, 27, "Strain10"},
      {0, 0, 0, 7, 0, 32, "Strain15"},
      {0, 0, 0, 7, 0, 33, "LorStr"},
      {0, 0, 0, 7, 0, 34, "G-Size"},
      {0, 0, 0, 7, 0, 35, "Asym2"},
      {0, 0, 0, 7, 0, 37, "Asym4"},
      {0, 0, 0, 7, 0, 38, "Shift1"},
      {0, 0, 0, 7, 0, 40, "Shift3"},
      {0, 0, 0, 7, 0, 43, "U-Lam2"},
      {0, 0, 0, 7, 0, 48, "W-Rght"},
      {0, 0, 0, 7, 0, 49, "EtaRght0"},
      {0, 0, 0, 7, 0, 50, "X-Rght"},
      {0, 0, 0, 7, 0, 51, "L-Size"},
      {0, 0, 0, 7, 0, 52, "Size2"},
      {0, 0, 0, 7, 0, 59, "Size9"},
      {0, 0, 0, 7, 0, 60, "Alph0t"},
      {0, 0, 0, 7, 0, 63, "Beta1t"},
      // shift models
      {0, 0, 0, 7, -100, 64, "D2_Shf1"},
      {0, 0, 0, 7, 101, 69, "D2_Shf6"},
      {0, 0, 0, 7, -100, 70, "D4_Shf1"},
      {0, 0, 0, 7, -100, 84, "D4_Shf15"},
      {0, 0, 0, 7, 5, 64, "Shf1"},
      {0, 0, 0, 7, 5, 84, "Shf21"},
      {0, 0, 0, 7, 99, 70, "Shf7"},
      // preferred-orientation axes and the phase terms
      {0, 0, 0, 7, 0, 85, "PO_MDol_1"},
      {0, 0, 0, 7, 0, 86, "PO_Frac_1"},
      {0, 0, 0, 7, 0, 93, "PO_MDol_5"},
      {0, 0, 0, 7, 0, 94, "PO_Frac_5"},
      {0, 0, 0, 7, 0, 95, "phZero"},
      {0, 0, 0, 7, 0, 96, "phSyCos"},
      {0, 0, 0, 7, 0, 97, "phSySin"},
  };
  for (const Case& c : cases) {
    // Irf and Npr are stored per phase and pattern, Uni per pattern, and the domain count and ModS
    // per phase. All are set for phase 1 and pattern 1, the pair named below.
    phase_control.irf(1)(1) = c.irf;
    phase_control.n_domains(1) = c.n_domains;
    pattern_control.uni(1) = c.uni;
    phase_state.npr(1)(1) = c.npr;
    phase_model_state.mods(1) = c.mods;
    // As with the atoms, a slot without a name is blank throughout and carries no phase or pattern
    // suffix.
    const std::string want = *c.base ? std::string(c.base) + "_ph1_pat1" : "";
    EXPECT_EQ(phase_name(1, c.slot, 1), padded(want))
        << "Irf " << c.irf << " domains " << c.n_domains << " Uni " << c.uni << " Npr " << c.npr << " ModS " << c.mods
        << " slot " << c.slot;
  }
}

// A zero in the phase's own Npr hands the choice to the pattern. With 11 there, slot 3 becomes
// U-left, where the pattern's default of 7 would give U-Cagl.
TEST_F(TessaroNamesOperations, PhaseProfileFunctionOfThePatternWhenThePhaseGivesNone) {
  phase_state.npr(1)(1) = 0;
  pattern_control.npr(1) = 11;
  EXPECT_EQ(phase_name(1, 3, 1), padded("U-left_ph1_pat1"));
}

TEST_F(TessaroNamesOperations, PhaseSuffixesAndUnknownSlot) {
  EXPECT_EQ(phase_name(12, 6, 3), padded("Cell_A_ph12_pat3"));
  EXPECT_EQ(phase_name(16, 6, 50), padded("Cell_A_ph16_pat50"));
  // Here 11 + 4 + 5 characters fill the field exactly. Phase 10 with pattern 10 needs 22, so the
  // pattern suffix gives way to the mark.
  EXPECT_EQ(phase_name(1, 0, 1), "PAR_unknown_ph1_pat1");  // exactly 20
  EXPECT_EQ(phase_name(2, 0, 1), "PAR_unknown_ph2_pat1");
  EXPECT_EQ(phase_name(10, 0, 10), "PAR_unknown_ph10 ..?");
  // A slot past the last one in use gives a blank name, while slot 0 gives the placeholder.
  EXPECT_EQ(phase_name(1, 801, 1), padded(""));
}

TEST_F(TessaroNamesOperations, FurtherLabelsAndSpecialReflections) {
  // Two labels fill slots 98 and 99, which moves the first special reflection to slot 100. Each
  // reflection then takes three slots in a fixed order: DHG2, DHLo, Shft.
  set_further_labels(1, {"Tls_a", "L22"});
  phase_state.nsp_ref(1)(1) = 1;
  EXPECT_EQ(phase_name(1, 98, 1), padded("Tls_a_ph1_pat1"));
  EXPECT_EQ(phase_name(1, 99, 1), padded("L22_ph1_pat1"));
  EXPECT_EQ(phase_name(1, 100, 1), padded("DHG2_ref1_ph1_pat1"));
  EXPECT_EQ(phase_name(1, 101, 1), padded("DHLo_ref1_ph1_pat1"));
  EXPECT_EQ(phase_name(1, 102, 1), padded("Shft_ref1_ph1_pat1"));
  // The number of special reflections bounds the slots: with none, slot 100 has no name although
  // the labels before it still do.
  phase_state.nsp_ref(1)(1) = 0;
  EXPECT_EQ(phase_name(1, 100, 1), padded(""));
  // No further parameters: the special reflections start at slot 98.
  set_further_labels(1, {});
  phase_state.nsp_ref(1)(1) = 2;
  const char* want[6] = {"DHG2_ref1", "DHLo_ref1", "Shft_ref1", "DHG2_ref2", "DHLo_ref2", "Shft_ref2"};
  // Two reflections cover six slots, so slot 101 is the first of the second reflection and carries
  // ref2.
  for (int s = 98; s <= 103; ++s) EXPECT_EQ(phase_name(1, s, 1), padded(std::string(want[s - 98]) + "_ph1_pat1"));
  // A composition past 20 characters is marked.
  phase_state.nsp_ref(16)(50) = 100;
  // The slot is the first of reflection 100: 97 slots come before the reflections and 99
  // reflections take three each, which gives 395. The full name would have 22 characters, so its
  // first 16 are kept before the mark.
  EXPECT_EQ(phase_name(16, 97 + 3 * 99 + 1, 50), "DHG2_ref100_ph16 ..?");
}

// Names built on further labels follow another rule: they are cut at the field's end with no mark.
// The 14 letters and _ph10 take 19 characters, which leaves room for only the underscore of
// _pat10, so the pattern number is lost.
TEST_F(TessaroNamesOperations, LongFurtherLabelIsCutWithoutMark) {
  phase_control.irf(10)(10) = 0;
  set_further_labels(10, {"ABCDEFGHIJKLMN"});
  EXPECT_EQ(phase_name(10, 98, 10), "ABCDEFGHIJKLMN_ph10_");
}

TEST_F(TessaroNamesOperations, PatternGlobalsByAbscissa) {
  // The pattern is part of the row because the suffix and the abscissa code both belong to it.
  struct Case {
    int uni, slot, pattern;
    const char* name;
  };
  // Background numbers count from 0 at slot 14, so slot 114 is Bck_100 and slot 300 is Bck_286.
  // With Uni 10 the slots fall into three blocks: the first counts from 1, the other two from 0,
  // so slot 40 is Laue_Abs_27 and slot 41 is Laue_flux_0. Slot 0 gives a placeholder for Uni 0 and
  // a blank name for Uni 10.
  const std::vector<Case> cases = {
      {0, 1, 1, "Zero_pat1"},
      {1, 1, 1, "Zero_pat1"},
      {2, 1, 1, "Zero_pat1"},
      {0, 2, 12, "SyCos_pat12"},
      {1, 2, 12, "Dtt1_pat12"},
      {2, 2, 12, "Dtt1_pat12"},
      {0, 3, 12, "SySin_pat12"},
      {3, 3, 12, "Dtt2_pat12"},
      {0, 9, 12, "Lambda_pat12"},
      {1, 9, 12, "TOF_2Theta_pat12"},
      {4, 9, 12, "TOF_2Theta_pat12"},
      {0, 4, 1, "Ztherm_pat1"},
      {0, 5, 1, "Dtt1t_pat1"},
      {0, 6, 1, "Dtt2t_pat1"},
      {0, 7, 1, "Xcross_pat1"},
      {0, 8, 1, "Wcross_pat1"},
      {0, 10, 1, "P0_mabs_pat1"},
      {0, 11, 1, "Cp_mabs_pat1"},
      {0, 12, 1, "Tau_mabs_pat1"},
      {0, 13, 12, "Lambda_rat_pat12"},
      {0, 14, 1, "Bck_0_pat1"},
      {0, 23, 1, "Bck_9_pat1"},
      {0, 24, 1, "Bck_10_pat1"},
      {0, 114, 1, "Bck_100_pat1"},
      {0, 300, 50, "Bck_286_pat50"},
      {0, 0, 7, "GLB_unknown_pat7"},
      {0, 1, 10, "Zero_pat10"},
      {0, 291, 10, "Bck_277_pat10"},
      // integrated intensities: efficiency 1-12, absorption 13-40, spectrum from 41
      {10, 1, 2, "Laue_DEff_1_pat2"},
      {10, 11, 2, "Laue_DEff_11_pat2"},
      {10, 12, 2, "Laue_DEff_12_pat2"},
      {10, 13, 2, "Laue_Abs_0_pat2"},
      {10, 40, 2, "Laue_Abs_27_pat2"},
      {10, 41, 2, "Laue_flux_0_pat2"},
      {10, 100, 2, "Laue_flux_59_pat2"},
      {10, 300, 50, "Laue_flux_259_pat50"},
      {10, 0, 2, ""},
  };
  for (const Case& c : cases) {
    // The code is set on the pattern being named, since each pattern has its own abscissa.
    pattern_control.uni(c.pattern) = c.uni;
    EXPECT_EQ(pattern_name(c.slot, c.pattern), padded(c.name)) << "Uni " << c.uni << " slot " << c.slot;
  }
}

// With these build options Uni 10 no longer selects the Laue names. Slot 12 is Tau_mabs and not
// Laue_DEff_12, and slot 40 is background 26, counted from slot 14, and not Laue_Abs_27. The next
// SetUp restores the default options.
TEST_F(TessaroNamesOperations, EditorBuildHasNoLaueNames) {
  name_build = {223, false, false};
  pattern_control.uni(2) = 10;
  EXPECT_EQ(pattern_name(12, 2), padded("Tau_mabs_pat2"));
  EXPECT_EQ(pattern_name(40, 2), padded("Bck_26_pat2"));
}

}  // namespace
