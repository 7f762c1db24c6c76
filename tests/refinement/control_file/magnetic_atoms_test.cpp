// The four-line magnetic atom entries: the header by phase kind, the slot
// order of the third line, the propagation-vector flags, the warnings,
// the refusals, layer-axis lengths, and numbers that fill their fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "library/math/string_utilities.h"
#include "refinement/control_file/phase_sections.h"
#include "refinement/state/atom_state.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "tests/refinement/control_file/control_file_test_support.h"
#include "tests/refinement/control_file/magnetic_atoms_test_support.h"

namespace {

namespace su = klvr_string_utilities;
using namespace tessaro;
using namespace control_file_test;
using namespace magnetic_atoms_test;

class ControlFileMagneticAtoms : public Atoms_Test {};

struct Round_Trip_Case {
  const char* fixture;
  int jbt, isy, hel, nat;
};

// Each phase kind takes its own header; the entries read and write back
// to the character.
TEST_F(ControlFileMagneticAtoms, EveryKindReadsAndWritesBack) {
  const Round_Trip_Case cases[] = {
      {"magnetic_jbt1.pcr", 1, 0, 0, 2},
      {"magnetic_helix.pcr", -1, 0, 2, 1},
      {"magnetic_cone.pcr", 5, 0, 0, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.fixture);
    const std::string text = fixture(k.fixture);
    start_phase(k.jbt, k.nat, k.isy, k.hel);
    ASSERT_EQ(read_fragment(text, read_magnetic_atoms), 0) << last_message();
    EXPECT_EQ(written(write_magnetic_atoms), text);
  }
}

TEST_F(ControlFileMagneticAtoms, HeadersFollowIsyAndHel) {
  // Jbt 1 with basis functions and Jbt -1 without a helix: the same entry
  // under other names.
  const std::string text = fixture("magnetic_jbt1.pcr");
  start_phase(1, 2, -2);
  ASSERT_EQ(read_fragment(text, read_magnetic_atoms), 0) << last_message();
  std::string out = written(write_magnetic_atoms);
  EXPECT_EQ(line(out, 1), "!Atom   Typ  Mag Vek    X      Y      Z       Biso    Occ      C1      C2      C3");
  EXPECT_EQ(line(out, 2), "!     C4     C5     C6      C7      C8      C9      MagPh");
  EXPECT_EQ(line(out, 3), line(text, 3));
  phase_control.jbt(1) = -1;
  phase_control.isy(1) = 0;
  out = written(write_magnetic_atoms);
  EXPECT_EQ(line(out, 1), "!Atom   Typ  Mag Vek    X      Y      Z       Biso    Occ      Rm      Rphi  Rtheta");
  EXPECT_EQ(line(out, 2), "!     Im   Iphi   Itheta  beta11  beta22  beta33    MagPh");
}

TEST_F(ControlFileMagneticAtoms, SlotsFlagsAndComment) {
  start_phase(1, 2);
  // Phase 2 after a phase of three atoms: its atoms are 4 and 5.
  phase_control.nat(2) = 2;
  phase_control.jbt(2) = 1;
  phase_control.nvk(2) = 1;
  phase_control.nat(1) = 3;
  ASSERT_EQ(read_fragment(fixture("magnetic_jbt1.pcr"), read_magnetic_atoms, 2), 0) << last_message();
  EXPECT_EQ(atom_texts.label[3].view(), "Fe1   ");
  EXPECT_EQ(atom_texts.typ[4].view(), "MMN2");
  EXPECT_EQ(atom_texts.n_t[3], 1);
  EXPECT_EQ(atom_state.mag[4], 2);
  EXPECT_EQ(atom_state.vek[4], 0);
  EXPECT_FLOAT_EQ(v(4, 8), -1.25f);   // Rz
  EXPECT_FLOAT_EQ(v(4, 11), 0.5f);    // Iz
  EXPECT_FLOAT_EQ(v(4, 13), 0.001f);  // beta11 after Iz
  EXPECT_FLOAT_EQ(v(4, 12), 0.25f);   // MagPh last on the line
  EXPECT_FLOAT_EQ(c(4, 12), 51.0f);
  EXPECT_FLOAT_EQ(c(5, 9), 81.0f);
  EXPECT_EQ(rt::trim(atom_state.atom_comment[3].view()), "# iron site");
  // Vek 1 and (Mag 2, Vek 0) both flag vector 1 of phase 2; nothing else.
  EXPECT_EQ(phase_state.kvec_magnetic(2)[1], 1);
  EXPECT_EQ(phase_state.kvec_magnetic(1)[1], 0);
  for (int k = 2; k <= 48; ++k) EXPECT_EQ(phase_state.kvec_magnetic(2)[static_cast<std::size_t>(k)], 0) << k;
}

// Vek 0 is every vector of the phase, v vector v alone, -v vector v and
// its partner: the opposite of v in a list given with a negative Nvk
// (the second half, added by the set-up), else the vector after v. A Vek
// naming a vector the phase lacks is refused at its line.
TEST_F(ControlFileMagneticAtoms, VekFlagsItsVectorsAndTheirPartners) {
  struct {
    const char* what;
    int nvk;  // as the file gives it
    const char* vek;
    std::vector<int> flagged;  // empty: refused
    const char* message;
  } cases[] = {
      {"every vector", 3, " 0", {1, 2, 3}, ""},
      {"every vector of an augmented list", -2, " 0", {1, 2, 3, 4}, ""},
      {"no vector: the first flag", 0, " 0", {1}, ""},
      {"vector 2 alone", 3, " 2", {2}, ""},
      {"the vector after it", 3, "-2", {2, 3}, ""},
      {"its opposite", -2, "-1", {1, 3}, ""},
      {"the opposite of the last", -2, "-2", {2, 4}, ""},
      {"an opposite alone", -2, " 3", {3}, ""},
      {"a partner the list lacks",
       -2,
       "-3",
       {},
       " Propagation vector number Vek of atom Fe1 beyond the vectors 1 .. 4 of the phase: -3 (vector 3 and its "
       "partner 5)"},
      {"no vector to name",
       0,
       " 1",
       {},
       " Propagation vector number Vek of atom Fe1 names a vector, but the phase has none: 1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::string text = replaced(fixture("magnetic_jbt1.pcr"), "MFE3  1  1", std::string("MFE3  1 ") + k.vek);
    text = replaced(text, "MMN2  2  0", "MMN2  0  0");
    start_phase(1, 2);
    phase_control.nvk(1) = k.nvk < 0 ? -k.nvk : k.nvk;
    nvk_negative(1) = k.nvk < 0 ? 'Y' : 'N';
    const int status = read_fragment(text, read_magnetic_atoms);
    if (k.flagged.empty()) {
      EXPECT_EQ(status, 100);
      EXPECT_EQ(message(0), k.message);
      EXPECT_EQ(last_message(), at_line(3));
      continue;
    }
    ASSERT_EQ(status, 0) << last_message();
    for (int v = 0; v <= 48; ++v) {
      const bool on = std::find(k.flagged.begin(), k.flagged.end(), v) != k.flagged.end();
      EXPECT_EQ(phase_state.kvec_magnetic(1)[static_cast<std::size_t>(v)], on ? 1 : 0) << v;
    }
    // Written back as read.
    EXPECT_EQ(written(write_magnetic_atoms), text);
  }
  // A negative Vek of two digits keeps a blank before it and reads back.
  start_phase(1, 2);
  phase_control.nvk(1) = 24;
  nvk_negative(1) = 'Y';
  const std::string wide = replaced(fixture("magnetic_jbt1.pcr"), "MFE3  1  1", "MFE3  1 -12");
  ASSERT_EQ(read_fragment(wide, read_magnetic_atoms), 0) << last_message();
  EXPECT_EQ(phase_state.kvec_magnetic(1)[36], 1);
  const std::string out = written(write_magnetic_atoms);
  EXPECT_EQ(line(out, 3).substr(0, 20), "Fe1    MFE3  1 -12  ");
  start_phase(1, 2);
  phase_control.nvk(1) = 24;
  nvk_negative(1) = 'Y';
  ASSERT_EQ(read_fragment(out, read_magnetic_atoms), 0) << last_message();
  EXPECT_EQ(atom_state.vek[0], -12);
}

TEST_F(ControlFileMagneticAtoms, AtomWithoutMomentSetsNoFlag) {
  const std::string text = fixture("magnetic_helix.pcr");
  start_phase(-1, 1, 0, 2);
  ASSERT_EQ(read_fragment(replaced(text, "MCO2  1  2", "MCO2  0  2"), read_magnetic_atoms), 0);
  EXPECT_EQ(phase_state.kvec_magnetic(1)[2], 0);
  EXPECT_EQ(atom_state.vek[0], 2);
}

TEST_F(ControlFileMagneticAtoms, ShortThirdLineReadsZeros) {
  const std::string text = fixture("magnetic_jbt1.pcr");
  start_phase(1, 2);
  ASSERT_EQ(read_fragment(with_line(text, 5, "  1.0 2.0 3.0"), read_magnetic_atoms), 0) << last_message();
  EXPECT_FLOAT_EQ(v(1, 11), 3.0f);
  for (int s : {12, 13, 14, 15}) EXPECT_FLOAT_EQ(v(1, s), 0.0f) << s;
}

struct Edited_Warning_Case {
  const char* what;
  int jbt, isy, layer_axis;
  // Lines of the fixture replaced (the first atom takes lines 3 .. 6).
  std::vector<std::pair<int, std::string>> lines;
  std::vector<std::string> expected;
};

TEST_F(ControlFileMagneticAtoms, PlausibilityWarnings) {
  const std::string moment = " Warning!!, Some magnetic moment component of atom Fe1    exceeds 14 muB!";
  const std::string beta = " Warning!!, Some anisotropic Beta of atom Fe1    exceeds 0.5!";
  const std::string coord = " Warning!!, Fractional coordidate of atom Fe1    exceeds 1.2!";
  const Edited_Warning_Case cases[] = {
      {"moments of a Jbt 1 phase",
       1,
       0,
       0,
       {{3, "Fe1    MFE3  1  1  0.12500 0.25000 0.00000 0.50000  1.00000  14.500   0.000  -1.250"},
        {5, "     0.000   0.000 -15.000   0.001   0.002   0.003  0.25000"}},
       {moment, moment}},
      {"no moment test for Jbt -1",
       -1,
       0,
       0,
       {{3, "Fe1    MFE3  1  1  0.12500 0.25000 0.00000 0.50000  1.00000   2.500  90.000  -1.250"}},
       {}},
      {"C8 of basis functions is tested as a beta",
       1,
       -2,
       0,
       {{5, "     0.000   0.000   0.500   0.001   0.700   0.003  0.25000"}},
       {beta}},
      {"coordinates, Biso and Occ",
       1,
       0,
       0,
       {{3, "Fe1    MFE3  1  1  1.30000 0.25000 -1.2500 -1.0100 -0.01000   2.500   0.000  -1.250"}},
       {coord, coord, " Warning!!, Isotropic temperature factor of atom Fe1    is strongly negative !",
        " Warning!!, Occupation factor of atom Fe1    is negative !"}},
      {"no coordinate test with a layer axis; Biso -1.0 and Occ 0 pass",
       1,
       0,
       3,
       {{3, "Fe1    MFE3  1  1  1.30000 0.25000 -1.2500 -1.0000  0.00000   2.500   0.000  -1.250"}},
       {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::string text = fixture("magnetic_jbt1.pcr");
    for (const auto& [n, t] : k.lines) text = with_line(text, n, t);
    expect_warnings(read_magnetic_atoms, k.jbt, 2, k.layer_axis, text, k.expected, k.isy);
  }
}

struct Line_Refusal_Case {
  const char* what;
  int line;
  const char* text;
  int status;
  const char* first_message;  // empty: not checked
};

// A broken line or a count the tables cannot take ends the list, naming
// the true line of the file.
TEST_F(ControlFileMagneticAtoms, RefusalsNameTheLine) {
  const Line_Refusal_Case cases[] = {
      {"label of five characters", 7,
       "Mn2ab  MMN2  2  0  0.50000 0.50000 0.50000 0.75000  0.50000   0.000   3.000   0.000", 10,
       " FindFMT: separator missing !"},
      {"Vek past the 48 vectors", 7,
       "Mn2    MMN2  2 49  0.50000 0.50000 0.50000 0.75000  0.50000   0.000   3.000   0.000", 100,
       " Propagation vector number Vek of atom Mn2 outside -48 .. 48: 49"},
      {"Vek before the -48", 3, "Fe1    MFE3  1 -49 0.12500 0.25000 0.00000 0.50000  1.00000   2.500   0.000  -1.250",
       100, " Propagation vector number Vek of atom Fe1 outside -48 .. 48: -49"},
      // The phase has three vectors.
      {"Vek past the phase's vectors", 7,
       "Mn2    MMN2  2  4  0.50000 0.50000 0.50000 0.75000  0.50000   0.000   3.000   0.000", 100,
       " Propagation vector number Vek of atom Mn2 beyond the vectors 1 .. 3 of the phase: 4"},
      {"negative Vek whose partner is past them", 3,
       "Fe1    MFE3  1 -3  0.12500 0.25000 0.00000 0.50000  1.00000   2.500   0.000  -1.250", 100,
       " Propagation vector number Vek of atom Fe1 beyond the vectors 1 .. 3 of the phase: -3 (vector 3 and its "
       "partner "
       "4)"},
      {"a word among the codes", 8, "   0.00  abc", 7, ""},
      // Biso and Occ as the atom listing shows them (F10.5).
      {"Biso past the listing", 3, "Fe1    MFE3  1  1  0.12500 0.25000 0.00000 1e38  1.00000   2.500   0.000  -1.250",
       100, " Biso of atom Fe1 = 0.100000E+39 lies outside -999.99999 to 9999.99999, the range of its listing"},
      // So are the moments and the line below them, named by their slots.
      {"Ry past the listing", 3, "Fe1    MFE3  1  1  0.12500 0.25000 0.00000 0.50000  1.00000   2.500   1e38  -1.250",
       100, " P7 of atom Fe1 = 0.100000E+39 lies outside -999.99999 to 9999.99999, the range of its listing"},
      {"Iz past the listing", 5, "     0.000   0.000   -1e38   0.001   0.002   0.003  0.25000", 100,
       " P11 of atom Fe1 = -0.100000E+39 lies outside -999.99999 to 9999.99999, the range of its listing"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string text = with_line(fixture("magnetic_jbt1.pcr"), k.line, k.text);
    expect_refusal(read_magnetic_atoms, 1, 2, text, k.status, k.line, k.first_message);
  }
  // The file ends inside the second entry.
  expect_refusal(read_magnetic_atoms, 1, 2, first_lines(fixture("magnetic_jbt1.pcr"), 8), -1, 9);
}

TEST_F(ControlFileMagneticAtoms, AtomsPastTheTableAreRefused) {
  start_phase(1, 2);
  phase_control.nat(1) = limits::nats - 1;
  phase_control.jbt(2) = 1;
  phase_control.nat(2) = 2;
  phase_control.nvk(2) = 1;
  EXPECT_EQ(read_fragment(fixture("magnetic_jbt1.pcr"), read_magnetic_atoms, 2), 100);
  EXPECT_EQ(message(0), " Too many atoms: all phases together hold at most 830");
  EXPECT_EQ(last_message(), at_line(7));
}

// Values that fill their fields keep a blank before them; the file reads
// back with the same values.
TEST_F(ControlFileMagneticAtoms, FullFieldsKeepABlank) {
  const std::string text = fixture("magnetic_jbt1.pcr");
  start_phase(1, 2);
  ASSERT_EQ(read_fragment(text, read_magnetic_atoms), 0);
  atom_parameters.value(1, 4) = 12.0f;      // Biso
  atom_parameters.value(1, 3) = -0.5f;      // Z
  atom_parameters.value(2, 7) = -123.456f;  // Ry
  atom_parameters.code(2, 1) = 12345.0f;    // X code
  atom_state.mag[1] = 123;
  const std::string out = written(write_magnetic_atoms);
  EXPECT_EQ(line(out, 3),
            "Fe1    MFE3  1  1  0.12500 0.25000 -0.50000 12.00000  1.00000   2.500   0.000  -1.250  # iron site");
  EXPECT_EQ(line(out, 7).substr(0, 20), "Mn2    MMN2 123  0  ");
  start_phase(1, 2);
  ASSERT_EQ(read_fragment(out, read_magnetic_atoms), 0) << last_message();
  EXPECT_FLOAT_EQ(v(1, 4), 12.0f);
  EXPECT_FLOAT_EQ(v(1, 3), -0.5f);
  EXPECT_FLOAT_EQ(v(2, 7), -123.456f);
  EXPECT_FLOAT_EQ(c(2, 1), 12345.0f);
  EXPECT_EQ(atom_state.mag[1], 123);
  EXPECT_EQ(written(write_magnetic_atoms), out);
}

// The coordinate along the layer axis is a length in the file: it is
// multiplied back only when the run's set-up made it a fraction.
TEST_F(ControlFileMagneticAtoms, LayerCoordinateUndoesOnlyTheSetUp) {
  const std::string text = fixture("magnetic_jbt1.pcr");
  start_phase(1, 2);
  phase_state.layer_axis(1) = 3;
  phase_cells(1).lengths(3) = 20.0f;
  ASSERT_EQ(read_fragment(text, read_magnetic_atoms), 0);
  EXPECT_EQ(written(write_magnetic_atoms), text);  // no set-up: as read
  atom_state.layer_coordinates_divided(1) = true;  // z of Mn2 is 0.5 of c
  const std::string out = written(write_magnetic_atoms);
  EXPECT_EQ(line(out, 7), "Mn2    MMN2  2  0  0.50000 0.50000 10.00000 0.75000  0.50000   0.000   3.000   0.000  ");
  start_phase(1, 2);
  ASSERT_EQ(read_fragment(out, read_magnetic_atoms), 0) << last_message();
  EXPECT_FLOAT_EQ(v(2, 3), 10.0f);
}

TEST_F(ControlFileMagneticAtoms, ProfileMatchingPhaseGetsNoMagneticList) {
  start_phase(1, 2);
  ASSERT_EQ(read_fragment(fixture("magnetic_jbt1.pcr"), read_magnetic_atoms), 0);
  phase_control.jbt(1) = 3;
  EXPECT_EQ(written(write_magnetic_atoms), "");
  phase_control.jbt(1) = -3;
  EXPECT_EQ(written(write_magnetic_atoms), "");
}

}  // namespace
