// The symmetry of one phase on the screen.
#include <algorithm>
#include <cstdio>

#include "dossel/screens/editor.h"
#include "dossel/screens/job_screens.h"
#include "dossel/screens/resources.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

// ---- dialog 148 on the screen

namespace dossel {

using namespace tessaro;

namespace {

using dialog148::page_basis;
using dialog148::page_matrices;
using dialog148::page_operators;

// Shows a grid of n rows, or disables it when there are none.
void grid_of(int grid, int n) {
  gui::dialog_enable(grid, n > 0);
  // A negative n is treated as 0.
  gui::grid_rows(grid, std::max(n, 0));
}

// Two operators share a row: odd ones go to columns 1 and 2, even ones to 4 and 5, and columns 3
// and 6 hold time reversal. Five operators need (5 + 1) / 2 = 3 rows, and operator 4 lands in row
// 2 from column 4.
void show_operators(const std::vector<std::string>& ops, int n) {
  gui::dialog_select(page_operators);
  grid_of(dialog148::operators, (n + 1) / 2);
  for (int k = 1; k <= n; ++k) {
    const int row = (k + 1) / 2, col = k % 2 == 1 ? 1 : 4;
    gui::grid_put_cell_string(dialog148::operators, col, row, std::to_string(k));
    gui::grid_put_cell_string(dialog148::operators, col + 1, row, nth(ops, k - 1));
  }
}

// Rows of a matrix grid: per operator its count matrices, each with the
// number of its operator, its text and phase.
void show_matrices(int grid, const std::vector<std::pair<std::string, float>>& m, int nsym, int count) {
  grid_of(grid, count > 0 ? nsym * count : 0);
  if (count <= 0) return;
  for (int r = 1; r <= nsym * count; ++r) {
    // With count 3, rows 1 to 3 give operator 1 and row 4 gives (4 - 1) / 3 + 1 = 2.
    gui::grid_put_cell_string(grid, 1, r, std::to_string((r - 1) / count + 1));
    // Rows beyond the stored matrices still get their operator number, but no text or phase is
    // written.
    if (r > static_cast<int>(m.size())) continue;
    gui::grid_put_cell_string(grid, 2, r, m[static_cast<std::size_t>(r - 1)].first);
    gui::grid_put_cell_string(grid, 3, r, real_text(m[static_cast<std::size_t>(r - 1)].second, 8, 3));
  }
}

// The basis-function rows: "Real" and "Imag" in turn, with the number of
// their operator.
void show_basis(const std::vector<std::string>& basis, int nsym, int ireps) {
  // Each operator takes a Real and an Imag row for each of the ireps: 4 operators with ireps 2
  // make 16 rows, and row 5 belongs to operator (5 - 1) / 4 + 1 = 2.
  const int rows = ireps > 0 ? nsym * 2 * ireps : 0;
  grid_of(dialog148::basis, rows);
  for (int r = 1; r <= rows; ++r) {
    if (r <= 8) gui::grid_put_row_header(dialog148::basis, r, r % 2 == 1 ? "Real" : "Imag");
    gui::grid_put_cell_string(dialog148::basis, 1, r, std::to_string((r - 1) / (2 * ireps) + 1));
    gui::grid_put_cell_string(dialog148::basis, 2, r, nth(basis, r - 1));
  }
}

// At most 9 rows are shown, however many types there are. Option 2 stands for a nonzero type and
// option 1 for zero; read_pages turns them back into 1 and 0.
void show_ci_types(const std::vector<int>& types, int n) {
  grid_of(dialog148::ci_types, std::min(n, 9));
  for (int k = 1; k <= std::min(n, 9); ++k) {
    gui::grid_put_cell_string(dialog148::ci_types, 1, k, std::to_string(k));
    gui::grid_put_cell_option(dialog148::ci_types, 2, k, nth(types, k - 1) != 0 ? 2 : 1);
  }
}

// The time-reversal cells of n operators, editable only where they are
// stored; the inversion's when the group is centric.
void show_time_reversal(const Symmetry_Edit& e, int p, int jbt, int n, bool centric) {
  gui::dialog_select(page_operators);
  const bool on = magnetic_time_reversal(p, jbt);
  gui::dialog_enable(dialog148::inversion_time_reversal, on && centric);
  // The states are set before the early return, so the cells become read-only, and are not just
  // left alone, when time reversal is off.
  for (int r = 1; r <= gui::grid_row_count(dialog148::operators); ++r)
    for (int col : {3, 6})
      gui::grid_state_cell(dialog148::operators, col, r, on ? gui::CellState::enabled : gui::CellState::read_only);
  if (!on) return;
  // The grid holds two cells per row, so an odd n leaves one spare: 5 operators on 3 rows fill 5
  // of 6 cells. The smaller bound keeps k inside the grid.
  for (int k = 1; k <= std::min(n, gui::grid_row_count(dialog148::operators) * 2); ++k)
    gui::grid_put_cell_check(dialog148::operators, k % 2 == 1 ? 3 : 6, (k + 1) / 2,
                             nth(e.time_reversal, k - 1) ? 1 : 0);
  gui::dialog_put_check(dialog148::inversion_time_reversal, centric && e.inversion_time_reversal ? 1 : 0);
}

// The time reversal the cells of n operators hold.
void read_time_reversal(Symmetry_Edit& e, int n) {
  gui::dialog_select(page_operators);
  // Rebuilt from the cells, with the same column rule as show_time_reversal, so afterwards the
  // list has one entry for each of the n operators.
  e.time_reversal.clear();
  for (int k = 1; k <= n; ++k)
    e.time_reversal.push_back(gui::grid_get_cell_check(dialog148::operators, k % 2 == 1 ? 3 : 6, (k + 1) / 2) != 0);
  e.inversion_time_reversal = gui::dialog_get_check(dialog148::inversion_time_reversal) != 0;
  gui::dialog_select(dialog_phase_symmetry);
}

// The pages for the local source (signed: the stored 1 and 2 are shown as
// -1 and -2), the symbol of field 1233 and the local counts.
void refresh(const Symmetry_Edit& e, int p, int jbt, int source) {
  const int isy = std::abs(source);
  const bool magnetic = std::abs(jbt) == 1;
  // The pages are closed first and opened again as the source needs them. Each page opened is also
  // put on show, so the last one wins: operators, then matrices, then basis.
  for (int page : {page_operators, page_matrices, page_basis}) gui::dialog_tab_enable(dialog148::tabs, page, false);
  gui::dialog_enable(dialog148::automatic, isy == 0);
  // Read while the main dialog is still selected, because the symbol field is there and not on the
  // operators page.
  const std::string symbol = gui::dialog_get_string(dialog148::symbol);
  gui::dialog_tab_enable(dialog148::tabs, page_operators, true);
  gui::dialog_put_tab(dialog148::tabs, page_operators);
  gui::dialog_select(page_operators);
  gui::dialog_put_check(dialog148::centric, 0);
  gui::dialog_put_check(dialog148::inversion_time_reversal, 0);
  gui::grid_rows(dialog148::operators, 0);
  for (int id :
       {dialog148::laue, dialog148::centric, dialog148::nsym, dialog148::operators, dialog148::inversion_time_reversal})
    gui::dialog_enable(id, isy != 0);
  if (isy == 0) {
    const Symbol_Group g = group_from_symbol(symbol);
    gui::dialog_enable(dialog148::nsym, false);
    gui::dialog_enable(dialog148::inversion_time_reversal, false);
    if (g.laue > 0) gui::dialog_put_option(dialog148::laue, g.laue);
    gui::dialog_put_check(dialog148::centric, g.centric ? 1 : 0);
    gui::dialog_put_integer(dialog148::nsym, g.multiplicity);
    // Only g.reduced operators are listed, while the count field shows g.multiplicity; their text
    // cells are made read-only because the symbol determines them.
    show_operators(g.operators, g.reduced);
    for (int r = 1; r <= gui::grid_row_count(dialog148::operators); ++r)
      for (int col : {2, 5}) gui::grid_state_cell(dialog148::operators, col, r, gui::CellState::read_only);
    show_time_reversal(e, p, jbt, g.reduced, g.centre_code == 2);
  } else {
    if (e.laue > 0) gui::dialog_put_option(dialog148::laue, e.laue);
    gui::dialog_put_check(dialog148::centric, e.centric ? 1 : 0);
    gui::dialog_put_integer(dialog148::nsym, e.nsym);
    show_operators(e.operators, e.nsym);
    // User operators pass true for centric, so the inversion cell follows e and
    // magnetic_time_reversal and not the centric box.
    show_time_reversal(e, p, jbt, e.nsym, true);
  }
  // Magnetic and displacement matrices of user operators (or, with basis
  // functions, of a kind other than the magnetic one).
  gui::dialog_select(dialog_phase_symmetry);
  if (isy == 1 || (isy == 2 && !magnetic)) {
    gui::dialog_tab_enable(dialog148::tabs, page_matrices, true);
    gui::dialog_put_tab(dialog148::tabs, page_matrices);
    gui::dialog_select(page_matrices);
    // For a kind that is not magnetic a count of 0 is shown, which makes show_matrices disable the
    // grid and leave it no rows. e.magmat itself is kept.
    gui::dialog_enable(dialog148::magmat, magnetic_kind(jbt));
    gui::dialog_put_integer(dialog148::magmat, magnetic_kind(jbt) ? e.magmat : 0);
    show_matrices(dialog148::magnetic, e.magnetic, e.nsym, magnetic_kind(jbt) ? e.magmat : 0);
    const bool displacements = isy == 1 && std::abs(jbt) == 15;
    gui::dialog_enable(dialog148::depmat, displacements);
    gui::dialog_put_integer(dialog148::depmat, displacements ? e.depmat : 0);
    show_matrices(dialog148::displacement, e.displacement, e.nsym, displacements ? e.depmat : 0);
  }
  gui::dialog_select(dialog_phase_symmetry);
  // The sign matters here: -2 opens the basis page for any jbt, 2 only for a magnetic one. The
  // function count and the type grid are filled only for -2.
  if (source == -2 || (source == 2 && magnetic)) {
    gui::dialog_tab_enable(dialog148::tabs, page_basis, true);
    gui::dialog_put_tab(dialog148::tabs, page_basis);
    gui::dialog_select(page_basis);
    if (source == -2) {
      gui::dialog_put_integer(dialog148::n_bas, std::min(e.n_bas, 9));
      show_ci_types(e.ci_types, e.n_bas);
    }
    gui::dialog_enable(dialog148::ireps, magnetic);
    gui::dialog_enable(dialog148::complex_basis, magnetic);
    gui::dialog_put_integer(dialog148::ireps, magnetic ? e.ireps : 0);
    gui::dialog_put_check(dialog148::complex_basis, magnetic && e.complex_basis ? 1 : 0);
    show_basis(e.basis, e.nsym, magnetic ? e.ireps : 0);
  }
  gui::dialog_select(dialog_phase_symmetry);
}

// The rows of a matrix grid, and its Phase cells as typed (the model
// refuses one that holds no real).
std::vector<std::pair<std::string, float>> read_matrices(int grid, std::vector<std::string>& phases) {
  std::vector<std::pair<std::string, float>> out;
  phases.clear();
  for (int r = 1; r <= gui::grid_row_count(grid); ++r) {
    const std::string phase(rt::trim(rt::adjustl(gui::grid_get_cell_string(grid, 3, r))));
    // Both lists grow by one per row, so phases[r - 1] is the text of matrix r; a text with no
    // real is stored as 0.
    out.emplace_back(gui::grid_get_cell_string(grid, 2, r), typed_real(phase).value_or(0.0f));
    phases.push_back(phase);
  }
  return out;
}

// What the pages hold, into the local values OK stores.
void read_pages(Symmetry_Edit& e, bool n_bas_changed) {
  gui::dialog_select(page_operators);
  e.laue = gui::dialog_get_option(dialog148::laue);
  e.centric = gui::dialog_get_check(dialog148::centric) != 0;
  e.nsym = gui::dialog_get_integer(dialog148::nsym);
  e.operators.clear();
  for (int k = 1; k <= e.nsym; ++k)
    e.operators.push_back(gui::grid_get_cell_string(dialog148::operators, k % 2 == 1 ? 2 : 5, (k + 1) / 2));
  gui::dialog_select(dialog_phase_symmetry);
  // The tab states are read with the main dialog selected. A page that is not open is not read, so
  // e keeps what it had for it.
  const bool matrices = gui::dialog_tab_enabled(dialog148::tabs, page_matrices);
  const bool basis = gui::dialog_tab_enabled(dialog148::tabs, page_basis);
  if (matrices) {
    gui::dialog_select(page_matrices);
    e.magmat = gui::dialog_get_integer(dialog148::magmat);
    e.magnetic = read_matrices(dialog148::magnetic, e.magnetic_phase_texts);
    // The displacement matrices in e stay as they were when the field is disabled.
    if (gui::dialog_enabled(dialog148::depmat)) {
      e.depmat = gui::dialog_get_integer(dialog148::depmat);
      e.displacement = read_matrices(dialog148::displacement, e.displacement_phase_texts);
    }
  }
  if (basis) {
    gui::dialog_select(page_basis);
    // The spinner shows at most 9 functions: more stay unless it is changed.
    if (n_bas_changed) e.n_bas = gui::dialog_get_integer(dialog148::n_bas);
    // Types without a row stay as they are: with n_bas 12 and 9 rows the first 9 are rewritten and
    // 10 to 12 remain. The list grows when it is shorter than the row reached.
    for (int k = 1; k <= std::min(e.n_bas, gui::grid_row_count(dialog148::ci_types)); ++k) {
      if (static_cast<int>(e.ci_types.size()) < k) e.ci_types.resize(static_cast<std::size_t>(k));
      e.ci_types[static_cast<std::size_t>(k - 1)] = gui::grid_get_cell_option(dialog148::ci_types, 2, k) == 2 ? 1 : 0;
    }
    if (gui::dialog_enabled(dialog148::ireps)) {
      e.ireps = gui::dialog_get_integer(dialog148::ireps);
      e.complex_basis = gui::dialog_get_check(dialog148::complex_basis) != 0;
      e.basis.clear();
      for (int r = 1; r <= gui::grid_row_count(dialog148::basis); ++r)
        e.basis.push_back(gui::grid_get_cell_string(dialog148::basis, 2, r));
    }
  }
  gui::dialog_select(dialog_phase_symmetry);
}

}  // namespace

// Works on a local copy of the phase's symmetry, e. refresh shows it for the source in force, the
// message handler updates it, and OK hands it to the model through store_phase_symmetry, while
// Cancel just leaves the loop.
void edit_phase_symmetry(int p, int jbt) {
  Symmetry_Edit e = open_phase_symmetry(p, jbt);
  gui::dialog_load(dialog_148);
  gui::dialog_put_background(dialog148::symbol, gui::colour_yellow);
  if (!rt::trim(e.symbol).empty()) gui::dialog_put_string(dialog148::symbol, e.symbol);
  put_choice(dialog148::source, e.source, false);
  gui::dialog_select(page_operators);
  gui::dialog_put_background(dialog148::nsym, gui::colour_yellow);
  gui::dialog_select(page_matrices);
  gui::dialog_put_background(dialog148::magmat, gui::colour_yellow);
  gui::dialog_put_background(dialog148::depmat, gui::colour_yellow);
  gui::dialog_select(page_basis);
  gui::dialog_put_background(dialog148::n_bas, gui::colour_yellow);
  gui::dialog_put_background(dialog148::ireps, gui::colour_yellow);
  gui::dialog_select(dialog_phase_symmetry);
  refresh(e, p, jbt, e.source.code);
  // The source on show before a change; the handler needs it to notice a step from the symbol's
  // operators to user ones.
  int shown_source = e.source.code;
  bool n_bas_changed = false;
  // The time reversal of the operators the symbol gives, as the cells hold
  // it.
  auto read_symbol_time_reversal = [&] {
    if (magnetic_time_reversal(p, jbt))
      read_time_reversal(e, group_from_symbol(gui::dialog_get_string(dialog148::symbol)).reduced);
  };
  // A field counts as changed only when message type, page and control number all agree.
  auto changed = [&](const gui::Message& m, int page, int id) {
    return m.type == gui::msg_field_changed && m.dialog == page && m.value1 == id;
  };
  run_own_loop(dialog_phase_symmetry, [&](const gui::Message& m) {
    // Each step reads the controls of the dialog itself unless it selects
    // one of its pages.
    gui::dialog_select(dialog_phase_symmetry);
    if (changed(m, dialog_phase_symmetry, dialog148::source)) {
      // A source picked again is the user's choice, even the one shown at
      // opening.
      e.source.pick(gui::dialog_get_option(dialog148::source));
      const int code = chosen_code(symmetry_sources, e.source);
      // User operators taken from the symbol keep the magnetic symmetry it
      // had: each operator's magnetic matrix carries its time reversal.
      const bool no_matrices = std::all_of(e.magnetic.begin(), e.magnetic.end(),
                                           [](const auto& m) { return rt::trim(m.first).empty(); });
      // Only a step from source 0 to -1 with all matrix texts blank converts, so matrices already
      // entered are not replaced. The cells are read before refresh below rebuilds them.
      if (shown_source == 0 && code == -1 && no_matrices && magnetic_time_reversal(p, jbt)) {
        read_symbol_time_reversal();
        user_operators_from_symbol(e, gui::dialog_get_string(dialog148::symbol), jbt);
      }
      shown_source = code;
      refresh(e, p, jbt, code);
    }
    if (changed(m, dialog_phase_symmetry, dialog148::symbol)) {
      // A new symbol: the generated operators follow it, and they may be
      // generated again whatever the source.
      if (gui::dialog_get_option(dialog148::source) == 1) refresh(e, p, jbt, 0);
      if (symbol_changed(e, gui::dialog_get_string(dialog148::symbol))) gui::dialog_enable(dialog148::automatic, true);
    }
    if (changed(m, page_operators, dialog148::nsym)) {
      gui::dialog_select(page_operators);
      e.nsym = gui::dialog_get_integer(dialog148::nsym);
      grid_of(dialog148::operators, (e.nsym + 1) / 2);
      show_operators(e.operators, e.nsym);
      // Comes after show_operators because it sets states and checks on the rows that the grid now
      // has.
      show_time_reversal(e, p, jbt, e.nsym, true);
    }
    if (changed(m, page_matrices, dialog148::magmat) || changed(m, page_matrices, dialog148::depmat)) {
      gui::dialog_select(page_matrices);
      // The numbers are the grids that show_matrices fills, the magnetic one for magmat and the
      // displacement one otherwise; the new count decides their rows per operator.
      const int id = m.value1 == dialog148::magmat ? 1241 : 1242;
      (m.value1 == dialog148::magmat ? e.magmat : e.depmat) = gui::dialog_get_integer(m.value1);
      show_matrices(id, m.value1 == dialog148::magmat ? e.magnetic : e.displacement, e.nsym,
                    gui::dialog_get_integer(m.value1));
    }
    if (changed(m, page_basis, dialog148::n_bas)) {
      gui::dialog_select(page_basis);
      n_bas_changed = true;
      show_ci_types(e.ci_types, gui::dialog_get_integer(dialog148::n_bas));
    }
    if (changed(m, page_basis, dialog148::ireps) || changed(m, page_basis, dialog148::complex_basis)) {
      gui::dialog_select(page_basis);
      e.ireps = gui::dialog_get_integer(dialog148::ireps);
      e.complex_basis = gui::dialog_get_check(dialog148::complex_basis) != 0;
      show_basis(e.basis, e.nsym, e.ireps);
    }
    if (m.type == gui::msg_push_button && m.dialog == dialog_phase_symmetry && m.value1 == dialog148::automatic) {
      take_choice(dialog148::source, e.source, false);
      shown_source = chosen_code(symmetry_sources, e.source);
      refresh(e, p, jbt, shown_source);
      // refresh enables this button when the source code is 0, so it has to be disabled after that
      // call.
      gui::dialog_enable(dialog148::automatic, false);
    }
    // For run_own_loop true keeps the dialog open and false ends it, the reverse of the callbacks
    // given to run_grid_dialog. Messages other than OK or Cancel are finished here.
    if (m.type != gui::msg_push_button || m.dialog != dialog_phase_symmetry ||
        (m.value1 != gui::dialog_ok && m.value1 != gui::dialog_cancel))
      return true;
    if (m.value1 == gui::dialog_cancel) return false;
    e.symbol = gui::dialog_get_string(dialog148::symbol);
    take_choice(dialog148::source, e.source, false);
    // With the symbol as source the operators are not read back, only their time reversal.
    // Otherwise read_pages runs first, as it sets the e.nsym that read_time_reversal counts by.
    if (gui::dialog_get_option(dialog148::source) != 1) {
      read_pages(e, n_bas_changed);
      if (magnetic_time_reversal(p, jbt)) read_time_reversal(e, e.nsym);
    } else {
      read_symbol_time_reversal();
    }
    // An empty text means the symmetry was stored. Otherwise the dialog stays open with e as read,
    // and the user can correct it.
    const std::string refused = store_phase_symmetry(p, jbt, e);
    if (refused.empty()) {
      mark_modified();
      return false;
    }
    info_box(refused);
    gui::dialog_select(dialog_phase_symmetry);
    return true;
  });
}

}  // namespace dossel
