// The range import of numors (dialog 182) and Fetcha's instruction file,
// with the reading of one numor into the profile store that the file
// dialog's import shares: a compressed numor expanded in the numor
// library's temporary folder and removed again, the numor read and made a
// pattern by the library, checked and admitted into the x space.
#include <charconv>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/files/io_files_numors.h"
#include "curvix/screens/files/io_files_numors_dialogs.h"
#include "curvix/model/files/io_files_numors_read.h"
#include "curvix/model/state/modes.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/model/xspace/xspace.h"
#include "library/message_windows/message_windows.h"
#include "library/patterns/pattern_files.h"
#include "library/raw_data/numor_data.h"
#include "platform/gui/choosers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/runtime/files.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"

namespace crv {

namespace nd = klvr_numor_data;
namespace pf = klvr_pattern_files;
namespace fs = std::filesystem;
namespace ni = numor_ids;

namespace {

// Turns the answers of dialog 182 into Fetcha's instruction file, a run of numors read as
// profiles, or both. open_numors_instrument drives it: the dialog hands back a Numors_Answers, and
// a blank instrument or the only flag ends the command before a numor is read. Otherwise one
// Numor_Import reads the range in ascending order and is finished once after the loop. The
// instruction file is written inside the dialog function, while the controls that fetcha_choices
// reads are still loaded.
std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }
// Strips the padding of a fixed-width number: 0.5 in "(f8.3)" is "   0.500" and comes back as
// "0.500".
std::string left(std::string_view s) { return trimmed(rt::adjustl(s)); }
std::string sep() { return rt::trim(pathsep).empty() ? std::string("/") : trimmed(pathsep); }

// The piece after the line's trailing blanks are gone.
void append(std::string& line, std::string_view piece) {
  // Each piece brings its own leading blank, so blanks left at the end of the line must go first
  // or the gaps would double.
  line = trimmed(line);
  line += piece;
}

}  // namespace

void record_numor_home() {
  if (numorhomedirset) return;
  numorhomedir = trimmed(rt::current_directory());
  // The empty test has to come first: on an empty string size() - 1 wraps round and substr would
  // throw.
  if (numorhomedir.empty() || numorhomedir.substr(numorhomedir.size() - 1) != sep()) numorhomedir += sep();
  numorhomedirset = true;
}

std::string fetcha_instruction_line(const Fetcha_Choices& c) {
  std::string line = "-ins " + trimmed(c.instrument);
  append(line, " -dir \"" + trimmed(c.folder) + "\"");
  // Only the blanks before the first number go; the gap between the two is the padding of the
  // second field. 1200 and 1205 give "1200    1205".
  append(line, " -num " + left(rt::fmt("(i8)", c.first) + rt::fmt("(i8)", c.last)));
  if (c.monitor > 99.0) append(line, " -nor " + left(rt::fmt("(f12.2)", static_cast<float>(c.monitor))));
  append(line, c.format == 1 ? " -fmt 1" : " -fmt 2");
  if (c.code) append(line, " -cod \"" + trimmed(c.code_text) + "\"");
  if (c.temperature_label) append(line, " -lab T");
  // Choice 1 writes no -add at all, and choice 3 a bare -add whose trailing blank the final trim
  // removes.
  if (c.add == 2) append(line, " -add N " + left(rt::fmt("(i4)", c.block)));
  if (c.add == 3) append(line, " -add ");
  if (c.add == 4) append(line, " -add T " + left(rt::fmt("(f8.3)", static_cast<float>(c.delta_t))));
  return trimmed(line);
}

// Widens only, so the caller's start values count: from 999999 and 0, files 012345 and 012350 give
// 12345 to 12350. Subfolders are not entered.
void widen_numor_range(const std::string& folder, int& first, int& last) {
  std::error_code ec;
  // The error code keeps the iterator from throwing: a folder that cannot be read leaves the range
  // as it was, and a failure midway keeps what was found so far.
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() > 10) name.resize(10);
    name = trimmed(name);
    int n = 0;
    const auto r = std::from_chars(name.data(), name.data() + name.size(), n);
    // A name counts only if it parses to its very end as an int. "012345.Z" stops at the dot and
    // is passed over, as is a number too large for int.
    if (name.empty() || r.ec != std::errc() || r.ptr != name.data() + name.size()) continue;
    if (n < first) first = n;
    if (n > last) last = n;
  }
}

