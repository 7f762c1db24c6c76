// The symmetry of one phase, on the model side: the group a symbol gives,
// the operators, matrices and basis functions shown from the phase's
// symmetry lines, and the lines, counts and time reversal stored back.
#include <algorithm>
#include <cstdio>

#include "dossel/screens/editor.h"
#include "dossel/model/job_dialogs.h"
#include "dossel/screens/resources.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"

namespace dossel {

using namespace tessaro;
namespace cs = klvr_crystallographic_symmetry;

namespace {

std::string trim(std::string_view s) { return std::string(rt::trim(rt::adjustl(s))); }

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& ch : u)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return u;
}

// The kinds whose phases the reader gives magnetic matrices: for the others
// it takes "MSYM" lines for further operators.
bool magnetic_kind(int jbt) {
  const int a = std::abs(jbt);
  return a == 1 || a == 5 || a == 10 || a == 15;
}

bool magnetic_time_reversal(int p, int jbt) {
  return (std::abs(jbt) == 10 || std::abs(jbt) == 15) && phase_state.mag_sym_below(p) == 1;
}

// "MSYM" and "DSYM" lines: the text before the last comma and the phase.
std::pair<std::string, float> matrix_line(std::string_view rest) {
  const auto comma = rest.rfind(',');
  if (comma == std::string_view::npos) return {trim(rest), 0.0f};
  return {trim(rest.substr(0, comma)), read_real(rest.substr(comma + 1)).value_or(0.0f)};
}

std::string matrix_text(std::string_view head, const std::pair<std::string, float>& m) {
  char phase[16];
  std::snprintf(phase, sizeof phase, "%6.1f", static_cast<double>(m.second));
  return std::string(head) + trim(m.first) + "," + phase;
}

// Entry i of a grid's column; the type's empty value past its rows.
template <class T>
T nth(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : T{};
}

}  // namespace

Symbol_Group group_from_symbol(std::string_view symbol) {
  Symbol_Group g;
  cs::Spg_Type spg;
  cs::set_spacegroup(trim(symbol), spg);
  if (cs::symm_error || trim(symbol).empty() || spg.reduced_count <= 0) {
    g.message = trim(cs::symm_error_message);
    if (g.message.empty()) g.message = "The space group symbol " + trim(symbol) + " cannot be read";
    cs::symm_error = false;
    return g;
  }
  g.laue = cs::get_laue_num(spg.laue_class.view());
  g.centre_code = spg.centre_code;
  g.centric = spg.centre_code == 2;
  g.multiplicity = spg.multiplicity;
  g.reduced = spg.reduced_count;
  for (int k = 0; k < spg.reduced_count; ++k)
    g.operators.push_back(trim(spg.operator_symbols[static_cast<std::size_t>(k)].view()));
  return g;
}

Symmetry_Edit open_phase_symmetry(int p, int jbt) {
  const Phase_Control& pc = phase_control;
  Symmetry_Edit e;
  e.symbol = trim(phase_state.sg_symbol(p).view());
  e.symbol_at_opening = e.symbol;
  e.source = show_choice(symmetry_sources, pc.isy(p) > 0 ? -pc.isy(p) : pc.isy(p), 1);
  e.source.code = pc.isy(p);
  e.laue = pc.laue(p);
  e.centric = pc.cen(p) == 2;
  e.nsym = pc.nsym(p);
  e.magmat = pc.magmat(p);
  e.depmat = phase_state.depmat(p);
  e.ireps = std::abs(pc.magmat(p));
  e.complex_basis = pc.magmat(p) < 0;
  e.n_bas = pc.n_bas(p);
  for (int k = 0; k < std::clamp(e.n_bas, 0, 12); ++k)
    e.ci_types.push_back(phase_state.ci_indicator(p)[static_cast<std::size_t>(k)]);
  if (pc.isy(p) == 0) {
    const Symbol_Group g = group_from_symbol(e.symbol);
    e.operators = g.operators;
  }
  // The stored lines of user operators and basis functions.
  const auto& lines = phase_state.sym_lines[static_cast<std::size_t>(p - 1)];
  const int n = std::min<int>(phase_state.n_symlines(p), static_cast<int>(lines.size()));
  int real_rows = 0, imaginary_rows = 0;
  auto put_basis = [&](int row, std::string text) {
    if (static_cast<int>(e.basis.size()) <= row) e.basis.resize(static_cast<std::size_t>(row) + 1);
    e.basis[static_cast<std::size_t>(row)] = std::move(text);
  };
  for (int i = 0; i < n && pc.isy(p) != 0; ++i) {
    const std::string_view l = lines[static_cast<std::size_t>(i)].view();
    const std::string head = upper(l.substr(0, 4));
    const auto blank = l.find(' ');
    const std::string_view rest = blank == std::string_view::npos ? std::string_view{} : l.substr(blank + 1);
    if (head == "SYMM") e.operators.push_back(trim(rest.substr(0, 120)));
    else if (head == "MSYM")
      e.magnetic.push_back(matrix_line(rest));
    else if (head == "DSYM")
      e.displacement.push_back(matrix_line(rest));
    else if (head == "BASR")
      put_basis(2 * real_rows++, trim(rest.substr(0, 120)));
    else if (head == "BASI")
      put_basis(2 * imaginary_rows++ + 1, trim(rest.substr(0, 120)));
  }
  if (magnetic_time_reversal(p, jbt)) {
    for (int k = 0; k < e.nsym; ++k)
      e.time_reversal.push_back(phase_state.time_rev(p)[static_cast<std::size_t>(k)] == -1);
    e.inversion_time_reversal =
        pc.cen(p) != 1 && phase_state.time_rev(p)[static_cast<std::size_t>(std::clamp(e.nsym, 0, 48))] == -1;
  }
  return e;
}

