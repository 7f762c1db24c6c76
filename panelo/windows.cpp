// Panelo's windows, its window procedure for the messages of the loop
// (close, destroy, size, commands, keys, timers) and the loop itself (see
// windows.h).
#include "panelo/windows.h"

#include <time.h>

#include <algorithm>
#include <cmath>

#include "panelo/errors.h"
#include "panelo/services.h"
#include "panelo/startup.h"
#include "platform/gui/gui.h"
#include "platform/gui/panel.h"
#include "platform/gui/placement.h"

namespace panelo {

namespace {

CommandHandler pn_control = nullptr;
WindowCallback window_callback = nullptr;
bool quit_pending = false;
int quit_code = 0;

int gui_handle(int window) { return window - 1; }
int panelo_handle(int gui) { return gui + 1; }

bool call_pn_control(int command, int window, int wparam, int lparam) {
  if (!pn_control) return false;
  return pn_control(command, window, wparam, lparam);
}

// The main window's destruction: every other window goes, the quit is
// posted with code 0.
void destroy_main() {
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
    int h = window;
    if (w->close_proc(h) == 0) return;
    w = FindWindowData(window);  // the procedure may have made windows
  }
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
  const int saved = WaitingForPaint;
  WaitingForPaint = window;
  bool handled;
  {
    gui::WaitCursor wait;
    handled = call_pn_control(command, window, command, 0);
  }
  WaitingForPaint = saved;
  if (handled) return;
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

void timer_message(int id) {
  if (id < 0x2000) return;  // the layer's own clock timers and the rest
  if ((id & 0x6000) != 0x6000) gui::timer_stop(id);
  call_pn_control(id, get_main_hwnd(), 0, 0);
}

// The window procedure for one message of the queue; the result.
int dispatch(const gui::Message& m) {
  const int window = panelo_handle(m.window);
  if (window_callback) {
    int w = window, message = m.type, wparam = m.value1, lparam = m.value2, result = 0;
    if (window_callback(w, message, wparam, lparam, result)) return result;
  }
  switch (m.type) {
    case gui::msg_close_request: close_window(window); break;
    case gui::msg_menu: process_user_command(window, m.value1); break;
    case gui::msg_key_down: call_pn_control(key_down_command, window, m.value1, m.value2); break;
    case gui::msg_key_up: call_pn_control(key_up_command, window, m.value1, m.value2); break;
    case gui::msg_char: call_pn_control(char_command, window, m.value1, m.value2); break;
    case gui::msg_timer: timer_message(m.value1); break;
    case gui::msg_resize:
      if (WindowData* w = FindWindowData(window); w && w->event_proc) {
        int h = window, size_type = 0;
        w->event_proc(h, size_type);
      }
      break;
    default: break;
  }
  return 0;
}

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
  const int width = o.pixel_width ? *o.pixel_width : (o.width ? fraction_pixels(*o.width, sw) : 640);
  const int height = o.pixel_height ? *o.pixel_height : (o.height ? fraction_pixels(*o.height, sh) : 480);
  const std::string t = unpadded_text(title);
  int gui_window;
  if (main) {
    gui_window = gui::root_open(t, width, height);
    register_main_class(main_class_name);
  } else {
    gui_window = gui::child_open(t, height, width);
    std::string class_name(128, ' ');
    register_class(class_name);
  }
  gui::keys_enable(true);
  const int hwnd = panelo_handle(gui_window);
  WindowData* w = NewWindowData(hwnd);
  w->paint_proc = o.paint_proc;
  w->paint_mode = o.paint_mode.value_or(o.paint_proc ? paint_user : paint_none);
  w->close_proc = o.close_proc;
  w->event_proc = o.event_proc;
  w->scroll_proc = o.scroll_proc;
  first_window();
  return hwnd;
}

}  // namespace

void set_pn_control(CommandHandler handler) { pn_control = handler; }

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

bool destroy_window(int window) {
  if (window == 0 || window == -1) return true;
  close_window(window);
  return true;
}

bool window_exists(int window) {
  if (window == 0) return false;
  if (FindWindowData(window)) return true;
  return gui::window_exists(gui_handle(window));
}

bool update_window(int window, const UpdateWindowOptions& /*options*/, int* stat) {
  InitStat(stat);
  // The layer repaints whole windows: erasing and a part ask for no less.
  if (window == 0 || !gui::window_repaint(gui_handle(window))) {
    set_last_error(0);
    PaneloStat(stat, "Unable to UPDATE_WINDOW");
    return false;
  }
  return true;
}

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

int panelo_loop() {
  while (!quit_pending) dispatch(gui::wait_message());
  return quit_code;
}

bool process_messages() {
  if (quit_pending) return false;
  for (gui::Message m = gui::poll_message(); m.type != gui::msg_none; m = gui::poll_message()) {
    dispatch(m);
    if (quit_pending) return false;
  }
  return true;
}

bool WAIT_FOR_INPUT() {
  process_messages();
  return true;
}

bool IsQuitPending() { return quit_pending; }

void send_command(int command, int window) { process_user_command(window, command); }

void post_command(int command, int window) { gui::post_message(message_of(window, gui::msg_menu, command, 0)); }

void set_window_callback(WindowCallback callback) { window_callback = callback; }
void remove_window_callback() { window_callback = nullptr; }

void post_message(int window, int message, int wparam, int lparam) {
  gui::post_message(message_of(window, message, wparam, lparam));
}

int send_message(int window, int message, int wparam, int lparam) {
  return dispatch(message_of(window, message, wparam, lparam));
}

bool set_timer(float seconds, int id, int* stat) {
  InitStat(stat);
  const float ms = std::trunc(seconds * 1000.0f);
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
  if (!gui::timer_running(id)) {
    set_last_error(0);
    PaneloStat(stat, "Unable to DESTROY_TIMER");
    return false;
  }
  gui::timer_stop(id);
  return true;
}

void sleep(float seconds) {
  const double s = std::max(0.0, std::trunc(static_cast<double>(seconds) * 1000.0) / 1000.0);
  timespec ts{static_cast<time_t>(s), static_cast<long>((s - std::floor(s)) * 1e9)};
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

void reset_windows() {
  quit_pending = false;
  quit_code = 0;
  pn_control = nullptr;
  window_callback = nullptr;
  reset_records();
}

}  // namespace panelo
