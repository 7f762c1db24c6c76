// The atom dialogs' dispatch by the phase's kind and the dialog of nuclear
// phases (174): its atoms grid, the anisotropic / form-factor grid and the
// harmonic form factors. The atoms part is shared with the symmetry-mode
// dialog (mode_dialogs.cpp).
#include <cstdlib>
#include <map>

#include "dossel/model/atom_grids.h"
#include "dossel/model/model_file.h"
#include "dossel/screens/atom_dialog_frame.h"
#include "dossel/screens/atom_dialogs_internal.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/resources_atoms.h"
#include "dossel/screens/resources_refinement.h"
#include "platform/gui/dialogs.h"
#include "refinement/state/global_state.h"

namespace dossel {

namespace ad = atom_dialog;
using namespace tessaro;

namespace {

constexpr int spin_atoms = 1356;

// k must be 0 to 5; the order is that of slots 13 to 18.
std::string beta_header(int k) {
  static constexpr const char* b[6] = {"B11", "B22", "B33", "B12", "B13", "B23"};
  return b[k];
}

}  // namespace

// ---- the atoms part

Atoms_Part::Atoms_Part(int phase, int atoms_grid, int thermal_grid)
    : phase_(phase), atoms_(atoms_grid), thermal_(thermal_grid) {
  // The model is read once here. Its rows later supply the codewords and whatever the grids do not
  // show, while the visible values are read from the cells.
  model_ = fill_nuclear_atoms(phase);
}

// The count is the spin's present value, which may differ from the number of atoms in the model.
int Atoms_Part::rows() const { return gui::dialog_get_integer(spin_atoms); }

// Rows count from 1. A row added with the spin has no stored atom and gives null, which callers
// must test.
const Atom_Row* Atoms_Part::stored(int r) const {
  return r >= 1 && r <= static_cast<int>(model_.atoms.size()) ? &model_.atoms[static_cast<std::size_t>(r - 1)]
                                                              : nullptr;
}

void Atoms_Part::fill() {
  const Codewords_Counted counted;
  // A spin that stopped at 500 would drop the atoms of a larger phase.
  gui::dialog_range_integer(spin_atoms, 0, ad::atom_count_limit);
  gui::dialog_put_background(spin_atoms, gui::colour_yellow);
  gui::dialog_enable(thermal_, false);
  const int n = static_cast<int>(model_.atoms.size());
  gui::dialog_put_integer(spin_atoms, n);
  if (n == 0) {
    gui::dialog_enable(atoms_, false);
    return;
  }
  ad::label_rows(atoms_, n, ad::atom_label);
  for (int r = 1; r <= n; ++r) fill_row(r, *stored(r));
  // The counts must exist before the thermal grid is laid out, and remembering them gives
  // choice_changed its first point of comparison.
  count_options();
  remembered_ = counts_;
  lay_out_thermal();
}

void Atoms_Part::fill_row(int r, const Atom_Row& a) {
  gui::grid_put_cell_string(atoms_, 1, r, a.label);
  gui::grid_put_cell_string(atoms_, 2, r, a.typ);
  // Slot s has its value in column 2s+1 and its box in 2s+2, so slot 4 lands in columns 9 and 10,
  // the pair lock_b_cell handles.
  for (int s = 1; s <= 5; ++s) ad::put_value(atoms_, 2 * s + 1, r, a.slot[static_cast<std::size_t>(s)]);
  gui::grid_put_cell_option(atoms_, 13, r, a.option);
  // Runs after the slots are written, because for an anisotropic atom it replaces the value just
  // put there with 0.
  lock_b_cell(r, a.option == 2);
  ad::set_cell_state(atoms_, 14, r, model_.bond_valence);
  if (model_.bond_valence) gui::grid_put_cell_integer(atoms_, 14, r, a.spc);
}

// Option 2 uses the betas of the thermal grid instead, so the single value is zeroed, its box
// cleared and both made read-only. Going back makes them editable but does not bring the old value
// back.
void Atoms_Part::lock_b_cell(int r, bool anisotropic) {
  if (anisotropic) {
    gui::grid_put_cell_real(atoms_, 9, r, 0.0, ad::value_format);
    gui::grid_put_cell_check(atoms_, 10, r, 0);
  }
  ad::set_cell_state(atoms_, 9, r, !anisotropic);
  ad::set_cell_state(atoms_, 10, r, !anisotropic);
}

// Counts from the grid, not the model, so choices not yet stored are included. The sash atoms are
// also part of form_factor.
void Atoms_Part::count_options() {
  counts_ = {};
  for (int r = 1; r <= rows(); ++r) {
    const int o = gui::grid_get_cell_option(atoms_, 13, r);
    if (o == 2) ++counts_.anisotropic;
    if (o == 3) {
      ++counts_.form_factor;
      if (rt::trim(gui::grid_get_cell_string(atoms_, 2, r)) == "SASH") ++counts_.sash;
    }
  }
}

// Builds one thermal row for each atom with option 2 or 3, in atom order. read() walks the atoms
// in the same order to find its rows, so the two must stay in step.
void Atoms_Part::lay_out_thermal() {
  const Codewords_Counted counted;
  const int n = counts_.anisotropic + counts_.form_factor;
  gui::dialog_enable(thermal_, n > 0);
  if (n == 0) return;
  gui::grid_rows(thermal_, n);
  const bool only_betas = counts_.form_factor == 0;
  // The betas take the first 14 columns; the form factors all 28.
  gui::grid_columns_shown(thermal_, only_betas ? 14 : 28);
  for (int c = 1; c <= 28; c += 2) {
    // Each value and its box take two columns: c = 3 gives k = 1, headed "B22", "B22/F2" or "F2"
    // depending on the kinds present.
    const int k = (c - 1) / 2;
    std::string header = "F" + std::to_string(k + 1);
    if (k < 6 && counts_.anisotropic > 0)
      header = only_betas ? beta_header(k) : beta_header(k) + "/F" + std::to_string(k + 1);
    gui::grid_put_column_header(thermal_, c, only_betas && k >= 6 ? "" : header);
  }
  int row = 0;
  for (int r = 1; r <= rows(); ++r) {
    const int o = gui::grid_get_cell_option(atoms_, 13, r);
    if (o != 2 && o != 3) continue;
    ++row;
    gui::grid_put_row_header(thermal_, row, ad::atom_label(r));
    const Atom_Row* a = stored(r);
    // Betas are slots 13 to 18 and form factors slots 19 to 32, so the option picks both the start
    // and the length.
    const int first = o == 2 ? 13 : 19, count = o == 2 ? 6 : 14;
    for (int k = 0; k < 14; ++k) {
      const bool used = k < count;
      // The grid shows 14 columns when no atom has a form factor.
      const bool shown = used || !only_betas;
      for (int c = 2 * k + 1; c <= 2 * k + 2; ++c)
        gui::grid_state_cell(
            thermal_, c, row,
            used ? gui::CellState::enabled : (shown ? gui::CellState::read_only : gui::CellState::disabled));
      // An atom without a stored row gets an empty value instead of a read through null.
      if (used)
        ad::put_value(thermal_, 2 * k + 1, row, a ? a->slot[static_cast<std::size_t>(first + k)] : Grid_Value{});
    }
  }
}

void Atoms_Part::number_changed() {
  const int n = rows();
  if (n == 0) {
    gui::dialog_enable(atoms_, false);
    gui::dialog_enable(thermal_, false);
    return;
  }
  // Taken before the grid is resized, so that only new rows are blanked: going from 3 to 5 clears
  // rows 4 and 5 and keeps what was typed in 1 to 3.
  const int shown = gui::grid_row_count(atoms_);
  gui::grid_rows(atoms_, n);
  for (int r = shown + 1; r <= n; ++r) {
    gui::grid_put_row_header(atoms_, r, ad::atom_label(r));
    for (int c = 1; c <= 12; ++c) {
      if (c <= 2) gui::grid_put_cell_string(atoms_, c, r, "");
      else if (c % 2 == 1)
        gui::grid_put_cell_string(atoms_, c, r, "");
      else
        gui::grid_put_cell_check(atoms_, c, r, 0);
    }
    // New atoms start with option 1, which needs no thermal row.
    gui::grid_put_cell_option(atoms_, 13, r, 1);
    ad::set_cell_state(atoms_, 14, r, model_.bond_valence);
  }
  gui::dialog_enable(atoms_, true);
  count_options();
  gui::dialog_enable(thermal_, false);
  if (counts_.anisotropic + counts_.form_factor > 0) {
    gui::dialog_enable(thermal_, true);
    gui::grid_rows(thermal_, counts_.anisotropic + counts_.form_factor);
  }
}

// Redoes the locks and counts after an option changed, and returns whether the number of sash
// atoms changed, so that the caller knows to lay out its own grid.
bool Atoms_Part::choice_changed() {
  for (int r = 1; r <= rows(); ++r) lock_b_cell(r, gui::grid_get_cell_option(atoms_, 13, r) == 2);
  count_options();
  // The sum alone is not enough: an atom going from option 2 to 3 leaves it unchanged, but the
  // anisotropic count drops by one.
  const bool thermal_changed =
      counts_.anisotropic + counts_.form_factor != remembered_.anisotropic + remembered_.form_factor ||
      counts_.anisotropic != remembered_.anisotropic;
  if (thermal_changed) lay_out_thermal();
  const bool sash_changed = counts_.sash != remembered_.sash;
  remembered_ = counts_;
  return sash_changed;
}

// Button 1343 fixes everything; the others refine one group: 1269 columns 3, 5 and 7, 1509 column
// 9 and 1510 the thermal grid. Column 11 is only ever fixed here.
void Atoms_Part::mark(int button) {
  const bool refine = button != 1343;
  for (int r = 1; r <= rows(); ++r) {
    const int o = gui::grid_get_cell_option(atoms_, 13, r);
    if (button == 1269 || button == 1343)
      for (int c : {3, 5, 7}) ad::mark_value(atoms_, c, r, refine);
    // Refining column 9 skips options 2 and 3, while fixing takes every atom.
    if ((button == 1509 && (o == 1 || o == 4)) || button == 1343) ad::mark_value(atoms_, 9, r, refine);
    if (button == 1343) ad::mark_value(atoms_, 11, r, false);
  }
  if ((button == 1510 || button == 1343) && gui::dialog_enabled(thermal_))
    for (int row = 1; row <= gui::grid_row_count(thermal_); ++row)
      for (int c = 1; c <= gui::grid_column_count(thermal_); c += 2)
        if (gui::grid_cell_state(thermal_, c, row) == gui::CellState::enabled) ad::mark_value(thermal_, c, row, refine);
}

// Changes nothing in the model: cells without a number are noted in the returned rows, for the
// store to judge.
std::vector<Atom_Row> Atoms_Part::read() const {
  std::vector<Atom_Row> out;
  int thermal_row = 0;
  for (int r = 1; r <= rows(); ++r) {
    // Starting from the stored atom keeps its source, its codewords and the slots no cell shows; a
    // new row starts from the defaults.
    Atom_Row a = stored(r) ? *stored(r) : Atom_Row{};
    a.label = rt::trim(gui::grid_get_cell_string(atoms_, 1, r));
    a.typ = rt::trim(gui::grid_get_cell_string(atoms_, 2, r));
    a.label_cell = grid_cell_name(atoms_, 1, r);
    a.typ_cell = grid_cell_name(atoms_, 2, r);
    for (int s = 1; s <= 5; ++s)
      a.slot[static_cast<std::size_t>(s)] =
          ad::get_value(atoms_, 2 * s + 1, r, a.slot[static_cast<std::size_t>(s)].code);
    a.option = gui::grid_get_cell_option(atoms_, 13, r);
    // Emptied because get_integer names a bad cell only in an empty string; an old name would hide
    // the new result.
    a.integer_cell.clear();
    if (model_.bond_valence) a.spc = ad::get_integer(atoms_, 14, r, a.integer_cell);
    if (a.option == 2 || a.option == 3) {
      // Counts only the atoms that own a thermal row: with options 2, 1, 3 the third atom reads
      // thermal row 2.
      ++thermal_row;
      const int first = a.option == 2 ? 13 : 19, count = a.option == 2 ? 6 : 14;
      for (int k = 0; k < count; ++k) {
        Grid_Value& v = a.slot[static_cast<std::size_t>(first + k)];
        v = ad::get_value(thermal_, 2 * k + 1, thermal_row, v.code);
      }
    }
    out.push_back(std::move(a));
  }
  return out;
}

// ---- dialog 174

namespace {

constexpr int grid_sash = 1355;

void put_sash_rows(int k, int atom_row, const Sash_Rows& s) {
  // Each sash atom takes three grid rows, so k = 2 starts at row 4 and ends at row 6.
  const int r1 = 3 * k - 2;
  gui::grid_put_row_header(grid_sash, r1, ad::atom_label(atom_row));
  // With option 2 a term has two indices, l and j, so the third row has no letter and its index
  // cells are locked.
  const bool cubic = s.option == 2;
  gui::grid_put_cell_option(grid_sash, 1, r1, s.option);
  gui::grid_put_cell_integer(grid_sash, 6, r1, s.count);
  for (int i = 0; i < 3; ++i) {
    const int r = r1 + i;
    if (i > 0)
      for (int c : {1, 2, 6}) ad::set_cell_state(grid_sash, c, r, false);
    ad::set_cell_state(grid_sash, 2, r, false);
    for (int j = 0; j < 3; ++j)
      gui::grid_put_cell_real(grid_sash, 3 + j, r, s.matrix[static_cast<std::size_t>(3 * i + j)].value, "(f8.4)");
    const char* letters[3] = {"l", cubic ? "j" : "m", "m"};
    gui::grid_put_cell_string(grid_sash, 7, r, cubic && i == 2 ? "" : letters[i]);
    ad::set_cell_state(grid_sash, 7, r, false);
    for (int c = 8; c <= 19; ++c) {
      // Column 8 is the first term. With a count of 3, columns 8 to 10 are open and the rest
      // locked.
      const int term = c - 8;
      const bool used = term < s.count && !(cubic && i == 2);
      ad::set_cell_state(grid_sash, c, r, used);
      if (used)
        gui::grid_put_cell_integer(grid_sash, c, r,
                                   s.index[static_cast<std::size_t>(term)][static_cast<std::size_t>(i)]);
    }
  }
}

Sash_Rows read_sash_rows(int k) {
  Sash_Rows s;
  const int r1 = 3 * k - 2;
  gui::take_no_value();
  s.option = gui::grid_get_cell_option(grid_sash, 1, r1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      Grid_Value& m = s.matrix[static_cast<std::size_t>(3 * i + j)];
      // Cleared before each cell, so that every matrix element gets its own defined flag.
      gui::take_no_value();
      m.value = static_cast<float>(gui::grid_get_cell_real(grid_sash, 3 + j, r1 + i));
      m.defined = !gui::take_no_value();
    }
  s.count = gui::grid_get_cell_integer(grid_sash, 6, r1);
  bool failed = gui::take_no_value();
  const int per_term = s.option == 2 ? 2 : 3;
  // The clamp keeps a typed count from running past the index array; s.count itself keeps the
  // number as typed.
  for (int t = 0; t < std::clamp(s.count, 0, limits::n_sash_terms); ++t)
    for (int i = 0; i < per_term; ++i) {
      s.index[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)] =
          gui::grid_get_cell_integer(grid_sash, 8 + t, r1 + i);
      // take_no_value stands first so that it is called every time. Behind a true failed it would
      // be skipped and leave its note for a later read.
      failed = gui::take_no_value() || failed;
    }
  // Covers the count and the indices; the matrix elements carry their own flags.
  s.defined = !failed;
  return s;
}

}  // namespace

