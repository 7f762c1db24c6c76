// Texts that name an operator from the reference tables of the cubic and
// hexagonal holohedries (element, Kovalev, Seitz and moment symbols), and
// the texts of a change of setting and of a magnetic operator.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_crystallographic_symmetry {

namespace {

// Operator labels of the Seitz-type symbols, in the order of their own
// numbering (not that of the reference rotations).
constexpr std::array<std::string_view, 48> seitz_labels_cubic = {
    "1",     "4x",      "4x-1",   "4y",       "4y-1",   "4z",       "4z-1",   "2x",      "2y",    "2z",
    "2xy",   "2-xy",    "2yz",    "2-yz",     "2xz",    "2-xz",     "3xyz",   "3xyz-1",  "3-xyz", "3-xyz-1",
    "3x-yz", "3x-yz-1", "3xy-z",  "3xy-z-1",  "-1",     "-4x",      "-4x-1",  "-4y",     "-4y-1", "-4z",
    "-4z-1", "mx",      "my",     "mz",       "mxy",    "m-xy",     "myz",    "m-yz",    "mxz",   "m-xz",
    "-3xyz", "-3xyz-1", "-3-xyz", "-3-xyz-1", "-3x-yz", "-3x-yz-1", "-3xy-z", "-3xy-z-1"};
constexpr std::array<std::string_view, 24> seitz_labels_hexagonal = {
    "1",  "6z",  "3z",  "2z", "3z-1",  "6z-1",  "2x", "2xy", "2y", "21", "22", "23",
    "-1", "-6z", "-3z", "mz", "-3z-1", "-6z-1", "mx", "mxy", "my", "m1", "m2", "m3"};

// Text index of a rotation in the tables of its holohedry (1 .. 48 cubic,
// 1 .. 24 hexagonal) from its signed reference number; 0 when not found.
int text_index(int32_t n) {
  if (n == 0) return 0;
  const int a = std::abs(n);
  if (a <= 24) return n > 0 ? a : a + 24;
  return n > 0 ? a - 24 : a - 24 + 12;
}

// Searches the rotation over the block of the current axes. Clears the
// error state; 0 and the error of searchop when not found.
int search_current(const Mat3i& rotation) {
  int32_t s = 0;
  if (current_hexagonal) searchop(rotation, 25, 36, s);
  else
    searchop(rotation, 1, 24, s);
  return text_index(s);
}

// Entry k (1-based) of the block of the current axes.
std::string_view table_entry(const Holohedry_Texts& table, int k) {
  return current_hexagonal ? table.hexagonal[static_cast<std::size_t>(k - 1)]
                           : table.cubic[static_cast<std::size_t>(k - 1)];
}

int block_size() { return current_hexagonal ? 24 : 48; }

void index_error(std::string_view routine) {
  rt::set_error(symm_error, symm_error_message,
                std::string(routine) + ": operator index outside the table of the current axes");
}

// The x,y,z form of an entry without its parentheses (8 characters cubic,
// 12 hexagonal).
std::string_view rotation_text(int k) {
  const std::string_view f = table_entry(xyz_forms, k);
  return f.substr(1, f.size() - 2);
}

// Replaces the letters x, y, z of the first len_trim characters.
void replace_letters(std::string& s, char cx, char cy, char cz) {
  const int n = rt::len_trim(s);
  for (int i = 0; i < n; ++i) {
    char& c = s[static_cast<std::size_t>(i)];
    if (c == 'x') c = cx;
    else if (c == 'y')
      c = cy;
    else if (c == 'z')
      c = cz;
  }
}

}  // namespace

void get_symel(const Mat3i& rotation, std::string& symbol) {
  const int k = search_current(rotation);
  if (k == 0) {
    rt::assign(symbol, "");
    return;
  }
  rt::assign(symbol, table_entry(symmetry_element_symbols, k));
}

void get_symkov(const Mat3i& rotation, std::string& symbol) {
  const int k = search_current(rotation);
  if (k == 0) {
    rt::assign(symbol, "");
    return;
  }
  std::string s = rt::ftext(14, table_entry(symmetry_element_symbols, k));
  s += " -> ";
  s += rt::ftext(3, table_entry(operation_labels, k));
  rt::assign(symbol, s);
}

