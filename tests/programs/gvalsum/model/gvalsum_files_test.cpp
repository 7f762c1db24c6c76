// gvalsum's model: the qzf file written and read back (and read by valsum's own keyword scan), the keyword lines a
// user may write by hand, and the CIF import.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/structure_files/structure_files.h"
#include "programs/front_end_shell/model/front_shell.h"
#include "programs/gvalsum/model/valsum_input.h"
#include "programs/valsum/valsum.h"
#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using namespace gvalsum;
using namespace front_end_shell;

// A scratch folder of the test's own as the current directory.
class GvalsumFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::current_path();
    dir_ = base_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
    shell = Shell_State{};
  }
  void TearDown() override { fs::current_path(base_); }

  // The record the file of code loads into (from a cleared one).
  static Valsum_Input loaded(const std::string& code, Load_Outcome* out = nullptr) {
    Valsum_Input in;
    Shell_State s;
    clear_input(in, s);
    code_from_argument(code + ".qzf", s);
    const Load_Outcome o = load_qzf_file(in, s);
    if (out) *out = o;
    return in;
  }

  fs::path base_, dir_;
};

// The options valsum's own keyword scan takes from a file.
valsum::Options valsum_options(const std::string& file) {
  namespace sf = klvr_structure_files;
  sf::File_Lines_Type lines;
  sf::init_err_structure_files();
  sf::read_file_lines(file, lines);
  EXPECT_FALSE(sf::structure_files_error) << file;
  valsum::Options opt;
  valsum::scan_keywords(lines, opt);
  return opt;
}

Valsum_Input srtio3() {
  Valsum_Input in;
  Shell_State s;
  clear_input(in, s);
  in.title = "SrTiO3, cubic perovskite";
  in.space_group = "P m -3 m";
  in.cell_text = "3.905 3.905 3.905 90 90 90";
  in.atom_texts = {"Sr1 Sr+2  0.0   0.0   0.0   0.5", "Ti1 Ti+4  0.5   0.5   0.5   0.4",
                   "O1  O-2   0.5   0.5   0.0   0.6"};
  return in;
}

TEST_F(GvalsumFiles, NewGivesTheDefaultsAndClearsTheMapBox) {
  Valsum_Input in = srtio3();
  in.bv_map = 1;
  in.bv_texts = {"FE+3 O-2 1.760 0.37"};
  shell.code = "abc";
  shell.path_and_code = "abc";
  clear_input(in, shell);
  EXPECT_EQ(in.dmax_text, "  3.200  0.000");
  EXPECT_EQ(in.tolerance_text, "   20.00");
  EXPECT_TRUE(in.atom_texts.empty());
  EXPECT_TRUE(in.bv_texts.empty());
  EXPECT_EQ(in.bv_map, 0);
  EXPECT_EQ(shell.code, "");
  EXPECT_EQ(shell.path_and_code, "");
}

