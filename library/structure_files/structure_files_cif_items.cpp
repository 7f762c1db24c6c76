// CIF item readers: cell, names, formula, space-group symbols, wavelength,
// symmetry operators, title and Z, each searched over a range of lines held
// in memory.
#include <algorithm>
#include <cmath>
#include <array>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace klvr_structure_files {

namespace su = klvr_string_utilities;

namespace detail {

std::string value_buffer(rt::View1<const std::string> lines) {
  std::size_t length = static_cast<std::size_t>(working_line_length);
  for (int i = 1; i <= lines.size(); ++i) length = std::max(length, lines(i).size());
  return std::string(length, ' ');
}

std::string line_number_text(int line) { return std::string(rt::trim(rt::fmt("(i0)", static_cast<int32_t>(line)))); }

void too_many(std::string_view what, int line) {
  rt::set_error(structure_files_error, structure_files_message, std::string(what) + at_line_of_file(line));
}

bool strip_quotes(std::string_view value, std::string& inner) {
  for (const char q : {'\'', '"'}) {
    const std::size_t i = value.find(q);
    const std::size_t j = value.rfind(q);
    if (i != std::string_view::npos && j > i) {
      inner = std::string(value.substr(i + 1, j - i - 1));
      return true;
    }
  }
  return false;
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

// True when the search, entered at line entry and left at first_line,
// found the item: it moved, or the entry line itself holds the item.
bool cif_number(std::string_view word, float& v, float& s) {
  v = s = 0.0f;
  if (word.substr(0, word.find('(')).find_first_of("0123456789") == std::string_view::npos) return false;
  std::array<float, 1> a{}, b{};
  int n = 0;
  su::getnum_std(word, rt::View1<float>(a.data(), 1), rt::View1<float>(b.data(), 1), n);
  if (n != 1 || !std::isfinite(a[0]) || !std::isfinite(b[0])) return false;
  v = a[0];
  s = b[0];
  return true;
}

bool item_found(rt::View1<const std::string> lines, int entry, int first_line, std::string_view item) {
  if (first_line != entry) return true;
  if (first_line < 1 || first_line > lines.size()) return false;
  const std::string line = rt::adjustl(lines(first_line));
  if (rt::len_trim(line) == 0 || line[0] == '!') return false;
  return lower(line).find(lower(item)) != std::string::npos;
}

std::string value_with_next_line(rt::View1<const std::string> lines, int& first_line, int last_line,
                                 std::string_view item, bool str_only) {
  std::string value = detail::value_buffer(lines);
  const int entry = first_line;
  if (str_only) {
    su::read_key_str(lines, first_line, last_line, item, value);
  } else {
    su::read_key_strval(lines, first_line, last_line, item, value);
  }
  // Found only when the search moved to a line holding the item (the item
  // may also stand on the entry line itself).
  const bool found = item_found(lines, entry, first_line, item);
  if (found && rt::len_trim(value) == 0 && first_line + 1 <= lines.size()) {
    value = rt::adjustl(lines(first_line + 1));
  }
  return rt::adjustl(value);
}

// True when the text, without trailing blanks, is exactly t.
bool is_exactly(std::string_view s, std::string_view t) { return rt::trim(s) == t; }

std::string_view cif_reserved_word(std::string_view word) {
  const std::string w = detail::lower(word.substr(0, 7));
  for (std::string_view r : {"loop_", "data_", "save_", "global_", "stop_"})
    if (w.rfind(r, 0) == 0) return r;
  return {};
}

// A line that ends a list of loop rows: the next data name, loop, block,
// save frame or stop (the reserved words in any case).
bool ends_loop(std::string_view adjusted) {
  if (!adjusted.empty() && adjusted[0] == '_') return true;
  return !cif_reserved_word(adjusted).empty();
}

}  // namespace detail

namespace detail {

namespace {

// The values of an item found at line `at` whose value text (the rest of
// the line after the name) is `rest`: its tokens, else, when the line holds
// none, the tokens of the next line that is neither blank nor a comment,
// up to a data name (CIF lets a value stand on the line after its name);
// none when that line begins with a data name or a reserved word.
std::vector<Cif_Token> item_tokens(rt::View1<const std::string> lines, int at, int last_line, const std::string& rest) {
  const std::string one[] = {rest};
  int l = 1;
  std::vector<Cif_Token> out = cif_line_tokens(rt::View1<const std::string>(one, 1), l, 1);
  for (Cif_Token& t : out) t.line = at;
  if (!out.empty()) return out;
  const int m = std::min(last_line, lines.size());
  for (int next = at + 1; next <= m; ++next) {
    const std::string t = rt::adjustl(lines(next));
    if (rt::len_trim(t) == 0 || t[0] == '#') continue;
    if (ends_loop(t) || t[0] == ';') return out;
    int n = next;
    for (Cif_Token& token : cif_line_tokens(lines, n, next)) {
      if (!token.quoted && !token.text.empty() && token.text[0] == '_') break;
      out.push_back(std::move(token));
    }
    return out;
  }
  return out;
}

}  // namespace

}  // namespace detail

void cif_get_cell(rt::View1<const std::string> lines, int& first_line, int last_line, rt::View1<float> cell,
                  std::optional<rt::View1<float>> cell_std) {
  static constexpr std::array<std::string_view, 6> items = {"_cell_length_a",   "_cell_length_b",
                                                            "_cell_length_c",   "_cell_angle_alpha",
                                                            "_cell_angle_beta", "_cell_angle_gamma"};
  static constexpr std::array<float, 6> defaults = {1.0f, 1.0f, 1.0f, 90.0f, 90.0f, 90.0f};
  std::array<float, 6> std_dev{};
  const int entry = first_line;
  bool refused = false;
  for (int k = 0; k < 6; ++k) {
    const std::string_view item = items[static_cast<std::size_t>(k)];
    cell(k + 1) = defaults[static_cast<std::size_t>(k)];
    first_line = entry;
    // The item's line: the first of the range that begins with its name.
    int at = entry;
    std::string rest = detail::value_buffer(lines);
    su::read_key_str(lines, at, last_line, item, rest);
    const bool found = at >= 1 && at <= lines.size() &&
                       detail::lower(rt::adjustl(lines(at))).rfind(detail::lower(item), 0) == 0 &&
                       at <= std::min(last_line, lines.size());
    if (!found) continue;
    // A value that is not one number had been passed over, leaving the
    // default (a "?" for a made a = 1 A at status 0): refused with its line.
    const std::vector<detail::Cif_Token> value = detail::item_tokens(lines, at, last_line, std::string(rt::trim(rest)));
    float v = 0.0f, s = 0.0f;
    if (value.size() == 1 && detail::cif_number(value.front().text, v, s)) {
      cell(k + 1) = v;
      std_dev[static_cast<std::size_t>(k)] = s;
      first_line = at;
      continue;
    }
    if (refused) continue;
    refused = true;
    std::string text;
    for (const detail::Cif_Token& t : value) text += (text.empty() ? "" : " ") + t.text;
    rt::set_error(structure_files_error, structure_files_message,
                  "The " + std::string(item) + " of the cell " +
                      (value.empty() ? std::string("has no value") : "is no number (" + text + ")") +
                      detail::at_line_of_file(value.empty() ? at : value.front().line));
  }
  if (cell_std.has_value())
    for (int k = 1; k <= 6; ++k) (*cell_std)(k) = std_dev[static_cast<std::size_t>(k - 1)];
}

void cif_get_chemname(rt::View1<const std::string> lines, int& first_line, int last_line, std::string& name) {
  name.assign(name.size(), ' ');
  std::string value = detail::value_buffer(lines);
  su::read_key_strval(lines, first_line, last_line, "_chemical_name_common", value);
  if (rt::len_trim(value) == 0) su::read_key_strval(lines, first_line, last_line, "_chemical_name_systematic", value);
  if (rt::len_trim(value) == 0) return;
  if (detail::is_exactly(value, "; ?") || detail::is_exactly(value, "#")) return;
  std::string inner;
  if (detail::strip_quotes(value, inner)) {
    rt::assign(name, inner);
  } else {
    rt::assign(name, value);
  }
}

void cif_get_formula(rt::View1<const std::string> lines, int& first_line, int last_line, int& n_elements,
                     rt::View1<std::string> symbols, std::optional<rt::View1<float>> counts) {
  n_elements = 0;
  for (int i = 1; i <= symbols.size(); ++i) symbols(i).assign(symbols(i).size(), ' ');
  if (counts.has_value()) counts->fill(0.0f);
  const std::string value = detail::value_with_next_line(lines, first_line, last_line, "_chemical_formula_sum", false);
  if (!value.empty() && value[0] == '?') return;
  const std::size_t i = value.find('\'');
  const std::size_t j = value.rfind('\'');
  if (i == std::string::npos || j <= i) return;
  const std::string inner = value.substr(i + 1, j - i - 1);

  constexpr int max_words = 15;
  std::array<std::string, max_words> words;
  words.fill(std::string(10, ' '));
  int nw = 0;
  su::getword(inner, rt::View1<std::string>(words.data(), max_words), nw);
  const int room = std::min(max_words, symbols.size());
  if (nw > room || (counts.has_value() && nw > counts->size())) {
    detail::too_many(" => Too many elements in the formula", first_line);
    nw = std::min(room, counts.has_value() ? counts->size() : room);
  }
  if (nw <= 0) return;
  n_elements = nw;

  // A count: exactly one number of text that begins with a digit or a point.
  auto count_of = [](std::string_view t, float& c) {
    if (t.empty() || !((t[0] >= '0' && t[0] <= '9') || t[0] == '.')) return false;
    std::array<float, 2> r{};
    std::array<int32_t, 2> k{};
    int n = 0;
    su::getnum(t, rt::View1<float>(r.data(), 2), rt::View1<int32_t>(k.data(), 2), n);
    if (n != 1 || su::err_string) return false;
    c = r[0];
    return true;
  };
  for (int w = 1; w <= nw; ++w) {
    const std::string& word = words[static_cast<std::size_t>(w - 1)];
    const int k = rt::len_trim(word);
    std::string_view sym;
    float c = 1.0f;
    if (k == 0) continue;
    if (k == 1) {
      sym = std::string_view(word).substr(0, 1);
    } else if (k == 2) {
      if (count_of(std::string_view(word).substr(1, 1), c)) {
        sym = std::string_view(word).substr(0, 1);
      } else {
        c = 1.0f;
        sym = std::string_view(word).substr(0, 2);
      }
    } else {
      const std::string_view t = rt::trim(word);
      if (count_of(t.substr(1), c)) {
        sym = t.substr(0, 1);
      } else if (count_of(t.substr(2), c)) {
        sym = t.substr(0, 2);
      } else {
        c = 1.0f;
        sym = t.substr(0, 2);
      }
    }
    rt::assign(symbols(w), sym);
    if (counts.has_value()) (*counts)(w) = c;
  }
}

namespace detail {

namespace {

// The symbol of a space-group item's value text: the text in quotes, else
// a value of one word, as CIF writes a value without blanks ("P21/c"; it
// had been passed over), but for "?" and "." (unknown, inapplicable), a
// data name, a reserved word or a text field the next-line rule brought.
bool symbol_value(const std::string& value, std::string& inner) {
  if (strip_quotes(value, inner)) return true;
  const std::string one[] = {value};
  int l = 1;
  const std::vector<Cif_Token> words = cif_line_tokens(rt::View1<const std::string>(one, 1), l, 1);
  if (words.size() != 1) return false;
  const std::string& w = words.front().text;
  if (w == "?" || w == "." || w[0] == '_' || w[0] == ';' || !cif_reserved_word(w).empty()) return false;
  inner = w;
  return true;
}

}  // namespace

}  // namespace detail

void cif_get_hall_symbol(rt::View1<const std::string> lines, int& first_line, int last_line, std::string& symbol) {
  symbol.assign(symbol.size(), ' ');
  const std::string value =
      detail::value_with_next_line(lines, first_line, last_line, "_symmetry_space_group_name_Hall", false);
  if (detail::is_exactly(value, "?") || detail::is_exactly(value, "#")) return;
  std::string inner;
  if (detail::symbol_value(value, inner)) rt::assign(symbol, inner);
}

namespace detail {

// The setting suffix of a Hermann-Mauguin symbol as the constructor reads it.
void rewrite_hm_suffix(std::string& symbol) {
  const int n = rt::len_trim(symbol);
  // A symbol that writes its setting after a colon ("R -3 m:R") keeps it (it
  // had become "R -3 m::R").
  if (n == 0 || symbol.find(':') != std::string::npos) return;
  auto up = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  const char l = up(symbol[static_cast<std::size_t>(n - 1)]);
  const char p = n >= 2 ? up(symbol[static_cast<std::size_t>(n - 2)]) : ' ';
  const std::string s = symbol;
  auto head = [&](int k) { return s.substr(0, static_cast<std::size_t>(std::max(k, 0))); };
  if (l == '1' && (p == 'Z' || p == 'S')) {
    rt::assign(symbol, head(n - 2) + ":1");
  } else if (l == 'S' || l == 'Z') {
    if (p == 'H') {
      rt::assign(symbol, head(n - 2));
    } else if (p == 'R') {
      rt::assign(symbol, head(n - 2) + ":R");
    } else {
      rt::assign(symbol, head(n - 1));
    }
  } else if (l == 'R') {
    if (p == 'H') {
      rt::assign(symbol, head(n - 2));
    } else {
      rt::assign(symbol, head(n - 1) + ":R");
    }
  }
}

}  // namespace detail

void cif_get_hm_symbol(rt::View1<const std::string> lines, int& first_line, int last_line, std::string& symbol) {
  symbol.assign(symbol.size(), ' ');
  const std::string value =
      detail::value_with_next_line(lines, first_line, last_line, "_symmetry_space_group_name_H-M", true);
  if (detail::is_exactly(value, "?") || detail::is_exactly(value, "#")) return;
  std::string inner;
  if (!detail::symbol_value(value, inner)) return;
  rt::assign(symbol, inner);
  detail::rewrite_hm_suffix(symbol);
}

void cif_get_wavelength(rt::View1<const std::string> lines, int& first_line, int last_line, float& wavelength) {
  wavelength = 0.71073f;
  std::array<float, 10> v{};
  std::array<int32_t, 10> k{};
  int n = 0;
  su::read_key_value(lines, first_line, last_line, "_diffrn_radiation_wavelength", rt::View1<float>(v.data(), 10),
                     rt::View1<int32_t>(k.data(), 10), n);
  if (n == 1) wavelength = v[0];
}

namespace detail {

int symmetry_ops(rt::View1<const std::string> lines, int& first_line, int last_line, rt::View1<std::string> ops,
                 int room) {
  for (int i = 1; i <= ops.size(); ++i) ops(i).assign(ops(i).size(), ' ');
  int n_ops = 0;
  const int entry = first_line;
  std::string value = detail::value_buffer(lines);
  su::read_key_strval(lines, first_line, last_line, "_symmetry_equiv_pos_as_xyz", value);
  const bool found = item_found(lines, entry, first_line, "_symmetry_equiv_pos_as_xyz");
  if (!found) return 0;
  const int item_line = first_line;
  room = std::min(room, ops.size());
  auto add = [&](const std::string& text, int line) {
    if (n_ops >= room) {
      too_many(" => Too many symmetry operators in this file", line);
      return false;
    }
    ++n_ops;
    rt::assign(ops(n_ops), text);
    return true;
  };
  value = rt::adjustl(value);
  std::string inner;
  if (rt::len_trim(value) > 0 && value[0] != '#' && value[0] != '?' && strip_quotes(value, inner)) {
    if (!add(inner, item_line)) return n_ops;
  }
  const int m = std::min(last_line, lines.size());
  bool header = true;
  for (int l = item_line + 1; l <= m; ++l) {
    const std::string line = rt::adjustl(lines(l));
    // Blank lines and comment lines carry no meaning, between rows or
    // among the names.
    if (rt::len_trim(line) == 0 || line[0] == '#') continue;
    // Further data names of the loop's header stand between the item and
    // its rows; after the rows the next data name, loop or block ends them.
    if (line[0] == '_' && header) continue;
    if (ends_loop(line)) {
      first_line = l;
      return n_ops;
    }
    header = false;
    if (line[0] == ';') {
      if (strip_quotes(rt::trim(line), inner) && !add(inner, l)) return n_ops;
      continue;
    }
    // Each quoted text of the line is an operator: a line may hold several
    // rows of the loop.
    int at = l;
    for (const Cif_Token& t : cif_line_tokens(lines, at, l))
      if (t.quoted && !add(t.text, l)) return n_ops;
  }
  return n_ops;
}

}  // namespace detail

void cif_get_symmetry_ops(rt::View1<const std::string> lines, int& first_line, int last_line, int& n_ops,
                          rt::View1<std::string> ops) {
  n_ops = detail::symmetry_ops(lines, first_line, last_line, ops, ops.size());
}

void cif_get_title(rt::View1<const std::string> lines, int& first_line, int last_line, std::string& title) {
  title.assign(title.size(), ' ');
  const int entry = first_line;
  std::string value = detail::value_buffer(lines);
  su::read_key_strval(lines, first_line, last_line, "_publ_section_title", value);
  const bool found = detail::item_found(lines, entry, first_line, "_publ_section_title");
  if (!found) return;
  if (rt::len_trim(value) == 0 && first_line + 1 <= lines.size()) value = rt::adjustl(lines(first_line + 1));
  value = rt::adjustl(value);
  if (detail::is_exactly(value, "; ?") || detail::is_exactly(value, "#")) return;
  if (rt::len_trim(value) <= 3) {
    value = first_line + 2 <= lines.size() ? rt::adjustl(lines(first_line + 2)) : std::string(value.size(), ' ');
  }
  std::string inner;
  if (detail::strip_quotes(rt::trim(value), inner)) {
    rt::assign(title, inner);
  } else {
    rt::assign(title, value);
  }
}

void cif_get_z(rt::View1<const std::string> lines, int& first_line, int last_line, int& z) {
  z = 0;
  std::array<float, 10> v{};
  std::array<int32_t, 10> k{};
  int n = 0;
  su::read_key_value(lines, first_line, last_line, "_cell_formula_units_Z", rt::View1<float>(v.data(), 10),
                     rt::View1<int32_t>(k.data(), 10), n);
  if (n == 1) z = k[0];
}

}  // namespace klvr_structure_files

