// The CIF structure reader: the data blocks of the file, the cell, the
// atom-site and anisotropic loops, the space group from its symbols or its
// operators; and the locators of the data blocks of a CIF file and of the
// phases of a control file.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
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

constexpr int max_blocks = 20;
constexpr int max_row_words = 15;
constexpr int row_word_length = 20;
constexpr int max_op_texts = 192;
constexpr float eight_pi2 = 78.95683f;

void fail(std::string_view text) { rt::set_error(structure_files_error, structure_files_message, text); }

bool begins(std::string_view s, std::string_view t) { return s.substr(0, t.size()) == t; }

// The error state cleared and no phases: blank names, zero line ranges.
void clear_phases(int32_t& n_phases, rt::View1<std::string> phase_names, rt::View2<int32_t> phase_lines) {
  rt::clear_error(structure_files_error, structure_files_message);
  n_phases = 0;
  for (int i = 1; i <= phase_names.size(); ++i) phase_names(i).assign(phase_names(i).size(), ' ');
  for (int j = 1; j <= phase_lines.cols; ++j)
    for (int i = 1; i <= phase_lines.rows; ++i) phase_lines(i, j) = 0;
}

// The element symbol made from a label or type word: the first character in
// upper case, the second in lower case unless it is a digit or a sign.
std::string symbol_from_word(std::string_view w) {
  std::string s(2, ' ');
  if (w.empty()) return s;
  char c = w[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  s[0] = c;
  if (w.size() >= 2 && std::string_view("1234567890+-").find(w[1]) == std::string_view::npos) {
    char d = w[1];
    if (d >= 'A' && d <= 'Z') d = static_cast<char>(d - 'A' + 'a');
    s[1] = d;
  }
  return s;
}

// The ionic charge of a type symbol in the CIF's form: one or two letters,
// at most one digit, then the sign ("Fe3+", "O2-", "Na+" for +1); any other
// word ("O", "Ow", "O2-a", "O12-") has none.
float charge_of_type_symbol(std::string_view w) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  std::size_t i = 0;
  while (i < w.size() && i < 2 && letter(w[i])) ++i;
  if (i == 0) return 0.0f;
  int count = 1;
  if (i < w.size() && w[i] >= '0' && w[i] <= '9') count = w[i++] - '0';
  if (i + 1 != w.size() || (w[i] != '+' && w[i] != '-')) return 0.0f;
  return static_cast<float>(w[i] == '+' ? count : -count);
}

// The number of an atom row's column: "?" and "." (unknown) give 0 when
// allowed, and are refused where they are not (a coordinate "." had been
// read as 0); any other word that is no finite number is refused, naming
// the atom, the item, the word and the line.
bool row_number(std::string_view word, std::string_view item, std::string_view label, int line, bool unknown_allowed,
                float& v, float& s) {
  v = s = 0.0f;
  const bool unknown = word == "?" || word == ".";
  if (unknown && unknown_allowed) return true;
  if (!unknown && detail::cif_number(word, v, s)) return true;
  v = s = 0.0f;
  fail("The " + std::string(item) + " of atom " + std::string(label) + " is no number (" + std::string(word) + ")" +
       detail::at_line_of_file(line));
  return false;
}

// The tokens of line `line` when it begins with a data name (the names of a
// loop may share a line); empty otherwise.
std::vector<detail::Cif_Token> name_line(rt::View1<const std::string> lines, int line, int last) {
  const std::string t = rt::adjustl(lines(line));
  if (t.empty() || t[0] != '_') return {};
  return detail::cif_line_tokens(lines, line, last);
}

// Column headers from line `line` on: every name of the lines that begin
// with a name the match takes counts, one or several names a line. Returns
// the number of columns and leaves `line` on the first line that is no
// header; false, with the error state set, when there are more columns
// than a row can hold or a value stands among the names.
template <class Match>
bool read_headers(rt::View1<const std::string> lines, int& line, int last, Match match, int& n_columns) {
  n_columns = 0;
  for (; line <= last; ++line) {
    const std::vector<detail::Cif_Token> names = name_line(lines, line, last);
    if (names.empty() || !match(std::string_view(names[0].text), n_columns + 1)) break;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i].quoted || names[i].text[0] != '_') {
        fail("A value (" + names[i].text + ") among the names of the loop" + detail::at_line_of_file(line));
        return false;
      }
      if (i > 0) match(std::string_view(names[i].text), n_columns + 1);
      ++n_columns;
      if (n_columns > max_row_words) {
        detail::too_many(" => Too many columns in the atom loop (at most 15)", line);
        return false;
      }
    }
  }
  return true;
}

