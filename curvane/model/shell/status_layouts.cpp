/*
 * Fills the shared status_bar in a six-part general layout or a three-part one, with
 * nb_status_in_status_bar telling how many parts count; cursor_parts reads that number to find the
 * last two.
 */
#include "curvane/model/shell/status_layouts.h"

namespace curvane {

void general_status_bar() {
  status_bar = {Status_Part{status_date, 0.1f, ""}, Status_Part{status_time, 0.1f, ""},
                Status_Part{status_num_lock, 0.1f, ""}, Status_Part{status_caps_lock, 0.1f, ""},
                Status_Part{status_text, 0.3f, " "}, Status_Part{status_text, 0.3f, " "}};
  nb_status_in_status_bar = 6;
}

void new_status() {
  status_bar[0] = {status_text, 0.5f, "Mouse: Left : select point / Right: Valid & exit"};
  status_bar[1] = {status_text, 0.25f, " "};
  status_bar[2] = {status_text, 0.25f, " "};
  nb_status_in_status_bar = 3;
}

void clear_status() {
  status_bar[0] = {status_text, 0.5f, " "};
  status_bar[1] = {status_text, 0.25f, " "};
  status_bar[2] = {status_text, 0.25f, " "};
  nb_status_in_status_bar = 3;
}

// Parts are numbered from 1, so part 2 is status_bar[1].
std::array<int, 2> cursor_parts() {
  if (nb_status_in_status_bar == 6) return {5, 6};
  return {2, 3};
}

}  // namespace curvane
