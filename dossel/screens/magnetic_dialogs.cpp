// The dialogs of magnetic atoms: 178 (|Jbt| 1), 183 (5), 185 (10) and 189
// (15). Each has an atoms grid of one row per atom and secondary grids
// whose rows belong, in order, to the atoms whose thermal-factor choice
// gives them one (every atom in dialogs 178 and 183).
#include <cstdlib>
#include <functional>

#include "dossel/model/atom_grids.h"
#include "dossel/screens/atom_dialog_frame.h"
#include "dossel/screens/atom_dialogs_internal.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/resources_atoms.h"
#include "platform/gui/dialogs.h"
#include "refinement/state/global_state.h"

namespace dossel {

namespace ad = atom_dialog;
using namespace tessaro;

namespace {

// The magnetic grid of dialog 178 and the labels over its grids.
constexpr int magnetic_grid = 1358, magnetic_label = 1406, other_label = 1397;

// The atom count, under the same number in all four dialogs. While a dialog is open this field,
// not the size of the model's list, says how many rows there are.
constexpr int spin_atoms = 1356;

// Ties an index of Atom_Row::slot to the grid column of its value; the value's refine box is in
// the column after it.
struct Slot_Column {
  int slot, column;
};

// A secondary grid: which atoms own a row (by N_t), and where the slots of
// an owner's row stand.
struct Secondary {
  int grid = 0;
  std::function<bool(int n_t)> owns;
  // Asked for each owner, because the columns can depend on N_t: in grid 1364 a row holds either 6
  // or 14 values.
  std::function<std::vector<Slot_Column>(int n_t)> columns;
};

// Columns go up by two to leave room for the refine boxes. run_of(13, 3, 13) gives slot 13 in
// column 13, slot 14 in column 15 and slot 15 in column 17.
std::vector<Slot_Column> run_of(int first_slot, int count, int first_column = 1) {
  std::vector<Slot_Column> out;
  for (int k = 0; k < count; ++k) out.push_back({first_slot + k, first_column + 2 * k});
  return out;
}

// Describes one dialog to the code that fills, lays out and reads it, so those steps need few
// cases of their own. layout_of sets it by position, so a field added or moved here means changing
// each of its lists.
struct Layout {
  int dialog = 0, atoms = 0;
  int mag_column = 0;     // Mag and Vek in this column and the next; 0 none
  int first_value = 0;    // column of X
  int option_column = 0;  // the thermal-factor choice; 0 none
  int extra_column = 0;   // Spc (185) or Nki (189)
  std::vector<Secondary> secondary;
  int waves = 0;  // the grid of displacement waves (189)
};

// The sign of the kind is dropped here, since it changes headings and not columns; set_headers
// looks at it. Filling, layout and reading all go through these tables, so a slot or column
// changed here moves in all three together.
Layout layout_of(int phase) {
  const int kind = std::abs(atom_phase_kind(phase));
  const bool basis = basis_functions(phase);
  const auto every = [](int) { return true; };
  const auto magnetic = [](int n_t) { return n_t == 1 || n_t == 3; };
  Layout l;
  switch (kind) {
    case 1:
      l = {178, 1357, 3, 5, 0, 0, {}, 0};
      if (basis) {
        // With basis functions one grid carries everything: slots 6 to 11 in columns 1 to 11,
        // slots 13 to 15 in columns 13 to 17, and slot 12 last, in column 19. The order on the
        // screen is therefore not the slot order.
        l.secondary.push_back({1272, every, [](int) {
                                 std::vector<Slot_Column> c = run_of(6, 6);
                                 for (Slot_Column s : run_of(13, 3, 13)) c.push_back(s);
                                 c.push_back({12, 19});
                                 return c;
                               }});
      } else {
        // Without basis functions the same ten slots are split: 6 to 12 go to grid 1358 and 13 to
        // 15 to grid 1272.
        l.secondary.push_back({1358, every, [](int) {
                                 std::vector<Slot_Column> c = run_of(6, 7);
                                 return c;
                               }});
        l.secondary.push_back({1272, every, [](int) { return run_of(13, 3); }});
      }
      break;
    case 5:
      l = {183, 1360, 0, 3, 0, 0, {}, 0};
      l.secondary.push_back({1440, every, [](int) { return run_of(6, 5); }});
      break;
    case 10:
      l = {185, 1362, 3, 5, 15, 16, {}, 0};
      l.secondary.push_back({1363, magnetic, [](int) { return run_of(6, 7); }});
      // N_t 4 puts slots 19 to 32 in columns 1 to 27; N_t 2 and 3 put slots 13 to 18 in columns 1
      // to 11. An atom with N_t 3 owns a row here and one in grid 1363, so its two row numbers may
      // differ.
      l.secondary.push_back({1364, [](int n_t) { return n_t == 2 || n_t == 3 || n_t == 4; },
                             [](int n_t) { return n_t == 4 ? run_of(19, 14) : run_of(13, 6); }});
      break;
    default:
      l = {189, 1365, 3, 5, 15, 16, {}, 1368};
      l.secondary.push_back({1366, magnetic, [](int) { return run_of(6, 7); }});
      l.secondary.push_back({1367, [](int n_t) { return n_t == 2 || n_t == 3; }, [](int) { return run_of(13, 6); }});
      break;
  }
  return l;
}

// Heads the value columns 1, 3, 5 and so on, leaving the box columns between them alone. An empty
// text blanks a heading, while columns past the end of the list keep theirs.
void put_headers(int grid, const std::vector<std::string>& headers) {
  for (std::size_t k = 0; k < headers.size(); ++k)
    gui::grid_put_column_header(grid, 1 + 2 * static_cast<int>(k), headers[k]);
}

// The headers and labels that follow Jbt and Isy.
void set_headers(int phase, const Layout& l) {
  const int jbt = atom_phase_kind(phase);
  const bool basis = basis_functions(phase);
  const std::vector<std::string> re_xyz = {"Re[x]", "Re[y]", "Re[z]", "Im[x]", "Im[y]", "Im[z]"};
  const std::vector<std::string> spherical = {"Re[m]", "Re[Phi]", "Re[Thet]", "Im[m]", "Im[Phi]", "Im[Thet]"};
  if (l.dialog == 178) {
    if (basis) {
      gui::dialog_enable(magnetic_grid, false);
      gui::dialog_put_string(other_label, "Basis Functions Coefficients");
      gui::dialog_put_string(magnetic_label, "");
    } else {
      // The seven empty texts blank the headings of the columns that are filled only with basis
      // functions.
      put_headers(1272, {"B11", "B22", "B33", "", "", "", "", "", "", ""});
      if (jbt == -1) put_headers(1358, {"Re[M]", "Re[Phi]", "Re[Thet]", "Im[M]", "Im[Phi]", "Im[The]"});
    }
  }
  // Jbt 10 is tested first, so the C1 to C6 headings appear for Jbt -10 with basis functions, and
  // the spherical ones for -10 without them.
  if (l.dialog == 185)
    put_headers(1363, jbt == 10 ? re_xyz
                      : basis   ? std::vector<std::string>{"C1", "C2", "C3", "C4", "C5", "C6"}
                                : spherical);
  if (l.dialog == 189) put_headers(1366, jbt == -15 ? spherical : re_xyz);
}

// The model is read once, on construction, and is not changed while the dialog is open. The grids
// hold the user's edits until OK, when read() lays them over a copy of the model for
// store_magnetic_atoms.
class Magnetic_Dialog {
 public:
  explicit Magnetic_Dialog(int phase) : phase_(phase), l_(layout_of(phase)), model_(fill_magnetic_atoms(phase)) {}

