// Placing windows: moving, raising and flashing them, and repainting one
// at once. Handles as in gui.h (a pane stands for its window).
#pragma once

namespace gui {

// Moves the window's top-left corner to (x, y) on the screen (kept inside
// its available area).
bool window_move(int handle, int x, int y);
int window_x(int handle);
int window_y(int handle);
// Brings the window to the front and gives it the keyboard focus.
bool window_raise(int handle);
// Draws the user's attention to the window (its entry in the task bar);
// with only_if_inactive nothing happens while it is the active window.
bool window_flash(int handle, bool only_if_inactive);
// Keeps the window above the others (on) or lets it go behind them again;
// the window stays shown. False when there is no such window.
bool window_set_on_top(int handle, bool on);
bool window_on_top(int handle);
// Repaints the window or pane now.
bool window_repaint(int handle);

// Every window and dialog opens inside the available area of its screen
// (moved in, shrunk only when larger than it), its frame included.

// The current dialog's frame at the top-left corner of the window's body,
// below its menu bar and toolbars (kept on the screen); false when no
// dialog is current or there is no such window.
bool dialog_place_in(int handle);

}  // namespace gui
