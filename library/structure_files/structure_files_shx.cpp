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

// Instruction names of the SHELX programs (refinement, direct methods,
// dual-space search): a line that begins with one of them, or with one of
// them and a residue suffix ("SADI_1"), is never an atom line.
bool is_instruction(std::string_view word) {
  static constexpr std::string_view names[] = {
      "ABIN", "ACTA", "AFIX", "ANIS", "ANSC", "ANSR", "BASF", "BEDE", "BIND", "BLOC", "BOND", "BUMP", "CCWT", "CELL",
      "CGLS", "CHIV", "CONF", "CONN", "DAMP", "DANG", "DEFS", "DELU", "DFIX", "DISP", "DSUL", "EADP", "EGEN", "END",
      "EQIV", "ESEL", "EXTI", "EXYZ", "FEND", "FIND", "FLAT", "FMAP", "FRAG", "FREE", "FRES", "FVAR", "GRID", "HFIX",
      "HKLF", "HOPE", "HTAB", "INIT", "ISOR", "LATT", "LAUE", "LIST", "LONE", "L.S.", "MERG", "MIND", "MOLE", "MORE",
      "MOVE", "MPLA", "NCSY", "NEUT", "NTPR", "NTRY", "OMIT", "PART", "PATS", "PATT", "PHAN", "PLAN", "PLOP", "PRIG",
      "REM",  "RESI", "RIGU", "RTAB", "SADI", "SAME", "SEED", "SFAC", "SHEL", "SIMU", "SIZE", "SKIP", "SPEC", "SPIN",
      "STIR", "SUMP", "SWAT", "SYMM", "TANG", "TEMP", "TEST", "TEXP", "TIME", "TITL", "TREF", "TWIN", "TWST", "UNIT",
      "VECT", "WEED", "WGHT", "WIGL", "WPDB", "XNPD", "ZERR"};
  std::string w = upper(word);
  if (!w.empty() && w[0] == '+') return true;  // a file included by name
  const std::size_t suffix = w.find('_');
  if (suffix != std::string::npos) w.resize(suffix);
  for (std::string_view n : names)
    if (w == n) return true;
  return false;
}

// The blank-separated words of a text, up to a "!" comment.
std::vector<std::string> line_words(std::string_view text) {
  text = text.substr(0, std::min(text.find('!'), text.size()));
  std::vector<std::string> w;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
    if (j > i) w.emplace_back(text.substr(i, j - i));
    i = j;
  }
  return w;
}

// Takes a closing "=" (a word of its own or the end of the last word) off
// the words: true when the line goes on on the next line.
bool continues(std::vector<std::string>& words) {
  if (words.empty() || words.back().back() != '=') return false;
  words.back().pop_back();
  if (words.back().empty()) words.pop_back();
  return true;
}

// The first line of the atom range that is neither an instruction nor an
// atom is reported; the reading goes on, so the atoms of the other lines
// are kept.
void not_an_atom(const std::string& reason, int line) {
  if (structure_files_error) return;
  rt::set_error(structure_files_error, structure_files_message,
                " => Not an atom line: " + reason + detail::at_line_of_file(line));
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
  for (int l = std::max(first_line, 1); l <= m; ++l) {
    std::vector<std::string> w = line_words(rt::ftext(atom_buffer_length, lines(l)));
    if (w.empty()) continue;
    // Nothing after END belongs to the structure (difference peaks of a
    // result file).
    if (upper(w[0]) == "END") break;
    if (is_instruction(w[0])) {
      // Nor are the continuation lines of an instruction atoms; a title or
      // a remark is never continued.
      const std::string name = upper(w[0]);
      if (name.rfind("REM", 0) != 0 && name != "TITL")
        while (continues(w) && l < m) w = line_words(lines(++l));
      continue;
    }
    // An atom: the words of its line and of every continuation line after
    // an "=", wherever the split falls. A continuation line begins with a
    // blank.
    const int start = l;
    bool open = continues(w);
    while (open && l < m && rt::len_trim(lines(l + 1)) > 0 && lines(l + 1)[0] == ' ') {
      std::vector<std::string> more = line_words(lines(++l));
      open = continues(more);
      w.insert(w.end(), more.begin(), more.end());
    }
    if (open) {
      not_an_atom("its continuation line is missing", start);
      continue;
    }
    // Label, SFAC number, x y z [occupancy [U [peak height]]] or x y z
    // occupancy U11 U22 U33 U23 U13 U12.
    float v = 0.0f;
    if (w.size() < 2 || !one_number(w[1], v)) {
      not_an_atom(w.size() < 2 ? std::string("no species number")
                               : "its species number " + w[1].substr(0, 20) + " is no number",
                  start);
      continue;
    }
    // The SFAC number must name a species (tested before it becomes an
    // integer: a number such as 1e13 has none).
    if (!(v >= 1.0f && v < static_cast<float>(species.size()) + 1.0f) ||
        rt::len_trim(species(static_cast<int>(v))) == 0) {
      not_an_atom("species number " + w[1].substr(0, 20) + " names no SFAC species", start);
      continue;
    }
    const int n_num = static_cast<int>(w.size()) - 2;
    if (n_num < 3 || (n_num > 6 && n_num != 10)) {
      not_an_atom(std::to_string(n_num) + " values after the label and species, 3 to 6 or 10 expected", start);
      continue;
    }
    const int k = static_cast<int>(v);
    // A sixth number (the height of a difference peak) is not used.
    const int n_used = n_num == 6 ? 5 : n_num;
    std::array<float, 10> x{};
    int bad = 0;
    for (int i = 0; i < n_used && bad == 0; ++i)
      if (!one_number(w[static_cast<std::size_t>(i + 2)], x[static_cast<std::size_t>(i)])) bad = i + 3;
    if (bad > 0) {
      not_an_atom("word " + std::to_string(bad) + " is no number", start);
      continue;
    }
    al::Atom_Site_Type a;
    a.label = std::string_view(w[0]).substr(0, std::min<std::size_t>(4, w[0].size()));
    a.element_symbol = chem_from_species(rt::trim(species(k)));
    a.coords = cm::Vec3f(x[0], x[1], x[2]);
    if (n_num >= 4) a.occupancy = x[3];
    if (n_num == 5 || n_num == 6) {
      a.u_equivalent = x[4];
      a.thermal_kind = "isotr";
    } else if (n_num == 10) {
      // U11 U22 U33 U23 U13 U12 as written.
      a.aniso = {x[4], x[5], x[6], x[9], x[8], x[7]};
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
  structure_files_note.clear();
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
  // The constructor may leave the text of an error it recovered from.
  cs::init_err_symm();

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
