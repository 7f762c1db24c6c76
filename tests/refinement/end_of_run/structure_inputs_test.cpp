// ctest-labels: golden oracle
// Inputs written for outside programs and for the suite's Fourier program,
// and the structure-drawing file: golden files of
// golden/make_structure_input_goldens.f90, the layout rules of the labels,
// lattices and operator texts, the files read back by an independent
// crystallographic library, and the failures of the catalogue.
#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/phase_files.h"
#include "refinement/run_files.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_setup_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/scattering_state.h"
#include "tests/support/files.h"
#include "tests/support/oracle.h"

namespace {

using namespace tessaro;

// Lines are compared whole, so trailing blanks in a golden count as part of the expected layout.
std::vector<std::string> golden(const std::string& name) {
  return klvr_test::read_lines(klvr_test::source_path("tests/refinement/end_of_run/golden/" + name));
}

// For the nacl and pnma phases, occ is the site multiplicity over that of the general position:
// 4/192 = 0.02083 for nacl, 4/8 = 0.5 or 8/8 = 1 for pnma. mult is the site multiplicity itself.
// The two must fit each other, since the tests check both cell contents and site occupancies.
struct Atom {
  const char* label;
  const char* species;
  float x, y, z, biso, occ;
  int mult;
};

// Phase 1 of a one-pattern run: cell, group, atoms with their species.
void load_phase(const std::string& code, const char* symbol, std::array<float, 6> cell, int cen, int nsym,
                const std::vector<Atom>& atoms, int jbt = 0) {
  // All four resets precede the assignments, because several tests load one phase after another
  // and the tables are global. A leftover atom or species would change the records written next.
  init_global_state();
  reset_phase_state();
  reset_phase_setup_state();
  reset_scattering_tables();
  suffix_mode = false;
  run_identity.file_code = rt::ftext(512, code);
  control_file_head.title = rt::ftext(150, "COMM check of the structure inputs");
  run_dimensions.npatt = 1;
  run_control.nph = 1;
  pattern_control.lambda1(1) = 1.5406f;
  // A starting value only; tests that depend on Fou set it again after loading.
  pattern_control.fou(1) = 2;
  phase_control.cen(1) = cen;
  phase_control.nsym(1) = nsym;
  phase_control.jbt(1) = jbt;
  phase_control.nat(1) = static_cast<int>(atoms.size());
  phase_texts.name(1) = "Test phase of the structure inputs";
  phase_state.sg_symbol(1) = symbol;
  klvr_crystallographic_symmetry::set_spacegroup(symbol, phase_space_groups(1));
  // The cell is stored twice, as the parameters of phase 1 in pattern 1 and as the crystal cell
  // derived from them. Only pattern 1 is filled here, so a test for another pattern must copy the
  // parameters itself.
  phase_pattern_state.cell_parameters(1)(1) = cell;
  klvr_crystal_metrics::set_crystal_cell(rt::Vec3<float>(cell[0], cell[1], cell[2]),
                                         rt::Vec3<float>(cell[3], cell[4], cell[5]), phase_cells(1));
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const Atom& a = atoms[i];
    // Two index bases meet in this loop: the text and multiplicity arrays are addressed from 0
    // with i, while atom_parameters and the scattering tables are addressed from 1 with k.
    const int k = static_cast<int>(i) + 1;
    atom_texts.label[i] = a.label;
    atom_texts.typ[i] = a.species;
    // Atoms start as isotropic; load_pnma changes the flag of one atom afterwards.
    atom_texts.n_t[i] = 0;
    atom_parameters.value(k, slots::atom_x) = a.x;
    atom_parameters.value(k, slots::atom_y) = a.y;
    atom_parameters.value(k, slots::atom_z) = a.z;
    atom_parameters.value(k, slots::atom_biso) = a.biso;
    atom_parameters.value(k, slots::atom_occ) = a.occ;
    phase_setup_state.atom_multiplicity[i] = a.mult;
    std::size_t s = 0;
    while (s < seen.size() && seen[s] != a.species) ++s;
    // When the scan reaches the end of seen, the species is new and gets the next record. For CA,
    // TI, O, O the records are 1, 2, 3, and the atoms point to 1, 2, 3, 3, so both oxygens are
    // counted under one species.
    if (s == seen.size()) {
      seen.push_back(a.species);
      scattering_tables.record(static_cast<int>(s) + 1, 1).species_symbol = a.species;
    }
    scattering_tables.nuclear(k, 1) = static_cast<int>(s) + 1;
  }
}

