// Paint contexts: openings, checks, closings and the painting of windows
// and boxes by paint mode.
#include "panelo/paint.h"

#include <algorithm>

#include "panelo/autopaint.h"
#include "panelo/boxes.h"
#include "panelo/errors.h"
#include "panelo/paint_objects.h"
#include "panelo/paint_print.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/gui/scrollbars.h"

namespace panelo {

namespace {

// Opens and closes the contexts that drawing goes through, and repaints windows and boxes by their
// paint mode: a user procedure, a replay of recorded drawing, or a copy of a bitmap. An opening
// fills a userpaint with tools, target and area and marks it with a tag; the matching end checks
// that tag and TerminateUPS removes it. Bit 1 of a window's paint_state means it is being painted,
// and PaintWindow answers a request in that time by setting bit 4 and painting once more
// afterwards. Areas are in window coordinates, and a box with its own pane subtracts its corner
// through origin.
int gui_window(int window) { return window - 1; }

// Windows whose paint was asked for while they painted.
std::vector<int> pending;

// The device of a context on a window or a box: the window's drawing
// pane, or the box's own pane at its rectangle.
void attach(userpaint& ups, int window, boxdata* box) {
  // A box with a pane draws relative to its own corner: with left at 40, window column 45 is pane
  // column 5. A box without one shares the window's drawing area, so its origin stays at zero.
  if (box && box->pane >= 0) {
    ups.target = box->pane;
    ups.origin = Point{box->rect.left, box->rect.top};
  } else {
    ups.target = gui::window_drawing_area(gui_window(window));
    ups.origin = Point{0, 0};
  }
  ups.dc = 1;
}

// The colours and font of a window or box start every context on it.
template <class R>
void take_colours(userpaint& ups, const R& r) {
  // A font of 0 keeps the system font that clear_context selected.
  ups.back_color = r.back_color;
  ups.text_color = r.text_color;
  if (r.font) ups.selected_font = r.font;
}

// False when the window is unknown or already being painted.
bool dispatch(WindowData& w) { return PaintWindow(w.hwnd) != 0; }

}  // namespace

// Overwrites the whole context without freeing anything, so it must not be used on one that is
// still open and owns a pen, brush or font.
void clear_context(userpaint& ups) {
  ups = userpaint{};
  ups.tag = userpaint_tag;
  ups.selected_pen = stock_black_pen;
  ups.selected_brush = stock_null_brush;
  ups.selected_font = stock_system_font;
  select_pen_into(ups, stock_black_pen);
  select_brush_into(ups, stock_null_brush);
}

void install_painting() { set_paint_dispatch(dispatch); }

// Counts completed paints; an unknown window gives 0.
int window_paints(int window) {
  const WindowData* w = window != 0 ? FindWindowData(window) : nullptr;
  return w ? w->paints : 0;
}

bool repaint_pending(int window) { return std::find(pending.begin(), pending.end(), window) != pending.end(); }

void select_target(const userpaint& ups) { gui::gr_select(ups.target); }

// The result is 0 for a usable context and 1 for an invalid one, so callers leave when it is true.
// An aborted print still returns 0 and is told only through stat.
int CheckPaint(int* stat, userpaint& ups, std::string_view name) {
  if (ups.tag == userpaint_tag) {
    if (ups.print_flags & 0x2) AbortProc();
    if ((ups.print_flags & 0x2) && print_abort_requested()) {
      if (stat) *stat = print_aborted;
      AbortPrint();
    }
    return 0;
  }
  panelo_error1(stat, "Invalid argument 'ups' passed to: " + std::string(name), code_no_system_error);
  return 1;
}

void TerminateUPS(userpaint& ups) {
  // Stock tools are selected first so that the objects deleted below are no longer in use by an
  // open context.
  if (ups.dc) {
    select_pen_into(ups, stock_black_pen);
    select_brush_into(ups, stock_null_brush);
    ups.selected_font = stock_system_font;
  }
  // Only objects the context owns are deleted, and each handle is zeroed, so a second call deletes
  // nothing.
  for (int* o : {&ups.pen, &ups.brush, &ups.font}) {
    if (*o) delete_object(*o);
    *o = 0;
  }
  // Without the tag, CheckPaint reports further use of the closed context as an invalid argument.
  ups.tag = 0;
}

bool start_direct_draw(const DrawOn& on, userpaint& ups, int* stat) {
  init_stat(stat);
  install_painting();
  clear_context(ups);
  // A window takes precedence when both a window and a box are given.
  if (on.window) {
    ups.window = on.window;
    ups.area = GetWindowRectangle(on.window);
    attach(ups, on.window, nullptr);
  } else if (on.box) {
    if (CheckBoxdata(stat, on.box, "START_DIRECT_DRAW")) {
      ups = userpaint{};
      return false;
    }
    ups.window = on.box->hwnd;
    ups.box = on.box;
    ups.area = on.box->rect;
    attach(ups, ups.window, on.box);
  } else {
    ups = userpaint{};
    panelo_error(stat, "You must supply a window or box to START_DIRECT_DRAW");
    return false;
  }
  ups.position = ups.next_text = Point{ups.area.left, ups.area.top};
  if (WindowData* w = FindWindowData(ups.window)) {
    // The window is already being painted or drawn on. Bit 4 asks the paint in progress for
    // another round, and the caller gets an emptied context.
    if (w->paint_state & 0x1) {
      w->paint_state |= 0x4;
      ups = userpaint{};
      panelo_error(stat, "Can't paint while painting");
      return false;
    }
    // Holds the window until end_direct_draw sets the state back to 0; PaintWindow called in
    // between returns 0 without painting.
    w->paint_state = 1;
    take_colours(ups, *w);
  }
  return true;
}

bool end_direct_draw(userpaint& ups, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "END_DIRECT_DRAW")) return false;
  if (WindowData* w = FindWindowData(ups.window)) w->paint_state = 0;
  TerminateUPS(ups);
  ups.dc = 0;
  return true;
}

