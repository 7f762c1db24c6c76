// Panelo's windows, its window procedure for the messages of the loop
// (close, destroy, size, commands, keys, timers) and the loop itself (see
// windows.h).
#include "panelo/windows.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "panelo/boxes.h"
#include "panelo/clipboard.h"
#include "panelo/common_dialogs.h"
#include "panelo/errors.h"
#include "panelo/marking.h"
#include "panelo/menus.h"
#include "panelo/mouse.h"
#include "panelo/paint.h"
#include "panelo/paint_fonts.h"
#include "panelo/scroll_file.h"
#include "panelo/scroll_text.h"
#include "panelo/scrolling.h"
#include "panelo/services.h"
#include "panelo/startup.h"
#include "panelo/statusbar.h"
#include "panelo/toolbars.h"
#include "platform/gui/gui.h"
#include "platform/gui/menu_help.h"
#include "platform/gui/panel.h"
#include "platform/gui/panes.h"
#include "platform/gui/placement.h"
#include "platform/gui/scrollbars.h"

namespace panelo {

namespace {

// Creates and closes Panelo's windows and routes the messages of platform/gui to the program's
// handlers. The loops take messages from the queue and pass them to dispatch, which offers each to
// the window callback first and then to the code for its type; commands, keys and program timers
// end in the handler set by set_pn_control. Each window made here gets an entry in the window
// data, where its procedures and paint mode are looked up again for later messages. Closing the
// main window sets quit_pending, which ends the loops.
CommandHandler pn_control = nullptr;
WindowCallback window_callback = nullptr;
// Set when the main window is destroyed and cleared only by reset_windows.
bool quit_pending = false;
int quit_code = 0;

inline constexpr int f1_key = 0x70;

// Panelo's handles are one higher than those of platform/gui, so gui handle 0 becomes 1 and 0
// stays free to mean no window or, in some calls, the main window. Convert at every call across
// that border.
int gui_handle(int window) { return window - 1; }
int panelo_handle(int gui) { return gui + 1; }

bool call_pn_control(int command, int window, int wparam, int lparam) {
  if (!pn_control) return false;
  return pn_control(command, window, wparam, lparam);
}

// The main window's destruction: every other window goes, the quit is
// posted with code 0.
void destroy_main() {
  // The other windows go through destroy_window, so their close procedures still run. One that
  // refuses keeps its entry, but the shutdown goes on.
  for (int i = 0; i < WindowDataIndex; ++i) {
    const int h = WindowDatas[static_cast<std::size_t>(i)].hwnd;
    if (h != 0 && h != get_main_hwnd()) destroy_window(h);
  }
  DeleteWindowData(get_main_hwnd());
  gui::finish();
  quit_pending = true;
  quit_code = 0;
}

// A request to close: the close procedure may refuse; else help is closed,
// the entry released and the window destroyed.
void close_window(int window) {
  WindowData* w = FindWindowData(window);
  if (w && w->close_proc) {
    // The procedure gets a copy, so whatever it does to h, the rest of this function still works
    // on the window asked for. A result of 0 means the window stays open.
    int h = window;
    if (w->close_proc(h) == 0) return;
    w = FindWindowData(window);  // the procedure may have made windows
  }
  // Help has to be stopped while the entry still exists, since the flag that tells it is open is
  // kept there.
  if (w && (w->flags & window_help_opened)) stop_win_help(window);
  if (window == get_main_hwnd()) {
    destroy_main();
    return;
  }
  DeleteWindowData(window);
  gui::child_close(gui_handle(window));
}

void process_user_command(int window, int command) {
  if (window == 0) window = get_main_hwnd();
  // The old value is put back afterwards because commands can nest: a handler may call
  // send_command for another window and must find its own window here again.
  const int saved = WaitingForPaint;
  WaitingForPaint = window;
  bool handled;
  {
    // The inner block ends the wait cursor's life before the default actions below run.
    gui::WaitCursor wait;
    handled = call_pn_control(command, window, command, 0);
  }
  WaitingForPaint = saved;
  if (handled) return;
  // Reached only when the program's handler returned false, so a program can take over even the
  // command that closes the main window.
  switch (command) {
    case command_close_main: close_window(get_main_hwnd()); break;
    case command_help_on_help: {
      WinHelpOptions help;
      help.window = window;
      start_win_help(help);
      break;
    }
    default: break;  // the developer tool and the rest: nothing here
  }
}

void (*status_clock)(bool whole_bar) = nullptr;
PaintDispatch paint_dispatch = nullptr;

InputHook input_hook = nullptr;

void paint_window(int window) {
  // A window without an entry, or a program without a paint dispatch, skips the first step; the
  // scroll areas are painted in either case, after the window's own content.
  if (WindowData* w = FindWindowData(window); w && paint_dispatch) paint_dispatch(*w);
  paint_scroll_areas(window);
}

void timer_message(int id) {
  switch (id) {
    case 1:  // the seconds clock's first tick: from now on every second
      gui::timer_stop(1);
      gui::timer_start(2, 1000);
      [[fallthrough]];
    case 2:
      if (status_clock) status_clock(false);
      return;
    case 3:  // the minutes clock's first tick
      gui::timer_stop(3);
      gui::timer_start(4, 60000);
      [[fallthrough]];
    case 4:
      if (status_clock) status_clock(true);
      return;
    case auto_scroll_timer: auto_scroll_tick(); return;
    default: break;
  }
  // Timers of the program have ids from 0x2000 up; lower ids not listed above are dropped.
  if (id < 0x2000) return;
  // A timer repeats only if both bits of 0x6000 are set in its id: 0x6001 goes on ticking, while
  // 0x2001 is stopped after its first tick. The stop comes before the handler, so the handler can
  // start the same id again.
  if ((id & 0x6000) != 0x6000) gui::timer_stop(id);
  call_pn_control(id, get_main_hwnd(), 0, 0);
}

Point pixel_point(const gui::Message& m) { return Point{static_cast<int>(m.gx), static_cast<int>(m.gy)}; }

void window_event(int window, int event) {
  if (WindowData* w = FindWindowData(window); w && w->event_proc) {
    int h = window, e = event;
    w->event_proc(h, e);
  }
}

// The window procedure for one message of the queue; the result.
int dispatch(const gui::Message& m) {
  const int window = panelo_handle(m.window);
  // The callback comes before all built-in handling. If it returns true, the message ends here
  // with the callback's result; in the other cases dispatch returns 0.
  if (window_callback) {
    int w = window, message = m.type, wparam = m.value1, lparam = m.value2, result = 0;
    if (window_callback(w, message, wparam, lparam, result)) return result;
  }
  switch (m.type) {
    case gui::msg_close_request: close_window(window); break;
    case gui::msg_menu: process_user_command(window, m.value1); break;
    case gui::msg_key_down:
      // The accelerator table turns keys into commands first.
      if (const int command = accelerator_command(m.value1, m.value2)) {
        // A key found in the accelerator table arrives only as a command; the program gets no
        // key_down_command for it.
        process_user_command(window, command);
        break;
      }
      // F1 the program leaves asks for help on help.
      if (!call_pn_control(key_down_command, window, m.value1, m.value2) && m.value1 == f1_key && m.value2 == 0)
        process_user_command(window, command_help_on_help);
      break;
    case gui::msg_key_up: call_pn_control(key_up_command, window, m.value1, m.value2); break;
    case gui::msg_char:
      // The input hook has first claim on characters; those it takes do not reach the program's
      // handler.
      if (input_hook && input_hook(window, m.value1)) break;
      call_pn_control(char_command, window, m.value1, m.value2);
      break;
    case gui::msg_timer: timer_message(m.value1); break;
    case gui::msg_resize:
      CancelCapture(true);
      if (WindowData* w = FindWindowData(window)) {
        if (w->event_proc) {
          int h = window, size_type = 0;
          w->event_proc(h, size_type);
        }
        // The event procedure has run by now, and boxes and scroll bars get their new sizes before
        // the painting, which would otherwise use the old layout.
        SetBoxSizes(window);
        if (w->paint_mode & paint_bitmap) SetBitmapScrollbars(*w);
        paint_window(window);
      }
      break;
    case gui::msg_expose: paint_window(window); break;
    case gui::msg_mouse_down:
    case gui::msg_mouse_up:
      mouse_button(window, m.value1, m.type == gui::msg_mouse_down, pixel_point(m), m.value2);
      break;
    case gui::msg_mouse_move: mouse_moved(window, pixel_point(m), m.value2); break;
    case gui::msg_menu_hover: menu_help_changed(m.value1, m.value2 == 1); break;
    case gui::msg_scroll: {
      // The lookups set this flag along with their result. The bar is sought among the boxes
      // first, then among the windows' own bars; a bar found in neither is ignored.
      bool vertical = false;
      if (boxdata* b = box_of_scrollbar(m.value1, vertical))
        scroll_message(b->hwnd, b, vertical, scroll_thumb_track, m.value2);
      else if (const int own = window_of_scrollbar(m.value1, vertical))
        scroll_message(own, nullptr, vertical, scroll_thumb_track, m.value2);
      break;
    }
    case gui::msg_moved: window_event(window, event_moved); break;
    case gui::msg_focus_gained: window_event(window, event_focus_gained); break;
    case gui::msg_focus_lost: window_event(window, event_focus_lost); break;
    default: break;
  }
  return 0;
}

// Packs Panelo's arguments into a platform/gui message, with window 0 standing for the main
// window. Posted and sent messages both come through here, so dispatch sees them like those of the
// platform.
gui::Message message_of(int window, int message, int wparam, int lparam) {
  gui::Message m;
  m.type = message;
  m.window = gui_handle(window == 0 ? get_main_hwnd() : window);
  m.value1 = wparam;
  m.value2 = lparam;
  return m;
}

int make_window(std::string_view title, const MainWindowOptions& o, bool main, int* stat) {
  initialize_panelo();
  InitStat(stat);
  if (!gui::started()) {
    set_last_error(0);
    PaneloStat(stat, main ? "Unable to create main window" : "Unable to create secondary window");
    return 0;
  }
  const int sw = gui::screen_width(), sh = gui::screen_height();
  // A size in pixels wins over a fraction of the screen, and without either the window is 640 by
  // 480. On a screen 1920 wide, a width of 0.5 gives 960.
  const int width = o.pixel_width ? *o.pixel_width : (o.width ? fraction_pixels(*o.width, sw) : 640);
  const int height = o.pixel_height ? *o.pixel_height : (o.height ? fraction_pixels(*o.height, sh) : 480);
  const std::string t = unpadded_text(title);
  int gui_window;
  if (main) {
    gui_window = gui::root_open(t, width, height);
    register_main_class(main_class_name);
  } else {
    // child_open takes the height before the width, the reverse of root_open above.
    gui_window = gui::child_open(t, height, width);
    std::string class_name(128, ' ');
    register_class(class_name);
  }
  // The place: the fractions of the desktop given for the corner.
  if (o.x || o.y)
    gui::window_move(gui_window, o.x ? fraction_pixels(*o.x, sw) : gui::window_x(gui_window),
                     o.y ? fraction_pixels(*o.y, sh) : gui::window_y(gui_window));
  // The menu bar lies outside the drawing area: built before its size is set.
  if (o.menu) create_window_menu(*o.menu, panelo_handle(gui_window), stat);
  if (o.icon.value_or(0) != 0) apply_icon(panelo_handle(gui_window), *o.icon);
  gui::keys_enable(true);
  install_text_marking();
  // Without an explicit paint mode, a paint procedure implies paint_user. The same rule fills the
  // entry's paint_mode below, and the two must agree for the drawing area to match the mode.
  const int mode = o.paint_mode.value_or(o.paint_proc ? paint_user : paint_none);
  if (main || mode == paint_user || (mode & (paint_bitmap | paint_scroll_text))) gui::window_drawing_area(gui_window);
  gui::window_events_enable(gui_window, true);
  const int hwnd = panelo_handle(gui_window);
  // From here on FindWindowData knows the window. The scroll bar setup and set_toolbar below
  // depend on the entry, so they cannot move above this line.
  WindowData* w = NewWindowData(hwnd);
  w->paint_proc = o.paint_proc;
  w->paint_mode = o.paint_mode.value_or(o.paint_proc ? paint_user : paint_none);
  w->close_proc = o.close_proc;
  w->event_proc = o.event_proc;
  w->scroll_proc = o.scroll_proc;
  if (w->paint_mode & paint_scroll_text) {
    w->line_height = scroll_line_height();
    w->char_width = scroll_char_width();
    if (o.scroll_text) w->scroll.file_name = unpadded_text(*o.scroll_text);
    CreateScrollFile(stat, w->scroll);
    CloseAFile(w->scroll);
  }
  // A secondary window's own scroll bars, from the bar bits of its paint mode.
  if (!main) SetWinScrollbars(*w);
  // With pixel_width the drawing area is exactly that size (bars and menu around it).
  if (o.pixel_width) gui::content_resize(gui_window, width, height);
  first_window();
  if (o.toolbar) {
    SetToolbarOptions t;
    // The window has to be named, since set_toolbar would otherwise take the main window. If the
    // toolbar fails, the error goes to stat and the new window is still returned.
    t.window = hwnd;
    set_toolbar(*o.toolbar, t, stat);
  }
  return hwnd;
}

}  // namespace

void set_pn_control(CommandHandler handler) { pn_control = handler; }
void set_status_clock(void (*paint)(bool whole_bar)) { status_clock = paint; }
void set_paint_dispatch(PaintDispatch paint) { paint_dispatch = paint; }
void set_input_hook(InputHook hook) { input_hook = hook; }

// Turns a fraction of an extent into whole pixels, cut toward zero and held between 0 and the
// extent: 0.333 of 640 is 213, 1.5 gives 640 and -0.2 gives 0.
int fraction_pixels(float fraction, int extent) {
  const float p = std::trunc(fraction * static_cast<float>(extent));
  return static_cast<int>(std::clamp(p, 0.0f, static_cast<float>(extent)));
}

int create_main_window(std::string_view title, const MainWindowOptions& options, int* stat) {
  return make_window(title, options, true, stat);
}

int create_window(std::string_view title, const MainWindowOptions& options, int* stat) {
  return make_window(title, options, false, stat);
}

// Closes by the same path as a close request, so the close procedure may keep the window. The
// result is true on every path; window_exists tells whether the window is really gone.
bool destroy_window(int window) {
  if (window == 0 || window == -1) return true;
  close_window(window);
  return true;
}

bool window_exists(int window) {
  if (window == 0) return false;
  if (FindWindowData(window)) return true;
  // A window may be open in platform/gui without having an entry here, so a missing entry does not
  // settle the question.
  return gui::window_exists(gui_handle(window));
}

bool update_window(int window, const UpdateWindowOptions& /*options*/, int* stat) {
  InitStat(stat);
  // The layer repaints whole windows: erasing and a part ask for no less.
  if (window != 0) paint_window(window);
  if (window == 0 || !gui::window_repaint(gui_handle(window))) {
    set_last_error(0);
    PaneloStat(stat, "Unable to UPDATE_WINDOW");
    return false;
  }
  return true;
}

// Failure, which includes window 0, is reported only through the code in stat; unlike
// update_window, no message goes with it.
bool set_foreground(int window, int* stat) {
  InitStat(stat);
  if (window != 0 && gui::window_raise(gui_handle(window))) return true;
  if (stat) *stat = code_no_system_error;
  return false;
}

bool flash_window(const FlashWindowOptions& options, int* stat) {
  InitStat(stat);
  const int window = options.window.value_or(get_main_hwnd());
  if (window != 0 && gui::window_flash(gui_handle(window), options.only_if_inactive.value_or(false))) return true;
  if (stat) *stat = code_no_system_error;
  return false;
}

// Blocks in wait_message between messages. With a quit already pending it returns at once and
// handles nothing.
int panelo_loop() {
  while (!quit_pending) dispatch(gui::wait_message());
  return quit_code;
}

// Empties the queue without waiting. The quit is checked after each message, because any handler
// may close the main window; what is still queued then stays there.
bool process_messages() {
  if (quit_pending) return false;
  for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message()) {
    dispatch(m);
    if (quit_pending) return false;
  }
  return true;
}

