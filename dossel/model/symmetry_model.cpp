// The symmetry of one phase, on the model side: the group a symbol gives,
// the operators, matrices and basis functions shown from the phase's
// symmetry lines, and the lines, counts and time reversal stored back.
#include <algorithm>
#include <charconv>

#include "dossel/model/job_dialogs.h"
#include "dossel/model/job_tables.h"
#include "dossel/model/model_file.h"
#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"
#include "refinement/control_file/phase_sections.h"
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

// "MSYM" and "DSYM" lines: the text before the last comma and the phase.
std::pair<std::string, float> matrix_line(std::string_view rest) {
  const auto comma = rest.rfind(',');
  if (comma == std::string_view::npos) return {trim(rest), 0.0f};
  return {trim(rest.substr(0, comma)), typed_real(rest.substr(comma + 1)).value_or(0.0f)};
}

// The phase is written as stored: the shortest fixed text that reads back
// the same value, right-aligned in six columns.
std::string matrix_text(std::string_view head, const std::pair<std::string, float>& m) {
  char phase[64];
  const auto r = std::to_chars(phase, phase + sizeof phase, m.second, std::chars_format::fixed);
  std::string t(phase, r.ptr);
  if (t.find('.') == std::string::npos) t += ".0";
  if (t.size() < 6) t.insert(0, 6 - t.size(), ' ');
  return std::string(head) + trim(m.first) + "," + t;
}

// The refusal of a cell of the dialog, by its page (and grid, where the
// page has two), row and column.
std::string undefined_cell(std::string_view page, std::string_view grid, int row, std::string_view column) {
  return std::string(operators_undefined) + ": page " + std::string(page) + (grid.empty() ? "" : ", ") +
         std::string(grid) + ", row " + std::to_string(row) + ", column " + std::string(column);
}

// Operator k (from 0) stands two to a row, in the first or second column
// "Symmetry".
std::string undefined_operator(int k) {
  return undefined_cell(symmetry_operators_page, "", k / 2 + 1, operator_column) + " (operator " +
         std::to_string(k + 1) + ")";
}

// Row m (from 0) of a matrix grid: its matrix blank, or its Phase cell as
// typed no real. Empty when the row is defined.
std::string undefined_matrix(const std::vector<std::pair<std::string, float>>& rows,
                             const std::vector<std::string>& phases, int m, bool magnetic) {
  const std::string_view grid = magnetic ? "magnetic matrices" : "displacement matrices";
  if (m >= static_cast<int>(rows.size()) || trim(rows[static_cast<std::size_t>(m)].first).empty())
    return undefined_cell(symmetry_matrices_page, grid, m + 1, magnetic ? rotation_column : displacement_column);
  const std::string phase = trim(nth(phases, m));
  if (!phase.empty() && !typed_real(phase)) return undefined_cell(symmetry_matrices_page, grid, m + 1, phase_column);
  return {};
}

// The refusal of a cell whose text the reader cannot read, with the
// library's reason.
std::string unreadable(std::string refusal) {
  const std::string why(rt::trim(rt::adjustl(cs::symm_error_message)));
  cs::init_err_symm();
  return why.empty() ? refusal : refusal + ": " + why;
}

// An operator line as the reader reads it, or its refusal.
std::string operator_refusal(const std::string& line, int k) {
  cs::Mat3i r;
  cs::Vec3f t;
  cs::init_err_symm();
  cs::read_xsym(line, 6, r, rt::View1<float>(t));
  return cs::symm_error ? unreadable(undefined_operator(k)) : std::string();
}

// A matrix line as the reader reads it, or the refusal of row m's cell.
std::string matrix_refusal(const std::string& line, int m, bool magnetic) {
  cs::Mat3i r;
  float phase = 0.0f;
  cs::init_err_symm();
  cs::read_msymm(line, r, phase);
  if (!cs::symm_error) return {};
  return unreadable(undefined_cell(symmetry_matrices_page, magnetic ? "magnetic matrices" : "displacement matrices",
                                   m + 1, magnetic ? rotation_column : displacement_column));
}