// The first line of the first group of column headers in from..last (lines
// that each begin with one of the prefixes, one after the other, one or
// several names a line) among which every required name stands; 0 when
// there is none.
int find_header_group(rt::View1<const std::string> lines, int from, int last,
                      std::initializer_list<std::string_view> prefixes,
                      std::initializer_list<std::string_view> required) {
  auto header = [&](std::string_view t) {
    for (std::string_view p : prefixes)
      if (begins(t, p)) return true;
    return false;
  };
  for (int l = std::max(from, 1); l <= last; ++l) {
    if (!header(rt::adjustl(lines(l)))) continue;
    const int start = l;
    std::vector<bool> seen(required.size(), false);
    for (; l <= last; ++l) {
      if (!header(rt::adjustl(lines(l)))) break;
      for (const detail::Cif_Token& name : name_line(lines, l, last)) {
        std::size_t k = 0;
        for (std::string_view r : required) {
          if (begins(name.text, r)) seen[k] = true;
          ++k;
        }
      }
    }
    if (std::find(seen.begin(), seen.end(), false) == seen.end()) return start;
  }
  return 0;
}

enum class RowStep { atom, end, error };

// The rows of a loop as CIF has them: its values in order, a row every
// n_columns of them, however they stand on the lines (a line may hold
// several rows, a row go on over several lines). line is the next line to
// read; the values of a line that go beyond the row just taken wait for the
// next one.
struct Loop_Rows {
  int line = 0;
  std::deque<detail::Cif_Token> waiting;
};

// The next complete row. On `atom`, words hold it and row_line is the line
// of its last value. The next data name, loop or block where a row would
// begin ends the loop, and so does the end of the lines; blank lines and
// comment lines are passed over wherever they stand (a blank line between
// rows had ended the loop, the rows after it lost), and "?" is a value like
// any other, a row that begins with it a row. A row that the end of the loop
// leaves short of its values is refused at the line of its first value.
RowStep next_row(rt::View1<const std::string> lines, Loop_Rows& rows, int last, int n_columns, std::string_view loop,
                 std::array<std::string, max_row_words>& words, int& row_line) {
  std::vector<detail::Cif_Token> row;
  auto take = [&] {
    while (!rows.waiting.empty() && static_cast<int>(row.size()) < n_columns) {
      row.push_back(std::move(rows.waiting.front()));
      rows.waiting.pop_front();
    }
  };
  take();
  for (int& line = rows.line; static_cast<int>(row.size()) < n_columns && line <= last; ++line) {
    const std::string piece(rt::trim(rt::adjustl(lines(line))));
    if (piece.empty() || piece[0] == '#') continue;
    if (detail::ends_loop(piece)) {
      if (row.empty()) return RowStep::end;
      break;
    }
    for (detail::Cif_Token& t : detail::cif_line_tokens(lines, line, last)) rows.waiting.push_back(std::move(t));
    take();
  }
  if (row.empty()) return RowStep::end;
  if (static_cast<int>(row.size()) < n_columns) {
    fail("The last row of the " + std::string(loop) + " is incomplete (" + std::to_string(row.size()) + " of its " +
         std::to_string(n_columns) + " values)" + detail::at_line_of_file(row.front().line));
    return RowStep::error;
  }
  for (std::size_t k = 0; k < row.size(); ++k) {
    words[k].assign(row_word_length, ' ');
    rt::assign(words[k], row[k].text);
  }
  row_line = row.back().line;
  return RowStep::atom;
}

}  // namespace

