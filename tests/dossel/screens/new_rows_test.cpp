// Rows a count adds, as the user fills them: every cell of the new row
// typed (its boxes ticked, its choices chosen), OK, saved, the file opened
// again and the dialog shows what was typed; the count lowered to 0, OK,
// saved, and the file holds none.
#include <functional>
#include <string>
#include <vector>

#include "dossel/screens/atom_dialog_frame.h"
#include "dossel/model/parameter_grids.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/job_screens.h"
#include "platform/gui/dialogs.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/tail_state.h"
#include "tests/dossel/screens/atom_grids_fixture.h"

namespace {

using namespace atom_grids_test;
using klvr_gui_test::Modal;

void then(std::function<void(Modal&)> act) { klvr_gui_test::on_next_modal(std::move(act)); }

// One cell of the new rows: a text typed (a number, a label), a box ticked
// or a choice made; and what the cell shows once the file is read again
// (the text typed when empty).
struct Cell {
  enum Kind { text, box, choice } kind;
  int grid, column, row;
  std::string typed;  // the text, or the position of the choice
  std::string shown = {};
};

// The dialog, confirmed, refuses: its box (the text kept), then Cancel on
// the dialog, which stays on the screen.
void refused_then_cancelled(std::string* message) {
  then([message](Modal& m) {
    *message = m.text();
    m.press("OK");
  });
  then([](Modal& m) {
    EXPECT_TRUE(m.visible());
    m.press_button(gui::dialog_cancel);
  });
}

Cell typed(int grid, int column, int row, std::string text, std::string shown = {}) {
  return {Cell::text, grid, column, row, std::move(text), std::move(shown)};
}
Cell ticked(int grid, int column, int row) { return {Cell::box, grid, column, row, ""}; }
Cell chosen(int grid, int column, int row, int position) {
  return {Cell::choice, grid, column, row, std::to_string(position)};
}

// Value cells and their boxes in a run of columns (value, box, value, ...)
// of one row, the k-th value step * (first + k) (multiples of 0.125 are
// exact in every format the files write; betas take 0.001).
void values_and_boxes(std::vector<Cell>& cells, int grid, int row, int first_column, int count, int first = 1,
                      double step = 0.125, int decimals = 5) {
  for (int k = 0; k < count; ++k) {
    const int c = first_column + 2 * k;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, step * (first + k));
    cells.push_back(typed(grid, c, row, text));
    cells.push_back(ticked(grid, c + 1, row));
  }
}
void betas_and_boxes(std::vector<Cell>& cells, int grid, int row, int count = 6) {
  values_and_boxes(cells, grid, row, 1, count, 1, 0.001);
}

