// Opening pattern data files: the selection split into its folder and
// names, the format asked in dialog 104 (or XYSIGMA for ".xy" names), each
// file read by the library's readers into the next slot (the banks of an
// ISIS file one profile each), checked, and admitted into the x space.
#include <array>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/files/io_files_dialogs.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/xspace/xspace.h"
#include "library/message_windows/message_windows.h"
#include "library/patterns/pattern_files.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/open_files.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace pf = klvr_pattern_files;

namespace {

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }
std::string sep() { return rt::trim(pathsep).empty() ? std::string("/") : trimmed(pathsep); }

// The folder of a selection and its names in the order given.
struct Selection {
  std::string directory;
  std::vector<std::string> names;
};

Selection split_selection(std::string text) {
  if (text.size() > 600) text.resize(600);
  Selection s;
  // Trailing NULs (the last non-blank character, while it is one) go.
  for (;;) {
    const std::size_t last = text.find_last_not_of(' ');
    if (last == std::string::npos || text[last] != '\0') break;
    text.resize(last);
  }
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) {
    s.directory = trimmed(text.substr(0, nul));
    std::size_t from = nul + 1;
    for (;;) {
      const std::size_t to = text.find('\0', from);
      const std::string name = trimmed(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
      if (!name.empty()) s.names.push_back(name);
      if (to == std::string::npos) break;
      from = to + 1;
    }
    return s;
  }
  const std::string path = trimmed(text);
  const std::size_t cut = path.find_last_of(sep());
  if (cut == std::string::npos) {
    s.directory = rt::current_directory();
    s.names.push_back(path);
  } else {
    s.directory = path.substr(0, cut);
    s.names.push_back(path.substr(cut + 1));
  }
  return s;
}

std::string library_message() {
  std::string text = trimmed(pf::err_pattern_files_mess);
  const std::string where = trimmed(pf::err_pattern_files_where);
  if (!where.empty()) text += "\r" + where;
  return text;
}

// One file's profile into the x space.
void admit_file(const std::string& directory, const std::string& name, const Pattern_Format& format, bool bank) {
  New_Profile np;
  np.shown = np.filename = name;
  np.pathname = directory;
  np.format_word = format.word;
  np.recent = directory + sep() + name;
  np.in_file = bank;
  if (!bank && pf::err_pattern_files) np.read_failure = library_message();
  admit_new_profile(np);
}

// One file of choices 1 to 13; false once the store is full.
bool open_one(const std::string& directory, const std::string& name, const Pattern_Format& format) {
  if (!take_profile_slot()) return false;
  pf::init_err_pattern_files();
  pf::read_pattern_file(directory + sep() + name, profiles(nperfiles), format.keyword);
  admit_file(directory, name, format, false);
  return true;
}

// The banks of one ISIS file, one profile each; false once the store is
// full (the banks left are dropped).
bool open_banks(const std::string& directory, const std::string& name, const Pattern_Format& format) {
  if (nperfiles + 1 > max_profiles) return take_profile_slot();
  rt::Array1<Diffraction_Pattern> banks(7);
  int32_t count = 7;
  pf::init_err_pattern_files();
  pf::read_pattern_file_multi(directory + sep() + name, banks, count, format.keyword);
  if (pf::err_pattern_files) {
    klvr_message_windows::error_box("ERROR in file: " + name + "\r" + library_message());
    return true;
  }
  for (int b = 1; b <= count; ++b) {
    if (!take_profile_slot()) return false;
    copy_diffraction_pattern(banks(b), profiles(nperfiles));
    profiles(nperfiles).file_name = name;
    admit_file(directory, name, format, true);
  }
  return true;
}

}  // namespace

bool ask_pattern_format() {
  gui::dialog_load(format_dialog);
  const int button = gui::dialog_show_modal();
  const int position = gui::dialog_get_radio(pattern_formats[0].radio);
  gui::dialog_unload();
  if (button != gui::dialog_ok || position < 1 || position > n_pattern_formats) return false;
  formatchoice = position;
  return true;
}

void open_pattern_files(const std::string& name) {
  const int entry = nperfiles;
  Selection s;
  if (rt::trim(name).empty()) {
    const std::vector<std::string> files = gui::select_open_files(
        "Select data files to open", "",
        "Input Data File |*.dat;*.xy;*.xys;*.xye;*.uxd;*.sub;*.udf;*.csv;*.xrdml;*.bac;*.gsa;*.gss|");
    if (files.empty()) return;
    for (const std::string& f : files) {
      const Selection one = split_selection(f);
      s.directory = one.directory;
      s.names.push_back(one.names.front());
    }
  } else {
    s = split_selection(name);
  }
  if (s.names.empty()) return;
  bool xy = false;
  for (const std::string& n : s.names) xy = xy || n.find(".xy") != std::string::npos || n.find(".XY") != std::string::npos;
  if (xy) {
    formatchoice = xysigma_choice;
  } else if (!ask_pattern_format()) {
    return;
  }
  const Pattern_Format& format = pattern_formats[formatchoice - 1];
  // In the order of the selection: a series stacks as the user chose it.
  for (const std::string& n : s.names) {
    const bool room =
        formatchoice == isis_choice ? open_banks(s.directory, n, format) : open_one(s.directory, n, format);
    if (!room) break;
  }
  if (nperfiles > entry) release_unused_arrays(profiles(nperfiles));
  uniformprofiles = entry == 0 && nperfiles > 1;
}

}  // namespace crv
