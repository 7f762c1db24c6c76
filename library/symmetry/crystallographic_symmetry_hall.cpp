// Space group from a Hall symbol: the symbol is read into its lattice, its
// centrosymmetry and up to four rotation terms with their translations and
// an optional origin shift; the terms are then closed into the reduced
// operator list.
//
// Translations are counted in 24ths of the cell edges: the letters U, V, W
// and D carry quarters, an inversion "-1d" puts the centre at eighths, the
// origin shift comes in twelfths.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/symmetry/crystallographic_symmetry_internal.h"

namespace klvr_crystallographic_symmetry {

namespace {

constexpr int32_t units = 24;
constexpr int max_terms = 4;

using Units3 = std::array<int32_t, 3>;

int32_t reduce(int32_t x) {
  const int32_t m = x % units;
  return m < 0 ? m + units : m;
}

// Axis codes: 1 x, 2 y, 3 z, 4 prime, 5 double prime, 6 body diagonal.
constexpr std::string_view axis_characters = "XYZ'\"*";
constexpr std::string_view order_digits = "12346";
constexpr std::string_view translation_letters = "ABCNUVWD";
// Vectors of the translation letters, in 24ths.
constexpr std::array<Units3, 8> letter_vectors = {
    {{12, 0, 0}, {0, 12, 0}, {0, 0, 12}, {12, 12, 12}, {6, 0, 0}, {0, 6, 0}, {0, 0, 6}, {6, 6, 6}}};

struct Term {
  int order_code = 0;  // 1 .. 5 for the orders 1, 2, 3, 4, 6
  int sign = 1;        // -1 for an improper term
  int axis = 0;        // axis code 1 .. 6
  Mat3i rotation;
  Units3 t{};
};

// Rotation of a term (order code, axis code, axis code of the first term);
// false for a combination that does not exist.
bool term_matrix(int order_code, int axis, int first_axis, Mat3i& r) {
  switch (order_code) {
    case 1:
      if (axis < 1 || axis > 3) return false;
      r = Mat3i::identity();
      return true;
    case 2:
      switch (axis) {
        case 1: r = Mat3i::rows(1, 0, 0, 0, -1, 0, 0, 0, -1); return true;
        case 2: r = Mat3i::rows(-1, 0, 0, 0, 1, 0, 0, 0, -1); return true;
        case 3: r = Mat3i::rows(-1, 0, 0, 0, -1, 0, 0, 0, 1); return true;
        case 4:
          switch (first_axis) {
            case 1: r = Mat3i::rows(-1, 0, 0, 0, 0, -1, 0, -1, 0); return true;
            case 2: r = Mat3i::rows(0, 0, -1, 0, -1, 0, -1, 0, 0); return true;
            case 3:
            case 6: r = Mat3i::rows(0, -1, 0, -1, 0, 0, 0, 0, -1); return true;
            default: return false;
          }
        case 5:
          switch (first_axis) {
            case 1: r = Mat3i::rows(-1, 0, 0, 0, 0, 1, 0, 1, 0); return true;
            case 2: r = Mat3i::rows(0, 0, 1, 0, -1, 0, 1, 0, 0); return true;
            case 3: r = Mat3i::rows(0, 1, 0, 1, 0, 0, 0, 0, -1); return true;
            default: return false;
          }
        default: return false;
      }
    case 3:
      switch (axis) {
        case 1: r = Mat3i::rows(1, 0, 0, 0, 0, -1, 0, 1, -1); return true;
        case 2: r = Mat3i::rows(-1, 0, 1, 0, 1, 0, -1, 0, 0); return true;
        case 3: r = Mat3i::rows(0, -1, 0, 1, -1, 0, 0, 0, 1); return true;
        case 6: r = Mat3i::rows(0, 0, 1, 1, 0, 0, 0, 1, 0); return true;
        default: return false;
      }
    case 4:
      switch (axis) {
        case 1: r = Mat3i::rows(1, 0, 0, 0, 0, -1, 0, 1, 0); return true;
        case 2: r = Mat3i::rows(0, 0, 1, 0, 1, 0, -1, 0, 0); return true;
        case 3: r = Mat3i::rows(0, -1, 0, 1, 0, 0, 0, 0, 1); return true;
        default: return false;
      }
    case 5:
      switch (axis) {
        case 1: r = Mat3i::rows(1, 0, 0, 0, 1, -1, 0, 1, 0); return true;
        case 2: r = Mat3i::rows(0, 0, 1, 0, 1, 0, -1, 0, 1); return true;
        case 3: r = Mat3i::rows(1, -1, 0, 1, 0, 0, 0, 0, 1); return true;
        default: return false;
      }
    default: return false;
  }
}

void fail(std::string_view message) { rt::set_error(symm_error, symm_error_message, message); }

// 1-based character of the working text.
char at(const std::string& text, int p) { return text[static_cast<std::size_t>(p - 1)]; }

// Reads the origin shift between "(" at position open and position last,
// which must hold ")": three whole numbers of twelfths separated by
// blanks, each optionally signed. False (with the error set) otherwise: a
// fourth component, a character that is no digit, a missing ")" (the
// last component had been lost) or text after it.
bool read_origin_shift(const std::string& text, int open, int last, Units3& shift) {
  shift = {0, 0, 0};
  if (at(text, last) != ')' || rt::index(std::string_view(text).substr(0, static_cast<std::size_t>(last - 1)), ")") > 0) {
    fail(" Origin shift of the Hall symbol not closed by a final )");
    return false;
  }
  int component = 0;
  int p = open + 1;
  while (p <= last - 1) {
    if (at(text, p) == ' ') {
      ++p;
      continue;
    }
    if (component == 3) {
      fail(" Origin shift of the Hall symbol has more than three components");
      return false;
    }
    int sign = 1;
    if (at(text, p) == '-') {
      sign = -1;
      ++p;
    }
    int digits = 0, value = 0;
    for (; p <= last - 1 && at(text, p) >= '0' && at(text, p) <= '9'; ++p, ++digits)
      value = (10 * value + (at(text, p) - '0')) % 12;
    if (digits == 0 || (p <= last - 1 && at(text, p) != ' ')) {
      fail(" Origin shift of the Hall symbol is not three whole twelfths");
      return false;
    }
    shift[static_cast<std::size_t>(component++)] = sign * value * (units / 12);
  }
  if (component != 3) {
    fail(" Origin shift of the Hall symbol is not three whole twelfths");
    return false;
  }
  return true;
}

// The error for a character of term `term` that no part of a term takes.
void unread_character(char c, std::string_view term) {
  fail(" Hall term " + std::string(term) + ": " + c + " is no axis, translation or screw");
}

}  // namespace

void get_so_from_hall(int32_t& crystal_system, int32_t& centre_code, int32_t& lattice_number, int32_t& n,
                      rt::View1<Mat3i> rotations, rt::View1<Vec3f> translations, std::string& lattice_symbol,
                      Vec3f& centre_origin, int32_t& generator_count, std::string_view hall_symbol) {
  crystal_system = 0;
  centre_code = 1;
  lattice_number = 0;
  n = 0;
  rotations.fill(Mat3i());
  translations.fill(Vec3f(0.0f, 0.0f, 0.0f));
  lattice_symbol.assign(2, ' ');
  centre_origin = Vec3f(0.0f, 0.0f, 0.0f);
  generator_count = 1;
  rt::clear_error(symm_error, symm_error_message);

  std::string text = rt::ftext(std::max<std::size_t>(hall_symbol.size(), 16), hall_symbol);
  klvr_string_utilities::ucase(text);
  text = rt::adjustl(text);
  int len = rt::len_trim(text);

  // The origin shift, if any: the terms stop at its "(".
  const int open = rt::index(text, "(");

  // Centrosymmetry: a leading minus puts the inversion at the origin; an
  // inversion term "-1" with translation letters puts it elsewhere and is
  // taken out of the term list.
  int start = 1;
  Units3 centre2{};  // twice the inversion centre, in 24ths
  if (len >= 1 && at(text, 1) == '-') {
    centre_code = 2;
    start = 2;
  } else {
    const int searched = open > 0 ? open - 1 : len;
    const int j = rt::index(std::string_view(text).substr(0, static_cast<std::size_t>(searched)), "-1", true);
    if (j > 0) {
      Units3 s{};
      const int last = open > 0 ? open - 1 : len;
      // The inversion term is a term of its own, the last one: after "-1"
      // only translation letters, then blanks up to an origin shift.
      bool blank_seen = false;
      for (int p = j + 2; p <= last; ++p) {
        const char c = at(text, p);
        const auto k = translation_letters.find(c);
        if (c == ' ') {
          blank_seen = true;
          continue;
        }
        if (k == std::string_view::npos || blank_seen) {
          fail(" The inversion term of the Hall symbol is not its last, of translation letters only");
          return;
        }
        for (int i = 0; i < 3; ++i) s[i] += letter_vectors[k][i];
      }
      if (j > 1 && at(text, j - 1) != ' ') {
        fail(" The inversion term of the Hall symbol is not a term of its own");
        return;
      }
      for (auto& c : s) c = reduce(c);
      if (s == Units3{0, 0, 0}) {
        centre_code = 2;
      } else {
        centre_code = 0;
        centre2 = s;
        // The inversion term leaves the text; an origin shift stays.
        std::string rest = open > 0 ? std::string(rt::sub(text, open, len)) : std::string();
        std::string head = j > 2 ? std::string(rt::sub(text, 1, j - 2)) : std::string();
        text = rt::ftext(text.size(), open > 0 ? head + " " + rest : head);
        len = rt::len_trim(text);
      }
    }
  }

  // Lattice.
  const char letter = start <= len ? at(text, start) : ' ';
  const auto lattice_index = std::string_view("PABCIRF").find(letter);
  if (letter == ' ' || lattice_index == std::string_view::npos) {
    fail(" IBRAVL is Equal Zero");
    return;
  }
  lattice_number = static_cast<int32_t>(lattice_index) + 1;
  // The terms begin after a blank: "PM-3M" is no Hall symbol (its M had
  // been passed over, giving the group of -3M).
  if (start + 1 <= len && at(text, start + 1) != ' ') {
    fail(" No blank after the lattice letter of the Hall symbol");
    return;
  }

  // Rotation terms.
  std::array<Term, max_terms> terms{};
  int term_count = 0;
  Units3 shift{};
  bool shifted = false;
  int p = start + 2;
  while (p <= len) {
    int end = len;
    for (int q = p; q <= len; ++q) {
      if (at(text, q) == ' ') {
        end = q == p ? p : q - 1;
        break;
      }
    }
    const int next = end + 2;
    if (at(text, p) == '(') {
      if (!read_origin_shift(text, p, len, shift)) return;
      shifted = true;
      break;
    }
    if (term_count == max_terms) {
      fail(" More than four rotation terms in the Hall symbol");
      return;
    }
    Term term;
    term.axis = term_count == 0 ? 3 : 0;
    int sign = 1;
    int digit_pos = p;
    if (at(text, p) == '-') {
      sign = -1;
      digit_pos = p + 1;
    }
    const char digit = digit_pos <= end ? at(text, digit_pos) : ' ';
    const auto order_index = order_digits.find(digit);
    if (digit == ' ' || order_index == std::string_view::npos) {
      fail("");
      return;
    }
    term.order_code = static_cast<int>(order_index) + 1;
    const int order = digit - '0';
    const bool longer = end > digit_pos;
    const std::string_view term_text = std::string_view(text).substr(static_cast<std::size_t>(p - 1),
                                                                     static_cast<std::size_t>(end - p + 1));
    bool axis_given = false, screw_given = false;
    for (int q = longer ? digit_pos + 1 : digit_pos; q <= end; ++q) {
      const char c = at(text, q);
      const auto axis_index = axis_characters.find(c);
      if (axis_index != std::string_view::npos && longer) {
        if (axis_given) {
          fail(" Two axes in the Hall term " + std::string(term_text));
          return;
        }
        axis_given = true;
        term.axis = static_cast<int>(axis_index) + 1;
      }
      if (term.axis == 0) {
        switch (term_count + 1) {
          case 2: term.axis = (order == 2 && (terms[0].order_code == 3 || terms[0].order_code == 5)) ? 4 : 1; break;
          case 3: term.axis = order == 3 ? 6 : 1; break;
          default: term.axis = 1; break;
        }
      }
      if (!longer) continue;
      const auto k = translation_letters.find(c);
      if (k != std::string_view::npos) {
        for (int i = 0; i < 3; ++i) term.t[i] += letter_vectors[k][i];
      } else if (c >= '1' && c <= '5') {
        if (order != 3 && order != 4 && order != 6) {
          fail("");
          return;
        }
        if (term.axis > 3) {
          fail(" Screw component along an axis other than x, y or z in the Hall symbol");
          return;
        }
        if (screw_given) {
          fail(" Two screw digits in the Hall term " + std::string(term_text));
          return;
        }
        screw_given = true;
        term.t = {0, 0, 0};
        term.t[static_cast<std::size_t>(term.axis - 1)] = (c - '0') * units / order;
      } else if (axis_index == std::string_view::npos) {
        unread_character(c, term_text);
        return;
      }
    }
    Mat3i r;
    if (!term_matrix(term.order_code, term.axis, term_count == 0 ? term.axis : terms[0].axis, r)) {
      fail("");
      return;
    }
    for (int k = 0; k < 9; ++k) term.rotation.m[k] = sign * r.m[k];
    term.sign = sign;
    terms[static_cast<std::size_t>(term_count++)] = term;
    p = next;
  }

  // The origin shift V = (I | s) acts on every generator: V G V^-1, and on
  // the inversion, which moves to the centre shifted by s.
  if (shifted) {
    for (int k = 0; k < term_count; ++k) {
      Term& t = terms[static_cast<std::size_t>(k)];
      for (int i = 0; i < 3; ++i) {
        int32_t rs = 0;
        for (int j = 0; j < 3; ++j) rs += t.rotation(i + 1, j + 1) * shift[static_cast<std::size_t>(j)];
        t.t[i] += shift[static_cast<std::size_t>(i)] - rs;
      }
    }
    if (centre_code != 1 && shift != Units3{0, 0, 0}) {
      for (int i = 0; i < 3; ++i) centre2[i] = reduce(centre2[i] + 2 * shift[i]);
      centre_code = centre2 == Units3{0, 0, 0} ? 2 : 0;
    }
  }
  if (centre_code == 0) {
    for (int i = 0; i < 3; ++i) {
      centre_origin(i + 1) = 0.5f * (static_cast<float>(centre2[i]) / static_cast<float>(units));
    }
  }

  // Closure. Terms that are the identity or the inversion add no operator
  // (the inversion is the centre code's).
  generator_count = term_count;
  int g = 0;
  for (int k = 0; k < term_count; ++k) {
    const Term& t = terms[static_cast<std::size_t>(k)];
    Units3 tr{reduce(t.t[0]), reduce(t.t[1]), reduce(t.t[2])};
    if (t.order_code == 1 && (t.sign < 0 || tr == Units3{0, 0, 0})) continue;
    ++g;
    rotations(g) = t.rotation;
    translations(g) = Vec3f(static_cast<float>(tr[0]) / static_cast<float>(units),
                            static_cast<float>(tr[1]) / static_cast<float>(units),
                            static_cast<float>(tr[2]) / static_cast<float>(units));
  }
  int32_t count = 0;
  close_reduced_generators(g, rotations, translations, lattice_number, count);
  if (symm_error) return;
  // Improper terms may make the inversion ("P 2 -2z"): it is then the
  // centre's, and the list keeps one operator of each pair it links.
  detail::separate_inversion(rotations, translations, lattice_number, count, centre_code, centre_origin);
  if (symm_error) return;
  n = count;

  std::string system_letter(1, ' ');
  get_crystal_system_r_op(n, rt::View1<const Mat3i>(rotations.p, n, rotations.stride), crystal_system, system_letter);
  lattice_symbol[0] = system_letter[0];
  lattice_symbol[1] = letter;
  latsym(std::string(1, letter));
}

}  // namespace klvr_crystallographic_symmetry
