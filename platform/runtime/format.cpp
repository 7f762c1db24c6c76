// Formatted input and output: format parsing and cache, the editors of the
// data descriptors and the two transfer engines.
#include "platform/runtime/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace rt {
namespace io_detail {
namespace {

// ---------------------------------------------------------------------------
// Parsed formats

enum class Op : unsigned char {
  group_begin,  // rep; end = index of the matching group_end
  group_end,
  data,     // letter, rep, w, d, e
  literal,  // text
  x,        // n: move right (nX, TRn)
  t,        // n: to column n
  tl,       // n: move left
  slash,    // n records ended
  colon,
  scale,  // n = k of kP
  bn,
  bz,
  sp,
  ss,
  s,
  dollar,  // leave the last output record open
};

struct Node {
  Op op = Op::colon;
  char letter = 0;  // 'I','Z','F','E','N' (EN),'S' (ES),'G','D','L','A'
  bool has_w = false;
  bool has_d = false;
  bool has_e = false;
  int rep = 1;
  int w = 0, d = 0, e = 0;
  int n = 0;
  std::string text;
};

struct Format {
  int status = 0;
  std::string reason;
  std::vector<Node> nodes;  // nodes[0] is the outer group, nodes.back() its end
  int reversion = 0;        // group where reversion restarts (0: the whole format)
  bool dollar = false;
};

constexpr int max_count = 1 << 20;  // largest width, repeat or position accepted
constexpr int max_depth = 64;       // deepest nesting of groups accepted

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Parser {
 public:
  Parser(std::string_view s, Format& f) : s_(s), f_(f) {}

  void run() {
    if (peek() != '(') return fail("the format does not begin with \"(\"");
    ++i_;
    add(Op::group_begin);
    list(1);
    if (failed_) return;
    ++i_;  // the closing parenthesis; anything after it is ignored
    add(Op::group_end);
  }

 private:
  void fail(std::string why) {
    if (failed_) return;
    failed_ = true;
    f_.status = ioerr_bad_format;
    f_.reason = std::move(why);
  }
  char peek() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    return i_ < s_.size() ? lower(s_[i_]) : '\0';
  }
  // Unsigned decimal number (blanks between digits ignored); -1 when absent.
  int number() {
    if (!is_digit(peek())) return -1;
    long v = 0;
    while (is_digit(peek())) {
      v = v * 10 + (s_[i_++] - '0');
      if (v > max_count) {
        fail("a number in the format is too large");
        return -1;
      }
    }
    return static_cast<int>(v);
  }
  int required_number(const char* what) {
    const int v = number();
    if (v < 0) fail(std::string("a number is missing after ") + what);
    return v;
  }

  void list(int depth) {
    bool expect_item = true;  // at the start or after a comma
    bool after_comma = false;
    for (;;) {
      const char c = peek();
      if (c == '\0') return fail("missing \")\"");
      if (c == ')') {
        if (after_comma) return fail("a \",\" before \")\"");
        return;
      }
      if (c == ',') {
        if (expect_item) return fail("an empty item between commas");
        ++i_;
        expect_item = true;
        after_comma = true;
        continue;
      }
      item(depth);
      if (failed_) return;
      expect_item = false;
      after_comma = false;
    }
  }

  void add(Op op, int n = 0) {
    Node nd;
    nd.op = op;
    nd.n = n;
    f_.nodes.push_back(std::move(nd));
  }

  void item(int depth) {
    char c = peek();
    int count = -1;
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      ++i_;
      count = number();
      if (count < 0 || peek() != 'p') return fail("a sign is allowed only before P");
    } else if (is_digit(c)) {
      count = number();
      if (failed_) return;
    }
    c = peek();
    if (count >= 0) {
      switch (c) {
        case 'p':
          ++i_;
          add(Op::scale, negative ? -count : count);
          return;
        case 'x':
          ++i_;
          add(Op::x, count);
          return;
        case 'h': return fail("H editing is not supported");
        default: break;
      }
      if (count == 0) return fail("a repeat count of zero");
    }
    const int rep = count < 0 ? 1 : count;
    switch (c) {
      case '(': {
        if (depth >= max_depth) return fail("groups nested too deeply");
        ++i_;
        const std::size_t begin = f_.nodes.size();
        Node nd;
        nd.op = Op::group_begin;
        nd.rep = rep;
        f_.nodes.push_back(nd);
        list(depth + 1);
        if (failed_) return;
        ++i_;
        add(Op::group_end);
        if (depth == 1) f_.reversion = static_cast<int>(begin);
        return;
      }
      case '/':
        ++i_;
        add(Op::slash, rep);
        return;
      case '\'':
      case '"':
        if (count >= 0) return fail("a repeat count before a literal");
        return literal(s_[i_]);
      case '$':
      case '\\':
        if (count >= 0) return fail("a repeat count before \"$\"");
        ++i_;
        add(Op::dollar);
        f_.dollar = true;
        return;
      case ':':
        if (count >= 0) return fail("a repeat count before \":\"");
        ++i_;
        add(Op::colon);
        return;
      default: break;
    }
    if (c == '\0') return fail("missing \")\"");
    ++i_;
    // Control descriptors spelt with letters take no repeat count.
    if (count < 0) {
      const char c2 = peek();
      switch (c) {
        case 't':
          if (c2 == 'l' || c2 == 'r') {
            ++i_;
            const int n = required_number(c2 == 'l' ? "TL" : "TR");
            if (failed_) return;
            add(c2 == 'l' ? Op::tl : Op::x, n);
          } else {
            const int n = required_number("T");
            if (failed_) return;
            if (n < 1) return fail("T needs a column of 1 or more");
            add(Op::t, n);
          }
          return;
        case 'x': add(Op::x, 1); return;
        case 'b':
          if (c2 == 'n' || c2 == 'z') {
            ++i_;
            add(c2 == 'n' ? Op::bn : Op::bz);
            return;
          }
          return fail("unknown descriptor B");
        case 's':
          if (c2 == 'p' || c2 == 's') {
            ++i_;
            add(c2 == 'p' ? Op::sp : Op::ss);
            return;
          }
          add(Op::s);
          return;
        case 'p': return fail("P needs a scale factor before it");
        default: break;
      }
    }
    data(c, rep);
  }

  void literal(char q) {
    ++i_;
    std::string text;
    for (;;) {
      if (i_ >= s_.size()) return fail("a literal without its closing quote");
      const char ch = s_[i_++];
      if (ch == q) {
        if (i_ < s_.size() && s_[i_] == q) {
          text.push_back(q);
          ++i_;
          continue;
        }
        break;
      }
      text.push_back(ch);
    }
    Node nd;
    nd.op = Op::literal;
    nd.text = std::move(text);
    f_.nodes.push_back(std::move(nd));
  }

