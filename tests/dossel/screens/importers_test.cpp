// The structure importers: CIF files against an independent reader's
// cells, groups and site multiplicities, SHELX lattices and operators
// against an independent reader's groups, keyword files by their rules,
// the refusals and the menu's Conversions.
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

#include "dossel/screens/importers.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/file_code.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "dossel/model/atom_grids.h"
#include "dossel/screens/grid_screens.h"
#include "tests/dossel/model/numbering_support.h"
#include "tests/dossel/model/structure_texts.h"
#include "tests/dossel/screens/dossel_fixture.h"

namespace {

using namespace dossel;
using namespace tessaro;

std::string structures(const std::string& name) { return klvr_test::source_path("tests/dossel/structures/" + name); }

// Imports from a copy of the fixture in the scratch folder.
fs::path copy_here(const std::string& name, const fs::path& dir) {
  fs::create_directories(dir);
  fs::copy_file(structures(name), dir / name, fs::copy_options::overwrite_existing);
  return dir / name;
}

void set_code_of(const fs::path& file) {
  run_identity.file_code = rt::ftext(512, rt::file_code(file.string(), rt::Dot::last));
}

std::string without_blanks(std::string_view s) {
  std::string t;
  for (char c : s)
    if (c != ' ') t += c;
  return t;
}

bool same_symbol(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

float cell(int slot) { return phase_pattern_parameters.value(1, slot, 1); }
float atom(int j, int slot) { return atom_parameters.value(j, slot); }

struct Site {
  const char* label;
  const char* typ;
  float x, y, z, occ, biso;
};
struct Cif_Case {
  const char* file;
  const char* title;
  std::array<float, 6> cell;
  const char* hm;        // the independent reader's symbol
  const char* hm_short;  // and its short form
  std::vector<Site> sites;
};

// Cells, symbols and positions as gemmi.read_small_structure gives them;
// Occ = occupancy x site multiplicity / general multiplicity with the site
// multiplicity from cell.is_special_position and the general one from
// find_spacegroup_by_name(...).operations() (run at development time).
// Biso: B of the file, or 8 pi^2 U.
const std::vector<Cif_Case>& cif_cases() {
  static const std::vector<Cif_Case> cases{
      {"nacl.cif",
       "Sodium chloride",
       {5.6402f, 5.6402f, 5.6402f, 90, 90, 90},
       "F m -3 m",
       "Fm-3m",
       {{"Na1", "Na", 0, 0, 0, 0.020833f, 1.20f}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f, 0.020833f, 0.95f}}},
      {"rutile.cif",
       "Rutile",
       {4.5937f, 4.5937f, 2.9587f, 90, 90, 90},
       "P 42/m n m",
       "P42/mnm",
       {{"Ti1", "Ti", 0, 0, 0, 0.125f, 0.473741f}, {"O1", "O", 0.3048f, 0.3048f, 0, 0.25f, 0.631655f}}},
      {"monoclinic.cif",
       "A monoclinic test structure",
       {7.12f, 9.34f, 6.05f, 90, 104.5f, 90},
       "P 1 21/c 1",
       "P21/c",
       {{"Fe1", "Fe", 0, 0, 0, 0.5f, 0.5f},
        {"O1", "O", 0.213f, 0.117f, 0.331f, 1.0f, 0.8f},
        {"O2", "O", 0.612f, 0.401f, 0.145f, 0.5f, 0.9f}}},
      {"hexagonal.cif",
       "A hexagonal test structure",
       {3.2094f, 3.2094f, 5.2105f, 90, 90, 120},
       "P 63/m m c",
       "P63/mmc",
       {{"Mg1", "Mg", 0.333333f, 0.666667f, 0.25f, 0.083333f, 0.7f}}},
  };
  return cases;
}

TEST_F(Dossel, CifImportsAgreeWithAnIndependentReader) {
  for (const Cif_Case& c : cif_cases()) {
    SCOPED_TRACE(c.file);
    set_code_of(copy_here(c.file, home_ / "cif"));
    const Import_Outcome out = import_cif_file();
    ASSERT_TRUE(out.built) << out.message;
    EXPECT_EQ(rt::trim(control_file_head.title), "COMM " + std::string(c.title));
    EXPECT_EQ(phase_texts.name(1).trimmed(), c.title);
    EXPECT_EQ(run_dimensions.npatt, 1);
    EXPECT_EQ(run_control.nph, 1);
    EXPECT_EQ(run_control.pcr, 1);
    EXPECT_TRUE(run_control.aut);
    EXPECT_EQ(phase_control.ph_contr(1)(1), 1);
    EXPECT_EQ(rt::trim(run_identity.data_file_name(1)), "");
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(cell(slots::cell_a + i), c.cell[static_cast<std::size_t>(i)], 1e-4) << i;
    const std::string symbol = without_blanks(phase_state.sg_symbol(1).view());
    EXPECT_TRUE(same_symbol(symbol, without_blanks(c.hm)) || same_symbol(symbol, c.hm_short))
        << phase_state.sg_symbol(1).str();
    ASSERT_EQ(phase_control.nat(1), static_cast<int>(c.sites.size()));
    for (std::size_t k = 0; k < c.sites.size(); ++k) {
      const Site& s = c.sites[k];
      const int j = static_cast<int>(k) + 1;
      SCOPED_TRACE(s.label);
      EXPECT_EQ(atom_texts.label[k].trimmed(), s.label);
      EXPECT_EQ(atom_texts.typ[k].str(), rt::ftext(4, s.typ)) << "the element letters, padded";
      EXPECT_NEAR(atom(j, slots::atom_x), s.x, 1e-5);
      EXPECT_NEAR(atom(j, slots::atom_y), s.y, 1e-5);
      EXPECT_NEAR(atom(j, slots::atom_z), s.z, 1e-5);
      EXPECT_NEAR(atom(j, slots::atom_occ), s.occ, 1e-5);
      EXPECT_NEAR(atom(j, slots::atom_biso), s.biso, 1e-4);
      EXPECT_EQ(atom_texts.n_t[k], 0);
    }
  }
}

// Group orders (centring included) and centrosymmetry as
// iotbx.shelx.crystal_symmetry_from_ins gives them for the fixtures'
// LATT and SYMM lines (run at development time).
TEST_F(Dossel, ShelxLatticesAndOperatorsAgreeWithAnIndependentReader) {
  struct Case {
    const char* file;
    int order;
    bool centric;
  } cases[] = {
      {"latt_m1.ins", 1, false},
      {"latt_2.ins", 4, true},
      {"latt_4.ins", 8, true},
      {"latt_m4.ins", 4, false},
      {"latt_m7.ins", 2, false},
      {"p21c.ins", 4, true},
      // Without a LATT line the lattice is P with the inversion added, as
      // for LATT 1 (the independent reader takes such a file as P 1).
      {"latt_none.ins", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    set_code_of(copy_here(c.file, home_ / "shx"));
    const Import_Outcome out = import_shelx_file();
    ASSERT_TRUE(out.built) << out.message;
    const auto& group = phase_space_groups(1);
    EXPECT_EQ(group.multiplicity, c.order);
    EXPECT_EQ(group.centre_code != 1, c.centric) << group.centre_code;
  }
  // P 21/c from its SYMM line: the symbol of the independent reader.
  set_code_of(copy_here("p21c.ins", home_ / "shx"));
  ASSERT_TRUE(import_shelx_file().built);
  EXPECT_TRUE(same_symbol(without_blanks(phase_state.sg_symbol(1).view()), "P121/c1") ||
              same_symbol(without_blanks(phase_state.sg_symbol(1).view()), "P21/c"))
      << phase_state.sg_symbol(1).str();
  // Title, cell, wavelength and the atoms of the last file: B = 8 pi^2 U;
  // the occupancy code 10.5 is 0.5 fixed (the atom on the inversion
  // centre), 11.0 is 1 fixed.
  EXPECT_EQ(rt::trim(control_file_head.title), "COMM P21/c from a SYMM line");
  EXPECT_EQ(phase_texts.name(1).trimmed(), "P21/c from a SYMM line");
  EXPECT_NEAR(cell(slots::cell_a), 7.12f, 1e-5);
  EXPECT_NEAR(cell(slots::cell_beta), 104.5f, 1e-4);
  EXPECT_FLOAT_EQ(pattern_control.lambda1(1), 0.71073f);
  EXPECT_FLOAT_EQ(pattern_control.lambda2(1), 0.71073f);
  EXPECT_FLOAT_EQ(pattern_control.ratio_pair(1)[1], 1.0f);
  ASSERT_EQ(phase_control.nat(1), 2);
  EXPECT_EQ(atom_texts.label[0].trimmed(), "Fe1");
  EXPECT_EQ(atom_texts.typ[0].trimmed(), "Fe");
  EXPECT_NEAR(atom(1, slots::atom_biso), 8 * M_PI * M_PI * 0.011, 1e-4);
  EXPECT_NEAR(atom(1, slots::atom_occ), 0.5, 1e-6);
  EXPECT_NEAR(atom(2, slots::atom_occ), 1.0, 1e-6);
  // An anisotropic atom: its betas, N_t 2.
  EXPECT_EQ(atom_texts.n_t[1], 2);
  EXPECT_GT(atom(2, slots::atom_beta11), 0.0f);
}

TEST_F(Dossel, ShelxInsComesBeforeRes) {
  const fs::path dir = home_ / "both";
  fs::create_directories(dir);
  for (const char* ext : {".ins", ".res"})
    std::ofstream(dir / (std::string("x") + ext))
        << "TITL from " << ext << "\nCELL 1.5406 4 4 4 90 90 90\nSFAC C\nC1 1 0 0 0 11 0.01\nEND\n";
  run_identity.file_code = rt::ftext(512, (dir / "x").string());
  ASSERT_TRUE(import_shelx_file().built);
  EXPECT_EQ(rt::trim(control_file_head.title), "COMM from .ins");
  fs::remove(dir / "x.ins");
  ASSERT_TRUE(import_shelx_file().built);
  EXPECT_EQ(rt::trim(control_file_head.title), "COMM from .res");
}

TEST_F(Dossel, KeywordFilesFollowTheirLineRules) {
  const fs::path file = home_ / "model.qzf";
  std::ofstream(file) << "! a comment line: atom X1 Na 0 0 0 is never used\n"
                         "Title   Keyword model\n"
                         "CELL 5.1 5.2 5.3 90 91 92\n"
                         "Spgr  P 21/c\n"
                         "Atom Na1 Na 0.1 0.2 0.3\n"
                         "atom Cl1 Cl 0.4 0.5 0.6 0.75\n"
                         "ATOM LongLabel7 Fe3 0.7 0.8 0.9 0.5 0.25 99\n"
                         "atom Short O 0.1 0.2\n";
  const Import_Outcome out = import_keyword_file(file.string());
  ASSERT_TRUE(out.built) << out.message;
  EXPECT_EQ(rt::trim(control_file_head.title), "COMM Keyword model");
  EXPECT_EQ(phase_texts.name(1).trimmed(), "") << "the phase name is not set";
  const std::array<float, 6> want{5.1f, 5.2f, 5.3f, 90, 91, 92};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(cell(slots::cell_a + i), want[static_cast<std::size_t>(i)]);
  EXPECT_EQ(phase_state.sg_symbol(1).trimmed(), "P 21/c");
  struct Row {
    const char* label;
    const char* typ;
    float x, biso, occ;
  } rows[] = {
      {"Na1", "Na", 0.1f, 1.0f, 1.0f},
      {"Cl1", "Cl", 0.4f, 0.75f, 1.0f},
      {"LongLa", "Fe", 0.7f, 0.5f, 0.25f},
  };
  ASSERT_EQ(phase_control.nat(1), 3) << "the line with two numbers is skipped";
  for (int j = 1; j <= 3; ++j) {
    const Row& r = rows[j - 1];
    SCOPED_TRACE(r.label);
    EXPECT_EQ(atom_texts.label[static_cast<std::size_t>(j - 1)].trimmed(), r.label);
    EXPECT_EQ(atom_texts.typ[static_cast<std::size_t>(j - 1)].trimmed(), r.typ);
    EXPECT_FLOAT_EQ(atom(j, slots::atom_x), r.x);
    EXPECT_FLOAT_EQ(atom(j, slots::atom_biso), r.biso);
    EXPECT_FLOAT_EQ(atom(j, slots::atom_occ), r.occ);
  }
  // The library's keyword reader finds the same cell and positions.
  const std::vector<std::string> lines = klvr_test::read_lines(file);
  klvr_crystal_metrics::Cell_Type c;
  klvr_crystallographic_symmetry::Spg_Type g;
  klvr_atom_lists::Atom_Site_List_Type atoms;
  klvr_structure_files::read_qzf_structure(rt::View1<const std::string>(lines.data(), static_cast<int>(lines.size())),
                                           static_cast<int>(lines.size()), c, g, atoms);
  EXPECT_FLOAT_EQ(c.lengths(1), cell(slots::cell_a));
  EXPECT_FLOAT_EQ(c.angles(3), cell(slots::cell_gamma));
  ASSERT_EQ(atoms.n_atoms, 3);
  for (int j = 1; j <= 3; ++j) EXPECT_FLOAT_EQ(atoms.atoms(j).coords(3), atom(j, slots::atom_z));
}

TEST_F(Dossel, BadStructureFilesAreRefusedNamingTheFile) {
  const fs::path dir = home_ / "bad";
  fs::create_directories(dir);
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  };
  const std::string many = dossel_test::cif_of_atoms(831);
  struct Case {
    const char* name;
    fs::path file;
    char kind;  // c CIF, s SHELX, k keyword
    const char* message;
    bool code_cleared;
  } cases[] = {
      {"missing CIF", dir / "absent.cif", 'c', "The required input file wasn't found", true},
      {"missing SHELX", dir / "absent.ins", 's', "The required input file wasn't found", true},
      {"empty CIF", write("empty.cif", ""), 'c', "No lines could be read", false},
      {"empty keyword file", write("empty.qzf", ""), 'k', "No lines could be read", false},
      {"SHELX without CELL", write("nocell.ins", "TITL no cell\nSFAC C\nC1 1 0 0 0 11 0.01\nEND\n"), 's',
       "Cannot read Cell parameters!", false},
      {"SHELX CELL of six numbers",
       write("sixcell.ins", "TITL six\nCELL 4 4 4 90 90 90\nSFAC C\nC1 1 0 0 0 11 0.01\nEND\n"), 's',
       "Cannot read Cell parameters!", false},
      {"keyword cell of five numbers", write("five.qzf", "title five\ncell 4 4 4 90 90\nspgr P 1\n"), 'k',
       "Cannot read Cell parameters!", false},
      {"keyword cell of seven numbers", write("seven.qzf", "title seven\ncell 4 4 4 90 90 90 1\nspgr P 1\n"), 'k',
       "Cannot read Cell parameters!", false},
      {"keyword group unknown", write("group.qzf", "title group\ncell 4 4 4 90 90 90\nspgr Q 9 9\n"), 'k',
       "cannot be built", false},
      {"CIF of 831 atoms", write("many.cif", many), 'c', "831 atoms", false},
      {"binary CIF", write("binary.cif", std::string("\x01\x02\0\xff\xfe\n\x7f", 7)), 'c', "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.has_model = true;
    set_code_of(c.file);
    const Import_Outcome out = c.kind == 'c'   ? import_cif_file()
                               : c.kind == 's' ? import_shelx_file()
                                               : import_keyword_file(c.file.string());
    EXPECT_FALSE(out.built);
    EXPECT_NE(out.message.find(c.message), std::string::npos) << out.message;
    EXPECT_NE(out.message.find(c.file.filename().string()), std::string::npos) << out.message;
    EXPECT_EQ(model_code().empty(), c.code_cleared);
    if (std::string_view(c.message).find("Cell") != std::string_view::npos ||
        std::string_view(c.message).find("atoms") != std::string_view::npos) {
      EXPECT_EQ(phase_control.nat(1), 0) << "reset with no atoms";
      EXPECT_FALSE(session.has_model);
    }
  }
  // Cut files: read as far as they go, or refused naming the file; never
  // a crash.
  const std::string nacl = klvr_test::read_file(structures("nacl.cif"));
  for (std::size_t cut : {std::size_t{40}, std::size_t{200}, nacl.find("_atom_site_fract_y") + 5}) {
    SCOPED_TRACE(cut);
    set_code_of(write("cut.cif", nacl.substr(0, cut)));
    const Import_Outcome out = import_cif_file();
    if (!out.built) {
      EXPECT_NE(out.message.find("cut.cif"), std::string::npos) << out.message;
    }
  }
  set_code_of(write("cut.ins", "TITL cut\nCELL 1.54 4 4 4 90 90 90\nSFAC C\nC1 1 0.1"));
  const Import_Outcome out = import_shelx_file();
  if (!out.built) {
    EXPECT_NE(out.message.find("cut.ins"), std::string::npos) << out.message;
  }
}

TEST_F(Dossel, ConversionsMenuBuildsANewModelFromACif) {
  ASSERT_TRUE(start(home_));
  const fs::path cif = copy_here("rutile.cif", home_ / "from_menu");
  cancel_dialog();
  command(cmd_cif);
  EXPECT_EQ(model_code(), "") << "a cancelled choice changes nothing";
  EXPECT_FALSE(gui::command_enabled(cmd_save));

  choose(cif);
  // The template opens on the structure just imported; OK keeps it.
  klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) {
    EXPECT_EQ(m.title(), "Simple Calculation Template");
    EXPECT_EQ(m.page(259).cell_text(1374, 1, 2), "O1");
    m.press_button(gui::dialog_ok);
  });
  command(cmd_cif);
  EXPECT_EQ(model_code(), (home_ / "from_menu" / "rutile").string());
  EXPECT_EQ(pattern_control.job(1), 2);
  EXPECT_EQ(gui::status_text(3), "Phases:  1");
  EXPECT_TRUE(gui::command_enabled(cmd_save));
  EXPECT_TRUE(gui::panel_enabled(1002));
  // A Save writes the new model beside the structure file, and the
  // refinement reader reads it back.
  command(cmd_save);
  ASSERT_TRUE(fs::exists(home_ / "from_menu" / "rutile.pcr"));
  run_identity.file_code = rt::ftext(512, (home_ / "from_menu" / "rutile").string());
  load_control_file();
  EXPECT_EQ(phase_control.nat(1), 2);
  EXPECT_NEAR(phase_pattern_state.cell_parameters(1)(1)[2], 2.9587f, 1e-4);
  EXPECT_TRUE(same_symbol(without_blanks(phase_state.sg_symbol(1).view()), "P42/mnm"));
  EXPECT_NEAR(atom(2, slots::atom_x), 0.3048f, 1e-5);
  EXPECT_NEAR(atom(2, slots::atom_occ), 0.25f, 1e-5);
}

}  // namespace

