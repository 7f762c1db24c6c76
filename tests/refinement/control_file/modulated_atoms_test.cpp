// The atom entries of modulated structures (|Jbt| = 15): the further lines
// by N_type, the displacement waves with their flags, the form-factor
// lines that share the waves' slots, the warnings and the refusals.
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

class ControlFileModulatedAtoms : public Atoms_Test {};

TEST_F(ControlFileModulatedAtoms, EntriesAndWavesReadAndWriteBack) {
  const std::string text = fixture("magnetic_jbt15.pcr");
  start_phase(15, 4);
  ASSERT_EQ(read_fragment(text, read_modulated_atoms), 0) << last_message();
  EXPECT_EQ(written(write_modulated_atoms), text);
  // Fe1: moment, then two waves in slots 19 .. 25 and 26 .. 32.
  EXPECT_EQ(atom_state.nki[0], 2);
  EXPECT_FLOAT_EQ(v(1, 12), 0.125f);
  EXPECT_FLOAT_EQ(v(1, 19), 0.01f);
  EXPECT_FLOAT_EQ(c(1, 19), 41.0f);
  EXPECT_FLOAT_EQ(v(1, 32), 0.5f);
  EXPECT_FLOAT_EQ(c(1, 32), 51.0f);
  EXPECT_EQ(atom_state.dep[0][0], 1);
  EXPECT_EQ(atom_state.dvek[0][1], 3);
  // Mn1 (N_type 3): moment lines, then betas.
  EXPECT_FLOAT_EQ(v(2, 8), 3.0f);
  EXPECT_FLOAT_EQ(v(2, 15), 0.003f);
  EXPECT_FLOAT_EQ(c(2, 13), 61.0f);
  // O1 (N_type 0) has only its wave; O2 (N_type 2) only betas.
  EXPECT_FLOAT_EQ(v(3, 21), 0.05f);
  EXPECT_FLOAT_EQ(v(4, 16), 0.001f);
  // Vector 0 for every such phase; 2 and 1 from waves with a matrix; the
  // wave of Fe1 with Dep 0 leaves vector 3 alone.
  const auto& mod = phase_state.modulation_kvec(1);
  for (int k = 0; k <= 48; ++k) EXPECT_EQ(mod[static_cast<std::size_t>(k)], k <= 2 ? 1 : 0) << k;
  const auto& mag = phase_state.kvec_magnetic(1);
  for (int k = 0; k <= 48; ++k) EXPECT_EQ(mag[static_cast<std::size_t>(k)], k == 1 || k == 2 ? 1 : 0) << k;
}

TEST_F(ControlFileModulatedAtoms, SphericalHeaderAndEmptyList) {
  start_phase(-15, 4);
  ASSERT_EQ(read_fragment(fixture("magnetic_jbt15.pcr"), read_modulated_atoms), 0);
  const std::string out = written(write_modulated_atoms);
  EXPECT_EQ(line(out, 3), "!       Rm      Rphi   Rtheta        Im       Rphi     Rtheta      MagPh  Dep  Dvek");
  EXPECT_EQ(line(out, 4), "!Line below:Codes");
  // A phase without atoms still marks vector 0.
  start_phase(15, 0);
  ASSERT_EQ(read_fragment("", read_modulated_atoms), 0);
  EXPECT_EQ(phase_state.modulation_kvec(1)[0], 1);
  EXPECT_EQ(written(write_modulated_atoms), "");
}

