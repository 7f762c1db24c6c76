// Keyword (qzf) files: the item readers (cell, space-group text, ATOM lines
// with their anisotropic lines, wavelengths, sin(theta)/lambda range,
// setting transformation) and the reader of one phase of a keyword file.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "library/atoms/atom_lists.h"
#include "library/geometry/distances_angles.h"
#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystal_metrics_checks.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace klvr_structure_files {

namespace su = klvr_string_utilities;
namespace cm = klvr_crystal_metrics;
namespace cs = klvr_crystallographic_symmetry;
namespace al = klvr_atom_lists;

namespace {

void fail(std::string_view text) { rt::set_error(structure_files_error, structure_files_message, text); }

std::string line_text(int line) { return std::string(rt::trim(rt::adjustl(rt::fmt("(i12)", line)))); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The first n characters of the text in upper case, blank-padded to n.
std::string head_upper(std::string_view text, std::size_t n) {
  std::string r(n, ' ');
  for (std::size_t i = 0; i < n && i < text.size(); ++i) r[i] = upper(text[i]);
  return r;
}

// An ATOM line: its first word begins with "atom" in any letter case, at
// any indentation (an indented one had been counted for the list and left
// out of it without a word).
bool atom_line(std::string_view text) { return head_upper(rt::adjustl(text), 4) == "ATOM"; }

// Lines first..min(last, size) as the keyword searches see them.
int range_end(rt::View1<const std::string> lines, int last) { return std::min(last, lines.size()); }

// The count of values read from the keyword's line, cut before the first
// of them that has no digit ("." and "-." had been read as 0): such a word
// is no number, and the text utilities' error is set for it as for any
// other word that is none. When given, *at receives the keyword's line and
// *bad the word that ended the reading (blank when none did).
int numbers_before_digitless(rt::View1<const std::string> lines, int first, int last, std::string_view key,
                             int count, int* at = nullptr, std::string* bad = nullptr) {
  std::string rest = detail::value_buffer(lines);
  su::read_key_str(lines, first, last, key, rest);
  if (at != nullptr) *at = first;
  std::istringstream words{std::string(rt::trim(rest))};
  std::string w;
  int k = 0;
  for (; k < count && words >> w; ++k) {
    if (w.substr(0, w.find('(')).find_first_of("0123456789") != std::string::npos) continue;
    rt::set_error(su::err_string, su::err_string_mess, "The value " + w + " is no number");
    break;
  }
  if (k == count && !(su::err_string && words >> w)) w.clear();
  if (bad != nullptr) *bad = w;
  return std::min(k, count);
}

// The values (with standard deviations) of the keyword's line; at most
// values.size() of them, up to the first word that is no number. When
// given, *at receives the keyword's line and *bad that word.
template <std::size_t N>
int key_values_std(rt::View1<const std::string> lines, int first, int last, std::string_view key,
                   std::array<float, N>& values, std::array<float, N>& sigmas, int* at = nullptr,
                   std::string* bad = nullptr) {
  int count = 0;
  su::read_key_valuestd(lines, first, last, key, rt::View1<float>(values.data(), static_cast<int>(N)),
                        rt::View1<float>(sigmas.data(), static_cast<int>(N)), count);
  count = numbers_before_digitless(lines, first, last, key, count, at, bad);
  for (std::size_t k = static_cast<std::size_t>(count); k < N; ++k) values[k] = sigmas[k] = 0.0f;
  return count;
}

// The six values of the CELL line of first..last, false (with the failure
// set) when there are not six or an edge is one the cell listing cannot
// hold.
bool cell_values(rt::View1<const std::string> lines, int first, int last, std::array<float, 6>& v,
                 std::array<float, 6>& s) {
  int at = first;
  std::string bad;
  if (key_values_std(lines, first, last, "cell", v, s, &at, &bad) != 6) {
    // A word among the six values is named with its line.
    if (!bad.empty()) fail("The value " + bad + " of the CELL keyword is no number" + detail::at_line_of_file(at));
    else
      fail(" Bad Cell Parameters...");
    return false;
  }
  const std::string refusal = cm::unlisted_cell_edge_text(cm::Vec3f(v[0], v[1], v[2]), detail::at_line_of_file(at));
  if (!refusal.empty()) fail(refusal);
  return refusal.empty();
}

// The plain numbers of the keyword's line; at most values.size() of them.
template <std::size_t N>
int key_values(rt::View1<const std::string> lines, int first, int last, std::string_view key,
               std::array<float, N>& values) {
  std::array<int32_t, N> ints{};
  int count = 0;
  su::read_key_value(lines, first, last, key, rt::View1<float>(values.data(), static_cast<int>(N)),
                     rt::View1<int32_t>(ints.data(), static_cast<int>(N)), count);
  count = numbers_before_digitless(lines, first, last, key, count);
  for (std::size_t k = static_cast<std::size_t>(count); k < N; ++k) values[k] = 0.0f;
  return count;
}

// The charge carried by a species symbol such as Fe3+, O2- or Fe+3.
float charge_from_symbol(std::string_view w) {
  auto at = [&](int pos) -> char { return pos >= 1 && pos <= static_cast<int>(w.size()) ? w[pos - 1] : ' '; };
  auto digit = [&](int pos) -> int {
    const char c = at(pos);
    return (c >= '0' && c <= '9') ? c - '0' : 0;
  };
  auto count_at = [&](int p) -> int {
    switch (p) {
      case 2: return digit(3);
      case 3: return (at(2) >= '0' && at(2) <= '9') ? digit(2) : digit(4);
      case 4: return digit(3);
      default: return 0;
    }
  };
  const int plus = rt::index(w, "+");
  if (plus > 0) return static_cast<float>(count_at(plus));
  const int minus = rt::index(w, "-");
  if (minus > 0) return -static_cast<float>(count_at(minus));
  return 0.0f;
}

// The listings echo an atom's coordinates in F8.4 (the headings of the
// distance tables) and its Biso in F10.4 (the atom list). A value those
// fields cannot hold is refused at its line: the listings had written it
// as stars, and the distances and sums of such an atom are no result.
constexpr int coordinate_width = 8, coordinate_places = 4;
constexpr int biso_width = 10, biso_places = 4;

// False, with the failure naming the atom, the quantity, the line and the
// bound, when the atom of line `line` holds a value its listings cannot.
bool atom_values_listable(const Atom_Site_Type& atom, int line) {
  static constexpr const char* axes[3] = {"x/a", "y/b", "z/c"};
  auto refuse = [&](const std::string& what, int w, int d) {
    fail("The " + what + " of atom " + std::string(atom.label.trimmed()) + " lies outside " +
         rt::fixed_field_range(w, d) + " (its listing field)" + detail::at_line_of_file(line));
    return false;
  };
  for (int k = 1; k <= 3; ++k)
    if (!rt::fixed_field_holds(atom.coords(k), coordinate_width, coordinate_places))
      return refuse(std::string("coordinate ") + axes[k - 1], coordinate_width, coordinate_places);
  if (!rt::fixed_field_holds(atom.b_iso, biso_width, biso_places)) return refuse("Biso", biso_width, biso_places);
  return true;
}

// Reads the atom lines of first..last into atoms from element 1 on;
// returns the number stored. Shared by qzf_get_atoms and the phase reader.
int atom_loop(rt::View1<const std::string> lines, int first, int last, Atom_Site_List_Type& atoms) {
  int stored = 0;
  const int room = atoms.atoms.size();
  const int end = range_end(lines, last);
  Atom_Site_Type atom;
  for (int i = std::max(first, 1); i <= end; ++i) {
    if (!atom_line(lines(i))) continue;
    std::string line = rt::adjustl(lines(i));
    qzf_read_atom_line(line, atom);
    // An atom line that cannot be read is refused at its line (the atom
    // had been left out without a word when a later atom read well).
    if (structure_files_error) {
      fail(std::string(rt::trim(structure_files_message)) + detail::at_line_of_file(i));
      break;
    }
    if (i < lines.size()) {
      const std::string next = head_upper(rt::adjustl(lines(i + 1)), 4);
      std::optional<std::string_view> kind;
      if (next == "U_IJ") kind = "u_ij";
      else if (next == "B_IJ")
        kind = "b_ij";
      else if (next == "BETA")
        kind = "beta";
      if (kind.has_value()) {
        qzf_read_aniso_line(lines(i + 1), atom, *kind);
        if (structure_files_error) {
          fail(std::string(rt::trim(structure_files_message)) + detail::at_line_of_file(i + 1));
          break;
        }
      }
    }
    if (!atom_values_listable(atom, i)) break;
    if (stored >= room) {
      fail("Too many atoms for the atom list (" + line_text(room) + ")" + detail::at_line_of_file(i));
      break;
    }
    stored += 1;
    atoms.atoms(stored) = atom;
  }
  return stored;
}

}  // namespace

// ---------------------------------------------------------------------------
// One-line readers
// ---------------------------------------------------------------------------

void qzf_read_atom_line(std::string& line, Atom_Site_Type& atom) {
  init_err_structure_files();
  al::init_atom_site(atom);

  const int hash = rt::index(line, "#");
  if (hash > 0) atom.info = std::string_view(line).substr(static_cast<std::size_t>(hash));

  std::string word(4, ' ');
  su::cutst(line, nullptr, &word);
  if (head_upper(word, 4) != "ATOM") {
    fail(" Error reading the ATOM keyword");
    return;
  }
  std::string label(5, ' ');
  su::cutst(line, nullptr, &label);
  atom.label = label;
  std::string w(5, ' ');
  su::cutst(line, nullptr, &w);

  std::string chem(2, ' ');
  chem[0] = upper(w[0]);
  chem[1] = std::string_view("0123456789+-").find(w[1]) != std::string_view::npos ? ' ' : lower(w[1]);
  atom.element_symbol = chem;
  atom.scattering_symbol = std::string_view(w).substr(0, 4);

  // The numbers stand before the information text.
  const int info_at = rt::index(line, "#");
  const std::string numbers(rt::trim(info_at > 0 ? std::string_view(line).substr(0, info_at - 1) : line));
  const std::string text = rt::ftext(static_cast<std::size_t>(working_line_length), "atm " + numbers);
  std::array<float, 10> values{};
  std::array<float, 10> sigmas{};
  std::string w_bad;
  const int n = key_values_std(rt::View1<const std::string>(&text, 1), 1, 1, "atm", values, sigmas, nullptr, &w_bad);
  // A word among the numbers is no number: refused (it had ended the
  // reading, the values after it taking their defaults), as is a value
  // that is no finite number.
  if (!w_bad.empty() && n < static_cast<int>(values.size())) {
    fail("The value " + w_bad + " of atom " + std::string(atom.label.trimmed()) + " is no number");
    return;
  }
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(values[static_cast<std::size_t>(k)]) || !std::isfinite(sigmas[static_cast<std::size_t>(k)])) {
      fail("A value of atom " + std::string(atom.label.trimmed()) + " is no finite number");
      return;
    }
  if (n < 1) {
    fail("Error reading parameters of atom:" + atom.label.str());
    return;
  }
  if (n < 3) {
    fail("Error reading Coordinates of atom:" + atom.label.str());
    return;
  }
  for (int k = 1; k <= 3; ++k) {
    atom.coords(k) = values[static_cast<std::size_t>(k - 1)];
    atom.coords_sigma(k) = sigmas[static_cast<std::size_t>(k - 1)];
  }
  if (n >= 4) {
    atom.b_iso = values[3];
    atom.b_iso_sigma = sigmas[3];
  }
  if (n >= 5) {
    atom.occupancy = values[4];
    atom.occupancy_sigma = sigmas[4];
  }
  if (n >= 6) atom.moment = values[5];
  if (n >= 7) atom.charge = values[6];
  if (std::fabs(atom.charge) < 1.0e-5f) atom.charge = charge_from_symbol(w);
}

