// The File commands: New, Open, the load, Reload, Save, Save As, Close,
// Print, the write sequence and the check for changes made by another
// program. The model is read and written by the refinement program's own
// reader and writer.
#include <chrono>
#include <ctime>
#include <filesystem>

#include "dossel/model/model_file.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/resources.h"
#include "library/math/string_utilities.h"
#include "platform/gui/documents.h"
#include "platform/gui/gui.h"
#include "platform/runtime/file_code.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/global_state.h"
#include "refinement/symmetry_constraints.h"

namespace dossel {

namespace fs = std::filesystem;
namespace su = klvr_string_utilities;
using namespace tessaro;

namespace {

constexpr std::string_view pcr_filter = "Tessaro Input File|*.pcr|";
constexpr std::string_view pcr_title = "Tessaro Files (PCR)";

// Gives the folder part without its final separator: "/data/run.pcr" becomes "/data", and a bare
// "run.pcr" becomes an empty string.
std::string before_last_separator(std::string_view path) {
  const auto sep = path.find_last_of('/');
  return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep));
}

void set_code(const std::string& code) { set_model_code(code); }

// Reads code.pcr into a fresh model; false (message shown) on a failure.
bool read_model(const std::string& code) {
  const std::string message = read_model_file(code);
  if (!message.empty()) read_error_box(message);
  return message.empty();
}

// Common end of New, the load and Reload, called once the model is in memory. Reload passes false
// for with_panel and leaves the panel buttons as they were; New passes false for read because no
// file was involved.
void enter_model_state(bool with_panel, bool read) {
  session.has_model = true;
  set_file_menu_state(true);
  if (with_panel) set_panel_button_state(true);
  // The Editor entries follow the files on disk after a read.
  if (read) update_editor_menu();
  show_status_bar();
}

}  // namespace

// The time fields run from year to second, so comparing them from left to right orders two records
// in time; check_external_change depends on this order. When the size is known but the time cannot
// be read, the time fields stay zero.
File_Record file_information(const std::string& path) {
  File_Record r{};
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) {
    r[0] = -1;
    return r;
  }
  // The record holds ints, so sizes above 0x7fffffff are clipped to that value instead of turning
  // negative, which would look like a missing file.
  r[0] = static_cast<int>(std::min<std::uintmax_t>(size, 0x7fffffff));
  const auto t = fs::last_write_time(path, ec);
  if (ec) return r;
  const std::time_t tt = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(t));
  std::tm tm{};
  localtime_r(&tt, &tm);
  // The tm structure counts years from 1900 and months from 0: March 2024 arrives as 124 and 2 and
  // is stored as 2024 and 3.
  r[1] = tm.tm_year + 1900;
  r[2] = tm.tm_mon + 1;
  r[3] = tm.tm_mday;
  r[4] = tm.tm_hour;
  r[5] = tm.tm_min;
  r[6] = tm.tm_sec;
  return r;
}

std::string model_folder() {
  std::error_code ec;
  const std::string code = model_code();
  if (!code.empty()) {
    // Making the path absolute gives a bare code such as "run" the working directory as its
    // folder. Only the folder has to exist, not the control file.
    const fs::path folder = fs::absolute(code + ".pcr", ec).parent_path();
    if (!ec && fs::is_directory(folder, ec)) return folder.string();
  }
  return fs::current_path(ec).string();
}

bool keep_or_save_edits() {
  if (!session.has_model || !model_modified) return true;
  gui::message_box(4, 2, 1,
                   "The model was changed."
                   "\n"
                   "Save the changes?",
                   "");
  // Answer 1 passes on the result of the save, so a cancelled file dialog or a failed write counts
  // as a cancel and the edits are not lost. Answer 2 drops the edits, and any other answer stops
  // the caller.
  switch (gui::last_answer()) {
    case 1: return save_control_file();
    case 2: return true;
    default: return false;
  }
}

// Touches neither the modified mark nor the file record. Callers update both, and only after true
// is returned.
bool write_model(const std::string& path) {
  const std::string message = write_model_file(path);
  if (!message.empty()) error_box(message);
  return message.empty();
}

void new_control_file() {
  if (!keep_or_save_edits()) return;
  session.saved = false;
  session.new_model = true;
  model_modified = false;
  // With an empty code the next Save asks for a file name, and check_external_change has nothing
  // to compare.
  set_code("");
  new_empty_model();
  enter_model_state(true, false);
  show_default_picture();
}

void open_control_file() {
  if (!keep_or_save_edits()) return;
  const auto path = gui::select_open_file(pcr_title, model_folder(), pcr_filter);
  // Cancelling leaves before the code is changed, so the present model keeps its name.
  if (!path) return;
  session.last_directory = before_last_separator(*path);
  // The code is the path cut at its last dot: "/data/run.v2.pcr" gives "/data/run.v2", to which
  // the load adds ".pcr" again.
  set_code(rt::file_code(*path, rt::Dot::last));
  load_control_file();
}