// Cl has the same occ as Na, so the two species must come out with equal counts. The listed 24
// operators leave out the inversion, given by cen = 2, and the F lattice.
void load_nacl() {
  load_phase("nacl", "F m -3 m", {5.6402f, 5.6402f, 5.6402f, 90.0f, 90.0f, 90.0f}, 2, 24,
             {{"Na", "NA", 0.0f, 0.0f, 0.0f, 0.8f, 0.02083f, 4}, {"Cl", "CL", 0.5f, 0.5f, 0.5f, 1.1f, 0.02083f, 4}});
}

// The perovskite of the recovery case, with one anisotropic oxygen.
void load_pnma() {
  load_phase("pnma", "P n m a", {5.4423f, 7.6401f, 5.3811f, 90.0f, 90.0f, 90.0f}, 2, 4,
             {{"Ca", "CA", 0.0347f, 0.25f, 0.9931f, 0.55f, 0.5f, 4},
              {"Ti", "TI", 0.0f, 0.0f, 0.5f, 0.32f, 0.5f, 4},
              {"O1", "O", 0.4904f, 0.25f, 0.0711f, 0.61f, 0.5f, 4},
              {"O2", "O", 0.2882f, 0.0372f, 0.7113f, 0.6f, 1.0f, 8}});
  // Set after load_phase, which has just marked every atom isotropic. Index 3 here and atom 4 in
  // the loop below are the same oxygen, O2.
  atom_texts.n_t[3] = 2;
  const float beta[6] = {0.0052f, 0.0026f, 0.0049f, 0.0004f, -0.0011f, 0.0003f};
  // The six tensor terms lie in consecutive slots from atom_beta11.
  for (int q = 0; q < 6; ++q) atom_parameters.value(4, slots::atom_beta11 + q) = beta[q];
}

class StructureInputs : public ::testing::Test {
 protected:
  void SetUp() override { rt::throw_on_stop(); }
};

// Kept outside the functions because the sink goes on writing to it after catch_messages has
// returned.
std::vector<std::string> messages;

// Clearing first lets a caller expect exactly one message per stop. The sink stays installed until
// the caller runs reset_sink_bodies.
void catch_messages() {
  messages.clear();
  Sink_Bodies b;
  b.stop_warning = [](std::string_view t, int) { messages.push_back(std::string(t)); };
  install_sink_bodies(b);
}

TEST_F(StructureInputs, FilesOfThePnmaPhaseEqualTheirGoldens) {
  load_pnma();
  pattern_control.fou(1) = 4;
  write_shelx_file(1);
  write_superflip_file(1);
  write_edma_file(1);
  write_fourier_input_file(1);
  EXPECT_EQ(klvr_test::read_lines("pnma.ins"), golden("shelx_pnma.ins"));
  EXPECT_EQ(klvr_test::read_lines("pnma.spf"), golden("superflip_pnma.spf"));
  // This name is fixed and does not carry the file code, unlike the other three.
  EXPECT_EQ(klvr_test::read_lines("edma.input"), golden("edma_pnma.input"));
  EXPECT_EQ(klvr_test::read_lines("pnma.inp"), golden("fourier_pnma.inp"));
  // Both dialects write pnma1.sch, the file code followed by the phase number, so each result is
  // compared before the next one replaces it.
  for (int jvi : {1, 2}) {
    phase_control.jvi(1) = jvi;
    write_drawing_file(1);
    EXPECT_EQ(klvr_test::read_lines("pnma1.sch"), golden("drawing_pnma_" + std::to_string(jvi) + ".sch")) << jvi;
  }
}