// The dialog is loaded before anything is filled, and the handlers refer to locals of this
// function, which is sound because ad::run returns only when the dialog has ended.
void edit_nuclear_atoms(int phase) {
  ad::load(atom_resources::dialog_174, ad::caption("Atoms Information: ", phase));
  Atoms_Part atoms(phase, 1353, 1354);
  const Nuclear_Atoms& model = atoms.model();
  atoms.fill();
  gui::dialog_enable(grid_sash, false);
  // The records of the phase's "SASH" atoms by the atom they belong to; an
  // atom whose N_t no option carries keeps its record unseen.
  std::map<int, Sash_Rows> records;
  {
    std::size_t k = 0;
    // Records and sash atoms run in the same order, so k moves on only at a sash atom: if atoms 2
    // and 5 are such, they get records 0 and 1. The key is the source, which does not depend on
    // the grid row.
    for (const Atom_Row& r : model.atoms)
      if (is_sash_row(r) && k < model.sash.size()) records[r.source] = model.sash[k++];
  }
  // The count test keeps a lookup from adding empty entries to the map; a source without a record
  // gets a default one.
  auto record_of = [&](int source) { return records.count(source) ? records[source] : Sash_Rows{}; };
  // With refill the cells are written from the records. Without it only the row count, headers and
  // locks are renewed, so what the grid holds is not overwritten.
  auto lay_out_sash = [&](bool refill) {
    // Works from the grids as they stand, so an atom counts as soon as its option is 3 and its
    // type reads "SASH".
    const std::vector<Atom_Row> rows = atoms.read();
    std::vector<int> sash_rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].option == 3 && rows[i].typ == "SASH") sash_rows.push_back(static_cast<int>(i));
    gui::dialog_enable(grid_sash, !sash_rows.empty());
    if (sash_rows.empty()) return;
    gui::grid_rows(grid_sash, 3 * static_cast<int>(sash_rows.size()));
    for (std::size_t k = 0; k < sash_rows.size(); ++k) {
      const Atom_Row& r = rows[static_cast<std::size_t>(sash_rows[k])];
      const int first_row = 3 * static_cast<int>(k) + 1;
      if (refill) {
        put_sash_rows(static_cast<int>(k) + 1, sash_rows[k] + 1, record_of(r.source));
      } else {
        gui::grid_put_row_header(grid_sash, first_row, ad::atom_label(sash_rows[k] + 1));
        for (int i = 1; i <= 2; ++i)
          for (int c : {1, 2, 6}) ad::set_cell_state(grid_sash, c, first_row + i, false);
      }
    }
  };
  if (!model.sash.empty()) lay_out_sash(true);
  ad::Handlers h;
  h.ok = [&]() -> std::string {
    // A fresh copy for each OK: after a refusal the next try starts again from the model as opened
    // and the cells as they are then.
    Nuclear_Atoms g = model;
    g.atoms = atoms.read();
    g.sash.clear();
    int k = 0;
    for (const Atom_Row& r : g.atoms)
      if (is_sash_row(r)) g.sash.push_back(r.option == 3 ? read_sash_rows(++k) : record_of(r.source));
    return store_nuclear_atoms(phase, g);
  };
  h.changed = [&](const gui::Message& m) {
    if (m.value1 == grid_sash) return;
    if (m.value1 == 1353 || m.value1 == 1354) refine_checkbox_changed(m, 2, ad::value_format);
    if (m.value1 == spin_atoms) {
      // The atom rows must be resized before the sash layout, which reads them.
      atoms.number_changed();
      lay_out_sash(false);
    }
    // The tests run left to right, so choice_changed is called only for the option column, and its
    // answer decides whether the sash grid is laid out again.
    if (m.value1 == 1353 && m.column == 13 && atoms.choice_changed()) lay_out_sash(false);
  };
  h.button = [&](int id) { atoms.mark(id); };
  h.help_topic = "refphaatm1";
  ad::run(174, h);
}

void open_atom_grid(int phase) {
  if (phase < 1 || phase > model_phases()) return;
  // The sign of the kind plays no part here: -2 opens the same dialog as 2. A kind without a case
  // opens nothing.
  switch (std::abs(atom_phase_kind(phase))) {
    case 0:
    case 2: edit_nuclear_atoms(phase); break;
    case 1:
    case 5:
    case 10:
    case 15: edit_magnetic_atom_dialog(phase); break;
    case 4: edit_rigid_body_atoms(phase); break;
    case 6: edit_symmetry_mode_atoms(phase); break;
    default: break;
  }
  // Also reached when no dialog was opened, so the refinement dialog, if loaded, is current
  // whichever case was taken.
  if (gui::dialog_loaded(refinement_resources::refinement_information))
    gui::dialog_select(refinement_resources::refinement_information);
}

}  // namespace dossel