namespace klvr_structure_files::detail {

std::vector<Cif_Token> cif_line_tokens(rt::View1<const std::string> lines, int32_t& line, int32_t last) {
  std::vector<Cif_Token> out;
  last = std::min(last, lines.size());
  if (line < 1 || line > last) return out;
  const std::string_view t = rt::trim(lines(line));
  if (!t.empty() && t[0] == ';') {
    Cif_Token field{std::string(t.substr(1)), line, true};
    while (line < last && !(lines(line + 1).size() > 0 && lines(line + 1)[0] == ';')) {
      ++line;
      field.text += "\n" + std::string(rt::trim(lines(line)));
    }
    if (line < last) ++line;  // on the closing ";"
    out.push_back(field);
    return out;
  }
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i >= t.size() || t[i] == '#') break;
    if (t[i] == '\'' || t[i] == '"') {
      const char q = t[i];
      std::size_t j = i + 1;
      while (j < t.size() && !(t[j] == q && (j + 1 == t.size() || t[j + 1] == ' ' || t[j + 1] == '\t'))) ++j;
      out.push_back({std::string(t.substr(i + 1, j - i - 1)), line, true});
      i = j + 1;
      continue;
    }
    std::size_t j = i;
    while (j < t.size() && t[j] != ' ' && t[j] != '\t') ++j;
    out.push_back({std::string(t.substr(i, j - i)), line, false});
    i = j;
  }
  return out;
}