  void data(char c, int rep) {
    Node nd;
    nd.op = Op::data;
    nd.rep = rep;
    char letter;
    switch (c) {
      case 'i': letter = 'I'; break;
      case 'z': letter = 'Z'; break;
      case 'f': letter = 'F'; break;
      case 'd': letter = 'D'; break;
      case 'g': letter = 'G'; break;
      case 'l': letter = 'L'; break;
      case 'a': letter = 'A'; break;
      case 'e':
        letter = 'E';
        if (peek() == 'n') {
          ++i_;
          letter = 'N';
        } else if (peek() == 's') {
          ++i_;
          letter = 'S';
        }
        break;
      default: return fail(std::string("unknown descriptor \"") + c + "\"");
    }
    nd.letter = letter;
    const char* name = letter == 'N' ? "EN" : letter == 'S' ? "ES" : nullptr;
    std::string label = name ? name : std::string(1, letter);
    const int w = number();
    if (failed_) return;
    nd.has_w = w >= 0;
    nd.w = w < 0 ? 0 : w;
    if (letter == 'A') {
      if (nd.has_w && nd.w == 0) return fail("A needs a positive width");
      f_.nodes.push_back(std::move(nd));
      return;
    }
    if (!nd.has_w) return fail(label + " needs a width");
    if (letter == 'L') {
      if (nd.w == 0) return fail("L needs a positive width");
      f_.nodes.push_back(std::move(nd));
      return;
    }
    if (peek() == '.') {
      ++i_;
      nd.d = required_number(("the \".\" of " + label).c_str());
      if (failed_) return;
      nd.has_d = true;
    }
    const bool real = letter == 'F' || letter == 'E' || letter == 'N' || letter == 'S' || letter == 'D' ||
                      (letter == 'G' && nd.w > 0);
    if (real && !nd.has_d) return fail(label + " needs \".d\"");
    const bool needs_width = letter == 'E' || letter == 'N' || letter == 'S' || letter == 'D';
    if (needs_width && nd.w == 0) return fail(label + " needs a positive width");
    if ((letter == 'I' || letter == 'Z') && nd.has_d && nd.w > 0 && nd.d > nd.w)
      return fail(label + "w.m with m greater than w");
    if ((letter == 'E' || letter == 'N' || letter == 'S' || (letter == 'G' && nd.w > 0)) && peek() == 'e' &&
        i_ + 1 < s_.size()) {
      // Ee: the letter followed by the exponent digits.
      std::size_t j = i_ + 1;
      while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t')) ++j;
      if (j < s_.size() && is_digit(s_[j])) {
        ++i_;
        nd.e = required_number("E");
        if (failed_) return;
        if (nd.e == 0) return fail("an exponent width of zero");
        nd.has_e = true;
      }
    }
    f_.nodes.push_back(std::move(nd));
  }

  std::string_view s_;
  Format& f_;
  std::size_t i_ = 0;
  bool failed_ = false;
};

struct SvHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct FormatCache {
  std::mutex m;
  std::unordered_map<std::string, std::shared_ptr<const Format>, SvHash, std::equal_to<>> map;
  long parses = 0;
};
FormatCache& cache() {
  static FormatCache c;
  return c;
}
// Formats built at run time (one per data line in some readers) would let
// the cache grow without bound; it starts again when it gets this large.
constexpr std::size_t cache_limit = 4096;

std::shared_ptr<const Format> shared_format(std::string_view text) {
  FormatCache& c = cache();
  std::lock_guard lock(c.m);
  auto it = c.map.find(text);
  if (it != c.map.end()) return it->second;
  auto f = std::make_shared<Format>();
  Parser(text, *f).run();
  ++c.parses;
  if (c.map.size() >= cache_limit) c.map.clear();
  c.map.emplace(std::string(text), f);
  return f;
}

// Each thread keeps the formats it used last in a small table of its own,
// so that threads formatting at once do not queue for the shared cache.
std::shared_ptr<const Format> cached_format(std::string_view text) {
  struct Entry {
    std::string text;
    std::shared_ptr<const Format> format;
  };
  constexpr std::size_t slots = 64;
  thread_local std::array<Entry, slots> recent;
  Entry& e = recent[SvHash{}(text) % slots];
  if (e.format == nullptr || e.text != text) {
    e.format = shared_format(text);
    e.text.assign(text);
  }
  return e.format;
}

// Repeat counts of nested groups multiply, so that a short format can ask
// one transfer for endless work that no item needs ("(9999(9999(9999x)))").
// The work done between two data items (a step per node and group pass,
// plus the columns that X, T, TL and literals move over, and three for each
// record that "/" ends) is bounded, and so is the length of an output
// record: past either bound the transfer fails with ioerr_bad_format. No
// usable format comes near.
constexpr std::size_t max_control_work = std::size_t{1} << 22;
constexpr std::size_t record_work = 3;  // the work of one record ended by "/"
constexpr std::size_t max_record_length = std::size_t{1} << 26;

// Walks the nodes of a format, repeating groups; nullptr at the end of the
// outer group, or when the control work is exhausted (exhausted() tells).
class Cursor {
 public:
  explicit Cursor(const Format& f) : f_(f) {}
  const Node* next() {
    if (data_left_ > 0) {
      --data_left_;
      work_ = 0;
      return cur_;
    }
    for (;;) {
      if (++work_ > max_control_work) {
        exhausted_ = true;
        return nullptr;
      }
      const Node& nd = f_.nodes[i_];
      switch (nd.op) {
        case Op::group_begin:
          stack_[depth_++] = {i_, nd.rep};
          ++i_;
          continue;
        case Op::group_end: {
          Level& top = stack_[depth_ - 1];
          if (--top.left > 0) {
            i_ = top.begin + 1;
            continue;
          }
          if (--depth_ == 0) return nullptr;
          ++i_;
          continue;
        }
        case Op::data:
          data_left_ = nd.rep - 1;
          cur_ = &nd;
          work_ = 0;
          ++i_;
          return &nd;
        case Op::x:
        case Op::t:
        case Op::tl: work_ += static_cast<std::size_t>(nd.n); break;
        case Op::slash:  // a record weighs more than a column
          work_ += record_work * static_cast<std::size_t>(nd.n);
          break;
        case Op::literal: work_ += nd.text.size(); break;
        default: break;
      }
      ++i_;
      if (work_ > max_control_work) {
        exhausted_ = true;
        return nullptr;
      }
      return &nd;
    }
  }
  bool exhausted() const { return exhausted_; }
  void revert() {
    depth_ = 0;
    data_left_ = 0;
    if (f_.reversion == 0) {
      i_ = 0;
    } else {
      stack_[depth_++] = {0, 1};
      i_ = static_cast<std::size_t>(f_.reversion);
    }
  }

