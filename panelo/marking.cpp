// Text marking in scroll-text areas (see marking.h).
#include "panelo/marking.h"

#include <algorithm>

#include "panelo/errors.h"
#include "panelo/mouse.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/gui/text_rows.h"

namespace panelo {

namespace {

// Turns a mouse drag into a marked stretch of scroll text and draws the mark by inverting pixels,
// so that a second inversion of the same stretch removes it. install_text_marking hands text_step,
// CancelWinMarkText and invert_own to the drag machine. The first step picks the area and anchors
// the mark, and later steps move only its end. The mark lives in the area's scrolldata as 0-based
// lines and columns, while DragBegin, DragEnd and the public queries give 1-based ones. DragBox,
// null for the window's own area, must stay the same between the steps of one drag.
struct Area {
  scrolldata* s = nullptr;
  int pane = -1;
  Rect rect;  // in the window's pixels
};

// The rectangle serves to turn window pixels into text positions. For the window's own area it
// starts at 0, 0 and takes the size of its pane.
Area area_of(WindowData& w, boxdata* b) {
  Area a;
  a.s = b ? &b->scroll : &w.scroll;
  a.pane = scroll_area_pane(w, b);
  if (b) a.rect = b->rect;
  else a.rect = Rect{0, 0, gui::window_width(a.pane), gui::window_height(a.pane)};
  return a;
}

bool is_text_area(const WindowData& w, const boxdata* b) {
  return ((b ? b->paint_mode : w.paint_mode) & paint_scroll_text) != 0;
}

bool inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The area of the current drag.
Area drag_area(WindowData& w) { return area_of(w, DragBox); }

// Moves the mark's end, inverting only the difference.
void NewDragText(WindowData& w, int line, int column) {
  // The old end is inverted up to the new end, and the start is not touched. With a mark from
  // column 3 to 10, moving the end to 7 inverts 7 to 10 again, which restores those characters.
  // The end fields are stored afterwards because the inversion still needs the old values.
  scrolldata& s = DragBox ? DragBox->scroll : w.scroll;
  InvertDragTextLines(w, DragBox, s.mark_end_line, s.mark_end_column, line, column);
  s.mark_end_line = line;
  s.mark_end_column = column;
}

// The first step needs DragBegin in window pixels. It returns false, with nothing marked, when
// neither the window nor a box under that point shows scroll text.
bool text_step(WindowData& w, Point p, bool first) {
  if (first) {
    DragBox = nullptr;
    if (!is_text_area(w, nullptr)) {
      // The first box in the list that contains the point wins, and the loop stops there.
      for (boxdata* b = w.boxes; b && !DragBox; b = b->next)
        if (is_text_area(w, b) && inside(b->rect, DragBegin)) DragBox = b;
      if (!DragBox) return false;
    }
    MarkedEntity = Entity{w.hwnd, DragBox};
  }
  const Area a = drag_area(w);
  scrolldata& s = *a.s;
  const int lh = scroll_line_height(), cw = scroll_char_width();
  if (first) {
    DragEvent = (CaptureKeys & 0x1) ? drag_left_text : drag_right_text;
    int l = 0, c = 0;
    PixelToFileSection(s, a.rect.left, a.rect.top, lh, cw, DragBegin.x, DragBegin.y, l, c);
    s.flags |= scroll_text_marked;
    s.mark_start_line = s.mark_end_line = l;
    s.mark_start_column = s.mark_end_column = c;
    // From here on DragBegin holds a 1-based column and line instead of pixels, so only the first
    // step may read it as a pixel point.
    DragBegin = Point{c + 1, l + 1};
  }
  int l = 0, c = 0;
  // The narrowing to 16 bits brings back negative coordinates: 65535 becomes -1, a point just left
  // of or above the window.
  PixelToFileSection(s, a.rect.left, a.rect.top, lh, cw, static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y),
                     l, c);
  const ScrollTarget target = DragBox ? ScrollTarget{.box = DragBox} : ScrollTarget{.window = w.hwnd};
  bool scrolled = false;
  auto scroll_to = [&](std::optional<int> line, std::optional<int> column) {
    int st = 0;
    set_scroll_position(target, {.line = line, .column = column}, &st);
    scrolled = true;
  };
  if (l < s.top_line) {
    if (s.top_line == 0) {
      l = 0;
    } else {
      // A pointer above the area moves the text by one line per step, however far away it is.
      scroll_to(s.top_line, std::nullopt);  // one line up: the new first line is top_line (1-based)
      l = s.top_line;
    }
  }
  if (c < s.left_column) {
    if (s.left_column == 0) {
      c = 0;
    } else {
      scroll_to(std::nullopt, s.left_column);
      c = s.left_column;
    }
  }
  if (l >= s.top_line + s.page_lines) {
    if (s.top_line + s.page_lines < s.lines) {
      l = s.top_line + s.page_lines;
      scroll_to(s.top_line + 2, std::nullopt);
    } else {
      // At the end of the text the mark stops at the last line. An empty text gives -1 here, which
      // the call of NewDragText raises to 0.
      l = s.lines - 1;
    }
  }
  if (c >= s.left_column + s.page_columns) {
    if (s.left_column + s.page_columns < s.columns) {
      c = s.left_column + s.page_columns;
      scroll_to(std::nullopt, s.left_column + 2);
    } else {
      c = s.columns - 1;
    }
  }
  NewDragText(w, std::max(0, l), std::max(0, c));
  DragEnd = Point{s.mark_end_column + 1, s.mark_end_line + 1};
  if (scrolled) start_auto_scroll(w.hwnd, p, CaptureKeys);
  return true;
}

void invert_own(WindowData& w) {
  if (w.scroll.flags & scroll_text_marked)
    InvertDragTextLines(w, nullptr, w.scroll.mark_start_line, w.scroll.mark_start_column, w.scroll.mark_end_line,
                        w.scroll.mark_end_column);
}

void report_area_fault(int* stat, std::string_view text) { PaneloStat1(stat, text, code_no_system_error); }

// The area of get_file_section and pixel_to_file_section: the box when one
// is given, else the window (with the main-window rule).
bool resolve_box_first(const ScrollTarget& t, std::string_view name, ResolvedArea& out, int* stat) {
  if (t.box) return resolve_scroll_area(ScrollTarget{.box = t.box}, name, out, stat);
  return resolve_scroll_area(ScrollTarget{.window = t.window}, name, out, stat);
}

}  // namespace

