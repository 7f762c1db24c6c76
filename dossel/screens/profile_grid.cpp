// The profile parameters of a phase in a pattern (dialog 200): scale and
// overall B, cell, FWHM and shape, second wavelength, asymmetry or
// exponential decay, preferred orientation. What each grid shows follows
// the pattern's kind Uni, the phase's profile function Npr and the
// pattern's preferred-orientation function Nor.
#include <array>

#include "dossel/model/atom_grids.h"
#include "dossel/model/kept_blocks.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/resources_grids.h"
#include "platform/gui/dialogs.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace dossel {

namespace {

// These ids must agree with the dialog's resources, and profile_page and the handler compare
// messages against them.
constexpr int profile_dialog = 200, fwhm_page = 143, asymmetry_page = 266, orientation_page = 287;
constexpr int tab_control = 1441, second_box = 1104, axes_spin = 1511, steps_spin = 1512, axes_grid = 1069;
constexpr int fwhm_grid = 1381, shape_grid = 1380, second_grid = 1222;
constexpr int lorentz_grid = 1383, asymmetry_grid = 1382, asymmetry_t_grid = 1384, orientation_grid = 1068;

// Gives the tab page a grid sits on, or 0 for a grid that is on none of the three. It is also
// handed to the grid helpers, so a grid added to a page needs its case here.
int profile_page(int grid) {
  switch (grid) {
    case fwhm_grid:
    case shape_grid:
    case second_grid: return fwhm_page;
    case lorentz_grid:
    case asymmetry_grid:
    case asymmetry_t_grid: return asymmetry_page;
    case orientation_grid:
    case axes_grid: return orientation_page;
    default: return 0;
  }
}

// Rows 1 .. n of the axis grid open, the fraction box of the last one and
// the rows below locked.
void shape_axes(int n) {
  gui::dialog_select(orientation_page);
  for (int r = 1; r <= 5; ++r)
    for (int c = 1; c <= 7; ++c)
      gui::grid_state_cell(axes_grid, c, r,
                           r <= n && !(r == n && c == 7) ? gui::CellState::enabled : gui::CellState::read_only);
  gui::dialog_select(profile_dialog);
}

// The profile dialog's switches beside its grids.
void put_profile_switches(const Profile_Switches& s) {
  gui::dialog_select(fwhm_page);
  gui::dialog_put_check(second_box, s.second_wavelength ? 1 : 0);
  gui::dialog_enable(second_box, s.second_wavelength_enabled);
  gui::dialog_select(orientation_page);
  gui::dialog_put_integer(axes_spin, s.axes);
  // The number of steps is shown only where axes can be set; otherwise the axes spin is locked and
  // the steps field is not filled.
  if (s.axes_enabled) gui::dialog_put_integer(steps_spin, s.steps);
  else
    gui::dialog_enable(axes_spin, false);
  gui::dialog_enable(steps_spin, s.steps_enabled);
  gui::dialog_select(profile_dialog);
}

}  // namespace