void qzf_read_aniso_line(std::string_view line, Atom_Site_Type& atom, std::string_view kind) {
  init_err_structure_files();
  atom.aniso_kind = kind;
  std::string copy(line);
  su::cutst(copy);
  const std::string text = rt::ftext(line.size(), "Uval " + copy);
  std::array<float, 6> values{};
  std::array<float, 6> sigmas{};
  const int n = key_values_std(rt::View1<const std::string>(&text, 1), 1, 1, "uval", values, sigmas);
  if (n == 6) {
    atom.aniso = values;
    atom.aniso_sigma = sigmas;
    atom.thermal_kind = "aniso";
  } else {
    fail("  Error reading the anisotropic thermal parameters of atom:" + atom.label.str());
  }
}

void qzf_get_cell_line(std::string& line, float& a, float& b, float& c, float& alpha, float& beta, float& gamma) {
  init_err_structure_files();
  std::string word(4, ' ');
  su::cutst(line, nullptr, &word);
  if (head_upper(word, 4) != "CELL") {
    fail(" Error reading the CELL keyword");
    return;
  }
  std::array<float, 7> reals{};
  std::array<int32_t, 7> ints{};
  int n = 0;
  su::getnum(line, rt::View1<float>(reals.data(), 7), rt::View1<int32_t>(ints.data(), 7), n);
  if (n != 6) {
    fail(" Error reading the Cell Parameters");
    return;
  }
  a = reals[0];
  b = reals[1];
  c = reals[2];
  alpha = reals[3];
  beta = reals[4];
  gamma = reals[5];
}