namespace {
// Handles the waiting messages that pass the test; the others stay queued,
// in their order. False when the quit is pending.
template <class Test>
bool process_some(Test take) {
  if (quit_pending) return false;
  // Messages that fail the test are held aside until the pass is over. Posted back at once, they
  // would be polled again and the loop would never find the queue empty.
  std::vector<gui::Message> kept;
  for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message()) {
    if (!take(m)) {
      kept.push_back(m);
      continue;
    }
    dispatch(m);
    // Leaves the loop instead of returning, so that the kept messages are posted back even when a
    // quit is pending.
    if (quit_pending) break;
  }
  for (const gui::Message& m : kept) gui::post_message(m);
  return !quit_pending;
}
}  // namespace

bool PROCESS_WINDOW_MESSAGES(int window) {
  return process_some([window](const gui::Message& m) { return panelo_handle(m.window) == window; });
}

bool WAIT_FOR_INPUT() {
  process_some([](const gui::Message& m) {
    return m.type == gui::msg_key_down || m.type == gui::msg_key_up || m.type == gui::msg_char;
  });
  return true;
}

bool IsQuitPending() { return quit_pending; }

// Runs the command before returning and goes straight to the command handling, so the window
// callback does not see it. A command from post_command waits in the queue and passes through that
// callback first.
void send_command(int command, int window) { process_user_command(window, command); }

