// Console forms of the library's message routines.
#include "library/console_messages/console_messages.h"

#include <string>

#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "platform/runtime/units.h"

namespace klvr_console_messages {

namespace {

// Writes messages to the screen or to a unit of the caller and takes one-character answers from
// the keyboard. A question leaves its answer in the shared question_answer, which the next
// question overwrites, so a caller must read it before asking again. A fatal error box uses the
// same keyboard read to wait, then ends the program instead of returning.
constexpr int screen_unit = 6;
constexpr int keyboard_unit = 5;

// One character answer: the first character of the next line, a blank for
// an empty line or at the end of the input.
char read_character() {
  std::string line;
  // A failed read, an empty line and a typed blank all give the same answer; of "yes" only "y" is
  // kept.
  if (rt::read_record(keyboard_unit, line) != 0 || line.empty()) return ' ';
  return line[0];
}

}  // namespace

void write_info_window_console(std::string_view text, std::optional<int> unit) {
  rt::write_record(unit.value_or(screen_unit), " => " + std::string(text));
}

void info_message_console(std::string_view text) {
  const std::string_view t = rt::trim(text);
  std::string line;
  // The empty case must come first, since the next test reads text[0].
  if (t.empty()) line = "  ";
  else if (text[0] == '=' || (text.size() > 1 && text[1] == '='))
    line = std::string(t);
  else
    line = " =>" + std::string(t);
  rt::write_record(screen_unit, line);
}

void question_message_console(std::optional<std::string_view> text) {
  rt::write_record(screen_unit, " ");
  if (text) rt::write_partial(screen_unit, *text);
  question_answer = read_character();
}

void plain_message_console(std::string_view text) { rt::write_record(screen_unit, rt::trim(text)); }

void error_box_console(std::string_view text, std::optional<int> unit, std::optional<std::string_view> routine,
                       std::optional<bool> fatal) {
  const int u = unit.value_or(screen_unit);
  if (routine) rt::write_record(u, " => Error in Subroutine: " + std::string(rt::trim(*routine)));
  rt::write_record(u, " => Message Error: " + std::string(rt::trim(text)));
  if (fatal.value_or(false)) {
    rt::write_record(u, " => Fatal error: the program stops here.");
    // The prompt goes to the screen even when the messages went to another unit, and the character
    // read is discarded.
    rt::write_record(screen_unit, "");
    rt::write_partial(screen_unit, " => Press <enter> to finish ");
    read_character();
    rt::stop_program(1);
  }
}

}  // namespace klvr_console_messages