// ---------------------------------------------------------------------------
// Range readers
// ---------------------------------------------------------------------------

void qzf_get_atoms(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                   Atom_Site_List_Type& atoms) {
  atoms.n_atoms = atom_loop(lines, first_line, last_line, atoms);
}

void qzf_get_point_list(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                        klvr_distances_angles::Point_List& list) {
  int stored = 0;
  const int room = std::min(list.names.size(), std::min(list.x.size(), list.p.size()));
  const int end = range_end(lines, last_line);
  Atom_Site_Type atom;
  for (int i = std::max(first_line, 1); i <= end; ++i) {
    if (!atom_line(lines(i))) continue;
    std::string line = rt::adjustl(lines(i));
    qzf_read_atom_line(line, atom);
    if (structure_files_error) continue;
    if (stored >= room) {
      fail("Too many points for the point list (" + line_text(room) + ")" + detail::at_line_of_file(i));
      break;
    }
    stored += 1;
    list.names(stored) = atom.label.view();
    list.x(stored) = atom.coords;
    list.p(stored) = 0;
  }
  list.n_points = stored;
}

void qzf_get_cell_values(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line, float& a, float& b,
                         float& c, float& alpha, float& beta, float& gamma) {
  init_err_structure_files();
  std::array<float, 6> v{};
  if (key_values(lines, first_line, last_line, "cell", v) != 6) {
    fail(" Bad Cell Parameters...");
    return;
  }
  a = v[0];
  b = v[1];
  c = v[2];
  alpha = v[3];
  beta = v[4];
  gamma = v[5];
}

