// Small operations of Panelo's interface (see utilities.h).
#include "panelo/utilities.h"

namespace panelo {

namespace {

// Plain text and calendar helpers without shared state: case conversion and integer formatting
// work on characters directly, and the day counts all rest on julian_day.
void convert_case(std::string& text, char from, char to) {
  std::size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  for (std::size_t i = 0; i < n; ++i)
    if (text[i] >= from && text[i] <= static_cast<char>(from + 25)) text[i] = static_cast<char>(text[i] - from + to);
}

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int year_length(int year) { return julian_day(Date{year, 12, 31}); }

}  // namespace

void lower_case(std::string& text) { convert_case(text, 'A', 'a'); }
void upper_case(std::string& text) { convert_case(text, 'a', 'A'); }

std::string left_integer_text(int value) {
  std::string s;
  // The wider type lets the smallest int be negated without overflow.
  long long m = value;
  if (m < 0) {
    s += '-';
    m = -m;
  }
  // Quotients by 10^9 ... 10, each after the first non-zero one a digit;
  // the last remainder the units.
  bool started = false;
  // For 305 the quotient at 100 is 3 and starts the output, so the 0 at 10 is written too; the
  // units follow.
  for (long long p = 1000000000; p >= 10; p /= 10) {
    const long long q = m / p;
    m %= p;
    if (q != 0) started = true;
    if (started) s += static_cast<char>('0' + q);
  }
  s += static_cast<char>('0' + m);
  s.resize(11, ' ');
  return s;
}

int julian_day(const Date& date) {
  static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int day = date.day;
  for (int m = 1; m < date.month && m <= 12; ++m) day += (m == 2 && leap_year(date.year)) ? 29 : lengths[m - 1];
  return day;
}

int day_difference(const Date& date1, const Date& date2) {
  int d = julian_day(date2) - julian_day(date1);
  // At most one of the two loops runs. From 30 December 2023 to 2 January 2024: 2 - 364 + 365 = 3.
  for (int y = date1.year; y < date2.year; ++y) d += year_length(y);
  for (int y = date2.year; y < date1.year; ++y) d -= year_length(y);
  return d;
}

}  // namespace panelo
