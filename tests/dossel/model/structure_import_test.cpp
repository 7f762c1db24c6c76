// The structure imports in the model, without a widget: what the outcome
// tells the screens (built, refused after the reset, or left as it was),
// the modified mark, and phase 1 as the template's pages show it.
#include <fstream>
#include <string>

#include "dossel/model/model_file.h"
#include "dossel/model/modified_mark.h"
#include "dossel/model/simple_template.h"
#include "dossel/model/structure_import.h"
#include "library/math/math_general.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "tests/dossel/model/model_fixture.h"
#include "tests/dossel/model/structure_texts.h"

namespace {

using namespace dossel;
using namespace tessaro;

void set_code_of(const fs::path& file) {
  run_identity.file_code = rt::ftext(512, rt::file_code(file.string(), rt::Dot::last));
}

TEST_F(DosselModel, ImportOutcomesSayWhatIsLeft) {
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(home_ / name, std::ios::binary) << text;
    return home_ / name;
  };
  const std::string many = dossel_test::cif_of_atoms(831);
  struct Case {
    const char* name;
    fs::path file;
    char kind;  // c CIF, s SHELX, k keyword
    bool built, refused;
  } cases[] = {
      {"CIF", klvr_test::source_path("tests/dossel/structures/nacl.cif"), 'c', true, false},
      {"keyword file", write("kw.qzf", "title kw\ncell 4 4 4 90 90 90\nspgr P 1\natom C1 C 0 0 0\n"), 'k', true, false},
      {"missing CIF", home_ / "absent.cif", 'c', false, false},
      {"empty keyword file", write("empty.qzf", ""), 'k', false, false},
      {"SHELX without CELL", write("nocell.ins", "TITL no cell\nSFAC C\nC1 1 0 0 0 11 0.01\nEND\n"), 's', false,
       true},
      {"keyword group unknown", write("group.qzf", "title group\ncell 4 4 4 90 90 90\nspgr Q 9 9\n"), 'k', false,
       true},
      {"CIF of 831 atoms", write("many.cif", many), 'c', false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A model of 5 atoms before the import, not modified.
    phase_control.nat(1) = 5;
    model_modified = false;
    set_code_of(c.file);
    const Import_Outcome out = c.kind == 'c'   ? model_from_cif_file()
                               : c.kind == 's' ? model_from_shelx_file()
                                               : model_from_keyword_file(c.file.string());
    EXPECT_EQ(out.built, c.built) << out.message;
    EXPECT_EQ(out.refused, c.refused) << out.message;
    EXPECT_EQ(model_modified, c.built);
    if (c.built) EXPECT_EQ(out.message, "");
    else
      EXPECT_NE(out.message.find(c.file.filename().string()), std::string::npos) << out.message;
    // A refusal leaves the reset model without atoms; a file that was not
    // read leaves the model as it was.
    if (c.refused) {
      EXPECT_EQ(phase_control.nat(1), 0);
    }
    if (!c.built && !c.refused) {
      EXPECT_EQ(phase_control.nat(1), 5);
    }
  }
}

TEST_F(DosselModel, TemplatePagesShowTheImportedPhase) {
  set_code_of(klvr_test::source_path("tests/dossel/structures/nacl.cif"));
  ASSERT_TRUE(model_from_cif_file().built);
  const Template_Pages pages = template_pages();
  EXPECT_FLOAT_EQ(pages.cell[0], 5.6402f);
  EXPECT_FLOAT_EQ(pages.cell[5], 90.0f);
  std::string group;
  for (char ch : pages.group)
    if (ch != ' ') group += ch;
  EXPECT_EQ(group, "Fm-3m") << pages.group;
  EXPECT_LE(pages.group.size(), 20u);
  ASSERT_EQ(pages.atoms.size(), 2u);
  EXPECT_EQ(pages.atoms[1].label, "Cl1");
  EXPECT_EQ(pages.atoms[1].type, "Cl");
  // x y z B occupancy
  EXPECT_FLOAT_EQ(pages.atoms[1].values[0], 0.5f);
  EXPECT_FLOAT_EQ(pages.atoms[1].values[3], 0.95f);
  EXPECT_GT(pages.atoms[1].values[4], 0.0f);
  // OK after the import keeps the phase and sets the calculation.
  const Template_Outcome out = template_into_model({2, false, ""}, true);
  EXPECT_TRUE(out.done);
  EXPECT_EQ(phase_control.nat(1), 2);
  EXPECT_EQ(pattern_control.job(1), 3);
  EXPECT_EQ(pattern_control.prf(1), 3);
}

// A resolution file whose first line announces no kind ("ireso n") is
// taken as the kind the pattern reads it as, or refused by its name and
// first line with the model untouched; never a model without the file.
TEST_F(DosselModel, TemplateTakesTheKindAResolutionFileIsReadAs) {
  klvr_test::write_file("noireso.irf", "D2B of the lab\nJOBT XRAY\n! U V W X Y Z\n  0.004 -0.002 0.003 0.0 0.0 0.0\n");
  fs::copy_file(klvr_test::source_path("tests/refinement/end_of_run/golden/tof_two_banks.irf"), "TOF_irf_file.irf");
  klvr_test::write_file("nprof10.irf", "bank\nNPROF 10\nZD2TOF -3.2 6250.1\n");
  klvr_test::write_file("table.irf", "a table\n2\n10 0.1 0.01 20 0.2 0.02\n");
  klvr_test::write_file("upper.irf", "Bank IRESO 5\nJOBT XRAY\n");
  struct Case {
    int radiation;
    const char* file;
    int res;  // 0: refused
    int npr;
  };
  for (const Case& c : {Case{1, "noireso.irf", 1, 0}, Case{2, "noireso.irf", 1, 0}, Case{3, "TOF_irf_file.irf", 5, 9},
                        Case{3, "nprof10.irf", 6, 10}, Case{1, "table.irf", 0, 0}, Case{3, "noireso.irf", 0, 0},
                        Case{1, "TOF_irf_file.irf", 0, 0}, Case{2, "upper.irf", 0, 0}}) {
    SCOPED_TRACE(std::string(c.file) + " radiation " + std::to_string(c.radiation));
    model_modified = false;
    pattern_control.res(1) = -7;  // a mark the refusal leaves
    const Template_Outcome out = template_into_model({c.radiation, true, c.file}, false);
    EXPECT_EQ(out.done, c.res != 0);
    if (c.res == 0) {
      EXPECT_EQ(pattern_control.res(1), -7);
      EXPECT_FALSE(model_modified);
      EXPECT_NE(out.message.find(std::string("(") + c.file + ")"), std::string::npos) << out.message;
      EXPECT_NE(out.message.find("\"" + klvr_test::read_lines(c.file)[0] + "\""), std::string::npos) << out.message;
      continue;
    }
    EXPECT_EQ(out.message, "");
    EXPECT_EQ(pattern_control.res(1), c.res);
    EXPECT_EQ(phase_state.npr(1)(1), c.npr);
    EXPECT_EQ(rt::trim(run_identity.resolution_file_name(1)), c.file);
  }
  // The parameter line's U reaches the resolution tables.
  ASSERT_TRUE(template_into_model({1, true, "noireso.irf"}, false).done);
  EXPECT_FLOAT_EQ(resolution_tables.u_inst(1)[0], 0.004f);
}

}  // namespace