namespace {

// A structure imported after a control file was open gives the file a
// fresh program gives: nothing of the open model's data files is kept.
TEST_F(Dossel, ACifImportAfterAnOpenIsAsInAFreshProgram) {
  const auto import_and_save = [&](const fs::path& dir) {
    const fs::path cif = copy_here("rutile.cif", dir);
    choose(cif);
    klvr_gui_test::on_next_modal([](klvr_gui_test::Modal& m) { m.press_button(gui::dialog_ok); });
    command(cmd_cif);
    command(cmd_save);
    const std::string saved = klvr_test::read_file(dir / "rutile.pcr");
    fs::remove(dir / "rutile.pcr");
    return saved;
  };
  ASSERT_TRUE(start(home_));
  const std::string fresh = import_and_save(home_ / "import");
  dossel::dossel_end();
  fs::create_directories(home_ / "job");
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), home_ / "job" / f);
  ASSERT_TRUE(start(home_ / "job", {"nacl"}));
  ASSERT_TRUE(session.has_model);
  EXPECT_EQ(import_and_save(home_ / "import"), fresh);
}

}  // namespace

namespace {

// CIF -> PCR and INS -> PCR replace the model: after an edit they ask as
// Open does (Cancel keeps the edited model, No imports), and their file
// dialog opens in the model's folder.
TEST_F(Dossel, AnImportAfterAnEditAsksAndItsDialogOpensInTheModelsFolder) {
  fs::create_directories(home_ / "job");
  for (const char* f : {"nacl.pcr", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), home_ / "job" / f);
  struct Case {
    const char* name;
    int command;
    const char* structure;
  };
  for (const Case& c : {Case{"cif", cmd_cif, "rutile.cif"}, Case{"ins", cmd_shelx, "p21c.ins"}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(start(home_ / "job", {"nacl"}));
    // The folder an earlier session of the editor worked in.
    session.last_directory = home_.string();
    run_control.ncy = 33;
    mark_modified();
    std::string text;
    answer(&text, "Cancel");
    command(c.command);
    EXPECT_EQ(text, "The model was changed.\nSave the changes?");
    EXPECT_EQ(run_control.ncy, 33) << "Cancel keeps the edited model";

    answer(nullptr, "No");
    std::string folder;
    const fs::path structure = copy_here(c.structure, home_ / "structures");
    klvr_gui_test::on_next_modal([&](klvr_gui_test::Modal& m) {
      folder = m.directory();
      m.cancel();
    });
    command(c.command);
    EXPECT_EQ(fs::path(folder), home_ / "job");
    dossel::dossel_end();
  }
}

}  // namespace

namespace {

using klvr_gui_test::Modal;

// The model's codes of the boxes the test ticks: B of each atom, the scale,
// a, U V W and the first background coefficient.
std::vector<float> ticked_codes() {
  std::vector<float> codes;
  for (int j = 1; j <= phase_control.nat(1); ++j) codes.push_back(atom_parameters.code(j, slots::atom_biso));
  for (int s : {slots::cell_a, 1, 3, 4, 5}) codes.push_back(phase_pattern_parameters.code(1, s, 1));
  codes.push_back(pattern_parameters.code(14, 1));
  return codes;
}

// The profile dialog's boxes of the scale, a and U V W ticked, and the
// background's of a_0, each then OK.
void tick_profile_boxes(Modal& m) {
  m.tick_cell(1266, 2, 1, true);  // Scale
  m.tick_cell(1378, 2, 1, true);  // a
  Modal fwhm = m.page(143);
  for (int col : {2, 4, 6}) fwhm.tick_cell(1381, col, 1, true);  // U V W
  m.press_button(gui::dialog_ok);
}
void tick_background_box(Modal& m) {
  m.tick_cell(1042, 2, 1, true);  // a_0
  m.press_button(gui::dialog_ok);
}

// A model the editor made, an imported structure or the template's fresh
// one, refines what its boxes tick as a file read does: each tick is saved
// as a numbered code, counted, and kept in the model.
TEST_F(Dossel, BoxesTickedInAMadeModelAreSavedAsCodes) {
  struct Case {
    const char* name;
    int command;
    int refined;
  };
  for (const Case& c : {Case{"cif", cmd_cif, 8}, Case{"template", cmd_simple, 6}}) {
    SCOPED_TRACE(c.name);
    const fs::path dir = home_ / c.name;
    const fs::path cif = copy_here("nacl.cif", dir);
    ASSERT_TRUE(start(dir));
    if (c.command == cmd_cif) choose(cif);
    klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
    command(c.command);
    if (c.command == cmd_cif) {
      ASSERT_EQ(phase_control.nat(1), 2);
      klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1509); });  // Refine B_iso
      klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
      open_atom_grid(1);
    }
    klvr_gui_test::on_next_modal(tick_profile_boxes);
    edit_profile_parameters(1, 1);
    klvr_gui_test::on_next_modal(tick_background_box);
    edit_background(1);
    if (c.command == cmd_simple) {
      choose(dir / "made.pcr");
    }
    command(cmd_save);
    const fs::path saved = c.command == cmd_cif ? dir / "nacl.pcr" : dir / "made.pcr";
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_TRUE(dossel_test::count_on_its_line(saved, c.refined)) << klvr_test::read_file(saved);
    const std::vector<float> kept = ticked_codes();
    for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_GE(kept[k], 11.0f) << "box " << k << " kept in the model";
    // The file read back holds the same codes (the template's fresh model
    // has no group yet: the reader wants one).
    if (c.command == cmd_cif) {
      run_identity.file_code = rt::ftext(512, (saved.parent_path() / saved.stem()).string());
      load_control_file();
      EXPECT_EQ(ticked_codes(), kept);
    }
    dossel::dossel_end();
  }
}

}  // namespace

