// Helpers of the further pattern layouts.
#include "refinement/patterns/layouts_support.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/runtime/ftext.h"
#include "refinement/sinks.h"

namespace tessaro::layouts {

int next_record(std::string& line, std::size_t length) {
  if (length == 132) return pr::read_line(line);
  const int ios = pr::read_long_line(line);
  if (ios != 0) return ios;
  // Lengths up to 1024 give a record of exactly that size, padded with blanks; longer ones are cut
  // but not padded, so a short record read with a limit of 256000 stays short.
  if (length <= 1024) line = rt::ftext(length, line);
  else if (line.size() > length)
    line.resize(length);
  return 0;
}

void stop_interrupted(std::string_view message, int line) {
  if (!message.empty()) window_message_writer(message);
  pr::fail_pattern(" Program interrupted", line > 0 ? line : -1);
}

bool read_tsamp_keyword(std::string_view line, int p) { return pr::read_tsamp_keyword(line, tsamp(p)); }

void order_abscissae(int p, int n, const std::vector<int>& lines) {
  // The line numbers are handed on when there is at least one for each point; otherwise a null
  // pointer goes in their place.
  pr::order_abscissae(p, n, lines.size() >= static_cast<std::size_t>(std::max(n, 0)) && n > 0 ? lines.data() : nullptr);
}

void note_points_kept(int points, int line) {
  listing(" => Data end at file " + pr::current_file_name + ", line" + rt::fmt("(i8)", line) + ":" +
          rt::fmt("(i8)", points) + " points kept");
}

int nint(float x) {
  if (!(x == x)) return 0;
  // As a float, 2147483647 rounds to 2147483648, so this test catches the values that would not
  // fit the cast.
  if (x >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (x <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(std::lround(x));
}

}  // namespace tessaro::layouts
