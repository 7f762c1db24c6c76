// The recent files: the list kept from one run to the next in curvane.mlf
// of the start directory.
#include <fstream>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/model/state/hooks.h"
#include "curvix/model/files/io_files.h"
#include "platform/runtime/files.h"
#include "platform/runtime/units.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

std::string recent_list_path() {
  const std::string sep = rt::trim(pathsep).empty() ? std::string("/") : std::string(rt::trim(pathsep));
  return std::string(rt::trim(startdir)) + sep + "curvane.mlf";
}

}  // namespace

void write_recent_files() {
  // Without a start directory (no program started) there is no list file.
  if (rt::trim(startdir).empty()) return;
  std::vector<std::string> lines;
  for (int i = 1; i <= n_recent_files; ++i) lines.emplace_back(rt::trim(recentfiles(i)));
  // A list that cannot be written is not saved, and nothing is said.
  write_lines_replacing(recent_list_path(), lines);
}

void read_recent_files() {
  if (rt::trim(startdir).empty()) return;
  const std::string path = recent_list_path();
  if (!rt::file_exists(path)) return;
  std::ifstream in(path);
  std::string line;
  for (int i = 1; i <= n_recent_files && std::getline(in, line); ++i) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    recentfiles(i) = rt::ftext(200, line);
  }
}

}  // namespace crv
