// Mouse cursors of windows: the standard shapes and cursors made from
// images, set per window (shown while the pointer is over the window's
// content; the wait cursor of WaitCursor goes over all of them).
#pragma once

#include <cstdint>
#include <span>

namespace gui {

// The standard shapes.
enum CursorShape : int {
  cursor_arrow = 0,
  cursor_ibeam = 1,
  cursor_wait = 2,
  cursor_cross = 3,
  cursor_up_arrow = 4,
  cursor_icon = 5,  // shown as the arrow
  cursor_size_nwse = 6,
  cursor_size_nesw = 7,
  cursor_size_we = 8,
  cursor_size_ns = 9,
  cursor_size_all = 10,
  cursor_no = 11,
  cursor_hand = 12,
  cursor_app_starting = 13,
  cursor_help = 14,
};
inline constexpr int cursor_shape_count = 15;

// A cursor from the bytes of an image (PNG or BMP) with its hot spot: its
// shape number (from 100), or -1 when the bytes hold no image.
int cursor_from_image(std::span<const std::uint8_t> bytes, int hot_x = 0, int hot_y = 0);
// Sets the cursor shown over the window (a standard shape or one made
// from an image); false when the window or the shape is unknown.
bool window_set_cursor(int window, int shape);
// The shape set on the window; the arrow when none was set, -1 when the
// window is unknown.
int window_cursor(int window);

}  // namespace gui
