// The dialogs over the list of loaded profiles: what is shown, deleting
// ticked profiles, sorting them.
#include "curvix/screens/transform/profile_list_dialogs.h"

#include <string>
#include <vector>

#include "curvix/model/state/initialize_preferences.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/profile_records.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/state/win_root.h"
#include "platform/gui/gui.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace li = list_ids;

namespace {

// One row per loaded profile, headed by its slot, as "   7" for 7. Row i is slot i in these grids,
// which lets the loops use one index for both the cells and the profile arrays.
void row_headers(int grid) {
  gui::grid_rows(grid, nperfiles);
  for (int i = 1; i <= nperfiles; ++i) gui::grid_put_row_header(grid, i, rt::fmt("(i4)", i));
}

// Every cell of a column ticked or not.
void tick_column(int grid, int column, bool on) {
  for (int i = 1; i <= nperfiles; ++i) gui::grid_put_cell_check(grid, column, i, on ? 1 : 0);
}

// Waits for the next message of dialog number, the main window's repaints
// answered meanwhile; with save_buffer also the main menu's "Save Buffer
// file...".
gui::Message next_of(int number, bool save_buffer = false) {
  for (;;) {
    const gui::Message m = gui::wait_message();
    if (m.type == gui::msg_expose && m.dialog == 0) plot_repaint();
    // Returned without selecting the dialog, so the caller has to select it again after saving.
    if (save_buffer && m.type == gui::msg_menu && m.dialog == 0 && m.value1 == menu_ids::save_buffer) return m;
    // Messages for other windows are dropped; for the wanted one the dialog is made current, ready
    // for the caller to read its controls.
    if (m.dialog != number) continue;
    gui::dialog_select(number);
    return m;
  }
}

}  // namespace

void ShowProfile_Config() {
  // An empty list is treated as an internal fault here, unlike in the deletion dialog, which just
  // returns.
  if (nperfiles < 1) internal_fault("Fault /crv_dialogs/ShowProfile_Config/017");
  gui::dialog_load(dialog_119);
  // Parallel lists: entry j of the first is the check box for the global flag at entry j of the
  // second. Keep their order the same.
  const int flags[] = {li::ycalc, li::difference, li::reflections};
  bool* values[] = {&prfshowcalc, &prfshowdiff, &prfshowticks};
  if (profileprfloaded) {
    gui::dialog_put_string(li::prf_group, "File PRF loaded : " +
                                              std::string(profiles_info(profileprfactive).filename.trimmed()) + " ");
    for (int j = 0; j < 3; ++j)
      if (*values[j]) gui::dialog_put_check(flags[j], 1);
  } else {
    // With no PRF file loaded the three boxes are disabled, and OK below leaves their flags alone.
    gui::dialog_enable(li::prf_group, false);
    for (int id : flags) gui::dialog_enable(id, false);
  }
  row_headers(li::show_grid);
  for (int i = 1; i <= nperfiles; ++i) {
    gui::grid_put_cell_string(li::show_grid, 1, i, profiles_info(i).filename.trimmed());
    gui::grid_put_cell_string(li::show_grid, 2, i, profiles_info(i).prof_type.trimmed());
    gui::grid_put_cell_check(li::show_grid, 3, i, profileshown(i) != 0 ? 1 : 0);
    gui::grid_put_cell_string(li::show_grid, 4, i, profiles(i).title.trimmed());
    // Column 3, the tick, is the one left editable.
    for (int c : {1, 2, 4}) gui::grid_state_cell(li::show_grid, c, i, gui::CellState::read_only);
  }
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = next_of(li::show_dialog, true);
    if (m.type == gui::msg_menu) {
      // The list of loaded profiles as a buffer file; the dialog stays.
      save_buf_file();
      gui::dialog_select(li::show_dialog);
      continue;
    }
    if (m.type != gui::msg_push_button) continue;
    // The only way out of this loop; OK applies the settings, redraws and keeps the dialog open.
    if (m.value1 == gui::dialog_cancel) break;
    if (m.value1 == gui::dialog_ok) {
      // Unread when no PRF is loaded, as the boxes were then never filled from the flags and would
      // switch them off.
      if (profileprfloaded)
        for (int j = 0; j < 3; ++j) *values[j] = gui::dialog_get_check(flags[j]) == 1;
      for (int i = 1; i <= nperfiles; ++i) profileshown(i) = gui::grid_get_cell_check(li::show_grid, 3, i) == 1;
      plot_redraw();
    }
    if (m.value1 == li::show_all || m.value1 == li::show_none) {
      const bool on = m.value1 == li::show_all;
      // Written to the draw flags at once, not just to the ticks, so Cancel afterwards does not
      // take it back. The plot follows at the next redraw.
      for (int i = 1; i <= nperfiles; ++i) profileshown(i) = on ? 1 : 0;
      tick_column(li::show_grid, 3, on);
    }
  }
  gui::dialog_unload(li::show_dialog);
}