// Records written, read back and written again give the same file, and
// the texts as typed; valsum's own scan takes the instructions.
TEST_F(GvalsumFiles, RoundTripsAndValsumReadsTheFile) {
  Valsum_Input plain = srtio3();
  Valsum_Input all = srtio3();
  all.distances = 1;
  all.restraints = 1;
  all.bv_map = 1;
  all.map_text = "10 10 10 O1 3.0";
  all.dmax_text = " 2.800 2.500";
  all.tolerance_text = "  15.000";
  all.bv_texts = {"SR+2 O-2 2.118 0.37", "TI+4 O-2 1.815 0.37"};
  Valsum_Input sigmas = srtio3();
  sigmas.cell_text = "3.9050(2) 3.9050(2) 3.9050(2) 90 90 90";
  sigmas.atom_texts[0] = "Sr1 Sr+2  0.0   0.0   0.0   0.5(1)  1.0";

  for (const Valsum_Input* r : {&plain, &all, &sigmas}) {
    ASSERT_EQ(write_qzf_file(*r, "rt"), "");
    const std::string first = klvr_test::read_file("rt.qzf");
    Load_Outcome o;
    const Valsum_Input back = loaded("rt", &o);
    ASSERT_TRUE(o.errors.empty()) << o.errors.front();
    EXPECT_EQ(back.title, r->title);
    EXPECT_EQ(back.space_group, r->space_group);
    EXPECT_EQ(back.cell_text, r->cell_text);
    EXPECT_EQ(back.atom_texts, r->atom_texts);
    EXPECT_EQ(back.bv_texts, r->bv_texts);
    EXPECT_EQ(back.map_text, r->map_text);
    EXPECT_EQ(back.distances, r->distances);
    EXPECT_EQ(back.restraints, r->restraints);
    EXPECT_EQ(back.bv_map, r->bv_map);
    ASSERT_EQ(write_qzf_file(back, "rt2"), "");
    ASSERT_EQ(write_qzf_file(loaded("rt2"), "rt3"), "");
    EXPECT_EQ(klvr_test::read_file("rt3.qzf"), klvr_test::read_file("rt2.qzf"));
    // The instruction fields of New take the reader's forms once read back.
    if (r == &all) {
      EXPECT_EQ(klvr_test::read_file("rt2.qzf"), first);
    }
  }

  // valsum's reader on the file of the fullest record.
  ASSERT_EQ(write_qzf_file(all, "vs"), "");
  const valsum::Options opt = valsum_options("vs.qzf");
  EXPECT_FLOAT_EQ(opt.dmax, 2.8f);
  EXPECT_FLOAT_EQ(opt.dangl, 2.5f);
  EXPECT_FLOAT_EQ(opt.tol, 15.0f);
  EXPECT_TRUE(opt.list_distances);
  EXPECT_TRUE(opt.write_restraints);
  EXPECT_TRUE(opt.bvs_map);
  EXPECT_EQ(opt.map_divisions, (std::array<int32_t, 3>{10, 10, 10}));
  EXPECT_FLOAT_EQ(opt.map_distance, 3.0f);
  EXPECT_EQ(opt.n_user_lines, 2);
}

TEST_F(GvalsumFiles, LowerCaseKeywordsAndTheInstructionLines) {
  klvr_test::write_file("lc.qzf",
                        "title My perovskite\ncell 3.905 3.905 3.905 90 90 90\nspgr P m -3 m\n"
                        "atom Sr1 Sr+2 0 0 0 0.5\natom Ti1 Ti+4 0.5 0.5 0.5 0.4\natom O1 O-2 0.5 0.5 0 0.6\n"
                        "dmax 2.5 3.0\n");
  const Valsum_Input lc = loaded("lc");
  EXPECT_EQ(lc.title, "My perovskite");
  EXPECT_EQ(lc.space_group, "P m -3 m");
  EXPECT_EQ(lc.cell_text, "3.905 3.905 3.905 90 90 90");
  EXPECT_EQ(lc.atom_texts[1], "Ti1 Ti+4 0.5 0.5 0.5 0.4");
  EXPECT_EQ(lc.dmax_text, " 2.500 3.000");
  EXPECT_TRUE(lc.bv_texts.empty());  // no BVPARM line: no parameter

  // One instruction line after the structure, and what the fields show.
  struct Case {
    std::string line, dmax, tolerance;
    int bv_map;
    std::string map;
  } cases[] = {
      {"DMAX 2.9 2.1", " 2.900 2.100", "   20.00", 0, ""},
      {"DMAX not numbers", " 3.200 0.000", "   20.00", 0, ""},
      {"DMAX 2.5", " 2.500 0.000", "   20.00", 0, ""},  // the distance, as valsum reads it
      {"TOL", "  3.200  0.000", "  20.000", 0, ""},
      {"TOL xyz", "  3.200  0.000", "  20.000", 0, ""},
      {"TOL 5", "  3.200  0.000", "   5.000", 0, ""},
      {"TOLERANCE 5", "  3.200  0.000", "   20.00", 0, ""},  // not a TOL line
      {"MAPS 1 2 3", "  3.200  0.000", "   20.00", 0, ""},   // not a MAP line
      {"MAP", "  3.200  0.000", "   20.00", 1, ""},
      {"MAP 8 8 8 Ti1 3.5", "  3.200  0.000", "   20.00", 1, "8 8 8 Ti1 3.5"},
      {"  DMAX 1 1", "  3.200  0.000", "   20.00", 0, ""},  // indented: no keyword
  };
  for (const Case& c : cases) {
    klvr_test::write_file("k.qzf", "Cell 3.905 3.905 3.905 90 90 90\nSpgr P m -3 m\nAtom Sr1 Sr+2 0 0 0 0.5\n" +
                                       c.line + "\n");
    Load_Outcome o;
    const Valsum_Input in = loaded("k", &o);
    EXPECT_TRUE(o.errors.empty()) << c.line;
    EXPECT_EQ(in.dmax_text, c.dmax) << c.line;
    EXPECT_EQ(in.tolerance_text, c.tolerance) << c.line;
    EXPECT_EQ(in.bv_map, c.bv_map) << c.line;
    EXPECT_EQ(in.map_text, c.map) << c.line;
  }
}

