// The nuclear-and-magnetic atom entries (|Jbt| = 10): the further lines
// chosen by N_type, the headers, the propagation-vector flags, the
// warnings of this list, the beta lines after the form-factor lines, and
// the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/control_file/phase_sections.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/refinement/control_file/magnetic_atoms_test_support.h"

namespace {

using namespace tessaro;
using namespace control_file_test;
using namespace magnetic_atoms_test;

class ControlFileNuclearMagneticAtoms : public Atoms_Test {};

TEST_F(ControlFileNuclearMagneticAtoms, EntriesReadAndWriteBack) {
  const std::string text = fixture("magnetic_jbt10.pcr");
  start_phase(10, 4);
  ASSERT_EQ(read_fragment(text, read_nuclear_magnetic_atoms), 0) << last_message();
  EXPECT_EQ(written(write_nuclear_magnetic_atoms), text);
  // N_type 0, 1, 2, 3 with their lines.
  EXPECT_EQ(atom_texts.n_t[0], 0);
  EXPECT_EQ(atom_state.spc[0], 1);
  EXPECT_EQ(rt::trim(atom_state.atom_comment[0].view()), "# oxygen");
  EXPECT_FLOAT_EQ(v(2, 8), -1.0f);  // Rz of Fe1
  EXPECT_FLOAT_EQ(v(2, 11), 0.25f);
  EXPECT_FLOAT_EQ(c(2, 6), 51.0f);
  EXPECT_FLOAT_EQ(v(3, 17), -0.002f);  // beta13 of Cu2
  EXPECT_FLOAT_EQ(c(3, 15), 91.0f);
  EXPECT_FLOAT_EQ(v(4, 12), 0.5f);  // MagPh of Mn3, then its betas
  EXPECT_FLOAT_EQ(c(4, 12), 101.0f);
  EXPECT_FLOAT_EQ(v(4, 15), 0.006f);
  // Fe1 (Mag 1, Vek 1) and Mn3 (Mag 2, Vek 3) carry moments; O1 and Cu2 not.
  const auto& flags = phase_state.kvec_magnetic(1);
  for (int k = 0; k <= 48; ++k) EXPECT_EQ(flags[static_cast<std::size_t>(k)], k == 1 || k == 3 ? 1 : 0) << k;

  start_phase(-10, 1, 0, 2);
  const std::string helix = fixture("magnetic_jbt10_helix.pcr");
  ASSERT_EQ(read_fragment(helix, read_nuclear_magnetic_atoms), 0) << last_message();
  EXPECT_EQ(written(write_nuclear_magnetic_atoms), helix);
}

TEST_F(ControlFileNuclearMagneticAtoms, MomentHeaderByPhase) {
  start_phase(10, 4, -2);
  ASSERT_EQ(read_fragment(fixture("magnetic_jbt10.pcr"), read_nuclear_magnetic_atoms), 0);
  EXPECT_EQ(line(written(write_nuclear_magnetic_atoms), 2),
            "!       C1       C2        C3        C4        C5        C6      MagPh  / Line below:Codes");
  phase_control.jbt(1) = -10;
  phase_control.isy(1) = 0;
  EXPECT_EQ(line(written(write_nuclear_magnetic_atoms), 2),
            "!       Rm      Rphi   Rtheta        Im       Rphi     Rtheta      MagPh  / Line below:Codes");
}

TEST_F(ControlFileNuclearMagneticAtoms, AtomWithoutMomentLineStillFlagsItsVector) {
  start_phase(10, 4);
  const std::string text = replaced(fixture("magnetic_jbt10.pcr"), "O         0  0", "O         1  5");
  ASSERT_EQ(read_fragment(text, read_nuclear_magnetic_atoms), 0) << last_message();
  EXPECT_EQ(phase_state.kvec_magnetic(1)[5], 1);
}

TEST_F(ControlFileNuclearMagneticAtoms, SeventhNumberOfTheBetaCodesIsIgnored) {
  start_phase(10, 4);
  const std::string text =
      replaced(fixture("magnetic_jbt10.pcr"), "       71.00     81.00     91.00      0.00      0.00      0.00",
               "       71.00     81.00     91.00      0.00      0.00      1.00    999.00");
  ASSERT_EQ(read_fragment(text, read_nuclear_magnetic_atoms), 0) << last_message();
  EXPECT_FLOAT_EQ(c(3, 18), 1.0f);
  EXPECT_FLOAT_EQ(v(4, 1), 0.25f);  // the next atom is read from its own line
}

TEST_F(ControlFileNuclearMagneticAtoms, Warnings) {
  const std::string base = fixture("magnetic_jbt10.pcr");
  const std::vector<Warning_Case> cases = {
      {"Ry of a Jbt 10 phase",
       10,
       0,
       replaced(base, "     3.50000   0.00000", "     3.50000  15.00000"),
       {" Warning!!, Some magnetic moment component of atom Fe1    exceeds 14 muB!"}},
      {"no moment test for Jbt -10", -10, 0, replaced(base, "     3.50000   0.00000", "     3.50000 120.00000"), {}},
      {"coordinates tested also with a layer axis",
       10,
       3,
       replaced(base, "O         0  0    0.10000", "O         0  0    1.50000"),
       {" Warning!!, Fractional coordinate of atom O1     exceeds 1.2!"}},
      {"Occ -0.2 warns, Biso -1.0 does not",
       10,
       0,
       replaced(base, "0.30000   0.50000   1.00000    0    1", "0.30000  -1.00000  -0.20000    0    1"),
       {" Warning!!, Occupation factor of atom O1     is negative !"}},
      {"a beta above 0.5",
       10,
       0,
       replaced(base, "     0.01000   0.02000", "     0.01000  -0.60000"),
       {" Warning!!, Some anisotropic Beta of atom Cu2    exceeds 0.5!"}},
  };
  expect_warnings(read_nuclear_magnetic_atoms, 4, cases);
}

// N_type 5: the form-factor lines of the atom's kind, then the betas,
// written after their own comment and starting in column 1.
TEST_F(ControlFileNuclearMagneticAtoms, BetasFollowTheFormFactorLines) {
  std::string text =
      "Mn1  MULT 1 1 0.1 0.2 0.3 0.4 1.0 5 9\n"
      "0 0 0 0 0\n";
  for (int g = 0; g < 5; ++g) text += "1 2 3 4 5 6 7\n0 0 0 0 0 0 0\n";
  text +=
      "4 4 3 3 3 3\n"
      "90.0 0.0 0.0 0.0\n"
      "0.011 0.012 0.013 0.001 0.002 0.003\n"
      "11 21 31 0 0 0\n"
      "Fe2  FE3+ 0 0 0.5 0.5 0.5 0.4 1.0 0 0\n"
      "0 0 0 0 0\n";
  start_phase(10, 2);
  ASSERT_EQ(read_fragment(text, read_nuclear_magnetic_atoms), 0) << last_message();
  EXPECT_FLOAT_EQ(v(1, 15), 0.013f);
  EXPECT_FLOAT_EQ(c(1, 13), 11.0f);
  EXPECT_EQ(atom_texts.label[1].view(), "Fe2   ");
  // The writer gives the object numbers out again, from 0 at each writing.
  atom_state.ff_object_count = 0;
  const std::string out = written(write_nuclear_magnetic_atoms);
  const auto lines = klvr_test::split_lines(out);
  std::size_t k = 0;
  while (k < lines.size() && lines[k].rfind("! Anisotropic displacement parameters", 0) != 0) ++k;
  ASSERT_LT(k + 2, lines.size()) << out;
  EXPECT_EQ(lines[k], "! Anisotropic displacement parameters (bet11, bet22, bet33, bet12, bet13, bet23)");
  EXPECT_EQ(lines[k + 1], "   0.01100   0.01200   0.01300   0.00100   0.00200   0.00300 <-Betas");
  EXPECT_EQ(lines[k + 2], "     11.00     21.00     31.00      0.00      0.00      0.00");
  // The written list reads back to the same state and the same text.
  start_phase(10, 2);
  ASSERT_EQ(read_fragment(out, read_nuclear_magnetic_atoms), 0) << last_message();
  EXPECT_FLOAT_EQ(v(1, 15), 0.013f);
  EXPECT_FLOAT_EQ(v(2, 1), 0.5f);
  atom_state.ff_object_count = 0;
  EXPECT_EQ(written(write_nuclear_magnetic_atoms), out);
}

TEST_F(ControlFileNuclearMagneticAtoms, RefusalsNameTheLine) {
  const std::string base = fixture("magnetic_jbt10.pcr");
  const std::vector<Refusal_Case> cases = {
      {"Vek past the table", replaced(base, "MN3+      2  3", "MN3+      2 60"), 100, 14,
       " Propagation vector number Vek of atom Mn3 outside -48 .. 48: 60"},
      {"label of five characters", replaced(base, "Cu2   ", "Cu2xx "), 10, 10, ""},
      {"Occ past the listing", replaced(base, "0.40000   0.50000", "0.40000   -1000"), 100, 6,
       " Occ of atom Fe1 = -1000.00 lies outside -999.99999 to 9999.99999, the range of its listing"},
      {"Rz past the listing", replaced(base, "3.50000   0.00000  -1.00000", "3.50000   0.00000  -1e38"), 100, 8,
       " P8 of atom Fe1 = -0.100000E+39 lies outside -999.99999 to 9999.99999, the range of its listing"},
      {"a beta past the listing", replaced(base, "0.01000   0.02000   0.03000", "0.01000   1e38   0.03000"), 100, 12,
       " P14 of atom Cu2 = 0.100000E+39 lies outside -999.99999 to 9999.99999, the range of its listing"},
      {"the file ends before the codes of Fe1's moment", first_lines(base, 8), -1, 9, ""},
  };
  expect_refusals(read_nuclear_magnetic_atoms, 10, 4, cases);
}

// The coordinate along the layer axis goes back to a length only after
// the run's set-up made it a fraction.
TEST_F(ControlFileNuclearMagneticAtoms, LayerCoordinate) {
  const std::string base = fixture("magnetic_jbt10.pcr");
  start_phase(10, 4);
  phase_state.layer_axis(1) = 2;
  phase_cells(1).lengths(2) = 12.5f;
  ASSERT_EQ(read_fragment(base, read_nuclear_magnetic_atoms), 0);
  EXPECT_EQ(written(write_nuclear_magnetic_atoms), base);
  atom_state.layer_coordinates_divided(1) = true;
  EXPECT_EQ(line(written(write_nuclear_magnetic_atoms), 14).substr(0, 42),
            "Mn3    MN3+      2  3    0.25000   9.37500");
}

}  // namespace
