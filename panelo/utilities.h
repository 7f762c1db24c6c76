// Small operations of Panelo's interface: case conversion, integers as
// text, flag words, rectangles and accelerator entries, day counts.
#pragma once

#include <cstdint>
#include <string>

#include "panelo/records.h"

namespace panelo {

// Converts A-Z (a-z) in place, up to the last non-blank character.
void lower_case(std::string& text);
void upper_case(std::string& text);

// An 11-character text: the integer left-adjusted (a minus sign first for
// a negative value), blanks after it. Values from -2147483647 to 2147483647.
std::string left_integer_text(int value);

inline int hiword(std::int32_t value) { return static_cast<int>((static_cast<std::uint32_t>(value) >> 16) & 0xFFFF); }
inline int loword(std::int32_t value) { return static_cast<int>(static_cast<std::uint32_t>(value) & 0xFFFF); }
inline bool bit_is_set(int word, int bits) { return (word & bits) != 0; }
// add_bit_2 ... add_bit_10: the bitwise OR of the words.
template <class... Words>
constexpr int add_bits(int first, Words... rest) {
  return (first | ... | rest);
}
inline void clear_bit(int& word, int bits) { word &= ~bits; }
inline int auto_inc(int& counter) { return counter++; }

inline bool point_in_rect(const Rect& r, const Point& p) {
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}
inline bool rect_eq(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool rect_ne(const Rect& a, const Rect& b) { return !rect_eq(a, b); }
inline bool operator==(const Rect& a, const Rect& b) { return rect_eq(a, b); }
inline bool accel_eq(const Accel& a, const Accel& b) { return a.flags == b.flags && a.key == b.key && a.cmd == b.cmd; }
inline bool accel_ne(const Accel& a, const Accel& b) { return !accel_eq(a, b); }
inline bool operator==(const Accel& a, const Accel& b) { return accel_eq(a, b); }

// A date: year, month (1-12), day.
struct Date {
  int year = 0, month = 0, day = 0;
};
// The day number within the year (1 January is 1), Gregorian leap years.
int julian_day(const Date& date);
// Days from date1 to date2 (negative when date2 is earlier).
int day_difference(const Date& date1, const Date& date2);

}  // namespace panelo