void qzf_get_cell(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line, Cell_Type& cell,
                  std::optional<std::string_view> frame) {
  init_err_structure_files();
  std::array<float, 6> v{};
  std::array<float, 6> s{};
  if (!cell_values(lines, first_line, last_line, v, s)) return;
  cm::set_crystal_cell(cm::Vec3f(v[0], v[1], v[2]), cm::Vec3f(v[3], v[4], v[5]), cell, frame.value_or("A"));
  cell.lengths_sigma = cm::Vec3f(s[0], s[1], s[2]);
  cell.angles_sigma = cm::Vec3f(s[3], s[4], s[5]);
}

void qzf_get_wavelength(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line, float& lambda1,
                        float& lambda2, float& ratio) {
  init_err_structure_files();
  lambda1 = 1.54056f;
  ratio = 0.0f;
  std::array<float, 3> v{};
  switch (key_values(lines, first_line, last_line, "wave", v)) {
    case 0: lambda2 = 1.54056f; break;
    case 1:
      lambda1 = v[0];
      lambda2 = v[0];
      break;
    case 2:
      lambda1 = v[0];
      lambda2 = v[1];
      ratio = 0.5f;
      break;
    default:
      lambda1 = v[0];
      lambda2 = v[1];
      ratio = v[2];
      break;
  }
}