namespace {

// The tokens of the lines first..last, line after line.
std::vector<Cif_Token> cif_tokens(rt::View1<const std::string> lines, int32_t first, int32_t last) {
  std::vector<Cif_Token> out;
  last = std::min(last, lines.size());
  for (int32_t l = std::max(first, 1); l <= last; ++l) {
    std::vector<Cif_Token> on_line = cif_line_tokens(lines, l, last);
    out.insert(out.end(), std::make_move_iterator(on_line.begin()), std::make_move_iterator(on_line.end()));
  }
  return out;
}

bool is_name(const Cif_Token& t) { return !t.quoted && !t.text.empty() && t.text[0] == '_'; }

// A word that ends the values of a loop: a data name or a reserved word.
bool ends_values(const Cif_Token& t) {
  if (t.quoted) return false;
  return is_name(t) || !cif_reserved_word(t.text).empty();
}

}  // namespace

Cif_Token stray_value(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line) {
  enum class State { idle, after_name, loop_names, loop_values };
  State state = State::idle;
  int32_t names = 0, previous_line = 0;
  for (const Cif_Token& t : cif_tokens(lines, first_line, last_line)) {
    const bool leads_line = t.line != previous_line;
    previous_line = t.line;
    const std::string w = t.quoted ? std::string() : lower(t.text);
    if (w.rfind("loop_", 0) == 0) {
      state = State::loop_names;
      names = 0;
    } else if (ends_values(t) && !is_name(t)) {
      state = State::idle;  // data_, save_, global_, stop_
    } else if (is_name(t)) {
      if (state == State::loop_names) {
        ++names;
      } else {
        state = State::after_name;
      }
    } else if (state == State::loop_names && names > 0) {
      state = State::loop_values;
    } else if (state == State::after_name) {
      state = State::idle;
    } else if (state != State::loop_values && leads_line) {
      return t;
    }
  }
  return {};
}