bool start_bitmap_draw(const DrawOn& on, userpaint& ups, int* stat) {
  init_stat(stat);
  clear_context(ups);
  if (on.bitmap) {
    ups.bitmap = on.bitmap;
  } else if (on.window) {
    WindowData* w = FindWindowData(on.window);
    if (!w) {
      ups = userpaint{};
      panelo_error(stat, "Invalid window handle in START_BITMAP_DRAW");
      return false;
    }
    // The first drawing creates a bitmap of the window's present size, and its pixel size becomes
    // the scroll extent: a 400 by 300 area gives 400 columns and 300 lines. Later calls reuse that
    // bitmap, even if the window has changed size since.
    if (!w->bitmap) {
      w->text_rect = GetWindowRectangle(on.window);
      w->bitmap = create_bitmap(w->text_rect.right - w->text_rect.left, w->text_rect.bottom - w->text_rect.top);
      w->scroll.columns = w->text_rect.right - w->text_rect.left;
      w->scroll.lines = w->text_rect.bottom - w->text_rect.top;
      w->flags |= window_owns_bitmap;
      // A mode that already shows bitmaps is kept; others change to one that PaintWindow copies
      // from the bitmap, since the drawing would not appear otherwise.
      if (!(w->paint_mode & paint_bitmap)) w->paint_mode = 0x7000;
    }
    ups.window = on.window;
    ups.bitmap = w->bitmap;
  } else if (on.box) {
    if (CheckBoxdata(stat, on.box, "START_BITMAP_DRAW")) {
      ups = userpaint{};
      return false;
    }
    boxdata& b = *on.box;
    if (!b.bitmap) {
      b.bitmap = create_bitmap(b.rect.right - b.rect.left, b.rect.bottom - b.rect.top);
      b.scroll.columns = b.rect.right - b.rect.left;
      b.scroll.lines = b.rect.bottom - b.rect.top;
      if (!(b.paint_mode & paint_bitmap)) b.paint_mode = 0x7000;
    }
    ups.window = b.hwnd;
    ups.box = &b;
    ups.bitmap = b.bitmap;
  } else {
    ups = userpaint{};
    panelo_error(stat, "You must supply a bitmap, window, or box to START_BITMAP_DRAW");
    return false;
  }
  const int target = bitmap_target(ups.bitmap);
  if (!target) {
    ups = userpaint{};
    panelo_error(stat, "Invalid Bitmap handle in START_BITMAP_DRAW");
    return false;
  }
  ups.target = target;
  ups.dc = 1;
  // Right and bottom are the last pixels, not one beyond: a bitmap 400 wide has right at 399.
  ups.area = Rect{0, 0, gui::target_width(target) - 1, gui::target_height(target) - 1};
  return true;
}

bool end_bitmap_draw(userpaint& ups, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "END_BITMAP_DRAW")) return false;
  ups.dc = 0;
  boxdata* box = ups.box;
  const int window = ups.window;
  TerminateUPS(ups);
  // The box may have been removed while its bitmap was drawn on, so its pointer is checked before
  // use.
  if (box && box_exists(box)) {
    // A rectangle this large keeps the overlap test in PaintBox from skipping a box because of its
    // right or lower position.
    Rect all{0, 0, 1 << 30, 1 << 30};
    PaintBox(*box, all);
  } else if (window) {
    install_painting();
    update_window(window);
  }
  return true;
}

