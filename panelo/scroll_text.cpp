// Scroll-text areas: appending, the typed line, the view, deleting
// sections, units bound to areas and the painting of the areas from their
// files (see scroll_text.h).
#include "panelo/scroll_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <thread>

#include "panelo/boxes.h"
#include "panelo/errors.h"
#include "panelo/marking.h"
#include "panelo/mouse.h"
#include "panelo/scroll_file.h"
#include "panelo/statusbar.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/gui/panes.h"
#include "platform/gui/placement.h"
#include "platform/gui/text_rows.h"
#include "platform/runtime/unit_binding.h"
#include "platform/runtime/units.h"

namespace panelo {

namespace {

// Shares scrolldata's flags word with the scroll_ bits kept there, so its value must stay apart
// from theirs. Set by a write that asks for no update. While it is set the rows on screen lag
// behind the file, so shifting them would keep stale text.
constexpr std::uint32_t scroll_repaint_pending = 0x8;
// Stands for a last column that was not given. No line's length, taken as an int, exceeds it, so
// the test for a kept tail fails and nothing of the last line survives, its line end included.
constexpr int whole_line = INT_MAX;

// Window numbers here run one above platform/gui's, so 0, used here for no window, becomes -1.
int gui_handle(int window) { return window - 1; }

// A status of its own, for a failure whose message the caller gives.
int* nullptr_stat() {
  // One shared int, set back to 0 at each call, so a failure left by an earlier caller is not seen
  // by the next. The pointer handed out is a real one, whatever the function's name says.
  static int quiet = 0;
  quiet = 0;
  return &quiet;
}

// Panelo's colours carry red in the low byte; platform/gui's in the high.
std::uint32_t rgb_of(std::uint32_t c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

// A copy of what painting needs, so that the typed line can keep its colours and width without
// holding on to the window or box. A pane of -1 means there is nothing to paint on.
struct AreaView {
  int pane = -1;
  int width = 0, height = 0;
  std::uint32_t text = 0, back = 0xFFFFFF;
};

// A null b stands for the window's own text area, here as in the functions below. A box's size
// comes from its rectangle and is held at 0 or more, so a reversed rectangle gives an empty view.
AreaView view_of(WindowData& w, boxdata* b) {
  AreaView v;
  v.pane = scroll_area_pane(w, b);
  if (b) {
    v.width = std::max(0, b->rect.right - b->rect.left);
    v.height = std::max(0, b->rect.bottom - b->rect.top);
    v.text = rgb_of(b->text_color);
    v.back = rgb_of(b->back_color);
  } else {
    v.width = gui::window_width(v.pane);
    v.height = gui::window_height(v.pane);
    v.text = rgb_of(w.text_color);
    v.back = rgb_of(w.back_color);
  }
  return v;
}

int mode_of(const WindowData& w, const boxdata* b) { return b ? b->paint_mode : w.paint_mode; }

// Paints rows first..last-1 of the area from its file (the file opened
// here when closed, and closed again when it was).
void paint_rows(scrolldata& s, const AreaView& v, int first, int last) {
  // Both sizes are in pixels. The line height is tested for 0 here, while the divisions by the
  // character width guard themselves with max(1, ...).
  const int lh = scroll_line_height(), cw = scroll_char_width();
  if (v.pane < 0 || lh <= 0) return;
  // The background goes down before the file is opened, so rows past the end of the text come out
  // blank. With a line height of 16, rows 2 to 5 fill pixels 32 to 80, cut at the pane's height.
  gui::pane_fill(v.pane, 0, first * lh, v.width, std::min(v.height, last * lh), v.back);
  const bool was_open = s.file >= 0;
  int st = 0;
  if (!EnsureFile(&st, s)) return;
  // SetFileLine stops early when the file ends first. The loop's test of current_line then fails
  // at once, so a line from elsewhere is not painted in the wrong row.
  SetFileLine(&st, s, s.top_line + first);
  std::string line;
  for (int row = first; row < last && s.current_line == s.top_line + row; ++row) {
    if (!ReadALine(&st, s, line)) break;
    // A line that ends left of the view has nothing to show, and substr would throw for a start
    // past its end. The extra character covers a partly visible last column: a width of 100 with
    // 8-pixel characters gives 12 + 1.
    if (static_cast<int>(line.size()) > s.left_column)
      gui::pane_text_row(v.pane, 0, row * lh,
                         std::string_view(line).substr(static_cast<std::size_t>(s.left_column),
                                                       static_cast<std::size_t>(v.width / std::max(1, cw) + 1)),
                         v.text, v.back);
  }
  // Callers in the middle of a write still need their descriptor, so the file is closed here just
  // when this call opened it.
  if (!was_open) CloseAFile(s);
  gui::pane_show(v.pane);
}

// Makes room for n new lines at the end of the area, paints what changed
// and gives the row where the next text goes.
int EnsureScreenLines(WindowData& w, boxdata* b, int n) {
  // The count in s.lines must not yet include the n new lines, because they are added below.
  // Whether their text is already in the file does not matter: the painting shows whatever is
  // there.
  scrolldata& s = b ? b->scroll : w.scroll;
  const AreaView v = view_of(w, b);
  const int lh = scroll_line_height();
  const int page = lh > 0 ? v.height / lh : 0;
  s.page_lines = page;
  s.page_columns = v.width / std::max(1, scroll_char_width());
  const int below = s.lines - s.top_line, room = page - n;
  // Rows can be reused just when the screen matches the file and is not scrolled sideways, since
  // the view goes back to column 0 on every path below.
  const bool whole = (s.flags & scroll_repaint_pending) || s.left_column != 0;
  int row;
  s.lines += n;
  if (below > room) {
    // Puts the last line on the bottom row. In the example above lines is now 31, so the top moves
    // from 10 to 11, the shift is 1 and the new text goes to row 19.
    s.top_line = std::max(0, s.lines - page);
    const int shift = below - room;
    row = std::max(0, room);
    // Moving pixels pays off while some rows stay visible. A shift of a full page or more leaves
    // nothing to keep and falls through to the full repaint, as does an area without a pane.
    if (!whole && shift < page && v.pane >= 0) {
      gui::pane_move_rows_up(v.pane, 0, page * lh, shift * lh);
      s.left_column = 0;
      paint_rows(s, v, row, page);
      return row;
    }
  } else {
    row = below;
    if (!whole) {
      s.left_column = 0;
      paint_rows(s, v, row, page);
      return row;
    }
  }
  // The full repaint, reached when rows could not be reused. It brings the screen level with the
  // file, which is why the pending flag can be dropped here.
  s.left_column = 0;
  s.flags &= ~scroll_repaint_pending;
  paint_rows(s, v, 0, page);
  if (b) SetBoxScrollRanges(*b);
  else SetWinScrollbars(w);
  return row;
}

// The text of a line to append: CR LF first when the file's last line
// has no line end, so that the new text starts a line of its own.
bool append_line(int* stat, scrolldata& s, std::string_view text, bool line_end) {
  std::string bytes;
  // The seek is there for its result, the file's size. The reads and writes of this file all pass
  // their own offsets, so moving the descriptor's position disturbs nothing.
  const off_t size = ::lseek(s.file, 0, SEEK_END);
  // Without line_end the text continues an unfinished last line. Given a file holding "abc",
  // adding "de" makes "abcde" without line_end, and two separate lines with it. An empty file has
  // no last byte to look at.
  if (size > 0 && line_end) {
    char last = 0;
    // A lone CR counts as a line end here too, matching how step_line reads the file. If the byte
    // cannot be read, no line end is put in front.
    if (::pread(s.file, &last, 1, size - 1) == 1 && last != '\n' && last != '\r') bytes = EndOfLine;
  }
  const bool ended_last = !bytes.empty();
  bytes.append(text);
  if (line_end) bytes += EndOfLine;
  if (!AppendToFile(stat, s, bytes)) return false;
  // A line end given to the old last line moves the line starts after it.
  if (ended_last) RewindFile(s);
  return true;
}

// A window's text marks go before its area is written or read.
void cancel_marks(WindowData& w) {
  CancelCapture(true);
  CancelWinMarkText(w);
}

// The typed line (one for the whole program).
struct InputState {
  // 0 means that no line is being typed. Both input_char and paint_scroll_area test this before
  // they touch the rest.
  int window = 0;
  std::string typed;
  int limit = 0;
  int pane = -1, row_top = 0, width = 0;
  std::uint32_t text = 0, back = 0xFFFFFF;
  bool done = false;
} input;

// Repaints the whole row from the state each time, so erasing a character and removing the caret
// need no code of their own.
void redraw_input(bool caret = true) {
  if (input.pane < 0) return;
  const int cw = std::max(1, scroll_char_width());
  const int fits = std::max(1, input.width / cw - 1);  // one cell for the caret
  std::string_view shown = input.typed;
  // A line too long for the row shows its end, where the user is typing. With a width of 80 and
  // 8-pixel characters 9 cells are for text, so 12 typed characters show their last 9 and the
  // caret takes the tenth cell.
  if (static_cast<int>(shown.size()) > fits) shown = shown.substr(shown.size() - static_cast<std::size_t>(fits));
  gui::pane_fill(input.pane, 0, input.row_top, input.width, input.row_top + scroll_line_height(), input.back);
  gui::pane_text_row(input.pane, 0, input.row_top, shown, input.text, input.back);
  // The caret: an underline in the cell after the text.
  const int x = static_cast<int>(shown.size()) * cw;
  if (caret)
    gui::pane_fill(input.pane, x, input.row_top + scroll_line_height() - 1, x + cw, input.row_top + scroll_line_height(),
                 input.text);
  gui::pane_show(input.pane);
}

bool input_char(int window, int character) {
  // A character for another window, or one arriving after the line is complete, is handed back as
  // not taken, so it cannot lengthen a finished line.
  if (input.window == 0 || window != input.window || input.done) return false;
  switch (character) {
    case 8:
      // Calling pop_back on an empty string is undefined, so a backspace at the start of the line
      // does nothing.
      if (!input.typed.empty()) input.typed.pop_back();
      break;
    case 13:
    case 10: input.done = true; break;
    case 27: input.typed.clear(); break;
    default:
      input.typed.push_back(static_cast<char>(character));
      // Reaching the limit ends the input without Enter: with a limit of 3 the third character
      // completes the line.
      if (static_cast<int>(input.typed.size()) >= input.limit) input.done = true;
  }
  redraw_input();
  return true;
}

// Lets the user type into the row; the text typed (the window may be gone).
std::string GetInputLine(int window, int limit, int pane, int row_top, const AreaView& v) {
  // There is one state for the whole program, so a second call made while the first still waits
  // would overwrite the first one's line.
  input = InputState{};
  input.window = window;
  input.limit = std::max(0, limit);
  input.pane = pane;
  input.row_top = row_top;
  input.width = v.width;
  input.text = v.text;
  input.back = v.back;
  set_input_hook(input_char);
  const int saved = save_waiter();
  redraw_input();
  // A limit of 0 leaves no room for a character. The loop is skipped and the result is empty.
  if (input.limit == 0) input.done = true;
  // Characters arrive through input_char while process_messages runs. The same messages can close
  // the window, hence the fresh test on each round. If the loop ends that way or by a quit, what
  // was typed so far is returned.
  while (!input.done && window_exists(window) && !IsQuitPending()) {
    if (!process_messages()) break;
    // Sleeps just when no message is queued, so waiting does not use up the processor and queued
    // keys are handled without delay.
    if (!input.done && gui::pending_messages() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Paints the row once more without the caret. The pane may have gone with its window, so the
  // window is tested first.
  if (window_exists(window)) redraw_input(false);
  restore_waiter(saved);
  set_input_hook(nullptr);
  // Taken out before the state is reset below, which would otherwise discard it.
  std::string typed = std::move(input.typed);
  input = InputState{};
  return typed;
}

}  // namespace

int scroll_char_width() {
  // Measured at the first call and kept for the rest of the run, so a later change of the cell
  // size would not be noticed.
  static const int w = gui::text_row_cell().char_width;
  return w;
}
int scroll_line_height() {
  static const int h = gui::text_row_cell().line_height;
  return h;
}

// A box has a pane of its own. The window's is looked up again at each call rather than stored.
int scroll_area_pane(WindowData& w, boxdata* b) {
  if (b) return b->pane;
  return gui::window_drawing_area(gui_handle(w.hwnd));
}

bool resolve_scroll_area(const ScrollTarget& area, std::string_view name, ResolvedArea& out, int* stat) {
  // Cleared first, so a caller does not find an area left over from an earlier call when this one
  // fails.
  out = ResolvedArea{};
  if (area.window) {
    WindowData* w = *area.window != 0 ? FindWindowData(*area.window) : nullptr;
    if (!w) {
      PaneloStat1(stat, "Invalid window parameter in " + std::string(name), code_no_system_error);
      return false;
    }
    out.window = w;
    // When the main window has boxes, naming the window means the first box of its list and not
    // the window's own text area.
    if (*area.window == get_main_hwnd() && w->boxes) out.box = w->boxes;
  } else if (area.box) {
    // CheckBoxdata returns true for a box that cannot be used and is given stat to report it, so
    // no message is added here.
    if (CheckBoxdata(stat, area.box, name)) return false;
    out.box = area.box;
    out.window = FindWindowData(area.box->hwnd);
    if (!out.window || area.box->hwnd == 0) {
      PaneloStat1(stat, "Invalid window parameter in " + std::string(name), code_no_system_error);
      return false;
    }
  } else {
    PaneloStat1(stat, "You must supply a window or box to " + std::string(name), code_no_system_error);
    return false;
  }
  // Points into the window's or box's own record, so it lasts no longer than that record. Code
  // that lets messages run in between has to look the area up again, as read_scroll_line does.
  out.scroll = out.box ? &out.box->scroll : &out.window->scroll;
  return true;
}

bool paint_scroll_area(WindowData& w, boxdata* b) {
  // False tells the caller that nothing was painted and the area needs some other repaint;
  // update_box relies on this. An area whose file cannot be opened still counts as painted, with a
  // blank background.
  if (!(mode_of(w, b) & paint_scroll_text)) return false;
  scrolldata& s = b ? b->scroll : w.scroll;
  const AreaView v = view_of(w, b);
  if (v.pane < 0) return false;
  int st = 0;
  const bool was_open = s.file >= 0;
  if (!EnsureFile(&st, s)) {
    gui::pane_fill(v.pane, 0, 0, v.width, v.height, v.back);
    gui::pane_show(v.pane);
    return true;
  }
  // Must come before the rows are painted and the scroll bars set, since another program may have
  // changed the file. It costs one stamp check when nothing changed and a full pass over the file
  // when something did.
  UpdateFileStats(&st, s);
  const int lh = scroll_line_height();
  s.page_lines = lh > 0 ? v.height / lh : 0;
  s.page_columns = v.width / std::max(1, scroll_char_width());
  s.flags &= ~scroll_repaint_pending;
  gui::pane_fill(v.pane, 0, 0, v.width, v.height, v.back);
  paint_rows(s, v, 0, s.page_lines);
  if (!was_open) CloseAFile(s);
  // Comes after the rows, whose background would cover the mark.
  paint_text_mark(w, b);
  if (b) SetBoxScrollRanges(*b);
  else SetWinScrollbars(w);
  // The line being typed is not in the file yet, so the painting above has just wiped it from the
  // screen.
  if (input.window != 0 && input.window == w.hwnd) redraw_input();
  return true;
}

void paint_scroll_areas(int window) {
  WindowData* w = FindWindowData(window);
  if (!w) return;
  paint_scroll_area(*w, nullptr);
  // The boxes follow the window's own area, so their text is painted last.
  for (boxdata* b = w->boxes; b; b = b->next) paint_scroll_area(*w, b);
}

bool write_scroll_line(const ScrollTarget& area, std::string_view text, std::optional<bool> update, int* stat) {
  InitStat(stat);
  CancelCapture(true);
  ResolvedArea a;
  if (!resolve_scroll_area(area, "WRITE_SCROLL_LINE", a, stat)) return false;
  if (area.window) cancel_marks(*a.window);
  scrolldata& s = *a.scroll;
  // The paint mode is tested first, so an area of another kind does not get its file opened. The
  // quiet status keeps the opening's own message away from the caller, who gets the one below.
  if (!(mode_of(*a.window, a.box) & paint_scroll_text) || !EnsureWriteFile(nullptr_stat(), s)) {
    PaneloStat1(stat, "WRITE_SCROLL_LINE requires SCROLL_...TEXT paint_code", code_no_system_error);
    return false;
  }
  int st = 0;
  // Lines added by another program have to be counted before this write. The new stamp taken after
  // it would otherwise hide them from later checks.
  UpdateFileStats(&st, s);
  const std::string t = unpadded_text(text);
  if (!append_line(stat, s, t, true)) {
    CloseAFile(s);
    return false;
  }
  s.file_time = file_stamp(s.file);  // our own change is counted below
  if (static_cast<int>(t.size()) > s.columns) {
    s.columns = static_cast<int>(t.size());
    if (s.columns > s.page_columns) s.flags |= scroll_geometry_changed;
  }
  // An update that was not given counts as true.
  if (update.value_or(true)) {
    EnsureScreenLines(*a.window, a.box, 1);
  } else {
    // Counts the line without painting it. A run of such writes stays cheap, and the next updating
    // write repaints the page because of the flag.
    ++s.lines;
    s.flags |= scroll_repaint_pending;
  }
  CloseAFile(s);
  return true;
}

bool read_scroll_line(const ScrollTarget& area, std::string& text, int* stat) {
  InitStat(stat);
  CancelCapture(true);
  // The string's size is the field's length and also the limit for typing. It is blanked at once,
  // so a failure returns blanks rather than old contents.
  std::fill(text.begin(), text.end(), ' ');
  ResolvedArea a;
  if (!resolve_scroll_area(area, "READ_SCROLL_LINE", a, stat)) return false;
  if (area.window) cancel_marks(*a.window);
  if (!(mode_of(*a.window, a.box) & paint_scroll_text) || a.scroll->file_name.empty()) {
    PaneloStat1(stat, "READ_SCROLL_LINE requires SCROLL_...TEXT paint_code", code_no_system_error);
    return false;
  }
  const int window = a.window->hwnd;
  boxdata* box = a.box;
  set_foreground(window);
  int st = 0;
  // The file is closed again before the wait for the user, so it is not held open for as long as
  // the typing takes.
  if (EnsureFile(&st, *a.scroll)) {
    UpdateFileStats(&st, *a.scroll);
    CloseAFile(*a.scroll);
  }
  // Scrolls if needed, so that a blank row exists to type in, and counts that row as a line. With
  // 5 lines the row is 5 and the count goes to 6 and back to 5.
  const int row = EnsureScreenLines(*a.window, box, 1);
  --a.scroll->lines;  // the typed line is counted once it is written
  const AreaView v = view_of(*a.window, box);
  const std::string typed =
      GetInputLine(window, static_cast<int>(text.size()), v.pane, row * scroll_line_height(), v);
  copy_to_padded_text(typed.c_str(), text);
  // The window closed during the input: nothing is written.
  WindowData* w = FindWindowData(window);
  // Messages ran during the input, so the window and the box may both be gone and a.scroll with
  // them. The text typed is still returned as a success.
  if (!w || (box && !box_valid(box))) return true;
  scrolldata& s = box ? box->scroll : w->scroll;
  if (!EnsureWriteFile(nullptr_stat(), s)) {
    PaneloStat1(stat, "READ_SCROLL_LINE requires SCROLL_...TEXT paint_code", code_no_system_error);
    return false;
  }
  if (!append_line(stat, s, typed, true)) {
    CloseAFile(s);
    return false;
  }
  // The stamp is taken after the write and the line counted by hand, which spares the next paint a
  // recount of the whole file.
  s.file_time = file_stamp(s.file);
  ++s.lines;
  s.columns = std::max(s.columns, static_cast<int>(typed.size()));
  // The view moves on one line, as a terminal's after Enter.
  EnsureScreenLines(*w, box, 1);
  // The blank row made by the call above is on the screen but not in the file. From 5 lines the
  // count goes to 6 for the typed line, to 7 for the blank row and back to 6.
  --s.lines;
  CloseAFile(s);
  return true;
}

bool set_scroll_position(const ScrollTarget& area, const ScrollPosition& p, int* stat) {
  InitStat(stat);
  ResolvedArea a;
  if (!resolve_scroll_area(area, "SET_SCROLL_POSITION", a, stat)) return false;
  scrolldata& s = *a.scroll;
  bool changed = false;
  if (p.line) {
    const int top = std::max(0, *p.line - 1);
    if (top != s.top_line) {
      s.top_line = top;
      changed = true;
    }
  }
  if (p.column) {
    const int left = std::max(0, *p.column - 1);
    if (left != s.left_column) {
      s.left_column = left;
      changed = true;
    }
  }
  if (changed) paint_scroll_area(*a.window, a.box);
  // The status bar is told the position even when nothing moved, but just for the coordinates the
  // caller gave.
  set_status_position(p.line ? std::optional<int>(s.top_line + 1) : std::nullopt,
                      p.column ? std::optional<int>(s.left_column + 1) : std::nullopt);
  return true;
}

bool get_scroll_position(const ScrollTarget& area, ShownRange& shown, int* stat) {
  InitStat(stat);
  ResolvedArea a;
  if (!resolve_scroll_area(area, "GET_SCROLL_POSITION", a, stat)) return false;
  const scrolldata& s = *a.scroll;
  shown = ShownRange{s.top_line + 1, s.top_line + s.page_lines, s.left_column + 1, s.left_column + s.page_columns};
  return true;
}

bool set_scroll_range(const ScrollTarget& area, const ScrollRange& r, int* stat) {
  InitStat(stat);
  ResolvedArea a;
  if (!resolve_scroll_area(area, "SET_SCROLL_RANGE", a, stat)) return false;
  scrolldata& s = *a.scroll;
  // Values set here last until the next recount. UpdateFileStats replaces lines when the file's
  // stamp differs, while columns can just grow there.
  if (r.lines) s.lines = *r.lines;
  if (r.widest) s.columns = *r.widest;
  if (r.page_lines) s.page_lines = *r.page_lines;
  if (r.page_columns) s.page_columns = *r.page_columns;
  if (a.box) SetBoxScrollRanges(*a.box);
  else SetWinScrollbars(*a.window);
  return true;
}

bool get_scroll_range(const ScrollTarget& area, ScrollRangeValues& r, int* stat) {
  InitStat(stat);
  ResolvedArea a;
  if (!resolve_scroll_area(area, "GET_SCROLL_RANGE", a, stat)) return false;
  const scrolldata& s = *a.scroll;
  // These are the stored counts. The file is not looked at, so a change by another program shows
  // after the next paint.
  r = ScrollRangeValues{s.lines, s.columns, s.page_lines, s.page_columns};
  return true;
}

bool delete_scroll_lines(const ScrollTarget& area, const DeleteSection& d, int* stat) {
  InitStat(stat);
  CancelCapture(true);
  ResolvedArea a;
  if (!resolve_scroll_area(area, "DELETE_SCROLL_LINES", a, stat)) return false;
  if (area.window) cancel_marks(*a.window);
  scrolldata& s = *a.scroll;
  const int f = std::max(0, d.first_line.value_or(1) - 1);
  const int c1 = std::max(0, d.first_column.value_or(1) - 1);
  // The last column is where the kept text starts again. Deleting from column 3 to column 5 of
  // "abcdefg" gives c1 = 2 and c2 = 4, which keeps "ab" and "efg".
  const int c2 = d.last_column ? std::max(0, *d.last_column - 1) : whole_line;
  if (!(mode_of(*a.window, a.box) & paint_scroll_text) || !EnsureWriteFile(nullptr_stat(), s)) {
    PaneloStat(stat, "No scroll file in DELETE_SCROLL_LINES");
    return false;
  }
  int st = 0;
  // With no last line everything from the start of the first line goes, so cutting the file is
  // enough. If the file has fewer lines, SetFileLine stops at its end and the cut removes nothing.
  if (!d.last_line) {
    RewindFile(s);
    SetFileLine(&st, s, f);
    TruncateFile(s);
  } else {
    const int l = std::max(0, *d.last_line - 1);
    // Equal columns on the same line pass this test as an empty section.
    if (l < f || (l == f && c2 < c1)) {
      PaneloStat1(stat, "Delete range is backward in DELETE_SCROLL_LINES", code_no_system_error);
      CloseAFile(s);
      return false;
    }
    // The kept text, built in a temporary scroll file.
    scrolldata tmp;
    if (!CreateScrollFile(stat, tmp)) {
      CloseAFile(s);
      return false;
    }
    std::string out, line;
    // Gathers the kept text so the temporary file is written in large pieces and memory use does
    // not grow with the file's size.
    auto flush = [&](bool force) {
      if (out.size() >= 65536 || (force && !out.empty())) {
        AppendToFile(&st, tmp, out);
        out.clear();
      }
    };
    RewindFile(s);
    int n = 0;
    bool have = false;
    // ReadALine strips the line end and EndOfLine replaces it, so the kept lines come out with
    // uniform ends, a last line that had none included.
    for (; n < f && ReadALine(&st, s, line); ++n) {
      out += line;
      out += EndOfLine;
      flush(false);
    }
    // False when the file ended before the first line to delete. Everything has been copied by
    // then.
    if (n == f) {
      if (c1 > 0) {
        if (ReadALine(&st, s, line)) {
          have = true;
          out.append(line, 0, std::min<std::size_t>(static_cast<std::size_t>(c1), line.size()));
        }
        // The first line has been read, so the loop below starts after it. When the section lies
        // within one line that loop does not run, and line still holds the text whose tail is
        // kept.
        ++n;
      }
      for (; n <= l; ++n) {
        // ReadALine clears line before it fails, so a section reaching past the end of the file
        // finds no tail to keep.
        if (!ReadALine(&st, s, line)) break;
        have = true;
      }
      if (have && c2 < static_cast<int>(line.size())) {
        out.append(line, static_cast<std::size_t>(c2));
        out += EndOfLine;
      }
      while (ReadALine(&st, s, line)) {
        out += line;
        out += EndOfLine;
        flush(false);
      }
    }
    flush(true);
    // Back into the scroll file.
    RewindFile(s);
    // The read position is 0 after the rewind, so this empties the file.
    TruncateFile(s);
    RewindFile(tmp);
    std::string piece(65536, '\0');
    for (long long at = 0;;) {
      // Reads by an offset of its own and so leaves the temporary file's buffer and read position
      // out of it.
      const ssize_t got = ::pread(tmp.file, piece.data(), piece.size(), at);
      if (got <= 0) break;
      AppendToFile(stat, s, std::string_view(piece.data(), static_cast<std::size_t>(got)));
      at += got;
    }
    FinishFile(tmp);
  }
  RewindFile(s);
  // file_stamp gives 0 just for a failure, so a stored 0 matches no real stamp and the paint below
  // counts the lines afresh.
  s.file_time = 0;
  s.lines = 0;
  CloseAFile(s);
  update_window(a.window->hwnd);
  paint_scroll_area(*a.window, a.box);
  return true;
}

bool update_box(boxdata* box, int* stat) {
  InitStat(stat);
  if (CheckBoxdata(stat, box, "UPDATE_BOX")) return false;
  WindowData* w = FindWindowData(box->hwnd);
  if (!w || box->pane < 0) {
    set_last_error(0);
    PaneloStat(stat, "Unable to UPDATE_BOX");
    return false;
  }
  if (!paint_scroll_area(*w, box)) gui::window_repaint(box->pane);
  return true;
}

// ---------------------------------------------------------------- units

namespace {

// The run-time's routines of a bound unit: the program's writes and reads
// of the unit reach the area or the message box.
// The units bound here (let go by unbind_scroll_units).
std::set<int>& bound_units() {
  static std::set<int> u;
  return u;
}
int unit_write(int unit, std::string_view text, bool record_end) {
  // The line end travels inside the text, because pn_scroll_write adds none. A record written in
  // several parts thus stays on one line until its last part.
  const std::string bytes = record_end ? std::string(text) + EndOfLine : std::string(text);
  if (pn_scroll_write(unit, bytes, static_cast<int>(bytes.size())) == 0) return 0;
  // Its area is gone: the unit is free again.
  rt::unbind_unit(unit);
  bound_units().erase(unit);
  return rt::ioerr_unit_not_connected;
}
int unit_read(int unit, std::string& record) {
  std::string typed;
  // pn_scroll_read takes two off the length, so a record holds at most 1022 typed characters.
  if (pn_scroll_read(unit, typed, 1024) < 0) return rt::ioerr_unit_not_connected;
  record = typed;
  return 0;
}
// A message unit shows one box per record.
std::map<int, std::string>& message_records() {
  static std::map<int, std::string> m;
  return m;
}
int message_write(int unit, std::string_view text, bool record_end) {
  std::string& pending = message_records()[unit];
  pending.append(text);
  if (!record_end) return 0;
  // The reference points into the map, so the text is moved out before the entry is erased. Both
  // happen before the box is shown, so a write made meanwhile starts a new record.
  const std::string record = std::move(pending);
  message_records().erase(unit);
  return pn_scroll_write(unit, record, static_cast<int>(record.size())) < 0 ? rt::ioerr_unit_not_connected : 0;
}

}  // namespace

bool bind_scroll_unit(const ScrollTarget& area, int unit, bool in) {
  ResolvedArea a;
  int st = 0;
  // 0 marks an area without a unit, as FinishFile leaves it, and cannot be bound.
  if (unit == 0 || !resolve_scroll_area(area, "BIND_SCROLL_UNIT", a, &st)) return false;
  // The other direction of a unit bound already stays bound.
  const ScrollArea out = FindScrollOutputUnit(unit), inp = FindScrollInputUnit(unit);
  // One call to bind_unit sets both directions, so the existing one has to be given again. A unit
  // bound for output and now bound for input gets both a writer and a reader.
  const bool writes = !in || out.scroll, reads = in || inp.scroll;
  if (!rt::bind_unit(
          unit, writes ? rt::UnitWriter([unit](std::string_view t, bool end) { return unit_write(unit, t, end); }) : nullptr,
          reads ? rt::UnitReader([unit](std::string& r) { return unit_read(unit, r); }) : nullptr))
    return false;
  bound_units().insert(unit);
  (in ? a.scroll->input_unit : a.scroll->output_unit) = unit;
  return true;
}

bool open_message_unit(int unit, std::string_view caption) {
  MessageUnitEntry* e = FindMessageUnitData(unit);
  // A unit that already has an entry is not bound a second time; just its caption changes.
  if (!e && !rt::bind_unit(unit, [unit](std::string_view t, bool end) { return message_write(unit, t, end); }))
    return false;
  if (!e) e = NewMessageUnitData(unit);
  if (!e) {
    // Takes back the binding made above, so a failure does not leave the unit bound without an
    // entry.
    rt::unbind_unit(unit);
    return false;
  }
  bound_units().insert(unit);
  e->caption = unpadded_text(caption).substr(0, 127);
  return true;
}

int pn_scroll_write(int unit, std::string_view text, int length) {
  CancelCapture(true);
  // A length below 0 counts as 0, and one beyond the text is cut to the text's size.
  const std::string_view t = text.substr(0, static_cast<std::size_t>(std::clamp<int>(length, 0, static_cast<int>(text.size()))));
  ScrollArea area = FindScrollOutputUnit(unit);
  if (area.scroll && area.window) {
    scrolldata& s = *area.scroll;
    int st = 0;
    if (!EnsureWriteFile(&st, s) || !append_line(&st, s, t, false)) {
      CloseAFile(s);
      return -1;
    }
    s.columns = std::max(s.columns, static_cast<int>(t.size()));
    s.file_time = file_stamp(s.file);
    EnsureScreenLines(*area.window, area.box, 1);
    // The call above counted one line, but the text may hold several line ends or none. Setting 0
    // makes the next paint count the file.
    s.file_time = 0;
    CloseAFile(s);
    return 0;
  }
  // Reached when no area has the unit for output, so an area takes precedence over a message box.
  if (MessageUnitEntry* e = FindMessageUnitData(unit)) {
    const int saved = save_waiter();
    gui::message_box(0, 0, 1, unpadded_text(t), e->caption);
    restore_waiter(saved);
    return 0;
  }
  return -1;
}

int pn_scroll_read(int unit, std::string& buffer, int length) {
  CancelCapture(true);
  ScrollArea area = FindScrollInputUnit(unit);
  if (!area.scroll || !area.window) return -1;
  int st = 0;
  // Tests that the file can be written before the user types anything, then closes it for the
  // length of the input.
  if (!EnsureWriteFile(&st, *area.scroll)) return -1;
  CloseAFile(*area.scroll);
  const int window = area.window->hwnd;
  boxdata* box = area.box;
  const int row = EnsureScreenLines(*area.window, box, 1);
  set_foreground(window);
  const AreaView v = view_of(*area.window, box);
  // A length of 2 or less gives a limit of 0, which ends the input at once with an empty line.
  const std::string typed = GetInputLine(window, std::max(0, length - 2), v.pane, row * scroll_line_height(), v);
  buffer.assign(typed);
  WindowData* w = FindWindowData(window);
  if (!w || (box && !box_valid(box))) return static_cast<int>(typed.size());
  scrolldata& s = box ? box->scroll : w->scroll;
  if (!EnsureWriteFile(&st, s) || !append_line(&st, s, typed, false)) {
    CloseAFile(s);
    PANELOERROR("Can't Write the scroll file");
    return 0;
  }
  s.left_column = 0;
  if (static_cast<int>(typed.size()) > s.columns) {
    s.columns = static_cast<int>(typed.size());
    if (s.columns > s.page_columns) s.flags |= scroll_geometry_changed;
  }
  // Forces a recount at the next paint, which also corrects the line count raised when the typing
  // row was made.
  s.file_time = 0;
  CloseAFile(s);
  return static_cast<int>(typed.size());
}

void change_message_unit(int unit, std::string_view caption, int* stat) {
  InitStat(stat);
  MessageUnitEntry* e = FindMessageUnitData(unit);
  if (!e) {
    if (stat) *stat = code_no_system_error;
    return;
  }
  e->caption = unpadded_text(caption).substr(0, 127);
}

void unbind_scroll_units() {
  // The set holds message units as well as those of areas, so both kinds are let go. Records still
  // waiting for their end are dropped below without being shown.
  for (int unit : bound_units()) rt::unbind_unit(unit);
  bound_units().clear();
  message_records().clear();
}

void C_CLOSE_MESSAGE_UNIT(int unit) {
  if (FindMessageUnitData(unit)) rt::unbind_unit(unit);
  // Text of an unfinished record is discarded, so it cannot turn up in front of the first record
  // if the unit is opened again.
  message_records().erase(unit);
  DeleteMessageUnitData(unit);
}

}  // namespace panelo
