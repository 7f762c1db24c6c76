// The control-file editor: its own record (settings, user tools, the saved
// mark, the file record) and the routines of its main
// window, its File commands, its settings and the programs it starts. The
// model is the refinement program's own state (refinement/state/).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dossel/model/model_file.h"
#include "dossel/model/modified_mark.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/runtime/system.h"

namespace dossel {

// Size and last-write time (year, month, day, hour, minute, second, local
// time) of a file; size -1 when it is missing.
using File_Record = std::array<int, 7>;
File_Record file_information(const std::string& path);

struct User_Tool {
  int id = 0;
  std::string label;  // at most 20 characters
  std::string command;
};

struct Editor_Session {
  std::string os_tag = "UNIX";
  char separator = '/';
  std::string suite_dir, help_dir;
  std::string editor, browser, tessaro_program, last_directory;
  int tool_count = 0;
  std::array<User_Tool, 10> tools{};
  bool saved = false;      // written at least once since created or read
  bool new_model = false;  // made by New
  bool has_model = false;
  std::array<bool, 7> panel_enabled{};
  File_Record file_record{};
  // The model picture last found unreadable, with its size and time, so
  // that it is reported once and not at every expose.
  std::string bad_picture;
};
inline Editor_Session session;

// ---- main window (editor.cpp)

// Start-up from the command line (rt::command_argument): the settings, the
// window, the model of the argument. False when no display can be opened.
bool dossel_start();
// The root window with its menu, toolbar, main panel and status bar, and
// the model's picture. False when no display can be opened.
bool open_main_window();
// Handles one message; false when the program is to end.
bool dossel_handle(const gui::Message& m);
bool dossel_handle_next();
// Writes the settings and closes the window.
void dossel_end();
// The loop over the three.
int dossel_main();

void show_status_bar();
void set_file_menu_state(bool enabled);
void set_panel_button_state(bool enabled);
void update_editor_menu();
// The files of the code's folder that match code + "*." + extension.
std::vector<std::string> matching_run_files(std::string_view extension);
void build_tools_menu();
void dispatch_command(int id);
void dispatch_panel(int id);

// ---- the panel's picture, About, help (panel.cpp)

// The model's picture, code + ".png" (else ".bmp"), into the panel's
// picture field; without one the field keeps what it shows.
void show_model_picture();
// The panel's own picture back in the field (New, Close).
void show_default_picture();
// The editor's drawn picture, size x size pixels: the default picture of
// the panel and the About box's.
gui::Image default_picture(int size);
void show_about_box();
// A page of the help directory: in the Browser program when one is set,
// else in the help window; a missing page gives an error box.
void show_help_page(std::string_view name);
// The help of a dialog (its push button 9): the page dialog_<topic>.htm.
void show_help_topic(std::string_view topic);

// Boxes of the editor (a reader's message, with the caret under the value
// it refused, in columns).
void error_box(std::string_view text);
void read_error_box(std::string_view text);
void info_box(std::string_view text);
bool question_box(std::string_view text);

// ---- File commands (file_commands.cpp)

void new_control_file();
void open_control_file();
void load_control_file();
void reload_control_file();
// True when the model was written.
bool save_control_file();
void save_control_file_as();
void close_control_file();
void print_text_file();
void check_external_change();
// The control file changed on disk (what says how): a model without edits
// is re-loaded (after the question when ask_unedited); one with edits
// offers Save As, a re-load or keeping it.
void file_changed_on_disk(std::string_view what, bool ask_unedited);
// Writes the model into path: Pcr 1, the Nba signs and the doubled
// propagation vectors undone for the writer, the constraints and the
// numbering redone. False (with the writer's message shown) on a failure.
bool write_model(const std::string& path);
// The folder the file dialogs open in: the current model's, else the
// current directory.
std::string model_folder();
// Before the model is replaced or the program ends: asks whether a
// modified model is to be saved. False when the user cancels (the model
// stays).
bool keep_or_save_edits();

// ---- settings, the run, the editor on files, tools (settings.cpp)

std::string settings_path();
void read_settings();
void write_settings();
void start_refinement_run();
void edit_unsaved_model();
void view_run_file(std::string_view extension);
void start_tool(int id);
// The refinement program to start: the setting when it names a folder;
// otherwise the setting's name (tessarun when blank) beside this program,
// then in PATH.
rt::ProgramLookup refinement_program();
// Starts program with args (no shell); tests may put a recorder in its
// place. Returns what rt::execute_program returns.
using Program_Starter = std::function<int(const std::string&, const std::vector<std::string>&, bool wait)>;
void set_program_starter(Program_Starter s);
int start_program(const std::string& program, const std::vector<std::string>& args, bool wait);

}  // namespace dossel