std::vector<Cif_Value> cif_item_values(rt::View1<const std::string> lines, int32_t first_line, int32_t last_line,
                                       std::initializer_list<std::string_view> items, Cif_Cut_Row* cut_row) {
  if (cut_row != nullptr) *cut_row = Cif_Cut_Row{};
  const std::vector<Cif_Token> tok = cif_tokens(lines, first_line, last_line);
  auto wanted = [&](const Cif_Token& t) {
    if (!is_name(t)) return false;
    const std::string name = lower(t.text);
    for (std::string_view item : items)
      if (name == lower(item)) return true;
    return false;
  };
  std::vector<Cif_Value> out;
  const std::size_t n = tok.size();
  for (std::size_t i = 0; i < n;) {
    if (!tok[i].quoted && lower(tok[i].text) == "loop_") {
      std::size_t j = i + 1;
      std::size_t column = 0, n_names = 0;
      bool found = false;
      for (; j < n && is_name(tok[j]); ++j, ++n_names) {
        if (!found && wanted(tok[j])) {
          found = true;
          column = n_names;
        }
      }
      const std::size_t first_value = j;
      while (j < n && !ends_values(tok[j])) ++j;
      if (found && n_names > 0) {
        for (std::size_t k = first_value + column; k < j; k += n_names) out.push_back({tok[k].text, tok[k].line});
        const std::size_t left = (j - first_value) % n_names;
        if (cut_row != nullptr && left != 0)
          *cut_row = {tok[j - left].line, static_cast<int32_t>(left), static_cast<int32_t>(n_names)};
        return out;
      }
      i = j;
      continue;
    }
    if (wanted(tok[i])) {
      if (i + 1 < n && !ends_values(tok[i + 1])) out.push_back({tok[i + 1].text, tok[i + 1].line});
      return out;
    }
    ++i;
  }
  return out;
}

}  // namespace klvr_structure_files::detail