void cif_get_atoms(rt::View1<const std::string> lines, int& first_line, int last_line, int& n_atoms,
                   Atom_Site_List_Type& atoms) {
  al::free_atom_site_list(atoms);
  atoms.n_atoms = 0;
  n_atoms = 0;
  const int last = std::min(last_line, lines.size());
  std::vector<al::Atom_Site_Type> work;

  const int entry = std::max(first_line, 1);

  // The atom-site loop is the one with the fractional coordinates, the
  // anisotropic loop the one with its own labels: either may come first.
  const int site_start = find_header_group(lines, entry, last, {"_atom_site_", "_oxford_atom_site_"},
                                           {"_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"});
  if (site_start == 0) {
    // Without a file name the text is the one the callers know.
    std::string text = " Error reading atoms";
    if (rt::len_trim(detail::reading_file_name) > 0)
      text += ": no atom-site loop in " + std::string(rt::trim(detail::reading_file_name));
    fail(text);
    return;
  }
  first_line = site_start;

  // Columns of the atom-site loop.
  int col_label = 0, col_type = 0, col_x = 0, col_y = 0, col_z = 0, col_occ = 0, col_u = 0, col_b = 0;
  int line = site_start;
  int n_columns = 0;
  const std::array<std::pair<std::string_view, int*>, 8> site_columns = {{{"_atom_site_label", &col_label},
                                                                          {"_atom_site_type_symbol", &col_type},
                                                                          {"_atom_site_fract_x", &col_x},
                                                                          {"_atom_site_fract_y", &col_y},
                                                                          {"_atom_site_fract_z", &col_z},
                                                                          {"_atom_site_occupancy", &col_occ},
                                                                          {"_atom_site_U_iso_or_equiv", &col_u},
                                                                          {"_atom_site_B_iso_or_equiv", &col_b}}};
  auto site_header = [&](std::string_view t, int k) {
    for (const auto& [tag, column] : site_columns) {
      if (begins(t, tag)) {
        *column = k;
        return true;
      }
    }
    return begins(t, "_atom_site_") || begins(t, "_oxford_atom_site_");
  };
  if (!read_headers(lines, line, last, site_header, n_columns)) return;
  if (col_x == 0 || col_y == 0 || col_z == 0) {
    fail(" Error reading atoms");
    return;
  }

  // Atom rows: a row is complete when it holds a word for every column.
  std::array<std::string, max_row_words> words;
  int row_line = 0;
  Loop_Rows rows{line, {}};
  for (;;) {
    const RowStep step = next_row(lines, rows, last, n_columns, "atom-site loop", words, row_line);
    if (step == RowStep::error) return;
    if (step == RowStep::end) break;
    auto word = [&](int k) -> std::string_view { return rt::trim(words[static_cast<std::size_t>(k - 1)]); };
    al::Atom_Site_Type a;
    if (col_label > 0) a.label = word(col_label);
    if (col_type == 0) {
      a.element_symbol = col_label > 0 ? symbol_from_word(word(col_label)) : std::string(2, ' ');
      a.scattering_symbol = a.element_symbol.view();
    } else {
      a.scattering_symbol = word(col_type).substr(0, std::min<std::size_t>(4, word(col_type).size()));
      a.element_symbol = symbol_from_word(word(col_type));
      a.charge = charge_of_type_symbol(word(col_type));
    }
    // A coordinate must be a number; a word in its place is refused (it
    // had been read as 0), as is an occupancy or a displacement that is a
    // word or no finite number.
    const std::string_view label = a.label.trimmed();
    if (!row_number(word(col_x), "_atom_site_fract_x", label, row_line, false, a.coords(1), a.coords_sigma(1)) ||
        !row_number(word(col_y), "_atom_site_fract_y", label, row_line, false, a.coords(2), a.coords_sigma(2)) ||
        !row_number(word(col_z), "_atom_site_fract_z", label, row_line, false, a.coords(3), a.coords_sigma(3)))
      return;
    // An occupancy that is not given ("?", ".") is that of a full site,
    // as without the column; a given 0 stays 0.
    if (col_occ == 0 || word(col_occ) == "." || word(col_occ) == "?") {
      a.occupancy = 1.0f;
      a.occupancy_sigma = 0.0f;
    } else if (!row_number(word(col_occ), "_atom_site_occupancy", label, row_line, false, a.occupancy,
                           a.occupancy_sigma)) {
      return;
    }
    float u = 0.0f, us = 0.0f;
    if (col_u > 0) {
      if (!row_number(word(col_u), "_atom_site_U_iso_or_equiv", label, row_line, true, u, us)) return;
      a.u_equivalent = u;
      a.b_iso = eight_pi2 * u;
      a.b_iso_sigma = eight_pi2 * us;
      // A U whose B (8 pi^2 U) is no finite number (U 1e38) is refused:
      // the B had been written as Infinity.
      if (!std::isfinite(a.b_iso) || !std::isfinite(a.b_iso_sigma)) {
        fail("The _atom_site_U_iso_or_equiv of atom " + std::string(label) + " gives a B that is no finite number (" +
             std::string(word(col_u)) + ")" + detail::at_line_of_file(row_line));
        return;
      }
    } else if (col_b > 0) {
      // Only B given: U = B / (8 pi^2).
      float b = 0.0f, bs = 0.0f;
      if (!row_number(word(col_b), "_atom_site_B_iso_or_equiv", label, row_line, true, b, bs)) return;
      a.u_equivalent = b / eight_pi2;
      a.b_iso = b;
      a.b_iso_sigma = bs;
    }
    a.aniso_kind = "u_ij";
    work.push_back(a);
  }
  line = rows.line;
  if (work.empty()) {
    fail("The atom-site loop" + detail::at_line_of_file(site_start) + " gives no atom");
    return;
  }

  // The anisotropic loop.
  const int rows_end = line;
  const int aline = find_header_group(lines, entry, last, {"_atom_site_aniso"}, {"_atom_site_aniso_label"});
  if (aline > 0) {
    std::array<int, 7> col{};  // label, 11, 22, 33, 12, 13, 23
    bool as_b = false;         // the B_ij form instead of U_ij
    static constexpr std::array<std::string_view, 6> u_names = {"_atom_site_aniso_U_11", "_atom_site_aniso_U_22",
                                                                "_atom_site_aniso_U_33", "_atom_site_aniso_U_12",
                                                                "_atom_site_aniso_U_13", "_atom_site_aniso_U_23"};
    static constexpr std::array<std::string_view, 6> b_names = {"_atom_site_aniso_B_11", "_atom_site_aniso_B_22",
                                                                "_atom_site_aniso_B_33", "_atom_site_aniso_B_12",
                                                                "_atom_site_aniso_B_13", "_atom_site_aniso_B_23"};
    std::array<int, 6> bcol{};
    int n_acol = 0;
    auto aniso_header = [&](std::string_view t, int k) {
      if (begins(t, "_atom_site_aniso_label")) {
        col[0] = k;
        return true;
      }
      for (std::size_t i = 0; i < 6; ++i) {
        if (begins(t, u_names[i])) {
          col[i + 1] = k;
          return true;
        }
        if (begins(t, b_names[i])) {
          bcol[i] = k;
          return true;
        }
      }
      return begins(t, "_atom_site_aniso");
    };
    int hline = aline;
    if (!read_headers(lines, hline, last, aniso_header, n_acol)) return;
    bool complete = true;
    for (int c : col) complete = complete && c > 0;
    if (!complete && col[0] > 0) {
      // U absent: the B form, converted to U on reading.
      bool all_b = true;
      for (int c : bcol) all_b = all_b && c > 0;
      if (all_b) {
        for (std::size_t i = 0; i < 6; ++i) col[i + 1] = bcol[i];
        as_b = true;
        complete = true;
      }
    }
    Loop_Rows aniso_rows{hline, {}};
    if (complete) {
      for (;;) {
        const RowStep step = next_row(lines, aniso_rows, last, n_acol, "anisotropic loop", words, row_line);
        if (step == RowStep::error) return;
        if (step == RowStep::end) break;
        auto word = [&](int k) -> std::string_view { return rt::trim(words[static_cast<std::size_t>(k - 1)]); };
        const std::string_view lab = word(col[0]);
        for (auto& a : work) {
          if (rt::eq_padded(a.label.view(), lab)) {
            for (int i = 0; i < 6; ++i) {
              // A word, or a U whose B is no finite number, is refused as
              // in the atom-site loop; "?" and "." are unknown (0).
              const auto k = static_cast<std::size_t>(i);
              float v = 0.0f, s = 0.0f;
              if (!row_number(word(col[k + 1]), as_b ? b_names[k] : u_names[k], lab, row_line, true, v, s)) return;
              if (as_b) {
                v /= eight_pi2;
                s /= eight_pi2;
              } else if (!std::isfinite(eight_pi2 * v) || !std::isfinite(eight_pi2 * s)) {
                fail("The " + std::string(u_names[k]) + " of atom " + std::string(lab) +
                     " gives a B that is no finite number (" + std::string(word(col[k + 1])) + ")" +
                     detail::at_line_of_file(row_line));
                return;
              }
              a.aniso[static_cast<std::size_t>(i)] = v;
              a.aniso_sigma[static_cast<std::size_t>(i)] = s;
            }
            a.thermal_kind = "aniso";
            a.b_iso = 0.0f;
            a.b_iso_sigma = 0.0f;
            break;
          }
        }
      }
    }
    line = aniso_rows.line;
  }

  first_line = std::max(line, rows_end);
  n_atoms = static_cast<int>(work.size());
  if (n_atoms > 0) {
    al::alloc_atom_site_list(n_atoms, atoms);
    for (int i = 1; i <= n_atoms; ++i) atoms.atoms(i) = work[static_cast<std::size_t>(i - 1)];
  }
}