 private:
  struct Level {
    std::size_t begin;
    int left;
  };
  const Format& f_;
  std::size_t i_ = 0;
  std::array<Level, max_depth + 1> stack_;  // the outer group and its nested ones
  std::size_t depth_ = 0;
  int data_left_ = 0;
  const Node* cur_ = nullptr;
  std::size_t work_ = 0;  // control work since the last data item
  bool exhausted_ = false;
};

// ---------------------------------------------------------------------------
// Decimal digits of binary reals

template <class T>
struct Digits;
template <>
struct Digits<float> {
  static constexpr int exact = 120;  // enough significant digits for any float exactly
  static constexpr int list = 9;     // list-directed and G0 significant digits
  static constexpr int list_width = 16;
  static constexpr int list_exp = 2;
};
template <>
struct Digits<double> {
  static constexpr int exact = 800;
  static constexpr int list = 17;
  static constexpr int list_width = 25;
  static constexpr int list_exp = 3;
};

// Scratch buffers reused by every conversion of the thread.
struct Scratch {
  std::string dig, dig2, field, conv, fld_in, num, exp;
};
Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// av > 0, finite, rounded to n >= 1 significant digits (to nearest, ties to
// even, from the exact binary value). dig gets the n digits; the result is
// e with av ~ 0.d1d2...dn x 10**e.
template <class T>
int round_sig(T av, int n, std::string& dig) {
  char local[192];
  std::string big;
  char* buf = local;
  std::size_t cap = sizeof local;
  if (static_cast<std::size_t>(n) + 16 > cap) {
    big.resize(static_cast<std::size_t>(n) + 16);
    buf = big.data();
    cap = big.size();
  }
  const auto r = std::to_chars(buf, buf + cap, av, std::chars_format::scientific, n - 1);
  dig.clear();
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') dig.push_back(*p);
  ++p;
  const bool neg = *p == '-';
  ++p;
  int x = 0;
  for (; p < r.ptr; ++p) x = x * 10 + (*p - '0');
  return (neg ? -x : x) + 1;
}

// The common case of scaled_fixed without a decimal conversion: av > 0
// finite is m x 2**e exactly, so av x 10**p is the integer m x 10**p
// (below 2**113 for p <= 18) moved by e bits, and its rounding to nearest
// (ties to even) is exact in 128 bits. False where the result would not
// fit 64 bits (the general way then).
template <class T>
bool exact_scaled(T av, int p, std::string& out) {
  if (p > 18) return false;
  // The fields of the binary value: av = m x 2**e.
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  constexpr int fraction = std::numeric_limits<T>::digits - 1;
  constexpr int bias = std::numeric_limits<T>::max_exponent - 1;
  const auto bits = std::bit_cast<Bits>(av);
  const int stored = static_cast<int>(bits >> fraction);  // av > 0: no sign bit
  std::uint64_t m = bits & ((Bits{1} << fraction) - 1);
  int e = 1 - bias - fraction;  // subnormal
  if (stored != 0) {
    m |= std::uint64_t{1} << fraction;
    e = stored - bias - fraction;
  }
  static constexpr auto tens = [] {
    std::array<std::uint64_t, 19> t{};
    std::uint64_t x = 1;
    for (auto& v : t) v = x, x *= 10;
    return t;
  }();
  using U = unsigned __int128;
  const U x = static_cast<U>(m) * tens[static_cast<std::size_t>(p)];
  U n = 0;
  if (e >= 0) {
    if (e > 10) return false;
    n = x << e;
  } else if (-e >= 128) {
    n = 0;  // below 2**-15: rounds to 0
  } else {
    const int s = -e;
    n = x >> s;
    const U rest = x - (n << s), half = U{1} << (s - 1);
    if (rest > half || (rest == half && (n & 1) != 0)) ++n;
  }
  if (n > std::numeric_limits<std::uint64_t>::max()) return false;
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(n));
  out.assign(buf, r.ptr);
  return true;
}

// |v| x 10**k rounded to d decimals, as a digit string whose last d digits
// are the decimals (leading zeros possible).
template <class T>
void scaled_fixed(T av, int d, int k, std::string& out) {
  out.clear();
  if (av == 0) {
    out.assign(static_cast<std::size_t>(d), '0');
    return;
  }
  const int p = d + k;  // decimals of av itself
  if (p >= 0 && exact_scaled(av, p, out)) return;
  if (p >= 0) {
    // Up to 309 digits before the point, p after it.
    char local[400];
    char* buf = local;
    std::size_t cap = sizeof local;
    std::string& big = scratch().conv;
    if (static_cast<std::size_t>(p) + 330 > cap) {
      big.resize(static_cast<std::size_t>(p) + 330);
      buf = big.data();
      cap = big.size();
    }
    const auto r = std::to_chars(buf, buf + cap, av, std::chars_format::fixed, p);
    const char* end = r.ptr;
    const char* dot = std::find(static_cast<const char*>(buf), end, '.');
    out.append(buf, static_cast<std::size_t>(dot - buf));
    if (dot != end) out.append(dot + 1, static_cast<std::size_t>(end - dot - 1));
    return;
  }
  // Rounding to the left of the point: from the exact digits.
  std::string& ex = scratch().dig2;
  const int e = round_sig(av, Digits<T>::exact, ex);
  while (ex.size() > 1 && ex.back() == '0') ex.pop_back();
  const int m = e + p;  // digits kept
  if (m < 0) {
    out = "0";
  } else if (m == 0) {
    const bool up = ex[0] > '5' || (ex[0] == '5' && ex.size() > 1);
    out = up ? "1" : "0";
  } else {
    out.assign(ex, 0, std::min<std::size_t>(static_cast<std::size_t>(m), ex.size()));
    if (static_cast<std::size_t>(m) < ex.size()) {
      const char nx = ex[static_cast<std::size_t>(m)];
      const bool rest = ex.size() > static_cast<std::size_t>(m) + 1;
      const bool odd = (out.back() - '0') % 2 == 1;
      if (nx > '5' || (nx == '5' && (rest || odd))) {
        int i = static_cast<int>(out.size()) - 1;
        while (i >= 0 && out[static_cast<std::size_t>(i)] == '9') out[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) out.insert(out.begin(), '1');
        else
          ++out[static_cast<std::size_t>(i)];
      }
    } else {
      out.append(static_cast<std::size_t>(m) - ex.size(), '0');
    }
  }
  // out counts units of 10**(-p) = 10**(k-d) of av, i.e. units of 10**-d of the result.
}

// ---------------------------------------------------------------------------
// Output editors; each appends one field to out.

