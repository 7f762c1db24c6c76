// The File commands: New, Open, the load, Reload, Save, Save As, Close,
// Print, the write sequence and the check for changes made by another
// program. The model is read and written by the refinement program's own
// reader and writer.
#include <chrono>
#include <ctime>
#include <filesystem>

#include "dossel/codewords.h"
#include "dossel/editor.h"
#include "dossel/resources.h"
#include "library/math/string_utilities.h"
#include "platform/gui/documents.h"
#include "platform/gui/gui.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/control_file/control_file.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/refinement_codes.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/symmetry_constraints.h"

namespace dossel {

namespace fs = std::filesystem;
namespace su = klvr_string_utilities;
using namespace tessaro;

namespace {

constexpr std::string_view pcr_filter = "Tessaro Input File|*.pcr|";
constexpr std::string_view pcr_title = "Tessaro Files (PCR)";

std::string before_last_separator(std::string_view path) {
  const auto sep = path.find_last_of('/');
  return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep));
}

void set_code(const std::string& code) { run_identity.file_code = rt::ftext(512, code); }


// The reader's message lines, joined.
std::string reader_message() {
  std::string text;
  const auto& m = su::findfmt_message;
  for (int i = 0; i < std::min(m.count, 5); ++i) {
    std::string line(m.lines[static_cast<std::size_t>(i)].view());
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (i > 0) text += "\n";
    text += line;
  }
  if (text.size() > 800) text.resize(800);
  return text;
}

// Reads code.pcr into a fresh model through the editor's path of the
// reader; false (message shown) on a failure.
bool read_model(const std::string& code) {
  init_global_state();
  rt::OpenOptions o;
  o.status = rt::OpenStatus::old_;
  if (rt::open_unit(control_unit, code + ".pcr", o) != 0) {
    error_box(" => Error opening file: " + code + ".pcr");
    return false;
  }
  const bool editor_mode = control_file_editor_mode;
  const Resolution_File_Reader reader = resolution_file_reader;
  control_file_editor_mode = true;
  if (resolution_file_reader == read_resolution_file) resolution_file_reader = read_resolution_file_editor;
  su::findfmt_status = 0;
  read_control_file();
  resolution_file_reader = reader;
  control_file_editor_mode = editor_mode;
  rt::close_unit(control_unit);
  if (su::findfmt_status != 0) {
    error_box(code + ".pcr:\n" + reader_message());
    return false;
  }
  // The Chi2 comment of the file survives the rewrite.
  control_file_head.global_chi2 = initial_chi2_read ? control_file_head.initial_chi2 : 0.0f;
  // The editor shows Nba signed.
  for (int d = 1; d <= run_dimensions.npatt; ++d)
    if (control_file_head.nba_sign(d) == -1) pattern_control.nba(d) = -pattern_control.nba(d);
  // The model holds each propagation vector of a phase given Nvk < 0
  // together with its -k, as a run does.
  symmetry_constraints();
  number_refined_parameters();
  compose_codewords();
  return true;
}

void enter_model_state(bool with_panel, bool read) {
  session.has_model = true;
  set_file_menu_state(true);
  if (with_panel) set_panel_button_state(true);
  // The Editor entries follow the files on disk after a read.
  if (read) update_editor_menu();
  show_status_bar();
}

void empty_model() {
  init_global_state();
  blank_data_file_names();
  run_dimensions.npatt = 0;
  run_control.nph = 0;
  run_control.pcr = 1;
}

}  // namespace

File_Record file_information(const std::string& path) {
  File_Record r{};
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) {
    r[0] = -1;
    return r;
  }
  r[0] = static_cast<int>(std::min<std::uintmax_t>(size, 0x7fffffff));
  const auto t = fs::last_write_time(path, ec);
  if (ec) return r;
  const std::time_t tt = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(t));
  std::tm tm{};
  localtime_r(&tt, &tm);
  r[1] = tm.tm_year + 1900;
  r[2] = tm.tm_mon + 1;
  r[3] = tm.tm_mday;
  r[4] = tm.tm_hour;
  r[5] = tm.tm_min;
  r[6] = tm.tm_sec;
  return r;
}

void blank_data_file_names() {
  // The extensions go with the names: a model made after another keeps
  // nothing of the old files.
  for (int d = 1; d <= limits::npatt; ++d) {
    run_identity.data_file_name(d) = rt::ftext(512);
    run_identity.data_file_ext(d) = rt::ftext(6);
  }
}

void mark_modified() { session.modified = true; }

bool keep_or_save_edits() {
  if (!session.has_model || !session.modified) return true;
  gui::message_box(4, 2, 1,
                   "The model was changed."
                   "\n"
                   "Save the changes?",
                   "");
  switch (gui::last_answer()) {
    case 1: return save_control_file();
    case 2: return true;
    default: return false;
  }
}

