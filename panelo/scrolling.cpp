// Scroll requests of the window procedure (see scrolling.h).
#include "panelo/scrolling.h"

#include <algorithm>
#include <cmath>

#include "panelo/errors.h"
#include "panelo/mouse.h"
#include "panelo/windows.h"

namespace panelo {

void scroll_message(int window, boxdata* box, bool vertical, int request, int thumb,
                    std::optional<ThumbRelease> release) {
  WindowData* w = FindWindowData(window);
  if (!w || window == 0) return;
  CancelCapture(true);
  scrolldata* s = &w->scroll;
  int line_height = w->line_height, char_width = w->char_width, paint_mode = w->paint_mode;
  ScrollProc proc = w->scroll_proc;
  if (box) {
    boxdata* b = w->boxes;
    while (b && b != box) b = b->next;
    if (!b) {
      PaneloStat1(nullptr, "Couldn't find the box for this scroll message", code_no_system_error);
      return;
    }
    s = &b->scroll;
    line_height = b->line_height;
    char_width = b->char_width;
    paint_mode = b->paint_mode;
    proc = b->scroll_proc;
  }
  const bool bitmap = (paint_mode & paint_bitmap) != 0;
  static_cast<void>(line_height);  // the step of a pixel scroll: the painting repaints whole areas
  static_cast<void>(char_width);
  const int page = bitmap ? 20 : vertical ? s->page_lines - 1 : 8;
  const int range = vertical ? s->lines : s->columns;
  const int old = vertical ? s->top_line : s->left_column;
  int position = old;
  if (proc) {
    int h = window, req = request + (vertical ? 0 : 0x100), pos = old + 1, th = thumb;
    bool call = true;
    if (request == scroll_thumb_position || request == scroll_thumb_track)
      ++th;
    else if (request > scroll_bottom)
      call = false;
    if (call) {
      const int result = proc(h, req, pos, th);
      if (result >= (vertical ? 0 : 1)) position = result - 1;
    }
  } else {
    switch (request) {
      case scroll_line_up: position -= 1; break;
      case scroll_line_down: position += 1; break;
      case scroll_page_up: position -= page; break;
      case scroll_page_down: position += page; break;
      case scroll_thumb_track:
        if (range <= 65535) position = thumb;
        break;
      case scroll_thumb_position:
        if (range > 65535 && release) {
          const double a = release->arrow;
          const double along = std::max(0.0, release->cursor_offset - 1.5 * a);
          const double length = release->bar_length - 3.0 * a;
          if (length > 0.0) position = static_cast<int>(std::trunc(static_cast<double>(range) * along / length));
        }
        break;
      case scroll_top: position = 0; break;
      case scroll_bottom: position = range - 1; break;
      default: break;
    }
  }
  if (vertical)
    position = std::max(std::min(position, range - 1), 0);
  else
    position = std::max(std::min(std::max(position, 0), range - 1), 0);  // an empty area stays at 0
  if (vertical && position == old) return;
  if (vertical)
    s->top_line = position;
  else
    s->left_column = position;
  update_window(window);
}

}  // namespace panelo