void qzf_get_sintl_range(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line, float& smin,
                         float& smax) {
  init_err_structure_files();
  std::array<float, 2> v{};
  switch (key_values(lines, first_line, last_line, "rngsl", v)) {
    case 0:
      smin = 0.0f;
      smax = 1.0f;
      break;
    case 1:
      smin = 0.0f;
      smax = v[0];
      break;
    default:
      smin = v[0];
      smax = v[1];
      break;
  }
}

void qzf_get_spacegroup_symbol(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                               std::string& symbol, bool subgroup) {
  init_err_structure_files();
  int first = first_line;
  su::read_key_strval(lines, first, last_line, subgroup ? "subg" : "spgr", symbol);
  if (rt::len_trim(symbol) == 0) {
    first = first_line;
    su::read_key_strval(lines, first, last_line, "spaceg", symbol);
  }
  if (rt::len_trim(symbol) == 0) fail(" Problems reading the Space Group symbol/number");
}

void qzf_get_transformation(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                            rt::Mat3<float>& matrix, rt::Vec3<float>& origin) {
  init_err_structure_files();
  std::array<float, 12> v{};
  if (key_values(lines, first_line, last_line, "trans", v) != 12) {
    fail(" Bad matrix/origin setting...");
    return;
  }
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) matrix(i, j) = v[static_cast<std::size_t>(3 * (i - 1) + j - 1)];
  origin = rt::Vec3<float>(v[9], v[10], v[11]);
}

// ---------------------------------------------------------------------------
// One phase of a keyword file
// ---------------------------------------------------------------------------

namespace {

constexpr int max_qzf_phases = 20;

// Line numbers of the phase markers: entry k is the k-th marker (entry 1
// defaults to line 1, the others to the last line).
std::array<int, max_qzf_phases + 1> qzf_phase_table{};

void reset_job(Job_Description_Type& job) { job = Job_Description_Type{}; }

}  // namespace

