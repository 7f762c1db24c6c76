// The library's message windows for the windowed programs: information,
// warning, error, question and stop boxes, and the appended "Info Window".
// The three reporting boxes can copy their message, framed, into an open
// unit of the caller. Console programs use their own writers instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace klvr_message_windows {

// Handle of the Info Window, -1 while it is closed.
inline int info_window_handle = -1;
inline bool info_window_open = false;
// Titles of the last question and stop boxes (80 characters, blank-padded).
inline std::string question_title(80, ' ');
inline std::string stop_title(80, ' ');

void info_box(std::string_view text, std::optional<int> unit = std::nullopt);
void warning_box(std::string_view text, std::optional<int> unit = std::nullopt);
// With a unit and fatal true the program stops after the lines are written;
// without a unit fatal is not looked at.
void error_box(std::string_view text, std::optional<int> unit = std::nullopt,
               std::optional<std::string_view> routine = std::nullopt, std::optional<bool> fatal = std::nullopt);
// Yes/No boxes; the pressed button is read from gui::last_answer() (1 Yes,
// 2 No).
void question_box(std::string_view text, std::optional<std::string_view> title = std::nullopt);
void stop_box(std::string_view text, std::optional<std::string_view> title = std::nullopt);

// Appends one line to the Info Window, opening it first when it is closed
// (half the screen high, with its text view). The mode of the opening call
// chose between two editor settings of the older toolkit; here every mode
// opens the same view, so a mode other than 0 and 1 loses no line. The main
// window is the current window again afterwards.
void write_info_window(std::string_view text, std::optional<int> mode = std::nullopt);
void close_info_window();

}  // namespace klvr_message_windows