struct Modes {
  int scale = 0;
  bool plus = false;  // SP
};

void stars(int w, std::string& out) { out.append(static_cast<std::size_t>(w), '*'); }

void justify(std::string_view body, int w, std::string& out) {
  if (w == 0) {
    out.append(body);
  } else if (static_cast<int>(body.size()) > w) {
    stars(w, out);
  } else {
    out.append(static_cast<std::size_t>(w) - body.size(), ' ');
    out.append(body);
  }
}

// Infinity and NaN in a real field of width w (0: as narrow as possible).
void put_nonfinite(bool neg, bool nan, int w, bool plus, std::string& out) {
  if (nan) {
    if (w != 0 && w < 3) return stars(w, out);
    return justify("NaN", w, out);
  }
  const bool signed_ = neg || plus;
  const char sign = neg ? '-' : '+';
  std::string body;
  if (signed_) body.push_back(sign);
  if (w == 0) {
    body += "Inf";
  } else if (signed_) {
    if (w < 4) return stars(w, out);
    body += w >= 9 ? "Infinity" : "Inf";
  } else {
    if (w < 3) return stars(w, out);
    body += w >= 8 ? "Infinity" : "Inf";
  }
  justify(body, w, out);
}

template <class T>
void put_f(T v, int w, int d, int k, bool plus, bool keep_zero, std::string& out) {
  if (!std::isfinite(v)) return put_nonfinite(std::signbit(v), std::isnan(v), w, plus, out);
  const bool neg = std::signbit(v);
  std::string& a = scratch().dig;
  scaled_fixed(std::fabs(v), d, k, a);
  if (static_cast<int>(a.size()) < d) a.insert(0, static_cast<std::size_t>(d) - a.size(), '0');
  const std::size_t ni = a.size() - static_cast<std::size_t>(d);
  std::size_t lead = 0;
  while (lead < ni && a[lead] == '0') ++lead;
  const std::size_t int_len = ni - lead;
  std::size_t len = (neg || plus ? 1 : 0) + int_len + 1 + static_cast<std::size_t>(d);
  bool zero = false;
  if (int_len == 0) {
    // The zero before the point is written when there is room for it (and
    // always in the narrowest form when there are no decimals).
    if (w == 0 || d == 0) zero = keep_zero || d == 0;
    else
      zero = static_cast<int>(len) + 1 <= w;
    if (zero) ++len;
  }
  if (w > 0 && static_cast<int>(len) > w) return stars(w, out);
  // The field in place at the end of out.
  const std::size_t width = w > 0 ? static_cast<std::size_t>(w) : len;
  const std::size_t at = out.size();
  out.resize(at + width, ' ');
  char* c = out.data() + at + (width - len);
  if (neg) *c++ = '-';
  else if (plus)
    *c++ = '+';
  if (zero) *c++ = '0';
  c = std::copy_n(a.data() + lead, int_len, c);
  *c++ = '.';
  std::copy_n(a.data() + ni, static_cast<std::size_t>(d), c);
}

// E, D, ES, EN (kind 'E', 'D', 'S', 'N'). exp_digits 0: the default
// exponent forms; minimal_exp: "E" and at least two digits (G0). Returns 0
// or ioerr_bad_format for a scale factor out of range.
template <class T>
int put_e(T v, int w, int d, int exp_digits, char kind, int k, bool plus, bool minimal_exp, std::string& out) {
  if (!std::isfinite(v)) {
    put_nonfinite(std::signbit(v), std::isnan(v), w, plus, out);
    return 0;
  }
  const bool neg = std::signbit(v);
  const T av = std::fabs(v);
  std::string& dig = scratch().dig;
  int n = 0;       // significant digits
  int before = 0;  // digits before the point (0: "0." then zeros)
  int x = 0;       // exponent written
  switch (kind) {
    case 'E':
    case 'D':
      if (k <= -d || k >= d + 2) return ioerr_bad_format;
      n = k > 0 ? d + 1 : d + k;
      before = k > 0 ? k : 0;
      if (av == 0) dig.assign(static_cast<std::size_t>(n), '0');
      else
        x = round_sig(av, n, dig) - k;
      break;
    case 'S':
      n = d + 1;
      before = 1;
      if (av == 0) dig.assign(static_cast<std::size_t>(n), '0');
      else
        x = round_sig(av, n, dig) - 1;
      break;
    default: {  // 'N'
      if (av == 0) {
        n = d + 1;
        before = 1;
        dig.assign(static_cast<std::size_t>(n), '0');
        break;
      }
      const int e = round_sig(av, d + 3, dig);
      auto layout = [&](int ee) {
        const int e1 = ee - 1;  // exponent of the form d.ddd
        x = e1 >= 0 ? e1 / 3 * 3 : -((-e1 + 2) / 3 * 3);
        before = e1 - x + 1;
        n = d + before;
      };
      layout(e);
      const int e2 = round_sig(av, n, dig);
      if (e2 != e) {
        // Rounding carried into a new digit: the value is 10**(e2-1).
        layout(e2);
        dig.assign(static_cast<std::size_t>(n), '0');
        dig[0] = '1';
      }
      break;
    }
  }
  // Exponent text. Ee may ask for any number of digits (up to the largest
  // width a format accepts), so the text is built in a string.
  std::string& ebuf = scratch().exp;
  ebuf.clear();
  const char letter = kind == 'D' ? 'D' : 'E';
  const int ax = x < 0 ? -x : x;
  char digits[12];
  const int nd = static_cast<int>(std::to_chars(digits, digits + sizeof digits, ax).ptr - digits);
  if (exp_digits > 0 || minimal_exp) {
    const int want = exp_digits > 0 ? exp_digits : nd;
    if (nd > want) {
      stars(w, out);
      return 0;
    }
    ebuf.push_back(letter);
    ebuf.push_back(x < 0 ? '-' : '+');
    ebuf.append(static_cast<std::size_t>(want - nd), '0');
  } else if (nd <= 2) {
    ebuf.push_back(letter);
    ebuf.push_back(x < 0 ? '-' : '+');
    if (nd < 2) ebuf.push_back('0');
  } else if (nd == 3) {
    ebuf.push_back(x < 0 ? '-' : '+');
  } else {
    stars(w, out);
    return 0;
  }
  ebuf.append(digits, static_cast<std::size_t>(nd));
  const int elen = static_cast<int>(ebuf.size());

  // Mantissa: [0].{zeros}digits or digits.digits
  const int zeros = kind == 'E' || kind == 'D' ? (k < 0 ? -k : 0) : 0;
  std::size_t len = (neg || plus ? 1 : 0) + static_cast<std::size_t>(before) + 1 +
                    static_cast<std::size_t>(zeros + n - before) + static_cast<std::size_t>(elen);
  bool zero = false;
  if (before == 0) {
    zero = w == 0 || static_cast<int>(len) + 1 <= w;
    if (zero) ++len;
  }
  if (w > 0 && static_cast<int>(len) > w) {
    stars(w, out);
    return 0;
  }
  if (w > 0) out.append(static_cast<std::size_t>(w) - len, ' ');
  if (neg) out.push_back('-');
  else if (plus)
    out.push_back('+');
  if (zero) out.push_back('0');
  out.append(dig, 0, static_cast<std::size_t>(before));
  out.push_back('.');
  out.append(static_cast<std::size_t>(zeros), '0');
  out.append(dig, static_cast<std::size_t>(before), std::string::npos);
  out.append(ebuf);
  return 0;
}