void cif_read_structure(rt::View1<const std::string> lines, int n_lines, Cell_Type& cell, Spg_Type& spg,
                        Atom_Site_List_Type& atoms, std::optional<std::string_view> frame, std::optional<int> phase) {
  structure_files_note.clear();
  al::free_atom_site_list(atoms);
  atoms.n_atoms = 0;
  n_lines = std::min(n_lines, lines.size());
  // Tabs are white space in CIF: lines that hold one are read from a copy
  // with blanks for them (the item readers and the rows split at blanks).
  for (int i = 1; i <= n_lines; ++i) {
    if (lines(i).find('\t') == std::string::npos) continue;
    std::vector<std::string> copy(static_cast<std::size_t>(n_lines));
    for (int j = 1; j <= n_lines; ++j) copy[static_cast<std::size_t>(j - 1)] = lines(j);
    detail::blank_tabs(rt::View1<std::string>(copy.data(), n_lines));
    cif_read_structure(rt::View1<const std::string>(copy.data(), n_lines), n_lines, cell, spg, atoms, frame, phase);
    return;
  }

  // Data blocks: the first header that is not the global block, and every
  // header from it on.
  std::array<int, max_blocks + 2> start{};
  start.fill(n_lines);
  start[1] = 1;
  int s = 0;
  for (int i = 1; i <= n_lines && s == 0; ++i) {
    const std::string t = detail::lower(rt::adjustl(lines(i)));
    if (begins(t, "data_") && !begins(t, "data_global")) s = i;
  }
  if (s == 0) s = 1;
  int m = 0;
  for (int i = s; i <= n_lines; ++i) {
    const std::string t = detail::lower(rt::adjustl(lines(i)));
    if (!begins(t, "data_")) continue;
    if (m == max_blocks) {
      detail::too_many(" => Too many phases in this file", i);
      return;
    }
    ++m;
    start[static_cast<std::size_t>(m)] = i;
  }

  const int k = phase.value_or(1);
  int first_line = n_lines, last_line = n_lines;
  if (k >= 1 && k <= max_blocks) {
    first_line = start[static_cast<std::size_t>(k)];
    last_line = start[static_cast<std::size_t>(k + 1)];
  }

  // A row that no loop takes any more (a data name or a save frame ended
  // its loop before it) is refused: the reader had dropped it without a
  // word.
  if (const detail::Cif_Token stray = detail::stray_value(lines, first_line, last_line); stray.line > 0) {
    fail("The value " + stray.text + " belongs to no data name nor loop (its loop has ended before it)" +
         detail::at_line_of_file(stray.line));
    return;
  }

  // Cell.
  std::array<float, 6> par{}, sig{};
  int f = first_line;
  cif_get_cell(lines, f, last_line, rt::View1<float>(par.data(), 6), rt::View1<float>(sig.data(), 6));
  if (structure_files_error) return;
  cm::set_crystal_cell(cm::Vec3f(par[0], par[1], par[2]), cm::Vec3f(par[3], par[4], par[5]), cell, frame.value_or("A"),
                       cm::Vec3f(sig[0], sig[1], sig[2]), cm::Vec3f(sig[3], sig[4], sig[5]));

  // Atoms.
  f = first_line;
  int n_atoms = 0;
  cif_get_atoms(lines, f, last_line, n_atoms, atoms);
  if (structure_files_error) return;

  // Space group: Hermann-Mauguin symbol, else Hall symbol, else operators.
  // A complete operator list that describes another group than the symbol
  // holds: it is the file's own statement of its setting (a bare 'F d 3 m'
  // stands for origin choice 2 in the table, while the list may be in
  // origin choice 1).
  // The symbol is taken whole (as long as the block's longest line), and a
  // Hall item is read as a Hall symbol: 'P 42 2' is P 42 2 2 (93), where
  // the table's notation reads P 42 2 (89).
  std::size_t widest = 20;
  for (int i = std::max(first_line, 1); i <= std::min(last_line, lines.size()); ++i)
    widest = std::max(widest, lines(i).size());
  std::string symbol(widest, ' ');
  f = first_line;
  cif_get_hm_symbol(lines, f, last_line, symbol);
  bool hall_item = false;
  if (rt::len_trim(symbol) == 0) {
    f = first_line;
    cif_get_hall_symbol(lines, f, last_line, symbol);
    hall_item = rt::len_trim(symbol) > 0;
  }
  const int symbol_line = f;
  const std::vector<detail::Cif_Value> listed = detail::cif_item_values(
      lines, first_line, last_line, {"_space_group_symop_operation_xyz", "_symmetry_equiv_pos_as_xyz"});
  const bool has_symbol = rt::len_trim(symbol) > 0;
  if (!has_symbol && listed.empty()) {
    // A symbol item that gives no symbol ("?", ".", none) is named.
    std::string named;
    for (const std::string_view item : {"_symmetry_space_group_name_H-M", "_symmetry_space_group_name_Hall"}) {
      std::string rest(20, ' ');
      int at = first_line;
      su::read_key_str(lines, at, last_line, item, rest);
      if (named.empty() && detail::item_found(lines, first_line, at, item))
        named = ": " + std::string(item) + detail::at_line_of_file(at) + " names no group";
    }
    fail(" => No Space Group/No Symmetry information in this file" + (named.empty() ? std::string(" ") : named));
    return;
  }
  std::vector<std::string> texts;
  if (!listed.empty()) {
    if (static_cast<int>(listed.size()) > max_op_texts && !has_symbol) {
      detail::too_many(" => Too many symmetry operators in this file",
                       listed[static_cast<std::size_t>(max_op_texts)].line);
      return;
    }
    if (static_cast<int>(listed.size()) <= max_op_texts)
      for (const detail::Cif_Value& v : listed) texts.push_back(v.text);
  }
  // The group of the operator list, through the generator route.
  Spg_Type from_list;
  bool list_built = false;
  std::string unusable;
  const rt::View1<const std::string> given(texts.data(), static_cast<int>(texts.size()));
  for (const bool inversion_apart : {false, true}) {
    if (texts.empty() || list_built || (inversion_apart && texts.size() <= 48)) break;
    const std::vector<std::string> gen = detail::generator_texts(given, given.size(), &unusable, inversion_apart);
    if (gen.empty()) break;
    cs::set_spacegroup(std::string(20, ' '), from_list,
                       rt::View1<const std::string>(gen.data(), static_cast<int>(gen.size())),
                       static_cast<int32_t>(gen.size()), "GEN");
    list_built = !cs::symm_error && from_list.multiplicity >= 1;
  }
  if (has_symbol) {
    if (hall_item) {
      cs::set_spacegroup(symbol, spg, std::nullopt, std::nullopt, "HAL");
    } else {
      cs::set_spacegroup(symbol, spg);
    }
    const bool symbol_built = !cs::symm_error && spg.multiplicity >= 1;
    // A symbol the constructor cannot use yields to any list it can.
    if (list_built &&
        (!symbol_built || (detail::complete_list(texts, from_list) && !detail::same_operators(spg, from_list)))) {
      spg = from_list;
      cs::init_err_symm();
      structure_files_note = " => The symbol '" + std::string(rt::trim(symbol)) +
                             "' is overridden by the operator list" + detail::at_line_of_file(listed.front().line);
    }
  } else {
    if (!unusable.empty()) {
      fail(" => Symmetry operator not usable: " + unusable);
      return;
    }
    // A list the constructor refuses leaves its report in the error state.
    spg = from_list;
  }
  if (cs::symm_error || spg.multiplicity < 1) {
    // A symbol the constructor refuses is named with its line.
    const std::string which = has_symbol && structure_files_note.empty()
                                  ? " '" + std::string(rt::trim(symbol)) + "'" + detail::at_line_of_file(symbol_line)
                                  : std::string(" of this file");
    fail(" => The space group" + which + " cannot be built: " +
         std::string(rt::trim(rt::adjustl(cs::symm_error_message))));
    return;
  }
  // A group built from the operator list is named by the table's setting
  // of the same operators, else by its Hall symbol, so that a keyword file
  // written from it says which group it is (it had been "unknown").
  if (!has_symbol || !structure_files_note.empty()) detail::name_group(spg);
  // The constructor may leave the text of an error it recovered from.
  cs::init_err_symm();

  // Site multiplicities, occupancies in the library convention, B and betas.
  for (int i = 1; i <= atoms.n_atoms; ++i) {
    al::Atom_Site_Type& a = atoms.atoms(i);
    a.site_multiplicity = cs::get_multip_pos(a.coords, spg);
    const float ratio = static_cast<float>(a.site_multiplicity) / static_cast<float>(spg.multiplicity);
    a.occupancy *= ratio;
    if (rt::trim(a.thermal_kind.view()) == "aniso") {
      a.aniso = cm::convert_u_betas(a.aniso, cell);
      a.aniso_kind = "beta";
      if (!std::all_of(a.aniso.begin(), a.aniso.end(), [](float b) { return std::isfinite(b); })) {
        std::string text = "The anisotropic displacements of atom " + std::string(a.label.trimmed()) +
                           " give betas that are no finite numbers";
        if (rt::len_trim(detail::reading_file_name) > 0)
          text += " in " + std::string(rt::trim(detail::reading_file_name));
        fail(text);
        return;
      }
    } else {
      a.b_iso = eight_pi2 * a.u_equivalent;
    }
  }
}