bool write_model(const std::string& path) {
  const std::string code = model_code();
  const bool own_file = path == code + ".pcr";
  if (!own_file) {
    // Another target (the unsaved copy): the writer rewrites the file on
    // unit 1.
    rt::OpenOptions o;
    o.status = rt::OpenStatus::unknown;
    if (rt::open_unit(control_unit, path, o) != 0) {
      error_box(" => Error opening file: " + path);
      return false;
    }
  }
  run_control.pcr = 1;
  for (int d = 1; d <= run_dimensions.npatt; ++d)
    if (control_file_head.nba_sign(d) == -1) pattern_control.nba(d) = -pattern_control.nba(d);
  // Only vectors that were completed are halved: a count not doubled yet
  // would lose its vectors.
  for (int ph = 1; ph <= run_control.nph; ++ph)
    if (phase_control.pm_k(ph) == 'Y' && phase_state.minus_k_completed(ph)) phase_control.nvk(ph) /= 2;
  number_ticked_codewords();
  symmetry_constraints();
  number_refined_parameters();
  su::findfmt_status = 0;
  write_control_file(0, 0);
  if (rt::unit_connected(control_unit)) rt::close_unit(control_unit);
  if (control_file_not_written()) {
    error_box(reader_message());
    return false;
  }
  return true;
}

void new_control_file() {
  if (!keep_or_save_edits()) return;
  session.saved = false;
  session.new_model = true;
  session.modified = false;
  set_code("");
  deallocate_refinement_arrays();
  read_dimensions_file();
  allocate_refinement_arrays();
  init_global_state();
  blank_data_file_names();
  control_file_head.title = rt::ftext(150, "COMM ");
  run_dimensions.npatt = 0;
  run_control.nph = 0;
  control_file_head.single_pattern_layout = true;
  run_control.pcr = 1;
  enter_model_state(true, false);
  show_default_picture();
}

void open_control_file() {
  if (!keep_or_save_edits()) return;
  const std::string start = session.last_directory.empty() ? "" : session.last_directory;
  const auto path = gui::select_open_file(pcr_title, start, pcr_filter);
  if (!path) return;
  session.last_directory = before_last_separator(*path);
  set_code(path_before_last_dot(*path));
  load_control_file();
}

void load_control_file() {
  session.saved = false;
  session.new_model = false;
  session.modified = false;
  session.file_record = File_Record{};
  const std::string code = model_code();
  if (code.empty()) return;
  std::error_code ec;
  if (!fs::is_regular_file(code + ".pcr", ec)) {
    error_box("The required input file wasn't found");
    set_code("");
    return;
  }
  session.file_record = file_information(code + ".pcr");
  blank_data_file_names();
  // A file that names no data file gets the control file's own name, as
  // the refinement program takes it; a blank name would be written as a
  // bare extension.
  run_identity.data_file_name(1) = rt::ftext(512, fs::path(code).filename().string());
  if (!read_model(code)) return;
  enter_model_state(true, true);
  show_model_picture();
}

void reload_control_file() {
  if (!keep_or_save_edits()) return;
  session.saved = false;
  session.modified = false;
  const std::string code = model_code();
  if (code.empty()) return;
  if (!read_model(code)) return;
  enter_model_state(false, true);
}

bool save_control_file() {
  if (model_code().empty()) {
    const auto path = gui::select_save_file(
        pcr_title, session.last_directory.empty() ? "" : session.last_directory + "/", pcr_filter);
    if (!path) return false;
    set_code(path_before_last_dot(*path));
  }
  const std::string target = model_code() + ".pcr";
  if (!write_model(target)) return false;
  session.saved = true;
  session.modified = false;
  session.file_record = file_information(target);
  return true;
}

void save_control_file_as() {
  const auto path =
      gui::select_save_file(pcr_title, session.last_directory.empty() ? "" : session.last_directory + "/", pcr_filter);
  // A cancelled dialog writes nothing.
  if (!path) return;
  session.last_directory = before_last_separator(*path);
  set_code(path_before_last_dot(*path));
  const std::string target = model_code() + ".pcr";
  if (write_model(target)) {
    session.modified = false;
    session.file_record = file_information(target);
  }
  show_status_bar();
}

void close_control_file() {
  if (!session.saved || session.modified) save_control_file();
  session.saved = false;
  session.modified = false;
  session.has_model = false;
  set_code("");
  empty_model();
  set_panel_button_state(false);
  set_file_menu_state(false);
  show_status_bar();
  show_default_picture();
}

void print_text_file() {
  const auto path = gui::select_open_file("Print Tessaro Files", "", "Tessaro Files|*.pcr;*.out|");
  if (!path) return;
  switch (gui::print_text_file(*path)) {
    case gui::PrintResult::unreadable: error_box("The file " + *path + " cannot be read"); break;
    case gui::PrintResult::failed: error_box("The file " + *path + " could not be printed"); break;
    default: break;
  }
}

void check_external_change() {
  const std::string code = model_code();
  if (code.empty()) return;
  const File_Record now = file_information(code + ".pcr");
  const File_Record& was = session.file_record;
  if (now[0] <= 0 || was[0] <= 0) return;
  bool changed = false;
  bool decided = false;
  for (int i = 1; i <= 6 && !decided; ++i) {
    if (now[i] == was[i]) continue;
    decided = true;
    changed = now[i] > was[i];
  }
  if (!decided) changed = now[0] != was[0];
  if (!changed) return;
  const bool yes = question_box("The PCR File was modified by external program\r\nRe-load PCR File?");
  if (yes) load_control_file();
  session.file_record = now;
}

}  // namespace dossel