// Gw.d[Ee]: the F form F(w-n).(d-e) and n blanks when the value rounded to
// d digits is in [0.1, 10**d), the E form otherwise.
// The G editing of |x| with d significant digits: the number s of digits
// before the point of the F form (F form with d - s decimals), or -1 for
// the E form. The E form is taken below 0.1 - 0.05 / 10**d and from
// 10**d - 0.5 on; s is the first with |x| < 10**s x (1 - 0.5 / 10**d).
// The bounds are computed step by step in the precision of the value, as
// the reference compiler computes them, so that values within rounding of
// a bound take the same side.
template <class T>
int g_digits(T av, int d) {
  if (av == 0) return 1;
  struct Bounds {
    T lower = 0, top = 0;
    std::vector<T> upper;  // upper[s]
  };
  constexpr int memo_digits = 40;  // more digits than any kind holds
  if (d > memo_digits) {
    // The same bounds, one at a time: beyond the range of T the powers of
    // ten are infinite and stay so, and a finite value is below the first
    // infinite bound, so the work is bounded by the range, not by d.
    T p = 1;
    for (int i = 0; i < d && !std::isinf(p); ++i) p *= T(10);
    const T unit = T(1) - T(0.5) * (T(1) / p);
    const T lower = T(0.1) - T(0.1) * T(0.5) * (T(1) / p);
    if (av < lower || av >= p - T(0.5)) return -1;
    T ten_s = 1;
    for (int s = 0; s < d; ++s) {
      if (av < ten_s * unit) return s;
      ten_s *= T(10);
    }
    return d;
  }
  thread_local std::vector<Bounds> memo(memo_digits + 1);
  Bounds& b = memo[static_cast<std::size_t>(d)];
  if (b.upper.empty()) {
    // 10**s - 0.5 x 10**(s-d) = 10**s x (1 - 0.5 / 10**d), each step rounded to T.
    T p = 1;
    for (int i = 0; i < d; ++i) p *= T(10);
    const T unit = T(1) - T(0.5) * (T(1) / p);
    b.lower = T(0.1) - T(0.1) * T(0.5) * (T(1) / p);
    b.top = p - T(0.5);
    T ten_s = 1;
    for (int s = 0; s <= d; ++s) {
      b.upper.push_back(ten_s * unit);
      ten_s *= T(10);
    }
  }
  if (av < b.lower || av >= b.top) return -1;
  for (int s = 0; s < d; ++s)
    if (av < b.upper[static_cast<std::size_t>(s)]) return s;
  return d;
}

template <class T>
int put_g(T v, int w, int d, int exp_digits, int k, bool plus, std::string& out) {
  if (!std::isfinite(v)) {
    put_nonfinite(std::signbit(v), std::isnan(v), w, plus, out);
    return 0;
  }
  if (d == 0) return ioerr_bad_format;
  const int nb = exp_digits > 0 ? exp_digits + 2 : 4;
  const int s = g_digits(std::fabs(v), d);
  if (s < 0) return put_e(v, w, d, exp_digits, 'E', k, plus, false, out);
  const std::size_t start = out.size();
  if (w - nb > 0) put_f(v, w - nb, d - s, 0, plus, false, out);
  if (w - nb <= 0 || out[start] == '*') {
    out.resize(start);
    stars(w, out);
    return 0;
  }
  out.append(static_cast<std::size_t>(nb), ' ');
  return 0;
}

// G0 and G0.d of a real: the G form as narrow as possible.
template <class T>
void put_g0(T v, bool has_d, int d, bool plus, std::string& out) {
  if (!std::isfinite(v)) return put_nonfinite(std::signbit(v), std::isnan(v), 0, plus, out);
  if (!has_d || d == 0) d = Digits<T>::list;
  const int s = g_digits(std::fabs(v), d);
  if (s >= 0) return put_f(v, 0, d - s, 0, plus, true, out);
  put_e(v, 0, d, 0, 'E', 0, plus, true, out);
}

template <class U>
void put_int(U v, int w, bool has_m, int m, bool plus, std::string& out) {
  using UU = std::make_unsigned_t<U>;
  const bool neg = v < 0;
  const UU mag = neg ? static_cast<UU>(UU(0) - static_cast<UU>(v)) : static_cast<UU>(v);
  char buf[24];
  int nd = static_cast<int>(std::to_chars(buf, buf + sizeof buf, mag).ptr - buf);
  if (mag == 0 && has_m && m == 0) nd = 0;
  const int digits = std::max(nd, has_m ? m : 0);
  const int len = (neg || plus ? 1 : 0) + digits;
  if (w > 0 && len > w) return stars(w, out);
  if (w > 0) out.append(static_cast<std::size_t>(w - len), ' ');
  if (neg) out.push_back('-');
  else if (plus)
    out.push_back('+');
  out.append(static_cast<std::size_t>(digits - nd), '0');
  out.append(buf, static_cast<std::size_t>(nd));
}

template <class U>
void put_hex(U v, int w, bool has_m, int m, std::string& out) {
  using UU = std::make_unsigned_t<U>;
  const UU bits = static_cast<UU>(v);
  char buf[24];
  int nd = static_cast<int>(std::to_chars(buf, buf + sizeof buf, bits, 16).ptr - buf);
  for (int i = 0; i < nd; ++i)
    if (buf[i] >= 'a' && buf[i] <= 'f') buf[i] = static_cast<char>(buf[i] - 'a' + 'A');
  if (bits == 0 && has_m && m == 0) nd = 0;
  const int digits = std::max(nd, has_m ? m : 0);
  if (w > 0 && digits > w) return stars(w, out);
  if (w > 0) out.append(static_cast<std::size_t>(w - digits), ' ');
  out.append(static_cast<std::size_t>(digits - nd), '0');
  out.append(buf, static_cast<std::size_t>(nd));
}

// One output item (or one part of a complex) under one data descriptor.
class Writer {
 public:
  Writer(const Node& nd, const Modes& md, std::string& out) : nd_(nd), md_(md), out_(out) {}

