// The mouse part of Panelo's window procedure: the program's mouse
// reports (capture_mouse_events), the capture that starts at a button
// press, the drag machine (rubber rectangle and rubber line drawn
// inverted, a moved rectangle, tracking, text marking through a hook),
// the drag threshold, the report at release, cancelling a drag, and the
// auto-scroll timer of text marking (timer 5).
//
// Positions are pixels of the window's drawing area; the key state is
// platform/gui's keys_* set (the window system's MK_ bits).
#pragma once

#include <optional>

#include "panelo/records.h"

namespace panelo {

// ---------------------------------------------------------------- drag state

extern int CaptureWindow;
extern int CaptureKeys;
extern Point DragBegin, DragEnd;
extern bool DragConfirmed;
extern int DragEvent;
extern Entity MarkedEntity;
extern int MarkedWindow;
extern boxdata* DragBox;
extern int DragScrollTimer;
extern int MouseWatchCount;
extern int DragX, DragY;  // 0 until the first capture_mouse_events
extern Rect MoveRect;

inline constexpr int auto_scroll_timer = 5;

// ---------------------------------------------------------------- program side

struct CaptureOptions {
  MouseProc callback = nullptr;  // kept when absent
  std::optional<int> cursor{};   // kept when absent
};
// Registers the window's mouse reports and drags (mouse flags of
// records.h); flags 0 clears the procedure and ends any capture.
// "Invalid Window handle in CAPTURE_MOUSE_EVENTS" for an unknown window.
bool capture_mouse_events(int window, int events, const CaptureOptions& options = {}, int* stat = nullptr);
// Clears the window's procedure and flags (a capture in progress goes on).
bool release_mouse_events(int window, int* stat = nullptr);
// How many of the programs' mouse procedures are running now (a procedure
// that runs a fit turns the event loop while it draws, and its boxes open
// inside it): more than 0 while a click's work is not done.
int mouse_procs_running();

// ---------------------------------------------------------------- text marking

// The text-marking step of a drag (the scroll-text areas own it): called
// for each move of a text drag with the window, the pointer's position and
// whether it is the drag's first step; false cancels the drag. clear
// removes the window's text marks; invert draws the current mark again.
struct TextMarkHooks {
  bool (*step)(WindowData& window, Point position, bool first) = nullptr;
  void (*clear)(WindowData& window) = nullptr;
  void (*invert)(WindowData& window) = nullptr;
};
void set_text_mark_hooks(const TextMarkHooks& hooks);
// Starts timer 5 for the window: while the pointer stays outside the area,
// the move at position with keys is sent again every 100 ms.
void start_auto_scroll(int window, Point position, int keys);

// ---------------------------------------------------------------- window procedure

// A button went down or up (1 left, 2 middle, 3 right) / the pointer moved.
void mouse_button(int window, int button, bool down, Point position, int keys);
void mouse_moved(int window, Point position, int keys);
// Timer 5: stopped, then the saved move is sent again.
void auto_scroll_tick();
// Ends the capture, the auto-scroll timer and the drag cursor; with
// release, also removes the current drag's drawing.
void CancelCapture(bool release);
// Draws the current drag's band or line once more inverted (which
// removes it), or the text mark through the hook.
void InvertDragMark(WindowData& window);
// The rectangle spanned by two points, left <= right, top <= bottom.
Rect PointsToRect(Point a, Point b);
// An immediate report to the window's mouse procedure.
void ReportMouseEvent(WindowData& window, int keys, Point position, int event);

// Forgets the drag state (tests).
void reset_mouse();

}  // namespace panelo