  void run() {
    const int kind = model_.kind;
    static const gui::DialogDecl* decls[4] = {&atom_resources::dialog_178, &atom_resources::dialog_183,
                                              &atom_resources::dialog_185, &atom_resources::dialog_189};
    // The dialog picked here and the one layout_of chose must be the same, since the grid numbers
    // in l_ belong to that dialog.
    ad::load(*decls[kind == 1 ? 0 : kind == 5 ? 1 : kind == 10 ? 2 : 3], ad::caption("Atoms Information: ", phase_));
    // A spin that stopped at 500 would drop the atoms of a larger phase.
    gui::dialog_range_integer(spin_atoms, 0, ad::atom_count_limit);
    gui::dialog_put_background(spin_atoms, gui::colour_yellow);
    fill();
    ad::Handlers h;
    h.ok = [this] { return store_magnetic_atoms(phase_, read()); };
    h.changed = [this](const gui::Message& m) { changed(m); };
    h.button = [this](int id) { mark(id); };
    h.help_topic = l_.dialog == 178   ? "refphaatm2"
                   : l_.dialog == 183 ? "refphaatm4"
                   : l_.dialog == 185 ? "refphaatm5"
                                      : "refphaatm6";
    ad::run(l_.dialog, h);
  }

 private:
  int rows() const { return gui::dialog_get_integer(spin_atoms); }
  // Takes N_t from the choice now on the screen, so the layout follows an edit before it is
  // stored. Dialogs without a choice fall back on the model, and rows beyond its list give 0; the
  // grids of those dialogs accept any N_t. Rows count from 1.
  int n_t_of_row(int r) const {
    if (l_.option_column == 0)
      return r <= static_cast<int>(model_.atoms.size()) ? model_.atoms[static_cast<std::size_t>(r - 1)].n_t : 0;
    return magnetic_n_t_of(gui::grid_get_cell_option(l_.atoms, l_.option_column, r));
  }
  // Reads the Ndvk cell, with an empty or negative one counting as no waves. The first
  // take_no_value drops a mark left by an earlier read, so the second speaks of this cell. Meant
  // for the dialog with a waves grid, where extra_column holds that count.
  int waves_of_row(int r) const {
    gui::take_no_value();
    const int n = gui::grid_get_cell_integer(l_.atoms, l_.extra_column, r);
    return gui::take_no_value() ? 0 : std::max(0, n);
  }