void post_command(int command, int window) { gui::post_message(message_of(window, gui::msg_menu, command, 0)); }

DialogCallback dialog_callback = nullptr;
void set_dialog_callback(DialogCallback callback) { dialog_callback = callback; }
void remove_dialog_callback() { dialog_callback = nullptr; }

void set_window_callback(WindowCallback callback) { window_callback = callback; }
void remove_window_callback() { window_callback = nullptr; }

void post_message(int window, int message, int wparam, int lparam) {
  gui::post_message(message_of(window, message, wparam, lparam));
}

// Handles the message before returning, ahead of anything queued. A result other than 0 can come
// only from the window callback.
int send_message(int window, int message, int wparam, int lparam) {
  return dispatch(message_of(window, message, wparam, lparam));
}

bool set_timer(float seconds, int id, int* stat) {
  InitStat(stat);
  // Fractions of a millisecond are cut off: 1.2345 seconds start a timer of 1234 ms.
  const float ms = std::trunc(seconds * 1000.0f);
  // The negated comparison also refuses a NaN, which a plain test for ms < 0 would let through.
  if (!(ms >= 0.0f) || ms > 2147483647.0f) {
    set_last_error(0);
    PaneloStat(stat, "Unable to create a timer in SET_TIMER");
    return false;
  }
  gui::timer_start(id, static_cast<int>(ms));
  return true;
}

