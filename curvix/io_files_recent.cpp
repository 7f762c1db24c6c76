// The recent files: an entry opened by its extension, and the list kept
// from one run to the next in curvane.mlf of the start directory.
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "curvix/initialize.h"
#include "curvix/io_files.h"
#include "library/message_windows/message_windows.h"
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

void open_file_byext(const std::string& name_in) {
  const std::string name(rt::trim(name_in));
  if (name.empty()) {
    klvr_message_windows::error_box("Bad name: len_trim=0");
    return;
  }
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) {
    klvr_message_windows::error_box("Bad name: without extension");
    return;
  }
  std::string ext = name.substr(dot, 10);
  ext = std::string(rt::trim(ext));
  static constexpr std::string_view buffer[] = {".buf", ".BUF"};
  static constexpr std::string_view patterns[] = {".dat", ".DAT", ".xy",  ".XY",  ".xys",
                                                  ".XYS", ".bac", ".BAC", ".gss", ".GSS"};
  static constexpr std::string_view refinement[] = {".prf", ".PRF"};
  const auto in = [&ext](std::span<const std::string_view> set) {
    for (std::string_view e : set)
      if (ext == e) return true;
    return false;
  };
  if (in(buffer)) {
    open_buf_file(name);
  } else if (in(patterns)) {
    open_pattern_files(name);
  } else if (in(refinement)) {
    open_prf_file(name);
  } else {
    klvr_message_windows::error_box("Unknown file extension ");
  }
}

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