void cif_locate_blocks(std::string_view file_name, int& n_phases, rt::View1<std::string> phase_names,
                       rt::View2<int32_t> phase_lines) {
  clear_phases(n_phases, phase_names, phase_lines);
  const std::string name(rt::trim(file_name));
  int n = 0;
  su::number_lines(name, n);
  if (n <= 0) {
    fail("No lines were readen for " + name + " !!");
    return;
  }
  std::vector<std::string> work(static_cast<std::size_t>(n), std::string(150, ' '));
  su::reading_lines(name, n, rt::View1<std::string>(work.data(), n));
  const int room = std::min(phase_names.size(), phase_lines.cols);
  for (int i = 1; i <= n; ++i) {
    const std::string t = rt::adjustl(work[static_cast<std::size_t>(i - 1)]);
    if (rt::len_trim(t) == 0 || t[0] == '#') continue;
    if (t.find("data_global") != std::string::npos) continue;
    if (!begins(t, "data_")) continue;
    if (n_phases >= room) {
      fail("Too many data blocks in " + name + " at line " + detail::line_number_text(i));
      if (n_phases > 0) phase_lines(2, n_phases) = i - 1;
      break;
    }
    if (n_phases > 0) phase_lines(2, n_phases) = i - 1;
    ++n_phases;
    rt::assign(phase_names(n_phases), rt::trim(std::string_view(t).substr(5)));
    phase_lines(1, n_phases) = i;
  }
  if (n_phases > 0 && phase_lines(2, n_phases) == 0) phase_lines(2, n_phases) = n;
}

void locate_file_phases(std::string_view file_name, int32_t& n_phases, rt::View1<std::string> phase_names,
                        rt::View2<int32_t> phase_lines) {
  clear_phases(n_phases, phase_names, phase_lines);
  const std::string_view name = rt::trim(file_name);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    fail("No extension was found in the name of the file!");
    return;
  }
  std::string ext(name.substr(dot + 1, 3));
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (ext == "CIF") {
    cif_locate_blocks(file_name, n_phases, phase_names, phase_lines);
  } else if (ext == "PCR") {
    locate_pcr_phases(file_name, n_phases, phase_names, phase_lines);
  } else {
    fail("Extension for this file not valid!");
  }
}

}  // namespace klvr_structure_files
