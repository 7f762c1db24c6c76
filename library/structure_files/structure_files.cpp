// The error state of the structure-file module and the loading of a file
// into lines held in memory.
#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "library/math/string_utilities.h"
#include "library/structure_files/structure_files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace klvr_structure_files {

namespace su = klvr_string_utilities;

std::string detail::at_line_of_file(int32_t line) {
  std::string text = " at line " + std::string(rt::trim(rt::adjustl(rt::fmt("(i12)", line))));
  if (rt::len_trim(detail::reading_file_name) > 0) text += " of " + std::string(rt::trim(detail::reading_file_name));
  return text;
}

// cut_lines must be in ascending order for the binary search. A cut line that contains "#" or "!"
// is not reported, whatever stands before the mark.
bool detail::values_cut(rt::View1<const std::string> lines, int32_t line) {
  if (!std::binary_search(cut_lines.begin(), cut_lines.end(), line)) return false;
  if (line < 1 || line > lines.size()) return false;
  return lines(line).find_first_of("#!") == std::string::npos;
}

void detail::refuse_cut_line(int32_t line) {
  rt::set_error(structure_files_error, structure_files_message,
                "The line is longer than the " + std::to_string(working_line_length) +
                    " characters the reader takes (its values past column " + std::to_string(working_line_length) +
                    " would be lost)" + at_line_of_file(line));
}

void detail::blank_tabs(rt::View1<std::string> lines) {
  for (int32_t i = 1; i <= lines.size(); ++i) su::blank_tabs(lines(i));
}

void init_err_structure_files() { rt::clear_error(structure_files_error, structure_files_message); }

// The result is emptied first and n_lines is set last, so after any error here the caller sees 0
// lines and not a partial count.
void read_file_lines(std::string_view file_name, File_Lines_Type& file_lines) {
  file_lines.lines.release();
  file_lines.n_lines = 0;
  const std::string name(rt::trim(file_name));
  int n = 0;
  // n starts at 0, so a count that is never set is treated like an empty file.
  su::number_lines(name, n);
  if (n <= 0) {
    rt::set_error(structure_files_error, structure_files_message, "The file " + name + " contains nothing");
    return;
  }
  try {
    // Each line gets its full length in blanks before reading_lines receives the view. A very
    // large count can raise either exception, and both end in the same message.
    file_lines.lines.resize(n, std::string(file_line_length, ' '));
  } catch (const std::bad_alloc&) {
    rt::set_error(structure_files_error, structure_files_message, "Not enough memory for the lines of " + name);
    return;
  } catch (const std::length_error&) {
    rt::set_error(structure_files_error, structure_files_message, "Not enough memory for the lines of " + name);
    return;
  }
  su::reading_lines(name, n, file_lines.lines.view());
  // Done once for the whole file, so later readers of these lines meet no tabs as separators.
  detail::blank_tabs(file_lines.lines.view());
  file_lines.n_lines = n;
}

}  // namespace klvr_structure_files
