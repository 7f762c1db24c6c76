// The mouse part of the window procedure (see mouse.h).
#include "panelo/mouse.h"

#include <algorithm>
#include <cstdlib>

#include "panelo/errors.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"

namespace panelo {

// Turns button presses, releases and pointer moves into the program's reports, and runs the drag
// between them. A press in mouse_button records the window, keys and start point; mouse_moved
// waits for the threshold and then hands each move to drag_step, which draws; the release sends
// the drag or click report. The state is global, so one capture exists at a time. Drawings are
// inverted pixels, so a second identical inversion removes them, which works only while DragBegin,
// DragEnd and DragEvent still hold what was drawn.
int CaptureWindow = 0;
int CaptureKeys = 0;
Point DragBegin, DragEnd;
bool DragConfirmed = false;
int DragEvent = 0;
Entity MarkedEntity;
int MarkedWindow = 0;
boxdata* DragBox = nullptr;
int DragScrollTimer = 0;
int MouseWatchCount = 0;
int DragX = 0, DragY = 0;
Rect MoveRect;

namespace {

// Members may be null: each use tests its hook first, so without hooks a text drag simply draws
// nothing.
TextMarkHooks text_hooks;
// The move that auto_scroll_tick sends again when the timer fires.
Point saved_position;
int saved_keys = 0;

// The buttons' click and drag flags (the capture starts for these).
inline constexpr int left_capture_mask = 0x878200;
// A press starts a capture only if the window's flags share a bit with the mask of that button.
inline constexpr int right_capture_mask = 0x1780800;
inline constexpr int middle_capture_mask = 0x400;
inline constexpr int any_drag_mask = 0x1FF8000;
inline constexpr int move_pen_width = 3;

// Window handles here are the layer's plus one, so 0 can mean no window: handle 3 is the layer's
// window 2.
int gui_handle(int window) { return window - 1; }
int area_of(int window) { return gui::window_drawing_area(gui_handle(window)); }

void invert_band(int window, Point a, Point b) {
  const Rect r = PointsToRect(a, b);
  gui::pane_invert_rectangle(area_of(window), r.left, r.top, r.right, r.bottom);
}
void invert_line(int window, Point a, Point b) { gui::pane_invert_line(area_of(window), a.x, a.y, b.x, b.y); }
void invert_move_rect(int window) {
  gui::pane_invert_rectangle(area_of(window), MoveRect.left, MoveRect.top, MoveRect.right, MoveRect.bottom,
                             move_pen_width);
}

int mouse_procs_in_progress = 0;

// Counts the program's procedure while it runs (see mouse_procs_running).
int run_mouse_proc(MouseProc proc, int& event, Point& p1, Point& p2, Entity& entity, Rect& rect, int& keys) {
  // Counting in the destructor keeps the number right however the procedure is left. It is a
  // count, not a flag, because one procedure can run inside another.
  struct Running {
    Running() { ++mouse_procs_in_progress; }
    ~Running() { --mouse_procs_in_progress; }
  } running;
  return proc(event, p1, p2, entity, rect, keys);
}

// The arguments are copies, so whatever the procedure writes into them is dropped. Only the
// question for a move rectangle in drag_step keeps an answer.
void call_mouse_proc(WindowData& w, int event, Point p1, Point p2, Entity entity, Rect rect, int keys) {
  if (!w.mouse_proc) return;
  run_mouse_proc(w.mouse_proc, event, p1, p2, entity, rect, keys);
}

// The drag kinds of the pressed button.
struct Kinds {
  int rectangle, line, text, track, move, ask;
};
inline constexpr Kinds left_kinds{drag_left_rectangle, drag_left_line, drag_left_text,
                                  drag_left_track,     drag_left_move, drag_left_ask_rectangle};
inline constexpr Kinds right_kinds{drag_right_rectangle, drag_right_line, drag_right_text,
                                   drag_right_track,     drag_right_move, drag_right_ask_rectangle};

// One move of a capture beyond the threshold; false when it ended the
// capture.
bool drag_step(WindowData& w, int window, Point p) {
  // With both buttons held, the left one decides the kinds.
  const Kinds* k = (CaptureKeys & gui::keys_left) ? &left_kinds : (CaptureKeys & gui::keys_right) ? &right_kinds : nullptr;
  if (!k) return true;
  const int flags = w.mouse_flags;
  if (flags & k->rectangle) {
    // The old band is inverted away before DragEnd changes. On the first step there is none yet,
    // and inverting would leave a stray one.
    if (DragConfirmed) invert_band(window, DragBegin, DragEnd);
    DragEnd = p;
    invert_band(window, DragBegin, DragEnd);
    DragEvent = k->rectangle;
  }
  if (flags & k->move) {
    DragEnd = p;
    if (!DragConfirmed) {
      // The program gives the rectangle to move.
      MoveRect = Rect{};
      // MoveRect goes by reference and receives the procedure's answer; the other arguments are
      // local copies, so the drag state stays untouched.
      if (w.mouse_proc) {
        int event = k->ask, keys = CaptureKeys;
        Point begin = DragBegin, end = DragEnd;
        Entity entity = MarkedEntity;
        run_mouse_proc(w.mouse_proc, event, begin, end, entity, MoveRect, keys);
      }
      // Equal left and right sides mean there is nothing to move. The false result stops
      // mouse_moved from confirming the drag it has just cancelled.
      if (MoveRect.right == MoveRect.left) {
        CancelCapture(true);
        return false;
      }
    } else {
      invert_move_rect(window);
      // The shift is counted from the previous pointer position. With DragBegin (100,100), a
      // pointer at (105,98) turns MoveRect 10,10,50,30 into 15,8,55,28, and DragBegin becomes
      // (105,98). The first step leaves DragBegin at the press point, so the second one also makes
      // up the distance spent on the threshold.
      const int dx = DragEnd.x - DragBegin.x, dy = DragEnd.y - DragBegin.y;
      MoveRect = Rect{MoveRect.left + dx, MoveRect.top + dy, MoveRect.right + dx, MoveRect.bottom + dy};
      DragBegin = DragEnd;
    }
    invert_move_rect(window);
    DragEvent = k->move;
  }
  if (flags & k->line) {
    if (DragConfirmed) invert_line(window, DragBegin, DragEnd);
    DragEnd = p;
    invert_line(window, DragBegin, DragEnd);
    DragEvent = k->line;
  }
  if ((flags & k->text) && text_hooks.step) {
    // The hook owns the mark: this branch changes neither DragEnd nor DragEvent.
    if (!text_hooks.step(w, p, !DragConfirmed)) {
      CancelCapture(true);
      return false;
    }
  }
  if (flags & k->track) {
    DragEnd = p;
    DragEvent = k->track;
  }
  return true;
}

}  // namespace

bool capture_mouse_events(int window, int events, const CaptureOptions& options, int* stat) {
  InitStat(stat);
  // The threshold is fetched once; 0 means not fetched yet, and reset_mouse brings that back.
  if (DragX == 0) DragX = DragY = gui::drag_distance();
  WindowData* w = window == 0 ? nullptr : FindWindowData(window);
  if (!w) {
    PaneloStat1(stat, "Invalid Window handle in CAPTURE_MOUSE_EVENTS", code_no_system_error);
    return false;
  }
  if (options.callback) w->mouse_proc = options.callback;
  // The old registration is taken off the count before the new one is added, so registering
  // mouse_move twice for a window goes 1, 0, 1 and not to 2.
  if (w->mouse_flags & mouse_move) --MouseWatchCount;
  w->mouse_flags = events;
  if (events & mouse_move) ++MouseWatchCount;
  // Zero events drop the procedure even when a callback came with the call. The capture is global,
  // so the one that ends may belong to another window.
  if (events == 0) {
    w->mouse_proc = nullptr;
    CancelCapture(true);
  }
  if (options.cursor) w->drag_cursor = *options.cursor;
  // The reports come from the window's drawing area, in pixels.
  if (!(w->paint_mode & paint_scroll_text)) area_of(window);
  gui::enable_message(gui::msg_mouse_move, true);
  gui::enable_message(gui::msg_mouse_up, true);
  return true;
}

int mouse_procs_running() { return mouse_procs_in_progress; }

bool release_mouse_events(int window, int* stat) {
  InitStat(stat);
  WindowData* w = window == 0 ? nullptr : FindWindowData(window);
  if (!w) {
    PaneloStat1(stat, "Invalid Window handle in RELEASE_MOUSE_EVENTS", code_no_system_error);
    return false;
  }
  // Must come before the flags are cleared, since they tell whether this window was counted.
  if (w->mouse_flags & mouse_move) --MouseWatchCount;
  w->mouse_proc = nullptr;
  w->mouse_flags = 0;
  return true;
}

void set_text_mark_hooks(const TextMarkHooks& hooks) { text_hooks = hooks; }

// DragScrollTimer doubles as the running mark: it holds the window to scroll, and 0 means no
// timer.
void start_auto_scroll(int window, Point position, int keys) {
  DragScrollTimer = window;
  saved_position = position;
  saved_keys = keys;
  gui::timer_start(auto_scroll_timer, 100);
}

Rect PointsToRect(Point a, Point b) {
  return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

void ReportMouseEvent(WindowData& w, int keys, Point position, int event) {
  call_mouse_proc(w, event, position, Point{}, Entity{w.hwnd, nullptr}, Rect{}, keys);
}

void InvertDragMark(WindowData& w) {
  switch (DragEvent) {
    case drag_left_rectangle:
    case drag_right_rectangle: invert_band(w.hwnd, DragBegin, DragEnd); break;
    case drag_left_line:
    case drag_right_line: invert_line(w.hwnd, DragBegin, DragEnd); break;
    case drag_left_text:
    case drag_right_text:
      if (text_hooks.invert) text_hooks.invert(w);
      break;
    default: break;
  }
}

// MarkedWindow is the record that a drawing is on the screen. Without release it is kept, so a
// later call with release can still find the window and erase the drawing.
void CancelCapture(bool release) {
  if (DragScrollTimer) {
    gui::timer_stop(auto_scroll_timer);
    DragScrollTimer = 0;
  }
  if (release && MarkedWindow) {
    if (WindowData* w = FindWindowData(MarkedWindow)) {
      // Marked text is removed by its owner's hook; other drawings are erased by inverting them
      // again.
      if ((w->scroll.flags & scroll_text_marked) && text_hooks.clear)
        text_hooks.clear(*w);
      else
        InvertDragMark(*w);
    }
    MarkedWindow = 0;
  }
  DragConfirmed = false;
  CaptureWindow = 0;
}

void mouse_button(int window, int button, bool down, Point p, int keys) {
  WindowData* w = FindWindowData(window);
  if (!w || window == 0) return;
  struct Button {
    int mask, down, up, click;
  };
  static constexpr Button buttons[] = {
      {left_capture_mask, mouse_left_down, mouse_left_up, mouse_left_click},
      {middle_capture_mask, mouse_middle_down, mouse_middle_up, mouse_middle_click},
      {right_capture_mask, mouse_right_down, mouse_right_up, mouse_right_click},
  };
  if (button < 1 || button > 3) return;  // the wheel
  const Button& b = buttons[button - 1];
  if (down) {
    if (button == 1) {
      // Erases what the last drag left on the screen. This has to precede the new DragBegin,
      // DragEnd and DragEvent below, which the erasing still needs in their old values.
      CancelCapture(true);
      if (text_hooks.clear) text_hooks.clear(*w);
    }
    if (w->mouse_flags & b.mask) {
      CaptureWindow = window;
      CaptureKeys = keys;
      DragConfirmed = false;
      if (button == 1) DragEvent = 0;
      DragBegin = DragEnd = p;
    }
    if (w->mouse_flags & b.down) ReportMouseEvent(*w, keys, p, b.down);
    return;
  }
  if (w->mouse_flags & b.up) ReportMouseEvent(*w, keys, p, b.up);
  w = FindWindowData(window);  // the report may have destroyed it
  if (!w || CaptureWindow != window) return;
  // The state is copied and the capture ended before the procedure is called, so the procedure may
  // start a capture of its own. The keys reported are those of the press, not of the release.
  const int keys_then = CaptureKeys;
  const Point begin = DragBegin, end = DragEnd;
  if (DragConfirmed) {
    // The drag's drawing stays on the screen until the next press.
    const int event = DragEvent;
    const Entity entity = MarkedEntity;
    CancelCapture(false);
    call_mouse_proc(*w, event, begin, end, entity, PointsToRect(begin, end), keys_then);
  } else {
    CancelCapture(true);
    if (w->mouse_flags & b.click) call_mouse_proc(*w, b.click, begin, end, Entity{window, nullptr}, Rect{}, keys_then);
  }
}

void mouse_moved(int window, Point p, int keys) {
  // A real move replaces the saved one; the text hook may start the timer again during this step.
  if (DragScrollTimer) {
    gui::timer_stop(auto_scroll_timer);
    DragScrollTimer = 0;
  }
  WindowData* w = FindWindowData(window);
  if (!w || window == 0) return;
  if (MouseWatchCount > 0 && (w->mouse_flags & mouse_move)) ReportMouseEvent(*w, keys, p, mouse_move);
  // The report may have destroyed the window or ended the capture, so both are looked up again.
  w = FindWindowData(window);
  if (!w || CaptureWindow != window) return;
  // A change of the key state since the press, such as a second button, abandons the drag.
  if (keys != CaptureKeys) {
    CancelCapture(true);
    return;
  }
  if (!DragConfirmed) {
    // Both distances must stay below the threshold to remain a click: with 4, a move of (3,3) is
    // ignored and (4,0) starts the drag. Once confirmed, the drag may come back near its start.
    if (std::abs(p.x - DragBegin.x) < DragX && std::abs(p.y - DragBegin.y) < DragY) return;
    MarkedEntity = Entity{window, nullptr};
    DragBox = nullptr;
  }
  // DragConfirmed is set only after the step, because drag_step reads it to recognise the first
  // one.
  if (!drag_step(*w, window, p)) return;
  DragConfirmed = true;
  MarkedWindow = window;
}

// The window is read before the mark is cleared. Each tick sends one move; scrolling goes on only
// if handling that move starts the timer again.
void auto_scroll_tick() {
  gui::timer_stop(auto_scroll_timer);
  const int window = DragScrollTimer;
  DragScrollTimer = 0;
  if (window) mouse_moved(window, saved_position, saved_keys);
}

void reset_mouse() {
  CaptureWindow = CaptureKeys = 0;
  DragBegin = DragEnd = Point{};
  DragConfirmed = false;
  DragEvent = 0;
  MarkedEntity = Entity{};
  MarkedWindow = 0;
  DragBox = nullptr;
  DragScrollTimer = 0;
  MouseWatchCount = 0;
  DragX = DragY = 0;
  MoveRect = Rect{};
  text_hooks = TextMarkHooks{};
}

}  // namespace panelo
