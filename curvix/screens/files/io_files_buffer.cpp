// Buffer files: the list of the loaded "DATA" profiles written one path a
// line, and such a list loaded back in one format chosen for all its
// files (its TITLE and COMMENT header lines give the title of the graph of
// several profiles, the one the preferences keep).
#include <fstream>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/xspace/xspace.h"
#include "library/message_windows/message_windows.h"
#include "library/patterns/pattern_files.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace crv {

namespace pf = klvr_pattern_files;

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }
std::string sep() { return rt::trim(pathsep).empty() ? std::string("/") : trimmed(pathsep); }
std::string left_adjusted(const std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}
std::string columns(const std::string& s, std::size_t from, std::size_t n) {
  return from >= s.size() ? std::string() : trimmed(s.substr(from, n));
}

// The new profile of slot nperfiles (read from a data line): its arrays
// cut to the use, its names, and the x space; false when refused.
void admit_listed(const std::string& directory, const std::string& file) {
  Diffraction_Pattern& p = profiles(nperfiles);
  Profile_Info& info = profiles_info(nperfiles);
  pf::release_pattern_arrays(p, "DATAS");
  clear_profile_info(info);
  info.filename = file;
  info.pathname = directory;
  info.prof_type = "DATA";
  bool error = true;
  std::string message = rt::ftext(200);
  setup_profile_xspace(p, info, error, message);
  if (!error) return;
  klvr_message_windows::error_box(trimmed(message));
  clear_diffraction_pattern(p);
  clear_profile_info(info);
  --nperfiles;
}

enum class Listed { read, full, unreadable };

// One data line's file read into new slots (an ISIS file a slot per
// bank).
Listed load_listed(const std::string& path, const std::string& directory, const std::string& file) {
  const Pattern_Format& format = pattern_formats[formatchoice - 1];
  if (nperfiles + 1 > max_profiles) return take_profile_slot() ? Listed::read : Listed::full;
  pf::init_err_pattern_files();
  rt::Array1<Diffraction_Pattern> banks(formatchoice == isis_choice ? 7 : 1);
  int32_t count = 1;
  if (formatchoice == isis_choice) {
    count = 7;
    pf::read_pattern_file_multi(path, banks, count, format.keyword);
  } else {
    pf::read_pattern_file(path, banks(1), format.keyword);
  }
  if (pf::err_pattern_files) {
    std::string text = "ERROR Opening file: " + file + "\r" + trimmed(pf::err_pattern_files_mess);
    if (!rt::trim(pf::err_pattern_files_where).empty()) text += "\r" + trimmed(pf::err_pattern_files_where);
    klvr_message_windows::error_box(text);
    return Listed::unreadable;
  }
  for (int b = 1; b <= count; ++b) {
    if (!take_profile_slot()) return Listed::full;
    copy_diffraction_pattern(banks(b), profiles(nperfiles));
    admit_listed(directory, file);
  }
  return Listed::read;
}

// The profiles a buffer file had added from slot entry + 1 on, dropped.
void drop_profiles_after(int entry) {
  for (; nperfiles > entry; --nperfiles) {
    clear_diffraction_pattern(profiles(nperfiles));
    clear_profile_info(profiles_info(nperfiles));
  }
}

}  // namespace

void save_buf_file() {
  const auto chosen = gui::select_save_file("Save Buffer Data File", "", "Buffer Data File (*.buf)|*.buf|");
  if (!chosen || rt::trim(*chosen).empty()) return;
  const std::string name = trimmed(*chosen);
  if (rt::file_exists(name)) {
    gui::message_box(3, 1, 2, "The file exist,\rDo you want overwrite it?", "Over Write BUF file?");
    if (gui::last_answer() != 1) return;
  }
  std::vector<std::string> lines;
  for (int i = 1; i <= nperfiles; ++i)
    if (rt::trim(profiles_info(i).prof_type) == "DATA")
      lines.push_back(trimmed(profiles_info(i).pathname) + sep() + trimmed(profiles_info(i).filename));
  if (!write_lines_replacing(name, lines)) klvr_message_windows::error_box("Unable to write buffer file!");
}

void open_buf_file(const std::string& name_in) {
  std::string name = trimmed(rt::ftext(200, name_in));
  if (name.empty()) {
    const auto chosen = gui::select_open_file("Load Buffer Data File", "", "Buffer Data File (*.buf)|*.buf|");
    if (!chosen) return;
    name = trimmed(*chosen);
  }
  if (!rt::file_exists(name)) {
    gui::message_box(1, 1, 1, "File doesn't exist...", "File doesn't exist");
    if (gui::last_answer() != 1) return;
  }
  add_recent_file(name);
  update_recent_files_menu();
  if (!ask_pattern_format()) return;
  const std::size_t cut = name.find_last_of(sep());
  const std::string bufdir = cut == std::string::npos ? std::string() : name.substr(0, cut);
  std::ifstream in(name);
  if (!in || !rt::file_exists(name)) {
    klvr_message_windows::error_box("Unable to read buffer file " + name);
    return;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 200) line.resize(200);
    lines.push_back(line);
  }
  const int entry = nperfiles;
  // The header: comments and the title lines, up to the first other line.
  std::size_t k = 0;
  for (; k < lines.size(); ++k) {
    const std::string l = left_adjusted(lines[k]);
    if (l.empty()) break;
    if (l.starts_with("COMMENT")) {
      pref_graph2d.titlemulti = columns(l, 8, 50);
    } else if (l.starts_with("TITLE")) {
      pref_graph2d.titlemulti = columns(l, 6, 50);
    } else if (!l.starts_with("!") && !l.starts_with("#")) {
      break;
    }
  }
  for (; k < lines.size(); ++k) {
    const std::string line = trimmed(lines[k]);
    if (line.empty()) break;
    const std::size_t last = line.find_last_of(sep());
    const std::string directory = last == std::string::npos ? std::string() : line.substr(0, last);
    const std::string rest = last == std::string::npos ? line : line.substr(last + 1);
    const std::size_t word_end = rest.find_first_of(" ,");
    const std::string file = trimmed(rest.substr(0, word_end));
    std::string path = line;
    if (directory.empty()) path = bufdir.empty() ? file : bufdir + sep() + file;
    const Listed got = load_listed(path, directory, file);
    if (got == Listed::full) return;
    if (got == Listed::unreadable) {
      // The list is loaded whole or not at all: one box at the first file
      // that cannot be read, the rest of the list left unread and the
      // profiles it had given dropped (those loaded before it stay).
      drop_profiles_after(entry);
      break;
    }
  }
  uniformprofiles = entry == 0 && nperfiles > 1;
}

}  // namespace crv