// N_type 4 and 5: the two form-factor line pairs (and for 5 the betas)
// are written before the waves, so that the file reads back; wave 1 shares
// slots 19 .. 25 with the first pair and replaces it on reading.
TEST_F(ControlFileModulatedAtoms, FormFactorLinesAreWrittenBack) {
  const std::string text =
      "Fe1  MFE3 0 0 0.1 0.2 0.3 0.5 1.0 5 1\n"
      "0 0 0 0 0\n"
      "1 2 3 4 5 6 7\n"
      "11 0 0 0 0 0 0\n"
      "8 9 10 11 12 13 14\n"
      "0 0 0 0 0 0 21\n"
      "0.011 0.012 0.013 0.001 0.002 0.003\n"
      "31 0 0 0 0 0\n"
      "0.5 0.25 0 0 0 0 0 1 1\n"
      "41 0 0 0 0 0 0\n"
      "Fe2  MFE3 0 0 0.5 0.5 0.5 0.5 1.0 4 0\n"
      "0 0 0 0 0\n"
      "1 1 1 1 1 1 1\n"
      "0 0 0 0 0 0 0\n"
      "2 2 2 2 2 2 2\n"
      "0 0 0 0 0 0 0\n";
  start_phase(15, 2);
  ASSERT_EQ(read_fragment(text, read_modulated_atoms), 0) << last_message();
  EXPECT_FLOAT_EQ(v(1, 19), 0.5f);  // the wave, not the first pair
  EXPECT_FLOAT_EQ(c(1, 19), 41.0f);
  EXPECT_FLOAT_EQ(v(1, 26), 8.0f);
  EXPECT_FLOAT_EQ(c(1, 32), 21.0f);
  EXPECT_FLOAT_EQ(v(1, 13), 0.011f);
  const std::string out = written(write_modulated_atoms);
  start_phase(15, 2);
  ASSERT_EQ(read_fragment(out, read_modulated_atoms), 0) << last_message() << "\n" << out;
  EXPECT_FLOAT_EQ(v(1, 19), 0.5f);
  EXPECT_FLOAT_EQ(v(1, 20), 0.25f);
  EXPECT_FLOAT_EQ(v(1, 26), 8.0f);
  EXPECT_FLOAT_EQ(v(1, 32), 14.0f);
  EXPECT_FLOAT_EQ(v(1, 13), 0.011f);
  EXPECT_FLOAT_EQ(c(1, 13), 31.0f);
  EXPECT_FLOAT_EQ(c(1, 32), 21.0f);
  EXPECT_EQ(atom_state.dep[0][0], 1);
  EXPECT_FLOAT_EQ(v(2, 32), 2.0f);
  EXPECT_EQ(written(write_modulated_atoms), out);
}

TEST_F(ControlFileModulatedAtoms, Warnings) {
  const std::string base = fixture("magnetic_jbt15.pcr");
  const std::vector<Warning_Case> cases = {
      {"Rz of a Jbt 15 phase",
       15,
       0,
       replaced(base, "   1.00000   2.00000   3.00000", "   1.00000   2.00000 -14.50000"),
       {" Warning!!, Some magnetic moment component of atom Mn1    exceeds 14 muB!"}},
      {"no moment test for Jbt -15",
       -15,
       0,
       replaced(base, "   1.00000   2.00000   3.00000", "   1.00000  90.00000   3.00000"),
       {}},
      {"Occ below 0",
       15,
       0,
       replaced(base, "0.80000   1.00000    0", "0.80000  -0.01000    0"),
       {" Warning!!, Occupation factor of atom O1     is negative !"}},
      {"X with and without a layer axis",
       15,
       0,
       replaced(base, "0    0.00000   0.50000", "0    1.30000   0.50000"),
       {" Warning!!, Fractional coordidate of atom O1     exceeds 1.2!"}},
      {"no coordinate test with a layer axis",
       15,
       1,
       replaced(base, "0    0.00000   0.50000", "0    1.30000   0.50000"),
       {}},
      {"a beta above 0.5",
       15,
       0,
       replaced(base, "   0.00400   0.00400", "   0.00400   0.50100"),
       {" Warning!!, Some anisotropic Beta of atom O2     exceeds 0.5!"}},
  };
  expect_warnings(read_modulated_atoms, 4, cases);
}