  int operator()(std::int32_t v) { return integer(v); }
  int operator()(std::int64_t v) { return integer(v); }
  int operator()(float v) { return real(v); }
  int operator()(double v) { return real(v); }
  int operator()(bool v) {
    if (nd_.letter != 'L' && nd_.letter != 'G') return ioerr_format_item_mismatch;
    const int w = nd_.letter == 'G' && nd_.w == 0 ? 1 : nd_.w;
    out_.append(static_cast<std::size_t>(w - 1), ' ');
    out_.push_back(v ? 'T' : 'F');
    return 0;
  }
  int operator()(std::string_view v) {
    if (nd_.letter != 'A' && nd_.letter != 'G') return ioerr_format_item_mismatch;
    if (!nd_.has_w || nd_.w == 0) {
      out_.append(v);
    } else {
      const std::size_t w = static_cast<std::size_t>(nd_.w);
      if (w <= v.size()) {
        out_.append(v.substr(0, w));
      } else {
        out_.append(w - v.size(), ' ');
        out_.append(v);
      }
    }
    return 0;
  }

 private:
  template <class U>
  int integer(U v) {
    switch (nd_.letter) {
      case 'I': put_int(v, nd_.w, nd_.has_d, nd_.d, md_.plus, out_); return 0;
      case 'G': put_int(v, nd_.w, false, 0, md_.plus, out_); return 0;
      case 'Z': put_hex(v, nd_.w, nd_.has_d, nd_.d, out_); return 0;
      default: return ioerr_format_item_mismatch;
    }
  }
  template <class T>
  int real(T v) {
    const Node& n = nd_;
    switch (n.letter) {
      case 'F': put_f(v, n.w, n.d, md_.scale, md_.plus, false, out_); return 0;
      case 'E':
      case 'D':
      case 'S':
      case 'N': return put_e(v, n.w, n.d, n.has_e ? n.e : 0, n.letter, md_.scale, md_.plus, false, out_);
      case 'G':
        if (n.w == 0) {
          put_g0(v, n.has_d, n.d, md_.plus, out_);
          return 0;
        }
        return put_g(v, n.w, n.d, n.has_e ? n.e : 0, md_.scale, md_.plus, out_);
      default: return ioerr_format_item_mismatch;
    }
  }

  const Node& nd_;
  const Modes& md_;
  std::string& out_;
};

// The record being built: fields are put at the position, which control
// descriptors move; positions passed over are blanks once something is
// written beyond them.
class OutRecord {
 public:
  explicit OutRecord(std::vector<std::string>& out) : out_(out) {}
  // False (nothing written) when the record would grow past its bound.
  [[nodiscard]] bool put(std::string_view s) {
    const std::size_t end = pos_ + s.size();
    if (end > max_record_length) return false;
    if (pos_ == rec_.size()) {  // at the end of the record
      rec_.append(s);
      pos_ = end;
      return true;
    }
    if (pos_ > rec_.size()) rec_.resize(pos_, ' ');
    if (end > rec_.size()) rec_.resize(end);
    std::memcpy(rec_.data() + pos_, s.data(), s.size());
    pos_ = end;
    return true;
  }
  void right(int n) { pos_ += static_cast<std::size_t>(n); }
  void left(int n) { pos_ = static_cast<std::size_t>(n) > pos_ ? 0 : pos_ - static_cast<std::size_t>(n); }
  void column(int c) { pos_ = static_cast<std::size_t>(c - 1); }
  void end() {
    out_.push_back(rec_);
    rec_.clear();
    pos_ = 0;
  }

 private:
  std::vector<std::string>& out_;
  std::string rec_;
  std::size_t pos_ = 0;
};

// ---------------------------------------------------------------------------
// Input editors

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The characters of a numeric field: leading blanks dropped, other blanks
// dropped (BN) or zeros (BZ).
void clean_field(std::string_view f, bool bz, std::string& out) {
  out.clear();
  std::size_t i = 0;
  while (i < f.size() && is_blank(f[i])) ++i;
  for (; i < f.size(); ++i) {
    if (is_blank(f[i])) {
      if (bz) out.push_back('0');
    } else {
      out.push_back(f[i]);
    }
  }
}

bool ieq(std::string_view a, std::string_view lower_b) {
  if (a.size() != lower_b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower_b[i]) return false;
  return true;
}

// The number in text: implied decimals d when there is no point; the scale
// factor k divides a value without exponent by 10**k.
template <class T>
int real_from(std::string_view text, int implied_d, int k, bool strict, T& value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool neg = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  const std::string_view rest = text.substr(i);
  if (ieq(rest, "inf") || ieq(rest, "infinity")) {
    value = neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return 0;
  }
  if (ieq(rest, "nan") || (rest.size() > 4 && ieq(rest.substr(0, 4), "nan(") && rest.back() == ')')) {
    value = std::numeric_limits<T>::quiet_NaN();
    return 0;
  }
  std::string& dg = scratch().num;
  dg.clear();
  bool point = false, any = false;
  long exp10 = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (is_digit(c)) {
      any = true;
      if (c == '0' && dg.empty()) {
        if (point) --exp10;
        continue;
      }
      dg.push_back(c);
      if (point) --exp10;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  bool has_exp = false;
  if (i < n) {
    const char c = lower(text[i]);
    if (c == 'e' || c == 'd' || c == 'q') ++i;
    else if (c != '+' && c != '-')
      return ioerr_bad_real;
    bool eneg = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) eneg = text[i++] == '-';
    if (i >= n) return ioerr_bad_real;
    long ev = 0;
    for (; i < n; ++i) {
      if (!is_digit(text[i])) return ioerr_bad_real;
      if (ev < 100000000) ev = ev * 10 + (text[i] - '0');
    }
    exp10 += eneg ? -ev : ev;
    has_exp = true;
  }
  if (!any) {
    if (strict) return ioerr_bad_real;
    value = 0;
    return 0;
  }
  if (!point) exp10 -= implied_d;
  if (!has_exp) exp10 -= k;
  if (dg.empty()) {
    value = neg ? -T(0) : T(0);
    return 0;
  }
  const long mag = exp10 + static_cast<long>(dg.size());  // value ~ 0.dg x 10**mag
  T r;
  if (mag > 5000) {
    r = std::numeric_limits<T>::infinity();
  } else if (mag < -5000) {
    r = 0;
  } else {
    dg.push_back('e');
    char eb[24];
    const auto er = std::to_chars(eb, eb + sizeof eb, exp10);
    dg.append(eb, er.ptr);
    const auto res = std::from_chars(dg.data(), dg.data() + dg.size(), r, std::chars_format::scientific);
    if (res.ec == std::errc::result_out_of_range) r = mag > 0 ? std::numeric_limits<T>::infinity() : T(0);
    else if (res.ec != std::errc())
      return ioerr_bad_real;
  }
  value = neg ? -r : r;
  return 0;
}

