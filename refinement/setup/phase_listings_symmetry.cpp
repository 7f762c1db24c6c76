// The symmetry of a phase: its space group or the operators read from the
// control file, each operator with its number, symbol, rotation and
// translation, the magnetic and displacement matrices or the basis vectors,
// and the centrosymmetry of the magnetic structure; to the listing and,
// when asked for, to the symmetry file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/modulation_symmetry.h"
#include "refinement/setup/setup_output.h"
#include "refinement/setup/setup_stages.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/setup_state.h"

namespace tessaro {

namespace {

namespace cs = klvr_crystallographic_symmetry;
using setup_output::put;

constexpr int sym_unit = 3;

bool is_magnetic_kind(int jbt) {
  const int a = std::abs(jbt);
  return a == 1 || a == 5 || a == 10 || a == 15;
}

// Table entry (1-based) of an operator code in the cubic or hexagonal
// family; 0 when the code lies outside its family.
int table_entry(int code, bool hexagonal) {
  const int c = std::abs(code);
  if (hexagonal) {
    if (c < 25 || c > 36) return 0;
    return code > 0 ? c - 24 : c - 12;
  }
  if (c < 1 || c > 24) return 0;
  return code > 0 ? c : c + 24;
}

std::string_view entry_text(const cs::Holohedry_Texts& t, int entry, bool hexagonal, std::string_view none) {
  if (entry < 1) return none;
  return hexagonal ? t.hexagonal[entry - 1] : t.cubic[entry - 1];
}

// The transformed moment (or, with 'D', displacement) text of a matrix
// code: 13 characters in the cubic family, 19 in the hexagonal one.
std::string matrix_text(int code, bool hexagonal, char letter) {
  std::string t(entry_text(cs::moment_forms, table_entry(code, hexagonal), hexagonal, "(  ?  )"));
  for (char& ch : t)
    if (ch == 'M') ch = letter;
  return rt::ftext(hexagonal ? 19 : 13, t);
}

// The operators of a phase that do not keep the modulation of one of its
// vectors, one line each: by the symbol, those that carry it onto another
// arm of its star (its satellites are not merged under them) as well.
void list_operators_not_kept(int p, int unit) {
  const int n = std::clamp(phase_control.nsym(p), 0, phase_limits::operators);
  const int nvk = std::clamp(phase_control.nvk(p), 0, limits::n_eq);
  const auto vector = [&](int v) {
    return rt::Vec3<float>(propagation_vectors.value(1, v, p), propagation_vectors.value(2, v, p),
                           propagation_vectors.value(3, v, p));
  };
  for (int v = 1; v <= nvk; ++v) {
    const rt::Vec3<float> k = vector(v);
    // A vector equal to an earlier one or to its opposite is that one's
    // partner: its satellites are listed with it.
    bool partner = false;
    for (int u = 1; u < v && !partner; ++u)
      for (float sign : {1.0f, -1.0f}) {
        bool same = true;
        for (int c = 1; c <= 3; ++c) {
          const float d = vector(u)(c) - sign * k(c);
          same = same && std::abs(d - std::round(d)) < 1.0e-4f;
        }
        partner = partner || same;
      }
    if (partner) continue;
    for (int s = 1; s <= n; ++s) {
      if (operator_keeps(p, s, v)) continue;
      const Operator_Phase op = symbol_operator_phase(p, s, k);
      if (op.onto_star) {
        if (phase_control.isy(p) == 0)
          put(unit, "(a,i3,a,i3,a)",
              rt::OutList(" => Operator", s, " carries propagation vector", v,
                          " onto another arm of its star: its satellites are not merged under it"));
      } else if (!op.kept) {
        put(unit, "(a,i3,a,i3,a,f7.4,a)",
            rt::OutList(
                " => No phase lets operator", s, " keep propagation vector", v, ", its own opposite: it needs",
                op.needed,
                ", on which a real moment vanishes; the satellites of the vector are merged under no operator"));
      } else {
        put(unit, "(a,i3,a,i3,a,f7.4,a)",
            rt::OutList(" => The phases of operator", s, " do not keep propagation vector", v, " (it needs", op.needed,
                        "): the satellites of the vector are merged only with their opposites"));
      }
    }
  }
}

// "(" x y z ") " for the vectors of one basis set, six to a line, the
// continuation lines indented by 26 blanks.
void basis_lines(int unit, std::string_view label, int p, int g, int j, bool imaginary) {
  auto& ps = phase_state;
  const int nbas = std::clamp(phase_control.n_bas(p), 0, limits::nbasis);
  std::string l(label);
  for (int b = 1; b <= nbas; ++b) {
    if (b > 1 && (b - 1) % 6 == 0) {
      put(unit, "(a)", rt::OutList(l));
      l = std::string(26, ' ');
    }
    const float x = imaginary ? ps.basis_i(1, b, g, j) : ps.basis_r(1, b, g, j);
    const float y = imaginary ? ps.basis_i(2, b, g, j) : ps.basis_r(2, b, g, j);
    const float z = imaginary ? ps.basis_i(3, b, g, j) : ps.basis_r(3, b, g, j);
    l += "(" + rt::fmt("(3f8.4)", rt::OutList(x, y, z)) + ") ";
  }
  put(unit, "(a)", rt::OutList(l));
}

}  // namespace

void list_phase_symmetry(int p, int unit) {
  const auto k = static_cast<std::size_t>(p - 1);
  const auto& pc = phase_control;
  auto& ps = phase_state;
  const auto& spg = phase_space_groups(k + 1);
  const int jbt = pc.jbt(k + 1);
  const int isy = pc.isy(k + 1);
  const int nmagr = pc.magmat(k + 1);
  const std::string_view column_line = "  No.  IT   Symmetry symbol    Rotation part";
  bool hexagonal = false;
  const int centro = pc.cen(k + 1);
  if (isy != 0) {
    hexagonal = pc.laue(k + 1) >= 8 && pc.laue(k + 1) <= 12;
    put(unit, "(/,a,/)", rt::OutList(" => Symmetry operators read from file"));
    put(unit, "(a,i3,a,i3,/)", rt::OutList("  => NUMSPG:", pc.laue(k + 1), " NMAGR:", nmagr));
    // The listed operators times the centre (Cen 2) and the centring
    // translations of the symbol's lattice, as the reader counts them.
    cs::latsym(ps.sg_symbol(k + 1).view());
    cs::init_err_symm();
    const int general = pc.nsym(k + 1) * (centro == 1 ? 1 : 2) * std::max(1, cs::current_lattice_count);
    put(unit, "(a,i4)", rt::OutList(" -> The multiplicity of the general position is:", general));
    put(unit, "(a,a)",
        rt::OutList(" -> The structure is treated as ", centro == 1 ? "non-centrosymmetric" : "centrosymmetric"));
    put(unit, "(/,a,a)", rt::OutList(column_line, "     Associated Translation"));
  } else {
    hexagonal = spg.hexagonal;
    const std::string symbol(rt::trim(ps.sg_symbol(k + 1).view()));
    put(unit, "(/,a,a)", rt::OutList(" => Symmetry information on space group: ", symbol));
    // A group the tables lack (a Hall symbol of another setting) is built
    // whole from its symbol: only one whose Laue class is unknown gives no
    // reflections.
    const std::string laue(rt::trim(spg.laue_class.view()));
    if (spg.number == 0 && (laue.empty() || laue == "?")) {
      rt::assign(setup_state.job_kind_line,
                 " Space Group Symbol " + symbol + " is illegal: reflections cannot be generated!");
      stop_warning_box(rt::trim(setup_state.job_kind_line), 1);
      return;
    }
    cs::latsym(spg.lattice_letter.view());
    cs::init_err_symm();
    put(unit, "(a,i4)", rt::OutList(" -> The multiplicity of the general position is:", spg.multiplicity));
    put(unit, "(a,a)", rt::OutList(" -> The space group is ", rt::trim(spg.centre_text.view())));
    put(unit, "(a,a)", rt::OutList(" -> Lattice type", rt::trim(spg.lattice_text.view())));
    put(unit, "(a,/)", rt::OutList(" -> Reduced set of symmetry operators:"));
    put(unit, "(a,a)", rt::OutList(column_line, "     Associated Translation"));
  }
  const bool basis = isy == -2 && is_magnetic_kind(jbt);
  const int m = std::clamp(pc.nsym(k + 1), 0, phase_limits::operators);
  const int t_before = [&] {
    int t = 0;
    for (int q = 1; q < p; ++q) t += std::abs(pc.magmat(q));
    return t;
  }();
  for (int i = 1; i <= m; ++i) {
    const int code = ps.rot_code(k + 1)[i - 1];
    const int entry = table_entry(code, hexagonal);
    const auto& t = ps.rot_trans(k + 1)[i - 1];
    put(unit, "(i4,a,i2,a,a14,a,a14,a,3f8.4,a)",
        rt::OutList(i, ": (", entry, ") ", entry_text(cs::symmetry_element_symbols, entry, hexagonal, "  ?"), " --> ",
                    entry_text(cs::xyz_forms, entry, hexagonal, "(   ?   )"), " + {", t[0], t[1], t[2], "}"));
    if (basis) {
      const int nreps = std::min(std::abs(nmagr), limits::nireps);
      for (int r = 1; r <= nreps; ++r) {
        const int g = t_before + r;
        if (g > limits::nireps) break;
        basis_lines(unit, "  Basis Vectors (Real) : ", p, g, i, false);
        if (nmagr < 0) basis_lines(unit, "  Basis Vectors (Imag) : ", p, g, i, true);
      }
      continue;
    }
    if (std::abs(jbt) == 15)
      for (int j = 1; j <= std::clamp(ps.depmat(k + 1), 0, phase_limits::matrices); ++j)
        put(unit, "(4x,a,i2,a,a,a,f12.4)",
            rt::OutList("  (", j, "): ", matrix_text(ps.dep_code(k + 1)[i - 1][j - 1], hexagonal, 'D'),
                        " DPhas: ", ps.dep_phase(k + 1)[i - 1][j - 1]));
    if (is_magnetic_kind(jbt))
      for (int j = 1; j <= std::clamp(nmagr, 0, phase_limits::matrices); ++j)
        put(unit, "(4x,a,i2,a,a,a,f12.4)",
            rt::OutList("  (", j, "): ", matrix_text(ps.mag_code(k + 1)[i - 1][j - 1], hexagonal, 'M'),
                        " MPhas: ", ps.mag_phase(k + 1)[i - 1][j - 1]));
  }
  if (basis) {
    put(unit, "(/,a)", rt::OutList(" => Real(0)-Imaginary(1) indicators of basis functions coefficients"));
    const int nc = std::clamp(pc.n_bas(k + 1), 0, 12);
    std::string l = "    ";
    for (int c = 1; c <= nc; ++c) {
      l += "  C" + std::to_string(c) + ":" + rt::fmt("(i2)", ps.ci_indicator(k + 1)[c - 1]) + (c < nc ? "," : "");
      if (c % 9 == 0 && c < nc) {
        put(unit, "(a)", rt::OutList(l));
        l = "    ";
      }
    }
    put(unit, "(a)", rt::OutList(l));
  }
  // The magnetic structure is centrosymmetric when the inversion keeps
  // time: its sign follows the listed operators' (Cen 2), or is that of an
  // operator listed with the rotation -1; a structure without inversion is
  // not. No signs (a phase whose magnetic symmetry is not given by time
  // reversal) write nothing.
  if (m >= 1 && m <= phase_limits::time_reversal) {
    const auto& signs = ps.time_rev(k + 1);
    const int given = std::min(centro == 1 ? m : m + 1, phase_limits::time_reversal);
    int tr = 0;
    if (std::any_of(signs.begin(), signs.begin() + given, [](int v) { return v == 1 || v == -1; })) {
      tr = -1;
      if (centro != 1 && m < phase_limits::time_reversal) {
        tr = signs[static_cast<std::size_t>(m)];
      } else {
        for (int i = 1; i <= m; ++i)
          if (ps.rot_code(k + 1)[i - 1] == -1 || ps.rot_code(k + 1)[i - 1] == -25)
            tr = signs[static_cast<std::size_t>(i - 1)];
      }
    }
    if (tr == -1) put(unit, "(/,a,/)", rt::OutList(" => The magnetic structure is non-centrosymmetric"));
    else if (tr == 1)
      put(unit, "(/,a,/)", rt::OutList(" => The magnetic structure is centrosymmetric"));
  }
  if (operators_carry_phases(p)) list_operators_not_kept(p, unit);
}

void write_space_group_listing(int p) {
  const auto& spg = phase_space_groups(p);
  list_phase_symmetry(p, setup_output::out);
  cs::write_spacegroup(spg, setup_output::out);
  if (control_file_head.sym != 1 || !rt::unit_connected(sym_unit)) return;
  const std::string dashes = "            " + std::string(32, '-');
  put(sym_unit, "(a)", rt::OutList(dashes));
  put(sym_unit, "(a,i2)", rt::OutList("            SYMMETRY INFORMATION ON PHASE:", p));
  put(sym_unit, "(a)", rt::OutList(dashes));
  list_phase_symmetry(p, sym_unit);
  cs::write_spacegroup(spg, sym_unit, true);
  const std::string dashes2 = "       " + std::string(49, '-');
  put(sym_unit, "(a)", rt::OutList(dashes2));
  put(sym_unit, "(a,i2)", rt::OutList("       INFORMATION ON SITE SYMMETRY OF ATOMS IN PHASE:", p));
  put(sym_unit, "(a)", rt::OutList(dashes2));
}

void list_space_group(int p) { write_space_group_listing(p); }

}  // namespace tessaro