// The Phase cells the user left showing the text they were shown with
// keep the value shown, whole (the cell shows three decimals).
void keep_shown_phases(std::vector<std::pair<std::string, float>>& rows, const std::vector<std::string>& texts,
                       const std::vector<std::pair<std::string, float>>& shown) {
  for (std::size_t m = 0; m < rows.size() && m < texts.size() && m < shown.size(); ++m)
    if (trim(texts[m]) == trim(real_text(shown[m].second, 8, 3))) rows[m].second = shown[m].second;
}

bool rows_differ(const std::vector<std::pair<std::string, float>>& a,
                 const std::vector<std::pair<std::string, float>>& b, int n) {
  for (int m = 0; m < n; ++m)
    if (trim(nth(a, m).first) != trim(nth(b, m).first) || nth(a, m).second != nth(b, m).second) return true;
  return false;
}

// Whether the operators, their counts or their matrices differ from those
// shown at opening.
bool operators_edited(const Symmetry_Edit& e, const Symmetry_Edit& shown, int jbt) {
  if (e.nsym != shown.nsym || e.laue != shown.laue || e.centric != shown.centric) return true;
  for (int k = 0; k < e.nsym; ++k)
    if (trim(nth(e.operators, k)) != trim(nth(shown.operators, k))) return true;
  if (magnetic_kind(jbt) && (e.magmat != shown.magmat || rows_differ(e.magnetic, shown.magnetic, e.nsym * e.magmat)))
    return true;
  return std::abs(jbt) == 15 &&
         (e.depmat != shown.depmat || rows_differ(e.displacement, shown.displacement, e.nsym * e.depmat));
}

// The operators of a group given by its symbol, by their place in spg, in
// the order the refinement reads their time reversal: of the whole group
// the first operator of each rotation (its copies by a centring vector left
// out) and, in a group centric at the origin, proper rotations only (the
// inversion's sign is a value of its own, after them).
std::vector<int> refinement_order(const cs::Spg_Type& spg) {
  std::vector<int> order;
  std::vector<cs::Mat3i> kept;
  for (int j = 0; j < std::min(spg.multiplicity, cs::max_operators); ++j) {
    const cs::Mat3i& r = spg.operators[static_cast<std::size_t>(j)].rotation;
    if (spg.centre_code == 2 && klvr_math_3d::determ_a_i(r) < 0) continue;
    if (std::find(kept.begin(), kept.end(), r) != kept.end()) continue;
    kept.push_back(r);
    order.push_back(j);
  }
  return order;
}

// A count of the dialog beyond what the reader takes: the field and its
// limit. The reader counts the irreducible representations of a phase of
// basis functions together with the magnetic counts of the phases before
// it.
std::string symmetry_count_refusal(int p, int jbt, int isy, const Symmetry_Edit& e) {
  const auto beyond = [](std::string_view field, int limit) {
    return std::string(field) + ": at most " + std::to_string(limit);
  };
  const bool basis = std::abs(isy) == 2 && std::abs(jbt) == 1;
  int count = 0;
  if (std::abs(isy) == 1 || (isy == 2 && !basis)) {
    if (magnetic_kind(jbt) && e.magmat > phase_limits::matrices)
      return beyond(magnetic_matrices_field, phase_limits::matrices);
    if (std::abs(jbt) == 15 && e.depmat > phase_limits::matrices)
      return beyond(displacement_matrices_field, phase_limits::matrices);
    count = magnetic_kind(jbt) ? std::abs(e.magmat) : 0;
  } else if (basis) {
    // Real functions are stored as the count of magnetic matrices, which
    // the reader takes up to its limit; complex ones as its negative.
    count = std::abs(e.ireps);
    if (!e.complex_basis && count > phase_limits::matrices)
      return beyond(irreps_field, phase_limits::matrices) + " (" + std::to_string(limits::nireps) +
             " with complex basis functions)";
  } else {
    return {};
  }
  int before = 0;
  for (int q = 1; q <= std::max(model_phases(), p); ++q) {
    const bool own = q == p;
    const int m = own ? count : std::abs(phase_control.magmat(q));
    const bool of_basis = own ? basis && isy == -2 : phase_control.isy(q) == -2 && magnetic_kind(phase_control.jbt(q));
    if (of_basis && before + m > limits::nireps) {
      if (own) {
        std::string why = beyond(irreps_field, std::max(limits::nireps - before, 0));
        if (before > 0)
          why += " (" + std::to_string(limits::nireps) + " with the magnetic counts of the phases before it)";
        return why;
      }
      return std::string(irreps_field) + " of phase " + std::to_string(q) + ": more than " +
             std::to_string(limits::nireps) + " with the counts of this phase";
    }
    before += m;
  }
  return {};
}

}  // namespace

