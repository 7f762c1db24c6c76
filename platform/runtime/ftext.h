// Fixed-length, blank-padded texts.
//
// A text of declared length n is a std::string of size n, padded with
// blanks (the space character only). These helpers give the operations of
// such texts: assignment that cuts or pads, trimmed length, trimming,
// left/right adjustment, blank-padded comparison and substring access with
// 1-based inclusive positions.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// A new text of declared length n holding s, cut or blank-padded.
inline std::string ftext(std::size_t n, std::string_view s = {}) {
  std::string r(n, ' ');
  std::copy_n(s.begin(), std::min(n, s.size()), r.begin());
  return r;
}

// dst = src, keeping dst's declared length (cut or pad).
inline void assign(std::string& dst, std::string_view src) {
  const std::size_t n = dst.size();
  const std::size_t k = std::min(n, src.size());
  std::copy_n(src.begin(), k, dst.begin());
  std::fill(dst.begin() + static_cast<std::ptrdiff_t>(k), dst.end(), ' ');
}

// Position of the last non-blank character (0 for an all-blank text).
constexpr int len_trim(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return static_cast<int>(n);
}

// The text without its trailing blanks.
constexpr std::string_view trim(std::string_view s) { return s.substr(0, static_cast<std::size_t>(len_trim(s))); }

// Leading blanks moved to the end; same declared length.
inline std::string adjustl(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return ftext(s.size(), s.substr(i));
}

// Trailing blanks moved to the front; same declared length.
inline std::string adjustr(std::string_view s) {
  const std::size_t t = static_cast<std::size_t>(len_trim(s));
  std::string r(s.size(), ' ');
  std::copy_n(s.begin(), t, r.begin() + static_cast<std::ptrdiff_t>(s.size() - t));
  return r;
}

// Comparison as of blank-padded texts: the shorter is padded with blanks.
inline int compare_padded(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
    const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}
inline bool eq_padded(std::string_view a, std::string_view b) { return compare_padded(a, b) == 0; }

// Characters i to j (1-based, inclusive); empty when j < i.
inline std::string_view sub(std::string_view s, int i, int j) {
  if (j < i) return {};
  return s.substr(static_cast<std::size_t>(i - 1), static_cast<std::size_t>(j - i + 1));
}

// Overwrite characters i..j (1-based) of s with v, cut or blank-padded to
// the width of the range.
inline void set_sub(std::string& s, int i, int j, std::string_view v) {
  if (j < i) return;
  const std::size_t w = static_cast<std::size_t>(j - i + 1);
  for (std::size_t k = 0; k < w; ++k) s[static_cast<std::size_t>(i - 1) + k] = k < v.size() ? v[k] : ' ';
}

// 1-based position of the first occurrence of t in s (0 when absent);
// with back, of the last one. An empty t is found at 1 (or len+1 with back).
inline int index(std::string_view s, std::string_view t, bool back = false) {
  const std::size_t p = back ? s.rfind(t) : s.find(t);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// 1-based position of the first character of s that is in set (scan) or
// not in set (verify); 0 when none. With back, of the last one.
inline int scan(std::string_view s, std::string_view set, bool back = false) {
  const std::size_t p = back ? s.find_last_of(set) : s.find_first_of(set);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}
inline int verify(std::string_view s, std::string_view set, bool back = false) {
  const std::size_t p = back ? s.find_last_not_of(set) : s.find_first_not_of(set);
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// A fixed-length field of a record type: N characters, blank-padded, with
// value semantics and cheap copies. Converts to std::string_view. Every
// operation is constexpr, so constant rows of record types can hold texts.
template <std::size_t N>
struct FixedText {
  std::array<char, N> c;
  constexpr FixedText() { c.fill(' '); }
  constexpr FixedText(std::string_view s) { *this = s; }  // NOLINT: implicit on purpose
  // From a literal or any NUL-terminated text, so that a braced row of a
  // record type can give its text fields as literals.
  constexpr FixedText(const char* s) { *this = std::string_view(s); }  // NOLINT: implicit on purpose
  constexpr FixedText& operator=(std::string_view s) {
    const std::size_t k = std::min(N, s.size());
    std::copy_n(s.begin(), k, c.begin());
    std::fill(c.begin() + static_cast<std::ptrdiff_t>(k), c.end(), ' ');
    return *this;
  }
  constexpr FixedText& operator=(const char* s) { return *this = std::string_view(s); }
  constexpr std::string_view view() const { return {c.data(), N}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }
  constexpr std::string_view trimmed() const { return trim(view()); }
  constexpr char& operator[](std::size_t i) { return c[i]; }
  constexpr char operator[](std::size_t i) const { return c[i]; }
  static constexpr std::size_t size() { return N; }
  friend constexpr bool operator==(const FixedText& a, const FixedText& b) { return a.c == b.c; }
};

}  // namespace rt