template <class U>
int integer_from(std::string_view text, U& value) {
  std::size_t i = 0;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) neg = text[i++] == '-';
  if (i >= text.size()) return ioerr_bad_integer;
  using UU = std::make_unsigned_t<U>;
  const UU limit = neg ? UU(UU(std::numeric_limits<U>::max()) + 1u) : UU(std::numeric_limits<U>::max());
  UU mag = 0;
  bool over = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (!is_digit(c)) return ioerr_bad_integer;
    const UU dgt = static_cast<UU>(c - '0');
    if (mag > (limit - dgt) / 10) over = true;
    else
      mag = static_cast<UU>(mag * 10 + dgt);
  }
  if (over) return ioerr_integer_overflow;
  value = neg ? static_cast<U>(UU(0) - mag) : static_cast<U>(mag);
  return 0;
}

template <class U>
int hex_from(std::string_view text, U& value) {
  using UU = std::make_unsigned_t<U>;
  UU bits = 0;
  int nd = 0;
  for (char c : text) {
    int h;
    const char l = lower(c);
    if (is_digit(c)) h = c - '0';
    else if (l >= 'a' && l <= 'f')
      h = l - 'a' + 10;
    else
      return ioerr_bad_integer;
    if (bits == 0 && h == 0) continue;
    if (++nd > static_cast<int>(2 * sizeof(UU))) return ioerr_integer_overflow;
    bits = static_cast<UU>((bits << 4) | static_cast<UU>(h));
  }
  value = static_cast<U>(bits);
  return 0;
}

struct InModes {
  int scale = 0;
  bool bz = false;
};

// Reads one item (or one part of a complex) from its field.
class Reader {
 public:
  Reader(const Node& nd, const InModes& md, std::string_view field) : nd_(nd), md_(md), f_(field) {}

  int operator()(std::int32_t* p) { return integer(*p); }
  int operator()(std::int64_t* p) { return integer(*p); }
  int operator()(float* p) { return real(*p); }
  int operator()(double* p) { return real(*p); }
  int operator()(bool* p) {
    if (nd_.letter != 'L' && nd_.letter != 'G') return ioerr_format_item_mismatch;
    std::size_t i = 0;
    while (i < f_.size() && is_blank(f_[i])) ++i;
    if (i < f_.size() && f_[i] == '.') ++i;
    if (i >= f_.size()) return ioerr_bad_logical;
    const char c = lower(f_[i]);
    if (c == 't') *p = true;
    else if (c == 'f')
      *p = false;
    else
      return ioerr_bad_logical;
    return 0;
  }
  int operator()(std::string* p) {
    if (nd_.letter != 'A' && nd_.letter != 'G') return ioerr_format_item_mismatch;
    const std::size_t len = p->size();
    if (f_.size() >= len) assign(*p, f_.substr(f_.size() - len));
    else
      assign(*p, f_);
    return 0;
  }
  int operator()(std::complex<float>*) { return ioerr_format_item_mismatch; }  // split by the caller
  int operator()(std::complex<double>*) { return ioerr_format_item_mismatch; }

 private:
  template <class U>
  int integer(U& v) {
    if (nd_.letter != 'I' && nd_.letter != 'G' && nd_.letter != 'Z') return ioerr_format_item_mismatch;
    std::string& c = scratch().field;
    clean_field(f_, md_.bz, c);
    if (c.empty()) {
      v = 0;
      return 0;
    }
    return nd_.letter == 'Z' ? hex_from(c, v) : integer_from(c, v);
  }
  template <class T>
  int real(T& v) {
    switch (nd_.letter) {
      case 'F':
      case 'E':
      case 'D':
      case 'S':
      case 'N':
      case 'G': break;
      default: return ioerr_format_item_mismatch;
    }
    std::string& c = scratch().field;
    clean_field(f_, md_.bz, c);
    if (c.empty()) {
      v = 0;
      return 0;
    }
    return real_from(c, nd_.d, md_.scale, false, v);
  }

  const Node& nd_;
  const InModes& md_;
  std::string_view f_;
};

// The real or the imaginary part of a complex target.
template <class C>
InRef part_ref(C* p, int part) {
  using T = typename C::value_type;
  return InRef(&reinterpret_cast<T(&)[2]>(*p)[part]);
}

}  // namespace

// ---------------------------------------------------------------------------
// Engines

int format_output(std::string_view fmt, const OutList& items, std::vector<std::string>& out, bool* leave_open) {
  const auto fp = cached_format(fmt);
  const Format& f = *fp;
  if (leave_open) *leave_open = false;
  if (f.status != 0) return f.status;
  const std::vector<OutItem>& it = items.items();
  std::size_t item = 0;
  int part = 0;
  Modes md;
  OutRecord rec(out);
  Cursor cur(f);
  bool data_seen = false;
  std::string& field = scratch().fld_in;
  for (;;) {
    const Node* nd = cur.next();
    if (nd == nullptr) {
      if (cur.exhausted()) return ioerr_bad_format;
      if (item >= it.size()) break;
      if (!data_seen) return ioerr_no_format_item;
      rec.end();
      cur.revert();
      data_seen = false;
      continue;
    }
    switch (nd->op) {
      case Op::data: {
        if (item >= it.size()) goto done;
        data_seen = true;
        field.clear();
        Writer wr(*nd, md, field);
        const OutItem& v = it[item];
        int r;
        if (const auto* c = std::get_if<std::complex<float>>(&v)) {
          r = wr(part == 0 ? c->real() : c->imag());
          if (++part == 2) part = 0, ++item;
        } else if (const auto* c2 = std::get_if<std::complex<double>>(&v)) {
          r = wr(part == 0 ? c2->real() : c2->imag());
          if (++part == 2) part = 0, ++item;
        } else {
          r = std::visit(
              [&](auto x) -> int {
                if constexpr (std::is_same_v<decltype(x), std::complex<float>> ||
                              std::is_same_v<decltype(x), std::complex<double>>) {
                  return 0;
                } else {
                  return wr(x);
                }
              },
              v);
          ++item;
        }
        if (r != 0) return r;
        if (!rec.put(field)) return ioerr_bad_format;
        break;
      }
      case Op::colon:
        if (item >= it.size()) goto done;
        break;
      case Op::literal:
        if (!rec.put(nd->text)) return ioerr_bad_format;
        break;
      case Op::x: rec.right(nd->n); break;
      case Op::t: rec.column(nd->n); break;
      case Op::tl: rec.left(nd->n); break;
      case Op::slash:
        for (int i = 0; i < nd->n; ++i) rec.end();
        break;
      case Op::scale: md.scale = nd->n; break;
      case Op::sp: md.plus = true; break;
      case Op::ss:
      case Op::s: md.plus = false; break;
      case Op::bn:
      case Op::bz:
      case Op::dollar:
      case Op::group_begin:
      case Op::group_end: break;
    }
  }
done:
  rec.end();
  if (leave_open) *leave_open = f.dollar;
  return 0;
}