// A context for measuring: it has no window and does not touch any paint_state, so it can be
// opened while a window is being painted.
bool start_dummy_userpaint(userpaint& ups, int* stat) {
  init_stat(stat);
  clear_context(ups);
  ups.dc = 1;
  ups.target = measuring_target;
  ups.area = Rect{0, 0, gui::screen_width(), gui::screen_height()};
  return true;
}

bool end_dummy_userpaint(userpaint& ups, int* stat) {
  init_stat(stat);
  if (CheckPaint(stat, ups, "END_DUMMY_USERPAINT")) return false;
  ups.dc = 0;
  TerminateUPS(ups);
  return true;
}

namespace {

// Copies a bitmap onto a target rectangle from the scroll position.
void copy_bitmap(int bitmap, const scrolldata& sc, int target, const Point& origin, const Rect& r, bool stretch) {
  // An unknown bitmap copies nothing and leaves the target as it was.
  const int src = bitmap_target(bitmap);
  if (!src) return;
  gui::gr_select(target);
  const gui::PixelStyle plain;
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Stretching fits the whole bitmap into the rectangle and ignores the scroll position. Otherwise
  // the copy is one to one from that position: left_column 20 and a rectangle 100 wide take bitmap
  // columns 20 up to 120.
  if (stretch)
    gui::px_copy(src, 0, 0, gui::target_width(src), gui::target_height(src), plain, r.left - origin.x, r.top - origin.y,
                 r.right - origin.x, r.bottom - origin.y);
  else
    gui::px_copy(src, sc.left_column, sc.top_line, sc.left_column + w, sc.top_line + h, plain, r.left - origin.x,
                 r.top - origin.y, r.right - origin.x, r.bottom - origin.y);
}

// The user or auto painting of a window or box with the context made for it.
template <class R>
void paint_by_procedure(R& r, userpaint& ups) {
  // Masking off the upper bits lets user painting be recognised together with the scrollbar
  // variants that user_mode accepts.
  if ((r.paint_mode & 0x0FFF) == paint_user || r.paint_mode == paint_user) {
    if (r.paint_proc) r.paint_proc(ups);
  } else if (r.paint_mode == paint_auto && r.autopaint.replay_state == 0) {
    ups.autopaint_state = 2;
    replay_autopaint(ups, r.autopaint);
  }
  // The context is closed here in every mode, so a procedure must not keep it for use after it
  // returns.
  TerminateUPS(ups);
}

// The fill has its own style with no outline, so the pen and brush selected in the context stay as
// they are.
void erase(const userpaint& ups, std::uint32_t colour) {
  gui::PixelStyle st;
  st.pen_null = true;
  st.brush = gui::BrushKind::solid;
  st.brush_colour = rrggbb(colour);
  gui::gr_select(ups.target);
  gui::px_rectangle(st, ups.area.left - ups.origin.x, ups.area.top - ups.origin.y, ups.area.right - ups.origin.x,
                    ups.area.bottom - ups.origin.y);
}

bool user_mode(int mode) { return mode == 1 || mode == 0x2001 || mode == 0x4001 || mode == 0x6001; }

}  // namespace

void PaintBox(boxdata& b, const Rect& repaint) {
  // Edges that only touch do not overlap: a box with right at 100 is skipped for a repaint
  // starting at left 100.
  if (b.rect.right <= repaint.left || b.rect.left >= repaint.right || b.rect.bottom <= repaint.top ||
      b.rect.top >= repaint.bottom)
    return;
  if (user_mode(b.paint_mode) || b.paint_mode == paint_auto) {
    userpaint ups;
    clear_context(ups);
    ups.window = b.hwnd;
    ups.box = &b;
    ups.area = b.rect;
    attach(ups, b.hwnd, &b);
    take_colours(ups, b);
    ups.position = ups.next_text = Point{b.rect.left, b.rect.top};
    paint_by_procedure(b, ups);
    return;
  }
  // Only a box with its own pane shows its bitmap here. The page sizes are refreshed from the
  // rectangle before the copy, and the geometry flag is cleared after it.
  if ((b.paint_mode & paint_bitmap) && b.bitmap && b.pane >= 0) {
    b.scroll.page_lines = b.rect.bottom - b.rect.top;
    b.scroll.page_columns = b.rect.right - b.rect.left;
    copy_bitmap(b.bitmap, b.scroll, b.pane, Point{b.rect.left, b.rect.top}, b.rect, false);
    b.scroll.flags &= ~scroll_geometry_changed;
  }
}

