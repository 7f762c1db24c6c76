/*
 * Turns mouse events on the main plot into calls of the mouse model and shows the answers as
 * status text, list windows and redraws. A menu command sets the mode flags and calls dessin;
 * after the redraw, after_redraw reads those flags and registers the handler that fits them. In a
 * picking mode a left click adds or removes something and a right click validates and redraws, so
 * that the handler is chosen again. The mode lives in global flags shared with the model, so a
 * command has to set them before it redraws.
 */
#include "curvane/screens/mouse/mouse_handlers.h"

#include <array>
#include <string>
#include <vector>

#include "curvane/model/mouse/coordinates.h"
#include "curvane/model/mouse/list_windows.h"
#include "curvane/model/mouse/mouse_state.h"
#include "curvane/model/mouse/picking.h"
#include "curvane/model/mouse/screen_marks.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/plot_state.h"
#include "curvane/model/results/results_reading.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/shell/log_file.h"
#include "curvane/model/shell/status_layouts.h"
#include "curvane/screens/calc/cwl_pekra_proc.h"
#include "curvane/screens/calc/tof_fit_screens.h"
#include "curvane/screens/mouse/readout_windows.h"
#include "curvane/screens/plot/plot_drawing.h"
#include "curvane/screens/plot/screen_marks.h"
#include "curvane/screens/shell/main_window.h"
#include "curvane/screens/shell/menu_updates.h"
#include "panelo/autopaint.h"
#include "panelo/boxes.h"
#include "panelo/clipboard.h"
#include "panelo/marking.h"
#include "panelo/mouse.h"
#include "panelo/paint_fonts.h"
#include "panelo/paint_units.h"
#include "panelo/scroll_text.h"
#include "panelo/windows.h"
#include "platform/gui/panes.h"

