// Fractions, value(sigma) texts, symbolic operators and format widths.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/quotient.h"

namespace klvr_string_utilities {

namespace {

using klvr_math_general::negligibler;
using klvr_math_general::zbelongn;

constexpr std::string_view illegal_symbol = " The provided symbol is illegal: ";
constexpr std::string_view illegal_format = "Illegal format string passed to subroutine:  NumCol_from_NumFmt";

// Failures reach the caller through the shared err_string and err_string_mess, which are set here
// and not cleared by the routines below.
void set_error(std::string_view mess) { rt::set_error(err_string, err_string_mess, mess); }

// One real read in free form from the text; false when it cannot be read.
bool read_real(std::string_view text, float& x) {
  // Reading into v first leaves x at the caller's value when the read fails.
  float v = 0.0f;
  if (rt::list_read(text, rt::InList(&v)) != 0) return false;
  x = v;
  return true;
}

// An integer in the smallest field that holds it (1 or 2 digits here).
std::string digits(int v) { return v < 10 ? rt::fmt("(i1)", v) : rt::fmt("(i2)", v); }

// The fraction rule shared by the one- and two-digit variants.
std::string fraction_text(float x, bool two_digits) {
  // r is both the answer when no fraction matches and the measure of the field: its size, 4 or 6
  // characters, has to agree with the slots that frac_trans_1dig and frac_trans_2dig fill.
  const int nmax = two_digits ? 24 : 9;
  std::string r = two_digits ? std::string("***/**") : std::string("**/*");
  if (std::isnan(x)) return r;
  if (zbelongn(x)) {
    const int k = static_cast<int>(std::lround(x));
    std::string t;
    if (x > 0.0f) {
      t = "+" + rt::fmt(two_digits && x >= 10.0f ? "(i2)" : "(i1)", k);
    } else {
      // The minus sign takes a column, so -3 needs i2 and -12 needs i3. Zero also comes this way
      // and gets no sign.
      t = rt::fmt(two_digits && k <= -10 ? "(i3)" : "(i2)", k);
    }
    return rt::ftext(r.size(), t);
  }
  const float ax = std::fabs(x);
  // Smaller numerators are tried first, so a fraction comes out in lowest terms: 0.75 finds
  // nothing for i = 1 or 2 and stops at 3/4, before 6/8 is reached. j starts at 2 because whole
  // numbers have already returned.
  for (int i = 1; i <= nmax; ++i) {
    for (int j = 2; j <= nmax; ++j) {
      if (negligibler(static_cast<float>(i) / static_cast<float>(j) - ax)) {
        const std::string sign = x > 0.0f ? "+" : "-";
        const std::string t =
            two_digits ? sign + digits(i) + "/" + digits(j) : sign + rt::fmt("(i1)", i) + "/" + rt::fmt("(i1)", j);
        return rt::ftext(r.size(), t);
      }
    }
  }
  // With one digit 0.1 ends here as asterisks, since 1/10 needs a denominator above 9; with two
  // digits it becomes +1/10.
  return r;
}

// The field of a translation component: the first "+" replaced by a blank.
std::string trans_field(float x, bool two_digits) {
  std::string f = fraction_text(x, two_digits);
  // Overwriting the sign instead of erasing it keeps the field width; a minus sign or a field of
  // asterisks passes unchanged.
  const std::size_t p = f.find('+');
  if (p != std::string::npos) f[p] = ' ';
  return f;
}

// Integers read in free form from the text into a and b (b optional).
bool read_ints(std::string_view text, int32_t& a, int32_t* b) {
  int32_t x = 0, y = 0;
  const int ios = b ? rt::list_read(text, rt::InList(&x, &y)) : rt::list_read(text, rt::InList(&x));
  if (ios != 0) return false;
  a = x;
  if (b) *b = y;
  return true;
}

}  // namespace

std::string get_fraction_1dig(float x) { return fraction_text(x, false); }

std::string get_fraction_2dig(float x) { return fraction_text(x, true); }

std::string frac_trans_1dig(rt::View1<const float> v) {
  // Each slot is four characters wide, at positions 2-5, 7-10 and 12-15 counted from 1, so the
  // commas and brackets stay untouched.
  std::string r = "(    ,    ,    )";
  rt::set_sub(r, 2, 5, trans_field(v(1), false));
  rt::set_sub(r, 7, 10, trans_field(v(2), false));
  rt::set_sub(r, 12, 15, trans_field(v(3), false));
  return r;
}

std::string frac_trans_2dig(rt::View1<const float> v) {
  std::string w = "(      ,      ,      )";
  rt::set_sub(w, 2, 7, trans_field(v(1), true));
  rt::set_sub(w, 9, 14, trans_field(v(2), true));
  rt::set_sub(w, 16, 21, trans_field(v(3), true));
  // Packing can shorten the text, so it is brought back to the 22 characters of the frame.
  return rt::ftext(22, pack_string(w));
}

// Reads a coefficient as it stands before a letter, so a blank text means 1 and a lone sign means
// 1 or -1. A failed read returns 0, which is also a valid value; the error state tells the two
// apart.
float read_fract(std::string_view text) {
  const int n = rt::len_trim(text);
  if (n == 0) return 1.0f;
  if (n == 1) {
    if (text[0] == '+') return 1.0f;
    if (text[0] == '-') return -1.0f;
  }
  // Positions count from 1 and 0 means no slash. For "-3/4" p is 3, the halves are "-3" and "4",
  // and the result is -0.75.
  const int p = rt::index(text, "/");
  if (p > 0) {
    const std::string_view num = rt::sub(text, 1, p - 1);
    const std::string_view den = rt::sub(text, p + 1, static_cast<int>(text.size()));
    float a = 0.0f, b = 0.0f;
    if (!read_real(num, a)) {
      set_error(std::string(illegal_symbol) + std::string(num));
      return 0.0f;
    }
    if (!read_real(den, b)) {
      set_error(std::string(illegal_symbol) + std::string(den));
      return 0.0f;
    }
    // b is not tested for zero here; that case is left to rt::quotient.
    return rt::quotient(a, b);
  }
  float a = 0.0f;
  if (!read_real(text, a)) {
    set_error(std::string(illegal_symbol) + std::string(rt::trim(text)));
    return 0.0f;
  }
  return a;
}

// Takes the coefficient of a letter from the text between the previous letter and this one. With
// letters x, y, z, "-x+1/2y" gives (-1, 0.5, 0). Text after the last letter found is not read.
void get_num_string(std::string_view text, rt::View1<float> coeffs, const std::array<char, 3>& letters) {
  std::array<int, 3> p{};
  int present = 0;
  for (int k = 0; k < 3; ++k) {
    p[static_cast<std::size_t>(k)] = rt::index(text, std::string_view(&letters[static_cast<std::size_t>(k)], 1));
    if (p[static_cast<std::size_t>(k)] > 0) ++present;
  }
  // Three letters can share a position only if one was passed twice. The return comes before the
  // zeroing, so coeffs keeps its old values.
  if (present == 3 && (p[0] == p[1] || p[0] == p[2] || p[1] == p[2])) {
    set_error(std::string(illegal_symbol) + std::string(rt::trim(text)));
    return;
  }
  for (int k = 1; k <= 3; ++k) coeffs(k) = 0.0f;
  if (present == 0) return;
  // Present letters in the order of their positions.
  std::array<int, 3> order{0, 1, 2};
  // Sorting by position lets the letters appear in any order in the text, as in "z-x". Absent
  // letters have position 0, sort to the front and are skipped in the loop.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return p[static_cast<std::size_t>(a)] < p[static_cast<std::size_t>(b)]; });
  int prev = 0;
  for (const int k : order) {
    const int pk = p[static_cast<std::size_t>(k)];
    if (pk == 0) continue;
    const std::string_view c = rt::sub(text, prev + 1, pk - 1);
    coeffs(k + 1) = rt::len_trim(c) == 0 ? 1.0f : read_fract(c);
    // The next coefficient starts just after this letter, so prev may move only once the slice has
    // been taken.
    prev = pk;
  }
}

// Splits at the first and last comma and turns each part into a row: "x,y-z,z" with letters x, y,
// z gives (1,0,0), (0,1,-1), (0,0,1). An empty part gives a row of zeros.
void get_mat_from_symb(std::string_view text, rt::View2<float> mat, const std::array<char, 3>& letters) {
  const int n = static_cast<int>(text.size());
  const int c1 = rt::index(text, ",");
  const int c2 = rt::index(text, ",", true);
  std::array<std::string, 3> comp;
  // Without a comma the whole text becomes the third row; with a single comma c1 equals c2 and the
  // middle row stays empty.
  if (c1 == 0) {
    comp[2] = std::string(text);
  } else {
    comp[0] = std::string(rt::sub(text, 1, c1 - 1));
    if (c2 > c1) comp[1] = std::string(rt::sub(text, c1 + 1, c2 - 1));
    comp[2] = std::string(rt::sub(text, c2 + 1, n));
  }
  for (int i = 1; i <= 3; ++i) {
    const std::string c = pack_string(comp[static_cast<std::size_t>(i - 1)]);
    get_num_string(rt::trim(c), mat.row(i), letters);
  }
}

// The size of text on entry is the room available, so the caller must size it beforehand.
void setnum_std(float value, float sigma, std::string& text) {
  const std::size_t len = text.size();
  // A sigma this small is written as no sigma at all. The early return also protects the scaling
  // loop below, which would never end for 0.
  if (std::fabs(sigma) < 1.0e-7f) {
    std::string work(20, ' ');
    if (std::fabs(value) <= 999999.0f) {
      rt::assign(work, rt::fmt("(f14.5)", value));
    } else {
      rt::assign(work, rt::list_text(rt::OutList(value)));
    }
    work = rt::adjustl(work);
    if (work[0] == '-') {
      rt::assign(text, work);
    } else {
      rt::assign(text, " " + work);
    }
    return;
  }

  // Decimals n and sigma digits s: the sigma scaled into [2, 20).
  float a = std::fabs(sigma);
  int n = 0;
  // A sigma of 0.012 is multiplied three times to reach 12, giving n = 3 and s = 12, so 1.234 is
  // written as 1.234(12). A sigma already at 2 or more is left alone with n = 0, so 35 stays 35.
  while (a < 2.0f) {
    a = 10.0f * a;
    n += 1;
  }
  // The limit keeps s within int32_t for the cast below; an infinite or NaN sigma also fails the
  // test and is shown as "*".
  const bool s_ok = std::isfinite(a) && a < 2.0e9f;
  const long s = s_ok ? std::lround(a) : 0;

  // Field width of the value's free form; the value with n decimals.
  std::string work(20, ' ');
  rt::assign(work, rt::list_text(rt::OutList(value)));
  const int w = rt::len_trim(work);
  const std::string ffmt = "(f" + std::to_string(w) + "." + std::to_string(n) + ")";
  rt::assign(work, rt::fmt(ffmt, value));
  // Only the characters of the value count against the room of the text.
  std::string num(rt::trim(rt::adjustl(work)));
  // With n = 0 the edited value ends in a bare point, which is dropped so that 123 with sigma 5
  // reads 123(5).
  if (!num.empty() && num.back() == '.') num.pop_back();

  const std::string sig =
      s_ok ? std::string(rt::trim(pack_string(rt::list_text(rt::OutList(static_cast<int32_t>(s)))))) : std::string();
  // The finished text: a blank unless the value is negative, the value,
  // "(", the sigma digits or "*" when there is no room for them, ")".
  const std::size_t lead = (!num.empty() && num[0] == '-') ? 0 : 1;
  std::string r;
  // The 2 stands for the brackets. For 1.234(12) the sum is 1 + 5 + 2 + 2 = 10; a text of 9
  // characters falls back to 1.234(*), and one of 8 is filled with asterisks.
  if (s_ok && lead + num.size() + sig.size() + 2 <= len) {
    r = num + "(" + sig + ")";
  } else if (lead + num.size() + 3 <= len) {
    r = num + "(*)";
  } else {
    // Not even the value fits: the whole text shows asterisks.
    text.assign(len, '*');
    return;
  }
  r = pack_string(r);
  // The blank is added after pack_string so that packing cannot remove it.
  if (lead == 1) r = " " + r;
  rt::assign(text, r);
}

// Adds up the columns of a format item by item: "(3F8.4,2X,I5)" gives 24 + 2 + 5 = 31. A width of
// 0 on return goes with an error.
void numcol_from_numfmt(std::string_view fmt, int& width) {
  width = 0;
  std::string work(rt::trim(pack_string(u_case(rt::adjustl(fmt)))));
  // The first and last characters are dropped as the brackets without being checked. An empty
  // remainder is refused in the loop as an item without a letter.
  work = work.size() >= 2 ? work.substr(1, work.size() - 2) : std::string();

  int64_t total = 0;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = work.find(',', start);
    const std::string_view item =
        std::string_view(work).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    std::string field = rt::ftext(10, item);
    const std::size_t d = field.find('.');
    // Decimals do not add to the width, so the point and all after it are blanked: F8.4 counts as
    // F8.
    if (d != std::string::npos) std::fill(field.begin() + static_cast<std::ptrdiff_t>(d), field.end(), ' ');
    const int g = rt::scan(field, "FIGEX");
    if (g == 0) {
      // d is npos for an item without a point, so an item with neither point nor known letter is
      // refused too.
      if (d != 0) {
        width = 0;
        set_error(illegal_format);
        return;
      }
      // An item that begins with "." adds nothing.
    } else {
      const char letter = field[static_cast<std::size_t>(g - 1)];
      // Blanking the letter separates repeat count and width for the free-form read: "3F8" becomes
      // "3 8".
      field[static_cast<std::size_t>(g - 1)] = ' ';
      int32_t a = 0, b = 0;
      if (g == 1) {
        if (!read_ints(field, a, nullptr)) a = 0;
        total += a;
      } else if (letter == 'X') {
        if (!read_ints(field, a, nullptr)) a = 0;
        total += a;
      } else {
        if (!read_ints(field, a, &b)) b = 0;
        // The product is formed in 64 bits so that a large repeat count cannot overflow before the
        // range test below.
        total += static_cast<int64_t>(a) * b;
      }
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (total == 0 || total > INT32_MAX || total < INT32_MIN) {
    width = 0;
    set_error(illegal_format);
    return;
  }
  width = static_cast<int>(total);
}

}  // namespace klvr_string_utilities
