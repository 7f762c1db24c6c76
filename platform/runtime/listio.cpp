// List-directed input and output.
#include "platform/runtime/listio.h"

#include <charconv>
#include <cmath>
#include <complex>
#include <type_traits>
#include <variant>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace rt {
namespace io_detail {
namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }
// A semicolon ends a value just as a comma does. Quotes and parentheses are not separators, so
// they matter only as the first character of a value.
bool separator(char c) { return blank(c) || c == ',' || c == '/' || c == ';'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// One scanned value. Only the kind text has a meaningful s; quoted records that s came from a
// quoted text, which lets the numeric and logical targets refuse '12' while a text target takes
// it.
struct Value {
  enum Kind { null, text, slash } kind = null;
  bool quoted = false;
  std::string s;
};

// Cuts the records into values, one per call of next(), fetching a further record whenever the
// current one runs out. start() must succeed first, since it loads the first record. Between calls
// pos_ stands behind the last value and the separator that closed it.
class Scanner {
 public:
  explicit Scanner(RecordSource& src) : src_(src) {}

  int start() { return fetch(); }

  // The value for the next item: a text, a null value or the end of the
  // read ("/"). Returns 0 or an iostat.
  int next(Value& v) {
    // Pending repeats come before the slash test: in "3*7/" the slash is seen while the first 7 is
    // scanned, yet the other two 7s must still be delivered.
    if (rep_left_ > 0) {
      --rep_left_;
      v = rep_;
      return 0;
    }
    if (slash_) {
      v.kind = Value::slash;
      return 0;
    }
    // After a successful skip rec_[pos_] is a valid, non-blank character, which the code below
    // relies on. Running out of records here returns the source's status.
    if (const int r = skip(); r != 0) return r;
    if (open_sep_) {
      // The end of a record after a value is a blank: a comma that follows
      // belongs to the same separator.
      open_sep_ = false;
      if (rec_[pos_] == ',' || rec_[pos_] == ';') {
        ++pos_;
        if (const int r = skip(); r != 0) return r;
      }
    }
    const char c = rec_[pos_];
    // The comma closing a value was already taken by end_of_value(), so one met here stands for an
    // empty place. In "1,,3" the first comma goes with the 1, the second gives the null value, and
    // the 3 follows. A comma at the very start also gives a null.
    if (c == ',' || c == ';') {
      ++pos_;
      v.kind = Value::null;
      return 0;
    }
    if (c == '/') {
      slash_ = true;
      v.kind = Value::slash;
      return 0;
    }
    // r*value or r* (r null values)
    std::size_t j = pos_;
    while (j < rec_.size() && rec_[j] >= '0' && rec_[j] <= '9') ++j;
    // Digits count as a repeat only when a "*" follows directly; otherwise pos_ has not moved and
    // token() reads them again as the value.
    if (j > pos_ && j < rec_.size() && rec_[j] == '*') {
      long r = 0;
      // The cap is applied at each digit, so r * 10 + 9 stays near 1e9 and fits even a 32-bit
      // long.
      for (std::size_t k = pos_; k < j; ++k) r = std::min(r * 10 + (rec_[k] - '0'), 100000000L);
      if (r == 0) return ioerr_bad_list_item;
      pos_ = j + 1;
      if (pos_ >= rec_.size() || separator(rec_[pos_])) {
        v.kind = Value::null;
        v.s.clear();
        end_of_value();
      } else if (const int e = token(v); e != 0) {
        return e;
      }
      // The value just returned uses up one repeat, so "3*7" leaves two copies. Nulls are repeated
      // in the same way.
      rep_ = v;
      rep_left_ = r - 1;
      return 0;
    }
    return token(v);
  }

 private:
  int fetch() {
    pos_ = 0;
    return src_.next(rec_);
  }
  // Skips blanks and ends of records up to the next character.
  int skip() {
    for (;;) {
      while (pos_ < rec_.size() && blank(rec_[pos_])) ++pos_;
      if (pos_ < rec_.size()) return 0;
      if (const int r = fetch(); r != 0) return r;
    }
  }
  // After a value: blanks, then one comma (or a slash that ends the read).
  void end_of_value() {
    while (pos_ < rec_.size() && blank(rec_[pos_])) ++pos_;
    // When the record ends here, the separating comma may still open the next record, so next() is
    // left to look for it. Otherwise "1" followed by a record ",2" would yield a null between the
    // two values.
    open_sep_ = pos_ >= rec_.size();
    if (pos_ < rec_.size()) {
      if (rec_[pos_] == ',' || rec_[pos_] == ';') ++pos_;
      else if (rec_[pos_] == '/') {
        ++pos_;
        // The slash is remembered rather than reported, because the value before it still has to
        // be stored.
        slash_ = true;
      }
    }
  }
  // Expects pos_ on the first character of the value. An unquoted text stops at the first
  // separator, which end_of_value() then handles.
  int token(Value& v) {
    v.kind = Value::text;
    v.quoted = false;
    v.s.clear();
    const char c = rec_[pos_];
    if (c == '\'' || c == '"') {
      v.quoted = true;
      ++pos_;
      for (;;) {
        // The record break adds nothing to the text: 'ab continued by cd' gives abcd.
        if (pos_ >= rec_.size()) {  // a quoted text goes on in the next record
          if (const int r = fetch(); r != 0) return r;
          continue;
        }
        const char ch = rec_[pos_++];
        if (ch == c) {
          // A doubled quote is recognised only within one record; a quote that is the last
          // character of its record closes the text.
          if (pos_ < rec_.size() && rec_[pos_] == c) {
            v.s.push_back(c);
            ++pos_;
            continue;
          }
          break;
        }
        v.s.push_back(ch);
      }
    } else if (c == '(') {
      // A complex constant: the text up to ")", blanks and record ends dropped.
      ++pos_;
      v.s.push_back('(');
      for (;;) {
        if (pos_ >= rec_.size()) {
          if (const int r = fetch(); r != 0) return r;
          continue;
        }
        const char ch = rec_[pos_++];
        if (blank(ch)) continue;
        v.s.push_back(ch);
        if (ch == ')') break;
      }
    } else {
      while (pos_ < rec_.size() && !separator(rec_[pos_])) v.s.push_back(rec_[pos_++]);
    }
    end_of_value();
    return 0;
  }

  RecordSource& src_;
  std::string rec_;
  std::size_t pos_ = 0;
  bool slash_ = false;
  bool open_sep_ = false;  // a value ended with its record, no comma yet
  Value rep_;
  long rep_left_ = 0;
};

// Takes the text as token() leaves it, free of blanks; the shortest valid one is "(1,2)", five
// characters. For "(1.5,-2)" the comma is at 4, so the parts are the 3 characters from 1 and the 2
// from 5. z is set only after both parts parse.
template <class T>
int complex_from(const Value& v, std::complex<T>& z) {
  const std::string& s = v.s;
  if (v.quoted || s.size() < 5 || s.front() != '(' || s.back() != ')') return ioerr_bad_real;
  const std::size_t comma = s.find_first_of(",;");
  if (comma == std::string::npos) return ioerr_bad_real;
  T re, im;
  if (parse_real(std::string_view(s).substr(1, comma - 1), re, true) != 0) return ioerr_bad_real;
  if (parse_real(std::string_view(s).substr(comma + 1, s.size() - comma - 2), im, true) != 0) return ioerr_bad_real;
  z = {re, im};
  return 0;
}

// Stores one text value in a target, chosen by the target's type. Numbers are parsed into a local
// first, so a failed conversion leaves the target as it was.
struct Assign {
  const Value& v;
  template <class U>
  int operator()(U* p) const {
    if constexpr (std::is_same_v<U, std::string>) {
      // Quoted or not, the text is cut or blank-padded to the target's present size; an empty
      // target stays empty.
      assign(*p, v.s);
      return 0;
    } else if constexpr (std::is_same_v<U, bool>) {
      std::size_t i = 0;
      if (v.quoted) return ioerr_bad_logical;
      // Only the first letter after an optional point decides, so T, .TRUE. and true all read as
      // true.
      if (i < v.s.size() && v.s[i] == '.') ++i;
      if (i >= v.s.size()) return ioerr_bad_logical;
      const char c = lower(v.s[i]);
      if (c != 't' && c != 'f') return ioerr_bad_logical;
      *p = c == 't';
      return 0;
    } else if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>) {
      if (v.quoted) return ioerr_bad_real;
      U x;
      if (parse_real(v.s, x, true) != 0) return ioerr_bad_real;
      *p = x;
      return 0;
    } else if constexpr (std::is_same_v<U, std::int32_t> || std::is_same_v<U, std::int64_t>) {
      if (v.quoted) return ioerr_bad_integer;
      U x;
      // The status is passed on unchanged, which keeps overflow distinct from a malformed integer.
      const int r = parse_integer(v.s, x);
      if (r == 0) *p = x;
      return r;
    } else {
      return complex_from(v, *p);
    }
  }
};

}  // namespace