bool destroy_timer(int id, int* stat) {
  InitStat(stat);
  // Stopping a timer that is not running counts as an error. That includes a one-shot timer that
  // has already ticked, since timer_message stopped it.
  if (!gui::timer_running(id)) {
    set_last_error(0);
    PaneloStat(stat, "Unable to DESTROY_TIMER");
    return false;
  }
  gui::timer_stop(id);
  return true;
}

void sleep(float seconds) {
  // Cuts to whole milliseconds as set_timer does; a negative time becomes 0.
  const double s = std::max(0.0, std::trunc(static_cast<double>(seconds) * 1000.0) / 1000.0);
  timespec ts{static_cast<time_t>(s), static_cast<long>((s - std::floor(s)) * 1e9)};
  // When a signal interrupts the sleep, nanosleep writes the time left into ts, so the next round
  // sleeps only for the rest.
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

// Brings the module back to its state before the first window. The handlers and hooks are dropped
// too, so a program that starts again must set them anew.
void reset_windows() {
  quit_pending = false;
  quit_code = 0;
  pn_control = nullptr;
  window_callback = nullptr;
  dialog_callback = nullptr;
  status_clock = nullptr;
  paint_dispatch = nullptr;
  input_hook = nullptr;
  reset_mouse();
  reset_menus();
  reset_status_bar();
  reset_toolbars();
  unbind_scroll_units();
  reset_clipboard();
  reset_common_dialogs();
  reset_records();
}

}  // namespace panelo