bool magnetic_kind(int jbt) {
  const int a = std::abs(jbt);
  return a == 1 || a == 5 || a == 10 || a == 15;
}

bool magnetic_time_reversal(int p, int jbt) {
  return (std::abs(jbt) == 10 || std::abs(jbt) == 15) && phase_state.mag_sym_below(p) == 1;
}

bool symbol_changed(const Symmetry_Edit& e, std::string_view text) {
  return upper(trim(text)) != upper(trim(e.symbol_at_opening));
}

Symbol_Group group_from_symbol(std::string_view symbol) {
  Symbol_Group g;
  cs::Spg_Type spg;
  cs::set_spacegroup(trim(symbol), spg);
  if (cs::symm_error || trim(symbol).empty() || spg.reduced_count <= 0) {
    // The library's own words ("IBRAVL is Equal Zero") name neither the
    // field nor the symbol.
    g.message = "Spacegroup: the symbol " + trim(symbol) + " cannot be read";
    cs::init_err_symm();
    return g;
  }
  g.laue = cs::get_laue_num(spg.laue_class.view());
  g.centre_code = spg.centre_code;
  g.centric = spg.centre_code == 2;
  g.multiplicity = spg.multiplicity;
  for (int j : refinement_order(spg))
    g.operators.push_back(trim(spg.operator_symbols[static_cast<std::size_t>(j)].view()));
  g.reduced = static_cast<int>(g.operators.size());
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
  // The stored lines of user operators and basis functions; operators
  // given as matrices in the lines of the text form.
  std::vector<std::string> lines;
  if (pc.isy(p) > 0) {
    lines = matrix_operator_lines(p);
  } else {
    const auto& stored = phase_state.sym_lines[static_cast<std::size_t>(p - 1)];
    for (int i = 0; i < std::min<int>(phase_state.n_symlines(p), static_cast<int>(stored.size())); ++i)
      lines.emplace_back(stored[static_cast<std::size_t>(i)].view());
  }
  const int n = static_cast<int>(lines.size());
  int real_rows = 0, imaginary_rows = 0;
  auto put_basis = [&](int row, std::string text) {
    if (static_cast<int>(e.basis.size()) <= row) e.basis.resize(static_cast<std::size_t>(row) + 1);
    e.basis[static_cast<std::size_t>(row)] = std::move(text);
  };
  for (int i = 0; i < n && pc.isy(p) != 0; ++i) {
    const std::string_view l = lines[static_cast<std::size_t>(i)];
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

void user_operators_from_symbol(Symmetry_Edit& e, std::string_view symbol, int jbt) {
  if (!magnetic_kind(jbt)) return;
  cs::Spg_Type spg;
  cs::set_spacegroup(trim(symbol), spg);
  if (cs::symm_error || spg.reduced_count <= 0) {
    cs::init_err_symm();
    return;
  }
  const std::vector<int> order = refinement_order(spg);
  const int n = std::min(static_cast<int>(order.size()), phase_limits::operators);
  // The centre with time reversal moves a moment m at r to -m at -r: it
  // becomes operators of its own.
  const bool expand = spg.centre_code == 2 && e.inversion_time_reversal && 2 * n <= phase_limits::operators;
  auto text = [](const cs::Mat3i& r, const cs::Vec3f& t) {
    std::string op = rt::ftext(80);
    cs::get_symsymbi(r, t, op);
    return trim(op);
  };
  // The moment's matrix: the rotation times its determinant (a moment is
  // an axial vector) times the time reversal, in u, v, w.
  auto moment = [&](const cs::Mat3i& r, int sign) {
    cs::Mat3i m;
    const int s = sign * (klvr_math_3d::determ_a_i(r) < 0 ? -1 : 1);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) m(i, j) = s * r(i, j);
    std::string uvw = text(m, cs::Vec3f());
    for (char& ch : uvw)
      if (ch == 'x' || ch == 'y' || ch == 'z') ch = static_cast<char>(ch - 'x' + 'u');
    return uvw;
  };
  std::vector<std::string> ops;
  std::vector<std::pair<std::string, float>> mags;
  for (int pass = 0; pass < (expand ? 2 : 1); ++pass)
    for (int k = 0; k < n; ++k) {
      const auto j = static_cast<std::size_t>(order[static_cast<std::size_t>(k)]);
      const auto& op = spg.operators[j];
      cs::Mat3i r = op.rotation;
      cs::Vec3f t = op.translation;
      int sign = nth(e.time_reversal, k) ? -1 : 1;
      if (pass == 1) {
        for (int i = 1; i <= 3; ++i) {
          for (int j = 1; j <= 3; ++j) r(i, j) = -r(i, j);
          t(i) = -t(i);
        }
        sign = -sign;
      }
      ops.push_back(pass == 0 ? trim(spg.operator_symbols[j].view()) : text(r, t));
      mags.emplace_back(moment(r, sign), 0.0f);
    }
  e.operators = std::move(ops);
  e.magnetic = std::move(mags);
  e.nsym = static_cast<int>(e.operators.size());
  e.magmat = 1;
  e.laue = cs::get_laue_num(spg.laue_class.view());
  e.centric = spg.centre_code == 2 && !expand;
  // The signs are now in the matrices.
  e.time_reversal.assign(static_cast<std::size_t>(e.nsym), false);
  e.inversion_time_reversal = false;
}

std::string store_phase_symmetry(int p, int jbt, const Symmetry_Edit& edit) {
  Phase_Control& pc = phase_control;
  Symmetry_Edit e = edit;
  const Symmetry_Edit shown = open_phase_symmetry(p, jbt);
  keep_shown_phases(e.magnetic, e.magnetic_phase_texts, shown.magnetic);
  keep_shown_phases(e.displacement, e.displacement_phase_texts, shown.displacement);
  int isy = chosen_code(symmetry_sources, e.source);
  // A form the phase's kind does not take would make a file the reader
  // refuses.
  if (std::string why = symmetry_form_refusal(jbt, isy); !why.empty()) return why;
  // Counts the reader stops at.
  if (std::string why = symmetry_count_refusal(p, jbt, isy, e); !why.empty()) return why;
  // The control file keeps 20 characters of the symbol: a longer one, cut,
  // could be another group.
  if (trim(e.symbol).size() > 20)
    return "Spacegroup: the symbol " + trim(e.symbol) + " is longer than the 20 characters the control file takes";
  Symbol_Group group;
  if (isy == 0) {
    // A symbol the library cannot read is refused: the phase keeps its
    // symbol, operators and counts.
    group = group_from_symbol(e.symbol);
    if (!group.message.empty()) return group.message;
  }
  // Operators given as matrices (Isy 1 and 2) stay as they are while the
  // source is not changed and, for Isy 1, shown as texts, while the user
  // leaves them as shown; edited, they are stored as the texts typed.
  const bool keep_operators =
      !e.source.changed && e.source.code > 0 && (e.source.code != 1 || !operators_edited(e, shown, jbt));
  if (!keep_operators && isy == 1) isy = -1;
  // The lines are made before anything is stored: a refusal leaves the
  // phase as it was.
  std::vector<std::string> out;
  bool new_lines = false;
  const int magmat = magnetic_kind(jbt) ? e.magmat : 0;
  const int depmat = std::abs(jbt) == 15 ? e.depmat : 0;
  if (!keep_operators && isy != 0) {
    if (e.nsym < 0 || e.nsym > phase_limits::operators) return std::string(too_many_operators);
    // Operators, their displacement and magnetic matrices in the order the
    // reader lists them (the reader also takes them by their word).
    if (isy == -1 || isy == 1) {
      new_lines = true;
      for (int k = 0, m = 0, d = 0; k < e.nsym; ++k) {
        const std::string op = trim(nth(e.operators, k));
        if (op.empty()) return undefined_operator(k);
        out.push_back("SYMM " + op.substr(0, 80));
        if (std::string why = operator_refusal(out.back(), k); !why.empty()) return why;
        for (int j = 0; j < depmat; ++j, ++d) {
          std::string why = undefined_matrix(e.displacement, e.displacement_phase_texts, d, false);
          if (!why.empty()) return why;
          out.push_back(matrix_text("DSYM ", e.displacement[static_cast<std::size_t>(d)]));
          if (why = matrix_refusal(out.back(), d, false); !why.empty()) return why;
        }
        for (int j = 0; j < magmat; ++j, ++m) {
          std::string why = undefined_matrix(e.magnetic, e.magnetic_phase_texts, m, true);
          if (!why.empty()) return why;
          out.push_back(matrix_text("MSYM ", e.magnetic[static_cast<std::size_t>(m)]));
          if (why = matrix_refusal(out.back(), m, true); !why.empty()) return why;
        }
      }
    } else if (std::abs(jbt) == 1) {
      new_lines = true;
      for (int k = 0, row = 0; k < e.nsym; ++k) {
        const std::string op = trim(nth(e.operators, k));
        if (op.empty()) return undefined_operator(k);
        out.push_back("SYMM " + op.substr(0, 80));
        for (int r = 0; r < std::abs(e.ireps); ++r, row += 2) {
          out.push_back("BASR " + trim(nth(e.basis, row)).substr(0, 80));
          if (e.complex_basis) out.push_back("BASI " + trim(nth(e.basis, row + 1)).substr(0, 80));
        }
      }
    }
  }
  phase_state.sg_symbol(p) = rt::adjustl(e.symbol);
  if (upper(trim(e.symbol)) != upper(trim(e.symbol_at_opening)) && std::abs(jbt) == 2)
    for (int k = 1; k <= limits::npatt; ++k) pc.irf(p)(k) = 0;
  if (keep_operators) return {};
  pc.isy(p) = isy;
  pc.nsym(p) = 0;
  pc.magmat(p) = 0;
  phase_state.depmat(p) = 0;
  if (new_lines) {
    auto& lines = phase_state.sym_lines[static_cast<std::size_t>(p - 1)];
    lines.assign(out.begin(), out.end());
    phase_state.n_symlines(p) = static_cast<int>(out.size());
  }
  if (isy == 0) {
    pc.nsym(p) = group.reduced;
    pc.cen(p) = group.centre_code;
  } else if (isy == -1 || isy == 1) {
    pc.laue(p) = e.laue;
    pc.cen(p) = e.centric ? 2 : 1;
    pc.nsym(p) = e.nsym;
    // Magnetic matrices of a phase of another kind would come back as
    // operators: that phase has none.
    pc.magmat(p) = magmat;
    phase_state.depmat(p) = depmat;
  } else {
    pc.nsym(p) = e.nsym;
    pc.cen(p) = e.centric ? 2 : 1;
    pc.laue(p) = e.laue;
    pc.magmat(p) = e.complex_basis ? -std::abs(e.ireps) : std::abs(e.ireps);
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