// Items are filled in order, so those stored before a failure keep their new values. The first
// record is fetched even for an empty item list.
int list_input(RecordSource& src, const InList& items) {
  Scanner sc(src);
  if (const int r = sc.start(); r != 0) return r;
  Value v;
  for (const InRef& ref : items.items()) {
    if (const int r = sc.next(v); r != 0) return r;
    if (v.kind == Value::slash) return 0;
    // A null value uses up its item but leaves the target untouched.
    if (v.kind == Value::null) continue;
    if (const int r = std::visit(Assign{v}, ref); r != 0) return r;
  }
  return 0;
}

}  // namespace io_detail

namespace {

// Pads on the left only; a text longer than w is written whole, never cut.
void rjust(std::string_view s, std::size_t w, std::string& out) {
  if (s.size() < w) out.append(w - s.size(), ' ');
  out.append(s);
}

std::string_view strip(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The real forms carry padding on both sides, which must go before they are joined. The width is
// two real fields plus the three characters "(", "," and ")": 2 * 16 + 3 = 35 for float and 53 for
// double.
template <class T>
void list_complex(std::complex<T> z, std::size_t w, std::string& out) {
  std::string re, im;
  io_detail::list_real(z.real(), re, true);
  io_detail::list_real(z.imag(), im, true);
  std::string body = "(";
  body += strip(re);
  body += ',';
  body += strip(im);
  body += ')';
  rjust(body, 2 * w + 3, out);
}

// Appends one item to the record; the blank in front is list_records()'s concern.
struct ListItem {
  std::string& out;
  // The widths 11 and 20 hold the longest values of each type, sign included, such as -2147483648.
  void operator()(std::int32_t v) const { number(v, 11); }
  void operator()(std::int64_t v) const { number(v, 20); }
  void operator()(float v) const { io_detail::list_real(v, out); }
  void operator()(double v) const { io_detail::list_real(v, out); }
  void operator()(bool v) const { out.push_back(v ? 'T' : 'F'); }
  void operator()(std::string_view v) const { out.append(v); }
  void operator()(std::complex<float> z) const { list_complex(z, 16, out); }
  void operator()(std::complex<double> z) const { list_complex(z, 25, out); }
  template <class U>
  void number(U v, std::size_t w) const {
    char b[24];
    const auto r = std::to_chars(b, b + sizeof b, v);
    rjust(std::string_view(b, static_cast<std::size_t>(r.ptr - b)), w, out);
  }
};

}  // namespace

std::vector<std::string> list_records(const OutList& items) {
  std::string rec;
  bool after_text = false;
  for (const OutItem& it : items.items()) {
    // Adjacent texts join without a gap: "x=", "y", 5 gives " x=y" and then the 5 after a blank
    // and its own padding.
    const bool text = std::holds_alternative<std::string_view>(it);
    // Every item after a blank, except a text that follows a text.
    if (!(text && after_text)) rec.push_back(' ');
    std::visit(ListItem{rec}, it);
    after_text = text;
  }
  return {rec};
}

std::string list_text(const OutList& items) {
  std::vector<std::string> r = list_records(items);
  std::string s;
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (i) s.push_back('\n');
    s += r[i];
  }
  return s;
}

int list_read(std::span<const std::string> records, const InList& items) {
  io_detail::SpanSource src(records);
  return io_detail::list_input(src, items);
}

// Looks at the present contents of the targets, so it belongs after the read. Integers, logicals
// and texts always pass, as does an empty list.
bool all_finite(const InList& items) {
  for (const InRef& r : items.items()) {
    const bool finite = std::visit(
        [](auto* p) {
          using T = std::remove_pointer_t<decltype(p)>;
          if constexpr (std::is_floating_point_v<T>) return std::isfinite(*p);
          else if constexpr (std::is_same_v<T, std::complex<float>> || std::is_same_v<T, std::complex<double>>)
            return std::isfinite(p->real()) && std::isfinite(p->imag());
          else
            return true;
        },
        r);
    if (!finite) return false;
  }
  return true;
}

int list_read(std::string_view record, const InList& items) {
  // The span needs a std::string to refer to; this copy lives until the read is over.
  const std::string one(record);
  return list_read(std::span<const std::string>(&one, 1), items);
}

}  // namespace rt