int format_input(RecordSource& src, std::string_view fmt, const InList& items, InputKind kind) {
  const auto fp = cached_format(fmt);
  const Format& f = *fp;
  if (f.status != 0) return f.status;
  std::string rec;
  int r = src.next(rec);
  if (r != 0) return r;
  const std::vector<InRef>& it = items.items();
  std::size_t item = 0;
  int part = 0;
  InModes md;
  Cursor cur(f);
  bool data_seen = false;
  int pending = 0;  // records to move on before the next field
  std::size_t pos = 0;
  std::string& fld = scratch().fld_in;
  for (;;) {
    const Node* nd = cur.next();
    if (nd == nullptr) {
      if (cur.exhausted()) return ioerr_bad_format;
      if (item >= it.size()) break;
      if (!data_seen) return ioerr_no_format_item;
      ++pending;
      pos = 0;
      cur.revert();
      data_seen = false;
      continue;
    }
    switch (nd->op) {
      case Op::data: {
        if (item >= it.size()) goto done;
        data_seen = true;
        for (; pending > 0; --pending) {
          r = src.next(rec);
          if (r != 0) return r;
        }
        InRef ref = it[item];
        bool cplx = false;
        if (auto* c = std::get_if<std::complex<float>*>(&ref)) {
          ref = part_ref(*c, part);
          cplx = true;
        } else if (auto* c2 = std::get_if<std::complex<double>*>(&ref)) {
          ref = part_ref(*c2, part);
          cplx = true;
        }
        std::size_t w = static_cast<std::size_t>(nd->w);
        if (nd->letter == 'A' && !nd->has_w) {
          const auto* sp = std::get_if<std::string*>(&ref);
          w = sp ? (*sp)->size() : 0;
        }
        // The field stops at the end of the record: the blanks that pad a
        // short record are not characters of the field (BZ does not make
        // them zeros, A does not take them).
        std::size_t end = rec.size();
        if (kind == InputKind::scalar && nd->letter == 'A') end = static_cast<std::size_t>(len_trim(rec));
        fld.assign(pos < end ? std::string_view(rec).substr(pos, std::min(w, end - pos)) : std::string_view());
        pos += w;
        Reader rd(*nd, md, fld);
        r = std::visit(rd, ref);
        if (r != 0) return r;
        if (cplx) {
          if (++part == 2) part = 0, ++item;
        } else {
          ++item;
        }
        break;
      }
      case Op::colon:
        if (item >= it.size()) goto done;
        break;
      case Op::literal: return ioerr_bad_format;
      case Op::x: pos += static_cast<std::size_t>(nd->n); break;
      case Op::t: pos = static_cast<std::size_t>(nd->n - 1); break;
      case Op::tl: pos = static_cast<std::size_t>(nd->n) > pos ? 0 : pos - static_cast<std::size_t>(nd->n); break;
      case Op::slash:
        pending += nd->n;
        pos = 0;
        break;
      case Op::scale: md.scale = nd->n; break;
      case Op::bn: md.bz = false; break;
      case Op::bz: md.bz = true; break;
      case Op::sp:
      case Op::ss:
      case Op::s:
      case Op::dollar:
      case Op::group_begin:
      case Op::group_end: break;
    }
  }
done:
  // A unit ends up after the record the last "/" stepped to.
  if (kind == InputKind::unit)
    for (; pending > 0; --pending)
      if (src.next(rec) != 0) break;
  return 0;
}

int SpanSource::next(std::string& record) {
  if (i_ >= recs_.size()) return iostat_end;
  record = recs_[i_++];
  return 0;
}

template <class T>
int parse_real(std::string_view text, T& value, bool strict) {
  return real_from(text, 0, 0, strict, value);
}
template int parse_real<float>(std::string_view, float&, bool);
template int parse_real<double>(std::string_view, double&, bool);

template <class T>
int parse_integer(std::string_view text, T& value) {
  return integer_from(text, value);
}
template int parse_integer<std::int32_t>(std::string_view, std::int32_t&);
template int parse_integer<std::int64_t>(std::string_view, std::int64_t&);

template <class T>
void list_real(T v, std::string& out, bool complex_part) {
  constexpr int n = Digits<T>::list;
  constexpr int w = Digits<T>::list_width;
  constexpr int nb = Digits<T>::list_exp + 2;
  if (!std::isfinite(v)) return put_nonfinite(std::signbit(v), std::isnan(v), w, false, out);
  const int s = g_digits(std::fabs(v), n);
  if (s >= 0) {
    put_f(v, w - nb, n - s, 0, false, false, out);
    out.append(static_cast<std::size_t>(nb), ' ');
    return;
  }
  put_e(v, w, complex_part ? n : n - 1, Digits<T>::list_exp, 'S', 0, false, false, out);
}
template void list_real<float>(float, std::string&, bool);
template void list_real<double>(double, std::string&, bool);

std::size_t format_cache_size() {
  std::lock_guard lock(cache().m);
  return cache().map.size();
}
long format_parse_count() {
  std::lock_guard lock(cache().m);
  return cache().parses;
}

}  // namespace io_detail

// ---------------------------------------------------------------------------
// Public entry points

int check_format(std::string_view fmt, std::string* reason) {
  const auto f = io_detail::cached_format(fmt);
  if (reason) *reason = f->reason;
  return f->status;
}

int format_records(std::string_view fmt, const OutList& items, std::vector<std::string>& out) {
  return io_detail::format_output(fmt, items, out, nullptr);
}

std::string format_text(std::string_view fmt, const OutList& items) {
  std::vector<std::string> recs;
  io_detail::format_output(fmt, items, recs, nullptr);
  std::string s;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    if (i) s.push_back('\n');
    s += recs[i];
  }
  return s;
}

int read_formatted(std::span<const std::string> records, std::string_view fmt, const InList& items) {
  io_detail::SpanSource src(records);
  return io_detail::format_input(src, fmt, items, io_detail::InputKind::records);
}

int read_formatted(std::string_view record, std::string_view fmt, const InList& items) {
  const std::string one(record);
  io_detail::SpanSource src(std::span<const std::string>(&one, 1));
  return io_detail::format_input(src, fmt, items, io_detail::InputKind::scalar);
}

}  // namespace rt
