// OpenGL child windows: a child window (child_open; its bars through
// window_bars.h) whose content is an OpenGL view, a double-buffered
// compatibility context for the caller's OpenGL 1.1 and GLU calls. Between
// begin and end the caller draws; end shows the picture (the buffers
// swapped) and keeps it for grab. The view posts, with the window's
// handle: msg_mouse_down (buttons 1 to 3, the wheel as 4 away from the
// user and 5 towards), msg_mouse_up and msg_mouse_move when enabled (as
// drawing panes; positions in the window's graphics units, default 0 .. 1
// with y upwards), msg_expose when shown, msg_resize (value1, value2 the
// new size), and msg_close_request for the window's close button (the
// program closes it with child_close). Needs a display with OpenGL.
#pragma once

#include <string_view>

#include "platform/gui/graphics.h"

namespace gui {

// The window's handle, or 0 when the system offers no OpenGL.
int gl_window_open(std::string_view title, int width, int height);
// The graphics units of its mouse messages: left, bottom, right, top.
void gl_window_units(int handle, float left, float bottom, float right, float top);
// The size of its OpenGL view in pixels.
int gl_window_view_width(int handle);
int gl_window_view_height(int handle);
// Makes its context current on the view's framebuffer; false when the
// handle is no OpenGL window.
bool gl_window_begin(int handle);
// Shows what was drawn since begin.
void gl_window_end(int handle);
// The picture last shown, top row first.
Image gl_window_grab(int handle);

}  // namespace gui