namespace {

using klvr_gui_test::Modal;

// The README's way from a measured pattern to a refined structure, as a
// user takes it in a copy of examples/nacl: CIF -> PCR on nacl.cif and the
// template's OK; the pattern's job made an X-ray refinement; in the
// Refinement dialog 15 cycles, Refine B_iso, the scale, a and U V W, the
// first background coefficient; File > Save; then the refinement program
// on the file saved refines the cell to what the pattern holds.
TEST_F(Dossel, TheReadmeStepsRefineAStructureImportedFromACif) {
  const fs::path dir = home_ / "cifnacl";
  fs::create_directories(dir);
  for (const char* f : {"nacl.cif", "nacl.dat"})
    fs::copy_file(klvr_test::source_path(std::string("examples/nacl/") + f), dir / f);
  ASSERT_TRUE(start(dir));
  choose(dir / "nacl.cif");
  klvr_gui_test::on_next_modal([](Modal& m) {
    EXPECT_EQ(m.title(), "Simple Calculation Template");
    m.press_button(gui::dialog_ok);
  });
  command(cmd_cif);
  ASSERT_EQ(phase_control.nat(1), 2);
  // Patterns: the pattern's data, its job an X-ray refinement.
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1022); });
  klvr_gui_test::on_next_modal([](Modal& m) { m.choose_tab(1441, 303); });
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.page(303).choose_radio(1153);  // X-Ray
    m.press_button(gui::dialog_ok);
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1004);
  EXPECT_EQ(pattern_control.job(1), 0);
  // Refinement: the cycles and the boxes.
  klvr_gui_test::on_next_modal([](Modal& m) {
    m.set_spin(1045, 15);
    m.page(263).press_button(1034);
  });
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(1509); });  // Refine B_iso
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  klvr_gui_test::on_next_modal([](Modal& m) { m.page(263).press_button(1271); });
  klvr_gui_test::on_next_modal(tick_profile_boxes);
  klvr_gui_test::on_next_modal([](Modal& m) { m.page(124).press_button(1125); });
  klvr_gui_test::on_next_modal(tick_background_box);
  klvr_gui_test::on_next_modal([](Modal& m) { m.press_button(gui::dialog_ok); });
  dispatch_panel(1030);
  command(cmd_save);
  ASSERT_TRUE(fs::exists(dir / "nacl.pcr"));
  EXPECT_TRUE(dossel_test::count_on_its_line(dir / "nacl.pcr", 8)) << klvr_test::read_file(dir / "nacl.pcr");
  dossel::dossel_end();
#ifdef TESSARUN_PROGRAM
  fs::current_path(dir);
  ASSERT_EQ(rt::execute_program(TESSARUN_PROGRAM, {"nacl"}), 0);
  EXPECT_NEAR(dossel_test::cell_a(dir / "nacl.pcr"), 5.6402, 5e-4);
  // The displacement parameters refined away from the CIF's 1.20 and 0.95.
  for (const std::string& line : klvr_test::read_lines(dir / "nacl.pcr"))
    if (line.rfind("Na1 ", 0) == 0 || line.rfind("Cl1 ", 0) == 0) {
      std::istringstream in(line);
      std::string label, type;
      double x = 0, y = 0, z = 0, b = 0;
      in >> label >> type >> x >> y >> z >> b;
      EXPECT_GT(std::fabs(b - (label == "Na1" ? 1.20 : 0.95)), 0.05) << line;
    }
  fs::current_path(home_);
#endif
}

}  // namespace
