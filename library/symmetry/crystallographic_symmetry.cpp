// Operator texts and lattice symbols: reading an operator written in x,y,z
// form, the centring vectors of a lattice letter (the current lattice), and
// the x,y,z text of a real matrix and translation.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_crystallographic_symmetry {

namespace {

// Sign of the last number read_xsym met; it survives between calls and only
// shows as the sign of a zero translation.
float last_number_sign = 1.0f;

// Letter found by the last latsym call (blank before the first).
char last_lattice_letter = ' ';

bool is_xyz_char(char c) { return c == 'x' || c == 'y' || c == 'z' || c == 'X' || c == 'Y' || c == 'Z'; }

int xyz_column(char c) {
  switch (c) {
    case 'x':
    case 'X': return 1;
    case 'y':
    case 'Y': return 2;
    default: return 3;
  }
}

void fail(std::string_view text) { rt::set_error(symm_error, symm_error_message, text); }

}  // namespace

// ---------------------------------------------------------------------------
// read_xsym
// ---------------------------------------------------------------------------

void read_xsym(std::string_view text, int32_t start, Mat3i& rotation, std::optional<rt::View1<float>> translation,
               std::optional<bool> check_det) {
  rt::clear_error(symm_error, symm_error_message);
  const int n = rt::len_trim(text);
  rotation = Mat3i();
  if (translation) translation->fill(0.0f);

  int pos = start < 1 ? 1 : start;
  for (int k = 1; k <= 3; ++k) {
    if (pos > n) {
      fail(" Blank operator field");
      return;
    }
    float sign = 1.0f;
    int32_t multiplier = 1;
    float value = 0.0f;
    bool fraction = false, decimal = false, seen = false;
    int decimals = 0;
    // Digits after "/" build one denominator, so 1/12 and 5/24 read as
    // written; the value is divided when the denominator ends.
    float denominator = 0.0f;
    bool in_denominator = false;
    auto end_denominator = [&]() -> bool {
      if (in_denominator) {
        if (denominator == 0.0f) return false;
        value = value / denominator;
      }
      in_denominator = false;
      denominator = 0.0f;
      return true;
    };
    const int from = pos;
    for (int j = from; j <= n; ++j) {
      const char c = text[static_cast<std::size_t>(j - 1)];
      if (c == ' ') continue;
      if (c == ',' || c == '*') {
        pos = j + 1;
        break;
      }
      seen = true;
      if (is_xyz_char(c)) {
        rotation(k, xyz_column(c)) = static_cast<int32_t>(sign) * multiplier;
        sign = 1.0f;
        multiplier = 1;
      } else if (c == '+') {
        sign = 1.0f;
      } else if (c == '-') {
        sign = -1.0f;
      } else if (c == '/') {
        if (!end_denominator()) {
          fail(" Zero denominator in operator string");
          return;
        }
        fraction = true;
      } else if (c == '.') {
        decimal = true;
      } else if (c >= '0' && c <= '9') {
        const int32_t digit = c - '0';
        last_number_sign = sign;
        const bool before_letter = j < n && is_xyz_char(text[static_cast<std::size_t>(j)]);
        if (before_letter) {
          multiplier = digit;
        } else if (fraction) {
          denominator = 10.0f * denominator + static_cast<float>(digit);
          in_denominator = true;
        } else if (decimal) {
          ++decimals;
          float p = 1.0f;
          for (int d = 0; d < decimals; ++d) p *= 10.0f;
          value = value + static_cast<float>(digit) / p;
        } else {
          value = 10.0f * value + static_cast<float>(digit);
        }
      } else {
        fail(std::string(" Invalid character... ") + c + " in operator string");
        return;
      }
    }
    if (!end_denominator()) {
      fail(" Zero denominator in operator string");
      return;
    }
    if (translation) (*translation)(k) = last_number_sign * value;
    if (!seen) {
      fail(" Blank operator field");
      return;
    }
  }

  if (check_det.value_or(true) && klvr_math_3d::determ_a_i(rotation) == 0) {
    fail(std::string(" The above operator is wrong: ") + std::string(rt::trim(text)));
  }
}

// ---------------------------------------------------------------------------
// latsym
// ---------------------------------------------------------------------------

