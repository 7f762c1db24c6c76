// The three layouts of the main window's status bar, as plain records the
// screens hand to the window layer: the general one (date, time, Num Lock,
// Caps Lock and two 30 % parts for the cursor's X and Y), the
// point-selection one with the mouse help, and the cleared one. A
// three-part layout leaves records 4 to 6 as they were.
#pragma once

#include <array>
#include <string>

namespace curvane {

// What a part shows (the window layer's styles).
inline constexpr int status_num_lock = 1, status_caps_lock = 2, status_time = 4, status_date = 7, status_text = 12;

struct Status_Part {
  int code = 0;
  float portion = 0.0f;
  std::string text;
};
inline std::array<Status_Part, 6> status_bar{};
inline int nb_status_in_status_bar = 0;

void general_status_bar();
void new_status();
void clear_status();
// The 1-based parts that show the cursor's X and Y in the layout in use.
std::array<int, 2> cursor_parts();

}  // namespace curvane