// Counts the atom's slots or the phase's vector table cannot hold end the
// list, naming the true line.
TEST_F(ControlFileModulatedAtoms, RefusalsNameTheLine) {
  const std::string base = fixture("magnetic_jbt15.pcr");
  const std::vector<Refusal_Case> cases = {
      {"seven waves", replaced(base, "1.00000    1    2  # two waves", "1.00000    1    7  # two waves"), 100, 6,
       " Too many displacement waves (Nki) for atom Fe1: 7 (at most 6)"},
      {"Biso past the listing", replaced(base, "0.30000   0.50000", "0.30000   2147483648"), 100, 6,
       " Biso of atom Fe1 = 0.214748E+10 lies outside -999.99999 to 9999.99999, the range of its listing"},
      {"Rx past the listing",
       replaced(base, "   2.00000   0.00000   0.00000   0.00000   1.50000",
                "   1e38   0.00000   0.00000   0.00000   1.50000"),
       100, 8, " P6 of atom Fe1 = 0.100000E+39 lies outside -999.99999 to 9999.99999, the range of its listing"},
      {"Dvek past the table", replaced(base, "0.50000    0    3 <-DepPar", "0.50000    0   49 <-DepPar"), 100, 12,
       " Propagation vector number Dvek of atom Fe1 outside 0 .. 48: 49"},
      // A wave the kernels would list and drop: a displacement matrix the
      // phase lacks, or a vector it lacks for a wave with a matrix.
      {"Dep beyond DepMat", replaced(base, "0.00000    1    2 <-DepPar", "0.00000    2    2 <-DepPar"), 100, 10,
       " Displacement matrix number Dep of atom Fe1 outside the matrices 1 .. 1 of the phase: 2"},
      {"Dep negative", replaced(base, "0.00000    1    2 <-DepPar", "0.00000   -1    2 <-DepPar"), 100, 10,
       " Displacement matrix number Dep of atom Fe1 outside the matrices 1 .. 1 of the phase: -1"},
      {"Dvek past the three vectors", replaced(base, "0.00000    1    2 <-DepPar", "0.00000    1    4 <-DepPar"), 100,
       10, " Propagation vector number Dvek of atom Fe1 outside the vectors 1 .. 3 of the phase: 4"},
      {"Dvek 0 with a matrix", replaced(base, "0.00000    1    1 <-DepPar", "0.00000    1    0 <-DepPar"), 100, 22,
       " Propagation vector number Dvek of atom O1 outside the vectors 1 .. 3 of the phase: 0"},
      {"negative Vek whose partner is past the three vectors", replaced(base, "MMN3      1  1", "MMN3      1 -3"), 100,
       14,
       " Propagation vector number Vek of atom Mn1 beyond the vectors 1 .. 3 of the phase: -3 (vector 3 and its "
       "partner "
       "4)"},
      {"broken wave line",
       replaced(base, "0.05000   0.00000   0.00000   0.00000   0.00000    1    1",
                "0.05000   0.00000   0.00000   0.00000   0.00000    1    x"),
       7, 22, ""},
  };
  expect_refusals(read_modulated_atoms, 15, 4, cases);
}

// Operators listed without displacement matrices (DepMat 0) carry no wave:
// a wave with a matrix is refused at its line, one with Dep 0 is read.
TEST_F(ControlFileModulatedAtoms, WavesOfAPhaseWithoutDisplacementMatrices) {
  const std::string base = fixture("magnetic_jbt15.pcr");
  start_phase(15, 4);
  phase_state.depmat(1) = 0;
  EXPECT_EQ(read_fragment(base, read_modulated_atoms), 100);
  EXPECT_EQ(message(0),
            " Displacement matrix number Dep of atom Fe1 names one of the matrices, but the phase has none: 1");
  EXPECT_EQ(last_message(), at_line(10));
  std::string off = replaced(base, "0.00000    1    2 <-DepPar", "0.00000    0    2 <-DepPar");
  off = replaced(off, "0.00000    1    1 <-DepPar", "0.00000    0    1 <-DepPar");
  start_phase(15, 4);
  phase_state.depmat(1) = 0;
  EXPECT_EQ(read_fragment(off, read_modulated_atoms), 0) << last_message();
}

TEST_F(ControlFileModulatedAtoms, LayerCoordinateUndoesOnlyTheSetUp) {
  const std::string base = fixture("magnetic_jbt15.pcr");
  start_phase(15, 4);
  phase_state.layer_axis(1) = 3;
  phase_cells(1).lengths(3) = 40.0f;
  ASSERT_EQ(read_fragment(base, read_modulated_atoms), 0);
  EXPECT_EQ(written(write_modulated_atoms), base);
  atom_state.layer_coordinates_divided(1) = true;
  // z of O2 is 0.75 of c: 30 A.
  EXPECT_EQ(line(written(write_modulated_atoms), 24).substr(0, 52),
            "O2     O         0  0    0.50000   0.00000  30.00000");
}

}  // namespace