// The cell content of nacl is 2 x 4 x 24 x 0.02083 = 3.99936 atoms of each
// species: the counts are whole numbers of atoms, and the reflection
// instruction closes the instructions, after the atoms.
TEST_F(StructureInputs, NaclCountsAreRoundedAndTheReflectionInstructionStandsLast) {
  load_nacl();
  write_shelx_file(1);
  write_superflip_file(1);
  const auto ins = klvr_test::read_lines("nacl.ins");
  // Rounding matters here: cutting 3.99936 down to a whole number would give 3.
  EXPECT_NE(std::find(ins.begin(), ins.end(), "UNIT    4   4"), ins.end());
  EXPECT_NE(std::find(ins.begin(), ins.end(), "LATT   4"), ins.end());
  ASSERT_GE(ins.size(), 3u);
  // Checked from the end, since the number of records before it depends on the atoms. The trailing
  // blanks of the END record are part of the match.
  EXPECT_EQ(ins[ins.size() - 2], "HKLF 3");
  EXPECT_EQ(ins.back(), "END  ");
  // A second reflection instruction further up would pass the check on the position alone, so the
  // number is checked too.
  EXPECT_EQ(std::count(ins.begin(), ins.end(), "HKLF 3"), 1);
  const auto spf = klvr_test::read_lines("nacl.spf");
  EXPECT_NE(std::find(spf.begin(), spf.end(), "composition   Na4  Cl4"), spf.end());
}

