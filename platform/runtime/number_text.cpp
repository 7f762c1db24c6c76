// The grammar of a number of the suite's text files.
#include "platform/runtime/number_text.h"

#include <cmath>

#include "platform/runtime/format.h"

namespace rt {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
bool sign(char c) { return c == '+' || c == '-'; }
bool exponent_letter(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

}  // namespace

Number_Kind number_kind(std::string_view w) {
  std::size_t i = 0;
  const std::size_t n = w.size();
  if (i < n && sign(w[i])) ++i;
  bool digits = false, point = false;
  for (; i < n; ++i) {
    if (digit(w[i])) {
      digits = true;
    } else if (w[i] == '.' && !point) {
      point = true;
    } else {
      // A second point stops here too: "4.5.3" leaves i on it, and the exponent test below refuses
      // the word.
      break;
    }
  }
  if (!digits) return Number_Kind::none;
  if (i == n) return point ? Number_Kind::real : Number_Kind::integer;
  if (!exponent_letter(w[i])) return Number_Kind::none;
  ++i;
  if (i < n && sign(w[i])) ++i;
  // Without this test "1e" and "1.5E+" would pass, as the loop below would find nothing to refuse.
  if (i == n) return Number_Kind::none;
  for (; i < n; ++i)
    if (!digit(w[i])) return Number_Kind::none;
  return Number_Kind::real;
}

template <class T>
bool read_number_word(std::string_view word, T& value) {
  if (number_kind(word) == Number_Kind::none) return false;
  // Parsed into a local, so that a failure leaves the caller's value as it was.
  T v{};
  if (io_detail::parse_real(word, v, true) != 0 || !std::isfinite(v)) return false;
  value = v;
  return true;
}
// The template's body is visible in this file only, so another T needs its own line here to link.
template bool read_number_word<float>(std::string_view, float&);
template bool read_number_word<double>(std::string_view, double&);

}  // namespace rt
