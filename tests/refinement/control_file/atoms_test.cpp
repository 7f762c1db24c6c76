// The atom-list frame and the nuclear atom entries: reading, writing back
// to the character, warnings, profile-matching codes, layer-axis lengths,
// the cell transformation and the refusals that name their line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "tests/refinement/control_file/atoms_test_support.h"
#include "tests/refinement/control_file/control_file_test_support.h"

namespace {

using namespace tessaro;
using namespace atoms_test;
using namespace control_file_test;

const std::string header = "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n";
const std::string codes0 = "                  0.00     0.00     0.00     0.00      0.00\n";

TEST(ControlFileAtoms, NuclearListReadsAndWritesBack) {
  const std::string text = fixture("atoms_nuclear.pcr");
  set_phases({{0, 4, 2, 0}});
  ASSERT_EQ(read_lists(text), 0) << last_message();
  // Fe1: comment from "#" on, 80 characters.
  EXPECT_EQ(atom_state.atom_comment[0].view(), rt::ftext(80, "# iron site"));
  EXPECT_FLOAT_EQ(code(1, 3), 31.0f);
  // O1: In, Fin and the betas with their codes.
  EXPECT_EQ(atom_state.in[1], 1);
  EXPECT_EQ(atom_state.fin[1], 4);
  EXPECT_FLOAT_EQ(value(2, 15), 0.003f);
  EXPECT_FLOAT_EQ(code(2, 13), 41.0f);
  // S1: form factors and SASH object 1.
  EXPECT_FLOAT_EQ(value(3, 32), 14.0f);
  EXPECT_FLOAT_EQ(code(3, 19), 71.0f);
  EXPECT_EQ(atom_state.spc[2], 1);
  EXPECT_EQ(atom_state.sash_count, 1);
  // C1: N_t 5 ends with the betas.
  EXPECT_FLOAT_EQ(value(4, 18), 0.003f);
  EXPECT_FLOAT_EQ(code(4, 18), 101.0f);
  // Transformation rows.
  EXPECT_FLOAT_EQ(atom_state.cell_transform(1)[2][2], 2.0f);
  EXPECT_FLOAT_EQ(atom_state.cell_transform(1)[0][3], 0.5f);
  EXPECT_EQ(written(write_atom_lists), text);
}

TEST(ControlFileAtoms, ShortLinesCommentsAndNegativeLineForms) {
  // Missing integers read as 0: no further line.
  set_phases({{0, 1, 0, 0}});
  ASSERT_EQ(read_lists("Fe1 FE 0.1 0.2 0.3\n 0 0 0 0 0\n"), 0) << last_message();
  EXPECT_EQ(atom_texts.n_t[0], 0);
  EXPECT_EQ(atom_state.spc[0], 0);
  EXPECT_FLOAT_EQ(value(1, 3), 0.3f);
  // N_t 2 and Spc 0, then a remark: the beta lines come next.
  set_phases({{0, 1, 0, 0}});
  ASSERT_EQ(read_lists("O1 O 0 0 0 0 1 0 0 2 0 # short\n0 0 0 0 0\n0.1 0 0 0 0 0\n1 2 3 4 5 6\n"), 0) << last_message();
  EXPECT_EQ(atom_state.atom_comment[0].view(), rt::ftext(80, "# short"));
  EXPECT_FLOAT_EQ(code(1, 18), 6.0f);
  // N_t -2 takes no beta line and writes none back.
  const std::string neg =
      header + "O1     O       0.00000  0.00000  0.00000  0.00000   1.00000   0   0  -2    0  \n" + codes0;
  set_phases({{0, 1, 0, 0}});
  ASSERT_EQ(read_lists(neg), 0) << last_message();
  EXPECT_EQ(written(write_atom_lists), neg);
}

TEST(ControlFileAtoms, PlausibilityWarnings) {
  struct Case {
    const char* line;
    int layer_axis;
    std::vector<std::string> expected;
  };
  const std::string coord = " Warning!!, Fractional coordidate of atom Fe1    exceeds 1.2!";
  const std::vector<Case> cases = {
      {"Fe1 FE 1.3 0.0 -1.25 0.0 1.0", 0, {coord, coord}},
      {"Fe1 FE 1.3 0.0 -1.25 0.0 1.0", 3, {}},
      {"Fe1 FE 1.2 -1.2 0.0 -1.0 0.0", 0, {}},
      {"Fe1 FE 0 0 0 -1.01 1.0", 0, {" Warning!!, Isotropic temperature factor of atom Fe1    is strongly negative !"}},
      {"Fe1 FE 0 0 0 0 -0.01", 0, {" Warning!!, Occupation factor of atom Fe1    is negative !"}},
      {"Fe1 FE 0 0 0 0 1 0 0 2", 0, {" Warning!!, Some anisotropic Beta of atom Fe1    exceeds 0.5!"}},
  };
  for (const Case& c : cases) {
    set_phases({{0, 1, 0, c.layer_axis}});
    Warnings w;
    ASSERT_EQ(read_lists(std::string(c.line) + "\n0 0 0 0 0\n0.6 0.5 -0.5 0 0 0\n0 0 0 0 0 0\n"), 0)
        << c.line << last_message();
    EXPECT_EQ(w.lines, c.expected) << c.line;
  }
}

TEST(ControlFileAtoms, ProfileMatchingPhaseKeepsNoCodes) {
  set_phases({{-2, 1, 0, 0}});
  ASSERT_EQ(read_lists("Fe1 FE 0.1 0.2 0.3 0.4 1.0 0 0 2 0\n11 21 31 41 51\n0 0 0 0 0 0\n61 71 81 0 0 0\n"), 0);
  for (int s = 1; s <= 64; ++s) EXPECT_EQ(code(1, s), 0.0f) << s;
  const std::string out = written(write_atom_lists);
  EXPECT_NE(out.find("\n" + codes0), std::string::npos) << out;
}

TEST(ControlFileAtoms, LayerAxisLengths) {
  auto line_with_z = [](const std::string& z) {
    return header + "Fe1    FE      0.00000  0.00000" + z + "  0.00000   1.00000   0   0   0    0  \n" + codes0;
  };
  auto set_c = [] { phase_cells(1).lengths = klvr_crystal_metrics::Vec3f(5.0f, 5.0f, 20.0f); };
  // Read and written without a set-up between: the length stays as read.
  set_phases({{0, 1, 0, 3}});
  set_c();
  ASSERT_EQ(read_lists(line_with_z("  4.00000")), 0) << last_message();
  EXPECT_EQ(written(write_atom_lists), line_with_z("  4.00000"));
  // After the set-up's division the fraction is written as a length again.
  divide_layer_coordinates(1);
  EXPECT_FLOAT_EQ(value(1, 3), 0.2f);
  EXPECT_EQ(written(write_atom_lists), line_with_z("  4.00000"));
  atom_parameters.value(1, 3) = 0.05f;
  EXPECT_EQ(written(write_atom_lists), line_with_z("  1.00000"));
  // A length of 100 A or more fills its field: still one blank before it,
  // and the written line reads back.
  set_phases({{0, 1, 0, 3}});
  set_c();
  ASSERT_EQ(read_lists(line_with_z(" 123.45678")), 0) << last_message();
  const std::string out = written(write_atom_lists);
  EXPECT_EQ(out, line_with_z(" 123.45678"));
  set_phases({{0, 1, 0, 3}});
  ASSERT_EQ(read_lists(out), 0) << last_message();
  EXPECT_FLOAT_EQ(value(1, 3), 123.45678f);
  EXPECT_FLOAT_EQ(value(1, 4), 0.0f);
}

TEST(ControlFileAtoms, CellTransformationWithEveryList) {
  const std::string rows = "  1.0 0.0 0.0 0.0\n 0.0 1.0 0.0 0.0\n 0.0 0.0 1.0 0.5\n";
  // An empty list of a Jdi -2 phase still holds (and gets back) the rows.
  set_phases({{0, 0, -2, 0}});
  ASSERT_EQ(read_lists(rows), 0) << last_message();
  EXPECT_FLOAT_EQ(atom_state.cell_transform(1)[2][3], 0.5f);
  EXPECT_EQ(written(write_atom_lists),
            "! Multiple Cell Transformation (origin in old cell)\n"
            "! Transpose of IT convention : (a',b',c')t = M . (a, b, c)t  \n"
            "   1.0   0.0   0.0   0.0000\n"
            "   0.0   1.0   0.0   0.0000\n"
            "   0.0   0.0   1.0   0.5000\n");
  // Without rows the matrix is reset to the identity.
  set_phases({{0, 1, 0, 0}});
  atom_state.cell_transform(1)[0][0] = 7.0f;
  ASSERT_EQ(read_lists("Fe1 FE 0 0 0 0 1\n0 0 0 0 0\n"), 0);
  EXPECT_FLOAT_EQ(atom_state.cell_transform(1)[0][0], 1.0f);
  // A profile-matching phase of type 3 has no list: nothing is written.
  set_phases({{3, 2, 2, 0}});
  EXPECT_EQ(written(write_atom_lists), "");
}

TEST(ControlFileAtoms, FailuresNameTheirLine) {
  struct Case {
    std::vector<Phase> phases;
    std::string text;
    int line;
  };
  const std::vector<Case> cases = {
      // A code line that is not a number.
      {{{0, 2, 0, 0}}, "Fe1 FE 0 0 0 0 1\n0 0 0 0 0\n! comment\nO1 O 0 0 0 0 1\n0 x 0 0 0\n", 5},
      // A beta line with a touching sign.
      {{{0, 1, 0, 0}}, "Fe1 FE 0 0 0 0 1 0 0 2\n0 0 0 0 0\n0.1 abc 0 0 0 0\n", 3},
      // The list ends early.
      {{{0, 2, 0, 0}}, "Fe1 FE 0 0 0 0 1\n0 0 0 0 0\n", 3},
      // Biso or Occ that the atom listing (F10.5) cannot show.
      {{{0, 1, 0, 0}}, "Fe1 FE 0 0 0 1e38 1\n0 0 0 0 0\n", 1},
      {{{0, 2, 0, 0}}, "Fe1 FE 0 0 0 0 1\n0 0 0 0 0\nO1 O 0 0 0 0 -9999\n0 0 0 0 0\n", 3},
      // In, Fin or Spc that its I5 cannot show.
      {{{0, 2, 0, 0}}, "Fe1 FE 0 0 0 0 1\n0 0 0 0 0\nO1 O 0 0 0 0 1 0 0 0 99999999\n0 0 0 0 0\n", 3},
      {{{0, 1, 0, 0}}, "Fe1 FE 0 0 0 0 1 -10000\n0 0 0 0 0\n", 1},
      // A bad transformation row.
      {{{0, 1, 2, 0}}, "Fe1 FE 0 0 0 0 1\n0 0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 x 0\n", 5},
  };
  for (const Case& c : cases) {
    set_phases(c.phases);
    EXPECT_NE(read_lists(c.text), 0) << c.text;
    EXPECT_EQ(last_message(), rt::trim(at_line(c.line))) << c.text;
  }
}

TEST(ControlFileAtoms, AtomsOfAllPhasesStopAtTheTable) {
  // Phase 1 holds 830 atoms: the first atom of phase 2 has no place.
  set_phases({{0, 830, 0, 0}, {0, 1, 0, 0}});
  EXPECT_EQ(read_fragment("! phase 2\nFe1 FE 0 0 0 0 1\n0 0 0 0 0\n",
                          [] {
                            int p = 2;
                            read_atom_list(p);
                          }),
            100);
  EXPECT_EQ(message(0), " Too many atoms: all phases together hold at most 830");
  EXPECT_EQ(last_message(), rt::trim(at_line(2)));
}

}  // namespace
