// The dialog of rigid-body atoms (167): free atoms, one row per rigid
// block and the internal coordinates of the block atoms.
#include <numeric>
#include <optional>

#include "dossel/model/atom_grids.h"
#include "dossel/screens/atom_dialog_frame.h"
#include "dossel/screens/atom_dialogs_internal.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/resources_atoms.h"
#include "platform/gui/dialogs.h"

namespace dossel {

namespace ad = atom_dialog;

namespace {

// Fills the dialog from the atoms of one phase, keeps the rows of its three grids in step with the
// spins and the block counts, and on OK builds a new model for store_rigid_body_atoms. While the
// dialog is open the cells hold the working state: the handlers read counts and values back from
// them. The internal grid has no spin of its own, since lay_out_internal derives its rows from the
// count column of the blocks. The model read at the start stays unchanged and supplies what the
// cells do not show.
constexpr int spin_free = 1411, grid_free = 1361, spin_blocks = 1409, grid_blocks = 1407, grid_internal = 1408,
              box_z_matrix = 1311;
// put_atom writes through this table and the OK handler reads through it, so slot and column stay
// paired both ways. The first three entries are those the Z-matrix layout keeps.
constexpr int internal_slots[5] = {9, 10, 11, 4, 5};  // columns 2, 4, 6, 8, 10

std::string block_label(int b) { return "#" + std::to_string(b); }

// The counts of column 2, the internal grid sized and labelled by them.
void lay_out_internal() {
  const int n = gui::dialog_get_integer(spin_blocks);
  std::vector<int> counts;
  for (int b = 1; b <= n; ++b) {
    // Drops a mark left by an earlier read, so that the test after the read speaks for this cell
    // alone. An empty cell or a negative count gives 0 rows.
    gui::take_no_value();
    const int c = gui::grid_get_cell_integer(grid_blocks, 2, b);
    counts.push_back(gui::take_no_value() ? 0 : std::max(0, c));
  }
  const int total = std::accumulate(counts.begin(), counts.end(), 0);
  gui::dialog_enable(grid_internal, total > 0);
  // Leaves before the resize: the grid is then disabled but may keep its former rows, so a reader
  // of the whole grid has to ask whether it is enabled.
  if (total == 0) return;
  gui::grid_rows(grid_internal, total);
  // The row number runs on across the blocks: counts 3 and 2 give rows 1 to 3 the header #1 and
  // rows 4 and 5 the header #2.
  int row = 0;
  for (int b = 1; b <= n; ++b)
    for (int i = 0; i < counts[static_cast<std::size_t>(b - 1)]; ++i)
      gui::grid_put_row_header(grid_internal, ++row, block_label(b));
}

// The Z-matrix layout names the internal coordinates and has no B and Occ.
void set_layout(bool z_matrix) {
  const char* headers[2][3] = {{"R", "Theta", "Phi"}, {"Distance", "Angle", "Torsion"}};
  for (int k = 0; k < 3; ++k) gui::grid_put_column_header(grid_internal, 2 + 2 * k, headers[z_matrix ? 1 : 0][k]);
  gui::grid_put_column_header(grid_internal, 8, z_matrix ? "" : "B");
  gui::grid_put_column_header(grid_internal, 10, z_matrix ? "" : "Occ");
  // Reaches just the rows that exist now, so the grid must have its size before this call.
  for (int r = 1; r <= gui::grid_row_count(grid_internal); ++r)
    for (int c = 8; c <= 11; ++c)
      gui::grid_state_cell(grid_internal, c, r, z_matrix ? gui::CellState::disabled : gui::CellState::enabled);
}

// Values stand in every second column, with the refine boxes between them: first column 3 and five
// slots fill columns 3, 5, 7, 9 and 11.
void put_atom(int grid, int first_column, int r, const Atom_Row& a, const int* slots, int n) {
  for (int k = 0; k < n; ++k) ad::put_value(grid, first_column + 2 * k, r, a.slot[static_cast<std::size_t>(slots[k])]);
}

}  // namespace

void edit_rigid_body_atoms(int phase) {
  ad::load(atom_resources::dialog_167, ad::caption("Atoms Information: ", phase));
  const Rigid_Atoms model = fill_rigid_body_atoms(phase);
  // Held in an optional so that its life can end at the reset below, before the dialog runs, and
  // not at the end of the function.
  std::optional<Codewords_Counted> counted(std::in_place);  // for the filling
  for (int spin : {spin_free, spin_blocks}) {
    // A spin that stopped at 500 would drop the atoms of a larger phase.
    gui::dialog_range_integer(spin, 0, ad::atom_count_limit);
    gui::dialog_put_background(spin, gui::colour_yellow);
  }
  gui::dialog_put_check(box_z_matrix, 0);
  const int n_free = static_cast<int>(model.free.size()), n_blocks = static_cast<int>(model.blocks.size());
  if (n_free + static_cast<int>(model.internal.size()) == 0)
    for (int id : {grid_free, grid_blocks, grid_internal, box_z_matrix}) gui::dialog_enable(id, false);
  gui::dialog_put_integer(spin_free, n_free);
  gui::dialog_enable(grid_free, n_free > 0);
  if (n_free > 0) ad::label_rows(grid_free, n_free, ad::atom_label);
  constexpr int position_slots[5] = {1, 2, 3, 4, 5};
  for (int r = 1; r <= n_free; ++r) {
    const Atom_Row& a = model.free[static_cast<std::size_t>(r - 1)];
    gui::grid_put_cell_string(grid_free, 1, r, a.label);
    gui::grid_put_cell_string(grid_free, 2, r, a.typ);
    put_atom(grid_free, 3, r, a, position_slots, 5);
  }
  gui::dialog_put_integer(spin_blocks, n_blocks);
  if (n_blocks == 0) {
    for (int id : {spin_blocks, grid_blocks, box_z_matrix, grid_internal}) gui::dialog_enable(id, false);
  } else {
    ad::label_rows(grid_blocks, n_blocks, block_label);
    for (int b = 1; b <= n_blocks; ++b) {
      const Rigid_Block& k = model.blocks[static_cast<std::size_t>(b - 1)];
      gui::grid_put_cell_string(grid_blocks, 1, b, k.name);
      gui::grid_put_cell_integer(grid_blocks, 2, b, k.count);
      for (int c = 0; c < 6; ++c) ad::put_value(grid_blocks, 3 + 2 * c, b, k.centre[static_cast<std::size_t>(c)]);
    }
    // Reads the spin and the count cells back from the dialog, so both must be filled by now. The
    // rows come from the sum of the counts while the loop below goes by model.internal, so the two
    // have to agree.
    lay_out_internal();
    for (std::size_t i = 0; i < model.internal.size(); ++i) {
      const Atom_Row& a = model.internal[i];
      const int r = static_cast<int>(i) + 1;
      gui::grid_put_cell_string(grid_internal, 1, r, a.typ);
      put_atom(grid_internal, 2, r, a, internal_slots, 5);
    }
  }
  counted.reset();
  // The handlers capture the locals of this function by reference and are valid only until it
  // returns.
  ad::Handlers h;
  h.ok = [&]() -> std::string {
    Rigid_Atoms g;
    g.z_matrix = gui::dialog_get_check(box_z_matrix) == 1;
    for (int r = 1; r <= gui::dialog_get_integer(spin_free); ++r) {
      // A row that was there at the start begins as a copy of its model atom, which keeps the
      // fields without a cell; an added row begins empty.
      Atom_Row a = r <= n_free ? model.free[static_cast<std::size_t>(r - 1)] : Atom_Row{};
      a.label = rt::trim(gui::grid_get_cell_string(grid_free, 1, r));
      a.typ = rt::trim(gui::grid_get_cell_string(grid_free, 2, r));
      a.label_cell = grid_cell_name(grid_free, 1, r);
      a.typ_cell = grid_cell_name(grid_free, 2, r);
      // Slot s stands in column 1 + 2s, the same pairing as in the filling: slot 1 in column 3,
      // slot 5 in column 11. The former code goes in with the read.
      for (int s = 1; s <= 5; ++s)
        a.slot[static_cast<std::size_t>(s)] =
            ad::get_value(grid_free, 1 + 2 * s, r, a.slot[static_cast<std::size_t>(s)].code);
      g.free.push_back(std::move(a));
    }
    const int blocks = gui::dialog_get_integer(spin_blocks);
    // A disabled grid counts as no blocks, whatever number the spin still shows.
    for (int b = 1; b <= (gui::dialog_enabled(grid_blocks) ? blocks : 0); ++b) {
      Rigid_Block k = b <= n_blocks ? model.blocks[static_cast<std::size_t>(b - 1)] : Rigid_Block{};
      k.name = rt::trim(gui::grid_get_cell_string(grid_blocks, 1, b));
      gui::take_no_value();
      k.count = gui::grid_get_cell_integer(grid_blocks, 2, b);
      if (gui::take_no_value()) k.count = 0;
      for (int c = 0; c < 6; ++c)
        k.centre[static_cast<std::size_t>(c)] =
            ad::get_value(grid_blocks, 3 + 2 * c, b, k.centre[static_cast<std::size_t>(c)].code);
      g.blocks.push_back(k);
    }
    const int rows = gui::dialog_enabled(grid_internal) ? gui::grid_row_count(grid_internal) : 0;
    for (int r = 1; r <= rows; ++r) {
      Atom_Row a =
          r <= static_cast<int>(model.internal.size()) ? model.internal[static_cast<std::size_t>(r - 1)] : Atom_Row{};
      a.typ = rt::trim(gui::grid_get_cell_string(grid_internal, 1, r));
      a.typ_cell = grid_cell_name(grid_internal, 1, r);
      // With the Z-matrix box set, columns 2, 4 and 6 are read; slots 4 and 5 then keep what the
      // row began with.
      for (int k = 0; k < (g.z_matrix ? 3 : 5); ++k) {
        Grid_Value& v = a.slot[static_cast<std::size_t>(internal_slots[k])];
        v = ad::get_value(grid_internal, 2 + 2 * k, r, v.code);
      }
      g.internal.push_back(std::move(a));
    }
    return store_rigid_body_atoms(phase, g);
  };
  h.changed = [&](const gui::Message& m) {
    // The refine boxes stand at the even columns of the free atoms and the
    // blocks (N. Atoms, column 2, is none), at the odd ones of the internal
    // coordinates (the value at the left of each).
    if (m.value1 == grid_free || (m.value1 == grid_blocks && m.column != 2))
      refine_checkbox_changed(m, 2, ad::value_format);
    if (m.value1 == grid_internal && m.column % 2 == 1 && m.column >= 3 && m.column <= 11)
      refine_checkbox_changed(m, 1, ad::value_format);
    if (m.value1 == spin_free) {
      const int n = gui::dialog_get_integer(spin_free);
      gui::dialog_enable(grid_free, n > 0);
      if (n > 0) ad::label_rows(grid_free, n, ad::atom_label_left);
    }
    if (m.value1 == spin_blocks) {
      const int n = gui::dialog_get_integer(spin_blocks);
      gui::dialog_enable(grid_blocks, n > 0);
      if (n > 0) ad::label_rows(grid_blocks, n, block_label);
      if (n == 0) gui::dialog_enable(grid_internal, false);
      else
        lay_out_internal();
    }
    if ((m.value1 == grid_blocks && m.column == 2) || m.value1 == box_z_matrix) {
      // The rows come first, because set_layout works on the rows present and would miss those
      // added by a larger count.
      lay_out_internal();
      set_layout(gui::dialog_get_check(box_z_matrix) == 1);
    }
  };
  // Button 1343 takes the refine marks away and the others set them. The id picks the value
  // columns: 1269 takes the first three of each atom and the block values, 1509 the fourth of each
  // atom, 1343 all of them. In the Z-matrix layout columns 8 and 10 are disabled and so left out.
  // Another id leaves both lists empty and marks nothing.
  h.button = [&](int id) {
    const bool refine = id != 1343;
    const bool z = gui::dialog_get_check(box_z_matrix) == 1;
    std::vector<int> free_columns, internal_columns;
    if (id == 1269) free_columns = {3, 5, 7}, internal_columns = {2, 4, 6};
    if (id == 1509) free_columns = {9}, internal_columns = z ? std::vector<int>{} : std::vector<int>{8};
    if (id == 1343)
      free_columns = {3, 5, 7, 9, 11},
      internal_columns = z ? std::vector<int>{2, 4, 6} : std::vector<int>{2, 4, 6, 8, 10};
    for (int r = 1; r <= gui::dialog_get_integer(spin_free); ++r)
      for (int c : free_columns) ad::mark_value(grid_free, c, r, refine);
    if (id == 1269 || id == 1343)
      for (int r = 1; r <= gui::dialog_get_integer(spin_blocks); ++r)
        for (int c : {3, 5, 7, 9, 11, 13}) ad::mark_value(grid_blocks, c, r, refine);
    for (int r = 1; r <= gui::grid_row_count(grid_internal); ++r)
      for (int c : internal_columns) ad::mark_value(grid_internal, c, r, refine);
  };
  h.help_topic = "refphaatm3";
  ad::run(167, h);
}

}  // namespace dossel