  void fill() {
    // Lives until fill() returns, so it covers all the values put into the grids below.
    const Codewords_Counted counted;
    const int n = static_cast<int>(model_.atoms.size());
    // Has to be set before lay_out_secondary, which gets its number of atoms from this field
    // through rows().
    gui::dialog_put_integer(spin_atoms, n);
    set_headers(phase_, l_);
    if (n == 0) {
      for (int g : all_grids()) gui::dialog_enable(g, false);
      return;
    }
    ad::label_rows(l_.atoms, n, ad::atom_label);
    for (int r = 1; r <= n; ++r) {
      const Atom_Row& a = model_.atoms[static_cast<std::size_t>(r - 1)];
      gui::grid_put_cell_string(l_.atoms, 1, r, a.label);
      gui::grid_put_cell_string(l_.atoms, 2, r, a.typ);
      if (l_.mag_column) {
        gui::grid_put_cell_integer(l_.atoms, l_.mag_column, r, a.mag);
        gui::grid_put_cell_integer(l_.atoms, l_.mag_column + 1, r, a.vek);
      }
      // Slots 1 to 5 are the values of the atoms grid. With X in column 5 they stand in 5, 7, 9,
      // 11 and 13, which leaves 15 for the choice and 16 for the extra integer.
      for (int s = 1; s <= 5; ++s)
        ad::put_value(l_.atoms, l_.first_value + 2 * (s - 1), r, a.slot[static_cast<std::size_t>(s)]);
      if (l_.option_column) gui::grid_put_cell_option(l_.atoms, l_.option_column, r, a.option);
      if (l_.dialog == 185) gui::grid_put_cell_integer(l_.atoms, l_.extra_column, r, a.spc);
      if (l_.dialog == 189) gui::grid_put_cell_integer(l_.atoms, l_.extra_column, r, a.nki);
    }
    // Comes after the choice and Ndvk cells are written, because it reads them back to size the
    // other grids, and before those grids receive their values.
    lay_out_secondary();
    for (const Secondary& g : l_.secondary) {
      // Counts owners, not atoms. With N_t 1, 0 and 3, grid 1363 has two rows, for atoms 1 and 3.
      // N_t comes from the model here and from the shown choice in the layout, so the two must
      // agree for values to land under the right heading.
      int row = 0;
      for (int r = 1; r <= n; ++r) {
        const Atom_Row& a = model_.atoms[static_cast<std::size_t>(r - 1)];
        if (!g.owns(a.n_t)) continue;
        ++row;
        for (Slot_Column c : g.columns(a.n_t))
          ad::put_value(g.grid, c.column, row, a.slot[static_cast<std::size_t>(c.slot)]);
      }
    }
    if (l_.waves) {
      // Rows run on through all atoms: two waves on atom 1 and one on atom 2 take rows 1, 2 and 3.
      // Wave w starts at slot 12 + 7w, so wave 1 has slots 19 to 25 and wave 2 has 26 to 32; dep
      // and dvek count from 0.
      int row = 0;
      for (const Atom_Row& a : model_.atoms)
        for (int w = 1; w <= std::min(a.nki, limits::n_waves); ++w) {
          ++row;
          for (Slot_Column c : run_of(11 + 7 * w + 1, 7))
            ad::put_value(l_.waves, c.column, row, a.slot[static_cast<std::size_t>(c.slot)]);
          gui::grid_put_cell_integer(l_.waves, 15, row, a.dep[static_cast<std::size_t>(w - 1)]);
          gui::grid_put_cell_integer(l_.waves, 16, row, a.dvek[static_cast<std::size_t>(w - 1)]);
        }
    }
  }

