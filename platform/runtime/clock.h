// The wall clock of the windowed layers (status-bar clocks and the times
// their timers wait for), with a test clock: while one is set, local_now
// gives its fixed value, so that tests see the texts of known times.
#pragma once

#include <optional>

#include "platform/runtime/system.h"

namespace rt {

// The local date and time now, or the test clock's.
DateTime local_now();
// Sets the test clock (none: the real clock again).
void set_test_clock(std::optional<DateTime> value);
// Day of the week, 0 Sunday to 6 Saturday, of a date of the Gregorian
// calendar.
int weekday(int year, int month, int day);

}  // namespace rt
