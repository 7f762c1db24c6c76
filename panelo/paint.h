// Panelo's paint contexts: the userpaint record every drawing operation
// takes as `ups`, its openings (direct draw on a window or box, drawing
// into a bitmap, the measuring context) and closings, the checks of a
// context and of a box, and the painting of a window and its boxes by
// paint mode when the window shows (user painting, the replay of recorded
// drawing, bitmaps).
//
// A context draws on a platform/gui target (the drawing pane of a window
// or box, or a bitmap) in device pixels: `origin` is the target's pixel
// (0, 0) in the context's pixels (a box's pane lies at its rectangle's
// top-left corner in its window).
#pragma once

#include <cstdint>
#include <string_view>

#include "panelo/records.h"
#include "platform/gui/graphics.h"

namespace panelo {

struct userpaint {
  int window = 0;
  const void* paint_info = nullptr;
  int dc = 0;  // 0 none, else 1 (the target below is drawn on)
  boxdata* box = nullptr;
  int bitmap = 0;
  int pen = 0, brush = 0, font = 0;
  const void* print_settings = nullptr;
  Rect area;
  std::uint32_t print_flags = 0;
  Point position, next_text;
  int dpi_y = 0, dpi_x = 0;
  float mm_y = 0.0f, mm_x = 0.0f;
  int autopaint_state = 0;
  std::uint32_t tag = 0;
  // The device the context draws on: its target, origin and what is
  // selected into it (pen, brush, raster operation and clip; the text
  // colour, background colour and mode; the current font).
  int target = 0;
  Point origin;
  gui::PixelStyle style;
  int selected_pen = 0, selected_brush = 0, selected_font = 0;
  int rop = 13;
  std::uint32_t text_color = 0, back_color = 0xFFFFFF;
  bool opaque_text = true;
};

inline constexpr int paint_bitmap_fit = 4;
// The target of a measuring context: nothing is drawn.
inline constexpr int measuring_target = 0x7FFFFFFF;

// 0 when ups is live; else "Invalid argument 'ups' passed to: " + name
// (code 0x10000) and 1. A live printing context whose job was cancelled
// gets 0x50000 and the job is aborted (once).
int CheckPaint(int* stat, userpaint& ups, std::string_view name);
// Ends a context: the stock pen, brush and font selected back, the
// context's own deleted, the tag cleared.
void TerminateUPS(userpaint& ups);

// Clears a record into a live context with the stock pen, brush and font.
void clear_context(userpaint& ups);

struct DrawOn {
  int window = 0;
  boxdata* box = nullptr;
  int bitmap = 0;
};
bool start_direct_draw(const DrawOn& on, userpaint& ups, int* stat = nullptr);
bool end_direct_draw(userpaint& ups, int* stat = nullptr);
bool start_bitmap_draw(const DrawOn& on, userpaint& ups, int* stat = nullptr);
bool end_bitmap_draw(userpaint& ups, int* stat = nullptr);
bool start_dummy_userpaint(userpaint& ups, int* stat = nullptr);
bool end_dummy_userpaint(userpaint& ups, int* stat = nullptr);

// The paint of one window (installed as the windows' painting): 1 when it
// painted, 0 without window data or while another paint runs (bit 0x4 of
// paint_state then asks for a repaint when that one ends).
int PaintWindow(int window);
// The scroll bars a bitmap window needs for its bitmap (lines and columns
// of its scroll state) in its drawing area, their ranges and positions;
// a bitmap that fits shows from its corner. Only for paint modes with a
// scroll-bar bit; after the bitmap or the window's size changed.
void SetBitmapScrollbars(WindowData& window);
// Paints a box inside its window's paint when its rectangle meets the
// repaint rectangle (the whole window: every box).
void PaintBox(boxdata& box, const Rect& repaint);
// The painting of the windows is installed by the first context opened;
// programs call it once at start to have paint_user windows painted
// before that.
void install_painting();

// The whole paints of a window so far (0 for no window). What is drawn
// straight onto a window (start_direct_draw) lasts until the next paint:
// a drawing that keeps marks over the painted picture compares this count
// to know whether they are still on the screen.
int window_paints(int window);

// Paint a window asks for while it paints (tests read it).
bool repaint_pending(int window);

// The device pixel of a context's pixel on its target, and the target
// selected for drawing.
void select_target(const userpaint& ups);

}  // namespace panelo