  std::vector<int> all_grids() const {
    std::vector<int> g{l_.atoms};
    for (const Secondary& s : l_.secondary) g.push_back(s.grid);
    if (l_.waves) g.push_back(l_.waves);
    return g;
  }

  // The secondary grids sized and labelled by the rows shown; values stay
  // in their row positions.
  void lay_out_secondary() {
    const int n = rows();
    for (const Secondary& g : l_.secondary) {
      if (g.grid == 1358 && basis_functions(phase_)) continue;
      // Atom numbers in the order of their rows. Headings use these, so with owners 1 and 3 the
      // second row is labelled as atom 3.
      std::vector<int> owners;
      for (int r = 1; r <= n; ++r)
        if (g.owns(n_t_of_row(r))) owners.push_back(r);
      gui::dialog_enable(g.grid, !owners.empty());
      // A grid without owners is switched off but keeps its rows and cells.
      if (owners.empty()) continue;
      gui::grid_rows(g.grid, static_cast<int>(owners.size()));
      const bool own_labels = l_.dialog == 185 || l_.dialog == 189;
      for (std::size_t k = 0; k < owners.size(); ++k)
        gui::grid_put_row_header(g.grid, static_cast<int>(k) + 1,
                                 own_labels ? ad::atom_label_left(owners[k]) : ad::atom_label(owners[k]));
      if (g.grid == 1364 || g.grid == 1367) lay_out_thermal(g, owners);
      // Without basis functions grid 1272 holds only the three betas.
      if (g.grid == 1272 && !basis_functions(phase_))
        for (int r = 1; r <= static_cast<int>(owners.size()); ++r)
          for (int c = 7; c <= 20; ++c) ad::set_cell_state(1272, c, r, false);
    }
    if (l_.waves) {
      // The total is needed first, to size the grid before its rows are headed. An atom with three
      // waves gets three rows with the same label.
      int total = 0;
      for (int r = 1; r <= n; ++r) total += waves_of_row(r);
      gui::dialog_enable(l_.waves, total > 0);
      if (total > 0) {
        gui::grid_rows(l_.waves, total);
        int row = 0;
        for (int r = 1; r <= n; ++r)
          for (int w = 0; w < waves_of_row(r); ++w) gui::grid_put_row_header(l_.waves, ++row, ad::atom_label(r));
      }
    }
  }