namespace {

// A CIF that gives its symmetry by operators only (no H-M or Hall item).
std::string cif_by_operators(const char* name, const std::vector<const char*>& ops, const char* cell,
                             const char* atoms) {
  std::string t = std::string("data_") + name + "\n" + cell + "loop_\n_symmetry_equiv_pos_as_xyz\n";
  for (const char* o : ops) t += std::string("'") + o + "'\n";
  t += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
       "_atom_site_fract_z\n_atom_site_B_iso_or_equiv\n";
  return t + atoms;
}

// The imports keep what the file says as the refinement program reads it:
// the group of a CIF given by its operators is named (by its symbol, or
// its Hall symbol where it is no tabulated setting), and the saved file
// reads back to the same group.
TEST_F(DosselModel, ACifOfOperatorsOnlyNamesItsGroup) {
  struct Case {
    const char* name;
    std::string text;
    const char* symbol;  // as the phase's symbol line holds it
    int source;          // 0 a symbol, 1 a Hall symbol
    int multiplicity;
  } cases[] = {
      {"rutile",
       cif_by_operators("rutile",
                        {"x,y,z", "-y+1/2,x+1/2,z+1/2", "-x,-y,z", "y+1/2,-x+1/2,z+1/2", "x+1/2,-y+1/2,-z+1/2",
                         "-y,-x,-z", "-x+1/2,y+1/2,-z+1/2", "y,x,-z", "-x,-y,-z", "y+1/2,-x+1/2,-z+1/2", "x,y,-z",
                         "-y+1/2,x+1/2,-z+1/2", "-x+1/2,y+1/2,z+1/2", "y,x,z", "x+1/2,-y+1/2,z+1/2", "-y,-x,z"},
                        "_cell_length_a 4.5937\n_cell_length_b 4.5937\n_cell_length_c 2.9587\n"
                        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n",
                        "Ti1 Ti 0 0 0 0.5\nO1 O 0.3048 0.3048 0 0.6\n"),
       "P 42/M N M", 0, 16},
      {"pbnm",
       cif_by_operators("pbnm",
                        {"x,y,z", "-x,-y,z+1/2", "x+1/2,-y+1/2,-z", "-x+1/2,y+1/2,-z+1/2", "-x,-y,-z", "x,y,-z+1/2",
                         "-x+1/2,y+1/2,z", "x+1/2,-y+1/2,z+1/2"},
                        "_cell_length_a 5.38\n_cell_length_b 5.44\n_cell_length_c 7.66\n"
                        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n",
                        "Ca1 Ca 0.99 0.05 0.25 0.5\nTi1 Ti 0.5 0 0 0.3\n"),
       "", -1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = home_ / (std::string(c.name) + ".cif");
    klvr_test::write_file(file, c.text);
    fs::current_path(home_);
    set_code_of(file);
    const Import_Outcome out = model_from_cif_file();
    ASSERT_TRUE(out.built) << out.message;
    const std::string symbol(rt::trim(phase_state.sg_symbol(1).view()));
    EXPECT_NE(symbol, "unknown");
    EXPECT_FALSE(symbol.empty());
    if (c.source >= 0) {
      EXPECT_EQ(symbol, c.symbol);
      EXPECT_EQ(phase_state.sg_source(1), c.source);
    }
    // The saved file reads back to a group of the same operators.
    ASSERT_EQ(write_model_file(std::string(c.name) + ".pcr"), "");
    set_model_code(c.name);
    ASSERT_EQ(read_model_file(c.name), "");
    EXPECT_EQ(phase_space_groups(1).multiplicity, c.multiplicity);
  }
}

// SHELX: an atom stored with its betas has B 0 (the CIF import does the
// same), an isotropic one keeps its B. Choosing the .res imports the .res
// though an .ins of the same name stands beside it.
TEST_F(DosselModel, ShelxImportsTheFileChosenWithoutDoubleMotion) {
  const std::string ins = klvr_test::read_file(klvr_test::source_path("tests/dossel/structures/p21c.ins"));
  klvr_test::write_file(home_ / "p21c.ins", ins);
  std::string res = ins;
  res.replace(res.find("0.213 0.117 0.331"), 17, "0.215 0.119 0.333");
  klvr_test::write_file(home_ / "p21c.res", res);
  fs::current_path(home_);
  set_code_of(home_ / "p21c.res");
  const Import_Outcome out = model_from_shelx_file((home_ / "p21c.res").string());
  ASSERT_TRUE(out.built) << out.message;
  ASSERT_EQ(phase_control.nat(1), 2);
  EXPECT_EQ(atom_texts.n_t[1], 2) << "O1 is anisotropic";
  EXPECT_FLOAT_EQ(atom_parameters.value(2, slots::atom_biso), 0.0f);
  EXPECT_NE(atom_parameters.value(2, slots::atom_beta11), 0.0f);
  EXPECT_FLOAT_EQ(atom_parameters.value(2, slots::atom_x), 0.215f) << "the coordinates of the .res";
  EXPECT_GT(atom_parameters.value(1, slots::atom_biso), 0.0f) << "Fe1 is isotropic";
  const Import_Outcome missing = model_from_shelx_file((home_ / "absent.res").string());
  EXPECT_FALSE(missing.built);
  EXPECT_NE(missing.message.find("absent.res"), std::string::npos);
}

// The keyword file: a charged type loses its charge as in the CIF import,
// and an occupancy left out is the site's share of the general position,
// as the library's reader of these files gives it (SrTiO3: Sr 1a, Ti 1b,
// O 3c of P m -3 m's 48 positions).
TEST_F(DosselModel, KeywordFileTypesAndOccupancies) {
  const fs::path file = home_ / "srtio3.qzf";
  klvr_test::write_file(file,
                        "title SrTiO3\ncell 3.905 3.905 3.905 90 90 90\nspgr P m -3 m\n"
                        "atom Sr Sr2+ 0 0 0 0.5\natom Ti Ti4+ 0.5 0.5 0.5 0.3\natom O O2- 0.5 0.5 0 0.6\n"
                        "atom O2 O-2 0.5 0.5 0 0.6 0.25\n");
  fs::current_path(home_);
  set_code_of(file);
  const Import_Outcome out = model_from_keyword_file(file.string());
  ASSERT_TRUE(out.built) << out.message;
  ASSERT_EQ(phase_control.nat(1), 4);
  const char* types[] = {"Sr", "Ti", "O", "O"};
  const float occupancies[] = {1.0f / 48.0f, 1.0f / 48.0f, 3.0f / 48.0f, 0.25f};
  for (int j = 1; j <= 4; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(rt::trim(atom_texts.typ[static_cast<std::size_t>(j - 1)].view()), types[j - 1]);
    EXPECT_FLOAT_EQ(atom_parameters.value(j, slots::atom_occ), occupancies[j - 1]);
  }
}

// Sites on special positions as the suite's writers round them (O1 on the
// 6h mirror x, 2x, 1/4 and O2 on the 12k line x, 2x, z of P 63/m m c, each
// coordinate rounded to its uncertainty; Ba1 on 2d written to five
// decimals): the CIF's occupancies of 1 and the keyword file's left out
// become the site's share of the general position, 2, 6 and 12 of 24.
TEST_F(DosselModel, SitesWithinRoundingOfSpecialPositionsTakeTheirShare) {
  const char* cell = "_cell_length_a 5.892\n_cell_length_b 5.892\n_cell_length_c 23.183\n"
                     "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 120\n";
  const std::string cif = std::string("data_bafe\n") + cell + "_symmetry_space_group_name_H-M 'P 63/m m c'\n" +
                          "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
                          "_atom_site_fract_z\n_atom_site_B_iso_or_equiv\n_atom_site_occupancy\n"
                          "Ba1 Ba 0.33333 0.66667 0.75000 0.5 1.0\n"
                          "O1 O 0.1699(3) 0.3397(5) 0.25000 0.5 1.0\n"
                          "O2 O 0.1541(2) 0.3083(4) 0.0523(1) 0.5 1.0\n";
  const std::string qzf = "title bafe\ncell 5.892 5.892 23.183 90 90 120\nspgr P 63/m m c\n"
                          "atom Ba1 Ba 0.33333 0.66667 0.75000 0.5\n"
                          "atom O1 O 0.1699 0.3397 0.25000 0.5\n"
                          "atom O2 O 0.1541 0.3083 0.0523 0.5\n";
  const float shares[] = {2.0f / 24.0f, 6.0f / 24.0f, 12.0f / 24.0f};
  for (const bool is_cif : {true, false}) {
    SCOPED_TRACE(is_cif ? "cif" : "qzf");
    klvr_math_general::set_epsg_default();  // as another part of the editor may leave it
    const fs::path file = home_ / (is_cif ? "bafe.cif" : "bafe.qzf");
    klvr_test::write_file(file, is_cif ? cif : qzf);
    fs::current_path(home_);
    set_code_of(file);
    const Import_Outcome out = is_cif ? model_from_cif_file() : model_from_keyword_file(file.string());
    ASSERT_TRUE(out.built) << out.message;
    ASSERT_EQ(phase_control.nat(1), 3);
    for (int j = 1; j <= 3; ++j)
      EXPECT_NEAR(atom_parameters.value(j, slots::atom_occ), shares[j - 1], 1.0e-6f) << "atom " << j;
  }
}

// Tabs are white space in the keyword file (the same model as with
// blanks), and a symbol longer than the 20 characters the control file
// keeps is refused (it had been cut to them).
TEST_F(DosselModel, KeywordFileTabsAndALongSymbol) {
  const fs::path file = home_ / "tabs.qzf";
  klvr_test::write_file(file,
                        "\ttitle SrTiO3\ncell\t3.905 3.905\t3.905 90 90 90\t\nspgr\tP m -3 m\n"
                        "atom\tSr\tSr2+ 0 0 0 0.5\n  \tatom Ti Ti4+\t0.5 0.5 0.5 0.3\natom O O2- 0.5 0.5 0\t0.6\n");
  fs::current_path(home_);
  set_code_of(file);
  const Import_Outcome out = model_from_keyword_file(file.string());
  ASSERT_TRUE(out.built) << out.message;
  ASSERT_EQ(phase_control.nat(1), 3);
  EXPECT_EQ(rt::trim(phase_state.sg_symbol(1).view()), "P m -3 m");
  const char* types[] = {"Sr", "Ti", "O"};
  for (int j = 1; j <= 3; ++j) EXPECT_EQ(rt::trim(atom_texts.typ[static_cast<std::size_t>(j - 1)].view()), types[j - 1]);
  EXPECT_FLOAT_EQ(atom_parameters.value(2, slots::atom_x), 0.5f);
  EXPECT_FLOAT_EQ(atom_parameters.value(3, slots::atom_biso), 0.6f);

  klvr_test::write_file(file, "cell 5 6 7 90 90 90\nspgr P 21/c              x\natom O O 0.1 0.2 0.3\n");
  const Import_Outcome refused = model_from_keyword_file(file.string());
  EXPECT_FALSE(refused.built);
  EXPECT_NE(refused.message.find("is longer than the 20 characters the control file takes"), std::string::npos)
      << refused.message;
}

}  // namespace