void install_text_marking() { set_text_mark_hooks(TextMarkHooks{text_step, CancelWinMarkText, invert_own}); }

// Adding one line height before dividing and taking one line off afterwards keeps points just
// above the area from landing on its first line. With lh 16 and top_line 5, an offset of 20 gives
// 36 / 16 + 5 - 1 = 6, and an offset of -17 gives -16 / 16 + 5 - 1 = 3. Results may be negative or
// past the text, so the caller clamps them. Both lh and cw must be above zero.
void PixelToFileSection(const scrolldata& s, int left, int top, int lh, int cw, int x, int y, int& line, int& column) {
  line = (y - top + lh) / lh + s.top_line - 1;
  column = (x - left + cw) / cw + s.left_column - 1;
  // Above or left of the area (negative offsets) the division rounds up.
  if (y - top + lh < 0) line = (y - top + lh - (lh - 1)) / lh + s.top_line - 1;
  if (x - left + cw < 0) column = (x - left + cw - (cw - 1)) / cw + s.left_column - 1;
}

void InvertDragTextLines(WindowData& w, boxdata* b, int l1, int c1, int l2, int c2) {
  const Area a = area_of(w, b);
  const scrolldata& s = *a.s;
  if (l2 < l1 || (l2 == l1 && c2 < c1)) {
    std::swap(l1, l2);
    std::swap(c1, c2);
  }
  l1 -= s.top_line;
  // A start above the first visible line becomes the top left corner, and a section that ends
  // above it draws nothing.
  if (l1 < 0) l1 = c1 = 0;
  l2 -= s.top_line;
  if (l2 < 0) return;
  c1 = std::max(0, c1 - s.left_column);
  c2 = std::max(0, c2 - s.left_column);
  const int lh = scroll_line_height(), cw = scroll_char_width();
  const int width = a.rect.right - a.rect.left;
  const int rows = lh > 0 ? (a.rect.bottom - a.rect.top) / lh : 0;
  int left = c1 * cw;
  for (int row = l1; row <= l2 && row < rows; ++row) {
    int right = width;
    if (row == l2 && c2 * cw <= width) right = c2 * cw;
    // Empty stretches are skipped, such as equal start and end columns on one row or a start
    // beyond the right edge.
    if (right > left) gui::pane_invert_fill(a.pane, left, row * lh, right, (row + 1) * lh);
    left = 0;
  }
  gui::pane_show(a.pane);
}

