// crv_2d_detector: the viewer's child window "Graphics in 2D" with its
// drawing pane and the panel dialog 165 beside it, the entry and exit, the
// event loop and its dispatch, the panel's field-changed handler and the
// set-up push buttons (instrument file, data directory, numor search, UB
// matrix, Read).
#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

#include "curvix/screens/detector2d/frame_viewer_screens.h"
#include "curvix/screens/detector2d/frame_viewer_window.h"
#include "curvix/model/state/initialize.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/plot/plot_marks.h"
#include "curvix/screens/preferences/preferences_dialog.h"
#include "curvix/screens/detector2d/resources_frame_viewer.h"
#include "platform/gui/choosers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/panel.h"
#include "platform/gui/panes.h"
#include "platform/gui/window_bars.h"
#include "platform/runtime/ftext.h"

namespace crv {

namespace {

// The timer that watches whether the user closed the viewer's window.
constexpr int close_watch_timer = 16501;

// A year supplied through nd::clock_year takes precedence over the system clock. Otherwise the
// year is that of UTC, and tm_year counts from 1900, so 124 becomes 2024.
int clock_year_now() {
  if (nd::clock_year) return nd::clock_year();
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  return tm.tm_year + 1900;
}

// The field calls name a field but no dialog, so they act on the selected one. That is why the
// panel is selected again after a step that may have selected another dialog.
void select_panel() { gui::dialog_select(fv_ids::panel); }

void enable_fields(std::initializer_list<int> ids, bool on) {
  select_panel();
  for (int id : ids) gui::dialog_enable(id, on);
}

void set_numor_fields_enabled(bool on) {
  select_panel();
  for (int id : numor_field_ids) gui::dialog_enable(id, on);
}

// The cross section drawn into its window, whatever the view of the pane.
void draw_cut_window() {
  // view_mode is set to 0 just for the two cut calls and then put back, so a resize of the cut
  // window leaves the pane's own view as it was. A return added between the two assignments would
  // lose that view.
  Frame_Viewer& v = frame_viewer;
  const int mode = v.view_mode;
  v.view_mode = 0;
  Detector2D_ComputeCut();
  Detector2D_DrawCut();
  v.view_mode = mode;
  v.frame_shown = true;
}

void redraw_after_space() { redraw_views(); }

// The numor on show: orientation, panel fields and the map.
void show_read_numor() {
  // Expects current_numor to be non-zero, which press_read checks first. The fields are filled
  // before the redraw because redraw_views may enter the surface's event loop and not return until
  // that window closes.
  Frame_Viewer& v = frame_viewer;
  select_panel();
  gui::dialog_put_integer(fv_ids::display_numor, v.shown_numor);
  gui::dialog_enable(fv_ids::numor_first, false);
  gui::dialog_enable(fv_ids::numor_prev, false);
  put_frame_field();
  select_panel();
  gui::dialog_put_integer(fv_ids::n_frames, v.nframes);
  gui::dialog_enable(fv_ids::frame_first, false);
  gui::dialog_enable(fv_ids::frame_prev, false);
  gui::dialog_enable(fv_ids::space, true);
  gui::dialog_enable(fv_ids::projection, true);
  gui::dialog_enable(fv_ids::read_ub, true);
  // The bar appears with the first numor read and is kept for later reads; close_viewer clears the
  // flag, so the next viewer places it anew.
  if (!v.toolbar_shown) place_viewer_toolbar();
  show_numor_info();
  redraw_after_space();
}

// Reads the range typed in the panel, with a progress dialog when the range isn't reversed and the
// image has pixels. The numor fields are enabled and the map drawn only after a successful read.
void press_read() {
  Frame_Viewer& v = frame_viewer;
  gui::WaitCursor wait;
  select_panel();
  // Both limits are fetched before the progress dialog is loaded, while the panel is still the
  // selected dialog.
  const int32_t first = gui::dialog_get_integer(fv_ids::read_from);
  const int32_t last = gui::dialog_get_integer(fv_ids::read_to);
  // Dialog 166 follows the read while it runs.
  if (last >= first && v.npix >= 1) {
    gui::dialog_load(frame_viewer_progress);
    gui::dialog_show_modeless();
    // The read runs inside this handler, so the event loop is at rest meanwhile; pump_display lets
    // the new count, such as "3 / 20", appear. The callback leaves the progress dialog selected,
    // hence the select_panel after the read.
    viewer_progress = [](int32_t count, int32_t n) {
      gui::dialog_select(fv_ids::progress);
      gui::dialog_put_string(fv_ids::progress_bar, std::to_string(count) + " / " + std::to_string(n));
      gui::pump_display();
    };
  }
  const bool ok = read_numor_range(first, last);
  // The callback is removed before its dialog is unloaded, so that no later read can write to a
  // dialog that is gone.
  viewer_progress = nullptr;
  if (gui::dialog_loaded(fv_ids::progress)) gui::dialog_unload(fv_ids::progress);
  select_panel();
  // Done before the result is tested, so the range of the numor field follows the request even
  // when the read reports failure.
  if (v.loaded_numor_count >= 0 && last >= first) gui::dialog_range_integer(fv_ids::display_numor, first, last);
  if (!ok) return;
  gui::dialog_put_background(fv_ids::read_marker, 0x00ff00);
  set_numor_fields_enabled(true);
  if (v.current_numor == 0) return;
  show_read_numor();
}

void choose_instrument_file() {
  Frame_Viewer& v = frame_viewer;
  const auto f = gui::select_open_file("Open instrument file", "", "all files|*.*|");
  if (!f) return;
  // The reader reports through nd::err_numor_data, not through a return value. Only a file read
  // without error replaces v.instrument_file; after an error the message is shown first and the
  // error state reset afterwards.
  nd::Read_Current_Instrm(*f);
  if (!nd::err_numor_data) {
    v.instrument_file = *f;
    // With "Load instrument settings" the file is the instrument, whether
    // the combo was chosen before it or after: its detector at once.
    if (v.load_instrument_settings) Detector2D_AllocateImage();
    select_panel();
    gui::dialog_put_string(fv_ids::instrument_file, rt::trim(*f));
    return;
  }
  viewer_error(rt::trim(nd::err_numor_data_mess));
  nd::init_err_numor_data();
}

void choose_data_directory() {
  select_panel();
  const std::string start = gui::dialog_get_string(fv_ids::data_dir);
  const auto d = gui::select_folder("Select Data Directory", rt::trim(start));
  if (!d) return;
  // The field then shows nd::instrument_folder as it stands after this call, not the text picked.
  // Listing with false also replaces the read limits by those proposed for the new folder.
  nd::set_instrument_folders(std::string_view(rt::trim(*d)));
  select_panel();
  gui::dialog_put_string(fv_ids::data_dir, rt::trim(nd::instrument_folder));
  Detector2D_ListNumors(false);
}

// Finds the file of one numor, makes its folder the data directory and sets both read limits to
// that numor. Year and cycle have to be chosen together or both left open; one without the other
// only brings the message.
void search_numor() {
  Frame_Viewer& v = frame_viewer;
  select_panel();
  const int32_t numor = gui::dialog_get_integer(fv_ids::search_numor);
  const int ye = gui::dialog_get_option(fv_ids::year), ce = gui::dialog_get_option(fv_ids::cycle);
  int year = -1, cycle = -1;
  // Entry 1 of the year list stands for no year, and year stays -1. For a later entry the last two
  // characters are used, so "2024" is passed on as "24".
  if (ye > 1) {
    const std::string t(rt::trim(v.year_list[static_cast<std::size_t>(ye - 1)]));
    year = t.size() >= 2 ? numor_number_of(t.substr(t.size() - 2)) : -1;
  }
  // Entries 1 to 7 are cycles; any other entry, such as the 8 put back after a failed search,
  // leaves cycle at -1.
  if (ce >= 1 && ce <= 7) cycle = ce;
  std::string path;
  if (year < 0 && cycle < 0) {
    gui::WaitCursor wait;
    nd::init_data_folders();
    nd::numor_file_path(numor, rt::trim(v.instrument_code), path);
  } else if (year > 0 && cycle > 0) {
    gui::WaitCursor wait;
    nd::init_data_folders();
    nd::numor_file_path(numor, rt::trim(v.instrument_code), path, year, cycle);
  } else {
    viewer_info("Please, Select a Year and the Reactor cycle on the respective list!!");
    return;
  }
  select_panel();
  // An empty path is the sign that nothing was found. Year entry 1 and cycle entry 8 are put back,
  // so the next search runs without either unless they are chosen again.
  if (rt::trim(path).empty()) {
    viewer_error("Given Numor not found! Please check it!");
    select_panel();
    gui::dialog_put_integer(fv_ids::search_numor, 1);
    gui::dialog_put_option(fv_ids::year, 1);
    gui::dialog_put_option(fv_ids::cycle, 8);
    return;
  }
  nd::set_instrument_folders(std::string_view(numor_folder_of(rt::trim(path))));
  select_panel();
  gui::dialog_put_string(fv_ids::data_dir, rt::trim(nd::instrument_folder));
  {
    gui::WaitCursor wait;
    // Listing with true leaves the read limits alone; they are set just below, both to the numor
    // found, so that Read takes that one numor.
    Detector2D_ListNumors(true);
  }
  select_panel();
  gui::dialog_put_integer(fv_ids::read_from, numor);
  gui::dialog_put_integer(fv_ids::read_to, numor);
}

// Shows the UB matrix as three rows to edit. A matrix typed earlier goes before that of the numor
// on show, and with neither the rows are empty. Leaving with another button than OK changes
// nothing.
void edit_ub_matrix() {
  Frame_Viewer& v = frame_viewer;
  // The same break is used to write the text, to split it into rows, to join the rows and to read
  // them back, so these four places have to agree.
  const std::string_view line_break = rt::trim(opsystem) == "WIND" ? "\r\n" : "\n";
  gui::dialog_load(frame_viewer_ub);
  const nd::Numor_Sxtal_Type* r = shown_record();
  std::string text;
  if (v.ub_typed) text = ub_text(v.typed_ub, line_break);
  else if (v.numors_loaded && r != nullptr) text = ub_text(r->ub, line_break);
  // One row a line: the text's three lines.
  std::array<std::string, 3> rows;
  // Each round takes the text up to the next break and moves at past it, by two characters for
  // "\r\n". Without a further break the rest becomes the row and the loop ends; text after a third
  // break isn't shown.
  for (std::size_t k = 0, at = 0; k < 3 && !text.empty(); ++k) {
    const std::size_t e = text.find(line_break, at);
    rows[k] = text.substr(at, e == std::string::npos ? std::string::npos : e - at);
    if (e == std::string::npos) break;
    at = e + line_break.size();
  }
  gui::dialog_put_string(fv_ids::ub_row1, rows[0]);
  gui::dialog_put_string(fv_ids::ub_row2, rows[1]);
  gui::dialog_put_string(fv_ids::ub_row3, rows[2]);
  const int button = gui::dialog_show_modal();
  if (button == gui::dialog_ok) {
    // The rows are fetched while the dialog is still loaded, since it is unloaded just below.
    const std::string typed = gui::dialog_get_string(fv_ids::ub_row1) + std::string(line_break) +
                              gui::dialog_get_string(fv_ids::ub_row2) + std::string(line_break) +
                              gui::dialog_get_string(fv_ids::ub_row3);
    read_ub_text(typed, line_break);
  }
  gui::dialog_unload(fv_ids::ub_dialog);
  select_panel();
}

void press_button(int id) {
  switch (id) {
    case fv_ids::instrument_browse: choose_instrument_file(); return;
    case fv_ids::data_browse: choose_data_directory(); return;
    case fv_ids::search: search_numor(); return;
    case fv_ids::read_ub: edit_ub_matrix(); return;
    case fv_ids::preferences:
      // The contour graph's preferences: the dialog opens on its tab and
      // its Apply leaves the main plot alone.
      graphmode = rt::ftext(20, "graph_2dcontour");
      preferences_dialog();
      // While the pane still shows the title screen there is no picture to draw again with the new
      // preferences.
      if (frame_viewer.frame_shown) redraw_views();
      select_panel();
      return;
    case fv_ids::read: press_read(); return;
    default: Detector2D_Navigate(id); return;
  }
}

// Repaints the pane alone. It doesn't go through redraw_views, which would also draw the cut
// window and could start the surface's event loop from a mere expose or resize.
void redraw_pane() {
  Frame_Viewer& v = frame_viewer;
  if (!v.frame_shown) {
    Detector2D_TitleScreen();
    return;
  }
  if (v.view_mode == 0) {
    // The limits come from the stored layout, not from the whole map, so the part of the image on
    // show stays the same after a repaint.
    const Plot_Layout_Slot& s = v.plot_layout[0];
    Detector2D_DrawImage(s.plot[0], s.plot[1], s.plot[2], s.plot[3]);
  } else if (v.view_mode == 1) {
    Detector2D_ComputeCut();
    Detector2D_DrawCut();
    v.frame_shown = true;
  }
}

// Ends the viewer by closing its auxiliary windows, panel and window, in that order. Each handle
// is set to -1 so that a later test for an open window fails. Detector2D_Handle returns false
// right after this call, which ends the loop.
void close_viewer() {
  Frame_Viewer& v = frame_viewer;
  gui::timer_stop(close_watch_timer);
  if (v.win_cut > 0) gui::child_close(v.win_cut);
  v.win_cut = -1;
  if (v.win_gl > 0) gui::child_close(v.win_gl);
  v.win_gl = -1;
  viewer_info(" Leaving 2D mode");
  gui::dialog_unload(fv_ids::panel);
  gui::child_close(v.win_2d);
  v.win_2d = -1;
  v.pane_draw = -1;
  v.toolbar_shown = false;
  // Window 0 is selected before the menu and the empty screen are handled, because the viewer's
  // own window no longer exists.
  gui::select_window(0);
  update_recent_files_menu();
  set_graphmode_none();
  plot_emptyscreen();
}

}  // namespace

// Lists the numors of the current data folder and fits the panel to them. The listing is made even
// without a panel, but then no field is touched. keep_range leaves the typed read limits in place;
// otherwise the proposed ones are filled in.
void Detector2D_ListNumors(bool keep_range) {
  const Numor_Listing l = Detector2D_ListNumors_in(nd::instrument_folder);
  if (!l.listed || !gui::dialog_loaded(fv_ids::panel)) return;
  select_panel();
  // An empty folder shows 0 and 0 and returns early, leaving the read fields and their ranges as
  // they were.
  if (frame_viewer.dir_numor_count == 0) {
    gui::dialog_put_integer(fv_ids::numor_initial, 0);
    gui::dialog_put_integer(fv_ids::numor_final, 0);
    return;
  }
  gui::dialog_put_integer(fv_ids::numor_initial, l.first);
  gui::dialog_put_integer(fv_ids::numor_final, l.last);
  if (l.any_positive) {
    enable_fields({fv_ids::read_from, fv_ids::read_to, fv_ids::read}, true);
    gui::dialog_range_integer(fv_ids::read_from, l.first, l.last);
    gui::dialog_range_integer(fv_ids::read_to, l.first, l.last);
  }
  if (!keep_range) {
    gui::dialog_put_integer(fv_ids::read_from, l.proposed_first);
    gui::dialog_put_integer(fv_ids::read_to, l.proposed_last);
  }
}

// Reacts to changed fields of the panel and ignores those of other dialogs. The fields open in
// stages: the instrument opens the search and folder fields, the listing opens the read limits,
// and a read opens the numor fields.
void Detector2D_FieldChanged(const gui::Message& m) {
  Frame_Viewer& v = frame_viewer;
  if (m.dialog != fv_ids::panel) return;
  select_panel();
  switch (m.value1) {
    case fv_ids::load_settings: {
      v.load_instrument_settings = gui::dialog_get_check(fv_ids::load_settings) == 1;
      enable_fields({fv_ids::instrument_file, fv_ids::instrument_browse}, v.load_instrument_settings);
      return;
    }
    case fv_ids::instrument: {
      choose_instrument(gui::dialog_get_option(fv_ids::instrument));
      if (!v.instrument_chosen) return;
      enable_fields({fv_ids::search_numor, fv_ids::year, fv_ids::cycle, fv_ids::search, fv_ids::data_dir,
                     fv_ids::data_browse},
                    true);
      // Only the instrument code is passed, with no folder; the folder in force afterwards is
      // copied into the panel. An error is shown and cleared, and the listing goes on with that
      // folder.
      nd::set_instrument_folders(std::nullopt, rt::trim(v.instrument_code));
      if (nd::err_numor_data) {
        viewer_error(std::string(rt::trim(nd::err_numor_data_mess)) + " An instrument file should be given!");
        nd::init_err_numor_data();
      }
      select_panel();
      gui::dialog_put_string(fv_ids::data_dir, rt::trim(nd::instrument_folder));
      Detector2D_ListNumors(false);
      return;
    }
    case fv_ids::read_from:
    case fv_ids::read_to: {
      // A new limit means that what is loaded no longer matches the request: the marker changes
      // colour and the numor fields are shut until press_read succeeds. The listing keeps the
      // range so that the number just typed isn't overwritten.
      gui::dialog_put_background(fv_ids::read_marker, 0xff0000);
      gui::dialog_enable(fv_ids::read, true);
      Detector2D_ListNumors(true);
      set_numor_fields_enabled(false);
      return;
    }
    case fv_ids::space: {
      const int entry = gui::dialog_get_option(fv_ids::space);
      if (entry == 1) {
        // build_grid_section puts the grid's limits and cell count into these two, so the
        // detector's own have to be restored: 128 by 64 pixels give limits 1 to 128 and 1 to 64
        // and npix 8192.
        v.image_extent = {1.0f, static_cast<float>(v.npx), 1.0f, static_cast<float>(v.npy)};
        v.npix = v.npx * v.npy;
        v.rlu_axes = false;
        v.projection_mode = false;
        Detector2D_AllocateImage();
        enable_fields({fv_ids::numor_first, fv_ids::numor_prev, fv_ids::numor_next, fv_ids::numor_last,
                       fv_ids::frame_strongest, fv_ids::frame_first, fv_ids::frame_next, fv_ids::frame_last},
                      true);
        enable_fields({fv_ids::h_view, fv_ids::k_view, fv_ids::l_view, fv_ids::accept_view}, false);
        enable_fields({fv_ids::projection}, true);
        // Back to the numor's frames: the section shown may lie beyond them.
        if (const nd::Numor_Sxtal_Type* r = shown_record()) {
          v.nframes = r->n_frames;
          // Section 40 of a grid becomes frame 25 for a numor of 25 frames. The upper limit is
          // held at 1 or more because std::clamp needs limits in order, even with no frames.
          v.current_frame = std::clamp(v.current_frame, 1, std::max(v.nframes, 1));
          refresh_frame_field();
          select_panel();
          gui::dialog_put_integer(fv_ids::n_frames, v.nframes);
        }
      } else if (entry == 2) {
        v.rlu_axes = true;
        v.projection_mode = false;
        if (v.numors_loaded && Detector2D_HklGrid()) {
          v.current_frame = 1;
          // Frames now mean sections along the view axis, so their number is that axis's division:
          // 61, 41 and 21 divisions for H, K and L give 21 when viewing along L. Without a grid
          // both counters keep their old values.
          v.nframes = v.grid_divisions[v.view_l ? 2 : v.view_k ? 1 : 0];
          select_panel();
          gui::dialog_put_integer(fv_ids::n_frames, v.nframes);
        }
        enable_fields({fv_ids::h_view, fv_ids::k_view, fv_ids::l_view, fv_ids::accept_view, fv_ids::projection},
                      true);
        enable_fields({fv_ids::numor_first, fv_ids::numor_prev, fv_ids::numor_next, fv_ids::numor_last}, false);
        enable_fields({fv_ids::data_dir, fv_ids::data_browse}, true);
        // Comes after nframes and current_frame are set, because the field takes its range and
        // value from them.
        put_frame_field();
      } else {
        return;
      }
      redraw_after_space();
      return;
    }
    default: return;
  }
}

// Opens the window and the panel and puts the viewer's state at its start values. The window comes
// first, since the pane, the status bar and the title screen depend on it; the timer starts once
// everything is in place.
void Detector2D_Open() {
  Frame_Viewer& v = frame_viewer;
  v.win_2d = gui::child_open("Graphics in 2D", 650, 1000);
  v.pane_draw = gui::window_drawing_area(v.win_2d);
  v.saved_plot_state = {frame_lo_fraction, frame_lo_fraction, frame_hi_fraction, frame_hi_fraction,
                        0.0f,              0.0f,              unit_width,        unit_height};
  v.year_list = build_year_list(clock_year_now());
  gui::dialog_load(frame_viewer_panel);
  std::vector<std::string> years;
  // Blank entries of the year list aren't offered in the combo.
  for (const std::string& y : v.year_list)
    if (!rt::trim(y).empty()) years.push_back(y);
  gui::dialog_put_options(fv_ids::year, years);
  gui::dialog_put_option(fv_ids::year, 1);
  // These stay shut until there is something for them to work on: an instrument for the search,
  // listed numors for the read limits, a numor read for the space and UB buttons, and the grid
  // space for the view axes.
  enable_fields({fv_ids::search_numor, fv_ids::year, fv_ids::cycle, fv_ids::search, fv_ids::data_dir,
                 fv_ids::data_browse, fv_ids::read_from, fv_ids::read_to, fv_ids::read, fv_ids::space, fv_ids::h_view,
                 fv_ids::k_view, fv_ids::l_view, fv_ids::accept_view, fv_ids::projection, fv_ids::read_ub},
                false);
  set_numor_fields_enabled(false);
  enable_fields({fv_ids::instrument_file, fv_ids::instrument_browse}, v.load_instrument_settings);
  gui::dialog_put_background(fv_ids::read_marker, 0xff0000);
  gui::dialog_show_modeless();
  const int w = std::max(gui::window_width(v.win_2d), 1);
  // Each part is a start and a width. For a width of 650 they start at 0, 292, 455 and 552; the
  // last takes what remains, 98, so the bar ends at the window's edge in spite of the rounding
  // down.
  const std::array<gui::StatusPlace, 4> parts = {
      gui::StatusPlace{0, w * 45 / 100}, gui::StatusPlace{w * 45 / 100, w * 25 / 100},
      gui::StatusPlace{w * 70 / 100, w * 15 / 100}, gui::StatusPlace{w * 85 / 100, w - w * 85 / 100}};
  gui::window_status_place(v.win_2d, parts);
  v.plot_layout[0] = Plot_Layout_Slot{};
  v.plot_layout[0].units = {0.0f, unit_width, 0.0f, unit_height};
  v.frame_shown = false;
  v.view_mode = 0;
  v.aux_view = 0;
  v.intensity_scale = 0;
  v.select_tool = 0;
  v.win_gl = -1;
  v.win_cut = -1;
  // The checks are taken from a fresh Frame_Viewer, so buttons left set by an earlier viewer don't
  // carry over while the modes above go back to 0.
  v.tool_checked = Frame_Viewer{}.tool_checked;
  set_mouse_messages(true, true, true);
  Detector2D_TitleScreen();
  // The ticks make wait_message return even when the user does nothing, so Detector2D_Handle soon
  // notices a window that was closed.
  gui::timer_start(close_watch_timer, 250);
}

// Handles one message and tells whether the loop should go on. False is returned only after
// close_viewer has run; messages that don't concern the viewer are passed over with true.
bool Detector2D_Handle(const gui::Message& m) {
  Frame_Viewer& v = frame_viewer;
  // The layer hides a child window the user closes and says nothing: the
  // viewer looks at every message, and at its timer's ticks.
  if (v.win_2d > 0 && !gui::window_visible(v.win_2d)) {
    close_viewer();
    return false;
  }
  switch (m.type) {
    case gui::msg_push_button:
      if (m.dialog != fv_ids::panel) return true;
      // The panel stands for the viewer: its close button closes both.
      if (m.value1 == gui::dialog_cancel) {
        close_viewer();
        return false;
      }
      press_button(m.value1);
      return true;
    case gui::msg_field_changed: Detector2D_FieldChanged(m); return true;
    case gui::msg_expose:
      // The cut and surface windows are left out, so uncovering one of them doesn't repaint the
      // pane.
      if (m.window != v.win_cut && m.window != v.win_gl) redraw_pane();
      return true;
    case gui::msg_resize:
      if (m.window == v.pane_draw || m.window == v.win_2d) {
        redraw_pane();
      } else if (m.window == v.win_cut && v.win_cut > 0) {
        draw_cut_window();
        redraw_pane();
      }
      return true;
    case gui::msg_close_request:
      if (m.window == v.win_2d) {
        close_viewer();
        return false;
      }
      if (m.window == v.win_cut && v.win_cut > 0) {
        gui::child_close(v.win_cut);
        // Without the -1 the closed window would still count as open, and redraw_views or
        // close_viewer would use its handle again.
        v.win_cut = -1;
      } else if (m.window == v.win_gl && v.win_gl > 0) {
        gui::child_close(v.win_gl);
        v.win_gl = -1;
      }
      return true;
    case gui::msg_menu:
      // Menu messages of other windows are dropped, so only commands from the viewer's own window
      // reach the toolbar.
      if (m.window == v.win_2d) handle_toolbar_command(m.value1);
      return true;
    case gui::msg_mouse_down:
    case gui::msg_mouse_up:
    case gui::msg_mouse_move: handle_pane_mouse(m.type, m.value1, m.window, m.gx, m.gy); return true;
    default: return true;
  }
}

// Runs the viewer from opening to closing. Messages are taken one at a time and the call returns
// only when the viewer has closed, so the caller waits for that long.
void Detector2D_Main() {
  Detector2D_Open();
  while (Detector2D_Handle(gui::wait_message())) {
  }
}

}  // namespace crv
