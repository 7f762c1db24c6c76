// The plot dialogs' shared rules on typed fields: the number text a
// numeric field opens with, the free-format reading of a field's first
// number, the default text of an empty field, the per-curve title, the
// log lines of a labelled value, the redraw and the services the plot
// drawing and the calculations give the dialogs (hooks, empty until
// their parts install them).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace curvane {

// The value in its shortest form: rounded to a whole number when it has
// no significant decimals (at most 8), else in fixed point with them, the
// decimals being those of the shortest text that gives the value back.
std::string transf_variable_text_formate(float value);

// The field's first number in free format (ending at a blank, a comma or
// the end of the text); none for an empty text or one that does not
// begin with a number.
std::optional<float> read_real_field(std::string_view text);
std::optional<int> read_integer_field(std::string_view text);
// The text, or the fallback when it holds only blanks.
std::string or_default(std::string_view text, std::string_view fallback);

// The index right-aligned in 3 columns, "- " and the pattern's title
// without its trailing blanks.
std::string curve_title(int k);

// 18 blanks, the label and the value in 10 columns with 4 decimals, to
// the log when the log option is on.
void log_value_line(std::string_view label, float value);
// A line to the log when the log option is on.
void log_line(std::string_view text);

// The whole plot redrawn (through the shell's hook).
void dessin();

// What the plot drawing and the calculations give the dialogs; each does
// nothing while empty.
struct Plot_Hooks {
  // The difference curve's offset and the heights of the reflection marks
  // for the X window shown.
  std::function<void()> position_y3y4;
  // The Y limits of the displayed patterns inside the X window.
  std::function<void()> calcul_yextrema_range;
  // The guide-text window shows the section from the start key up to the
  // end key; the guide window closed.
  std::function<void(std::string_view start, std::string_view end)> curvane_ins_text;
  std::function<void()> close_guide_window;
};
inline Plot_Hooks plot_hooks;

}  // namespace curvane