namespace curvane {

namespace {

using panelo::Entity;
using panelo::Point;
using panelo::Rect;

// A position as fractions of the main window, the unit in which the model's click functions take
// it.
struct portions_t {
  float x = 0.0f, y = 0.0f;
};
// The pixel is measured against the main window, so p must come from an event of that window.
portions_t portions(Point p) {
  portions_t r;
  panelo::point_to_portion({.window = fenetre_principale}, p, r.x, r.y);
  return r;
}

// A line appended to a list window, made first when it is missing.
struct list_place_t {
  // Only a pointer is kept: a caller that passes the c_str of a string must keep that string alive
  // until list_line returns.
  const char* title;
  float x, y, width, height;
};
void list_line(int& window, const list_place_t& place, const std::string& line) {
  // A handle can be nonzero although its window has been closed meanwhile, so the layer is asked
  // too. The place counts only when a window is made; further lines go to the open window wherever
  // it stands.
  if (window == 0 || !panelo::window_exists(window)) {
    window = panelo::create_window(place.title, {.x = place.x,
                                                 .y = place.y,
                                                 .width = place.width,
                                                 .height = place.height,
                                                 .paint_mode = panelo::paint_scroll_text});
    // Courier New has a fixed character width, so the columns of successive lines stay aligned.
    const int font = panelo::select_font(nullptr, {.face = "courier new", .size = 8.0f});
    panelo::redefine_window(window, {.font = font});
    // The capture belongs to one window handle, so it is registered again for each window made
    // here.
    watch_text_drags(window);
  }
  panelo::write_scroll_line({.window = window}, line);
}
void close_window(int& window) {
  // The handle becomes 0 whether or not the window still existed, so the next list_line starts
  // with an empty window.
  if (window != 0 && panelo::window_exists(window)) panelo::destroy_window(window);
  window = 0;
}

// Both lists reach from 0.75 to 0.75 + 0.25 = 1.0 across; the second starts 0.02 lower.
constexpr list_place_t background_points_place{"Selected background points", 0.75f, 0.0f, 0.25f, 0.3f};
constexpr list_place_t selected_points_place{"Selected points:", 0.75f, 0.02f, 0.25f, 0.3f};

// What a refused click says.
void show_refusal(const pick_t& r) {
  // A refusal may carry a status text, a box text, both or neither. The status bar is updated
  // before the box opens.
  if (!r.status_text.empty()) {
    status_bar[0].text = r.status_text;
    install_status_bar();
  }
  if (!r.box_text.empty()) message_box(r.box_text, "Curvane message:", box_icon_exclamation);
}

// The picked curve drawn over the recorded plot.
void draw_picked_points() {
  // Drawing order 1 to Npat: the list's curve is the last one, added after
  // the plot's last drawing.
  first_file = 1, last_file = Npat, step_file = 1;
  panelo::userpaint ups;
  // Restarting continues the existing record, so the picked curve is added to the plot;
  // draw_with_supplementary starts a new record instead and must draw the patterns again.
  panelo::restart_autopaint({.window = fenetre_principale}, ups);
  trace_des_points(ups);
  panelo::end_autopaint(ups);
}
// A complete new drawing, drawing order ascending to the supplementary curve.
void draw_with_supplementary() {
  // With Npat 3 and sup 1 the range is 1 to 4, which puts the supplementary curve last and so on
  // top.
  first_file = 1, last_file = Npat + sup, step_file = 1;
  panelo::userpaint ups;
  panelo::start_autopaint({.window = fenetre_principale}, ups);
  plot_patterns(ups);
  panelo::end_autopaint(ups);
}

void readout(Point p) {
  const portions_t q = portions(p);
  affichage_coordonnees(q.x, q.y);
  install_status_bar();
}

// The reload watch of a refinement profile rewritten on disk.
void watch_profile() {
  // Called from the mouse move of the default mode, so the file's time is looked at only while the
  // pointer moves inside the plot's X range.
  if (!prof_fit_type.Tessaro || data_file.size() < 1) return;
  std::array<int, 8> time{};
  if (!profile_write_time(data_file(1).name, time)) return;  // missing while it is rewritten: later
  if (!profile_rewritten(time)) return;
  // The name is copied out before the pattern count is reset and the file is read, so the reading
  // does not depend on the old entry of data_file.
  const std::string name = data_file(1).name;
  Npat = 0;
  current_file_name = name;
  Num_file_format = my_PROF_default_format;
  lecture_rietveld_file();
  // When the reading fails no redraw is asked for here, and the picture stays as last drawn.
  if (Lecture_ok) dessin();
}

void refresh_list_window(const edit_result_t& r) {
  auto rebuild = [](int& window, const char* title, const std::vector<std::string>& lines, bool anew) {
    // An empty list returns before the close, so a window that is already open keeps its contents.
    if (lines.empty()) return;
    // With anew the old window is closed and the list stands alone in a fresh one; without it the
    // lines are appended below those already shown.
    if (anew) close_window(window);
    for (const std::string& l : lines) list_line(window, {title, 0.6f, 0.05f, 0.4f, 0.3f}, l);
  };
  switch (r.window) {
    case list_window::background:
      rebuild(background_window, background_window_title, write_background_window(r.entries), true);
      break;
    case list_window::peaks:
      // Peaks and selected points share peaks_window, so its title is that of the case which made
      // the window.
      rebuild(peaks_window, peaks_window_title, write_peaks_window(r.entries), false);
      break;
    case list_window::selected_points:
      rebuild(peaks_window, selected_points_window_title, write_selected_points_window(r.entries), false);
      break;
    case list_window::none:
      break;
  }
  if (!r.box_text.empty()) message_box(r.box_text, "Curvane message:", box_icon_exclamation);
}

}  // namespace

int drag_proc(int& event, Point& /*p1*/, Point& /*p2*/, Entity& entity, Rect& /*rect*/, int& /*keys*/) {
  // One callback serves all the watched windows; entity.window tells which of them reported the
  // drag.
  if (event != panelo::drag_left_text) return 0;
  panelo::copy_to_clipboard({.window = entity.window});
  // The mark is removed only after the copy, because the copy takes the marked text.
  panelo::cancel_drag_mark(entity.window);
  return 0;
}

void watch_text_drags(int window) {
  panelo::capture_mouse_events(window, panelo::drag_left_text, {.callback = drag_proc});
}

int mouse_zoom(int& event, Point& p1, Point& /*p2*/, Entity& /*entity*/, Rect& rect, int& keys) {
  if (event == panelo::mouse_left_click) {
    click_readout_at(p1);
  } else if (event == panelo::mouse_right_click) {
    click_on_tic = false;
    init_grad();
    general_status_bar();
    install_status_bar();
    dessin();
  } else if (event == panelo::drag_left_rectangle) {
    // The band arrives as a pixel rectangle; its four edges become portions of the same window
    // before the model sets the new limits.
    const panelo::PortionOf on{.window = fenetre_principale};
    band_zoom(panelo::x_pixel_to_portion(rect.left, on), panelo::x_pixel_to_portion(rect.right, on),
              panelo::y_pixel_to_portion(rect.top, on), panelo::y_pixel_to_portion(rect.bottom, on));
    dessin();
  } else if (event == panelo::mouse_move) {
    const portions_t q = portions(p1);
    // While the cursor is locked to a curve the status bar belongs to the point it found, so the
    // pointer's own coordinates are not written.
    if (!locked_cursor_active()) {
      affichage_coordonnees(q.x, q.y);
      install_status_bar();
    }
    float x = 0.0f;
    get_position_curseur("X", q.x, x);
    // Outside the plotted X range a move ends here: no reload check, no highlight and no locked
    // cursor.
    if (first_X <= x && x <= last_X) {
      // This may read the file again and redraw, so it comes before the searches below, which then
      // work on the new data.
      watch_profile();
      // While the left button draws the zoom's band nothing else is drawn
      // over the plot (the band is taken away by inverting it again).
      const bool band = (keys & gui::keys_left) != 0;
      if (prof_fit_type.Tessaro) hover_readout_at(p1, !band);
      // Without a locked cursor found is 0 and both branches are skipped. With one, sup_file
      // decides between marks on the plot and a plain read-out.
      if (const int found = locked_cursor_active() ? locked_cursor_pick(q.x) : 0; found != 0 && sup_file) {
        const screen_marks_t marks = locked_cursor_marks();
        // The status bar follows the cursor even while a zoom band is drawn; only the marks are
        // held back.
        install_status_bar();
        if (!band && !marks.empty()) show_screen_marks(mark_layer::locked_cursor, marks);
      } else if (found != 0) {  // no curve to highlight it: the read-out only
        // The coordinates shown are those of the data point found, converted from its X and Y, not
        // those of the pointer.
        float px = 0.0f, py = 0.0f;
        get_coord_pixel("X", X(found, num_file_on_screen), px);
        get_coord_pixel("Y", Y(found, num_file_on_screen), py);
        affichage_coordonnees_point(px, py);
        install_status_bar();
      }
    }
  }
  return 0;
}

namespace {
// The twin handlers of the two picking lists.
void list_picking(int event, Point p, pick_t (*pick)(float, float), void (*validate)(), int& window,
                  const list_place_t& place) {
  if (event == panelo::mouse_move) {
    readout(p);
  } else if (event == panelo::mouse_left_click) {
    const portions_t q = portions(p);
    const pick_t r = pick(q.x, q.y);
    show_refusal(r);
    // A refused click leaves both the plot and the list window as they were.
    if (!r.accepted) return;
    draw_picked_points();
    // The first pick of a new list closes the window of the previous one, so old and new lines are
    // not mixed.
    if (r.new_list) close_window(window);
    list_line(window, place, r.line);
  } else if (event == panelo::mouse_right_click) {
    // Validation comes first and dessin last, so the drawing and the choice of handler after it
    // see the state that validation left.
    validate();
    peak_list_menus();
    install_status_bar();
    dessin();
  }
}
}  // namespace

int mouse_background(int& event, Point& p1, Point& /*p2*/, Entity& /*entity*/, Rect& /*rect*/, int& /*keys*/) {
  list_picking(event, p1, background_click, background_validate, background_points_window, background_points_place);
  return 0;
}

int selected_points_proc(int& event, Point& p1, Point& /*p2*/, Entity& /*entity*/, Rect& /*rect*/, int& /*keys*/) {
  list_picking(event, p1, selected_point_click, selected_points_validate, selected_points_window,
               selected_points_place);
  return 0;
}

int integration_proc(int& event, Point& p1, Point& /*p2*/, Entity& /*entity*/, Rect& /*rect*/, int& /*keys*/) {
  if (event == panelo::mouse_move) {
    readout(p1);
  } else if (event == panelo::mouse_left_click) {
    const portions_t q = portions(p1);
    const integration_pick_t r = integration_click(q.x, q.y);
    show_refusal(r.pick);
    if (!r.pick.accepted) return 0;
    // The complete redraw comes before the filling below, which would otherwise be painted over.
    // An accepted click that does not yet give an integral stops after this redraw.
    draw_with_supplementary();
    if (!r.integrated) return 0;
    filled_polygone(num_file_on_screen, r.result.i1, r.result.i2);
    close_window(integration_window);
    // The window was just closed, so the first line makes a new one titled with the data file's
    // name and the other lines are appended to it.
    for (const std::string& l : r.result.lines)
      list_line(integration_window, {data_file(num_file_on_screen).name.c_str(), 0.6f, 0.05f, 0.35f, 0.3f}, l);
    // ier is 0 when integration_command could open the results file; otherwise the result appears
    // in the window only.
    if (ier == 0) append_integration_line(data_directory, r.result);
  } else if (event == panelo::mouse_right_click) {
    integration_validate();
    close_window(integration_window);
    install_status_bar();
    dessin();
  }
  return 0;
}

int add_peaks_proc(int& event, Point& p1, Point& /*p2*/, Entity& /*entity*/, Rect& /*rect*/, int& /*keys*/) {
  if (event == panelo::mouse_move) {
    readout(p1);
  } else if (event == panelo::mouse_left_click) {
    const portions_t q = portions(p1);
    const pick_t r = add_peak_click(q.x, q.y);
    show_refusal(r);
    if (!r.accepted) return 0;
    draw_with_supplementary();
    // The line is added only to a background list that is already open; adding a peak does not
    // open that window.
    if (background_points_window != 0 && panelo::window_exists(background_points_window))
      list_line(background_points_window, background_points_place, r.line);
  } else if (event == panelo::mouse_right_click) {
    refresh_list_window(add_peaks_validate());
    install_status_bar();
    dessin();
  }
  return 0;
}

int remove_peaks_proc(int& event, Point& p1, Point& /*p2*/, Entity& /*entity*/, Rect& /*rect*/, int& /*keys*/) {
  if (event == panelo::mouse_move) {
    readout(p1);
  } else if (event == panelo::mouse_left_click) {
    const portions_t q = portions(p1);
    // Only the horizontal position is passed on, so the height of the click does not matter.
    const pick_t r = remove_peak_click(q.x);
    show_refusal(r);
    if (r.accepted) draw_with_supplementary();
  } else if (event == panelo::mouse_right_click) {
    refresh_list_window(remove_peaks_validate());
    peak_list_menus();
    install_status_bar();
    dessin();
  }
  return 0;
}

// The add and remove commands clear their flags once the redraw armed
// the handler: only the handler remembers those modes.
void after_redraw() {
  using namespace panelo;
  // The redraw has replaced the picture on which the marks lay, so they must not be taken away
  // from the new one.
  forget_screen_marks();
  refresh_liste_hkl();
  MouseProc proc = mouse_zoom;
  int events = mouse_left_click | mouse_right_click | mouse_move | drag_left_rectangle;
  // The order of the tests matters: integration_command turns on select_points as well as
  // integration, so integration has to be asked first or its clicks would go to
  // selected_points_proc.
  if (create_Background)
    proc = mouse_background;
  else if (integration)
    proc = integration_proc;
  else if (select_points)
    proc = selected_points_proc;
  else if (pekra_calcul && (data_2theta || data_single_crystal))
    proc = cwl_pekra_proc;
  else if (add_peaks)
    proc = add_peaks_proc;
  else if (remove_peaks)
    proc = remove_peaks_proc;
  else if (pekra_calcul && !data_2theta && !data_single_crystal)
    proc = tof_pekra_proc;
  // A picking handler gets no rectangle drags, so zooming with the band works in the default mode
  // only.
  if (proc != mouse_zoom) events = mouse_left_click | mouse_right_click | mouse_move;
  capture_mouse_events(fenetre_principale, events, {.callback = proc});
}

namespace {
void enter_mode(const char* help) {
  new_status();
  // The help text replaces the first field that new_status prepared; a null help keeps that field.
  if (help) status_bar[0].text = help;
  install_status_bar();
}
}  // namespace

void select_background_points_command() {
  // Without a pattern the command only warns and leaves the flags of the current mode untouched.
  if (Npat == 0) return warning_no_file();
  write_log_file("> Select background points");
  create_Background = true;
  // The competing modes are switched off before dessin, since the handler is chosen from these
  // flags after the redraw.
  select_points = integration = false;
  selected_points_number = 0;
  background_search = true;
  enter_mode(nullptr);
  dessin();
}

void select_points_command() {
  if (Npat == 0) return warning_no_file();
  write_log_file("> Select points");
  peak_search = true;
  auto_peak_search = false;
  select_points = true;
  create_Background = integration = false;
  // Both counters restart at 0, so picks of an earlier background or point list are not carried
  // on.
  selected_points_number = BG_num = 0;
  enter_mode(nullptr);
  dessin();
}

namespace {
// The add or remove mode: its flag on for the redraw that arms it, then
// off (only the armed handler remembers the mode).
void edit_mode(bool& flag, bool& other, const char* help) {
  if (Npat == 0) return warning_no_file();
  flag = true;
  other = false;
  compteur = 0;
  enter_mode(help);
  dessin();
  // With the flag off, the dessin of the validating right click no longer selects this handler,
  // which is how the mode ends.
  flag = false;
}
}  // namespace

void add_peaks_command() {
  edit_mode(add_peaks, remove_peaks, "Mouse: Left: select position & intensity  / Right: Valid & exit");
}
void remove_peaks_command() {
  edit_mode(remove_peaks, add_peaks, "Mouse: Left: select peak to remove / Right: Valid & exit");
}

void integration_command() {
  if (Npat == 0) return warning_no_file();
  write_log_file("> Integration");
  integration = true;
  create_Background = false;
  // This flag is on together with integration; after_redraw tells the two modes apart by testing
  // integration first.
  select_points = true;
  selected_points_number = 0;
  // Patterns are numbered from 1, so the first is taken when none is chosen.
  if (num_file_on_screen < 1) num_file_on_screen = 1;
  // The outcome is kept for integration_proc, which appends its results to the file only when ier
  // is 0.
  ier = open_integration_file(data_directory) ? 0 : 1;
  enter_mode(nullptr);
  dessin();
}

}  // namespace curvane