  // Betas only: 14 columns headed B11 to B23, columns 13 and 14 blank and
  // read-only, the others out of sight; form factors: all 28.
  void lay_out_thermal(const Secondary& g, const std::vector<int>& owners) {
    bool form = false, betas = false;
    // N_t 4 means form factors; the other owners have betas. Both flags can be true in grid 1364,
    // while grid 1367 has no owner with N_t 4.
    for (int r : owners) (n_t_of_row(r) == 4 ? form : betas) = true;
    const int shown = form ? 28 : 14;
    gui::grid_columns_shown(g.grid, shown);
    static constexpr const char* b[6] = {"B11", "B22", "B33", "B12", "B13", "B23"};
    for (int k = 0; k < 14; ++k) {
      std::string header = "F" + std::to_string(k + 1);
      // The first six headings show what the rows hold: "B11" with betas alone, "F1" with form
      // factors alone, "B11/F1" with both.
      if (k < 6 && betas) header = form ? std::string(b[k]) + "/F" + std::to_string(k + 1) : b[k];
      if (!form && k >= 6) header = "";
      gui::grid_put_column_header(g.grid, 2 * k + 1, header);
    }
    for (std::size_t i = 0; i < owners.size(); ++i) {
      // Counts values, each taking two columns: columns 11 and 12 are value 6, column 13 starts
      // value 7. A beta row thus has columns 1 to 12 open, and the rest of the shown columns are
      // read-only even when a form-factor row beside it uses them.
      const int used = n_t_of_row(owners[i]) == 4 ? 14 : 6;
      for (int c = 1; c <= 28; ++c)
        gui::grid_state_cell(g.grid, c, static_cast<int>(i) + 1,
                             (c + 1) / 2 <= used ? gui::CellState::enabled
                             : c <= shown        ? gui::CellState::read_only
                                                 : gui::CellState::disabled);
    }
  }

  void changed(const gui::Message& m) {
    if (m.value1 == spin_atoms) {
      const int n = rows();
      if (n == 0) {
        for (int g : all_grids()) gui::dialog_enable(g, false);
        return;
      }
      // An earlier count of zero may have switched the atoms grid off; the other grids get their
      // state from lay_out_secondary.
      gui::dialog_enable(l_.atoms, true);
      ad::label_rows(l_.atoms, n, ad::atom_label);
      lay_out_secondary();
      return;
    }
    // These cells decide which rows the other grids have. The extra column matters only with a
    // waves grid, since Species in dialog 185 changes no row count.
    if (m.value1 == l_.atoms && l_.option_column &&
        (m.column == l_.option_column || (l_.waves && m.column == l_.extra_column))) {
      lay_out_secondary();
      return;
    }
    for (int g : all_grids())
      if (m.value1 == g && box_column(g, m.column)) refine_checkbox_changed(m, 2, ad::value_format);
  }

  // A value's refine box stands at its right; the integer columns (Mag.
  // Rot. and Prog. Vec., Species, Ndvk, Dep and Dvek) and the choice have
  // none, and a change of theirs leaves the cell at their left as it is.
  bool box_column(int grid, int column) const {
    if (column % 2 != 0) return false;
    // With X in column 5 the boxes are columns 6 to 14, so Prog. Vec. in column 4 and the extra
    // integer in column 16 are left out although they are even.
    if (grid == l_.atoms) return column > l_.first_value && column <= l_.first_value + 9;
    if (grid == l_.waves) return column <= 14;
    return true;
  }

  // Button 1343 clears the refine marks and the others set them. 1269 covers the first three
  // values of each atom, 1509 the fourth, and 1510 the thermal grids. mark_grid passes over grids
  // that are off and cells that are not enabled, so the blank read-only cells of a beta row get no
  // mark.
  void mark(int id) {
    const bool refine = id != 1343;
    auto mark_grid = [&](int grid, int first, int last) {
      if (!gui::dialog_enabled(grid)) return;
      for (int r = 1; r <= gui::grid_row_count(grid); ++r)
        for (int c = first; c <= std::min(last, gui::grid_column_count(grid)); c += 2)
          if (gui::grid_cell_state(grid, c, r) == gui::CellState::enabled) ad::mark_value(grid, c, r, refine);
    };
    const int x = l_.first_value;
    for (int r = 1; r <= rows(); ++r) {
      if (id == 1269)
        for (int c : {x, x + 2, x + 4}) ad::mark_value(l_.atoms, c, r, true);
      if (id == 1509) ad::mark_value(l_.atoms, x + 6, r, true);
      if (id == 1343)
        for (int c = x; c <= x + 8; c += 2) ad::mark_value(l_.atoms, c, r, false);
    }
    for (const Secondary& g : l_.secondary) {
      const bool thermal = g.grid == 1364 || g.grid == 1367;
      if (id == 1343 || (id == 1510 && thermal)) mark_grid(g.grid, 1, thermal && g.grid == 1367 ? 11 : 27);
    }
    // Stops at column 13, the last value, so Dep and Dvek are not touched.
    if (l_.waves && id == 1343) mark_grid(l_.waves, 1, 13);
  }

