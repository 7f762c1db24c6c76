// gnormode's main window and commands, on the front-end shell: the
// root window "Normode Gui Interface" with menu 30001, toolbar 30101, a
// status bar of three parts and dialog 101 in its body (modeless), the
// handler of one message, Open, Save, Save as, Run (normode on the .smb
// file written, waited for) and the viewers.
//
// Run passes normode the file <code>.smb itself, so that a <code>.qzf
// beside it is not read instead, and runs it in the file's folder. A cancelled Save as writes nothing.
#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/units.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"
#include "programs/gnormode/model/smb_file.h"
#include "programs/gnormode/screens/gnormode_screens.h"
#include "programs/gnormode/screens/resources.h"

namespace gnormode {

using namespace resources;
namespace mw = klvr_message_windows;
using front_end_shell::shell;

namespace {

constexpr std::string_view caption = "Normode Gui Interface";
constexpr std::string_view smb_filter = "Normode Input File|*.smb|";
constexpr std::array<int, 3> status_widths{6000, 3000, 1000};

bool quit = false;

// The viewer on <code>.<extension>, shown whether or not the file exists.
void show(std::string_view extension) {
  front_end_shell::show_result_file(shell.code + "." + std::string(extension), "Normode Text Editor", false);
}

void load_shown() {
  const Smb_Load r = load_smb_file(normode_input, shell);
  if (!r.error.empty()) mw::error_box(r.error);
  if (r.loaded) fill_dialog();
}

void write_shown() {
  if (const std::string m = write_smb_file(normode_input, shell.code); !m.empty()) mw::error_box(m);
}

void run_normode() {
  if (!read_dialog()) return;
  write_shown();
  // A code with its folder (after Save as) runs in that folder on the bare
  // name: normode takes codes of 40 characters.
  const std::string code = shell.code.empty() ? shell.path_and_code : shell.code;
  const std::string name = front_end_shell::after_last_separator(code, shell.path_separator);
  const std::string folder = code.substr(0, code.size() - name.size());
  front_end_shell::run_console_program_shown("normode", name + ".smb", {}, folder);
  show("nrbx");
}

void save_as() {
  const auto name = gui::select_save_file(caption, "", smb_filter, true);
  if (!name) return;  // nothing written, the code kept
  front_end_shell::code_from_chosen_name(*name, shell);
  shell.code = shell.path_and_code;
  write_shown();
  fill_dialog();
}

void open_file() {
  // A cancelled Open leaves the job shown, its file and its name as they were.
  const auto name = gui::select_open_file(caption, "", smb_filter, true);
  if (!name) return;
  clear_input(normode_input, shell);
  front_end_shell::code_from_chosen_name(*name, shell);
  load_shown();
}

}  // namespace

void execute_menu_command(int id) {
  switch (id) {
    case cmd_run: run_normode(); break;
    case cmd_help: front_end_shell::open_help(shell, "gnormode"); break;
    case cmd_quit:
    case cmd_exit: quit = true; break;
    case cmd_new:
      // The box as the user left it is the state New keeps.
      gui::dialog_select(101);
      normode_input.explicit_sublattices = gui::dialog_get_check(f_sublattices);
      clear_input(normode_input, shell);
      fill_dialog();
      break;
    case cmd_open: open_file(); break;
    case cmd_nrbx:
    case cmd_results: show("nrbx"); break;
    case cmd_save:
      if (read_dialog()) write_shown();
      break;
    case cmd_save_as:
      if (read_dialog()) save_as();
      break;
    case cmd_tsx: show("tsx"); break;
    case cmd_edit_input: show("smb"); break;
    default: break;
  }
}

bool gnormode_start() {
  if (!gui::init()) return false;
  rt::set_outputs_written_beside(true);
  quit = false;
  shell = front_end_shell::Shell_State{};
  normode_input = Normode_Input{};
  front_end_shell::set_operating_system(shell);
  front_end_shell::read_command_line(shell);
  front_end_shell::open_front_end_window(caption, menu_30001, toolbar_30101, status_widths, dialog_101);
  gui::grid_put_row_header(f_kvector, 1, "K-Vector");
  front_end_shell::show_front_end_dialog();
  gui::dialog_enable(f_atoms, false);
  load_shown();
  return true;
}

bool gnormode_handle(const gui::Message& m) {
  switch (m.type) {
    case gui::msg_menu: execute_menu_command(m.value1); return !quit;
    case gui::msg_push_button:
      if (m.value1 == gui::dialog_help) {
        front_end_shell::open_help(shell, "gnormode");
      } else if (m.dialog == 101) {
        const std::string d = front_end_shell::select_working_directory(shell.working_directory);
        gui::dialog_select(101);
        gui::dialog_put_string(f_work_dir, d.empty() ? shell.working_directory : d);
      }
      return true;
    case gui::msg_field_changed:
      if (m.dialog == 101) on_count_changed(m.value1);
      return true;
    case gui::msg_close_request: return false;
    default: return true;
  }
}

bool gnormode_handle_next() { return gnormode_handle(gui::wait_message()); }

void gnormode_end() {
  if (gui::dialog_loaded(101)) gui::dialog_unload(101);
  gui::finish();
}

int gnormode_main() { return front_end_shell::front_end_main(gnormode_start, gnormode_handle_next, gnormode_end); }

}  // namespace gnormode
