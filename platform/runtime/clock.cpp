// The wall clock with its test clock (see clock.h).
#include "platform/runtime/clock.h"

namespace rt {

namespace {
std::optional<DateTime>& test_clock() {
  static std::optional<DateTime> value;
  return value;
}
}  // namespace

DateTime local_now() { return test_clock() ? *test_clock() : date_and_time(); }

void set_test_clock(std::optional<DateTime> value) { test_clock() = value; }

int weekday(int year, int month, int day) {
  static constexpr int shift[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + shift[(month - 1) % 12] + day) % 7;
}

}  // namespace rt
