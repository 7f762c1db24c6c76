// Case conversion, blanks, words and numbers of a line; the error state and
// the search for a free logical unit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/units.h"

namespace klvr_string_utilities {

namespace {

// The flag and message are shared by the whole module, so each new error or clearing replaces the
// previous outcome.
void set_error(std::string_view mess) { rt::set_error(err_string, err_string_mess, mess); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 10**n for n >= 0, repeated multiplication in single precision.
float ten_to(int n) {
  // From n = 39 on the product passes the largest float and becomes infinity; read_number_word
  // counts on that to refuse such words with its finiteness test.
  float p = 1.0f;
  for (int i = 0; i < n; ++i) p *= 10.0f;
  return p;
}

// Reads one word of getnum. Returns false after setting the error state.
bool read_number_word(std::string_view word, float& real, int32_t& integer) {
  // The word must not be empty, since word[0] is read below, and must already be in upper case,
  // since a small "e" is refused. getnum sees to both.
  const int n = static_cast<int>(word.size());
  // Character check.
  for (int i = 0; i < n; ++i) {
    const char c = word[static_cast<std::size_t>(i)];
    if (is_digit(c) || c == '.' || c == '-' || c == 'E') continue;
    // A "+" behind an "E", or in front of the number ("+2" is a number as
    // "-2" is).
    if (c == '+' && (i == 0 || word[static_cast<std::size_t>(i - 1)] == 'E')) continue;
    set_error("The variable cannot be computed as a number in GETNUM ");
    return false;
  }
  const float s = word[0] == '-' ? -1.0f : 1.0f;
  // Positions are 1-based here, as rt::index gives them, with 0 for not found. ms is the first
  // position behind an optional sign.
  const int ms = word[0] == '-' || word[0] == '+' ? 2 : 1;
  const int d = rt::index(word, ".");
  const int e = rt::index(word, "E");
  const int me = e > 0 ? e - 1 : n;
  // k0 is the power of ten of the first digit. For "-12.5", d = 4 and ms = 2 give k0 = 1, so the
  // digits count 10, 1 and 0.1. Without a point the mantissa's end stands in for it: "123" gives
  // k0 = 2. For ".5" it is -1.
  const int k0 = (d > 0 ? d : me + 1) - ms - 1;

  float rpart = 0.0f;
  uint32_t ipart = 0;  // wraps on overflow, as a 32-bit integer would
  int k = k0;
  int taken = 0;
  for (int i = ms; i <= me; ++i) {
    const char c = word[static_cast<std::size_t>(i - 1)];
    if (is_digit(c)) {
      const int v = c - '0';
      rpart += static_cast<float>(v) * std::pow(10.0f, static_cast<float>(k));
      k -= 1;
      // Only the first k0 + 1 digits lie in front of the point: "12.5" gives 12, and ".5" takes
      // none and leaves 0.
      if (taken <= k0) ipart = 10u * ipart + static_cast<uint32_t>(v);
      taken += 1;
    } else if (c == '-') {
      // The loop starts behind a leading sign, so a "-" met here stands inside the mantissa, as in
      // "1-2".
      set_error("Limits of digit variable exceeded in GETNUM");
      return false;
    }
    // '.' is skipped
  }

  int x = 0;
  bool neg = false;
  if (e > 0) {
    int i = e + 1;
    if (i <= n && (word[static_cast<std::size_t>(i - 1)] == '-' || word[static_cast<std::size_t>(i - 1)] == '+')) {
      neg = word[static_cast<std::size_t>(i - 1)] == '-';
      ++i;
    }
    for (; i <= n; ++i) {
      const char c = word[static_cast<std::size_t>(i - 1)];
      if (!is_digit(c)) {
        set_error("Limits of digit variable exceeded in GETNUM");
        return false;
      }
      // Beyond 10**99 single precision holds no finite value anyway.
      if (x < 1000) x = 10 * x + (c - '0');
    }
  }
  // The characters may all be allowed and still make no number: "-", ".",
  // "E", "1E", "1.5E+", ".E5", "4.5.3" and "4..5" are refused as a word is.
  if (!rt::is_number_word(word)) {
    set_error("The variable cannot be computed as a number in GETNUM ");
    return false;
  }
  // The sign is applied in unsigned arithmetic, where negation cannot overflow. The integer comes
  // from the mantissa alone: "-2E1" gives -2 here and -20 as the real.
  integer = static_cast<int32_t>(s < 0.0f ? 0u - ipart : ipart);
  real = s * rpart;
  if (x > 0) real = neg ? real / ten_to(x) : real * ten_to(x);
  // Beyond the largest single-precision number the word is no number.
  if (!std::isfinite(real)) {
    set_error("The number is beyond the single-precision range in GETNUM");
    return false;
  }
  return true;
}

}  // namespace

// getword, getnum and getnum_std call this on entry, so an error left by an earlier call does not
// outlive the next one. cutst and get_separator_pos leave the state alone.
void init_err_string() { rt::clear_error(err_string, err_string_mess); }

std::string u_case(std::string_view text) {
  std::string r(text);
  ucase(r);
  return r;
}

std::string l_case(std::string_view text) {
  std::string r(text);
  lcase(r);
  return r;
}

// Works in place and touches only the 26 ASCII letters, so the length and the columns of the text
// stay as they are.
void ucase(std::string& text) {
  const int n = rt::len_trim(text);
  for (int i = 0; i < n; ++i) {
    char& c = text[static_cast<std::size_t>(i)];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void lcase(std::string& text) {
  const int n = rt::len_trim(text);
  for (int i = 0; i < n; ++i) {
    char& c = text[static_cast<std::size_t>(i)];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

// One blank replaces one tab, without expansion to tab stops, so column positions still hold
// afterwards.
void blank_tabs(std::string& text) { std::replace(text.begin(), text.end(), '\t', ' '); }

// The kept characters move to the front of a blank text, so the result is padded rather than
// shortened: "a b c" gives "abc" and two blanks. Tabs count as characters and stay.
std::string pack_string(std::string_view text) {
  const int n = rt::len_trim(text);
  std::string r(static_cast<std::size_t>(n), ' ');
  std::size_t k = 0;
  for (int i = 0; i < n; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    if (c != ' ') r[k++] = c;
  }
  return r;
}

std::string strip_string(std::string_view text, std::string_view tail) {
  const int n = rt::len_trim(text);
  const std::string_view t = rt::trim(tail);
  if (t.empty()) return std::string(rt::trim(text));
  const int p = rt::index(text, t, true);
  if (p == 0) return std::string(rt::trim(text));
  // Everything from the last occurrence on is dropped, also what follows the tail. "file.cfl" with
  // ".cfl" has p = 5 and gives "file" padded to 8 characters.
  return rt::ftext(static_cast<std::size_t>(n), text.substr(0, static_cast<std::size_t>(p - 1)));
}

// The search runs one way, from set1 into set2, and does not mark the texts it has matched, so a
// text repeated in set1 may find the same partner twice. Two empty lists are equal.
bool equal_sets_text(rt::View1<const std::string> set1, int n1, rt::View1<const std::string> set2, int n2) {
  if (n1 != n2) return false;
  if (set1.size() > 0 && set2.size() > 0 && set1(1).size() != set2(1).size()) return false;
  if (n1 <= 0) return true;
  const int n = std::min({n1, set1.size(), set2.size()});
  if (n < n1) return false;  // counts beyond the lists: nothing to compare with
  for (int i = 1; i <= n; ++i) {
    bool found = false;
    for (int j = 1; j <= n; ++j) {
      const std::string& a = set1(i);
      const std::string& b = set2(j);
      const std::size_t m = std::min(a.size(), b.size());
      if (a.compare(0, m, b, 0, m) == 0) {
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  return true;
}

void cutst(std::string& line, int* nlong, std::string* word, int* word_len) {
  // The outputs are reset before the blank-line return, so a word length of 0 tells the caller
  // that no word was left. The loops of getword and getnum end on it.
  if (word) word->assign(word->size(), ' ');
  if (nlong) *nlong = 0;
  if (word_len) *word_len = 0;

  blank_tabs(line);
  line = rt::adjustl(line);
  if (rt::len_trim(line) == 0) return;

  const int n = static_cast<int>(line.size());
  const int p = rt::index(line, " ");
  if (n == 1) {
    if (word) rt::assign(*word, line);
    if (word_len) *word_len = 1;
    line.assign(line.size(), ' ');
  } else if (p == 0) {
    if (word) rt::assign(*word, line);
    if (word_len) *word_len = rt::len_trim(line);
    line.assign(line.size(), ' ');
  } else {
    // With "ab cd", p = 3: the word is "ab" with length 2, and the line becomes "cd" padded to its
    // old length. The length reported is that of the whole word even if the buffer is shorter.
    if (word) rt::assign(*word, rt::sub(line, 1, p - 1));
    if (word_len) *word_len = p - 1;
    line = rt::ftext(line.size(), rt::sub(line, p, n));
  }
  line = rt::adjustl(line);
  if (nlong) *nlong = rt::len_trim(line);
}

void getword(std::string_view line, rt::View1<std::string> words, int& count) {
  init_err_string();
  count = 0;
  std::string copy(line);
  blank_tabs(copy);
  // As long as the line itself, so that no word is cut and the wlen characters taken from it below
  // exist.
  std::string word(copy.size(), ' ');
  for (;;) {
    copy = rt::adjustl(copy);
    int wlen = 0;
    // A quote opens a quoted word only at the start of a word; further on it is an ordinary
    // character, and the word ends at the next blank.
    if (!copy.empty() && copy[0] == '"') {
      const std::size_t q = copy.find('"', 1);
      if (q == std::string::npos) {
        set_error("Non balanced quotes!");
        return;
      }
      const std::string_view inner = std::string_view(copy).substr(1, q - 1);
      wlen = rt::len_trim(inner);
      rt::assign(word, inner);
      copy = rt::ftext(copy.size(), std::string_view(copy).substr(q + 1));
    } else {
      cutst(copy, nullptr, &word, &wlen);
    }
    if (wlen == 0) return;
    // Counted before the room is tested: with 3 elements and 4 words the call ends with the error,
    // count = 4 and three words stored.
    count += 1;
    if (count > words.size()) {
      set_error("Dimension of DIRE exceeded");
      return;
    }
    rt::assign(words(count), std::string_view(word).substr(0, static_cast<std::size_t>(wlen)));
  }
}

void get_separator_pos(std::string_view line, char sep, rt::View1<int32_t> pos, int& count) {
  count = 0;
  const int n = rt::len_trim(line);
  int i = 1;
  while (i <= n) {
    bool test = true;
    if (line[static_cast<std::size_t>(i - 1)] == '"') {
      // Jump to the closing quote, or to the end of the text without one;
      // the opening quote itself is never tested as a separator.
      const std::size_t q = line.substr(0, static_cast<std::size_t>(n)).find('"', static_cast<std::size_t>(i));
      const int j = q == std::string_view::npos ? n : static_cast<int>(q) + 1;
      test = j != i;
      i = j;
    }
    if (test && line[static_cast<std::size_t>(i - 1)] == sep) {
      if (count >= pos.size()) return;
      count += 1;
      pos(count) = i;
    }
    ++i;
  }
}

void getnum(std::string_view line, rt::View1<float> reals, rt::View1<int32_t> ints, int& count) {
  init_err_string();
  reals.fill(0.0f);
  ints.fill(0);
  count = 0;
  // Upper case lets "1e5" pass read_number_word, which knows only "E" as the exponent letter.
  std::string copy = u_case(line);
  std::string word(copy.size(), ' ');
  const int room = std::min(reals.size(), ints.size());
  for (;;) {
    int rest = 0, wlen = 0;
    cutst(copy, &rest, &word, &wlen);
    if (wlen == 0) return;
    float r = 0.0f;
    int32_t k = 0;
    // A bad word ends the reading, but the numbers in front of it stay stored and counted. The
    // word is read before the room is tested, so a bad word beyond the room gives its own message.
    if (!read_number_word(std::string_view(word).substr(0, static_cast<std::size_t>(wlen)), r, k)) return;
    if (count >= room) {
      set_error("Too many numbers in the line for GETNUM");
      return;
    }
    count += 1;
    reals(count) = r;
    ints(count) = k;
    if (rest == 0) return;
  }
}

void getnum_std(std::string_view line, rt::View1<float> values, rt::View1<float> sigmas, int& count) {
  values.fill(0.0f);
  sigmas.fill(0.0f);
  count = 0;
  init_err_string();
  std::string copy(line);
  blank_tabs(copy);
  // A blank line is an error here, whereas getnum just returns a count of 0.
  if (rt::len_trim(copy) == 0) {
    set_error("Blank line");
    return;
  }
  const int room = std::min(values.size(), sigmas.size());
  copy = rt::adjustl(copy);
  std::string word(copy.size(), ' ');
  float rv[2];
  int32_t iv[2];
  const rt::View1<float> rview(rv, 2);
  const rt::View1<int32_t> iview(iv, 2);
  // One number read with getnum from the text; false when not exactly one.
  auto one_number = [&](std::string_view text, float& out) {
    int n = 0;
    getnum(text, rview, iview, n);
    if (err_string || n != 1) return false;
    out = rv[0];
    return true;
  };
  while (rt::len_trim(copy) > 0) {
    int wlen = 0;
    cutst(copy, nullptr, &word, &wlen);
    const std::string_view w = std::string_view(word).substr(0, static_cast<std::size_t>(wlen));
    const int p = rt::index(w, "(");
    const int q = rt::index(w, ")");
    // Refuses a single parenthesis and a ")" in front of its "(". Both positions are 0 for a plain
    // number, which passes.
    if (q < p || (p == 0) != (q == 0)) {
      set_error("Wrong format using Standard values");
      return;
    }
    // The number: the whole word, or its text in front of "(".
    const std::string_view num = p == 0 ? w : rt::sub(w, 1, p - 1);
    float value = 0.0f;
    if (!one_number(num, value)) {
      set_error("Bad format");
      return;
    }
    if (count >= room) {
      set_error("Too many numbers in the line for GETNUM_STD");
      return;
    }
    // The value is stored before its sigma is read, so after a bad sigma it remains counted, with
    // sigma 0.
    count += 1;
    values(count) = value;
    if (p == 0) continue;
    float sig = 0.0f;
    if (!one_number(rt::sub(w, p + 1, q - 1), sig)) {
      set_error("Bad format");
      return;
    }
    const int j = rt::index(num, ".");
    // The sigma is in units of the last decimal: "1.235(12)" has p = 6 and j = 2, so 12 is divided
    // by 10**3 to give 0.012. Without a point, as in "12(3)", it stays 3.
    sigmas(count) = j > 0 ? sig / ten_to(p - j - 1) : sig;
  }
}

// The unit is not reserved: until the caller connects it, another call can return the same one.
// connect_for_reading opens it at once, after testing for -1.
void get_logunit(int& unit) {
  for (int u = 1; u <= 499; ++u) {
    if (!rt::unit_connected(u)) {
      unit = u;
      return;
    }
  }
  unit = -1;
}

}  // namespace klvr_string_utilities