void DeleteProfiles_Config() {
  if (nperfiles < 1) return;
  gui::dialog_load(dialog_138);
  row_headers(li::delete_grid);
  for (int i = 1; i <= nperfiles; ++i) {
    gui::grid_put_cell_string(li::delete_grid, 1, i, profiles_info(i).filename.trimmed());
    gui::grid_put_cell_check(li::delete_grid, 2, i, 0);
    gui::grid_put_cell_string(li::delete_grid, 3, i, profiles_info(i).prof_type.trimmed());
    gui::grid_put_cell_string(li::delete_grid, 4, i, profiles(i).scat_var.trimmed());
    gui::grid_put_cell_string(li::delete_grid, 5, i, profiles(i).title.trimmed());
    for (int c : {1, 3, 4, 5}) gui::grid_state_cell(li::delete_grid, c, i, gui::CellState::read_only);
  }
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = next_of(li::delete_dialog);
    if (m.type != gui::msg_push_button) continue;
    if (m.value1 == gui::dialog_cancel) break;
    if (m.value1 == li::delete_all || m.value1 == li::delete_none) {
      tick_column(li::delete_grid, 2, m.value1 == li::delete_all);
      continue;
    }
    if (m.value1 != gui::dialog_ok) continue;
    const int n = nperfiles;
    // One element more than profiles, with element 0 unused, so that the index is the slot.
    std::vector<int> ticked(static_cast<std::size_t>(n) + 1, 0);
    int a = 0;
    std::string list;
    for (int i = 1; i <= n; ++i) {
      ticked[static_cast<std::size_t>(i)] = gui::grid_get_cell_check(li::delete_grid, 2, i);
      if (ticked[static_cast<std::size_t>(i)] != 1) continue;
      ++a;
      list += std::string(profiles_info(i).filename.trimmed()) + "\r";
    }
    // OK with nothing ticked closes the dialog and changes nothing.
    if (a == 0) break;
    const std::string text = "The following profiles will be delete:\r\r" + list + "\rAre you sure?";
    // The 500 character cut affects only the message; what is deleted follows from the ticks.
    gui::message_box(3, 3, 2, text.substr(0, 500), "Warning");
    // Declining returns to the dialog with its ticks as they were.
    if (gui::last_answer() != 1) continue;
    // With nothing left to keep, the whole list is reset and the graph mode cleared, so no
    // compaction is needed.
    if (a == n) {
      reset_profiles();
      set_graphmode_none();
      break;
    }
    // The ticked ones to the end, the others in their order.
    for (int pass = 1; pass <= n; ++pass)
      for (int k = 1; k < n; ++k) {
        // Neighbours change places only when a ticked one stands before an unticked one, which
        // preserves the order within both groups. With 2 and 4 ticked of five, the slots become 1,
        // 3, 2, 5, 4 after the first pass and 1, 3, 5, 2, 4 after the second.
        auto& t = ticked[static_cast<std::size_t>(k)];
        auto& u = ticked[static_cast<std::size_t>(k + 1)];
        if (t == 1 && u != 1) {
          swap_diffraction_patterns(profiles(k), profiles(k + 1));
          swap_profile_info(profiles_info(k), profiles_info(k + 1));
          // The tick travels with its profile; otherwise the next comparison would judge the wrong
          // one.
          std::swap(t, u);
        }
      }
    // The ticked profiles now fill the last a slots: in that example the count drops to 3 and
    // slots 4 and 5 are cleared.
    nperfiles = n - a;
    for (int i = nperfiles + 1; i <= n; ++i) {
      clear_diffraction_pattern(profiles(i));
      clear_profile_info(profiles_info(i));
    }
    break;
  }
  gui::dialog_unload(li::delete_dialog);
}

