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

constexpr int page_operators = 145, page_matrices = 149, page_basis = 150;

// Shows a grid of n rows, or disables it when there are none.
void grid_of(int grid, int n) {
  gui::dialog_enable(grid, n > 0);
  gui::grid_rows(grid, std::max(n, 0));
}

void show_operators(const std::vector<std::string>& ops, int n) {
  gui::dialog_select(page_operators);
  grid_of(1237, (n + 1) / 2);
  for (int k = 1; k <= n; ++k) {
    const int row = (k + 1) / 2, col = k % 2 == 1 ? 1 : 4;
    gui::grid_put_cell_string(1237, col, row, std::to_string(k));
    gui::grid_put_cell_string(1237, col + 1, row, nth(ops, k - 1));
  }
}

// Rows of a matrix grid: per operator its count matrices, each with the
// number of its operator, its text and phase.
void show_matrices(int grid, const std::vector<std::pair<std::string, float>>& m, int nsym, int count) {
  grid_of(grid, count > 0 ? nsym * count : 0);
  if (count <= 0) return;
  for (int r = 1; r <= nsym * count; ++r) {
    gui::grid_put_cell_string(grid, 1, r, std::to_string((r - 1) / count + 1));
    if (r > static_cast<int>(m.size())) continue;
    gui::grid_put_cell_string(grid, 2, r, m[static_cast<std::size_t>(r - 1)].first);
    gui::grid_put_cell_string(grid, 3, r, real_text(m[static_cast<std::size_t>(r - 1)].second, 8, 3));
  }
}

// The basis-function rows: "Real" and "Imag" in turn, with the number of
// their operator.
void show_basis(const std::vector<std::string>& basis, int nsym, int ireps) {
  const int rows = ireps > 0 ? nsym * 2 * ireps : 0;
  grid_of(1243, rows);
  for (int r = 1; r <= rows; ++r) {
    if (r <= 8) gui::grid_put_row_header(1243, r, r % 2 == 1 ? "Real" : "Imag");
    gui::grid_put_cell_string(1243, 1, r, std::to_string((r - 1) / (2 * ireps) + 1));
    gui::grid_put_cell_string(1243, 2, r, nth(basis, r - 1));
  }
}

void show_ci_types(const std::vector<int>& types, int n) {
  grid_of(1244, std::min(n, 9));
  for (int k = 1; k <= std::min(n, 9); ++k) {
    gui::grid_put_cell_string(1244, 1, k, std::to_string(k));
    gui::grid_put_cell_option(1244, 2, k, nth(types, k - 1) != 0 ? 2 : 1);
  }
}

// The time-reversal cells: editable only where they are stored.
void show_time_reversal(const Symmetry_Edit& e, int p, int jbt) {
  gui::dialog_select(page_operators);
  const bool on = magnetic_time_reversal(p, jbt);
  gui::dialog_enable(1248, on);
  for (int r = 1; r <= gui::grid_row_count(1237); ++r)
    for (int col : {3, 6}) gui::grid_state_cell(1237, col, r, on ? gui::CellState::enabled : gui::CellState::read_only);
  if (!on) return;
  for (int k = 1; k <= std::min<int>(phase_control.nsym(p), gui::grid_row_count(1237) * 2); ++k)
    gui::grid_put_cell_check(1237, k % 2 == 1 ? 3 : 6, (k + 1) / 2, nth(e.time_reversal, k - 1) ? 1 : 0);
  gui::dialog_put_check(1248, e.inversion_time_reversal ? 1 : 0);
}

