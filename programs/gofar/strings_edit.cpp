// gofar's text routines beyond splitting and squeezing: numbers in and out
// of texts, editing fixed-length texts, data lines and brackets.
#include "programs/gofar/strings_edit.h"

#include <cmath>
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"

namespace gofar {

namespace {

// Reads numbers out of texts, writes them into texts, edits fixed-length texts in place and pairs
// brackets. The text_to_ routines all read through read_double; the narrower targets then check
// the range before they convert, and failure comes back as a status. The format_ and write_named_
// routines share formatted, and the named ones also strip trailing zeros before the record goes
// out. insert_text builds on shift_text, and delete_all_occurrences repeats
// delete_first_occurrence. No state is kept between calls.
std::string left_justified(std::string_view s) {
  const std::size_t i = s.find_first_not_of(' ');
  return i == std::string_view::npos ? std::string() : std::string(s.substr(i));
}

// The whole text read as one double: 0, or the status that stops it.
int read_double(std::string_view text, double& v) {
  const std::string_view t = rt::trim(text);
  // A text of blanks and tabs ends here, so t holds at least one character when its last one is
  // taken below.
  if (t.find_first_not_of(" \t") == std::string_view::npos) return rt::iostat_end;
  const char last = t.back();
  // An unfinished exponent is refused before the list read: "1.5E" and "2e+" give
  // text_status_exponent, while "1.5E3" goes on.
  if (t.find_first_of("Ee") != std::string_view::npos && !(last >= '0' && last <= '9')) return text_status_exponent;
  double x = 0.0;
  const int s = rt::list_read(std::string(t), rt::InList(&x));
  if (s == 0) v = x;
  return s;
}

// Nearest integer, halves away from zero, when |x| <= limit.
template <class I>
int rounded(double x, double limit, I& value) {
  // The negated <= also refuses a NaN, for which the comparison is false. The test must come
  // before the cast, since casting an out-of-range double to an integer is undefined.
  if (!(std::fabs(x) <= limit)) return text_status_range;
  value = static_cast<I>(std::round(x));
  return 0;
}

// The value written by "(descriptor)", left-justified and trimmed.
template <class T>
std::string formatted(T value, std::string_view descriptor) {
  std::string f = "(" + std::string(rt::trim(descriptor)) + ")";
  if (f.size() > 80) f.resize(80);
  return std::string(rt::trim(left_justified(rt::fmt(f, value))));
}

// With "F10.4" the value 1.25 is first "1.2500" and goes out as "name = 1.25". The number is cut
// to 32 characters before its zeros are stripped.
template <class T>
void write_named(int unit, std::string_view name, T value, std::string_view descriptor) {
  std::string number = formatted(value, descriptor);
  if (number.size() > 32) number.resize(32);
  strip_trailing_zeros(number);
  rt::list_write(unit, rt::OutList(std::string(rt::trim(name)) + " = " + std::string(rt::trim(number))));
}

void console_line(const std::string& text) { rt::list_write(6, rt::OutList(text)); }

}  // namespace

void text_to_real8(std::string_view text, double& value, int& status) { status = read_double(text, value); }

void text_to_real4(std::string_view text, float& value, int& status) {
  double x = 0.0;
  status = read_double(text, x);
  if (status != 0) return;
  // The limit is the largest finite float, held as a double. A larger magnitude such as 1e39 gets
  // the range status and value is not touched.
  if (std::fabs(x) > 3.4028234663852886e38) {
    status = text_status_range;
    return;
  }
  value = static_cast<float>(x);
}

void text_to_int8(std::string_view text, std::int64_t& value, int& status) {
  double x = 0.0;
  status = read_double(text, x);
  // 2^63 itself does not fit: the bound is the largest double below it.
  if (status == 0) status = rounded(x, 9.2233720368547748e18, value);
}

void text_to_int4(std::string_view text, std::int32_t& value, int& status) {
  double x = 0.0;
  status = read_double(text, x);
  // The limit is tested before rounding, so 2147483646.5 is accepted and becomes 2147483647.
  if (status == 0) status = rounded(x, 2147483647.0, value);
}

void shift_text(std::string& text, int n) {
  const std::size_t length = text.size();
  // The magnitude is formed in long long because negating the smallest int would overflow an int.
  const std::size_t a = static_cast<std::size_t>(n < 0 ? -static_cast<long long>(n) : n);
  if (n == 0) return;
  // A shift by the whole length or more leaves only blanks. The branches below therefore have a <
  // length: "abcde" gives "  abc" for 2 and "cde  " for -2.
  if (a >= length) {
    text.assign(length, ' ');
  } else if (n > 0) {
    text = std::string(a, ' ') + text.substr(0, length - a);
  } else {
    text = text.substr(a) + std::string(a, ' ');
  }
}

void insert_text(std::string& text, std::string_view insert, int position) {
  // A position outside 1 to the text's size leaves the text unchanged.
  if (position < 1 || static_cast<std::size_t>(position) > text.size()) return;
  const std::string_view piece = rt::trim(insert);
  const auto at = static_cast<std::size_t>(position - 1);
  // Only the part from position on is shifted, and the piece then overwrites the blanks this
  // opens. "XY" at 3 in "abcdef": the tail "cdef" becomes "  cd", then "XYcd", and the text
  // "abXYcd". A piece longer than the tail is cut to it.
  std::string tail = text.substr(at);
  shift_text(tail, static_cast<int>(piece.size()));
  tail.replace(0, std::min(piece.size(), tail.size()), piece.substr(0, std::min(piece.size(), tail.size())));
  text.replace(at, std::string::npos, tail);
}

void delete_first_occurrence(std::string& text, std::string_view sub) {
  const std::size_t k = rt::trim(sub).size();
  if (k == 0) return;
  // Trailing blanks of sub take part in the search but stay in the text: "ab " in "xab y" takes
  // out "ab" and leaves "x y", padded to the old size of 5.
  const std::size_t p = text.find(sub);
  if (p == std::string::npos) return;
  const std::size_t length = text.size();
  text = text.substr(0, p) + text.substr(p + k);
  text.resize(length, ' ');
}

void delete_all_occurrences(std::string& text, std::string_view sub) {
  if (rt::trim(sub).empty()) return;
  // Each pass searches from the front again, so an occurrence formed when the two sides close up
  // goes too: with sub "ab", "aabb" becomes "ab" and then blank. The counter limits the loop to
  // size + 1 passes.
  for (std::size_t before = text.size() + 1; text.find(sub) != std::string::npos;) {
    const std::string old = text;
    delete_first_occurrence(text, sub);
    if (text == old || --before == 0) break;  // a sub that comes back as fast as it goes
  }
}

int read_data_line(int unit, std::string& line) {
  for (;;) {
    const int status = rt::read_record(unit, line);
    if (status != 0) return status;
    // Tabs must be blanked before the line is justified, because left_justified skips blanks only;
    // a tab ahead of "!" would otherwise hide a comment line from the test on line[0].
    klvr_string_utilities::blank_tabs(line);
    line = left_justified(line);
    if (!line.empty() && line[0] == '!') continue;
    const std::size_t bang = line.find('!');
    // Blanks ahead of the mark stay: "1 2 ! note" comes back as "1 2 ".
    if (bang != std::string::npos) line.resize(bang);
    if (!rt::trim(line).empty()) return 0;
  }
}

// Counts nesting of the bracket's own kind and passes over the other kinds. From position 2 of
// "f(a(b))" the level rises to 2 at 4, falls to 1 at 6 and to 0 at 7, so partner becomes 7.
void find_matching_delimiter(std::string_view text, int position, int& partner) {
  const std::string_view t = rt::trim(text);
  const int n = static_cast<int>(t.size());
  // A position outside the text yields a blank, which is no bracket, so the call ends with the
  // first message.
  const char c = position >= 1 && position <= static_cast<int>(text.size()) ? text[position - 1] : ' ';
  // Partners stand at the same index in both strings; the lookup of other depends on that order.
  static constexpr std::string_view opening = "([{<", closing = ")]}>";
  const std::size_t o = opening.find(c), e = closing.find(c);
  if (o == std::string_view::npos && e == std::string_view::npos) {
    console_line(std::string(1, c) + " is not a valid delimiter");
    return;
  }
  const bool forward = o != std::string_view::npos;
  const char other = forward ? closing[o] : opening[e];
  if (position >= 1 && position <= n) {
    int level = 1;
    for (int i = forward ? position + 1 : position - 1; forward ? i <= n : i >= 1; i += forward ? 1 : -1) {
      if (t[static_cast<std::size_t>(i - 1)] == c) ++level;
      else if (t[static_cast<std::size_t>(i - 1)] == other && --level == 0) {
        partner = i;
        return;
      }
    }
  }
  console_line(std::string(1, c) + " has no matching delimiter");
}

std::string format_real8(double value, std::string_view descriptor) { return formatted(value, descriptor); }
std::string format_real4(float value, std::string_view descriptor) { return formatted(value, descriptor); }
std::string format_int8(std::int64_t value, std::string_view descriptor) { return formatted(value, descriptor); }
std::string format_int4(std::int32_t value, std::string_view descriptor) { return formatted(value, descriptor); }

void write_named_real8(int unit, std::string_view name, double value, std::string_view descriptor) {
  write_named(unit, name, value, descriptor);
}
void write_named_real4(int unit, std::string_view name, float value, std::string_view descriptor) {
  write_named(unit, name, value, descriptor);
}
void write_named_int8(int unit, std::string_view name, std::int64_t value, std::string_view descriptor) {
  write_named(unit, name, value, descriptor);
}
void write_named_int4(int unit, std::string_view name, std::int32_t value, std::string_view descriptor) {
  write_named(unit, name, value, descriptor);
}

void strip_trailing_zeros(std::string& number) {
  std::string mantissa(rt::trim(number)), exponent;
  const std::size_t e = mantissa.find_first_of("eE");
  if (e != std::string::npos) {
    exponent = mantissa.substr(e, 10);
    mantissa.resize(e);
  }
  // Without this return the zeros of a whole number such as 100 would be stripped.
  if (mantissa.find('.') == std::string::npos) return;
  std::size_t i = mantissa.size();
  while (i > 0 && mantissa[i - 1] == '0') --i;
  // When the zeros reach back to the point, one is put back: "0.000" shrinks to "0." and becomes
  // "0.0".
  if (i > 0 && mantissa[i - 1] == '.') mantissa = mantissa.substr(0, i) + "0";
  else
    mantissa.resize(i);
  number = std::string(rt::trim(mantissa)) + std::string(rt::trim(exponent));
}

// Compares character ranges directly, so the answer does not depend on the locale.
bool char_is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool char_is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace gofar