std::string decodmatmag(const Mat3i& rotation) {
  int32_t n = 0;
  searchop(rotation, 1, 36, n);
  const int k = text_index(n);
  if (k == 0) return rt::ftext(19);
  // Rotations 25 .. 36 exist only on hexagonal axes: their moment text is
  // that of the hexagonal table whatever the current flag says.
  if (std::abs(n) <= 24) return rt::ftext(19, moment_forms.cubic[static_cast<std::size_t>(k - 1)]);
  return rt::ftext(19, moment_forms.hexagonal[static_cast<std::size_t>(k - 1)]);
}

void get_seitz(int32_t index, const Vec3f& translation, std::string& symbol) {
  if (index < 1 || index > block_size()) {
    index_error("get_seitz");
    return;
  }
  std::string s = "{";
  s += rotation_text(index);
  s += "|";
  for (int i = 1; i <= 3; ++i) {
    const float v = translation(i);
    for (const Fraction_Value& f : fraction_values) {
      if (std::abs(std::abs(v) - f.value) < 2.0e-4f) {
        s += v < 0.0f ? '-' : ' ';
        s += f.text;
        break;
      }
    }
  }
  s += "}";
  // Only the characters of the symbol are written.
  const std::size_t n = std::min(s.size(), symbol.size());
  symbol.replace(0, n, s, 0, n);
}

void get_seitz_symbol(int32_t index, int32_t time_reversal, const Vec3f& translation, std::string& symbol) {
  if (index < 1 || index > block_size()) {
    index_error("get_seitz_symbol");
    return;
  }
  const std::string_view label = current_hexagonal ? seitz_labels_hexagonal[static_cast<std::size_t>(index - 1)]
                                                   : seitz_labels_cubic[static_cast<std::size_t>(index - 1)];
  std::string tr;
  for (int i = 1; i <= 3; ++i) {
    tr += rt::trim(klvr_string_utilities::get_fraction_2dig(translation(i)));
    tr += ",";
  }
  tr.back() = ' ';
  for (char& c : tr)
    if (c == '+') c = ' ';
  std::string s = "(" + std::string(label) + " | " + tr + ")";
  s = std::string(rt::trim(klvr_string_utilities::pack_string(s)));
  if (time_reversal == -1) s += "'";
  rt::assign(symbol, s);
}

void get_setting_info(const Mat3f& matrix, const Vec3f& origin, std::string& text,
                      std::optional<std::string_view> convention) {
  Mat3f m = matrix;
  if (convention.has_value()) {
    const std::string_view c = *convention;
    if (c.substr(0, 2) == "it" || c.substr(0, 2) == "IT") {
      for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) m(i, j) = matrix(j, i);
    }
  }
  std::string xyz(80, ' ');
  get_symsymbr(m, Vec3f(0.0f, 0.0f, 0.0f), xyz);
  std::string s(rt::trim(xyz));
  std::size_t p = s.find(',');
  if (p != std::string::npos) s = "a'=" + s.substr(0, p + 1) + " b'=" + s.substr(p + 1);
  p = s.rfind(',');
  if (p != std::string::npos) s = s.substr(0, p + 1) + " c'=" + s.substr(p + 1);
  replace_letters(s, 'a', 'b', 'c');
  s += " ";
  s += " -> Origin: ";
  s += rt::trim(klvr_string_utilities::frac_trans_2dig(origin.view()));
  rt::assign(text, s);
}

void get_shubnikov_operator_symbol(const Mat3i& rotation, const Mat3i& moment_rotation, const Vec3f& translation,
                                   std::string& text) {
  std::string s1(25, ' '), s2(25, ' ');
  get_symsymbi(rotation, translation, s1);
  get_symsymbi(moment_rotation, Vec3f(0.0f, 0.0f, 0.0f), s2);
  replace_letters(s2, 'u', 'v', 'w');
  auto fill_empty = [](const std::string& in) {
    std::string s(rt::trim(in));
    if (!s.empty() && s.front() == ',') s.insert(0, "0");
    if (!s.empty() && s.back() == ',') s += "0";
    const std::size_t p = s.find(",,");
    if (p != std::string::npos) s.insert(p + 1, "0");
    return std::string(rt::trim(klvr_string_utilities::pack_string(s)));
  };
  rt::assign(text, "(" + fill_empty(s1) + ";" + fill_empty(s2) + ")");
}

}  // namespace klvr_crystallographic_symmetry