// The size of the number follows the lattice letter: P 1, I 2, R 3, F 4, A 5, B 6, C 7. The sign
// is positive for cen = 2 and negative for cen = 1, so C 2/c gives 7 and C c gives -7.
TEST_F(StructureInputs, LatticeRecordFollowsCentringAndCentrosymmetry) {
  struct Case {
    const char* symbol;
    int cen;
    const char* latt;
  } cases[] = {{"P n m a", 2, "LATT   1"}, {"P 21 21 21", 1, "LATT  -1"}, {"C 2/c", 2, "LATT   7"},
               {"C c", 1, "LATT  -7"},     {"A m m 2", 1, "LATT  -5"},    {"I 4/m", 2, "LATT   2"},
               {"R -3", 2, "LATT   3"},    {"F d d d", 2, "LATT   4"},    {"B 1 1 2", 1, "LATT  -6"}};
  for (const Case& c : cases) {
    // The same cell serves every symbol, even where the group would demand another shape, because
    // only the symbol and cen are meant to steer the record.
    load_phase("latt", c.symbol, {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, c.cen, 1, {});
    write_shelx_file(1);
    const auto ins = klvr_test::read_lines("latt.ins");
    ASSERT_GE(ins.size(), 4u);
    EXPECT_EQ(ins[3], c.latt) << c.symbol;
    // A group of one listed operator writes no SYMM record; no atoms: no
    // species, no counts, and no composition.
    EXPECT_EQ(ins[4], "SFAC") << c.symbol;
    EXPECT_EQ(ins[5], "UNIT ") << c.symbol;
  }
  // Runs on the phase left by the last case, which like the others has no atoms.
  write_superflip_file(1);
  const auto spf = klvr_test::read_lines("latt.spf");
  EXPECT_EQ(std::count_if(spf.begin(), spf.end(), [](const std::string& l) { return l.rfind("composition", 0) == 0; }),
            0);
}

// In the first case each comma becomes two blanks, so the used part grows from 11 to 13 characters
// and two of the eight trailing blanks give way; the length stays 19. In the second there are no
// trailing blanks to use up, so the c is pushed off the end.
TEST_F(StructureInputs, SubstituteTextReplacesInsideTheUsedPartOnly) {
  struct Case {
    std::string text, old_text, new_text, expected;
  } cases[] = {
      {"-x+1/2,y,-z        ", ",", "  ", "-x+1/2  y  -z      "},
      {"a,b,c", ",", "  ", "a  b "},  // the text keeps its length
      {"x,y  ", ",", ",,", "x,,y "},  // a replacement holding the old text is not replaced again
      {"no commas here     ", ",", "  ", "no commas here     "},
      {"ab  ", " ", "xx", "ab  "},  // blanks after the last non-blank are not searched
  };
  for (const Case& c : cases) {
    // The function edits its argument in place, so it works on a copy and the original text
    // remains for the failure message.
    std::string t = c.text;
    substitute_text(t, c.old_text, c.new_text);
    EXPECT_EQ(t, c.expected) << c.text;
  }
}

TEST_F(StructureInputs, FourierInputEdgeCases) {
  // No atoms: no atom comment, two empty records before the group, Scan 5.
  load_phase("empty", "P 1", {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, 1, 1, {});
  // Overrides the value from load_phase, and is expected again as the number of the Scan record.
  pattern_control.fou(1) = 5;
  write_fourier_input_file(1);
  auto inp = klvr_test::read_lines("empty.inp");
  ASSERT_GE(inp.size(), 9u);
  EXPECT_EQ(inp[6], "");
  EXPECT_EQ(inp[7], "");
  EXPECT_EQ(inp[8], "  ! Space group symbol");
  EXPECT_NE(std::find(inp.begin(), inp.end(), "Scan   5"), inp.end());
  // Fou = 5: the format comment without a Form record.
  const auto at = std::find(inp.begin(), inp.end(), "  ! Format of the Fourier-reflection file");
  // The next line reads the record after the match, so the comment has to be found first.
  ASSERT_NE(at, inp.end());
  EXPECT_EQ(*(at + 1), "  ! List distances");

  // Two atoms on one site share it: occupancies relative to their sum;
  // pattern 2 of two names its own reflection file.
  load_phase("mixed", "P m -3 m", {4.0f, 4.0f, 4.0f, 90.0f, 90.0f, 90.0f}, 2, 24,
             {{"Fe", "FE", 0.0f, 0.0f, 0.0f, 0.5f, 0.0125f, 1},
              {"Co", "CO", 0.0f, 0.0f, 0.0f, 0.5f, 0.0083333f, 1},
              {"O", "O", 0.5f, 0.0f, 0.0f, 0.7f, 0.0625f, 3}});
  // With two patterns the reflection file name gains the pattern number, mixed_2.fou, while the
  // input file itself is still mixed.inp.
  run_dimensions.npatt = 2;
  pattern_control.fou(2) = 3;
  // Pattern 2 needs its own cell, since load_phase filled that of pattern 1 only.
  phase_pattern_state.cell_parameters(1)(2) = phase_pattern_state.cell_parameters(1)(1);
  write_fourier_input_file(2);
  inp = klvr_test::read_lines("mixed.inp");
  // Fe and Co add up to 0.0125 + 0.0083333 = 0.0208333, which gives 0.0125 / 0.0208333 = 0.6 for
  // Fe and 0.4 for Co. The oxygen is alone on its site and gets 1.
  EXPECT_NE(std::find(inp.begin(), inp.end(), "Atom  Fe       0.00000   0.00000   0.00000   0.60000"), inp.end());
  EXPECT_NE(std::find(inp.begin(), inp.end(), "Atom  Co       0.00000   0.00000   0.00000   0.40000"), inp.end());
  EXPECT_NE(std::find(inp.begin(), inp.end(), "Atom  O        0.50000   0.00000   0.00000   1.00000"), inp.end());
  EXPECT_NE(std::find(inp.begin(), inp.end(), "File  fou mixed_2.fou"), inp.end());
  EXPECT_NE(std::find(inp.begin(), inp.end(), "Form    h k l   A  B  fo "), inp.end());
}

TEST_F(StructureInputs, DrawingFileLabelsLatticesAndEmptyPhases) {
  load_phase("draw", "F m -3 m", {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f}, 2, 0,
             {{"O12", "O", 0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 1},
              {"Fe", "FE", 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, 1},
              {"Cu2a", "CU", 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1}});
  phase_control.jvi(1) = 2;
  write_drawing_file(1);
  auto sch = klvr_test::read_lines("draw1.sch");
  // The exact count makes the fixed indices below valid and puts the three atoms in the last
  // records, 12 to 14.
  ASSERT_EQ(sch.size(), 15u);
  EXPECT_EQ(sch[0].back(), 'F');  // the title ends with the lattice letter
  // A label is split after its letters: O12 gives O and 12, Cu2a gives Cu and 2a. Fe has no number
  // and is given 1.
  EXPECT_EQ(sch[12], "O 12    0.10000   0.20000   0.30000");
  EXPECT_EQ(sch[13], "Fe  1   0.00000   0.00000   0.00000");
  EXPECT_EQ(sch[14], "Cu 2a   0.50000   0.50000   0.50000");

  // Dialect 1, F-centred and centrosymmetric; without atoms one empty record.
  phase_control.jvi(1) = 1;
  // Only the count is set to zero; the three atoms stay in the tables, so the writer has to go by
  // nat.
  phase_control.nat(1) = 0;
  write_drawing_file(1);
  sch = klvr_test::read_lines("draw1.sch");
  const std::vector<std::string> expected{"",
                                          "DUPL  1-X,1-Y,1-Z",
                                          "DUPL X, 1/2+Y, 1/2+Z    ",
                                          "DUPL 1/2+X, Y, 1/2+Z    ",
                                          "DUPL 1/2+X, 1/2+Y, Z    ",
                                          "BOX    0.05  0.05  0.05",
                                          "ADD",
                                          "END"};
  // The first three records are skipped in the comparison. Of the rest, the first is the empty one
  // that stands for the atoms, then come the inversion and the three F translations.
  ASSERT_EQ(sch.size(), 3u + expected.size());
  EXPECT_EQ(std::vector<std::string>(sch.begin() + 3, sch.end()), expected);

  // A primitive phase gets no centring record; dialect 2 ends at END.
  load_phase("prim", "P 1", {5.0f, 6.0f, 7.0f, 90.0f, 90.0f, 90.0f}, 1, 1, {});
  phase_control.jvi(1) = 1;
  write_drawing_file(1);
  sch = klvr_test::read_lines("prim1.sch");
  // P 1 has cen = 1, so the inversion record must be missing as well as the centring ones.
  EXPECT_EQ(std::count_if(sch.begin(), sch.end(), [](const std::string& l) { return l.rfind("DUPL", 0) == 0; }), 0);
  phase_control.jvi(1) = 2;
  write_drawing_file(1);
  EXPECT_EQ(klvr_test::read_lines("prim1.sch").back(), "END");
}

TEST_F(StructureInputs, FolderThatCannotBeWrittenStopsNamingTheFile) {
  load_nacl();
  // Set after load_nacl, which writes its own file code.
  run_identity.file_code = rt::ftext(512, "no_such_folder/nacl");
  // The drawing writer takes its dialect from jvi, and load_nacl does not choose one.
  phase_control.jvi(1) = 1;
  const std::vector<std::pair<std::string, std::function<void()>>> writers{
      {"no_such_folder/nacl.ins", [] { write_shelx_file(1); }},
      {"no_such_folder/nacl.spf", [] { write_superflip_file(1); }},
      {"no_such_folder/nacl.inp", [] { write_fourier_input_file(1); }},
      {"no_such_folder/nacl1.sch", [] { write_drawing_file(1); }},
  };
  for (const auto& [name, w] : writers) {
    // Repeated for each writer, so the count of one below belongs to that writer alone.
    catch_messages();
    EXPECT_THROW(w(), rt::ProgramStopped) << name;
    ASSERT_EQ(messages.size(), 1u) << name;
    EXPECT_NE(messages[0].find(name), std::string::npos) << messages[0];
  }
  // Every case replaces the sink with a new one, so a single reset after the loop is enough.
  reset_sink_bodies();
}

// The instruction files read by an independent crystallographic library:
// cell, group from LATT and SYMM, the site occupancies (nacl: 10.02083 read
// as 0.02083 x 48), Uiso = B / 8 pi^2 and the cell content of the UNIT record.
TEST_F(StructureInputs, InstructionFilesReadBackByAnIndependentLibrary) {
  // Occupancies are those of a full site: 0.02083 x 48 = 0.99984 for nacl, slightly below 1
  // because occ was rounded to five decimals.
  struct Site {
    const char* label;
    double occupancy, biso;  // biso < 0: anisotropic
  };
  struct Case {
    // A plain function pointer is enough, as both loaders take no arguments and leave their result
    // in the global state.
    void (*load)();
    const char* file;
    const char* symbol;
    const char* cell;
    std::vector<Site> sites;
    const char* content;
  } cases[] = {
      {load_nacl,
       "nacl.ins",
       "F m -3 m",
       "cell 5.6402 5.6402 5.6402 90.0000 90.0000 90.0000",
       {{"NA", 0.99984, 0.8}, {"CL", 0.99984, 1.1}},
       "content Cl=4 Na=4"},
      {load_pnma,
       "pnma.ins",
       "P n m a",
       "cell 5.4423 7.6401 5.3811 90.0000 90.0000 90.0000",
       {{"CA", 1.0, 0.55}, {"TI", 1.0, 0.32}, {"O1", 1.0, 0.61}, {"O2", 1.0, -1.0}},
       "content Ca=4 O=12 Ti=4"},
  };
  for (const Case& c : cases) {
    c.load();
    write_shelx_file(1);
    // The reader also gets the expected symbol, so the comparison of the groups happens there and
    // comes back as one True or False.
    const auto r = klvr_test::run_python("tests/refinement/end_of_run/oracles/ins_reader.py", {c.file, c.symbol});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = klvr_test::split_lines(r.out);
    // The output holds the cell, the group, one line per site and the content. For nacl that is 2
    // + 3 = 5 lines, with the sites at 2 and 3, hence the k + 2 below.
    ASSERT_EQ(lines.size(), c.sites.size() + 3) << r.out;
    EXPECT_EQ(lines[0], c.cell);
    EXPECT_EQ(lines[1], "group True") << c.file;
    for (std::size_t k = 0; k < c.sites.size(); ++k) {
      std::istringstream in(lines[k + 2]);
      // The last field is read as text, because it is either a number or the word aniso.
      std::string word, label, u;
      double occupancy = 0.0;
      in >> word >> label >> occupancy >> u;
      EXPECT_EQ(label, c.sites[k].label);
      EXPECT_NEAR(occupancy, c.sites[k].occupancy, 1e-5) << lines[k + 2];
      if (c.sites[k].biso < 0.0) {
        EXPECT_EQ(u, "aniso");
      } else {
        // For Na the expected value is 0.8 / 78.957 = 0.010132. The tolerance is just above 5e-6,
        // the most that rounding to five decimals can shift a value.
        EXPECT_NEAR(std::stod(u), c.sites[k].biso / (8.0 * M_PI * M_PI), 6e-6) << lines[k + 2];
      }
    }
    // In pnma the 12 oxygens are the sum of two sites, 4 from O1 and 8 from O2, so this also
    // checks that atoms of one species are added together.
    EXPECT_EQ(lines.back(), c.content) << c.file;
  }
}

}  // namespace
