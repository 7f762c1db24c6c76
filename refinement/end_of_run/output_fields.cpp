/*
 * Turns numbers into text for fixed-width records by building a Fortran-style edit descriptor and
 * handing it to the runtime formatter. The widening functions format the plain field first and
 * look for asterisks in the result, replacing the field only when needed. The sigma functions read
 * the shared refinement arrays, so those must be filled beforehand.
 */
#include "refinement/end_of_run/output_fields.h"

#include <cmath>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/global_state.h"

namespace tessaro::output_fields {
namespace {

// The decimals count is used only for kind 'f': ('f', 10, 4) gives "(f10.4)", ('i', 3, 0) gives
// "(i3)".
std::string edit(char kind, int w, int d) {
  std::string s = "(";
  s += kind;
  s += std::to_string(w);
  if (kind == 'f') s += "." + std::to_string(d);
  return s + ")";
}

bool overflowed(const std::string& s) { return s.find('*') != std::string::npos; }

std::string digits_f(int d, float v) {
  const std::string s = rt::fmt(edit('f', 60, d), v);
  return s.substr(s.find_first_not_of(' '));
}

// With w = 3 and blank_before, 123 fills its field and becomes " 123"; without it, 123 stays and
// 1234 becomes "1234".
std::string widen(const std::string& plain, const std::string& digits, bool blank_before) {
  if (!overflowed(plain) && (!blank_before || plain.front() == ' ')) return plain;
  return blank_before ? " " + digits : digits;
}

}  // namespace

std::string f(int w, int d, float v) { return rt::fmt(edit('f', w, d), v); }

std::string i(int w, std::int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return rt::fmt(edit('i', w, 0), static_cast<std::int32_t>(v));
  return rt::fmt(edit('i', w, 0), v);
}

std::string f_wide(int w, int d, float v, bool blank_before) { return widen(f(w, d, v), digits_f(d, v), blank_before); }

std::string i_wide(int w, std::int64_t v, bool blank_before) {
  const std::string digits = std::to_string(v);
  return widen(i(w, v), digits, blank_before);
}

// With w = 6 and d = 2, 12345.67 overflows at two decimals and at one, then fits as "12346.".
std::string f_fewer_decimals(int w, int d, float v) {
  for (int k = d; k >= 0; --k) {
    const std::string s = f(w, k, v);
    if (!overflowed(s)) return s;
  }
  return digits_f(0, v);
}

float refined_sigma(int n) {
  if (n <= 0 || !svalx.allocated() || n > svalx.ubound()) return 0.0f;
  return svalx(n);
}

// A zero diagonal counts as no covariance and falls back to the recorded deviation, which ignores
// the code. Otherwise, a multiplier of -0.5 with a diagonal of 0.0004 gives 0.5 * 0.02 = 0.01.
float quantity_sigma(int n, float code) {
  if (n <= 0) return 0.0f;
  const bool covariance = n <= run_control.nref_par && n <= rjac.rows() && n <= rjac.cols();
  const float c = covariance ? rjac(n, n) : 0.0f;
  if (c == 0.0f) return refined_sigma(n);
  return std::fabs(multiplier_of_code(code)) * std::sqrt(std::fabs(c));
}

std::string value_with_sigma(float value, float sigma) {
  std::string t = rt::ftext(80);
  klvr_string_utilities::setnum_std(value, sigma, t);
  return std::string(rt::trim(t));
}

std::string at_column(const std::string& r, std::size_t column, const std::string& tail) {
  return rt::ftext(column - 1, r) + tail;
}

int open_on_free_unit(const std::string& name) {
  int unit = -1;
  klvr_string_utilities::get_logunit(unit);
  if (unit <= 0) return -1;
  rt::OpenOptions o;
  o.status = rt::OpenStatus::replace;
  o.action = rt::OpenAction::write;
  return rt::open_unit(unit, name, o) == 0 ? unit : -1;
}

}  // namespace tessaro::output_fields