// The pages for the local source (signed: the stored 1 and 2 are shown as
// -1 and -2), the symbol of field 1233 and the local counts.
void refresh(const Symmetry_Edit& e, int p, int jbt, int source) {
  const int isy = std::abs(source);
  const bool magnetic = std::abs(jbt) == 1;
  for (int page : {page_operators, page_matrices, page_basis}) gui::dialog_tab_enable(1216, page, false);
  gui::dialog_enable(1246, isy == 0);
  const std::string symbol = gui::dialog_get_string(1233);
  gui::dialog_tab_enable(1216, page_operators, true);
  gui::dialog_put_tab(1216, page_operators);
  gui::dialog_select(page_operators);
  gui::dialog_put_check(1238, 0);
  gui::dialog_put_check(1248, 0);
  gui::grid_rows(1237, 0);
  for (int id : {1235, 1238, 1234, 1237, 1248}) gui::dialog_enable(id, isy != 0);
  if (isy == 0) {
    const Symbol_Group g = group_from_symbol(symbol);
    gui::dialog_enable(1234, false);
    gui::dialog_enable(1248, false);
    if (g.laue > 0) gui::dialog_put_option(1235, g.laue);
    gui::dialog_put_check(1238, g.centric ? 1 : 0);
    gui::dialog_put_integer(1234, g.multiplicity);
    show_operators(g.operators, g.reduced);
    for (int r = 1; r <= gui::grid_row_count(1237); ++r)
      for (int col : {2, 3, 5, 6}) gui::grid_state_cell(1237, col, r, gui::CellState::read_only);
  } else {
    if (e.laue > 0) gui::dialog_put_option(1235, e.laue);
    gui::dialog_put_check(1238, e.centric ? 1 : 0);
    gui::dialog_put_integer(1234, e.nsym);
    show_operators(e.operators, e.nsym);
    show_time_reversal(e, p, jbt);
  }
  // Magnetic and displacement matrices of user operators (or, with basis
  // functions, of a kind other than the magnetic one).
  gui::dialog_select(dialog_phase_symmetry);
  if (isy == 1 || (isy == 2 && !magnetic)) {
    gui::dialog_tab_enable(1216, page_matrices, true);
    gui::dialog_put_tab(1216, page_matrices);
    gui::dialog_select(page_matrices);
    gui::dialog_enable(1240, magnetic_kind(jbt));
    gui::dialog_put_integer(1240, magnetic_kind(jbt) ? e.magmat : 0);
    show_matrices(1241, e.magnetic, e.nsym, magnetic_kind(jbt) ? e.magmat : 0);
    const bool displacements = isy == 1 && std::abs(jbt) == 15;
    gui::dialog_enable(1249, displacements);
    gui::dialog_put_integer(1249, displacements ? e.depmat : 0);
    show_matrices(1242, e.displacement, e.nsym, displacements ? e.depmat : 0);
  }
  gui::dialog_select(dialog_phase_symmetry);
  if (source == -2 || (source == 2 && magnetic)) {
    gui::dialog_tab_enable(1216, page_basis, true);
    gui::dialog_put_tab(1216, page_basis);
    gui::dialog_select(page_basis);
    if (source == -2) {
      gui::dialog_put_integer(1251, std::min(e.n_bas, 9));
      show_ci_types(e.ci_types, e.n_bas);
    }
    gui::dialog_enable(1250, magnetic);
    gui::dialog_enable(1252, magnetic);
    gui::dialog_put_integer(1250, magnetic ? e.ireps : 0);
    gui::dialog_put_check(1252, magnetic && e.complex_basis ? 1 : 0);
    show_basis(e.basis, e.nsym, magnetic ? e.ireps : 0);
  }
  gui::dialog_select(dialog_phase_symmetry);
}

// The rows of a matrix grid; a phase that is not a number leaves its
// matrix undefined.
std::vector<std::pair<std::string, float>> read_matrices(int grid) {
  std::vector<std::pair<std::string, float>> out;
  for (int r = 1; r <= gui::grid_row_count(grid); ++r) {
    std::string text = gui::grid_get_cell_string(grid, 2, r);
    const std::string phase(rt::trim(rt::adjustl(gui::grid_get_cell_string(grid, 3, r))));
    const std::optional<float> v = phase.empty() ? std::optional<float>(0.0f) : typed_real(phase);
    if (!v) text.clear();
    out.emplace_back(std::move(text), v.value_or(0.0f));
  }
  return out;
}

// What the pages hold, into the local values OK stores.
void read_pages(Symmetry_Edit& e, int p, int jbt, bool n_bas_changed) {
  gui::dialog_select(page_operators);
  e.laue = gui::dialog_get_option(1235);
  e.centric = gui::dialog_get_check(1238) != 0;
  e.nsym = gui::dialog_get_integer(1234);
  e.operators.clear();
  for (int k = 1; k <= e.nsym; ++k)
    e.operators.push_back(gui::grid_get_cell_string(1237, k % 2 == 1 ? 2 : 5, (k + 1) / 2));
  if (magnetic_time_reversal(p, jbt)) {
    e.time_reversal.clear();
    for (int k = 1; k <= e.nsym; ++k)
      e.time_reversal.push_back(gui::grid_get_cell_check(1237, k % 2 == 1 ? 3 : 6, (k + 1) / 2) != 0);
    e.inversion_time_reversal = gui::dialog_get_check(1248) != 0;
  }
  gui::dialog_select(dialog_phase_symmetry);
  const bool matrices = gui::dialog_tab_enabled(1216, page_matrices);
  const bool basis = gui::dialog_tab_enabled(1216, page_basis);
  if (matrices) {
    gui::dialog_select(page_matrices);
    e.magmat = gui::dialog_get_integer(1240);
    e.magnetic = read_matrices(1241);
    if (gui::dialog_enabled(1249)) {
      e.depmat = gui::dialog_get_integer(1249);
      e.displacement = read_matrices(1242);
    }
  }
  if (basis) {
    gui::dialog_select(page_basis);
    // The spinner shows at most 9 functions: more stay unless it is changed.
    if (n_bas_changed) e.n_bas = gui::dialog_get_integer(1251);
    for (int k = 1; k <= std::min(e.n_bas, gui::grid_row_count(1244)); ++k) {
      if (static_cast<int>(e.ci_types.size()) < k) e.ci_types.resize(static_cast<std::size_t>(k));
      e.ci_types[static_cast<std::size_t>(k - 1)] = gui::grid_get_cell_option(1244, 2, k) == 2 ? 1 : 0;
    }
    if (gui::dialog_enabled(1250)) {
      e.ireps = gui::dialog_get_integer(1250);
      e.complex_basis = gui::dialog_get_check(1252) != 0;
      e.basis.clear();
      for (int r = 1; r <= gui::grid_row_count(1243); ++r) e.basis.push_back(gui::grid_get_cell_string(1243, 2, r));
    }
  }
  gui::dialog_select(dialog_phase_symmetry);
}

}  // namespace