void read_qzf_structure(rt::View1<const std::string> lines, int32_t n_lines, Cell_Type& cell, Spg_Type& spg,
                        Atom_Site_List_Type& atoms, std::optional<std::string_view> frame, std::optional<int32_t> phase,
                        Job_Description_Type* job) {
  if (job != nullptr) reset_job(*job);
  atoms = Atom_Site_List_Type{};
  const int n = std::min(n_lines, lines.size());

  // Phase markers and atom lines of the whole file.
  qzf_phase_table.fill(n);
  qzf_phase_table[0] = 1;
  int n_markers = 0;
  int n_atom_lines = 0;
  for (int i = 1; i <= n; ++i) {
    const std::string line = rt::adjustl(rt::ftext(static_cast<std::size_t>(working_line_length), lines(i)));
    std::string head(6, ' ');
    for (std::size_t k = 0; k < 6; ++k) head[k] = lower(line[k]);
    if (atom_line(line)) n_atom_lines += 1;
    if (head == "phase_") {
      if (n_markers >= max_qzf_phases) {
        fail("Too many phases (more than " + line_text(max_qzf_phases) + ")" + detail::at_line_of_file(i));
        return;
      }
      qzf_phase_table[static_cast<std::size_t>(n_markers)] = i;
      n_markers += 1;
    }
  }

  const int k = phase.value_or(1);
  if (k < 1 || k > max_qzf_phases) {
    fail("Phase number " + line_text(k) + " outside 1 to " + line_text(max_qzf_phases));
    return;
  }

  if (n_atom_lines > 0) {
    bool no_room = false;
    al::alloc_atom_site_list(n_atom_lines, atoms, &no_room);
    if (no_room) {
      fail("Not enough memory for the atoms of the file");
      return;
    }
  }

  const int first = qzf_phase_table[static_cast<std::size_t>(k - 1)];
  const int last = qzf_phase_table[static_cast<std::size_t>(k)];
  // A line cut after the working length had lost the values past it (the
  // Biso of an atom read as 0, a keyword's last values): refused, but for
  // a title or a text behind a comment mark.
  for (const int cut : detail::cut_lines) {
    if (cut < first || cut > last || head_upper(rt::adjustl(lines(cut)), 4) == "TITL") continue;
    if (detail::values_cut(lines, cut)) {
      detail::refuse_cut_line(cut);
      return;
    }
  }
  if (job != nullptr) read_job_description(lines, first, last, *job);

  init_err_structure_files();
  std::array<float, 6> v{};
  std::array<float, 6> s{};
  if (!cell_values(lines, first, last, v, s)) return;
  cm::set_crystal_cell(cm::Vec3f(v[0], v[1], v[2]), cm::Vec3f(v[3], v[4], v[5]), cell, frame.value_or("A"));
  cell.lengths_sigma = cm::Vec3f(s[0], s[1], s[2]);
  cell.angles_sigma = cm::Vec3f(s[3], s[4], s[5]);

  init_err_structure_files();
  // The symbol is the rest of its line, whole.
  std::string symbol(working_line_length, ' ');
  int from = first;
  su::read_key_str(lines, from, last, "spgr", symbol);
  // The line of a keyword that is there without its symbol, named in the
  // refusal.
  auto holds = [&](int l, std::string_view key) {
    return l >= 1 && l <= lines.size() && head_upper(rt::adjustl(lines(l)), key.size()) == key;
  };
  int keyword_line = holds(from, "SPGR") ? from : 0;
  if (rt::len_trim(symbol) == 0) {
    from = first;
    su::read_key_str(lines, from, last, "spaceg", symbol);
    if (keyword_line == 0 && holds(from, "SPACEG")) keyword_line = from;
  }
  if (rt::len_trim(symbol) == 0) {
    fail(" Problems reading the Space Group symbol/number" +
         (keyword_line > 0 ? ": no symbol" + detail::at_line_of_file(keyword_line) : std::string()));
    return;
  }
  cs::set_spacegroup(symbol, spg);
  if (cs::symm_error || spg.multiplicity < 1) {
    fail("Space group " + std::string(rt::trim(symbol)) + " not understood" + detail::at_line_of_file(from) + ":" +
         std::string(rt::trim(cs::symm_error_message)));
    return;
  }

  if (n_atom_lines > 0) atoms.n_atoms = atom_loop(lines, first, last, atoms);
  if (structure_files_error) return;

  for (int i = 1; i <= atoms.n_atoms; ++i) {
    Atom_Site_Type& atom = atoms.atoms(i);
    atom.site_multiplicity = cs::get_multip_pos(atom.coords, spg);
    if (atom.occupancy < 1.0e-5f)
      atom.occupancy = static_cast<float>(atom.site_multiplicity) / static_cast<float>(spg.multiplicity);
    if (atom.thermal_kind.trimmed() == "aniso") {
      if (atom.aniso_kind.trimmed() == "u_ij") atom.aniso = cm::convert_u_betas(atom.aniso, cell);
      else if (atom.aniso_kind.trimmed() == "b_ij")
        atom.aniso = cm::convert_b_betas(atom.aniso, cell);
      atom.aniso_kind = "beta";
    }
  }
}

}  // namespace klvr_structure_files
