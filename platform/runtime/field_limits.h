// Whether a value fills a fixed output field with digits rather than stars.
// A reader that echoes an input value in a listing's field refuses a value
// the field cannot hold (with the file and line), instead of letting the
// listing say "********" for it.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/runtime/format.h"

namespace rt {

// Fw.d: w - d - 1 places before the point, one fewer for a minus sign; the
// value as rounded to d places must fit them.
inline bool fixed_field_holds(double v, int w, int d) {
  if (!std::isfinite(v)) return false;
  const int before = w - d - 1 - (v < 0.0 ? 1 : 0);
  if (before < 0) return false;
  return std::fabs(v) < std::pow(10.0, before) - 0.5 * std::pow(10.0, -d);
}

// Iw: w digits, one fewer for a minus sign.
inline bool integer_field_holds(long long v, int w) {
  const int digits = w - (v < 0 ? 1 : 0);
  if (digits <= 0) return false;
  const long long m = v < 0 ? -v : v;
  long long limit = 1;
  for (int k = 0; k < digits && limit <= m; ++k) limit *= 10;
  return m < limit;
}

// The largest magnitude Fw.d writes with digits for a value of the sign
// given, to its d places: "-99.9999" or "999.9999" for F8.4.
inline std::string fixed_field_bound(bool negative, int w, int d) {
  const double m = std::pow(10.0, w - d - 1 - (negative ? 1 : 0)) - std::pow(10.0, -d);
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", d, negative ? -m : m);
  return text;
}

// The values Fw.d writes with digits, as a refusal names them:
// "-99.9999 to 999.9999" for F8.4.
inline std::string fixed_field_range(int w, int d) {
  return fixed_field_bound(true, w, d) + " to " + fixed_field_bound(false, w, d);
}

// The same for Iw: "-999 to 9999" for I4.
inline std::string integer_field_range(int w) {
  long long high = 1;
  for (int k = 0; k < w; ++k) high *= 10;
  return std::to_string(-(high / 10 - 1)) + " to " + std::to_string(high - 1);
}

// The edit descriptor of a computed value in an Fw.d field: "fw.d" where
// the field holds it, otherwise the same columns by its exponent, with as
// many digits as leave a blank before the value ("es12.4" for F12.3,
// "es8.1" for F8.3 and a positive value). A field of six columns or fewer
// takes an exponent of one digit ("es5.0e1": 5.E+2 for F5.2), or of two
// where the value needs them and the field has six columns ("es6.0e2":
// 1.E+10 for F6.3); one too narrow even for that keeps the fixed form
// with fewer places ("f4.0":
// -12. for F4.1). Stars remain only where no such form fits (1E+10 in five
// columns).
inline std::string fixed_or_exponent(double v, int w, int d) {
  const std::string fixed = "f" + std::to_string(w) + "." + std::to_string(d);
  if (fixed_field_holds(v, w, d) || !std::isfinite(v)) return fixed;
  const std::string es = "es" + std::to_string(w) + ".";
  if (w >= 9) return es + std::to_string(w - 8);
  const int sign = v < 0.0 ? 1 : 0;
  // d.dddE+nn: a digit, the point, the places and four; a blank before.
  if (w >= 7 && w - 7 - sign >= 0) return es + std::to_string(w - 7 - sign);
  const double exponent = std::floor(std::log10(std::fabs(v)));
  if (std::fabs(exponent) <= 9.0 && w - 5 - sign >= 0) return es + std::to_string(w - 5 - sign) + "e1";
  // Six columns and an exponent of two digits: 1.E+10, with no blank left.
  if (std::fabs(exponent) <= 99.0 && w - 6 - sign >= 0) return es + std::to_string(w - 6 - sign) + "e2";
  // Too narrow for an exponent: the same columns with fewer places, if
  // any number of them holds the value ("-12." for -12 in F4.1).
  for (int places = d - 1; places >= 0; --places)
    if (fixed_field_holds(v, w, places)) return "f" + std::to_string(w) + "." + std::to_string(places);
  return fixed;
}

// The format of a row ("(1x,i6,2f8.3,f11.1)", "(a,3(a,f4.1))": repeats,
// blanks and groups one level deep, no quoted text) with each Fw.d field
// whose value of items it cannot hold changed to that value's
// rt::fixed_or_exponent; the format itself where every value fits, where
// the items would run past its end (and its reversion would start again)
// or where the format is of another kind.
std::string exponent_where_wide(std::string_view format, const OutList& items);
// rt::write_formatted of items by that format.
int write_fitted(int unit, std::string_view format, const OutList& items);
// rt::fmt by that format.
template <class... Ts>
std::string fmt_fitted(std::string_view format, const Ts&... xs) {
  const OutList items(xs...);
  return format_text(exponent_where_wide(format, items), items);
}

}  // namespace rt
