// Operator and transformation texts: the x,y,z form of an operator, the
// text of a change of basis, the text of a translation, and the readers of
// the symmetry code and of magnetic operator texts.
#include <cmath>
#include <cstdlib>
#include <string>

#include "library/math/math_3d.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/listio.h"

namespace klvr_crystallographic_symmetry {

namespace {

using klvr_string_utilities::get_fraction_2dig;
using klvr_string_utilities::pack_string;

// Coefficient text of one rotation element; empty for 0.
std::string coefficient_text(int32_t c) {
  // The sign is written even for a positive coefficient, so that terms can be joined directly; the
  // caller removes a leading plus.
  if (c == 1) return "+";
  if (c == -1) return "-";
  // One digit is available for the size: 3 gives "+3", while 12 gives "+*" and -12 gives "**".
  if (c >= 2) return c <= 9 ? std::string{'+', static_cast<char>('0' + c)} : std::string("+*");
  if (c <= -2) return c >= -9 ? std::string{'-', static_cast<char>('0' - c)} : std::string("**");
  return {};
}

std::string trimmed_fraction(float v) { return std::string(rt::trim(get_fraction_2dig(v))); }

// The x,y,z form of an operator without length limit.
std::string symsymbi_text(const Mat3i& r, const Vec3f& t, const char letters[3]) {
  std::string joined;
  for (int i = 1; i <= 3; ++i) {
    std::string comp;
    for (int k = 1; k <= 3; ++k) {
      const std::string c = coefficient_text(r(i, k));
      if (c.empty()) continue;
      comp += c;
      comp += letters[k - 1];
    }
    // A shift of at most 0.0002 is treated as zero and left out. With a zero rotation row the
    // component is then empty, and get_shubnikov_operator_symbol later puts a "0" between such
    // commas.
    if (std::fabs(t(i)) > 0.0002f) comp += get_fraction_2dig(t(i));
    comp = std::string(rt::trim(rt::adjustl(comp)));
    // The row (1, -1, 0) without a shift is built as "+x-y" and ends as "x-y".
    if (!comp.empty() && comp[0] == '+') comp.erase(0, 1);
    if (i > 1) joined += ',';
    joined += comp;
  }
  return std::string(rt::trim(pack_string(joined)));
}

}  // namespace

void get_symsymbi(const Mat3i& rotation, const Vec3f& translation, std::string& text) {
  static const char xyz[3] = {'x', 'y', 'z'};
  rt::assign(text, symsymbi_text(rotation, translation, xyz));
}

void get_trasfm_symbol(const Mat3i& matrix, const Vec3f& shift, std::string& text) {
  static const char abc[3] = {'a', 'b', 'c'};
  const std::string basis = symsymbi_text(matrix, Vec3f(), abc);
  std::string s;
  for (int i = 1; i <= 3; ++i) s += trimmed_fraction(shift(i)) + ",";
  // The last comma turns into the semicolon that separates the shift from the basis text.
  s.back() = ';';
  for (char& c : s)
    if (c == '+') c = ' ';
  rt::assign(text, "(" + std::string(rt::trim(pack_string(s))) + " " + basis + ")");
}

void get_transl_symbol(const Vec3f& translation, std::string& text) {
  std::string s;
  for (int i = 1; i <= 3; ++i) s += trimmed_fraction(translation(i)) + ",";
  // The last comma becomes a blank so that the trim below drops it. Blanks left by plus signs
  // inside the text are kept, as pack_string is not applied here.
  s.back() = ' ';
  for (char& c : s)
    if (c == '+') c = ' ';
  rt::assign(text, "(" + std::string(rt::trim(s)) + ")");
}

void read_symtrans_code(std::string_view code, int32_t& n, Vec3f& translation) {
  n = 1;
  translation = Vec3f();
  init_err_symm();
  if (rt::len_trim(code) == 0) return;
  const std::string c = rt::ftext(8, rt::adjustl(code));
  const int last = rt::len_trim(c);
  // Positions are 1-based and 0 means absent, so without an underscore the number starts at
  // position 1.
  const int p = rt::index(c, "_");
  const int dot = rt::index(c, ".");
  const int q = dot > 0 ? dot : last + 1;

  auto fail = [&]() {
    n = 1;
    translation = Vec3f();
    rt::set_error(symm_error, symm_error_message, " Wrong symmetry code: " + std::string(rt::trim(code)));
  };
  const std::string_view number = rt::sub(c, p + 1, q - 1);
  int32_t value = 0;
  if (rt::len_trim(number) == 0 || rt::list_read(number, rt::InList(&value)) != 0) return fail();
  if (dot > 0) {
    const std::string_view digits = rt::sub(c, dot + 1, last);
    if (digits.size() != 3 || digits.find_first_not_of("0123456789") != std::string_view::npos) return fail();
    const int d = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    // The digit 5 stands for no shift, giving a range of -5 to 4 cells: "3.655" yields n = 3 and
    // the translation (1, 0, 0).
    translation =
        Vec3f(static_cast<float>(d / 100 - 5), static_cast<float>((d % 100) / 10 - 5), static_cast<float>(d % 10 - 5));
  }
  // Assigned last, so a code that fails leaves operator 1 with no translation.
  n = value;
}

void read_msymm(std::string_view text, Mat3i& s, float& phase, std::optional<bool> check_det) {
  init_err_symm();
  s = Mat3i();
  const std::string t = rt::adjustl(klvr_string_utilities::l_case(text));
  const int comma = rt::index(t, ",", true);
  {
    float v = 0.0f;
    const std::string_view tail = rt::sub(t, comma + 1, static_cast<int>(t.size()));
    // An empty or unreadable phase counts as 0 and raises no error.
    phase = (rt::len_trim(tail) > 0 && rt::list_read(tail, rt::InList(&v)) == 0) ? v : 0.0f;
  }
  // The last comma always ends the operator part, so the phase field needs its comma: "u,v,w,0" is
  // read, whereas "u,v,w" leaves the third field blank and is an error.
  const int end = comma - 1;  // last position of the operator part
  // Skips the four-letter keyword and the one character after it.
  int pos = (t.compare(0, 4, "msym") == 0 || t.compare(0, 4, "dsym") == 0) ? 6 : 1;

  const std::string whole(text);
  for (int i = 1; i <= 3; ++i) {
    if (pos > end) {
      rt::set_error(symm_error, symm_error_message, " Blank operator field " + whole);
      return;
    }
    int sign = 1;
    bool seen = false;
    while (pos <= end) {
      const char c = t[static_cast<std::size_t>(pos - 1)];
      ++pos;
      if (c == ' ') continue;
      if (c == ',' || c == '*') break;
      if (c == '+' || c == '-') {
        sign = c == '+' ? 1 : -1;
        seen = true;
      } else if (c == 'u' || c == 'v' || c == 'w') {
        // The letter selects the column, u = 1 to w = 3, and the sign returns to plus for the next
        // letter: "u-v" gives the row (1, -1, 0). A repeated letter overwrites its earlier value.
        s(i, c - 'u' + 1) = sign;
        sign = 1;
        seen = true;
      } else {
        rt::set_error(symm_error, symm_error_message, " Invalid character... " + std::string(1, c) + " in Sym. Op.");
        return;
      }
    }
    if (!seen) {
      rt::set_error(symm_error, symm_error_message, " Blank operator field " + whole);
      return;
    }
  }
  // The determinant is tested only on request; after this error s and phase keep the values read.
  if (check_det.value_or(false) && klvr_math_3d::determ_a_i(s) == 0)
    rt::set_error(symm_error, symm_error_message, " The above operator is wrong " + whole);
}

}  // namespace klvr_crystallographic_symmetry