// Sets the grid layouts first, then the switches, then the values, and runs the dialog. Unlike the
// handlers of run_own_loop, this one returns false to stay open and true to end.
void edit_profile_parameters(int phase, int pattern) {
  namespace res = grid_resources;
  load_grid_dialog(res::profile_dialog,
                   "Profile Parameters: " + phase_caption(phase) + "   " + pattern_caption(pattern));
  apply_grid_layouts(profile_layouts(phase, pattern), profile_dialog, profile_page);
  const Profile_Switches switches = profile_switches(phase, pattern);
  put_profile_switches(switches);
  put_grid_places(profile_places(phase, pattern), profile_dialog, profile_page);
  run_grid_dialog(profile_dialog, switches.help_topic, [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      const int grid = m.value1;
      // This grid and the next one have no tab page, so profile_page gives 0 for them and they
      // need branches of their own for their formats.
      if (grid == 1266) {
        refine_checkbox_changed(m, 2, "(g12.5)");
      } else if (grid == 1378) {
        // Columns from 7 on are written with three decimals, those before with six.
        refine_checkbox_changed(m, 2, m.column >= 7 ? "(f11.3)" : "(f11.6)");
      } else if (grid == second_box) {
        gui::dialog_enable(second_grid, gui::dialog_get_check(second_box) == 1);
      } else if (grid == axes_spin) {
        // A new number of axes moves the row whose fraction is locked, so the whole axis grid is
        // set again.
        shape_axes(gui::dialog_get_integer(axes_spin));
      } else if (grid == axes_grid) {
        // Must come before the page tests: this grid is on the orientation page and would
        // otherwise fall into the last branch, which uses column 2. Its checkboxes are in columns
        // 5 and 7.
        if (m.column == 5 || m.column == 7) refine_checkbox_changed(m, m.column, "(f12.6)");
      } else if (profile_page(grid) == fwhm_page) {
        refine_checkbox_changed(m, 2, "(f10.3)");
      } else if (profile_page(grid) != 0) {
        refine_checkbox_changed(m, 2, "(f12.6)");
      }
      return false;
    }
    if (m.type != gui::msg_push_button) return false;
    if (m.value1 == 1342 || m.value1 == 1343) {
      // One handler serves both buttons: 1342 sets refinement and 1343 takes it away.
      const bool refine = m.value1 == 1342;
      const auto places = profile_places(phase, pattern);
      refine_grid_places(places, refine, "(g12.5)", profile_dialog, profile_page, 1266);
      refine_grid_places(places, refine, "(f11.6)", profile_dialog, profile_page, 1378);
      gui::dialog_select(profile_dialog);
      // Beyond the two grids above, only those on the tab page on show are changed; grids on
      // hidden pages keep their state.
      const int shown = gui::dialog_get_tab(tab_control);
      for (int grid : {1381, 1380, 1222, 1383, 1382, 1384, 1068})
        if (profile_page(grid) == shown)
          refine_grid_places(places, refine, "(f10.3)", profile_dialog, profile_page, grid);
      return false;
    }
    if (m.value1 != gui::dialog_ok) return false;
    // The switches stored first, so that the places are those the dialog
    // shows; a refused cell puts them back and nothing is stored.
    Kept_Blocks kept(tessaro::control_file_head, tessaro::phase_pattern_state);
    gui::dialog_select(fwhm_page);
    store_second_wavelength(pattern, gui::dialog_get_check(second_box) == 1);
    // With the axes locked the spins are not read, so the stored axes and steps stay as they are.
    if (switches.axes_enabled) {
      gui::dialog_select(orientation_page);
      store_orientation_axes(phase, pattern, gui::dialog_get_integer(axes_spin), gui::dialog_get_integer(steps_spin));
    }
    gui::dialog_select(profile_dialog);
    const auto places = profile_places(phase, pattern);
    // Goes through the groups in order and stops at the first cell that cannot be read, so the
    // message names one cell and the dialog stays open.
    for (int group = factors_group; group <= orientation_page_group; ++group)
      if (const auto unread = unread_grid_place(places, group, profile_dialog, profile_page)) {
        kept.restore();
        error_box(naming_cell(profile_group_message(group), unread->cell));
        return false;
      }
    // A separate pass after every group has been checked, so the cells are taken together or not
    // at all.
    read_grid_places(places, -1, profile_dialog, profile_page);
    mark_modified();
    return true;
  });
}

// Takes the pattern before the phase, while the functions it calls take the phase first. An
// integrated-intensity profile has its own dialog; every other kind goes to the profile
// parameters.
void open_profile_grid(int pattern, int phase) {
  if (integrated_intensity_profile(phase, pattern)) edit_integrated_intensities(phase, pattern);
  else
    edit_profile_parameters(phase, pattern);
}

}  // namespace dossel