// The README's input carries VDIST, which the dialog does not show, and
// the user's two comment lines: a load and a write (as Run does) keep
// them, so valsum still lists the polyhedra's distortion; New starts
// without them. Which lines are kept: those the dialog neither shows nor
// writes (gvalsum's own comment lines it writes anew).
TEST_F(GvalsumFiles, LinesTheDialogDoesNotShowAreWrittenBack) {
  fs::copy_file(klvr_test::source_path("examples/valsum/srtio3.qzf"), "srtio3.qzf");
  const Valsum_Input in = loaded("srtio3");
  const std::vector<std::string> kept = {"!          x     y     z     B",
                                         "! Distances up to 3.2 A, angles between bonds up to 2.8 A, polyhedra",
                                         "VDIST"};
  EXPECT_EQ(in.kept_lines, kept);
  ASSERT_EQ(write_qzf_file(in, "srtio3"), "");
  const valsum::Options opt = valsum_options("srtio3.qzf");
  EXPECT_TRUE(opt.polyhedra_distortion);
  EXPECT_TRUE(opt.list_distances);
  EXPECT_FLOAT_EQ(opt.dangl, 2.8f);
  // Written and read back any number of times, kept once.
  ASSERT_EQ(write_qzf_file(loaded("srtio3"), "again"), "");
  ASSERT_EQ(write_qzf_file(loaded("again"), "third"), "");
  EXPECT_EQ(klvr_test::read_file("third.qzf"), klvr_test::read_file("again.qzf"));
  EXPECT_EQ(loaded("third").kept_lines, kept);
  for (const std::string& line : kept)
    EXPECT_NE(klvr_test::read_file("third.qzf").find("\n" + line + "\n"), std::string::npos) << line;
  Valsum_Input cleared = in;
  Shell_State s;
  clear_input(cleared, s);
  EXPECT_TRUE(cleared.kept_lines.empty());

  struct Case {
    std::string line;
    bool kept;
  } cases[] = {
      {"VDIST", true},
      {"  vdist", true},
      {"Box -0.1 1.1 -0.1 1.1 -0.1 1.1", true},  // another program's keyword
      {"! a comment", true},
      {"  !   Space Group: the standard setting", true},
      {"!     Space Group", false},  // gvalsum's own comments, written anew
      {"!   Valsum instructions", false},
      {"   ", false},
      {"Title x", false},
      {"Cell 1 1 1 90 90 90", false},
      {"spgr P 1", false},
      {"Atom O1 O-2 0 0 0 0.5", false},
      {"U_ij 0.01 0.01 0.01 0 0 0", false},
      {"BVPARM SR+2 O-2 2.118 0.37", false},
      {"DMAX 2.9 2.1", false},
      {"TOLERANCE 5", false},  // valsum's TOL: the dialog's field takes its place
      {"  DISTANCES", false},
      {"RESTRAINTS", false},
      {"MAPS 1 2 3", false},
  };
  for (const Case& c : cases) EXPECT_EQ(kept_line(c.line), c.kept) << c.line;
}

TEST_F(GvalsumFiles, MissingFilesAndStructuresWithoutAtoms) {
  Load_Outcome o;
  loaded("absent", &o);
  ASSERT_EQ(o.errors.size(), 1u);
  EXPECT_EQ(o.errors[0], "Operation Cancelled: File does not exist");

  // No atom: the box, and the scan skipped.
  klvr_test::write_file("empty.qzf", "Title none\nCell 4 4 4 90 90 90\nSpgr P 1\nDISTANCE\n");
  const Valsum_Input e = loaded("empty", &o);
  ASSERT_EQ(o.errors.size(), 1u);
  EXPECT_EQ(o.errors[0], "The number of atoms is zero!, Check the CIF file ");
  EXPECT_EQ(e.distances, 0);
  EXPECT_EQ(e.title, "");

  // The existence test looks at path_and_code, the structure is read from
  // the code in the current directory.
  fs::create_directories("elsewhere");
  klvr_test::write_file("elsewhere/abc.qzf", "Title there\n");
  ASSERT_EQ(write_qzf_file(srtio3(), "abc"), "");
  Valsum_Input in;
  Shell_State s;
  code_from_argument("elsewhere/abc.qzf", s);
  EXPECT_TRUE(load_qzf_file(in, s).errors.empty());
  EXPECT_EQ(in.title, "SrTiO3, cubic perovskite");
}

