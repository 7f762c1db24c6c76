// Scroll-bar controls placed by rectangle in a window's content (the bars
// of Panelo's boxes), and a child window's own bars beside its content. A change the user makes posts msg_scroll with the
// bar's handle and its new value. Handles of bars are their own numbers
// from 1; windows as in gui.h.
#pragma once

namespace gui {

inline constexpr int msg_scroll = 20;  // value1 the bar, value2 its new value

// The toolkit's thickness of a scroll bar in pixels (the height of a
// horizontal bar, the width of a vertical one).
int scrollbar_extent();
// A bar in the window's content at (x, y), width x height; 0 when the
// window is unknown.
int scrollbar_place(int window, bool vertical, int x, int y, int width, int height);
bool scrollbar_move(int bar, int x, int y, int width, int height);
void scrollbar_close(int bar);
bool scrollbar_exists(int bar);
// Range and value (the value kept inside the range); a change made here
// posts nothing.
void scrollbar_set(int bar, int minimum, int maximum, int value);
bool scrollbar_get(int bar, int& minimum, int& maximum, int& value);
bool scrollbar_geometry(int bar, int& x, int& y, int& width, int& height);

// A child window's own scroll bars, beside its content (which gives them
// their room: the vertical one on its right, the horizontal one under
// it), handled as the placed bars are. Made when first asked for, closed
// with shown false; the bar's handle, 0 when closed or the window is no
// child window.
int window_scrollbar(int window, bool vertical, bool shown);

}  // namespace gui