std::string store_phase_symmetry(int p, int jbt, const Symmetry_Edit& e) {
  Phase_Control& pc = phase_control;
  const int isy = chosen_code(symmetry_sources, e.source);
  Symbol_Group group;
  if (isy == 0) {
    // A symbol the library cannot read is refused: the phase keeps its
    // symbol, operators and counts.
    group = group_from_symbol(e.symbol);
    if (!group.message.empty()) return group.message;
  }
  phase_state.sg_symbol(p) = rt::adjustl(e.symbol);
  if (upper(trim(e.symbol)) != upper(trim(e.symbol_at_opening)) && std::abs(jbt) == 2)
    for (int k = 1; k <= limits::npatt; ++k) pc.irf(p)(k) = 0;
  // Operators given as matrices (Isy 1 and 2) have no text to show: while
  // the source is not changed they stay as they are.
  if (!e.source.changed && e.source.code > 0) return {};
  pc.isy(p) = isy;
  pc.nsym(p) = 0;
  pc.magmat(p) = 0;
  phase_state.depmat(p) = 0;
  auto& lines = phase_state.sym_lines[static_cast<std::size_t>(p - 1)];
  auto put_lines = [&](const std::vector<std::string>& out) {
    lines.assign(out.begin(), out.end());
    phase_state.n_symlines(p) = static_cast<int>(out.size());
  };
  if (std::abs(isy) == 0) {
    pc.nsym(p) = group.reduced;
    pc.cen(p) = group.centre_code;
  } else if (isy == -1 || isy == 1) {
    pc.laue(p) = e.laue;
    pc.cen(p) = e.centric ? 2 : 1;
    pc.nsym(p) = e.nsym;
    // Magnetic matrices of a phase of another kind would come back as
    // operators: that phase has none.
    pc.magmat(p) = magnetic_kind(jbt) ? e.magmat : 0;
    if (std::abs(jbt) == 15) phase_state.depmat(p) = e.depmat;
    const int magmat = pc.magmat(p), depmat = phase_state.depmat(p);
    std::vector<std::string> out;
    int m = 0, d = 0;
    bool undefined = false;
    for (int k = 0; k < e.nsym && !undefined; ++k) {
      const std::string op = trim(nth(e.operators, k));
      if (op.empty()) undefined = true;
      else
        out.push_back("SYMM " + op.substr(0, 80));
      for (int j = 0; j < magmat && !undefined; ++j, ++m) {
        if (m >= static_cast<int>(e.magnetic.size()) || trim(e.magnetic[static_cast<std::size_t>(m)].first).empty())
          undefined = true;
        else
          out.push_back(matrix_text("MSYM ", e.magnetic[static_cast<std::size_t>(m)]));
      }
      for (int j = 0; j < depmat && !undefined; ++j, ++d) {
        if (d >= static_cast<int>(e.displacement.size()) ||
            trim(e.displacement[static_cast<std::size_t>(d)].first).empty())
          undefined = true;
        else
          out.push_back(matrix_text("DSYM ", e.displacement[static_cast<std::size_t>(d)]));
      }
    }
    put_lines(out);
    if (undefined) return std::string(operators_undefined);
  } else {
    pc.nsym(p) = e.nsym;
    pc.cen(p) = e.centric ? 2 : 1;
    pc.laue(p) = e.laue;
    pc.magmat(p) = e.complex_basis ? -std::abs(e.ireps) : std::abs(e.ireps);
    if (std::abs(jbt) == 1) {
      std::vector<std::string> out;
      bool undefined = false;
      int row = 0;
      for (int k = 0; k < e.nsym && !undefined; ++k) {
        const std::string op = trim(nth(e.operators, k));
        if (op.empty()) undefined = true;
        else
          out.push_back("SYMM " + op.substr(0, 80));
        for (int r = 0; r < std::abs(e.ireps) && !undefined; ++r, row += 2) {
          out.push_back("BASR " + trim(nth(e.basis, row)).substr(0, 80));
          if (e.complex_basis) out.push_back("BASI " + trim(nth(e.basis, row + 1)).substr(0, 80));
        }
      }
      put_lines(out);
      if (undefined) return std::string(operators_undefined);
    }
    pc.n_bas(p) = std::clamp(e.n_bas, 0, 12);
    for (int k = 0; k < pc.n_bas(p); ++k)
      phase_state.ci_indicator(p)[static_cast<std::size_t>(k)] = nth(e.ci_types, k) != 0 ? 1 : 0;
  }
  if (magnetic_time_reversal(p, jbt)) {
    for (int k = 0; k < std::min(pc.nsym(p), 48); ++k)
      phase_state.time_rev(p)[static_cast<std::size_t>(k)] = nth(e.time_reversal, k) ? -1 : 1;
    if (pc.cen(p) != 1)
      phase_state.time_rev(p)[static_cast<std::size_t>(std::clamp(pc.nsym(p), 0, 48))] =
          e.inversion_time_reversal ? -1 : 1;
  }
  return {};
}

}  // namespace dossel

// ---- dialog 148 on the screen

namespace dossel {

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
    const std::string phase = trim(gui::grid_get_cell_string(grid, 3, r));
    const std::optional<float> v = phase.empty() ? std::optional<float>(0.0f) : read_real(phase);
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
      if (upper(trim(gui::dialog_get_string(1233))) != upper(trim(e.symbol_at_opening))) gui::dialog_enable(1246, true);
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