TEST_F(GvalsumFiles, CifImportAndItsFailure) {
  klvr_test::write_file("abc.cif",
                        "data_abc\n_cell_length_a 3.905\n_cell_length_b 3.905\n_cell_length_c 3.905\n"
                        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                        "_symmetry_space_group_name_H-M 'P m -3 m'\nloop_\n_atom_site_label\n"
                        "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                        "_atom_site_B_iso_or_equiv\nSr1 Sr 0 0 0 0.5\nTi1 Ti 0.5 0.5 0.5 0.4\nO1 O 0.5 0.5 0 0.6\n");
  Shell_State s;
  ASSERT_EQ(import_cif_file((dir_ / "abc.cif").string(), s), "");
  EXPECT_EQ(s.code, "abc_qzf");
  EXPECT_EQ(s.path_and_code, "abc_qzf");
  const std::vector<std::string> lines = klvr_test::read_lines("abc_qzf.qzf");
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "Title   QZF-file imported from CIF-file:abc.cif");
  EXPECT_EQ(lines[lines.size() - 2], "DISTANCE");
  EXPECT_EQ(lines.back(), "DMAX   3.200  0.000");
  Valsum_Input in;
  Shell_State fresh;
  clear_input(in, fresh);
  const Load_Outcome o = load_qzf_file(in, s);
  ASSERT_TRUE(o.errors.empty());
  EXPECT_EQ(in.atom_texts.size(), 3u);
  EXPECT_EQ(in.distances, 1);
  EXPECT_EQ(in.dmax_text, " 3.200 0.000");
  EXPECT_EQ(in.tolerance_text, "   20.00");

  // Ionic charges in the type symbols reach the imported file's charge
  // column, so that valsum can make the sums from it; a type without one
  // stays without.
  struct Charged {
    const char* sr;
    const char* ti;
    const char* o;
    std::vector<float> charges;
  };
  for (const Charged& c : {Charged{"Sr2+", "Ti4+", "O2-", {2, 4, -2}}, Charged{"Sr2+", "Ti", "O", {2, 0, 0}}}) {
    SCOPED_TRACE(std::string(c.sr) + " " + c.ti + " " + c.o);
    klvr_test::write_file("ions.cif", "data_ions\n_cell_length_a 3.905\n_cell_length_b 3.905\n_cell_length_c 3.905\n"
                                      "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                                      "_symmetry_space_group_name_H-M 'P m -3 m'\nloop_\n_atom_site_label\n"
                                      "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                                      "_atom_site_fract_z\nSr1 " +
                                          std::string(c.sr) + " 0 0 0\nTi1 " + c.ti + " 0.5 0.5 0.5\nO1 " + c.o +
                                          " 0.5 0.5 0\n");
    Shell_State ions;
    ASSERT_EQ(import_cif_file((dir_ / "ions.cif").string(), ions), "");
    namespace sf = klvr_structure_files;
    sf::Cell_Type cell;
    sf::Spg_Type spg;
    sf::Atom_Site_List_Type atoms;
    sf::init_err_structure_files();
    sf::read_structure_file("ions_qzf.qzf", cell, spg, atoms, "QZF");
    ASSERT_FALSE(sf::structure_files_error) << sf::structure_files_message;
    ASSERT_EQ(atoms.n_atoms, 3);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(atoms.atoms(i).charge, c.charges[static_cast<std::size_t>(i - 1)]) << i;
  }

  // A CIF file without atoms: its message, nothing written, its code set.
  klvr_test::write_file("bad.cif", "data_bad\n_cell_length_a 3.9\n");
  Shell_State b;
  EXPECT_NE(import_cif_file("bad.cif", b), "");
  EXPECT_EQ(b.code, "bad");
  EXPECT_FALSE(fs::exists("bad_qzf.qzf"));
}

}  // namespace
