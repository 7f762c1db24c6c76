#include "curvix/screens/run/win_programs.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "curvix/model/files/io_files_peaks.h"
#include "curvix/model/run/guides.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/state/win_root.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/documents.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"

namespace crv {

namespace {

namespace ids = menu_ids;

// The editor windows open, the newest last.
std::vector<int> editor_windows;

std::string trimmed(std::string_view s) { return std::string(rt::trim(s)); }
bool has_blank(std::string_view s) { return s.find(' ') != std::string_view::npos; }
std::string quoted_if_blank(const std::string& s) { return has_blank(s) ? "\"" + s + "\"" : s; }
std::string sep() { return trimmed(pathsep); }

void start(const std::string& line, bool wait = false) { start_program(line, wait); }

// The chosen file of a run's file dialog, blank on Cancel.
std::string chosen_file(std::string_view filter, std::string_view title) {
  const auto f = gui::select_open_file(title, "", filter);
  return f ? trimmed(*f) : std::string();
}

// The file dialog of a run, then the command made from the file.
template <class Make>
void run_on_chosen(std::string_view filter, std::string_view title, Make make) {
  const std::string file = chosen_file(filter, title);
  if (file.empty()) return;
  start(make(file));
}

std::string with_prefix(const std::string& command) { return trimmed(terminalprefix) + " " + command; }

// ITO15 reads its input from ito_inp.dat in the working folder; a failed
// copy leaves whatever that file holds.
void copy_to_ito_input(const std::string& file) { rt::copy_file(file, "ito_inp.dat", true); }

}  // namespace

int start_program(const std::string& line, bool wait) {
  // Without a terminal the child would read this program's input: a
  // closing prompt would hold both until Enter is pressed there.
  return rt::execute_command_line(line, wait, {}, trimmed(terminalprefix).empty());
}

void run_sequential_refinement() {
  if (!seqrefinement_config) return;
  std::string runfile;
  bool error = false;
  std::string message;
  seqrefinement_config(runfile, error, message);
  if (error) {
    if (trimmed(message) != "Cancelled") klvr_message_windows::error_box(message);
    return;
  }
  // The argument line as composed: never quoted.
  start(suite_program(1) + " " + trimmed(runfile), true);
}

void run_gofar() {
  const std::string file = chosen_file("Select a QZF file (*.qzf)|*.qzf|", "Run Gofar program");
  if (!file.empty() && run_gofar_loading) run_gofar_loading(file);
}

namespace {

// A document or an address for the program a setting names: through the
// desktop's opener when that is xdg-open (which tells when no viewer takes
// a file), else the program itself. What cannot be shown is said in a box
// naming it and the program missing.
void show_with(const std::string& setting, const std::string& target, bool is_file) {
  const std::string line = trimmed(setting);
  if (line.empty()) {
    klvr_message_windows::error_box(target + " cannot be opened: the preferences name no program for it");
    return;
  }
  const std::vector<std::string> words = rt::split_command_line(line);
  if (is_file && words.size() == 1 && words[0] == "xdg-open") {
    std::string reason;
    if (!gui::open_document(target, &reason)) klvr_message_windows::error_box(reason);
    return;
  }
  const std::string command = is_file ? command_with_file(line, target) : line + " " + target;
  if (start_program(command, false) < 0)
    klvr_message_windows::error_box(target + " cannot be opened: " + (words.empty() ? line : words[0]) +
                                    " cannot be started (is it installed? the preferences name the viewers)");
}

// A guide in its viewer; one that stands for the suite's HTML page goes to
// the browser.
void document(const std::string& viewer, std::string_view name) {
  const std::string path = guide_file(name, trimmed(suitedir), sep());
  const bool page = path.ends_with(".html") || path.ends_with(".htm");
  show_with(page ? browserprog : viewer, path, true);
}

// The suite has no web site: an item without an address is greyed and
// does nothing.
void web_page(const std::string& url) {
  if (trimmed(url).empty()) return;
  show_with(browserprog, trimmed(url), false);
}

// Edit a PCR file (the last control file) or an empty text.
void text_editor(bool on_control_file) {
  if (useinternaleditor) {
    editorwindow = gui::text_editor_open(on_control_file ? trimmed(lastrefinementfile) : std::string(),
                                         "Curvane text editor", 600, 400);
    editor_windows.push_back(editorwindow);
    gui::select_window(editorwindow);
    return;
  }
  if (trimmed(editorprog).empty()) return;
  start(on_control_file ? command_with_file(editorprog, lastrefinementfile) : trimmed(editorprog));
}

// A peak export; on success the question whether to run the program on
// the file written.
struct Run_After {
  std::string_view question, title;
  int slot;
  bool ito, prefix, wait;
};
void save_peaks(std::string_view kind, const Run_After* run) {
  bool error = true;
  std::string message, file;
  save_peaks_file(kind, error, message, &file);
  if (error) {
    if (trimmed(message) != "Cancelled") klvr_message_windows::error_box(message);
    return;
  }
  if (!run) return;
  gui::message_box(3, 2, 2, run->question, run->title);
  if (gui::last_answer() != 1) return;
  if (run->ito) {
    copy_to_ito_input(file);
    file = "ito_inp.dat";
  }
  // The program by its file name alone, found in PATH.
  const std::string line = command_with_file(trimmed(programtable(run->slot)), file);
  start(run->prefix ? with_prefix(line) : line, run->wait);
}

constexpr Run_After dicvol_run{"Do you want to run DICVOL06?", "Running DICVOL06", 7, false, false, true};
constexpr Run_After ito_run{"Do you want to run ITO15?", "Running ITO15", 11, true, false, true};
constexpr Run_After treor_run{"Do you want to run TREOR90?", "Running TREOR90", 9, false, false, true};
constexpr Run_After wavect_run{"Do you want to run Wavect?", "Running Wavect", 8, false, true, false};

struct Program_Command {
  int id;
  void (*run)();
};
constexpr Program_Command program_commands[] = {
    {ids::run_dossel, [] { start(command_with_file(suite_program(2), lastrefinementfile)); }},
    {ids::run_gvalsum, [] { start(command_with_file(suite_program(4), companion_file(".qzf"))); }},
    {ids::run_gdensel, [] { start(command_with_file(suite_program(6), companion_file(".inp"))); }},
    {ids::run_vistel, [] { start(command_with_file(suite_program(3), companion_file("1.qvx"))); }},
    {ids::run_normode, [] { start(suite_program(5)); }},
    {ids::run_dicvol,
     [] {
       run_on_chosen("Select DICVOL06 file (*.dic)|*.dic;*.dic04;*.dic06|", "Run DICVOL06 program",
                     [](const std::string& f) { return command_with_file(suite_program(7), f); });
     }},
    {ids::run_treor,
     [] {
       run_on_chosen("Select TREOR90 file (*.inp)|*.inp|", "Run TREOR90 program",
                     [](const std::string& f) { return command_with_file(suite_program(9), f); });
     }},
    {ids::run_ito,
     [] {
       run_on_chosen("Select ITO15 file (*.ito)|*.ito|", "Run ITO15 program", [](const std::string& f) {
         copy_to_ito_input(f);
         return command_with_file(suite_program(11), "ito_inp.dat");
       });
     }},
    {ids::run_wavect,
     [] {
       run_on_chosen("Select Wavect file (*.sat)|*.sat;*.qzf|", "Run WAVECT program",
                     [](const std::string& f) { return with_prefix(command_with_file(suite_program(8), f)); });
     }},
    {ids::run_fetcha,
     [] {
       run_on_chosen("Select Fetcha file (*.inp)|*.inp|", "Run Fetcha program",
                     [](const std::string& f) { return with_prefix(suite_program(10) + " -fil " + quoted_if_blank(f)); });
     }},
    {ids::cmd_window, [] { start(trimmed(terminalprog)); }},
    {ids::explorer, [] { start(trimmed(explorerprog)); }},
    {ids::guide_ascii, [] { document(editorprog, "tessaro.ins"); }},
    {ids::guide_pdf, [] { document(pdfviewerprog, "Tessaro_Manual.pdf"); }},
    {ids::guide_html, [] { document(browserprog, "tsx_frame.htm"); }},
    {ids::vistel_guide, [] { document(pdfviewerprog, "Manual_Vistel.pdf"); }},
    {ids::news, [] { document(editorprog, "curvix_news.txt"); }},
    {ids::tsxnews_editor, [] { document(editorprog, "tessarun.inf"); }},
    {ids::tsxnews_html, [] { document(browserprog, "Tessaro_News.htm"); }},
    {ids::web_site, [] { web_page(progwebsite); }},
    {ids::download_curvix, [] { web_page(progdownloadpage); }},
    {ids::download_suite, [] { web_page(progdownloadpage); }},
    {ids::edit_pcr, [] { text_editor(true); }},
    {ids::text_editor, [] { text_editor(false); }},
    {ids::peaks_free, [] { save_peaks("FreeFormat", nullptr); }},
    {ids::peaks_dicvol, [] { save_peaks("DicvolFormat", &dicvol_run); }},
    {ids::peaks_ito, [] { save_peaks("ItoFormat", &ito_run); }},
    {ids::peaks_treor, [] { save_peaks("TreorFormat", &treor_run); }},
    {ids::peaks_wavect, [] { save_peaks("wavectFormat", &wavect_run); }},
};

const Program_Command* find_command(int id) {
  const auto* c = std::find_if(std::begin(program_commands), std::end(program_commands),
                               [id](const Program_Command& k) { return k.id == id; });
  return c == std::end(program_commands) ? nullptr : c;
}

}  // namespace

std::string command_with_file(std::string_view program, std::string_view file) {
  return trimmed(program) + " " + quoted_if_blank(trimmed(file));
}

std::string suite_program(int slot) {
  return quoted_if_blank(trimmed(suitedir) + sep() + trimmed(programtable(slot)));
}

std::string companion_file(std::string_view suffix) {
  const std::string pcr = trimmed(lastrefinementfile);
  const std::size_t dot = pcr.rfind('.');
  if (pcr.empty() || dot == std::string::npos) return {};
  const std::string name = pcr.substr(0, dot) + std::string(suffix);
  return rt::file_exists(name) ? name : std::string();
}

bool run_program_command(int id) {
  const Program_Command* c = find_command(id);
  if (!c) return false;
  c->run();
  return true;
}

std::span<const int> program_command_ids() {
  static constexpr auto a = [] {
    std::array<int, std::size(program_commands)> v{};
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = program_commands[i].id;
    return v;
  }();
  return a;
}

void ihand_wineditor(const gui::Message& m) {
  gui::select_window(m.window);
  if (m.type == gui::msg_close_request || (m.type == gui::msg_push_button && m.value1 == 2)) {
    gui::child_close(m.window);
    std::erase(editor_windows, m.window);
  }
}

bool is_editor_window(int handle) {
  return std::find(editor_windows.begin(), editor_windows.end(), handle) != editor_windows.end();
}

}  // namespace crv