void edit_phase_symmetry(int p, int jbt) {
  Symmetry_Edit e = open_phase_symmetry(p, jbt);
  gui::dialog_load(dialog_148);
  gui::dialog_put_background(1233, gui::colour_yellow);
  if (!rt::trim(e.symbol).empty()) gui::dialog_put_string(1233, e.symbol);
  put_choice(1236, e.source, false);
  gui::dialog_select(page_operators);
  gui::dialog_put_background(1234, gui::colour_yellow);
  gui::dialog_select(page_matrices);
  gui::dialog_put_background(1240, gui::colour_yellow);
  gui::dialog_put_background(1249, gui::colour_yellow);
  gui::dialog_select(page_basis);
  gui::dialog_put_background(1251, gui::colour_yellow);
  gui::dialog_put_background(1250, gui::colour_yellow);
  gui::dialog_select(dialog_phase_symmetry);
  refresh(e, p, jbt, e.source.code);
  bool n_bas_changed = false;
  auto changed = [&](const gui::Message& m, int page, int id) {
    return m.type == gui::msg_field_changed && m.dialog == page && m.value1 == id;
  };
  run_own_loop(dialog_phase_symmetry, [&](const gui::Message& m) {
    // Each step reads the controls of the dialog itself unless it selects
    // one of its pages.
    gui::dialog_select(dialog_phase_symmetry);
    if (changed(m, dialog_phase_symmetry, 1236)) {
      // A source picked again is the user's choice, even the one shown at
      // opening.
      e.source.pick(gui::dialog_get_option(1236));
      refresh(e, p, jbt, chosen_code(symmetry_sources, e.source));
    }
    if (changed(m, dialog_phase_symmetry, 1233)) {
      // A new symbol: the generated operators follow it, and they may be
      // generated again whatever the source.
      if (gui::dialog_get_option(1236) == 1) refresh(e, p, jbt, 0);
      if (symbol_changed(e, gui::dialog_get_string(1233))) gui::dialog_enable(1246, true);
    }
    if (changed(m, page_operators, 1234)) {
      gui::dialog_select(page_operators);
      e.nsym = gui::dialog_get_integer(1234);
      grid_of(1237, (e.nsym + 1) / 2);
      show_operators(e.operators, e.nsym);
      show_time_reversal(e, p, jbt);
    }
    if (changed(m, page_matrices, 1240) || changed(m, page_matrices, 1249)) {
      gui::dialog_select(page_matrices);
      const int id = m.value1 == 1240 ? 1241 : 1242;
      (m.value1 == 1240 ? e.magmat : e.depmat) = gui::dialog_get_integer(m.value1);
      show_matrices(id, m.value1 == 1240 ? e.magnetic : e.displacement, e.nsym, gui::dialog_get_integer(m.value1));
    }
    if (changed(m, page_basis, 1251)) {
      gui::dialog_select(page_basis);
      n_bas_changed = true;
      show_ci_types(e.ci_types, gui::dialog_get_integer(1251));
    }
    if (changed(m, page_basis, 1250) || changed(m, page_basis, 1252)) {
      gui::dialog_select(page_basis);
      e.ireps = gui::dialog_get_integer(1250);
      e.complex_basis = gui::dialog_get_check(1252) != 0;
      show_basis(e.basis, e.nsym, e.ireps);
    }
    if (m.type == gui::msg_push_button && m.dialog == dialog_phase_symmetry && m.value1 == 1246) {
      take_choice(1236, e.source, false);
      refresh(e, p, jbt, chosen_code(symmetry_sources, e.source));
      gui::dialog_enable(1246, false);
    }
    if (m.type != gui::msg_push_button || m.dialog != dialog_phase_symmetry ||
        (m.value1 != gui::dialog_ok && m.value1 != gui::dialog_cancel))
      return true;
    if (m.value1 == gui::dialog_cancel) return false;
    e.symbol = gui::dialog_get_string(1233);
    take_choice(1236, e.source, false);
    if (gui::dialog_get_option(1236) != 1) read_pages(e, p, jbt, n_bas_changed);
    mark_modified();
    const std::string refused = store_phase_symmetry(p, jbt, e);
    if (refused.empty()) return false;
    info_box(refused);
    gui::dialog_select(dialog_phase_symmetry);
    return true;
  });
}

}  // namespace dossel
