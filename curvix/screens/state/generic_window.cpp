// Curvix's child windows with their own loop: the window from its tables,
// its picture, and the loop that hands out its messages only. The layer's
// child windows hide on their close box without a message, so the loop
// watches the window's visibility at every message and on a timer of its
// own while the visit runs.
#include "curvix/screens/state/generic_window.h"

#include <algorithm>
#include <vector>

#include "platform/gui/graphics.h"
#include "platform/gui/panes.h"
#include "platform/gui/status_parts.h"
#include "platform/gui/window_bars.h"

namespace crv {

namespace {

// The timer of the visibility watch (Curvix starts no other timer; Panelo's
// use 1 to 4).
constexpr int watch_timer = 8701;
constexpr int watch_ms = 200;

// Messages of other windows taken during a visit, in their order.
std::vector<gui::Message> waiting;
// Windows open (the watch runs while there is one: the Quick View may stay
// open across a visit of the generic-graphics window).
int open_windows = 0;

void place_status(const Child_Window& w, int split) {
  const int width = std::max(gui::window_width(w.handle), 2);
  const int first = width * std::clamp(split, 1, 99) / 100;
  const gui::StatusPlace parts[] = {{0, first}, {first, width - first}};
  gui::window_status_place(w.handle, parts);
}

int status_split_of(const Child_Window& w) {
  int x = 0, width1 = 0;
  if (!gui::window_status_part_geometry(w.handle, 1, x, width1)) return 70;
  return std::max(1, 100 * width1 / std::max(gui::window_width(w.handle), 1));
}

}  // namespace

Child_Window child_window_open(const Child_Window_Decl& decl) {
  Child_Window w;
  w.handle = gui::child_open(decl.caption, decl.height, decl.width);
  if (w.handle <= 0) return Child_Window{};
  if (!decl.menu.empty()) gui::window_menu_install(w.handle, decl.menu);
  if (!decl.toolbar.empty()) gui::window_toolbar_place(w.handle, 1, decl.toolbar);
  w.pane = gui::window_drawing_area(w.handle);
  place_status(w, decl.status_split);
  gui::content_resize(w.handle, decl.width, decl.height);
  child_window_begin(w);
  gui::gr_background_rgb(0xffffff);
  gui::gr_clear();
  child_window_show(w);
  waiting.clear();
  ++open_windows;
  gui::timer_start(watch_timer, watch_ms);
  return w;
}

bool child_window_concerns(const Child_Window& w, const gui::Message& m) {
  if (!w.open() || m.dialog != 0) return false;
  if (m.window != w.handle && !(w.pane > 0 && m.window == w.pane)) return false;
  // The status bar follows the window's width.
  if (m.type == gui::msg_resize) place_status(w, status_split_of(w));
  return true;
}

bool child_window_hidden(const Child_Window& w) { return w.open() && !gui::window_visible(w.handle); }

gui::Message child_window_wait(const Child_Window& w) {
  for (;;) {
    if (!gui::window_visible(w.handle)) return gui::Message{gui::msg_close_request, w.handle};
    if (child_window_waiting && gui::pending_messages() == 0) child_window_waiting(w);
    const gui::Message m = gui::wait_message();
    if (m.type == gui::msg_timer && m.value1 == watch_timer) continue;
    if (child_window_concerns(w, m)) return m;
    if (m.type == gui::msg_close_request) continue;
    waiting.push_back(m);
  }
}

void child_window_begin(Child_Window& w) {
  if (w.bitmap != 0 && gui::bitmap_exists(w.bitmap)) gui::bitmap_destroy(w.bitmap);
  w.bitmap = gui::bitmap_create(std::max(1, gui::window_width(w.pane)), std::max(1, gui::window_height(w.pane)));
  gui::gr_select(w.bitmap);
}

void child_window_show(const Child_Window& w) {
  if (!gui::window_exists(w.pane) || w.bitmap == 0 || !gui::bitmap_exists(w.bitmap)) return;
  gui::gr_select(w.pane);
  gui::bitmap_put(w.bitmap, w.pane, 0, 0);
}

void child_window_status(const Child_Window& w, int part, std::string_view text) {
  if (w.open()) gui::window_status_put(w.handle, part, text);
}

void child_window_close(Child_Window& w) {
  if (w.open() && --open_windows <= 0) {
    open_windows = 0;
    gui::timer_stop(watch_timer);
  }
  if (w.bitmap != 0 && gui::bitmap_exists(w.bitmap)) gui::bitmap_destroy(w.bitmap);
  if (w.handle > 0 && gui::window_exists(w.handle)) gui::child_close(w.handle);
  w = Child_Window{};
  for (const gui::Message& m : waiting) gui::post_message(m);
  waiting.clear();
}

}  // namespace crv
