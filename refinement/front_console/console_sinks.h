// The console bodies of the engine's sinks and hooks.
//
// Message lines go to message_unit (6, the screen, or the log file on 34)
// by the prefix rule with the prefix " => "; value lines go there too, the
// real in a fixed field of 16 columns with 4 decimals; answers are read from
// the keyboard (unit 5); the live-plot hook does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaro {

// One line by the prefix rule on message_unit.
void console_message_writer(std::string_view text);
// The same line; a non-zero flag then ends the program without a further
// message.
void console_stop_warning(std::string_view text, std::int32_t& flag);
// Blanks the text, then reads one line from the keyboard into it (cut to
// the text's length). The end of the input leaves it blank.
void console_read_answer(std::string& text);
// The console writer of message_with_values: one record on message_unit.
void console_value_writer(std::string_view text, std::int32_t ivalue, float rvalue, std::int32_t kind);
// The hooks of the cycles: nothing to draw, no stop-request file to read
// (a stop asked for by a signal ends the run there).
void console_plot_stub(std::int32_t& cycle);
void console_stop_request_stub(std::int32_t& cycle);

// Installs the bodies above behind the engine's sink names.
void install_console_sinks();

}  // namespace tessaro
