// Orbitra's window: the root window titled "Orbitra" whose body is dialog
// 102, the group's fields and operator grid, the reports in the text box,
// and Help.
#include "library/message_windows/message_windows.h"
#include "platform/gui/dialogs.h"
#include "programs/front_end_shell/screens/front_shell_screens.h"
#include "programs/orbitra/model/orbitra_model.h"
#include "programs/orbitra/screens/orbitra_screens.h"
#include "programs/orbitra/screens/resources.h"

namespace orbitra {

using namespace resources;
namespace mw = klvr_message_windows;

namespace {

// Read from the check box at each call, so the grid and the operators report follow the box as it
// stands at that moment.
bool full_list() { return gui::dialog_get_check(f_full_list) == 1; }

// Writes every field, whether d holds a group or the blank display, so nothing of the group shown
// before remains.
void put_display(const Group_Display& d) {
  gui::dialog_select(102);
  gui::dialog_put_integer(f_number, d.number);
  gui::dialog_put_string(f_hm, d.hm);
  gui::dialog_put_string(f_hall, d.hall);
  gui::dialog_put_string(f_system, d.system);
  gui::dialog_put_string(f_laue, d.laue);
  gui::dialog_put_string(f_point_group, d.point_group);
  gui::dialog_put_string(f_lattice, d.lattice);
  gui::dialog_put_integer(f_reduced, d.reduced);
  gui::dialog_put_integer(f_multiplicity, d.multiplicity);
  gui::dialog_put_string(f_centre, d.centre);
  // The grid gets its new row count before any cell is written, so each row filled below exists.
  gui::grid_rows(f_grid, static_cast<int>(d.rows.size()));
  for (std::size_t i = 0; i < d.rows.size(); ++i) {
    // Grid rows count from 1 and the vector from 0: rows[0] goes to grid row 1.
    const int row = static_cast<int>(i) + 1;
    gui::grid_put_row_header(f_grid, row, d.rows[i].label);
    gui::grid_state_cell(f_grid, 1, row, d.rows[i].enabled ? gui::CellState::enabled : gui::CellState::disabled);
    gui::grid_put_cell_string(f_grid, 1, row, d.rows[i].text);
  }
  // The setting line shares the text box with the reports, so showing a group replaces the report
  // that stood there.
  gui::dialog_put_string(f_reports, d.setting_line);
}

void show_group() {
  gui::dialog_select(102);
  put_display(group_display(state().current_group, full_list()));
}

// The parts of the outcome are handled independently, so a build can give a message and still show
// its group.
void after_build(const Build_Outcome& o) {
  // A refused group clears the one on show (the empty group's fields and
  // grid, an empty text box).
  if (o.clear) put_display(no_group_display());
  if (!o.error.empty()) mw::error_box(o.error);
  if (!o.info.empty()) mw::info_box(o.info);
  if (o.show) show_group();
}

// A new report button has to join the test on built as well as the switch; the two build buttons
// and Help must work without a group and stay out of that test.
void handle_button(int id) {
  gui::dialog_select(102);
  const Spg_Type& g = state().current_group;
  // No report without a group (none built yet, or the last one refused).
  if (!state().built && (id == f_operators_report || id == f_wyckoff || id == f_extinctions || id == f_orbit)) {
    gui::dialog_put_string(f_reports, "");
    return;
  }
  switch (id) {
    case f_go: after_build(build_from_symbol(gui::dialog_get_string(f_group))); break;
    case f_from_generators: after_build(build_from_generators(gui::dialog_get_string(f_generators))); break;
    case f_operators_report: gui::dialog_put_string(f_reports, operators_report(g, full_list())); break;
    case f_wyckoff: gui::dialog_put_string(f_reports, wyckoff_report(g)); break;
    case f_extinctions: gui::dialog_put_string(f_reports, extinctions_report(g)); break;
    case f_orbit: {
      std::string text;
      // On false the text box keeps its earlier content and only the error box appears.
      if (orbit_report(g, gui::dialog_get_string(f_position), text))
        gui::dialog_put_string(f_reports, text);
      else
        mw::error_box(bad_coordinates);
      break;
    }
    case gui::dialog_help: front_end_shell::open_help("orbitra"); break;
    default: break;
  }
}

}  // namespace

bool orbitra_start() {
  if (!gui::init()) return false;
  state() = Orbitra_State{};
  // A screen of 1920 by 1080 gives 768 and 216 here. The root window is opened before the dialog
  // is made its body.
  gui::root_open("Orbitra", gui::screen_width() * 2 / 5, gui::screen_height() / 5);
  gui::dialog_load(dialog_102);
  gui::dialog_show_as_body(0);
  return true;
}

// The result says whether the run goes on: only a close request ends it, and messages of other
// dialogs are passed over.
bool orbitra_handle(const gui::Message& m) {
  switch (m.type) {
    case gui::msg_push_button:
      if (m.dialog == 102) handle_button(m.value1);
      return true;
    case gui::msg_field_changed:
      // Without a built group the blank display stays. With one, a change of the box rebuilds the
      // grid and also puts the setting line back in place of a report.
      if (m.dialog == 102 && m.value1 == f_full_list && state().built) show_group();
      return true;
    case gui::msg_close_request: return false;
    default: return true;
  }
}

bool orbitra_handle_next() { return orbitra_handle(gui::wait_message()); }

// Runs after a failed start too, when dialog 102 may not be loaded, hence the test.
void orbitra_end() {
  if (gui::dialog_loaded(102)) gui::dialog_unload(102);
  gui::finish();
}

int orbitra_main() {
  if (orbitra_start())
    while (orbitra_handle_next()) {
    }
  orbitra_end();
  return 0;
}

}  // namespace orbitra