// custom needs a value for each loaded profile. Its column is the only one the user can edit; the
// others are read only.
void Fill_Sort_Grid(rt::View1<float> custom) {
  row_headers(li::sort_grid);
  for (int i = 1; i <= nperfiles; ++i) {
    gui::grid_put_cell_string(li::sort_grid, 1, i, profiles_info(i).filename.trimmed());
    gui::grid_put_cell_string(li::sort_grid, 2, i, profiles(i).title.trimmed());
    gui::grid_put_cell_real(li::sort_grid, 3, i, profiles(i).tsample, "(f8.2)");
    gui::grid_put_cell_real(li::sort_grid, 4, i, custom(i), "(f8.1)");
    for (int c : {1, 2, 3}) gui::grid_state_cell(li::sort_grid, c, i, gui::CellState::read_only);
  }
}

void SortProfiles_Config() {
  // At least one element, so an empty list does not ask for an array of size 0.
  rt::Array1<float> custom(std::max(nperfiles, 1));
  // The custom keys start as the slot numbers, so sorting by them unedited in ascending order asks
  // for the order already present.
  auto count_up = [&] {
    for (int i = 1; i <= nperfiles; ++i) custom(i) = static_cast<float>(i);
  };
  count_up();
  gui::dialog_load(dialog_142);
  Fill_Sort_Grid(custom);
  gui::dialog_enable(li::by_filename, false);
  gui::dialog_enable(li::by_title, false);
  gui::dialog_show_own_loop();
  for (;;) {
    const gui::Message m = next_of(li::sort_dialog);
    if (m.type != gui::msg_push_button) continue;
    // OK and Cancel both just close; sorts already applied stay.
    if (m.value1 == gui::dialog_ok || m.value1 == gui::dialog_cancel) break;
    if (m.value1 != li::apply) continue;
    rt::Array1<float> keys(std::max(nperfiles, 1));
    // Chooses the grid column the keys come from: the user's own numbers in column 4, or the
    // sample temperature in column 3.
    const bool by_custom = gui::dialog_get_radio(li::by_custom) == 4;
    for (int i = 1; i <= nperfiles; ++i)
      keys(i) = static_cast<float>(gui::grid_get_cell_real(li::sort_grid, by_custom ? 4 : 3, i));
    gui::take_no_value();
    sort_profiles(gui::dialog_get_radio(li::ascending) == 2 ? 2 : 1, keys);
    // After a sort the rows no longer match their slots, so the custom numbers restart at 1 and
    // the grid is refilled, discarding the numbers typed in.
    count_up();
    Fill_Sort_Grid(custom);
    plot_redraw();
  }
  gui::dialog_unload(li::sort_dialog);
}

void show_profiles_command() {
  ShowProfile_Config();
  plot_redraw();
}

void delete_profiles_command() {
  DeleteProfiles_Config();
  // Runs however the dialog was left, since the dialog itself draws no new plot after a deletion.
  plot_remake();
}

void sort_profiles_command() {
  SortProfiles_Config();
  plot_redraw();
}

}  // namespace crv