void latsym(std::string_view symbol, std::optional<int32_t> extra_count,
            std::optional<rt::View1<const Vec3f>> extra_vectors) {
  rt::clear_error(symm_error, symm_error_message);
  const std::string s = rt::adjustl(symbol);
  const int n = rt::len_trim(s);
  char letter = ' ';
  bool found = false;
  for (int i = 0; i < n; ++i) {
    if (s[static_cast<std::size_t>(i)] != ' ' && s[static_cast<std::size_t>(i)] != '-') {
      letter = s[static_cast<std::size_t>(i)];
      found = true;
      break;
    }
  }
  if (found) {
    last_lattice_letter = letter;
  } else {
    letter = last_lattice_letter;
  }

  current_lattice_count = 1;
  for (auto& v : current_lattice_vectors) v = Vec3f(0.0f, 0.0f, 0.0f);
  const float h = 0.5f, t1 = 1.0f / 3.0f, t2 = 2.0f / 3.0f;
  auto& lv = current_lattice_vectors;
  char upper = letter;
  if (upper >= 'a' && upper <= 'z') upper = static_cast<char>(upper - 'a' + 'A');

  switch (upper) {
    case 'P': current_lattice_code = 1; break;
    case 'A':
      current_lattice_code = 2;
      current_lattice_count = 2;
      lv[1] = Vec3f(0.0f, h, h);
      break;
    case 'B':
      current_lattice_code = 3;
      current_lattice_count = 2;
      lv[1] = Vec3f(h, 0.0f, h);
      break;
    case 'C':
      current_lattice_code = 4;
      current_lattice_count = 2;
      lv[1] = Vec3f(h, h, 0.0f);
      break;
    case 'I':
      current_lattice_code = 5;
      current_lattice_count = 2;
      lv[1] = Vec3f(h, h, h);
      break;
    case 'R':
      current_lattice_code = 6;
      current_lattice_count = 3;
      lv[1] = Vec3f(t2, t1, t1);
      lv[2] = Vec3f(t1, t2, t2);
      break;
    case 'F':
      current_lattice_code = 7;
      current_lattice_count = 4;
      lv[1] = Vec3f(h, h, 0.0f);
      lv[2] = Vec3f(h, 0.0f, h);
      lv[3] = Vec3f(0.0f, h, h);
      break;
    case 'Z': {
      if (!extra_count || !extra_vectors) {
        current_lattice_letter = std::string(1, letter);
        fail("Unconventional Lattice Symbol Z needs centring vectors");
        return;
      }
      current_lattice_code = 8;
      int extra = *extra_count;
      if (extra > max_centring - 1) extra = max_centring - 1;
      if (extra > extra_vectors->size()) extra = extra_vectors->size();
      if (extra < 0) extra = 0;
      current_lattice_count = extra + 1;
      for (int k = 1; k <= extra; ++k) lv[static_cast<std::size_t>(k)] = (*extra_vectors)(k);
      break;
    }
    default:
      current_lattice_letter = std::string(1, letter);
      fail(std::string("Wrong Lattice Symbol ") + letter);
      return;
  }
  current_lattice_letter = std::string(1, upper);
}

// ---------------------------------------------------------------------------
// get_symsymbr
// ---------------------------------------------------------------------------

void get_symsymbr(const Mat3f& matrix, const Vec3f& shift, std::string& text) {
  using klvr_string_utilities::get_fraction_2dig;
  static constexpr char letters[3] = {'x', 'y', 'z'};
  std::string out;
  auto fraction = [](float v) { return std::string(rt::trim(rt::adjustl(get_fraction_2dig(v)))); };

  for (int i = 1; i <= 3; ++i) {
    bool has_term = false;
    float row_sum = 0.0f;
    for (int j = 1; j <= 3; ++j) {
      const float c = matrix(i, j);
      row_sum += std::fabs(c);
      if (c == 0.0f) continue;
      std::string f = fraction(c);
      if (std::fabs(std::fabs(c) - 1.0f) <= 2.0e-4f) {
        if (f == "+1") f = has_term ? "+" : "";
        else if (f == "-1")
          f = "-";
      } else if (!has_term && !f.empty() && f[0] == '+') {
        f.erase(0, 1);
      }
      const std::size_t slash = f.find('/');
      if (slash != std::string::npos) {
        // A numerator of exactly 1 gives way to the letter (x/2, -y/3);
        // any other numerator keeps its digits (2x/3, 11x/12).
        const bool unit_numerator =
            slash >= 1 && f[slash - 1] == '1' && (slash == 1 || f[slash - 2] == '+' || f[slash - 2] == '-');
        if (unit_numerator) {
          f[slash - 1] = letters[j - 1];
        } else {
          f.insert(slash, 1, letters[j - 1]);
        }
      } else {
        f.push_back(letters[j - 1]);
      }
      out += f;
      has_term = true;
    }
    const float t = shift(i);
    if (std::fabs(t) <= 2.0e-4f && has_term) {
      if (i < 3) out += ", ";
    } else {
      // A component without a variable part and a negligible translation
      // is written 0.
      std::string f = std::fabs(t) <= 2.0e-4f ? std::string("0") : fraction(t);
      if (row_sum <= 6.0e-4f && !f.empty() && f[0] == '+') f.erase(0, 1);
      out += f;
      if (i < 3) out += ", ";
    }
  }
  rt::assign(text, klvr_string_utilities::pack_string(out));
}

}  // namespace klvr_crystallographic_symmetry
