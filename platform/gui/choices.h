// The choices of radio groups and combo boxes as a model keeps them,
// without a toolkit (plat_gui_raster): a table from positions (from 1) to
// the model's codes, and the choice a control shows for a stored code.
// A choice keeps a stored code its control cannot show: the code stays as
// it was unless the user picks an entry of the control. Putting a choice
// into a control and taking the user's pick back: dialog_kit.h.
#pragma once

#include <climits>
#include <span>
#include <string_view>

namespace gui {

// A position of a radio group or combo box and the model code it stands
// for; no_code marks an entry that stands for no code (choosing it keeps
// the stored one).
struct Choice_Entry {
  int position;
  int code;
  std::string_view text;
};
inline constexpr int no_code = INT_MIN;

struct Choice {
  int position = 0;      // entry or button shown, from 1; 0 when none stands for the code
  int code = 0;          // the stored code the control was filled from
  bool changed = false;  // the user picked an entry
  // The user picks entry p.
  void pick(int p) {
    position = p;
    changed = true;
  }
};
// The position of code in table; 0 when the table does not hold it.
int choice_position(std::span<const Choice_Entry> table, int code);
// The control for a stored code; a code the table does not hold shows the
// resource's default position.
Choice show_choice(std::span<const Choice_Entry> table, int code, int default_position = 0);
// The code to store: the stored code while the user has not picked an
// entry; else the picked entry's code (an entry without code keeps the
// stored one).
int chosen_code(std::span<const Choice_Entry> table, const Choice& c);

}  // namespace gui
