// The windowed bodies of the engine's message sinks, the error box of the
// front end and the options dialog of sequential mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaro {

// The text pane that receives message lines while message_unit is 6 (set by
// the main program when it splits its window).
inline int text_window = -1;

// Installs the windowed line writer, value writer, stop/warning box and
// prompt answer behind the engine's sinks (done once at start).
void install_window_sinks();

// The bodies themselves (what install_window_sinks installs).
void window_line_body(std::string_view text);
void window_values_body(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind);
void window_stop_body(std::string_view text, std::int32_t stop);
void window_answer_body(std::string& answer, std::int32_t flag);

// One line to the text pane as it is (no prefix), or to the screen unit
// while no pane is open.
void text_pane_line(std::string_view line);

// The line of message_with_values as the windowed build writes it: prefix,
// text, then the integer in 8 columns and/or the real in general editing of
// width 12; never cut, however long.
std::string window_value_line(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind);

// An error box titled "Error Message", or by the given title (at most 80
// characters); returns when it is closed.
void error_message_box(std::string_view text, std::optional<std::string_view> title = std::nullopt);

// Dialog 101: clears every output (blanks, zeros, false), shows the dialog
// and, when it is left with OK, reads its fields. The texts keep their
// declared lengths (their sizes on entry).
void sequential_dialog(std::string& code, std::string& data_code, std::string& extension, std::int32_t& first,
                       std::int32_t& last, bool& save_prf, bool& save_hkl, bool& save_mic_str_siz, bool& save_dis,
                       bool& save_calc);

}  // namespace tessaro