// Drops the present model's marks without asking, so callers that may hold edits must have settled
// them first, as open_control_file does with keep_or_save_edits.
void load_control_file() {
  session.saved = false;
  session.new_model = false;
  model_modified = false;
  session.file_record = File_Record{};
  const std::string code = model_code();
  // A start without an argument arrives here with no code and ends quietly, without an error box.
  if (code.empty()) return;
  std::error_code ec;
  if (!fs::is_regular_file(code + ".pcr", ec)) {
    error_box("The required input file wasn't found");
    set_code("");
    return;
  }
  // Recorded before the file is read, so a change made during the read still shows up as newer.
  // The record also stays when the reader refuses the file, so correcting it in another program
  // brings the offer to load it again.
  session.file_record = file_information(code + ".pcr");
  // A file that names no data file gets the control file's own name, as
  // the refinement program takes it; a blank name would be written as a
  // bare extension.
  if (const std::string message = load_model_file(); !message.empty()) {
    read_error_box(message);
    return;
  }
  enter_model_state(true, true);
  show_model_picture();
}

void reload_control_file() {
  if (!keep_or_save_edits()) return;
  session.saved = false;
  model_modified = false;
  const std::string code = model_code();
  if (code.empty()) return;
  if (!read_model(code)) return;
  enter_model_state(false, true);
}

// True means the file is on disk; keep_or_save_edits relies on this before it lets a model be
// replaced.
bool save_control_file() {
  if (model_code().empty()) {
    const auto path = gui::select_save_file(pcr_title, model_folder() + "/", pcr_filter);
    if (!path) return false;
    set_code(rt::file_code(*path, rt::Dot::last));
  }
  const std::string target = model_code() + ".pcr";
  if (!write_model(target)) return false;
  // The marks change only after a successful write. After a failure model_modified keeps its
  // value, and the question about unsaved edits comes again.
  session.saved = true;
  model_modified = false;
  // Without a fresh record the editor's own write would be taken for a change by another program
  // at the next message.
  session.file_record = file_information(target);
  return true;
}

void save_control_file_as() {
  const auto path = gui::select_save_file(pcr_title, model_folder() + "/", pcr_filter);
  // A cancelled dialog writes nothing.
  if (!path) return;
  session.last_directory = before_last_separator(*path);
  // The new code becomes the model's name, so a later Save writes to this file and not to the old
  // one.
  set_code(rt::file_code(*path, rt::Dot::last));
  const std::string target = model_code() + ".pcr";
  if (write_model(target)) {
    model_modified = false;
    session.file_record = file_information(target);
  }
  show_status_bar();
}

void close_control_file() {
  // Must come before the code and the model are cleared, since the save needs both.
  if (!session.saved || model_modified) save_control_file();
  session.saved = false;
  model_modified = false;
  session.has_model = false;
  set_code("");
  clear_model();
  set_panel_button_state(false);
  set_file_menu_state(false);
  show_status_bar();
  show_default_picture();
}

void print_text_file() {
  const auto path = gui::select_open_file("Print Tessaro Files", model_folder(), "Tessaro Files|*.pcr;*.out|");
  if (!path) return;
  switch (gui::print_text_file(*path)) {
    case gui::PrintResult::unreadable: error_box("The file " + *path + " cannot be read"); break;
    case gui::PrintResult::failed: error_box("The file " + *path + " could not be printed"); break;
    default: break;
  }
}

// Compares the file with the record of the last load or save. The first time field that differs
// decides: 10:00:05 against a recorded 10:00:00 is a change, while an older time is not, whatever
// the size.
void check_external_change() {
  const std::string code = model_code();
  if (code.empty()) return;
  const File_Record now = file_information(code + ".pcr");
  const File_Record& was = session.file_record;
  // A size of -1 is a missing file and 0 is an empty file or a record not yet filled; neither is
  // compared.
  if (now[0] <= 0 || was[0] <= 0) return;
  bool changed = false;
  bool decided = false;
  for (int i = 1; i <= 6 && !decided; ++i) {
    if (now[i] == was[i]) continue;
    decided = true;
    changed = now[i] > was[i];
  }
  // Times are kept to the second, so with equal times a different size still reveals a second
  // write within the same second.
  if (!decided) changed = now[0] != was[0];
  if (!changed) return;
  file_changed_on_disk("The PCR File was modified by external program", true);
  // The same change is not reported again; a Save As records its own file.
  if (model_code() == code) session.file_record = file_information(code + ".pcr");
}

// Re-loads through load_control_file and not reload_control_file, because the latter would ask
// about saving the edits once more. Choosing the re-load here therefore discards them at once;
// keeping the model needs no action.
void file_changed_on_disk(std::string_view what, bool ask_unedited) {
  if (!model_modified) {
    if (!ask_unedited || question_box(std::string(what) + "\r\nRe-load PCR File?")) load_control_file();
    return;
  }
  const int choice = gui::choice_box(std::string(what) +
                                         "\r\nThe model holds edits that are not saved: re-loading the file loses "
                                         "them.\r\nSave the edited model under another name, re-load the file, or "
                                         "keep the edited model?",
                                     "", {"Save As...", "Re-load PCR File", "Keep the Edited Model"}, 3);
  if (choice == 1) save_control_file_as();
  else if (choice == 2)
    load_control_file();
}

}  // namespace dossel
