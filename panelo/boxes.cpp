// Boxes, their layout, redefine_window and set_window_order (see boxes.h).
#include "panelo/boxes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "panelo/errors.h"
#include "panelo/paint.h"
#include "panelo/paint_fonts.h"
#include "panelo/paint_objects.h"
#include "panelo/scroll_file.h"
#include "panelo/scroll_text.h"
#include "panelo/startup.h"
#include "panelo/windows.h"
#include "platform/gui/graphics.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/gui/placement.h"
#include "platform/gui/scrollbars.h"

namespace panelo {

namespace {

// Window numbers here are one higher than the gui layer's, which leaves 0 free to mean no window:
// gui window 0 is window 1.
int gui_handle(int window) { return window - 1; }

inline constexpr std::uint32_t window_colour = 0xFFFFFF;  // the system's window background
inline constexpr std::uint32_t window_text_colour = 0x000000;

int round_edge(float fraction, int extent) { return static_cast<int>(fraction * static_cast<float>(extent) + 0.5f); }

// The default font's cell: the system font's height, half of it wide.
// A scroll-text area: the cell of its fixed-pitch font.
void measure_default_font(boxdata& b) {
  // The result depends on paint_mode, so the cell must be measured again whenever the mode
  // changes.
  if (b.paint_mode & paint_scroll_text) {
    b.line_height = scroll_line_height();
    b.char_width = scroll_char_width();
    return;
  }
  b.line_height = SystemFontHeight;
  // At least 1, so that a small system font cannot give a column width of 0.
  b.char_width = std::max(1, SystemFontHeight / 2);
}

// A new scroll file for the box (the old one finished).
void open_box_scroll_file(boxdata& b, std::optional<std::string_view> name, int* stat) {
  // The old file is finished while its name is still in place; after that a given name replaces
  // it, and without one the present name is used again.
  FinishFile(b.scroll);
  if (name) b.scroll.file_name = unpadded_text(*name);
  CreateScrollFile(stat, b.scroll);
  CloseAFile(b.scroll);
}

// The pane that shows the box: made, or moved to its inner rectangle.
void place_pane(boxdata& b) {
  // Scroll text is painted from its file like any drawing.
  const bool text = false;
  // Borders and bars can take more than the box has, which turns the rectangle inside out; such a
  // box gets a pane of size 0.
  const int w = std::max(0, b.rect.right - b.rect.left), h = std::max(0, b.rect.bottom - b.rect.top);
  // A pane number can outlive its pane, so existence is checked before moving. A stale number is
  // closed and a new pane made below.
  if (b.pane >= 0 && gui::window_exists(b.pane)) {
    gui::pane_move(b.pane, b.rect.left, b.rect.top, w, h);
    return;
  }
  if (b.pane >= 0) gui::pane_close(b.pane);
  b.pane = gui::pane_place(gui_handle(b.hwnd), text ? gui::PaneKind::text : gui::PaneKind::drawing, b.rect.left,
                           b.rect.top, w, h);
}

void set_box_bitmap(boxdata& b, int bitmap) {
  b.bitmap = bitmap;
  // A bitmap selects bitmap painting with both bars only if no mode was chosen; an existing mode
  // stays.
  if (bitmap != 0 && b.paint_mode == paint_none) b.paint_mode = paint_bitmap | paint_hscroll | paint_vscroll;
  b.scroll.flags |= scroll_geometry_changed;
  b.scroll.flags &= ~scroll_proportional_font;
}

// Counts whole lines and columns that fit the inner rectangle: a height of 100 with 16-pixel lines
// gives 6. It needs b.rect and the font cell, so it must follow SetBoxSize and
// measure_default_font.
void page_sizes(boxdata& b) {
  if (!(b.paint_mode & (paint_scroll_text | paint_bitmap))) return;
  const int h = b.rect.bottom - b.rect.top, w = b.rect.right - b.rect.left;
  b.scroll.page_lines = b.line_height > 0 ? h / b.line_height : 0;
  b.scroll.page_columns = b.char_width > 0 ? w / b.char_width : 0;
}

}  // namespace

// Returns 1 for a bad box, after reporting it, and 0 for a good one, so callers leave on a
// non-zero result.
int CheckBoxdata(int* stat, const boxdata* box, std::string_view name) {
  if (box_valid(box)) return 0;
  PaneloStat1(stat, "Invalid box argument passed to: " + std::string(name), code_no_system_error);
  return 1;
}

bool box_exists(const boxdata* box) { return box_valid(box); }

// The origin is 0,0, so right and bottom are also the content's width and height; BoxLayoutOf uses
// a.right as the width for its fractions.
Rect GetWindowRectangle(int window) {
  const int g = gui_handle(window);
  return Rect{0, 0, gui::content_width(g), gui::content_height(g)};
}

BoxLayout BoxLayoutOf(const boxdata& b, const Rect& a, int hbar_height, int vbar_width) {
  BoxLayout l;
  const int height = a.bottom - a.top;
  Rect& o = l.outer;
  // Each edge prefers its fraction, then its pixel value, then the area's edge. Negative means not
  // given, which is why -1 is the default for both.
  o.left = b.left >= 0.0f ? round_edge(b.left, a.right) : (b.left_pixel >= a.left ? b.left_pixel : a.left);
  // A pixel edge beyond the area is ignored: 500 in an area 400 wide gives 400.
  o.right = b.right >= 0.0f ? round_edge(b.right, a.right)
                            : (b.right_pixel >= 0 && b.right_pixel <= a.right ? b.right_pixel : a.right);
  // A top or bottom fraction of 0 counts as not given.
  o.top = b.top > 0.0f ? a.top + round_edge(b.top, height) : (b.top_pixel >= a.top ? b.top_pixel : a.top);
  o.bottom = b.bottom > 0.0f ? a.top + round_edge(b.bottom, height)
                             : (b.bottom_pixel >= 0 && b.bottom_pixel <= a.bottom ? b.bottom_pixel : a.bottom);
  const int w = b.border_width;
  l.inner = Rect{o.left + w, o.top + w, o.right - w, o.bottom - w};
  const bool want_h = (b.paint_mode & paint_hscroll) != 0, want_v = (b.paint_mode & paint_vscroll) != 0;
  if (b.paint_mode & paint_bitmap) {
    // For a bitmap box, scroll.columns and scroll.lines are compared with pixels; a negative spare
    // means the picture is larger than the inner rectangle in that direction.
    const int spare_w = (l.inner.right - l.inner.left) - b.scroll.columns;
    const int spare_h = (l.inner.bottom - l.inner.top) - b.scroll.lines;
    // One bar can force the other, because it covers part of the room. With an inner size of 200
    // by 100, a 300 by 90 picture and bars of 16, spare_w is -100 and spare_h is 10; the
    // horizontal bar appears, and as 10 is less than 16 the vertical one does too.
    if (spare_w < 0 && want_h) {
      l.hbar = true;
      l.vbar = spare_h < hbar_height && want_v;
    } else if (spare_h < 0 && want_v) {
      l.vbar = true;
      l.hbar = spare_w < vbar_width && want_h;
    }
    // Uses the room before any bar is taken off, so it is true only when the picture needs no
    // scrolling at all.
    l.fits = spare_w >= 0 && spare_h >= 0;
  } else if (b.paint_mode & (paint_scroll_text | paint_user | paint_auto)) {
    // These modes show the bars they ask for whatever the size of their content.
    l.hbar = want_h;
    l.vbar = want_v;
  }
  if (l.hbar) {
    // Where both bars are shown, each stops short of the corner so that they do not overlap.
    const int corner = l.vbar ? vbar_width : 0;
    l.hbar_rect = Rect{o.left + w, o.bottom - hbar_height - w, o.right - w - corner, o.bottom - w};
    l.inner.bottom -= hbar_height;
  }
  if (l.vbar) {
    const int corner = l.hbar ? hbar_height : 0;
    l.vbar_rect = Rect{o.right - w - vbar_width, o.top + w, o.right - w, o.bottom - w - corner};
    l.inner.right -= vbar_width;
  }
  return l;
}

namespace {
// Makes, moves or closes one bar control of the box.
void place_bar(boxdata& b, int& bar, bool wanted, bool vertical, const Rect& r) {
  // A bar number of 0 means no control, so it is cleared after closing.
  if (!wanted) {
    if (bar != 0) gui::scrollbar_close(bar);
    bar = 0;
    return;
  }
  const int w = std::max(0, r.right - r.left), h = std::max(0, r.bottom - r.top);
  // If the existing control cannot be moved, a new one is made and its number replaces the old.
  if (bar != 0 && gui::scrollbar_move(bar, r.left, r.top, w, h)) return;
  bar = gui::scrollbar_place(gui_handle(b.hwnd), vertical, r.left, r.top, w, h);
}
}  // namespace

// Reads the length of each bar from its control, so the bars must be placed first. A bitmap
// scrolls by pixels up to its hidden part: 300 columns behind a bar 184 long give a maximum of
// 116. Other content scrolls by index, so 50 lines give a maximum of 49.
void SetBoxScrollRanges(boxdata& b) {
  const bool bitmap = (b.paint_mode & paint_bitmap) != 0;
  int x, y, w, h;
  if (b.hscroll && gui::scrollbar_geometry(b.hscroll, x, y, w, h))
    gui::scrollbar_set(b.hscroll, 0, bitmap ? b.scroll.columns - w : b.scroll.columns - 1, b.scroll.left_column);
  if (b.vscroll && gui::scrollbar_geometry(b.vscroll, x, y, w, h))
    gui::scrollbar_set(b.vscroll, 0, bitmap ? b.scroll.lines - h : b.scroll.lines - 1, b.scroll.top_line);
}

// Searches the boxes of each window record. Boxes without a bar hold 0, so bar 0 must not match;
// vertical is written only when a box is found.
boxdata* box_of_scrollbar(int bar, bool& vertical) {
  for (int i = 0; i < WindowDataIndex; ++i)
    for (boxdata* b = WindowDatas[static_cast<std::size_t>(i)].boxes; b; b = b->next) {
      if (bar != 0 && b->hscroll == bar) {
        vertical = false;
        return b;
      }
      if (bar != 0 && b->vscroll == bar) {
        vertical = true;
        return b;
      }
    }
  return nullptr;
}

void SetWinScrollbars(WindowData& w) {
  if (w.hwnd == 0) return;
  w.vscroll = gui::window_scrollbar(gui_handle(w.hwnd), true, (w.paint_mode & paint_vscroll) != 0);
  w.hscroll = gui::window_scrollbar(gui_handle(w.hwnd), false, (w.paint_mode & paint_hscroll) != 0);
  // The maximum is the last line's index; max keeps it at 0 when there are no lines.
  if (w.vscroll) gui::scrollbar_set(w.vscroll, 0, std::max(0, w.scroll.lines - 1), w.scroll.top_line);
  if (w.hscroll) gui::scrollbar_set(w.hscroll, 0, std::max(0, w.scroll.columns - 1), w.scroll.left_column);
}

int window_of_scrollbar(int bar, bool& vertical) {
  if (bar == 0) return 0;
  for (int i = 0; i < WindowDataIndex; ++i) {
    const WindowData& w = WindowDatas[static_cast<std::size_t>(i)];
    // Records without a window are passed over.
    if (w.hwnd == 0) continue;
    if (w.vscroll == bar || w.hscroll == bar) {
      vertical = w.vscroll == bar;
      return w.hwnd;
    }
  }
  return 0;
}

void SetBoxSize(boxdata& b) {
  const int extent = gui::scrollbar_extent();
  const BoxLayout l = BoxLayoutOf(b, GetWindowRectangle(b.hwnd), extent, extent);
  b.outer_rect = l.outer;
  b.rect = l.inner;
  if (b.paint_mode & paint_bitmap) {
    b.scroll.page_lines = (l.inner.bottom - l.inner.top) / 2;
    b.scroll.page_columns = (l.inner.right - l.inner.left) / 2;
    // A picture that fits goes back to its top left corner. This comes before the ranges are set,
    // so that the bars show the new position.
    if (l.fits) b.scroll.top_line = b.scroll.left_column = 0;
  }
  place_bar(b, b.hscroll, l.hbar, false, l.hbar_rect);
  place_bar(b, b.vscroll, l.vbar, true, l.vbar_rect);
  SetBoxScrollRanges(b);
  b.scroll.flags |= scroll_geometry_changed;
  place_pane(b);
}

void SetBoxSizes(int window) {
  if (WindowData* w = FindWindowData(window))
    for (boxdata* b = w->boxes; b; b = b->next) SetBoxSize(*b);
}

boxdata* define_box(const BoxOptions& options, int* stat) {
  InitStat(stat);
  if (options.unit) {
    panelo_error2(stat, "UNIT specifiers are not allowed in this version of Panelo");
    return nullptr;
  }
  // Defaults are filled in on a copy, as the caller's options are const.
  BoxOptions o = options;
  if (!o.window) o.window = get_main_hwnd();
  if (!o.paint_mode && (o.scroll_text || o.unit)) o.paint_mode = paint_scroll_text | paint_hscroll | paint_vscroll;
  // Given fractions are limited to 0 to 1, so -0.5 becomes 0. Missing ones stay missing and later
  // turn into -1, the mark for not given.
  for (std::optional<float>* f : {&o.left, &o.top, &o.right, &o.bottom})
    if (*f) **f = std::clamp(**f, 0.0f, 1.0f);
  return c_define_box(o, stat);
}

// Builds the box, links it to its window and lays it out. For an unknown window it still returns a
// box, but one with no mode, pane or bars and in no window's list; destroy_box can free it.
boxdata* c_define_box(const BoxOptions& o, int* stat) {
  InitStat(stat);
  boxdata* b = new_box();
  b->paint_proc = o.paint_proc;
  int mode = o.paint_mode.value_or(-1);
  if (mode == -1) {
    // Without an explicit mode, the first option found decides: a paint procedure, then a non-zero
    // bitmap, then scroll text.
    mode = o.paint_proc                      ? paint_user
           : o.bitmap.value_or(0) != 0       ? paint_bitmap | paint_hscroll | paint_vscroll
           : o.scroll_text                   ? paint_scroll_text | paint_hscroll | paint_vscroll
                                             : paint_none;
  }
  b->left = o.left.value_or(-1.0f);
  b->top = o.top.value_or(-1.0f);
  b->right = o.right.value_or(-1.0f);
  b->bottom = o.bottom.value_or(-1.0f);
  b->left_pixel = o.left_pixel.value_or(-1);
  b->top_pixel = o.top_pixel.value_or(-1);
  b->right_pixel = o.right_pixel.value_or(-1);
  b->bottom_pixel = o.bottom_pixel.value_or(-1);
  // Brushes are the painting's: a given one is kept, the colour stays the
  // window colour until it can be read from it.
  b->back_brush = o.background.value_or(-1);
  b->back_color = window_colour;
  // A colour of -1 counts as not given and selects the default.
  b->text_color = o.text_color && *o.text_color != -1 ? static_cast<std::uint32_t>(*o.text_color) : window_text_colour;
  b->font = o.font.value_or(-1);
  measure_default_font(*b);
  const int border = o.border.value_or(-1);
  b->border_brush = border;
  // Only a border of 0 removes the frame; a missing one is stored as -1 and still takes one pixel.
  b->border_width = border == 0 ? 0 : 1;
  b->hwnd = o.window.value_or(get_main_hwnd());
  WindowData* w = FindWindowData(b->hwnd);
  if (!w || b->hwnd == 0) {
    b->paint_mode = 0;  // unlinked: a box of a window the layer does not know
    b->scroll_proc = o.scroll_proc;
    return b;
  }
  AppendToList(w->boxes, b);
  b->paint_mode = mode;
  // The first measurement ran before the mode was stored; scroll text needs its own font's cell.
  measure_default_font(*b);
  // Must follow the assignment of paint_mode, since set_box_bitmap picks a mode only when it finds
  // paint_none.
  if (o.bitmap.value_or(0) != 0) set_box_bitmap(*b, *o.bitmap);
  if (mode & paint_scroll_text) open_box_scroll_file(*b, o.scroll_text, stat);
  SetBoxSize(*b);
  page_sizes(*b);
  b->scroll_proc = o.scroll_proc;
  return b;
}

// Changes just the options that are given, then lays out, measures and repaints the box.
bool redefine_box(boxdata* box, const RedefineBoxOptions& o, int* stat) {
  InitStat(stat);
  if (CheckBoxdata(stat, box, "REDEFINE_BOX")) return false;
  boxdata& b = *box;
  if (o.paint_mode) {
    // A text pane or a drawing pane: made again for the new mode.
    if (b.pane >= 0 && ((b.paint_mode ^ *o.paint_mode) & paint_scroll_text)) {
      // Setting the number to -1 makes place_pane create a new pane when SetBoxSize runs below.
      gui::pane_close(b.pane);
      b.pane = -1;
    }
    b.paint_mode = *o.paint_mode;
  }
  if (o.paint_proc) {
    b.paint_proc = o.paint_proc;
    // A mode given in the same call wins over the one implied by the procedure.
    if (!o.paint_mode) b.paint_mode = paint_user;
  }
  // Unlike define_box, this reports the unit and carries on with the other options.
  if (o.unit) PaneloStat1(stat, "UNIT argument not available with this platform", code_no_system_error);
  if (o.left) b.left = *o.left;
  if (o.top) b.top = *o.top;
  if (o.right) b.right = *o.right;
  if (o.bottom) b.bottom = *o.bottom;
  if (o.left_pixel) b.left_pixel = *o.left_pixel;
  if (o.top_pixel) b.top_pixel = *o.top_pixel;
  if (o.right_pixel) b.right_pixel = *o.right_pixel;
  if (o.bottom_pixel) b.bottom_pixel = *o.bottom_pixel;
  if (o.background) b.back_brush = *o.background;
  if (o.text_color) b.text_color = static_cast<std::uint32_t>(*o.text_color);
  if (o.font) {
    b.font = *o.font;
    measure_default_font(b);
  }
  if (o.border) b.border_brush = *o.border;  // the frame width stays
  if (o.bitmap) set_box_bitmap(b, *o.bitmap);
  if (FindWindowData(b.hwnd) && b.hwnd != 0) SetBoxSize(b);
  page_sizes(b);
  if (o.scroll_proc) b.scroll_proc = o.scroll_proc;
  // A file is opened for a given name, or when the new mode asks for scroll text and the box has
  // no file name yet.
  if (o.scroll_text || (o.paint_mode && (*o.paint_mode & paint_scroll_text) && b.scroll.file_name.empty()))
    open_box_scroll_file(b, o.scroll_text, stat);
  // A new mode or font can change the cell, and the page counts are derived from it, so they are
  // worked out again afterwards.
  if (o.paint_mode || o.font) measure_default_font(b);
  page_sizes(b);
  // Removal comes last, so it wins over a procedure passed in the same call.
  if (o.remove_scroll_proc) b.scroll_proc = nullptr;
  if (o.remove_paint_proc) b.paint_proc = nullptr;
  if (b.pane >= 0 && !(b.paint_mode & paint_scroll_text)) gui::window_repaint(b.pane);
  if (WindowData* w = FindWindowData(b.hwnd); w && b.hwnd != 0) paint_scroll_area(*w, &b);
  return true;
}

// Takes the caller's pointer by reference and sets it to null, so that variable cannot be used for
// the freed box. The controls are closed first, because their numbers are stored in the box.
bool destroy_box(boxdata*& box, int* stat) {
  InitStat(stat);
  if (CheckBoxdata(stat, box, "DESTROY_BOX")) return false;
  if (box->pane >= 0) gui::pane_close(box->pane);
  for (int* bar : {&box->hscroll, &box->vscroll})
    if (*bar != 0) gui::scrollbar_close(*bar);
  WindowData* w = FindWindowData(box->hwnd);
  boxdata* none = nullptr;
  // An empty list stands in when the window is gone. The box is freed either way; the result tells
  // whether it was taken out of a window's list.
  const bool found = DeleteFromList(w && box->hwnd != 0 ? w->boxes : none, box) == 1;
  free_box(box);
  box = nullptr;
  return found;
}

bool redefine_window(int window, const RedefineWindowOptions& o, int* stat) {
  InitStat(stat);
  WindowData* w = FindWindowData(window);
  // A window that exists in the gui layer but has no record yet gets one here.
  if (!w && window != 0 && gui::window_exists(gui_handle(window))) w = NewWindowData(window);
  if (!w || window == 0) {
    PaneloStat1(stat, "Invalid window argument in REDEFINE_WINDOW", code_no_system_error);
    return false;
  }
  const int g = gui_handle(window);
  if (o.title) gui::window_set_title(g, unpadded_text(*o.title));
  if (o.paint_mode) w->paint_mode = *o.paint_mode;
  if (o.text_color) w->text_color = static_cast<std::uint32_t>(*o.text_color);
  if (o.cursor) apply_cursor(window, *o.cursor);
  if (o.scroll_proc) w->scroll_proc = o.scroll_proc;
  if (o.event_proc) w->event_proc = o.event_proc;
  if (o.bitmap) {
    w->bitmap = *o.bitmap;
    if (*o.bitmap != 0 && w->paint_mode == paint_none) w->paint_mode = paint_bitmap | paint_hscroll | paint_vscroll;
    w->scroll.flags |= scroll_geometry_changed;
    w->scroll.flags &= ~scroll_proportional_font;
    // The bitmap's pixel size becomes the scroll extent, which has to be stored before the bars
    // are set.
    if (*o.bitmap != 0) {
      w->scroll.columns = gui::target_width(bitmap_target(*o.bitmap));
      w->scroll.lines = gui::target_height(bitmap_target(*o.bitmap));
      SetBitmapScrollbars(*w);
    }
  }
  if (o.font) {
    w->font = *o.font;
    w->line_height = SystemFontHeight;
    w->char_width = std::max(1, SystemFontHeight / 2);
  }
  if (o.background) {
    // The brush number is kept even if no such brush is found; back_color then stays as it was.
    w->back_brush = *o.background;
    // The window's paint erases with the brush's colour.
    if (const BrushObject* brush = find_brush(*o.background)) w->back_color = brush->color;
  }
  if (o.paint_proc) {
    w->paint_proc = o.paint_proc;
    if (!o.paint_mode) w->paint_mode = paint_user;
  }
  if (o.remove_scroll_proc) w->scroll_proc = nullptr;
  if (o.remove_event_proc) w->event_proc = nullptr;
  if (o.remove_paint_proc) w->paint_proc = nullptr;
  // One position or size option is enough to move and resize the window. A pixel value wins over a
  // fraction, and whatever is missing is read from the window, so the parts not named keep their
  // values.
  if (o.x || o.y || o.width || o.height || o.left_pixel || o.top_pixel || o.pixel_width || o.pixel_height) {
    const int sw = gui::screen_width(), sh = gui::screen_height();
    const int left = o.left_pixel ? *o.left_pixel : o.x ? fraction_pixels(*o.x, sw) : gui::window_x(g);
    const int top = o.top_pixel ? *o.top_pixel : o.y ? fraction_pixels(*o.y, sh) : gui::window_y(g);
    const int width = o.pixel_width ? *o.pixel_width : o.width ? fraction_pixels(*o.width, sw) : gui::window_width(g);
    const int height =
        o.pixel_height ? *o.pixel_height : o.height ? fraction_pixels(*o.height, sh) : gui::window_height(g);
    gui::window_move(g, left, top);
    gui::window_resize(g, width, height);
  }
  if (o.show && *o.show != 0) gui::window_show(g);
  // Repaints unless the caller passes false.
  if (o.repaint.value_or(true)) gui::window_repaint(g);
  return true;
}

bool set_window_order(int window, int insert_after, int* stat) {
  InitStat(stat);
  // Window 0 is refused before the gui layer is asked. An insert_after of 0 names no window and is
  // passed on as -1.
  if (window == 0 || !gui::window_place_behind(gui_handle(window), insert_after == 0 ? -1 : gui_handle(insert_after))) {
    set_last_error(0);
    PaneloStat(stat, "Unable to SET_WINDOW_ORDER");
    return false;
  }
  return true;
}

}  // namespace panelo
