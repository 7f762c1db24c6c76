// Simudif's main window and commands: start-up (the root window titled
// "Powder Pattern Calculator" with menu 30001, toolbar 30101 and the
// parameter form), the handler of one message, the menu commands, the
// enabling of the form, the start of curvix on the pattern and the
// listing in the text editor.
//
// The form stands in a window of its own beside the root window, shown
// modeless (the layer has no dialog pane for a root window yet); its
// field-changed and push-button messages reach the handler as the menu's
// do. The layer has no directory dialog either: Browse... puts the
// current directory into the work-directory field, as the command does
// when its dialog is cancelled.
//
// A cancelled Open or Template dialog leaves the program and its state as
// they were; only Exit and the close request end the program.
#include <filesystem>

#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/documents.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"
#include "platform/runtime/files.h"
#include "platform/runtime/system.h"
#include "platform/runtime/units.h"
#include "programs/front_end_shell/model/front_shell.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"
#include "programs/simudif/model/simudif_state.h"
#include "programs/simudif/screens/resources.h"
#include "programs/simudif/screens/simudif_screens.h"

namespace simudif {

using namespace resources;
namespace mw = klvr_message_windows;

namespace {

constexpr std::string_view file_filter = "Powder Pattern Calculation File|*.qzf;*.cif|";
constexpr std::string_view dialog_title = "Powder Pattern Calculation";


void set_operating_system(Simudif_State& s) {
#ifdef _WIN32
  s.os_word = "WIND";
  s.separator = '\\';
#else
  s.os_word = "UNIX";
  s.separator = '/';
#endif
}

void open_simudif_window() {
  gui::root_open("Powder Pattern Calculator", gui::screen_width() * 4 / 5, gui::screen_height() * 4 / 5);
  gui::menu_install(menu_30001);
  gui::toolbar_install(toolbar_30101);
  gui::dialog_load(dialog_102);
  // The form is the window's body, under its menu bar and toolbar.
  gui::dialog_show_as_body(0);
}

// Open: the file dialog, then the file name and code. False when the
// dialog is cancelled.
bool select_input_file(Simudif_State& s) {
  const auto path = gui::select_open_file(dialog_title, "", file_filter);
  if (!path) return false;
  s.file_name = base_name(*path);
  s.code = code_of(s.file_name);
  return true;
}

void select_work_directory() {
  gui::dialog_select(102);
  gui::dialog_put_string(f_work_dir, current_directory());
}

// Reads the current file into the state and fills the form; the error
// box on failure.
void open_current_file(Simudif_State& s) {
  const std::string m = read_input_file(s);
  if (s.flag == 1) {
    mw::error_box(m);
    return;
  }
  if (s.flag == 0) fill_parameter_form();
}

void save_command(Simudif_State& s) {
  std::string file;
  if (!rt::trim(s.code).empty()) {
    file = std::string(rt::trim(s.code)) + ".qzf";
  } else {
    const auto path = gui::select_save_file(dialog_title, "", file_filter);
    if (!path) return;
    file = base_name(*path);
  }
  if (std::string m = save_keyword_file(s, file); !m.empty()) {
    mw::error_box(m);
    s.flag = 1;
  }
}

void template_command(Simudif_State& s) {
  const auto path = gui::select_save_file("Saving Template for Powder Pattern Calculation",
                                          current_directory() + "/SrTiO3_Template.qzf", "QZF file|*.qzf;*.cif|");
  if (!path) return;
  if (std::string m = write_template_file(s, base_name(*path)); !m.empty()) {
    mw::error_box(m);
    s.flag = 1;
    return;
  }
  open_current_file(s);
}

void launch_pattern_viewer(const Simudif_State& s) {
  const std::string name(rt::trim(s.output_file));
  if (!rt::file_exists(name)) {
    mw::error_box("Sorry, the file " + name + " was not found");
    return;
  }
  const rt::ProgramLookup viewer = rt::find_sibling_program("curvix");
  if (!viewer.found()) {
    mw::error_box(viewer.message);
    return;
  }
  if (rt::execute_program(viewer.path, {name}, false) == -1)
    mw::error_box("The plotting program " + viewer.path + " could not be started");
}

void view_listing(const Simudif_State& s) {
  const std::string name = std::string(rt::trim(s.code)) + ".powder";
  if (!rt::file_exists(name)) {
    mw::info_box("The file " + name + " does not exist!");
    return;
  }
  gui::text_editor(name, "Simfa Text Editor");
}

}  // namespace

std::string current_directory() {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::current_path(ec);
  return ec ? std::string() : p.string();
}

void set_form_state(bool enabled) {
  for (int id : {cmd_close, cmd_save, cmd_save_as, cmd_print, cmd_calculate}) gui::command_enable(id, enabled);
  gui::dialog_select(102);
  for (int id : {f_title, f_group, f_cell, f_supercell, f_n_atoms, f_lambda, f_xrays, f_neutrons, f_uvwx, f_range,
                 f_background, f_lsize, f_gsize, f_work_dir, f_browse, f_output, f_save_atoms, f_save_reflections})
    gui::dialog_enable(id, enabled);
  for (int id : {f_random, f_cellmult, f_atoms}) gui::dialog_enable(id, false);
}

void handle_field_change(int field) {
  Simudif_State& s = state();
  gui::dialog_select(102);
  if (field == f_supercell) {
    const bool on = gui::dialog_get_check(f_supercell) == 1;
    for (int id : {f_random, f_cellmult, f_save_atoms}) gui::dialog_enable(id, on);
  } else if (field == f_n_atoms) {
    const int n = gui::dialog_get_integer(f_n_atoms);
    if (n == 0) {
      gui::dialog_enable(f_atoms, false);
      return;
    }
    gui::dialog_enable(f_atoms, true);
    gui::grid_rows(f_atoms, n < 10 ? 9 : n);
    for (int r = 1; r <= std::max(n, 9); ++r)
      for (int c = 1; c <= 7; ++c)
        gui::grid_state_cell(f_atoms, c, r, r <= n ? gui::CellState::enabled : gui::CellState::read_only);
  } else if (field == f_save_atoms) {
    s.save_atoms = gui::dialog_get_check(f_save_atoms) == 1;
  } else if (field == f_save_reflections) {
    s.save_reflections = gui::dialog_get_check(f_save_reflections) == 1;
  }
}

void execute_menu_command(int id) {
  Simudif_State& s = state();
  switch (id) {
    case cmd_new: new_calculation(); break;
    case cmd_template: template_command(s); break;
    case cmd_open:
      if (select_input_file(s)) open_current_file(s);
      break;
    case cmd_close:
      if (read_parameter_form()) {
        save_command(s);
        new_calculation();
        set_form_state(false);
      }
      break;
    case cmd_save:
      if (read_parameter_form()) save_command(s);
      break;
    case cmd_save_as:
      if (read_parameter_form()) {
        s.code.clear();
        save_command(s);
      }
      break;
    case cmd_exit: s.flag = -1; break;
    case cmd_calculate:
      if (read_parameter_form()) {
        std::string m;
        {
          gui::WaitCursor busy;
          m = calculate_powder_pattern(s);
        }
        if (s.flag != 0) mw::error_box(m);
        else launch_pattern_viewer(s);
      }
      break;
    case cmd_results: view_listing(s); break;
    case cmd_manual: front_end_shell::open_help("simudif"); break;
    default: break;  // Print and About do nothing
  }
}

bool simudif_start() {
  if (!gui::init()) return false;
  rt::set_outputs_written_beside(true);
  Simudif_State& s = state();
  s = Simudif_State{};
  set_operating_system(s);
  open_simudif_window();
  set_default_parameters(s);
  s.flag = 0;
  set_form_state(false);
  return true;
}

bool simudif_handle(const gui::Message& m) {
  Simudif_State& s = state();
  switch (m.type) {
    case gui::msg_menu:
      execute_menu_command(m.value1);
      if (s.flag == -1) return false;
      s.flag = 0;
      return true;
    case gui::msg_push_button:
      if (m.dialog == 102 && m.value1 == f_browse) select_work_directory();
      return true;
    case gui::msg_field_changed:
      if (m.dialog == 102) handle_field_change(m.value1);
      return true;
    case gui::msg_close_request: return false;
    default: return true;
  }
}

bool simudif_handle_next() { return simudif_handle(gui::wait_message()); }

void simudif_end() {
  if (gui::dialog_loaded(102)) gui::dialog_unload(102);
  gui::finish();
}

int simudif_main() {
  if (!simudif_start()) return 1;
  while (simudif_handle_next()) {
  }
  simudif_end();
  return 0;
}

}  // namespace simudif
