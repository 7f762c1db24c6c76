// Panes placed by rectangle in any window (the areas a program divides a
// window's content into, each a drawing or a text pane), the drawing area
// of a window with its mouse messages in pixels, the size of a window's
// content, the window's title and icon, its move and focus messages and
// its place in the stacking order. Handles as in gui.h.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gui/graphics.h"

namespace gui {

// Message types of these routines (beside gui.h's).
inline constexpr int msg_moved = 16;         // value1, value2 = the new left and top on the screen
inline constexpr int msg_focus_gained = 17;  // the window became the active one
inline constexpr int msg_focus_lost = 18;

// Key and button state of the pixel mouse messages (value2).
inline constexpr int keys_left = 0x1, keys_right = 0x2, keys_shift = 0x4, keys_control = 0x8, keys_middle = 0x10;

// A child window's close button hides it without a message (so that the
// program may show it again); with requests on it posts msg_close_request
// for the child's handle instead and the child stays, as the root window
// does, for a program that keeps drawing there to close it (child_close).
void child_close_requests(int handle, bool on);

enum class PaneKind { drawing, text };

// A pane of the window's content at (left, top), width x height pixels
// from the content's top-left corner, above what is there; -1 when the
// window is unknown. A drawing pane is a target of gr_select, a text pane
// takes text_append. Mouse messages of a drawing pane are pixel messages
// of its window (below).
int pane_place(int window, PaneKind kind, int left, int top, int width, int height);
bool pane_move(int pane, int left, int top, int width, int height);
// The pane's rectangle within its window's content.
bool pane_rect(int pane, int& left, int& top, int& width, int& height);
void pane_close(int pane);

// The window's drawing area: a drawing pane filling the window's content
// and following its size (made at the first call, the same handle after).
// Its mouse messages, and those of the window's drawing panes, carry the
// window's handle and the position in whole pixels of the content in gx,
// gy (from the top-left corner, y downwards); value1 the button (as in
// gui.h), value2 the keys held (keys_*; a released button no longer).
int window_drawing_area(int window);

// Inverts pixels of a drawing pane (each colour becomes its complement,
// so drawing the same figure twice restores them): the outline of the
// rectangle covering columns left to right - 1 and rows top to bottom - 1,
// pen_width pixels wide inwards; a line from (x1, y1) up to (x2, y2), the
// last point left out. Corners in either order.
bool pane_invert_rectangle(int pane, int left, int top, int right, int bottom, int pen_width = 1);
bool pane_invert_line(int pane, int x1, int y1, int x2, int y2);
// The distance in pixels the pointer must move with a button held before
// it counts as a drag.
int drag_distance();

// Size in pixels of the window's content: below its menu and tool bars,
// above its status bar.
int content_width(int window);
int content_height(int window);
// Resizes the window so that its content is exactly width x height.
bool content_resize(int window, int width, int height);

void window_set_title(int window, std::string_view title);

// The icon of the top-level window that holds the window (its frame and
// its task-bar entry), from the bytes of a PNG or BMP file or from an
// image. False, with the icon left as it was, when the window is unknown,
// the bytes hold no image or the image is empty.
bool window_set_icon(int window, std::span<const std::uint8_t> bytes);
bool window_set_icon(int window, const Image& image);
// The icon set on the window's top-level window, at its own size; an
// empty image (0 x 0) when none was set (the application's default) or
// the window is unknown.
Image window_icon(int window);

// msg_moved, msg_focus_gained and msg_focus_lost of a window (off at start).
void window_events_enable(int window, bool on);

// Places the window right behind another in the stacking order (after -1:
// the window goes to the front).
bool window_place_behind(int window, int after);

}  // namespace gui
