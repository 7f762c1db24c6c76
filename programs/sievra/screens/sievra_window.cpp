// Sievra's window: the root window whose body is dialog 102, filled
// from the settings and read back by "Run", "Browse..." with its
// inspection of the chosen file, and the run's lines in the library's
// information window.
#include <cstdlib>
#include <filesystem>

#include "library/message_windows/message_windows.h"
#include "library/tables/symmetry_tables.h"
#include "platform/gui/dialogs.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"
#include "programs/sievra/model/sievra_model.h"
#include "programs/sievra/screens/resources.h"
#include "programs/sievra/screens/sievra_screens.h"

namespace sievra {

using namespace resources;
namespace mw = klvr_message_windows;

namespace {

// Runs the dialog around one settings object that lives as long as the process. Start-up resets
// it, applies the command-line argument and keyword file, and copies it into the fields. Messages
// then go one by one through sievra_handle: "Browse..." and a change of format update settings and
// fields, while "Run" reads the fields back before selecting. A false result from the handler ends
// the loop, and sievra_end releases what start-up set up.
Selection_Settings& settings() {
  static Selection_Settings s;
  return s;
}
// Set once a run has written lines to the information window. "Exit" tests it before adding the
// finishing lines; a close request ends the program without them.
bool info_window_used = false;

void show_box(const Box& b) {
  switch (b.kind) {
    case Box::Kind::error: mw::error_box(b.text); break;
    case Box::Kind::warning: mw::warning_box(b.text); break;
    case Box::Kind::stop: mw::stop_box(b.text); break;
    case Box::Kind::none: break;
  }
}

// The two groups are exact opposites: enabling one always disables the other, labels included.
void set_kind_fields(bool powder) {
  for (int id : powder_fields) gui::dialog_enable(id, powder);
  for (int id : single_crystal_fields) gui::dialog_enable(id, !powder);
}

// Writes only the numbers of the active kind, so the disabled fields of the other kind keep their
// previous text. With values false, just the format option and the enabling are brought into line.
void put_kind(const Selection_Settings& s, bool values) {
  gui::dialog_put_option(f_format, format_entry(s));
  set_kind_fields(s.powder);
  if (!values) return;
  if (s.powder) {
    gui::dialog_put_real(f_max_angle, s.max_angle, "(f10.4)");
    gui::dialog_put_real(f_dfwh, s.dfwh, "(f10.4)");
  } else {
    gui::dialog_put_real(f_nsigma, s.nsigma, "(f10.2)");
  }
}

void fill_dialog(const Selection_Settings& s) {
  gui::dialog_select(102);
  gui::dialog_put_string(f_code, s.code);
  gui::dialog_put_string(f_title, s.title);
  gui::dialog_put_string(f_cell, cell_field_text(s));
  // A wavelength of 0.05 or less counts as not given and leaves the field as it is, which after
  // loading is the table's "0.0000".
  if (s.wavelength > 0.05f) gui::dialog_put_string(f_lambda, rt::trim(rt::adjustl(wavelength_field_text(s.wavelength))));
  if (const int e = system_entry(s.system); e > 0) gui::dialog_put_option(f_system, e);
  gui::dialog_put_check(f_centred, s.centring == 'Y' || s.centring == 'y' ? 1 : 0);
  gui::dialog_put_string(f_file, s.reflection_file);
  // With powder off and a format_kind outside 0 to 2 no format is known yet, so neither the option
  // nor the enabling is touched.
  if (s.powder || (s.format_kind >= 0 && s.format_kind <= 2)) put_kind(s, true);
  gui::dialog_put_real(f_threshold, s.threshold, "(f10.2)");
}

void browse() {
  Selection_Settings& s = settings();
  const auto path = gui::select_open_file("Load Reflections File", "", "Reflections File|*.hkl;*.cif|");
  // A cancelled file choice leaves fields, settings and current directory unchanged.
  if (!path) return;
  gui::dialog_select(102);
  // The current directory follows the choice.
  const std::filesystem::path chosen(*path);
  // The error_code overload keeps a failed directory change from throwing; the chosen path is
  // still shown and inspected.
  std::error_code ec;
  if (chosen.has_parent_path()) std::filesystem::current_path(chosen.parent_path(), ec);
  gui::dialog_put_string(f_file, *path);
  const Inspection r = inspect_reflection_file(*path, gui::dialog_get_string(f_code), s);
  // Each result is optional, and a field is overwritten only when the inspection supplies a value,
  // so the user's other entries stay.
  if (r.code) gui::dialog_put_string(f_code, *r.code);
  if (r.format_entry) {
    gui::dialog_put_option(f_format, *r.format_entry);
    set_kind_fields(s.powder);
  }
  if (r.thresholds) {
    put_kind(s, true);
    gui::dialog_put_real(f_threshold, s.threshold, "(f10.2)");
  }
  if (r.cell) gui::dialog_put_string(f_cell, *r.cell);
  if (r.system_entry) gui::dialog_put_option(f_system, *r.system_entry);
  if (r.lambda) gui::dialog_put_string(f_lambda, rt::trim(rt::adjustl(*r.lambda)));
}

// One run; false when the program is to end.
bool run() {
  Selection_Settings& s = settings();
  gui::dialog_select(102);
  // Numeric fields are fetched as text and combos as option numbers; take_run_fields turns them
  // into settings.
  Run_Fields f;
  f.code = gui::dialog_get_string(f_code);
  f.title = gui::dialog_get_string(f_title);
  f.cell = gui::dialog_get_string(f_cell);
  f.wavelength = gui::dialog_get_string(f_lambda);
  f.centred = gui::dialog_get_check(f_centred) == 1;
  f.system_entry = gui::dialog_get_option(f_system);
  f.reflection_file = gui::dialog_get_string(f_file);
  f.threshold = gui::dialog_get_string(f_threshold);
  f.format_entry = gui::dialog_get_option(f_format);
  f.nsigma = gui::dialog_get_string(f_nsigma);
  f.max_angle = gui::dialog_get_string(f_max_angle);
  f.dfwh = gui::dialog_get_string(f_dfwh);
  // A box at this point stops the run before any selection, and true keeps the dialog open for a
  // correction.
  if (const Box b = take_run_fields(f, s); b.shown()) {
    show_box(b);
    return true;
  }
  const Run_Result r = select_space_groups(s);
  for (const std::string& line : r.window_lines) mw::write_info_window(line);
  // The flag is sticky: a later run without lines does not clear it.
  info_window_used = info_window_used || !r.window_lines.empty();
  show_box(r.box);
  return !r.program_ends;
}

}  // namespace

bool sievra_start() {
  if (!gui::init()) return false;
  Selection_Settings& s = settings();
  // Starting again in the same process begins from default settings, not from those of the
  // previous run.
  s = Selection_Settings{};
  info_window_used = false;
  klvr_symmetry_tables::set_spgr_info();
  gui::root_open("Sievra", gui::screen_width() * 2 / 5, gui::screen_height() / 5);
  if (rt::command_argument_count() >= 1) {
    const std::string directory = take_argument(rt::get_command_argument(1), s);
    std::error_code ec;
    // The directory changes before the keyword file is read, so relative names opened from here on
    // resolve against it. A failure is ignored and the old directory stays.
    if (!directory.empty()) std::filesystem::current_path(directory, ec);
  }
  if (!rt::trim(s.keyword_file).empty()) {
    const Box b = read_keyword_file(s);
    show_box(b);
    // The box is shown whatever its kind, but only input_error ends the start; after a mere
    // warning the dialog still opens.
    if (s.input_error) return false;
  }
  // The dialog must be loaded before fill_dialog, which selects it by number and writes into its
  // controls.
  gui::dialog_load(dialog_102);
  gui::dialog_show_as_body(0);
  fill_dialog(s);
  return true;
}

bool sievra_handle(const gui::Message& m) {
  switch (m.type) {
    case gui::msg_push_button:
      if (m.dialog != 102) return true;
      if (m.value1 == f_browse) browse();
      if (m.value1 == f_run) return run();
      if (m.value1 == gui::dialog_help) front_end_shell::open_help("sievra");
      if (m.value1 == f_exit) {
        if (info_window_used)
          for (std::string_view line : finished_lines) mw::write_info_window(line);
        return false;
      }
      return true;
    case gui::msg_field_changed:
      if (m.dialog == 102 && m.value1 == f_format) {
        gui::dialog_select(102);
        Selection_Settings& s = settings();
        const int e = gui::dialog_get_option(f_format);
        // Options count from 1 and format_kind from 0, so option 2 gives format_kind 1. Option 4
        // turns powder on and leaves format_kind at its last value.
        s.powder = e == 4;
        if (e >= 1 && e <= 3) s.format_kind = e - 1;
        set_kind_fields(s.powder);
      }
      return true;
    case gui::msg_close_request: return false;
    default: return true;
  }
}

bool sievra_handle_next() { return sievra_handle(gui::wait_message()); }

// Also runs after a start that returned false. A rejected keyword file ends the start before
// dialog 102 is loaded, hence the test.
void sievra_end() {
  if (gui::dialog_loaded(102)) gui::dialog_unload(102);
  klvr_symmetry_tables::remove_spgr_info();
  gui::finish();
}

int sievra_main() {
  if (sievra_start())
    while (sievra_handle_next()) {
    }
  sievra_end();
  return 0;
}

}  // namespace sievra
