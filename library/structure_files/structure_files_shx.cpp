// The SHELX instruction-file reader: TITL, CELL, ZERR, LATT, SYMM, SFAC,
// UNIT, FVAR and the atom lines with their free-variable, fixed-parameter
// and riding codes.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"

namespace klvr_structure_files {

namespace {

namespace su = klvr_string_utilities;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;
namespace al = klvr_atom_lists;

constexpr float eight_pi2 = 78.95683f;
constexpr int max_op_texts = 192;
constexpr int max_species = 15;
constexpr int max_fvar = 10;
constexpr int atom_buffer_length = 80;
constexpr int max_atom_words = 15;

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

// The first word of a line, in upper case.
std::string first_word(std::string_view line) {
  const std::string t = rt::adjustl(line);
  const std::size_t e = t.find(' ');
  return upper(std::string_view(t).substr(0, e == std::string::npos ? t.size() : e));
}

// The line of the instruction: the first line of the range, not blank and
// not a "!" comment, whose first word begins with the name (so a title
// that holds the word "cell" is not taken for the CELL line). 0 when none.
int find_instruction(rt::View1<const std::string> lines, int first, int last, std::string_view name) {
  const int m = std::min(last, lines.size());
  for (int i = std::max(first, 1); i <= m; ++i) {
    const std::string t = rt::adjustl(lines(i));
    if (rt::len_trim(t) == 0 || t[0] == '!') continue;
    if (first_word(t).substr(0, name.size()) == name) return i;
  }
  return 0;
}

// The numbers behind the instruction (the keyword search on its line).
void instruction_values(rt::View1<const std::string> lines, int& first_line, int last_line, std::string_view name,
                        rt::View1<float> reals, rt::View1<int32_t> ints, int& count) {
  count = 0;
  reals.fill(0.0f);
  ints.fill(0);
  const int l = find_instruction(lines, first_line, last_line, name);
  if (l == 0) return;
  int f = l;
  su::read_key_value(lines, f, l, name, reals, ints, count);
  first_line = l;
}

void instruction_text(rt::View1<const std::string> lines, int& first_line, int last_line, std::string_view name,
                      std::string& text) {
  text.assign(text.size(), ' ');
  const int l = find_instruction(lines, first_line, last_line, name);
  if (l == 0) return;
  int f = l;
  su::read_key_strval(lines, f, l, name, text);
  first_line = l;
}

// Instruction names of the format: a line that begins with one of them is
// never an atom line.
bool is_instruction(std::string_view word) {
  static constexpr std::string_view names[] = {
      "ABIN", "ACTA", "AFIX", "ANIS", "ANSC", "ANSR", "BASF", "BIND", "BLOC", "BOND", "BUMP", "CELL", "CGLS", "CHIV",
      "CONF", "CONN", "DAMP", "DANG", "DEFS", "DELU", "DFIX", "DISP", "EADP", "EGEN", "END",  "EQIV", "ESEL", "EXTI",
      "EXYZ", "FEND", "FLAT", "FMAP", "FRAG", "FREE", "FVAR", "GRID", "HFIX", "HKLF", "HOPE", "HTAB", "INIT", "ISOR",
      "LATT", "LAUE", "LIST", "L.S.", "MERG", "MORE", "MOVE", "MPLA", "NCSY", "NEUT", "OMIT", "PART", "PATT", "PLAN",
      "PRIG", "REM",  "RESI", "RIGU", "RTAB", "SADI", "SAME", "SFAC", "SHEL", "SIMU", "SIZE", "SPEC", "STIR", "SUMP",
      "SWAT", "SYMM", "TEMP", "TITL", "TREF", "TWIN", "TWST", "UNIT", "WGHT", "WIGL", "WPDB", "XNPD", "ZERR"};
  const std::string w = upper(word);
  for (std::string_view n : names)
    if (w == n) return true;
  return false;
}

// Exactly one number.
bool one_number(std::string_view word, float& v) {
  std::array<float, 2> r{};
  std::array<int32_t, 2> k{};
  int n = 0;
  su::getnum(word, rt::View1<float>(r.data(), 2), rt::View1<int32_t>(k.data(), 2), n);
  const bool ok = n == 1 && !su::err_string;
  su::init_err_string();
  v = r[0];
  return ok;
}

std::string chem_from_species(std::string_view sp) {
  std::string s(2, ' ');
  if (!sp.empty()) {
    char c = sp[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    s[0] = c;
  }
  if (sp.size() >= 2) {
    char c = sp[1];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    s[1] = c;
  }
  return s;
}

// The centring texts of a LATT code, in order.
std::vector<std::string> centring_texts(int latt) {
  std::vector<std::string> t;
  // Codes 0 and beyond 7 name no lattice: nothing is added, not even the
  // inversion.
  if (latt > 7 || latt < -7) return t;
  if (latt > 0) t.emplace_back("-X,-Y,-Z");
  switch (std::abs(latt)) {
    case 2: t.emplace_back("X+1/2,Y+1/2,Z+1/2"); break;
    case 3:
      t.emplace_back("X+2/3,Y+1/3,Z+1/3");
      t.emplace_back("X+1/3,Y+2/3,Z+2/3");
      break;
    case 4:
      t.emplace_back("X,Y+1/2,Z+1/2");
      t.emplace_back("X+1/2,Y,Z+1/2");
      t.emplace_back("X+1/2,Y+1/2,Z");
      break;
    case 5: t.emplace_back("X,Y+1/2,Z+1/2"); break;
    case 6: t.emplace_back("X+1/2,Y,Z+1/2"); break;
    case 7: t.emplace_back("X+1/2,Y+1/2,Z"); break;
    default: break;
  }
  return t;
}

}  // namespace

void shx_get_title(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, std::string& title) {
  instruction_text(lines, first_line, last_line, "TITL", title);
}

void shx_get_cell(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line,
                  rt::View1<float> cell_values, std::optional<rt::View1<float>> cell_sigmas, float* wavelength,
                  int32_t* z) {
  cell_values.fill(0.0f);
  if (cell_sigmas.has_value()) cell_sigmas->fill(0.0f);
  if (wavelength != nullptr) *wavelength = 0.0f;
  if (z != nullptr) *z = 0;
  std::array<float, 10> v{};
  std::array<int32_t, 10> k{};
  int n = 0;
  instruction_values(lines, first_line, last_line, "CELL", rt::View1<float>(v.data(), 10),
                     rt::View1<int32_t>(k.data(), 10), n);
  if (n == 7) {
    if (wavelength != nullptr) *wavelength = v[0];
    for (int i = 1; i <= 6; ++i) cell_values(i) = v[static_cast<std::size_t>(i)];
  }
  instruction_values(lines, first_line, last_line, "ZERR", rt::View1<float>(v.data(), 10),
                     rt::View1<int32_t>(k.data(), 10), n);
  if (n == 7) {
    if (z != nullptr) *z = k[0];
    if (cell_sigmas.has_value())
      for (int i = 1; i <= 6; ++i) (*cell_sigmas)(i) = v[static_cast<std::size_t>(i)];
  }
}

void shx_get_latt(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& latt) {
  latt = 1;
  int n = 0;
  // Room for a second number, so that a line with two counts as absent.
  std::array<float, 3> v3{};
  std::array<int32_t, 3> k3{};
  instruction_values(lines, first_line, last_line, "LATT", rt::View1<float>(v3.data(), 3),
                     rt::View1<int32_t>(k3.data(), 3), n);
  if (n == 1) latt = k3[0];
}

void shx_get_symmetry_ops(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& n_ops,
                          rt::View1<std::string> op_texts) {
  n_ops = 0;
  for (int i = 1; i <= op_texts.size(); ++i) op_texts(i).assign(op_texts(i).size(), ' ');
  std::string text(80, ' ');
  instruction_text(lines, first_line, last_line, "SYMM", text);
  bool any = false;
  while (rt::len_trim(text) > 0) {
    any = true;
    if (n_ops >= op_texts.size()) {
      detail::too_many(" => Too many symmetry operators in this file", first_line);
      return;
    }
    ++n_ops;
    rt::assign(op_texts(n_ops), text);
    first_line = first_line + 1;
    instruction_text(lines, first_line, last_line, "SYMM", text);
  }
  if (!any) first_line = 1;
}

void shx_get_species(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& n_species,
                     rt::View1<std::string> species, std::optional<rt::View1<float>> contents) {
  n_species = 0;
  for (int i = 1; i <= species.size(); ++i) species(i).assign(species(i).size(), ' ');
  if (contents.has_value()) contents->fill(0.0f);
  std::string text(lines.size() > 0 ? lines(1).size() : 132, ' ');
  instruction_text(lines, first_line, last_line, "SFAC", text);
  if (rt::len_trim(text) > 0) {
    int n = 0;
    su::getword(text, species, n);
    su::init_err_string();
    if (n > species.size()) {
      detail::too_many(" => Too many species on the SFAC line", first_line);
      n = species.size();
    }
    n_species = n;
  }
  if (contents.has_value()) {
    std::array<float, 15> v{};
    std::array<int32_t, 15> k{};
    int n = 0;
    instruction_values(lines, first_line, last_line, "UNIT", rt::View1<float>(v.data(), 15),
                       rt::View1<int32_t>(k.data(), 15), n);
    for (int i = 1; i <= std::min(n, contents->size()); ++i) (*contents)(i) = v[static_cast<std::size_t>(i - 1)];
  }
}

void shx_get_fvar(rt::View1<const std::string> lines, int32_t& first_line, int32_t last_line, int32_t& n_fvar,
                  rt::View1<float> fvar) {
  n_fvar = 1;
  fvar.fill(1.0f);
  std::array<float, 15> v{};
  std::array<int32_t, 15> k{};
  int n = 0;
  instruction_values(lines, first_line, last_line, "FVAR", rt::View1<float>(v.data(), 15),
                     rt::View1<int32_t>(k.data(), 15), n);
  if (n >= 1) {
    n_fvar = std::min(n, fvar.size());
    for (int i = 1; i <= fvar.size(); ++i) fvar(i) = i <= n ? v[static_cast<std::size_t>(i - 1)] : 0.0f;
  }
}

void shx_get_atoms(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line, int32_t n_fvar,
                   rt::View1<const float> fvar, rt::View1<const std::string> species, const Cell_Type& cell,
                   Atom_Site_List_Type& atoms) {
  al::free_atom_site_list(atoms);
  atoms.n_atoms = 0;
  n_fvar = std::min(n_fvar, fvar.size());
  std::vector<al::Atom_Site_Type> work;
  const int m = std::min(last_line, lines.size());
  std::array<std::string, max_atom_words> words;
  for (int l = std::max(first_line, 1); l <= m; ++l) {
    const std::string buffer = rt::ftext(atom_buffer_length, lines(l));
    if (rt::len_trim(buffer) == 0) continue;
    // Nothing after END belongs to the structure (difference peaks of a
    // result file).
    if (first_word(buffer) == "END") break;
    for (auto& w : words) w.assign(30, ' ');
    int nw = 0;
    su::getword(buffer, rt::View1<std::string>(words.data(), max_atom_words), nw);
    su::init_err_string();
    if (nw < 5 || nw > 9) continue;
    if (is_instruction(rt::trim(words[0]))) continue;
    float v = 0.0f;
    if (!one_number(rt::trim(words[1]), v)) continue;
    // The SFAC number must name a species (tested before it becomes an
    // integer: a number such as 1e13 has none).
    if (!(v >= 1.0f && v < static_cast<float>(species.size()) + 1.0f)) continue;
    const int k = static_cast<int>(v);
    if (rt::len_trim(species(k)) == 0) continue;
    const int n_num = nw == 5 ? 3 : nw == 6 ? 4 : nw <= 8 ? 5 : 6;
    std::array<float, 6> x{};
    bool ok = true;
    for (int i = 0; i < n_num && ok; ++i)
      ok = one_number(rt::trim(words[static_cast<std::size_t>(i + 2)]), x[static_cast<std::size_t>(i)]);
    if (!ok) continue;
    std::array<float, 4> c{};
    if (nw == 9) {
      if (l + 1 > lines.size()) continue;
      std::array<float, 5> r{};
      std::array<int32_t, 5> ri{};
      int nc = 0;
      su::getnum(lines(l + 1), rt::View1<float>(r.data(), 5), rt::View1<int32_t>(ri.data(), 5), nc);
      const bool good = nc == 4 && !su::err_string;
      su::init_err_string();
      if (!good) continue;
      std::copy_n(r.begin(), 4, c.begin());
    }
    al::Atom_Site_Type a;
    a.label = rt::trim(words[0]).substr(0, std::min<std::size_t>(4, rt::trim(words[0]).size()));
    a.element_symbol = chem_from_species(rt::trim(species(k)));
    a.coords = cm::Vec3f(x[0], x[1], x[2]);
    if (nw >= 6) a.occupancy = x[3];
    if (nw == 7 || nw == 8) {
      a.u_equivalent = x[4];
      a.thermal_kind = "isotr";
    } else if (nw == 9) {
      // U11 U22 on the atom line; U33 U23 U13 U12 on the next.
      a.aniso = {x[4], x[5], c[0], c[3], c[2], c[1]};
      a.thermal_kind = "aniso";
    }
    a.aniso_kind = "u_ij";
    work.push_back(a);
  }

  const int n = static_cast<int>(work.size());
  if (n > 0) {
    al::alloc_atom_site_list(n, atoms);
    for (int i = 1; i <= n; ++i) atoms.atoms(i) = work[static_cast<std::size_t>(i - 1)];
  }

  for (int i = 1; i <= atoms.n_atoms; ++i) {
    al::Atom_Site_Type& a = atoms.atoms(i);
    for (int j = 1; j <= 3; ++j)
      if (a.coords(j) >= 10.0f) a.coords(j) -= 10.0f;
    const float v = a.occupancy;
    if (std::fabs(v) > 10.0f) {
      if (v > 10.0f && v < 20.0f) {
        a.occupancy = v - 10.0f;
      } else {
        for (int fv = 2; fv <= n_fvar; ++fv) {
          const float lo = 10.0f * static_cast<float>(fv);
          if (std::fabs(v) > lo && std::fabs(v) < lo + 10.0f) {
            const float p = std::fabs(v) - lo;
            a.occupancy = v > 0.0f ? fvar(fv) * p : (1.0f - fvar(fv)) * p;
            break;
          }
        }
      }
    }
    if (rt::trim(a.thermal_kind.view()) == "aniso") {
      a.u_equivalent = cm::u_equiv(cell, a.aniso);
      a.b_iso = eight_pi2 * a.u_equivalent;
    } else if (a.u_equivalent < 0.0f && -a.u_equivalent >= 0.5f && -a.u_equivalent <= 5.0f && i >= 2) {
      // Riding U: -v times the equivalent U of the nearest preceding
      // non-hydrogen atom (its ueq when that atom is isotropic).
      for (int j = i - 1; j >= 1; --j) {
        const al::Atom_Site_Type& p = atoms.atoms(j);
        if (p.element_symbol.view() == std::string_view("H ")) continue;
        const float up = rt::trim(p.thermal_kind.view()) == "aniso" ? cm::u_equiv(cell, p.aniso) : p.u_equivalent;
        a.u_equivalent = -a.u_equivalent * up;
        a.b_iso = eight_pi2 * a.u_equivalent;
        break;
      }
    }
  }
}

void read_shx_structure(rt::View1<const std::string> lines, int32_t n_lines, Cell_Type& cell, Spg_Type& spg,
                        Atom_Site_List_Type& atoms, std::optional<std::string_view> frame) {
  al::free_atom_site_list(atoms);
  atoms.n_atoms = 0;
  n_lines = std::min(n_lines, lines.size());
  const rt::View1<const std::string> all = lines.section(1, std::max(n_lines, 0));
  int p = 1;

  std::array<float, 6> par{}, sig{};
  shx_get_cell(all, p, n_lines, rt::View1<float>(par.data(), 6), rt::View1<float>(sig.data(), 6));
  cm::set_crystal_cell(cm::Vec3f(par[0], par[1], par[2]), cm::Vec3f(par[3], par[4], par[5]), cell, frame.value_or("A"),
                       cm::Vec3f(sig[0], sig[1], sig[2]), cm::Vec3f(sig[3], sig[4], sig[5]));

  int latt = 1;
  shx_get_latt(all, p, n_lines, latt);

  std::vector<std::string> ops(max_op_texts, std::string(60, ' '));
  int n_ops = 0;
  shx_get_symmetry_ops(all, p, n_lines, n_ops, rt::View1<std::string>(ops.data(), max_op_texts));
  if (structure_files_error) return;
  for (const std::string& t : centring_texts(latt)) {
    if (n_ops >= max_op_texts) {
      detail::too_many(" => Too many symmetry operators in this file", p);
      return;
    }
    ++n_ops;
    rt::assign(ops[static_cast<std::size_t>(n_ops - 1)], t);
  }
  std::string unusable;
  std::vector<std::string> gen =
      detail::generator_texts(rt::View1<const std::string>(ops.data(), n_ops), n_ops, &unusable);
  if (!unusable.empty()) {
    rt::set_error(
        structure_files_error, structure_files_message,
        " => Symmetry operator not usable: " + unusable.substr(0, std::min<std::size_t>(unusable.size(), 60)));
    return;
  }
  if (gen.empty()) gen.emplace_back("X,Y,Z");
  cs::set_spacegroup(std::string(20, ' '), spg, rt::View1<const std::string>(gen.data(), static_cast<int>(gen.size())),
                     static_cast<int32_t>(gen.size()), "gen");
  if (cs::symm_error || spg.multiplicity < 1) {
    rt::set_error(structure_files_error, structure_files_message,
                  " => The space group of this file cannot be built: " +
                      std::string(rt::trim(rt::adjustl(cs::symm_error_message))));
    return;
  }

  std::vector<std::string> species(max_species, std::string(2, ' '));
  int n_species = 0;
  shx_get_species(all, p, n_lines, n_species, rt::View1<std::string>(species.data(), max_species));
  if (structure_files_error) return;

  std::array<float, max_fvar> fvar{};
  int n_fvar = 1;
  shx_get_fvar(all, p, n_lines, n_fvar, rt::View1<float>(fvar.data(), max_fvar));

  shx_get_atoms(all, p, n_lines, n_fvar, rt::View1<const float>(fvar.data(), max_fvar),
                rt::View1<const std::string>(species.data(), max_species), cell, atoms);

  for (int i = 1; i <= atoms.n_atoms; ++i) {
    al::Atom_Site_Type& a = atoms.atoms(i);
    a.site_multiplicity = cs::get_multip_pos(a.coords, spg);
    if (rt::trim(a.thermal_kind.view()) == "aniso") {
      a.u_equivalent = cm::u_equiv(cell, a.aniso);
      a.b_iso = eight_pi2 * a.u_equivalent;
      a.aniso = cm::convert_u_betas(a.aniso, cell);
      a.aniso_kind = "beta";
    } else {
      a.b_iso = eight_pi2 * a.u_equivalent;
    }
  }
}

}  // namespace klvr_structure_files
