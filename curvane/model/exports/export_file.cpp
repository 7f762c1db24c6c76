/*
 * Replaces an export file in one step from text built in memory, and screens formatted lines for
 * values that did not fit. The two functions do not call each other, so a writer has to screen its
 * lines before handing them over.
 */
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "curvane/model/exports/exports.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace curvane {

bool write_export_file(const std::string& name, const std::vector<std::string>& lines, bool append) {
  bool ok = !rt::directory_exists(name);
  std::string earlier;
  if (ok && append && rt::file_exists(name)) {
    std::ifstream in(name, std::ios::binary);
    earlier.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that exists but cannot be opened makes ok false here, so the earlier blocks are not
    // replaced by the new lines alone.
    ok = static_cast<bool>(in) || in.eof();
  }
  if (ok) {
    for (const std::string& line : lines) earlier += line + '\n';
    ok = rt::replace_file_contents(name, earlier);
  }
  if (!ok) info_box = message_box("! Error opening the " + name + " file !", "Curvane message:");
  return ok;
}

bool export_line_written(const std::string& name, const std::string& line, int point) {
  std::string lower;
  // Lower case lets one search catch Inf, INF and NaN alike; a number too wide for its field shows
  // as asterisks.
  for (char c : line) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (line.find('*') == std::string::npos && lower.find("inf") == std::string::npos &&
      lower.find("nan") == std::string::npos)
    return true;
  info_box = message_box("! " + name + ": " + (point > 0 ? "the point " + std::to_string(point) : std::string("the header")) +
                             " holds a value that cannot be written in its field (" + std::string(rt::trim(line)) +
                             "): the file is not written !",
                         "Curvane message:");
  return false;
}

}  // namespace curvane
