// The console forms of the library's message routines: what the windowed
// programs show as information, question and error boxes, the console
// programs write as lines on the screen (or on a unit of the caller) and
// answer from the keyboard.
#pragma once

#include <optional>
#include <string_view>

namespace klvr_console_messages {

// The character read by question_message_console, kept for its caller.
inline char question_answer = ' ';

// " => " and the whole text (trailing blanks included) as one line on the
// unit, 6 when absent.
void write_info_window_console(std::string_view text, std::optional<int> unit = std::nullopt);
// One line on the screen: a blank text gives two blanks, a text with "=" in
// its first or second character is written as it is, any other after " =>";
// trailing blanks removed.
void info_message_console(std::string_view text);
// A line of one blank, then the text (when present) without a line end, then
// one character from the keyboard into question_answer (a blank for an empty
// line or the end of the input).
void question_message_console(std::optional<std::string_view> text = std::nullopt);
// The text without trailing blanks as one line on the screen.
void plain_message_console(std::string_view text);
// " => Error in Subroutine: " + routine (when given) and " => Message Error: "
// + text on the unit (6 when absent); when fatal is true, " => Fatal error:
// the program stops here.", a prompt for Enter on the screen, and the
// program stops.
void error_box_console(std::string_view text, std::optional<int> unit = std::nullopt,
                       std::optional<std::string_view> routine = std::nullopt,
                       std::optional<bool> fatal = std::nullopt);

}  // namespace klvr_console_messages