  // Starts from the stored atoms, so whatever this dialog does not show goes back unchanged; a row
  // beyond the stored list starts from an empty atom. The atoms grid is read completely first,
  // because the choice and Ndvk found there decide which rows of the other grids belong to whom.
  Magnetic_Atoms read() const {
    Magnetic_Atoms g = model_;
    g.atoms.clear();
    for (int r = 1; r <= rows(); ++r) {
      Atom_Row a =
          r <= static_cast<int>(model_.atoms.size()) ? model_.atoms[static_cast<std::size_t>(r - 1)] : Atom_Row{};
      a.label = rt::trim(gui::grid_get_cell_string(l_.atoms, 1, r));
      a.typ = rt::trim(gui::grid_get_cell_string(l_.atoms, 2, r));
      a.label_cell = grid_cell_name(l_.atoms, 1, r);
      a.typ_cell = grid_cell_name(l_.atoms, 2, r);
      a.integer_cell.clear();
      if (l_.mag_column) {
        a.mag = ad::get_integer(l_.atoms, l_.mag_column, r, a.integer_cell);
        a.vek = ad::get_integer(l_.atoms, l_.mag_column + 1, r, a.integer_cell);
      }
      for (int s = 1; s <= 5; ++s) {
        Grid_Value& v = a.slot[static_cast<std::size_t>(s)];
        // Hands the stored code to get_value along with the cell, then replaces the whole value
        // with the result.
        v = ad::get_value(l_.atoms, l_.first_value + 2 * (s - 1), r, v.code);
      }
      if (l_.option_column) a.option = gui::grid_get_cell_option(l_.atoms, l_.option_column, r);
      if (l_.dialog == 185) a.spc = ad::get_integer(l_.atoms, l_.extra_column, r, a.integer_cell);
      if (l_.dialog == 189) a.nki = ad::get_integer(l_.atoms, l_.extra_column, r, a.integer_cell);
      g.atoms.push_back(std::move(a));
    }
    for (const Secondary& s : l_.secondary) {
      // Slots of a grid that is off, like those of an atom without a row in it, keep their stored
      // values. Rows are counted as in lay_out_secondary, so the two must go on using the same
      // owners in the same order.
      if (!gui::dialog_enabled(s.grid)) continue;
      int row = 0;
      for (Atom_Row& a : g.atoms) {
        const int n_t = l_.option_column ? magnetic_n_t_of(a.option) : a.n_t;
        if (!s.owns(n_t)) continue;
        ++row;
        for (Slot_Column c : s.columns(n_t)) {
          Grid_Value& v = a.slot[static_cast<std::size_t>(c.slot)];
          v = ad::get_value(s.grid, c.column, row, v.code);
        }
      }
    }
    if (l_.waves && gui::dialog_enabled(l_.waves)) {
      int row = 0;
      for (Atom_Row& a : g.atoms)
        for (int w = 1; w <= std::min(a.nki, limits::n_waves); ++w) {
          ++row;
          for (Slot_Column c : run_of(11 + 7 * w + 1, 7)) {
            Grid_Value& v = a.slot[static_cast<std::size_t>(c.slot)];
            v = ad::get_value(l_.waves, c.column, row, v.code);
          }
          a.dep[static_cast<std::size_t>(w - 1)] = ad::get_integer(l_.waves, 15, row, a.integer_cell);
          a.dvek[static_cast<std::size_t>(w - 1)] = ad::get_integer(l_.waves, 16, row, a.integer_cell);
        }
    }
    return g;
  }

  int phase_;
  Layout l_;
  Magnetic_Atoms model_;
};

}  // namespace

// The handlers hold a pointer to the dialog object, which lives until run() returns.
void edit_magnetic_atom_dialog(int phase) { Magnetic_Dialog(phase).run(); }

}  // namespace dossel
