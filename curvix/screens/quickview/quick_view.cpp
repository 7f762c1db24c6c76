// crv_win_qvprf, the Quick View PRF window: opening it, the dispatch of
// its messages, the folder chosen with the scan's progress, previous and
// next, the mouse band, the profile handed to the main window, and closing.
#include "curvix/screens/quickview/quick_view.h"

#include <optional>
#include <string>

#include "curvix/model/state/initialize.h"
#include "curvix/screens/files/file_openers.h"
#include "curvix/screens/state/mode_setters.h"
#include "curvix/screens/plot/plot_dispatch.h"
#include "curvix/model/state/plot_limits.h"
#include "curvix/screens/state/resources.h"
#include "curvix/screens/quickview/resources_quickview.h"
#include "curvix/screens/state/win_root.h"
#include "library/message_windows/message_windows.h"
#include "platform/gui/choosers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/graphics.h"
#include "platform/gui/placed_dialogs.h"
#include "platform/gui/window_bars.h"
#include "platform/runtime/files.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/system.h"

namespace crv {

namespace qi = quickview_ids;

namespace {

// The width and height are used a second time by open_quickview, which draws the first empty
// picture at this size.
constexpr Child_Window_Decl quickview_decl{"Quick View PRF Window", 400, 300, {}, quickview_toolbar, 80};

void enable(int id, bool on) { gui::window_command_enable(quickview_window.handle, id, on); }

// The picture's handles for the main window's repaint.
void publish() {
  // Has to follow each drawing and each opening, since the main window's repaint sees only these
  // copies. Closing the window sets both to 0.
  quickview_pane = quickview_window.pane;
  quickview_bitmap = quickview_window.bitmap;
}

void draw_view() {
  plot_quickview(quickview.view[0], quickview.view[1], quickview.view[2], quickview.view[3]);
  publish();
}

// File index of the list: read, status texts, full view drawn.
void show_file() {
  // Expects q.index to be set already. The file is read first because the status texts come from
  // q.info; the second field reads, for example, "( 2 / 5 )".
  Quick_View_State& q = quickview;
  quickview_read_shown();
  child_window_status(quickview_window, 1,
                      std::string(rt::trim(q.info.pathname)) + std::string(rt::trim(pathsep)) +
                          std::string(rt::trim(q.info.filename)));
  child_window_status(quickview_window, 2,
                      "( " + std::to_string(q.index) + " / " + std::to_string(q.count) + " )");
  draw_view();
}

void choose_folder() {
  Quick_View_State& q = quickview;
  q.dir.clear();
  const std::optional<std::string> dir = gui::select_folder("Select Directory to Search", rt::current_directory());
  // No folder was chosen: the buttons and the count of profiles stay as they were.
  if (!dir) return;
  const std::vector<std::string> names = quickview_list_folder(*dir);
  if (names.empty()) {
    klvr_message_windows::error_box("No PRF file in the selected directory ");
    return;
  }
  const int n = static_cast<int>(names.size());
  // Dialog 120 shows the scan's progress, one step per file.
  gui::dialog_load(quickview_scan_decl);
  // The range ends at n, so the bar is full when the last file is reached: four files give the
  // values 1 to 4.
  gui::position_range(qi::scan_bar, 1, n);
  gui::dialog_show_modeless();
  for (int i = 1; i <= n; ++i) {
    // The call that sets the bar names only the control, so the progress dialog is made current
    // again before each step.
    gui::dialog_select(qi::scan_dialog);
    gui::dialog_put_integer(qi::scan_bar, i);
    // The hook is optional and is tested before the call. It receives the file's number, counted
    // from 1, before that file is scanned.
    if (quickview_scanning) quickview_scanning(i);
    quickview_scan_file(names[static_cast<std::size_t>(i - 1)]);
  }
  gui::dialog_unload(qi::scan_dialog);
  child_window_show(quickview_window);
  // A count below the number of names means some files were rejected; q.badfiles then holds the
  // text that lists them.
  if (q.count != n) gui::message_box(0, 4, 1, "Unkown format files:\r" + q.badfiles, "Attention");
  if (q.count == 0) {
    enable(qi::previous, false);
    enable(qi::next, false);
    klvr_message_windows::error_box("No valid PRF file in the selected directory");
    return;
  }
  // The index counts from 1. The first profile has no predecessor, and next is offered only if
  // there is a second one.
  q.index = 1;
  enable(qi::previous, false);
  enable(qi::next, q.count > 1);
  enable(qi::set_main, true);
  show_file();
  // The middle flag, for mouse movement, stays off until a drag begins; mouse() turns it on at the
  // press and off at the release.
  set_mouse_messages(true, false, true);
}

// A step one way makes the opposite step possible, so that button is enabled first. Then the
// button used is disabled if the end is reached: with three profiles, next from 2 leads to 3 and
// switches next off.
void previous_next(int id) {
  Quick_View_State& q = quickview;
  if (q.count < 1) return;
  if (id == qi::previous) {
    enable(qi::next, true);
    quickview_step(-1);
    if (q.index == 1) enable(qi::previous, false);
  } else {
    enable(qi::previous, true);
    quickview_step(1);
    if (q.index == q.count) enable(qi::next, false);
  }
  show_file();
}

// The rubber band from the start corner to the end corner, drawn twice to
// erase it.
void band() {
  const Child_Window& w = quickview_window;
  gui::gr_select(w.pane);
  gui::gr_area(0.0f, 0.0f, 1.0f, 1.0f);
  gui::gr_units(0.0f, 0.0f, 1.0f, 1.0f);
  // Exclusive-or drawing restores the pixels when the same rectangle is drawn again, so the
  // corners must not change between a drawing and its erasure. Normal mode is restored afterwards,
  // or later drawing would be inverted too.
  gui::gr_plot_mode(gui::PlotMode::exclusive_or);
  gui::gr_colour("Yellow");
  gui::gr_fill_style(gui::FillStyle::outline);
  gui::gr_rectangle(quickview.zoom_x0, quickview.zoom_y0, quickview.zoom_x1, quickview.zoom_y1);
  gui::gr_plot_mode(gui::PlotMode::normal);
}

void mouse(const gui::Message& m) {
  Quick_View_State& q = quickview;
  if (q.count < 1) return;
  if (m.type == gui::msg_mouse_down && m.value1 == 1) {
    set_mouse_messages(mouse_messages[0], true, mouse_messages[2]);
    q.zooming = true;
    // Both corners start at the same point, so the first band has no extent, yet it gives the
    // first movement something to erase.
    q.zoom_x0 = q.zoom_x1 = m.gx;
    q.zoom_y0 = q.zoom_y1 = m.gy;
    band();
  } else if (m.type == gui::msg_mouse_move && q.zooming) {
    // The old band is erased before the corner moves; after the change, the call would draw a
    // second band instead.
    band();
    q.zoom_x1 = m.gx;
    q.zoom_y1 = m.gy;
    band();
  } else if (m.type == gui::msg_mouse_up && m.value1 == 1 && q.zooming) {
    set_mouse_messages(mouse_messages[0], false, mouse_messages[2]);
    q.zooming = false;
    // Erases the band at its last drawn corner. The zoom then uses the release position, which may
    // differ from it.
    band();
    quickview_zoom(q.zoom_x0, q.zoom_y0, m.gx, m.gy);
    draw_view();
  } else if (m.type == gui::msg_mouse_down && m.value1 == 3) {
    quickview_full_view();
    draw_view();
  }
}

void set_to_main() {
  Quick_View_State& q = quickview;
  // The button can still be enabled from an earlier folder when the latest scan accepted no file,
  // so the count is tested here as well.
  if (q.count < 1) return;
  const std::string_view mode = rt::trim(graphmode);
  if (mode != "single" && mode != "multi" && mode != "none") {
    gui::message_box(0, 1, 1, "Unable to add profile to main\rwindow in mode 2D contour, 3D, 3D Surf\ror fitting",
                     "Warning");
    return;
  }
  gui::gr_select(main_window.pane);
  // Both quickview_into_ calls return the reason for a refusal, or an empty text on success. The
  // user is asked about overwriting only after the first has succeeded, and the store is filled
  // only after the user agrees.
  std::string refused = quickview_into_xspace();
  if (refused.empty() && profileprfloaded) {
    if (profileprfactive == 0) internal_fault("Fault /crv_win_qvprf/ihand_winqvprf/20");
    if (!ask_overwrite_prf_profile()) return;
  }
  if (refused.empty()) refused = quickview_into_store();
  if (!refused.empty()) {
    klvr_message_windows::error_box(refused);
    return;
  }
  plot_remake();
}

}  // namespace

void open_quickview() {
  quickview_window = child_window_open(quickview_decl);
  // If the window did not open, nothing further is set and quickviewwindow keeps its former value.
  if (!quickview_window.open()) return;
  quickviewwindow = quickview_window.handle;
  quickview.zooming = false;
  enable(qi::previous, false);
  enable(qi::next, false);
  enable(qi::set_main, false);
  plot_quickview_empty(quickview_decl.width, quickview_decl.height);
  publish();
}

void redraw_quickview() {
  const Child_Window& w = quickview_window;
  if (!w.open()) return;
  if (quickview.count > 0) {
    draw_view();
  } else {
    // The pane's present size is used here, because the window may have been resized since it was
    // opened.
    plot_quickview_empty(gui::window_width(w.pane), gui::window_height(w.pane));
    publish();
  }
}

// A case that returns is finished; one that breaks goes on to the closing steps after the switch.
// Only the toolbar's close command and the window's close request get there.
void ihand_winqvprf(const gui::Message& m) {
  Child_Window& w = quickview_window;
  switch (m.type) {
    case gui::msg_menu:
      switch (m.value1) {
        case qi::folder: choose_folder(); return;
        case qi::previous:
        case qi::next: previous_next(m.value1); return;
        case qi::set_main: set_to_main(); return;
        case qi::close: break;
        default: return;
      }
      break;
    case gui::msg_mouse_down:
    case gui::msg_mouse_up:
    case gui::msg_mouse_move: mouse(m); return;
    case gui::msg_expose: child_window_show(w); return;
    case gui::msg_resize: redraw_quickview(); return;
    case gui::msg_close_request:
      if (rt::trim(graphmode) == "none") set_mouse_messages(false, false, false);
      break;
    default: return;
  }
  // Closing.
  gui::gr_select(main_window.pane);
  // The main pane is selected again before the window goes away. The menu entry is enabled so the
  // window can be opened anew, and the published handles are cleared so that no repaint uses a
  // closed picture.
  gui::command_enable(menu_ids::quick_view, true);
  child_window_close(w);
  quickviewopen = false;
  quickview_pane = 0;
  quickview_bitmap = 0;
}

}  // namespace crv
