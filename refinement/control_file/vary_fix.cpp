// The optional VARY and FIX lines after a pattern's wavelength line, and
// the two label scanners of the atom lists.
#include <string>

#include "library/math/string_utilities.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace su = klvr_string_utilities;

namespace {

// Reads lines while they begin with "!" (each counted) and returns the
// first other one in line; false at the end of the file or on a read error
// (the look-up then ends as if no line were found).
bool next_command_line(std::string& line, int& counted) {
  for (;;) {
    std::string rec;
    if (rt::read_record(control_unit, rec) != 0) return false;
    line = rt::ftext(512, rec);
    if (line[0] != '!') return true;
    counted += 1;
  }
}

bool holds(const std::string& line, std::string_view word) { return line.find(word) != std::string::npos; }

}  // namespace

void read_vary_fix_lines(int d) {
  auto& h = control_file_head;
  int counted = 0;
  std::string line;
  if (next_command_line(line, counted)) {
    if (holds(line, "VARY")) {
      h.vary_line(d) = line;
      h.vary_flag(d) = true;
      counted += 1;
    } else {
      rt::backspace_unit(control_unit);
    }
    if (next_command_line(line, counted)) {
      if (holds(line, "FIX")) {
        h.fix_line(d) = line;
        h.fix_flag(d) = true;
        counted += 1;
      } else {
        rt::backspace_unit(control_unit);
      }
    }
  }
  su::inc_linenum(counted);
}

bool lacks_nonzero_digit(std::string_view text) {
  const std::string_view t = rt::trim(text);
  return t.find_first_of("123456789") == std::string_view::npos;
}

bool label_index_is_one(std::string_view label) {
  const int n = rt::len_trim(label);
  auto digit = [&](int pos) {
    return pos <= n &&
           std::string_view("123456789").find(label[static_cast<std::size_t>(pos - 1)]) != std::string_view::npos;
  };
  int from = 0;
  if (digit(2)) {
    from = 2;
  } else if (digit(3)) {
    from = 3;
  } else {
    return false;
  }
  std::int32_t v = 0;
  const std::string text(label.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(n - from + 1)));
  if (rt::list_read(std::string_view(text), rt::InList(&v)) != 0) return false;
  return v == 1;
}

}  // namespace tessaro
