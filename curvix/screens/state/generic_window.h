// A child window of Curvix's main window with a drawing area, its own menu
// bar, toolbar and status bar of two parts (from tables), its picture kept
// in a bitmap and copied back on expose, and a message loop of its own:
// while a visit runs, the child's messages are handed out, the close box
// of another window is ignored and the other windows' messages wait (they
// are queued again, in their order, when the visit ends). The
// generic-graphics window is such a window; the Quick View window is one
// without a visit, its messages picked out of the main loop.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "platform/gui/gui.h"
#include "platform/gui/toolbars.h"

namespace crv {

struct Child_Window_Decl {
  std::string_view caption;
  int width = 1000, height = 600;  // of the content, in pixels
  std::span<const gui::MenuItem> menu;
  std::span<const gui::ToolButton> toolbar;
  // The first part's share of the status bar's width, in per cent.
  int status_split = 70;
};

struct Child_Window {
  int handle = -1;  // the layer's window, -1 while closed
  int pane = -1;    // its drawing area
  int bitmap = 0;   // the picture behind the area
  bool open() const { return handle > 0; }
};

// Opens the window (menu, toolbar, status bar, drawing area of the size
// given, a white picture) and starts its loop.
Child_Window child_window_open(const Child_Window_Decl& decl);
// The next message of the window's loop: its menu and toolbar commands,
// mouse, expose and resize messages, and a close request when its close box
// was used (the window is then already hidden). Other windows' messages are
// kept for later; their close requests are dropped.
gui::Message child_window_wait(const Child_Window& w);
// For a window served by the program's main loop instead of a visit:
// whether a message of that loop is one of the window's own (those that
// child_window_wait hands out; on a resize the status bar follows the
// width), and whether its close box has hidden it (to be treated as its
// close request; the watch's timer keeps messages coming meanwhile).
bool child_window_concerns(const Child_Window& w, const gui::Message& m);
bool child_window_hidden(const Child_Window& w);
// A new picture of the drawing area's size, selected as the drawing target.
void child_window_begin(Child_Window& w);
// The picture onto the drawing area.
void child_window_show(const Child_Window& w);
// Called each time the loop has no message waiting, before it blocks (the
// tests drive a visit from here).
inline std::function<void(const Child_Window&)> child_window_waiting;
// The status bar's part 1 or 2.
void child_window_status(const Child_Window& w, int part, std::string_view text);
// Closes the window, frees its picture and queues the other windows'
// messages that waited during the visit.
void child_window_close(Child_Window& w);

}  // namespace crv
