/*
 * Writes the log to two places, the file and the window, and builds its opening lines.
 * write_log_file prepares one list of lines for each place, since the file's lines carry a leading
 * blank that the window's lack. opening_lines only returns its text; writing it is left to the
 * caller.
 */
#include "curvane/model/shell/log_file.h"

#include <fstream>

#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

bool append_failure_said = false;

// A line of the box's frame: " *", the text centred in 40 columns, "*".
std::string frame_line(std::string_view text) {
  // "Curvane" has 7 characters, so 16 blanks go before it and the resize adds 17 after. The text
  // must fit in the 40 columns, or the left margin turns negative.
  const int inner = 40;
  const int left = (inner - static_cast<int>(text.size())) / 2;
  std::string s = " *" + std::string(static_cast<std::size_t>(left), ' ') + std::string(text);
  s.resize(2 + inner, ' ');
  return s + "*";
}

}  // namespace

void reset_log_file_state() { append_failure_said = false; }

void write_log_file(std::string_view text) {
  const std::string trimmed(rt::trim(text));
  std::vector<std::string> file_lines, window_lines;
  if (trimmed.empty()) {
    file_lines = {" "};
    window_lines = {""};
  } else if (text.front() == '>') {
    // The ">" is looked for in the untrimmed text, so a blank before it makes an ordinary line.
    file_lines = {" ", " " + trimmed};
    window_lines = {"", trimmed};
  } else {
    file_lines = {" " + trimmed};
    window_lines = {trimmed};
  }
  // Opened anew for each call and closed on return, so no stream is held between lines.
  std::ofstream out(log_file_name, std::ios::app | std::ios::binary);
  if (out) {
    for (const std::string& l : file_lines) out << l << '\n';
  } else if (!append_failure_said) {
    // Set before the box opens, so a line logged while the box is up does not raise a second one.
    append_failure_said = true;
    message_box(" The log file " + log_file_name + " cannot be opened for appending: the log goes on in its window only",
                message_caption);
  }
  if (shell_hooks.log_window_line)
    for (const std::string& l : window_lines) shell_hooks.log_window_line(l);
}

std::string date_line(const rt::DateTime& now) {
  return rt::fmt("(A,I2.2,A,I2.2,A,I4,A,I2.2,A,I2.2,A,I2.2)", " Date: ", now.day, "/", now.month, "/", now.year,
                 "    " " Time: ", now.hour, ":", now.minute, ":", now.second);
}

std::vector<std::string> opening_lines(const rt::DateTime& now) {
  const std::string margin(6, ' ');
  const std::string stars = " " + std::string(42, '*');
  std::vector<std::string> lines{" ", " "};
  // The literal line has the same 43 characters as the framed ones, which keeps the right edge
  // straight.
  for (const std::string& box : {stars, frame_line("Curvane"), std::string(" *  a graphic tool for powder diffraction *"),
                                 frame_line("the Tessaro developers"), frame_line("(Tessaro suite laboratories)"),
                                 stars})
    lines.push_back(std::string(rt::trim(margin + box)));
  lines.push_back(" ");
  lines.push_back(date_line(now));
  lines.push_back(" ");
  return lines;
}

}  // namespace curvane