// A search job whose phase takes its moments from four basis functions,
// coefficients 3 and 4 switched between real and imaginary.
std::string basis_search_job(const std::string& switches) {
  std::string text = klvr_test::read_file(corpus("pattern_loop_cry3.pcr"));
  const auto replace = [&text](const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("   1   0   0   0   0   0   0          0.0000   0   0\n",
          "   0   0   0   1  -2   0   0          0.0000   0   0\n");
  replace("F m -3 m                 <--Space group symbol\n"
          "!Atom   Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes\n"
          "Na1    NA      0.00000  0.00000  0.00000  0.50000   0.02083   0   0   0    0  \n"
          "                  0.00     0.00     0.00     0.00      0.00\n",
          "P 1                      <--Space group symbol for hkl generation\n"
          "! Nsym   Cen  Laue Ireps N_Bas\n"
          "     1     1     1     1     4\n"
          "! Real(0)-Imaginary(1) indicator for Ci\n"
          "  0  0  0  0\n"
          "!\n"
          "SYMM x,y,z\n"
          "BASR 1 0 0 0 1 0 0 0 1 1 1 1\n"
          "!\n");
  replace("! ISwap     Var-Real/Imag\n       0       0\n", "! ISwap     Var-Real/Imag\n" + switches);
  return text;
}

struct Row_Case {
  std::string name;
  std::string file;
  std::function<void()> open_dialog;
  // The counts raised, then lowered to 0 (or to the least the job takes).
  struct Count {
    int spin, raised, lowered = 0;
  };
  std::vector<Count> counts;
  // Typed in this order, each stage after the dialog took the one before
  // (a choice that adds rows to another grid comes first).
  std::vector<std::vector<Cell>> stages;
  std::string text = {};  // the file's text, when it is written here
};

class New_Rows : public Atom_Grids {
 protected:
  void fill(Modal& m, const Cell& c) {
    // A grid the dialog keeps disabled takes no key.
    EXPECT_TRUE(m.enabled(c.grid)) << "grid " << c.grid;
    switch (c.kind) {
      case Cell::text: m.set_cell(c.grid, c.column, c.row, c.typed); break;
      case Cell::box: m.tick_cell(c.grid, c.column, c.row, true); break;
      case Cell::choice: m.choose_cell_option(c.grid, c.column, c.row, std::stoi(c.typed)); break;
    }
  }
  static void expect_shown(Modal& m, const Cell& c) {
    SCOPED_TRACE("grid " + std::to_string(c.grid) + ", column " + std::to_string(c.column) + ", row " +
                 std::to_string(c.row));
    switch (c.kind) {
      case Cell::text: EXPECT_EQ(m.cell_text(c.grid, c.column, c.row), c.shown.empty() ? c.typed : c.shown); break;
      case Cell::box: EXPECT_TRUE(m.cell_checked(c.grid, c.column, c.row)); break;
      case Cell::choice: EXPECT_EQ(m.cell_option(c.grid, c.column, c.row), std::stoi(c.typed)); break;
    }
  }

  // A corpus file by its name, another job by its path in the sources
  // (copied with the files of its folder).
  void open_case(const std::string& file) {
    // The reader wants the data files a job names to be there.
    for (const char* name : {"data1.dat", "data2.dat", "data3.int"})
      if (!fs::exists(home_ / name)) klvr_test::write_file(home_ / name, "");
    if (fs::exists(home_ / file)) {
      ASSERT_TRUE(start(home_, {file}));
      ASSERT_TRUE(session.has_model);
      return;
    }
    if (file.find('/') == std::string::npos) return open(file);
    const fs::path source = klvr_test::source_path(file);
    for (const auto& e : fs::directory_iterator(source.parent_path()))
      if (e.is_regular_file()) fs::copy_file(e.path(), home_ / e.path().filename(), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(start(home_, {source.filename().string()}));
    ASSERT_TRUE(session.has_model);
  }

  void run_case(const Row_Case& c) {
    SCOPED_TRACE(c.name);
    if (!c.text.empty()) klvr_test::write_file(home_ / c.file, c.text);
    open_case(c.file);
    then([&c](Modal& m) {
      for (const auto& n : c.counts) m.set_spin(n.spin, n.raised);
    });
    for (std::size_t s = 0; s < c.stages.size(); ++s)
      then([this, &c, s](Modal& m) {
        for (const Cell& cell : c.stages[s]) fill(m, cell);
        if (s + 1 == c.stages.size()) m.press_button(gui::dialog_ok);
      });
    c.open_dialog();
    reopen();
    then([&c](Modal& m) {
      for (const auto& n : c.counts) EXPECT_EQ(m.spin_value(n.spin), n.raised) << n.spin;
      for (const auto& stage : c.stages)
        for (const Cell& cell : stage) expect_shown(m, cell);
      for (const auto& n : c.counts) m.set_spin(n.spin, n.lowered);
    });
    then([](Modal& m) { m.press_button(gui::dialog_ok); });
    c.open_dialog();
    reopen();
    then([&c](Modal& m) {
      for (const auto& n : c.counts) EXPECT_EQ(m.spin_value(n.spin), n.lowered) << n.spin;
      m.press_button(gui::dialog_cancel);
    });
    c.open_dialog();
    dossel::dossel_end();
  }
};

// The magnetic dialogs: the atom's integers (Mag. Rot., Prog. Vec., the
// waves' Dep and Dvek) stay the integers typed whatever is typed after
// them in the row.
std::vector<Row_Case> magnetic_cases() {
  std::vector<Row_Case> out;
  const auto atom = [] { open_atom_grid(1); };
  {
    Row_Case c{"moments", "magnetic_jbt1_cw.pcr", atom, {{1356, 3}}, {{}}};
    auto& s = c.stages[0];
    s = {typed(1357, 1, 3, "Co3"), typed(1357, 2, 3, "MCO2"), typed(1357, 3, 3, "1"), typed(1357, 4, 3, "1")};
    values_and_boxes(s, 1357, 3, 5, 5);
    values_and_boxes(s, 1358, 3, 1, 7, 6);
    betas_and_boxes(s, 1272, 3, 3);
    out.push_back(c);
  }
  {
    // Moments from basis functions: the coefficients and the magnetic
    // phase in the grid below the atoms.
    Row_Case c{"basis functions", "basis.pcr", atom, {{1356, 1}}, {{}}};
    auto& s = c.stages[0];
    s = {typed(1357, 1, 1, "Co1"), typed(1357, 2, 1, "MCO2"), typed(1357, 3, 1, "1"), typed(1357, 4, 1, "0")};
    values_and_boxes(s, 1357, 1, 5, 5);
    values_and_boxes(s, 1272, 1, 1, 10, 6);
    // The values only: what a search job keeps of the boxes is left to its
    // own tests.
    std::erase_if(s, [](const Cell& cell) { return cell.kind == Cell::box; });
    c.text = basis_search_job("       0       0\n");
    out.push_back(c);
  }
  {
    // Mag + Aniso: the new atom's rows are the third of both grids.
    Row_Case c{"nuclear and magnetic", "magnetic_jbt10_cw.pcr", atom, {{1356, 5}}, {{chosen(1362, 15, 5, 4)}, {}}};
    auto& s = c.stages[1];
    s = {typed(1362, 1, 5, "Co5"), typed(1362, 2, 5, "MCO2"), typed(1362, 3, 5, "2"), typed(1362, 4, 5, "3")};
    values_and_boxes(s, 1362, 5, 5, 5);
    s.push_back(typed(1362, 16, 5, "1"));
    values_and_boxes(s, 1363, 3, 1, 7, 6);
    betas_and_boxes(s, 1364, 3);
    out.push_back(c);
  }
  {
    // Mag + Aniso with one wave: the third rows of the magnetic and
    // thermal grids, the fourth of the waves.
    Row_Case c{"waves", "magnetic_jbt15_cw.pcr", atom, {{1356, 5}}, {{chosen(1365, 15, 5, 4), typed(1365, 16, 5, "1")}, {}}};
    auto& s = c.stages[1];
    s = {typed(1365, 1, 5, "Co5"), typed(1365, 2, 5, "MCO2"), typed(1365, 3, 5, "1"), typed(1365, 4, 5, "2")};
    values_and_boxes(s, 1365, 5, 5, 5);
    values_and_boxes(s, 1366, 3, 1, 7, 6);
    betas_and_boxes(s, 1367, 3);
    values_and_boxes(s, 1368, 4, 1, 7, 19);
    s.push_back(typed(1368, 15, 4, "1"));
    s.push_back(typed(1368, 16, 4, "2"));
    out.push_back(c);
  }
  return out;
}

// The nuclear, cone, rigid-block and symmetry-mode atoms, the
// propagation vectors.
std::vector<Row_Case> atom_cases() {
  std::vector<Row_Case> out;
  const auto atom = [] { open_atom_grid(1); };
  {
    // Anisotropic: the new atom's betas are the second row of the
    // thermal grid (after the form factors of S1).
    Row_Case c{"nuclear", "atoms_two_phases.pcr", atom, {{1356, 3}}, {{chosen(1353, 13, 3, 2)}, {}}};
    auto& s = c.stages[1];
    // Its B cell is locked (0): X, Y, Z and Occ.
    s = {typed(1353, 1, 3, "Ca3"), typed(1353, 2, 3, "CA")};
    values_and_boxes(s, 1353, 3, 3, 3);
    values_and_boxes(s, 1353, 3, 11, 1, 5);
    betas_and_boxes(s, 1354, 2);
    out.push_back(c);
  }
  {
    Row_Case c{"cone", "magnetic_cone.pcr", atom, {{1356, 2}}, {{}}};
    auto& s = c.stages[0];
    s = {typed(1360, 1, 2, "Co2"), typed(1360, 2, 2, "MCO2")};
    values_and_boxes(s, 1360, 2, 3, 5);
    values_and_boxes(s, 1440, 2, 1, 5, 6);
    out.push_back(c);
  }
  {
    // A symmetry-mode phase keeps one vector, and the vector its mode.
    Row_Case c{"symmetry modes", "atoms_symmetry_modes.pcr", atom, {{1356, 2}, {1062, 4, 1}, {1061, 4, 1}}, {{}}};
    auto& s = c.stages[0];
    s = {typed(1028, 1, 2, "O2"), typed(1028, 2, 2, "O")};
    values_and_boxes(s, 1028, 2, 3, 5);
    for (const Cell& v : {typed(1065, 1, 4, "4"), typed(1065, 2, 4, "O2"), typed(1065, 3, 4, "GM5+"),
                          typed(1065, 4, 4, "0.125000"), typed(1065, 5, 4, "0.250000"), typed(1065, 6, 4, "0.375000"),
                          typed(1065, 7, 4, "0.500000"), typed(1066, 1, 4, "GM5+_1")})
      s.push_back(v);
    values_and_boxes(s, 1066, 4, 2, 1, 5, 0.125, 6);
    s.push_back(typed(1066, 4, 4, "1"));
    out.push_back(c);
  }
  {
    // Fe1 is on vector 1.
    Row_Case c{"propagation vectors", "magnetic_jbt1_cw.pcr", [] { edit_propagation_vectors(1); }, {{1347, 2, 1}}, {{}}};
    values_and_boxes(c.stages[0], 1349, 2, 1, 3);
    out.push_back(c);
  }
  return out;
}

// The rigid blocks, the pattern's background points and excluded regions,
// the further parameters of a phase, the size and shift rules.
std::vector<Row_Case> other_cases() {
  std::vector<Row_Case> out;
  {
    // A free atom, and a block of one atom: the fifth row of the
    // internal coordinates.
    Row_Case c{"rigid blocks", "atoms_rigid_groups.pcr", [] { open_atom_grid(1); }, {{1411, 2}, {1409, 3}},
               {{typed(1407, 2, 3, "1")}, {}}};
    auto& s = c.stages[1];
    s = {typed(1361, 1, 2, "Ow"), typed(1361, 2, 2, "O"), typed(1407, 1, 3, "S")};
    values_and_boxes(s, 1361, 2, 3, 5);
    values_and_boxes(s, 1407, 3, 3, 6, 6);
    s.push_back(typed(1408, 1, 5, "S"));
    values_and_boxes(s, 1408, 5, 2, 5, 12);
    out.push_back(c);
  }
  {
    Row_Case c{"excluded regions", "examples/nacl/nacl.pcr", [] { edit_excluded_regions(1); }, {{1181, 2}},
               {{typed(1182, 1, 2, "100.00"), typed(1182, 2, 2, "110.00")}}};
    out.push_back(c);
  }
  {
    // Linear interpolation takes two points at the least.
    // Two linear points in place of the polynomial first.
    Row_Case c{"background points", "examples/nacl/nacl.pcr",
               [] {
                 if (ts::pattern_control.nba(1) == 0) store_background_kind(1, 2);
                 edit_background_points(1);
               },
               {{1200, 3, 2}}, {{}}};
    values_and_boxes(c.stages[0], 1201, 3, 2, 1, 800, 0.125, 3);
    c.stages[0].insert(c.stages[0].begin(), typed(1201, 1, 3, "95.000"));
    out.push_back(c);
  }
  {
    // The TLS parameters of a rigid-body phase.
    Row_Case c{"further parameters", "atoms_rigid_groups.pcr", [] { edit_further_parameters(1, 1); }, {{1274, 2}},
               {{typed(1350, 1, 1, "Tx"), typed(1350, 2, 1, "0.1250"), ticked(1350, 3, 1), typed(1350, 1, 2, "Ty"),
                 typed(1350, 2, 2, "0.2500"), ticked(1350, 3, 2)}}};
    out.push_back(c);
  }
  // A third rule typed below the two of the size and the shift rules (a
  // rule page takes two at the least: no count lowered).
  const auto third_rule = [](int grid) {
    std::vector<Cell> s;
    const char* n[] = {"1", "1", "0", "2", "0"};
    for (int c = 1; c <= 5; ++c) s.push_back(typed(grid, c, 3, n[c - 1]));
    s.push_back(typed(grid, 6, 3, "0.12500"));
    s.push_back(ticked(grid, 7, 3));
    return s;
  };
  out.push_back({"size rules", "examples/nacl/nacl.pcr",
                 [] {
                   if (ts::phase_pattern_state.size_model(1) == 0) {
                     ts::phase_pattern_state.size_model(1) = -2;
                     for (int r = 0; r < 2; ++r)
                       ts::phase_model_state.size_cond_n(1)[static_cast<std::size_t>(r)] = {1, 0, 0, 2, r};
                   }
                   edit_size_strain_parameters(1, 1);
                 },
                 {},
                 {third_rule(1387)}});
  out.push_back({"shift rules", "examples/nacl/nacl.pcr",
                 [] {
                   if (ts::phase_model_state.mods(1) == 0) {
                     ts::phase_control.sol(1) = 1;
                     ts::phase_control.more(1) = 1;
                     ts::phase_model_state.mods(1) = -2;
                     for (int r = 0; r < 2; ++r)
                       ts::phase_model_state.shift_cond_n(1)[static_cast<std::size_t>(r)] = {1, 0, 0, 2, r};
                   }
                   edit_hkl_shifts(1, 1);
                 },
                 {},
                 {third_rule(1277)}});
  return out;
}

TEST_F(New_Rows, BlocksPointsRegionsParametersAndRulesTypedInANewRowAreSavedAsTyped) {
  for (const Row_Case& c : other_cases()) run_case(c);
}

TEST_F(New_Rows, AtomsAndVectorsTypedInANewRowAreSavedAsTyped) {
  for (const Row_Case& c : atom_cases()) run_case(c);
}

TEST_F(New_Rows, MagneticAtomsTypedInANewRowAreSavedAsTyped) {
  for (const Row_Case& c : magnetic_cases()) run_case(c);
}

// A count lowered, or a number typed, that leaves an atom or a vector
// naming what the phase no longer has is refused, the dialog stays and
// nothing is stored: the file saved was one the reader refuses.
TEST_F(New_Rows, ACountOrNumberLeavingANameWithoutItsObjectIsRefused) {
  struct Case {
    const char* file;
    std::function<void()> open_dialog;
    std::function<void(Modal&)> edit;
    const char* refusal;
  };
  const Case cases[] = {
      {"magnetic_jbt1_cw.pcr", [] { edit_propagation_vectors(1); }, [](Modal& m) { m.set_spin(1347, 0); },
       "Number of Propagation vectors: Prog. Vec. 1 of atom Fe1 names vector 1; the phase would have none"},
      {"magnetic_jbt1_cw.pcr", [] { open_atom_grid(1); }, [](Modal& m) { m.set_cell(1357, 4, 2, "2"); },
       "Prog. Vec. 2 of atom Mn2 names vector 2; the phase has vectors 1 .. 1"},
      {"magnetic_jbt1_cw.pcr", [] { open_atom_grid(1); }, [](Modal& m) { m.set_cell(1357, 4, 1, "-1"); },
       "Prog. Vec. -1 of atom Fe1 names vector 2; the phase has vectors 1 .. 1"},
      {"magnetic_jbt15_cw.pcr", [] { open_atom_grid(1); }, [](Modal& m) { m.set_cell(1368, 16, 1, "4"); },
       "Dvek of wave 1 of atom Fe1 names vector 4; the phase has vectors 1 .. 3"},
      {"atoms_symmetry_modes.pcr", [] { open_atom_grid(1); }, [](Modal& m) { m.set_spin(1061, 2); },
       "Mode Number 3 of Vector #3 is not one of the 2 symmetry modes"},
      {"atoms_symmetry_modes.pcr", [] { open_atom_grid(1); }, [](Modal& m) { m.set_spin(1061, 0); },
       "Mode Number 1 of Vector #1 is not one of the symmetry modes: the phase has none"},
      // Further parameters of a nuclear phase, which its file does not keep.
      {"atoms_two_phases.pcr", [] { edit_further_parameters(1, 1); }, [](Modal& m) { m.set_spin(1274, 1); },
       "Number of Parameters: the file keeps further parameters of a rigid-body phase (Jbt 4) only; Phase 1 has Jbt 0"},
      // A free atom's label the reader takes for an atom of the block before.
      {"atoms_rigid_groups.pcr", [] { open_atom_grid(1); }, [](Modal& m) { m.set_cell(1361, 1, 1, "O2"); },
       "Free atom O2: a label with a digit other than 0 is read as an atom of a rigid block: Atom # 1, column Label"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    open(c.file);
    const std::string before = saved("before.pcr");
    std::string message;
    then(c.edit);
    then([](Modal& m) { m.press_button(gui::dialog_ok); });
    refused_then_cancelled(&message);
    c.open_dialog();
    EXPECT_EQ(message, c.refusal);
    EXPECT_EQ(saved("after.pcr"), before);
    dossel::dossel_end();
  }
}

// An integer cell holding no whole number (a real, letters, nothing) is
// refused by its cell, the dialog stays and nothing is stored: it was
// stored as 0.
TEST_F(New_Rows, AnIntegerCellWithoutAWholeNumberIsRefusedByItsCell) {
  struct Case {
    const char* file;
    int grid, column, row;
    const char* typed;
    const char* refusal;
  };
  const Case cases[] = {
      {"magnetic_jbt1_cw.pcr", 1357, 3, 1, "1.5", "Some Cells are undefined: Atom # 1, column Mag. Rot."},
      {"magnetic_jbt1_cw.pcr", 1357, 4, 2, "", "Some Cells are undefined: Atom # 2, column Prog. Vec."},
      {"magnetic_jbt10_cw.pcr", 1362, 16, 3, "one", "Some Cells are undefined: Atom # 3, column Species"},
      {"magnetic_jbt15_cw.pcr", 1365, 16, 2, "0.5", "Some Cells are undefined: Atom # 2, column Ndvk"},
      {"magnetic_jbt15_cw.pcr", 1368, 15, 2, "1.0", "Some Cells are undefined: Atom # 1, column Dep"},
      {"magnetic_jbt15_cw.pcr", 1368, 16, 3, "x", "Some Cells are undefined: Atom # 3, column Dvek"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ", " + c.refusal);
    open(c.file);
    const std::string before = saved("before.pcr");
    std::string message;
    then([&c](Modal& m) {
      m.set_cell(c.grid, c.column, c.row, c.typed);
      m.press_button(gui::dialog_ok);
    });
    refused_then_cancelled(&message);
    open_atom_grid(1);
    EXPECT_EQ(message, c.refusal);
    EXPECT_EQ(saved("after.pcr"), before);
    dossel::dossel_end();
  }
}

// ---- the switch list of the annealing options

class Switch_List : public New_Rows {
 protected:
  void open_job(const std::string& switches) {
    klvr_test::write_file(home_ / "search.pcr", basis_search_job(switches));
    klvr_test::write_file(home_ / "data3.int", "");
    ASSERT_TRUE(start(home_, {"search"}));
    ASSERT_TRUE(session.has_model);
  }
  // The annealing options from the General Information, acted on; OK in
  // both dialogs.
  static void annealing_options(std::vector<std::function<void(Modal&)>> acts) {
    then([](Modal& m) { m.press_button(1040); });
    for (auto& act : acts) then(std::move(act));
    then([](Modal& m) { m.press_button(gui::dialog_ok); });
    edit_general_information();
  }
  // The lines from the switch count on.
  std::vector<std::string> switch_lines() {
    saved();
    const auto now = klvr_test::read_lines(home_ / "saved.pcr");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < now.size(); ++i)
      if (now[i] == "! ISwap     Var-Real/Imag")
        for (std::size_t j = i + 1; j < now.size() && now[j].find("2Th1/TOF1") == std::string::npos; ++j)
          out.push_back(now[j]);
    return out;
  }
};

// The list holds the numbers of the coefficients switched: the dialog
// shows them, a row added takes the number typed, and a count lowered
// to 0 leaves neither count nor list.
TEST_F(Switch_List, TheDialogShowsAndSavesTheCoefficientsTheFileNames) {
  open_job("       0       2\n! Coefficients for Real/Imag switch\n       3       4\n");
  annealing_options({[](Modal& m) {
    EXPECT_EQ(m.spin_value(1230), 2);
    EXPECT_EQ(m.cell_text(1231, 1, 1), "3");
    EXPECT_EQ(m.cell_text(1231, 1, 2), "4");
    m.press_button(gui::dialog_ok);
  }});
  EXPECT_EQ(switch_lines(), (std::vector<std::string>{"       0       2", "! Coefficients for Real/Imag switch",
                                                      "       3       4"}));
  annealing_options({[](Modal& m) { m.set_spin(1230, 3); },
                     [](Modal& m) {
                       EXPECT_EQ(m.cell_text(1231, 1, 3), "");
                       m.set_cell(1231, 1, 3, "1");
                       m.press_button(gui::dialog_ok);
                     }});
  reopen();
  EXPECT_EQ(ts::tail_state.var_real_imag, 3);
  EXPECT_EQ(switch_lines(), (std::vector<std::string>{"       0       3", "! Coefficients for Real/Imag switch",
                                                      "       3       4       1"}));
  annealing_options({[](Modal& m) {
                       EXPECT_EQ(m.cell_text(1231, 1, 3), "1");
                       m.set_spin(1230, 0);
                     },
                     [](Modal& m) {
                       EXPECT_FALSE(m.enabled(1231));
                       m.press_button(gui::dialog_ok);
                     }});
  reopen();
  EXPECT_EQ(ts::tail_state.var_real_imag, 0);
  EXPECT_EQ(switch_lines(), (std::vector<std::string>{"       0       0"}));
}

// Without basis functions the list is not the file's (nor usable), and
// the count lowered to 0 is stored all the same.
TEST_F(Switch_List, ACountLoweredTo0IsSavedWithoutBasisFunctions) {
  klvr_test::write_file(home_ / "search.pcr", klvr_test::read_file(corpus("pattern_loop_cry3.pcr")));
  klvr_test::write_file(home_ / "data3.int", "");
  ASSERT_TRUE(start(home_, {"search"}));
  annealing_options({[](Modal& m) { m.set_spin(1230, 3); },
                     [](Modal& m) {
                       EXPECT_FALSE(m.enabled(1231));
                       m.press_button(gui::dialog_ok);
                     }});
  reopen();
  EXPECT_EQ(switch_lines(), (std::vector<std::string>{"       0       3"}));
  annealing_options({[](Modal& m) {
                       EXPECT_EQ(m.spin_value(1230), 3);
                       m.set_spin(1230, 0);
                     },
                     [](Modal& m) { m.press_button(gui::dialog_ok); }});
  reopen();
  EXPECT_EQ(switch_lines(), (std::vector<std::string>{"       0       0"}));
}

// A row that names no coefficient (nothing, a real, a number beyond the
// twelve a phase holds) is refused by its row; the dialog stays and
// nothing is stored.
TEST_F(Switch_List, ARowNamingNoCoefficientIsRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "Coefficient #3 of the Real/Imag switch: no coefficient number (1 to 12)"},
      {"2.5", "Coefficient #3 of the Real/Imag switch: no coefficient number (1 to 12)"},
      {"13", "Coefficient #3 of the Real/Imag switch: no coefficient number (1 to 12)"},
      {"0", "Coefficient #3 of the Real/Imag switch: no coefficient number (1 to 12)"},
  };
  for (const auto& [typed, refusal] : cases) {
    SCOPED_TRACE(typed);
    open_job("       0       2\n! Coefficients for Real/Imag switch\n       3       4\n");
    const std::string before = saved("before.pcr");
    std::string message;
    then([](Modal& m) { m.press_button(1040); });
    then([](Modal& m) { m.set_spin(1230, 3); });
    then([typed](Modal& m) {
      m.set_cell(1231, 1, 3, typed);
      m.press_button(gui::dialog_ok);
    });
    refused_then_cancelled(&message);
    then([](Modal& m) { m.press_button(gui::dialog_ok); });
    edit_general_information();
    EXPECT_EQ(message, refusal);
    EXPECT_EQ(saved("after.pcr"), before);
    dossel::dossel_end();
  }
}

}  // namespace
