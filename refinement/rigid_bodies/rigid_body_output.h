// Writing helpers of the rigid-body sources: formatted lines on the output
// listing (unit 7), the summary (unit 8) and the screen, and the stop of a
// set-up that meets bad input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/stop.h"
#include "refinement/sinks.h"

namespace tessaro::rigid_output {

inline constexpr int listing_unit = 7, summary_unit = 8;

inline void put(int unit, std::string_view f, const rt::OutList& items) { rt::write_formatted(unit, f, items); }
// Every record of the format goes to the screen through the message writer.
inline void screen(std::string_view f, const rt::OutList& items) {
  std::vector<std::string> records;
  rt::format_records(f, items, records);
  for (const std::string& r : records) window_message_writer(r);
}
inline void both(std::string_view f, const rt::OutList& items) {
  screen(f, items);
  put(listing_unit, f, items);
}

// The lines of a stop: the screen lines, then a line naming the phase and
// the atom, then the stop text (exit status 1).
[[noreturn]] inline void stop_with(const std::vector<std::string>& lines, int phase, std::string_view atom,
                                   std::string_view stop_text) {
  for (const std::string& l : lines) window_message_writer(l);
  if (!atom.empty())
    window_message_writer(" => Rigid-body phase " + std::to_string(phase) + ", atom " + std::string(rt::trim(atom)));
  else
    window_message_writer(" => Rigid-body phase " + std::to_string(phase));
  stop_warning_box(stop_text, 1);
  rt::stop_program(1);
}

}  // namespace tessaro::rigid_output
