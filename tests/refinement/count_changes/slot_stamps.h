// Slot-coded values for the count-change tests: stamp(x, code) gives a
// field element a value that names its code, holds(x, code) tells whether
// it still does, whatever the element's type.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/ftext.h"
#include "refinement/state/profile_state.h"

namespace count_changes_test {

// std::string and std::vector meet this concept too, so stamp() has to test for them before its
// Range branch.
template <class T>
concept Range = requires(T& t) {
  std::begin(t);
  std::end(t);
};

template <class T>
struct Is_Vector : std::false_type {};
template <class T, class A>
struct Is_Vector<std::vector<T, A>> : std::true_type {};

template <class T>
struct Is_Fixed_Text : std::false_type {};
template <std::size_t N>
struct Is_Fixed_Text<rt::FixedText<N>> : std::true_type {};

// The code in printable characters, least significant first.
inline std::string code_text(int code, std::size_t n) {
  std::string s(n, ' ');
  // Each character is one base-90 digit shifted to 33..122: code 203 with n = 6 gives 23, 2, 0, 0,
  // 0, 0, so "8#!!!!". With n = 1, codes 90 apart look alike.
  for (std::size_t i = 0; i < n; ++i, code /= 90) s[i] = static_cast<char>(33 + code % 90);
  return s;
}

template <class T>
void stamp(T& x, int code) {
  if constexpr (std::is_same_v<T, bool>) {
    // Only the parity survives, so neighbouring slots differ but slots two apart do not.
    x = code % 2 == 1;
  } else if constexpr (std::is_same_v<T, char>) {
    x = code_text(code, 1)[0];
  } else if constexpr (std::is_arithmetic_v<T>) {
    x = static_cast<T>(code);
  } else if constexpr (std::is_same_v<T, std::string>) {
    // A string keeps its length, and an empty one gets six characters, so an emptied string never
    // passes holds().
    x = code_text(code, x.empty() ? 6 : x.size());
  } else if constexpr (Is_Fixed_Text<T>::value) {
    x = code_text(code, T::size());
  } else if constexpr (std::is_same_v<T, tessaro::Numerical_Profile>) {
    x.n_t = code;
    x.t.assign(2, static_cast<float>(code));
  } else if constexpr (Is_Vector<T>::value) {
    // As with strings, a vector that lost its elements fails holds(), because the stamped copy has
    // one.
    if (x.empty()) x.resize(1);
    for (auto& e : x) stamp(e, code);
  } else if constexpr (Range<T>) {
    for (auto& e : x) stamp(e, code);
  } else {
    static_assert(std::is_trivially_copyable_v<T>, "a record type the stamps do not know");
    auto* bytes = reinterpret_cast<unsigned char*>(&x);
    // The multiplier is odd, so distinct codes give distinct 32-bit words.
    const auto word = static_cast<std::uint32_t>(code) * 2654435761u;
    // Every byte is written, padding included, because same() compares records with memcmp.
    for (std::size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<unsigned char>(word >> (8 * (i % 4)));
  }
}

template <class T>
bool same(const T& a, const T& b) {
  if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string> || Is_Fixed_Text<T>::value) {
    return a == b;
  } else if constexpr (std::is_same_v<T, tessaro::Numerical_Profile>) {
    return a.n_t == b.n_t && a.t == b.t;
  } else if constexpr (Range<T>) {
    auto i = std::begin(a);
    auto j = std::begin(b);
    for (; i != std::end(a) && j != std::end(b); ++i, ++j)
      if (!same(*i, *j)) return false;
    // Ranges of different length are unequal even when one is a prefix of the other.
    return i == std::end(a) && j == std::end(b);
  } else {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
}

template <class T>
bool holds(const T& x, int code) {
  // Starting from a copy gives the expected value the lengths of x, which stamp() then fills.
  T expected = x;
  stamp(expected, code);
  return same(x, expected);
}

}  // namespace count_changes_test
