// The hooks through which Curvane's model reaches its screens: a message
// box, a line of the log window, and the savers of the close that belong
// to later parts of the program. The screens set them at start-up
// (install_screen_hooks); a hook left empty does nothing (a box then
// answers OK, or Yes to a question). Tests set recording hooks.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace curvane {

// Message-box styles and answers (the window layer's numbers).
inline constexpr int box_ok = 0, box_yes_no = 4, box_icon_stop = 0x10, box_icon_question = 0x20,
                     box_icon_exclamation = 0x30, box_icon_information = 0x40;
inline constexpr int answer_ok = 1, answer_yes = 6, answer_no = 7;

struct Shell_Hooks {
  // A modal box: its text, caption and style; the answer.
  std::function<int(std::string_view text, std::string_view caption, int style)> box;
  // One line of the log window (made when it is missing), then the window
  // brought to the front.
  std::function<void(std::string_view line)> log_window_line;
  // The close's savers of selected points and the plot description
  // (last.pgf in the program folder).
  std::function<void()> save_background_points, save_selected_points;
  std::function<void(const std::string& path)> save_last_pgf;
  // The full reset after another settings file is chosen (windows closed,
  // the model's reset_state); the model's part alone when empty.
  std::function<void()> full_reset;
  // The redraw of the whole plot from the current state (nothing while empty).
  std::function<void()> dessin;
};
inline Shell_Hooks shell_hooks;

// The box through the hook (OK, or Yes for a question, when it is empty).
int message_box(std::string_view text, std::string_view caption, int style = box_ok);

}  // namespace curvane