namespace {

// The instruction file written (folder blank: the current folder); the
// message with the command line, or "Unable to write " and the name
// (false).
bool write_fetcha_file(const std::string& folder, const std::string& name, const std::string& line) {
  const std::string file = folder.empty() ? name : folder + sep() + name;
  // A blank name is refused before any write is tried and gives the same message as a failed
  // write.
  if (name.empty() || !write_lines_replacing(file, {line})) {
    klvr_message_windows::error_box("Unable to write " + file);
    return false;
  }
  std::string text = "Input File for Fetcha: " + file + " has been created \r";
  if (!folder.empty()) text += "The directory to store data files is: \r" + folder + "\r";
  text += "The written command line is: \r" + line;
  klvr_message_windows::info_box(text);
  return true;
}

// Needs dialog 182 loaded and the first four answers already set. A radio group is read through
// its first button and answers with a position, so the value from each runs 1 to 4 and goes
// straight into add.
Fetcha_Choices fetcha_choices(const Numors_Answers& a) {
  Fetcha_Choices c;
  c.instrument = a.instrument;
  c.folder = a.folder;
  c.first = a.first;
  c.last = a.last;
  c.monitor = gui::dialog_get_real(ni::monitor);
  c.format = gui::dialog_get_radio(ni::xy_sigma) == 1 ? 1 : 2;
  c.code = gui::dialog_get_check(ni::code) == 1;
  c.code_text = gui::dialog_get_string(ni::code_text);
  c.temperature_label = gui::dialog_get_check(ni::temperature_label) == 1;
  c.add = gui::dialog_get_radio(ni::each);
  c.block = gui::dialog_get_integer(ni::block);
  c.delta_t = gui::dialog_get_real(ni::delta_t);
  return c;
}

}  // namespace

Numors_Answers numors_fetcha_dialog() {
  Numors_Answers a;
  std::string fetcha_folder;
  gui::dialog_load(numors_range_dialog);
  std::vector<std::string> names(std::begin(powder_instruments), std::end(powder_instruments));
  gui::dialog_put_options(ni::instrument, names);
  gui::dialog_put_option(ni::instrument, 1);
  gui::dialog_put_real(ni::monitor, 10000.0, "(f10.2)");
  gui::dialog_put_real(ni::delta_t, 0.5, "(f8.3)");
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = gui::wait_message();
    // This loop takes the messages while the dialog is up, so the plot must be redrawn from here.
    if (m.type == gui::msg_expose && m.dialog == 0) plot_redraw();
    if (m.dialog != ni::range_dialog || m.type != gui::msg_push_button) continue;
    gui::dialog_select(ni::range_dialog);
    if (m.value1 == gui::dialog_cancel) break;
    if (m.value1 == ni::browse_fetcha) {
      fetcha_folder = trimmed(gui::dialog_get_string(ni::fetcha_folder));
      if (auto f = gui::select_folder("Select Directory to store dat files and Fetcha input file", fetcha_folder))
        fetcha_folder = trimmed(*f);
      gui::dialog_put_string(ni::fetcha_folder, fetcha_folder);
      continue;
    }
    if (m.value1 == ni::browse_data) {
      const std::string start = trimmed(gui::dialog_get_string(ni::data_folder));
      if (auto f = gui::select_folder("Select Data Directory", start)) {
        gui::dialog_put_string(ni::data_folder, trimmed(*f));
        widen_numor_range(rt::current_directory(), a.first, a.last);
        gui::dialog_put_integer(ni::first, a.first);
        gui::dialog_put_integer(ni::last, a.last);
      }
      continue;
    }
    if (m.value1 != gui::dialog_ok) continue;
    const int position = gui::dialog_get_option(ni::instrument);
    // Positions count from 1. One outside the list gives a blank instrument, which the caller
    // treats like Cancel.
    const std::string instrument = position >= 1 && position <= static_cast<int>(names.size())
                                       ? names[static_cast<std::size_t>(position - 1)].substr(0, 4)
                                       : std::string();
    a.folder = trimmed(gui::dialog_get_string(ni::data_folder));
    a.first = gui::dialog_get_integer(ni::first);
    a.last = gui::dialog_get_integer(ni::last);
    if (a.last < a.first) {
      // A refused range imports nothing: the instrument stays blank.
      klvr_message_windows::info_box("No Numors for allocating are present!!!");
      break;
    }
    // Set before the file is written because fetcha_choices copies it into the -ins option; a
    // failed write clears it again.
    a.instrument = instrument;
    a.compressed = gui::dialog_get_radio(ni::uncompressed) == 2;
    // Asking for the file alone implies saving it, so the save box is ticked and the test below
    // covers both cases.
    if (gui::dialog_get_check(ni::only_fetcha) == 1) {
      a.only = true;
      gui::dialog_put_check(ni::save_fetcha, 1);
    }
    // A file that cannot be written imports nothing either.
    if (gui::dialog_get_check(ni::save_fetcha) == 1 &&
        !write_fetcha_file(fetcha_folder, trimmed(gui::dialog_get_string(ni::file_name)),
                           fetcha_instruction_line(fetcha_choices(a))))
      a.instrument.clear();
    break;
  }
  // Every way out of the loop is a break, so the dialog is unloaded here in all cases.
  gui::dialog_unload(ni::range_dialog);
  return a;
}

void open_numors_instrument() {
  nd::init_data_folders();
  const Numors_Answers a = numors_fetcha_dialog();
  if (rt::trim(a.instrument).empty() || a.only) return;
  Numor_Import import;
  // Names are padded to six digits: 1234 becomes "001234", or "001234.Z" when compressed. Both
  // ends of the range are read, and after a stop the import is still finished.
  for (int n = a.first; n <= a.last; ++n) {
    std::string name = rt::fmt("(i6.6)", n);
    if (a.compressed) name += ".Z";
    const std::string path = a.folder + sep() + name;
    if (import.read(path, a.instrument, true) == Numor_Import::stop) break;
  }
  import.finish();
}

}  // namespace crv