void paint_text_mark(WindowData& w, boxdata* b) {
  const scrolldata& s = b ? b->scroll : w.scroll;
  if (s.flags & scroll_text_marked)
    InvertDragTextLines(w, b, s.mark_start_line, s.mark_start_column, s.mark_end_line, s.mark_end_column);
}

// This relies on the mark being drawn at the moment, because inverting it once more is what
// removes it. The positions stay in the record and only the flag says that they count. When the
// window's own area is marked, the boxes are not looked at.
void CancelWinMarkText(WindowData& w) {
  if (w.scroll.flags & scroll_text_marked) {
    w.scroll.flags &= ~scroll_text_marked;
    InvertDragTextLines(w, nullptr, w.scroll.mark_start_line, w.scroll.mark_start_column, w.scroll.mark_end_line,
                        w.scroll.mark_end_column);
    return;
  }
  for (boxdata* b = w.boxes; b; b = b->next)
    if (b->scroll.flags & scroll_text_marked) {
      b->scroll.flags &= ~scroll_text_marked;
      InvertDragTextLines(w, b, b->scroll.mark_start_line, b->scroll.mark_start_column, b->scroll.mark_end_line,
                          b->scroll.mark_end_column);
    }
}

// The capture ends even when the window handle is 0 or unknown, and without a window this is all
// that happens.
bool cancel_drag_mark(std::optional<int> window, int* stat) {
  InitStat(stat);
  bool ok = true;
  if (window) {
    WindowData* w = *window != 0 ? FindWindowData(*window) : nullptr;
    if (w) CancelWinMarkText(*w);
    else {
      report_area_fault(stat, "Invalid window handle in CANCEL_DRAG_MARK");
      ok = false;
    }
  }
  CancelCapture(true);
  return ok;
}

bool get_file_section(const ScrollTarget& t, FileSection& f, int* stat) {
  InitStat(stat);
  ResolvedArea a;
  if (!resolve_box_first(t, "GET_FILE_SECTION", a, stat)) return false;
  const scrolldata& s = *a.scroll;
  if (!(s.flags & scroll_text_marked)) return false;
  f = FileSection{s.mark_start_line + 1, s.mark_start_column + 1, s.mark_end_line + 1, s.mark_end_column + 1};
  // A drag upwards or to the left leaves the end before the start. Lines and columns are swapped
  // together, and on a single line the columns alone.
  if (f.end_line < f.start_line) {
    std::swap(f.start_line, f.end_line);
    std::swap(f.start_column, f.end_column);
  } else if (f.end_line == f.start_line && f.end_column < f.start_column) {
    std::swap(f.start_column, f.end_column);
  }
  return true;
}

bool pixel_to_file_section(const ScrollTarget& t, Point& first, Point& second, FileSection& f, std::string* name,
                           int* stat) {
  InitStat(stat);
  ResolvedArea a;
  if (!resolve_box_first(t, "PIXEL_TO_FILE_SECTION", a, stat)) return false;
  const Area area = area_of(*a.window, a.box);
  if (name) {
    // The string's size on entry is the least width: a shorter file name is padded with blanks to
    // it, a longer one is kept whole.
    const std::size_t n = name->size();
    *name = a.scroll->file_name;
    if (name->size() < n) name->resize(n, ' ');
  }
  if (second.y < first.y || (second.y == first.y && second.x < first.x)) std::swap(first, second);
  const int lh = scroll_line_height(), cw = scroll_char_width();
  auto position = [&](Point p, int& line, int& column) {
    line = (p.y - area.rect.top) / lh + a.scroll->top_line + 1;
    column = (p.x - area.rect.left) / cw + a.scroll->left_column + 1;
  };
  position(first, f.start_line, f.start_column);
  position(second, f.end_line, f.end_column);
  return true;
}

}  // namespace panelo