int PaintWindow(int window) {
  WindowData* w = FindWindowData(window);
  if (!w) return 0;
  // Happens when a paint procedure, directly or through a call, asks for its own window again.
  // Painting inside itself would recurse, so the wish is noted; the list takes each window once,
  // however often it asks.
  if (w->paint_state & 0x1) {
    w->paint_state |= 0x4;
    if (!repaint_pending(window)) pending.push_back(window);
    return 0;
  }
  // Sets the busy bit and at the same time drops an old repaint wish, so bit 4 found at the end
  // was set during this paint.
  w->paint_state = 1;
  w->text_rect = GetWindowRectangle(window);
  const int mode = w->paint_mode;
  if (user_mode(mode) || mode == paint_auto) {
    userpaint ups;
    clear_context(ups);
    ups.window = window;
    ups.area = w->text_rect;
    attach(ups, window, nullptr);
    take_colours(ups, *w);
    ups.position = ups.next_text = Point{ups.area.left, ups.area.top};
    // The paint starts on the erased background.
    erase(ups, w->back_color);
    paint_by_procedure(*w, ups);
    w = FindWindowData(window);  // the procedure may have made windows
    if (!w) return 1;
  } else if ((mode == paint_bitmap_fit || mode == 0x1000 || mode == 0x3000 || mode == 0x5000 || mode == 0x7000) &&
             w->bitmap) {
    const int pane = gui::window_drawing_area(gui_window(window));
    w->scroll.page_lines = w->text_rect.bottom - w->text_rect.top;
    w->scroll.page_columns = w->text_rect.right - w->text_rect.left;
    copy_bitmap(w->bitmap, w->scroll, pane, Point{0, 0}, w->text_rect, mode == paint_bitmap_fit);
    w->scroll.flags &= ~scroll_geometry_changed;
  }
  // The boxes, in list order.
  for (boxdata* b = w->boxes; b; b = b->next) PaintBox(*b, w->text_rect);
  // The wish is read before the state is cleared, and the new paint starts only after that, since
  // the busy bit would turn it away. Several requests during one paint lead to a single repaint.
  const bool again = (w->paint_state & 0x4) != 0;
  w->paint_state = 0;
  ++w->paints;
  pending.erase(std::remove(pending.begin(), pending.end(), window), pending.end());
  if (again) PaintWindow(window);
  return 1;
}

void SetBitmapScrollbars(WindowData& w) {
  if (!(w.paint_mode & (paint_hscroll | paint_vscroll)) || w.hwnd == 0) return;
  w.flags |= window_adjusting_bars;
  // The drawing area without bars, then a bar where the bitmap is wider
  // or taller, and the other one when the first took the room it needed.
  // Bars already in the state decided stay as they are, so the window
  // is not resized (and laid out again) for nothing.
  const int extent = gui::scrollbar_extent();
  const Rect r = GetWindowRectangle(w.hwnd);
  // The present rectangle excludes bars already shown, so their room is added back: 384 plus a bar
  // of 16 gives 400. Without this the decision would depend on the bars it is meant to decide.
  const int width = r.right - r.left + (w.vscroll ? extent : 0);
  const int height = r.bottom - r.top + (w.hscroll ? extent : 0);
  bool horizontal = false, vertical = false;
  // With an area of 400 by 300, bars of 16 and a bitmap of 410 by 290, the width needs a
  // horizontal bar. That leaves 284 lines, fewer than 290, so the vertical bar comes too, although
  // the height alone would have fitted.
  if (width < w.scroll.columns) {
    horizontal = true;
    vertical = height - extent < w.scroll.lines;
  } else if (height < w.scroll.lines) {
    vertical = true;
    horizontal = width - extent < w.scroll.columns;
  }
  const int g = w.hwnd - 1;
  w.hscroll = gui::window_scrollbar(g, false, horizontal);
  w.vscroll = gui::window_scrollbar(g, true, vertical);
  const int shown_width = width - (vertical ? extent : 0), shown_height = height - (horizontal ? extent : 0);
  // A page is half of what is shown, so paging keeps part of the old view: 284 visible lines give
  // a page of 142.
  w.scroll.page_lines = shown_height / 2;
  w.scroll.page_columns = shown_width / 2;
  // With no bars the user could not scroll back, so the bitmap must start at its corner again.
  if (!horizontal && !vertical) w.scroll.top_line = w.scroll.left_column = 0;
  // The range ends at the last line, counted from 0, and is kept at 0 or above for an empty
  // bitmap.
  if (w.vscroll) gui::scrollbar_set(w.vscroll, 0, std::max(0, w.scroll.lines - 1), w.scroll.top_line);
  if (w.hscroll) gui::scrollbar_set(w.hscroll, 0, std::max(0, w.scroll.columns - 1), w.scroll.left_column);
  w.flags &= ~window_adjusting_bars;
}

}  // namespace panelo
