// gvalsum's main window and commands: start-up (the root window "Valsum
// GU-Interface" with menu 30001, toolbar 30101, a status bar of three parts
// and dialog 101 in its body, shown modeless as the layer has no dialog
// pane), the handler of one message and the commands of the menu and the
// toolbar.
//
// A cancelled Save as writes nothing and keeps the code; a cancelled Open
// or Import keeps the dialog as it was (the record cleared, as New does);
// a Run refused by the checks keeps what the user typed.
#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/units.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"
#include "programs/gvalsum/model/valsum_input.h"
#include "programs/gvalsum/screens/gvalsum_screens.h"
#include "programs/gvalsum/screens/resources.h"

namespace gvalsum {

using namespace front_end_shell;

using namespace resources;
namespace mw = klvr_message_windows;

namespace {

constexpr std::string_view caption = "Valsum GU-Interface";
constexpr std::string_view qzf_filter = "Valsum Input File|*.qzf|";
constexpr std::string_view cif_filter = "Valsum Input File|*.cif|";
constexpr std::string_view editor_title = "Valsum Text Editor";
constexpr std::array<int, 3> status_widths{6000, 3000, 1000};

bool quit = false;

void show(const std::string& file) { show_result_file(file, editor_title); }

// A rejected dialog is left as the user typed it (the file is reloaded
// only after a run).
void run_valsum() {
  if (!read_dialog()) return;
  if (const std::string m = write_qzf_file(valsum_input, shell.code); !m.empty()) {
    mw::error_box(m);
  } else {
    const Running_Note note{"Valsum Program is running...", &dialog_105};
    run_console_program_shown("valsum", shell.code.empty() ? shell.path_and_code : shell.code, note);
    show(shell.code + ".bvs");
  }
  load_qzf_file_shown();
}

void save_as() {
  const auto name = gui::select_save_file(caption, "", qzf_filter, true);
  if (!name) return;  // nothing written, the code kept
  code_from_chosen_name(*name, shell);
  if (const std::string m = write_qzf_file(valsum_input, shell.code); !m.empty()) mw::error_box(m);
  fill_dialog();
}

void open_file() {
  // A cancelled Open leaves the job shown, its file and its name as they were.
  const auto name = gui::select_open_file(caption, "", qzf_filter, true);
  if (!name) return;
  clear_input(valsum_input, shell);
  code_from_chosen_name(*name, shell);
  if (!shell.code.empty()) load_qzf_file_shown();
}

void import_cif() {
  // A cancelled Import leaves the job shown, its file and its name as they were.
  const auto name = gui::select_open_file(caption, "", cif_filter, true);
  if (!name) return;
  clear_input(valsum_input, shell);
  if (const std::string m = import_cif_file(*name, shell); !m.empty()) mw::error_box(m);
  if (!shell.code.empty()) load_qzf_file_shown();
}

}  // namespace

void execute_menu_command(int id) {
  switch (id) {
    case cmd_run: run_valsum(); break;
    case cmd_help: open_help(shell, "gvalsum"); break;
    case cmd_quit:
    case cmd_exit: quit = true; break;
    case cmd_new:
      clear_input(valsum_input, shell);
      fill_dialog();
      break;
    case cmd_open: open_file(); break;
    case cmd_bvs:
    case cmd_results: show(shell.code + ".bvs"); break;
    case cmd_save:
      if (read_dialog())
        if (const std::string m = write_qzf_file(valsum_input, shell.code); !m.empty()) mw::error_box(m);
      break;
    case cmd_save_as:
      if (read_dialog()) save_as();
      break;
    case cmd_rbdx: show("KLVR_Restraints.rbdx"); break;
    case cmd_import: import_cif(); break;
    case cmd_summary: show(shell.code + "_sum.bvs"); break;
    case cmd_edit_input: show(shell.code + ".qzf"); break;
    default: break;
  }
}

bool gvalsum_start() {
  if (!gui::init()) return false;
  rt::set_outputs_written_beside(true);
  quit = false;
  shell = Shell_State{};
  // A file without DMAX or TOL lines shows New's instructions, which are
  // valsum's own defaults.
  valsum_input = Valsum_Input{};
  clear_input(valsum_input, shell);
  set_operating_system(shell);
  read_command_line(shell);
  open_front_end_window(caption, menu_30001, toolbar_30101, status_widths, dialog_101);
  show_front_end_dialog();
  load_qzf_file_shown();
  return true;
}

bool gvalsum_handle(const gui::Message& m) {
  switch (m.type) {
    case gui::msg_menu: execute_menu_command(m.value1); return !quit;
    case gui::msg_push_button:
      if (m.value1 == gui::dialog_help) {
        open_help(shell, "gvalsum");
      } else if (m.dialog == 101) {
        const std::string d = select_working_directory("");
        gui::dialog_select(101);
        gui::dialog_put_string(f_work_dir, d);
      }
      return true;
    case gui::msg_field_changed:
      if (m.dialog == 101) on_count_changed(m.value1);
      return true;
    case gui::msg_close_request: return false;
    default: return true;
  }
}

bool gvalsum_handle_next() { return gvalsum_handle(gui::wait_message()); }

void gvalsum_end() {
  for (int d : {105, 101})
    if (gui::dialog_loaded(d)) gui::dialog_unload(d);
  gui::finish();
}

int gvalsum_main() { return front_end_main(gvalsum_start, gvalsum_handle_next, gvalsum_end); }

}  // namespace gvalsum
