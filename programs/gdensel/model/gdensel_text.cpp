// Text helpers of GDensel's files (see gdensel_text.h).
#include "programs/gdensel/model/gdensel_text.h"

#include <fstream>

#include "library/math/string_utilities.h"
#include "platform/runtime/array.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"

namespace gdensel {

// Tabs count as blanks at the front; a text of blanks alone gives an empty string.
std::string left_adjusted(std::string_view s) {
  const auto k = s.find_first_not_of(" \t");
  return k == std::string_view::npos ? std::string() : std::string(rt::trim(s.substr(k)));
}

// An empty text returns zeros with n = 0 before getnum is called. A negative count from getnum
// becomes 0, so callers can compare n directly.
Numbers numbers_of(std::string_view text) {
  Numbers x;
  const std::string line = left_adjusted(text);
  if (line.empty()) return x;
  klvr_string_utilities::getnum(line, rt::View1<float>(x.r.data(), 32), rt::View1<int32_t>(x.i.data(), 32), x.n);
  if (x.n < 0) x.n = 0;
  return x;
}

bool read_text_lines(const std::string& path, std::vector<std::string>& lines) {
  // On some systems a folder opens like a file, so it is refused first. lines is cleared only
  // after the open, so a failure up to there leaves the caller's lines alone.
  if (rt::directory_exists(path)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  lines.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  // Reaching the end sets eof and fail but not bad, so only a real read error gives false.
  return !in.bad();
}

std::string write_text_lines(const std::string& path, const std::vector<std::string>& lines) {
  if (!rt::replace_file_lines(path, lines)) return "The file " + path + " cannot be written";
  return {};
}

}  // namespace gdensel
