// The status bar and its clocks (see statusbar.h).
#include "panelo/statusbar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "panelo/errors.h"
#include "panelo/menus.h"
#include "panelo/windows.h"
#include "platform/gui/gui.h"
#include "platform/gui/status_parts.h"
#include "platform/gui/text_rows.h"
#include "platform/gui/window_bars.h"
#include "platform/runtime/clock.h"

namespace panelo {

// Each flag makes its Start function return early, so it must be cleared whenever the timers are
// stopped, or that clock could not start again.
bool MinuteTimerRunning = false, SecondTimerRunning = false;

namespace {

// Set by set_status_bar. Until then painting, updating and position changes leave the bar alone.
bool installed = false;

// Window numbers here are one above the toolkit's: window 1 is the toolkit's 0, and 0, meaning no
// window, becomes -1.
int gui_handle(int window) { return window - 1; }

// The style's own width in character widths (style 20: the child's).
int own_width(int style) {
  // The widths leave room around what date_time_text prints: style 5 prints 8 characters and gets
  // 10, style 11 prints 20 and gets 22. A style that gives 0 depends on its share alone.
  switch (style) {
    case 1: case 2: case 3: case 4: return 7;
    case 5: case 6: case 14: case 15: return 10;
    case 7: return 12;
    case 8: case 9: return 14;
    case 10: return 17;
    case 11: return 22;
    default: return 0;
  }
}

void paint_clock(bool whole_bar) {
  (void)whole_bar;
  PaintStatusBarOnly(get_main_hwnd());
}

}  // namespace

status_bar_data& StatusBarPntData() {
  // There is one bar for the whole process, and it belongs to the window in bar.window.
  static status_bar_data bar;
  return bar;
}

const char* MonthText(int month) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Months count from 1. Any other number gives an empty text instead of a read outside the table.
  return month >= 1 && month <= 12 ? names[month - 1] : "";
}

const char* DayText(int weekday) {
  static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  // Weekdays count from 0, which is Sunday, unlike the months above.
  return weekday >= 0 && weekday <= 6 ? names[weekday] : "";
}

std::string date_time_text(int style, const rt::DateTime& t) {
  char buf[64] = "";
  // Used by style 5 alone: 15:07 prints as " 3:07 PM", while style 4 prints "15:07".
  const int h12 = t.hour > 12 ? t.hour - 12 : t.hour;
  switch (style) {
    case 4: std::snprintf(buf, sizeof buf, "%2d:%2.2d", t.hour, t.minute); break;
    case 5: std::snprintf(buf, sizeof buf, "%2d:%2.2d %2s", h12, t.minute, t.hour < 12 ? "AM" : "PM"); break;
    case 6: std::snprintf(buf, sizeof buf, "%2.2d:%2.2d:%2.2d", t.hour, t.minute, t.second); break;
    case 7: std::snprintf(buf, sizeof buf, "%2.2d-%2.2d-%4d", t.month, t.day, t.year); break;
    case 8: std::snprintf(buf, sizeof buf, "%3s %2d, %4d", MonthText(t.month), t.day, t.year); break;
    case 9: std::snprintf(buf, sizeof buf, "%2d %3s %4d", t.day, MonthText(t.month), t.year); break;
    case 10:
      std::snprintf(buf, sizeof buf, "%3s %2d %3s %4d", DayText(rt::weekday(t.year, t.month, t.day)), t.day,
                    MonthText(t.month), t.year);
      break;
    case 11:
      std::snprintf(buf, sizeof buf, "%2d:%2.2d   %3s %2d, %4d", t.hour, t.minute, MonthText(t.month), t.day, t.year);
      break;
    default: break;
  }
  return buf;
}

int set_status_item(status_item_t& item, std::optional<int> style, std::optional<float> width,
                    std::optional<std::string_view> text, std::optional<int> window) {
  // The tag shows that a record has been set up. Without it the whole record is reset first; with
  // it, options that are not given keep their earlier values.
  if (item.tag != status_item_t_tag) item = status_item_t{0.0f, 0, status_item_t_tag, std::string(128, ' '), 0};
  if (window) item.window = *window;
  if (style) item.style = *style;
  if (width) item.width = *width;
  if (text) {
    // The text is always exactly 128 characters, cut or padded with blanks, as in a fresh record.
    item.text = std::string(*text).substr(0, 128);
    item.text.resize(128, ' ');
  }
  return 0;
}

void c_set_status_bar(float width, int style, std::string_view text, int index, std::optional<int> font, int* stat) {
  InitStat(stat);
  // The bar has ten places, 0 to 9; any other index is ignored without an error.
  if (index < 0 || index > 9) return;
  status_bar_data& bar = StatusBarPntData();
  if (font) bar.font = *font;
  StatusPart& p = bar.parts[static_cast<std::size_t>(index)];
  p.share = width;
  p.style = style;
  p.text = unpadded_text(text).substr(0, 255);
  switch (style) {
    // Remembers where the special parts stand, so that set_status_position can reach the line and
    // column parts without a search.
    case 1: bar.num_part = index; break;
    case 2: bar.caps_part = index; break;
    case 3: bar.scroll_part = index; break;
    case 6: bar.seconds_part = index; break;
    case 13: bar.help_part = index; break;
    case 14: bar.line_part = index; break;
    case 15: bar.column_part = index; break;
    default: break;
  }
  // Setting index 3 in a bar of one part makes the count 4. Setting an index below the count
  // leaves it alone.
  if (index >= bar.part_count) bar.part_count = index + 1;
}

bool set_status_bar(std::vector<status_item_t>& items, const StatusBarOptions& o, int* stat) {
  InitStat(stat);
  status_bar_data& bar = StatusBarPntData();
  if (o.font) bar.font = *o.font;
  int index = 0;
  for (status_item_t& it : items) {
    // A style of 0 takes no place in the bar: items with styles 4, 0 and 13 become parts 0 and 1.
    if (it.style == 0) continue;
    // The text ends after its last non-blank character (a full one loses its last).
    std::string t = unpadded_text(it.text);
    if (t.size() >= it.text.size() && !t.empty()) t.pop_back();
    c_set_status_bar(it.width, it.style, t, index, std::nullopt, stat);
    // c_set_status_bar knows nothing of child windows, so the child is stored here, under the same
    // limit on the index. Other styles get 0, which clears a child left from an earlier setup.
    if (index <= 9) bar.parts[static_cast<std::size_t>(index)].child = it.style == 20 ? it.window : 0;
    ++index;
  }
  // Must be set before the update below, which otherwise returns without laying out or painting.
  installed = true;
  bar.window = o.window.value_or(get_main_hwnd());
  if (bar.window != 0) {
    if (WindowData* w = FindWindowData(bar.window)) w->status_bar = &bar;
  }
  set_status_clock(paint_clock);
  // With update false the parts are stored but not laid out or painted; a later update_status_bar
  // does that.
  if (!o.update.value_or(true)) return true;
  return update_status_bar(o.window, stat);
}

void SetStatusBarSize(status_bar_data& bar, int client_width) {
  bar.width = client_width;
  // Kept at 1 or more so that a part's own width cannot shrink to nothing; 7 serves until the
  // toolkit has started.
  bar.char_width = std::max(1, gui::started() ? gui::text_row_cell().char_width : 7);
  // Borders and gaps come off first. With width 800, border 1, gap 2 and three parts, 800 - 4 * 3
  // = 788 pixels are left to share.
  int free = bar.width - (2 * bar.border + bar.gap) * bar.part_count;
  // Taken once before the loop, so each share is a part of the whole space and not of what earlier
  // parts have left.
  const float free_width = static_cast<float>(free);
  int x = bar.gap;
  for (int i = 0; i < bar.part_count; ++i) {
    StatusPart& p = bar.parts[static_cast<std::size_t>(i)];
    int w = static_cast<int>(std::trunc(free_width * p.share));
    if (p.style == 0) {
      p.x = 0;
      p.width = 0;
      continue;
    }
    const int own = p.style == 20 ? gui::window_width(gui_handle(p.child)) : own_width(p.style) * bar.char_width;
    // The clocks are started from the layout because only here is it known which parts show the
    // time. Calling again while one runs does nothing.
    if (p.style == 4 || p.style == 5 || p.style == 11) StartMinuteTimer(bar.window);
    if (p.style == 6) StartSecondTimer(bar.window);
    // A part's own width is used only when its share comes to no pixels.
    if (w == 0) w = own;
    free -= w;
    // The part that uses up the space is fitted to it: with 100 left and 150 wanted, free becomes
    // -50 and w is cut to 100. A rest smaller than a gap is added to the part instead. Parts after
    // that end up with width 0.
    if (free < bar.gap) {
      w += free;
      free = 0;
    }
    p.width = w;
    p.x = x;
    x += w + bar.gap;
  }
}

std::string part_text(const status_bar_data& bar, int index) {
  const StatusPart& p = bar.parts[static_cast<std::size_t>(index)];
  switch (p.style) {
    case 1: case 2: case 3: return "";  // the lock keys' toggle states are not known to the layer
    case 13: return MenuHelpText.value_or("").substr(0, 256);
    default:
      // The time is read at each paint, so a clock tick only has to repaint.
      if (p.style >= 4 && p.style <= 11) return date_time_text(p.style, rt::local_now());
      return p.text;
  }
}

void PaintStatusBarOnly(int window) {
  status_bar_data& bar = StatusBarPntData();
  // Clock ticks and menu changes ask for the main window, which need not be the one that holds the
  // bar.
  if (!installed || window == 0 || window != bar.window) return;
  const bool help_over = MenuHelpText && !std::any_of(bar.parts.begin(), bar.parts.begin() + bar.part_count,
                                                      [](const StatusPart& p) { return p.style == 13; });
  for (int i = 0; i < bar.part_count; ++i) {
    std::string t = bar.parts[static_cast<std::size_t>(i)].style == 0 ? "" : part_text(bar, i);
    // Without a help part the help text stands over the whole bar.
    if (help_over) t = i == 0 ? *MenuHelpText : "";
    // Parts are passed to the toolkit counted from 1, and so is the held child below.
    gui::window_status_put(gui_handle(window), i + 1, t);
  }
  // Secondary windows into their parts, 2 borders in from the part's inside.
  for (int i = 0; i < bar.part_count; ++i) {
    const StatusPart& p = bar.parts[static_cast<std::size_t>(i)];
    // A child already held in its part is left alone, so repeated paints do not place it again.
    if (p.style == 20 && p.child != 0 && gui::status_part_held(gui_handle(window), i + 1) != gui_handle(p.child))
      gui::status_part_hold(gui_handle(window), i + 1, gui_handle(p.child), 3 * bar.border, bar.border);
  }
}

bool update_status_bar(std::optional<int> window, int* stat) {
  InitStat(stat);
  const int w = window.value_or(get_main_hwnd());
  if (w == 0 || !FindWindowData(w)) {
    PaneloStat1(stat, "Invalid window parameter in update_status_bar", code_no_system_error);
    return false;
  }
  status_bar_data& bar = StatusBarPntData();
  // A window that does not hold the bar is no error; there is just nothing to do.
  if (!installed || bar.window != w) return true;
  // Both clocks are stopped before the layout, which restarts those still needed. Otherwise a
  // clock would go on after its part had been replaced.
  KillMinuteTimer(w);
  KillSecondTimer(w);
  SetStatusBarSize(bar, gui::window_width(gui_handle(w)));
  // Hidden parts are listed too, with width 0, so that the places keep the same numbering as the
  // texts painted next.
  std::vector<gui::StatusPlace> places;
  for (int i = 0; i < bar.part_count; ++i)
    places.push_back({bar.parts[static_cast<std::size_t>(i)].x, bar.parts[static_cast<std::size_t>(i)].width});
  gui::window_status_place(gui_handle(w), places);
  PaintStatusBarOnly(w);
  return true;
}

void StartMinuteTimer(int) {
  if (MinuteTimerRunning) return;
  MinuteTimerRunning = true;
  // The first wait lasts to the next full minute: at second 45 it is 15 * 1000 ms.
  gui::timer_start(3, (60 - rt::local_now().second) * 1000);
}
void KillMinuteTimer(int) {
  gui::timer_stop(3);
  gui::timer_stop(4);
  MinuteTimerRunning = false;
}
void StartSecondTimer(int) {
  if (SecondTimerRunning) return;
  SecondTimerRunning = true;
  // The wait is what is left of the current second, 750 ms at millisecond 250, and never less than
  // 1.
  gui::timer_start(1, std::max(1, 1000 - rt::local_now().millisecond));
}
void KillSecondTimer(int) {
  gui::timer_stop(1);
  gui::timer_stop(2);
  SecondTimerRunning = false;
}

void set_status_position(std::optional<int> line, std::optional<int> column) {
  status_bar_data& bar = StatusBarPntData();
  if (!installed) return;
  char buf[32];
  bool changed = false;
  if (line && bar.line_part != 0) {
    // The number is left-aligned and padded to six places, so the text keeps its length as the
    // line changes, up to 999999.
    std::snprintf(buf, sizeof buf, "ln %-6d", *line);
    bar.parts[static_cast<std::size_t>(bar.line_part)].text = buf;
    changed = true;
  }
  if (column && bar.column_part != 0) {
    std::snprintf(buf, sizeof buf, "col %-4d", *column);
    bar.parts[static_cast<std::size_t>(bar.column_part)].text = buf;
    changed = true;
  }
  // Line and column share one repaint, and there is none when neither was stored.
  if (changed) PaintStatusBarOnly(bar.window);
}

void menu_help_changed(int id, bool closed) {
  int position = 0, menu = 0;
  // A closed menu is tested first. Otherwise popup_entry_of decides, filling position and menu
  // before they are used; an id that is no popup goes on as a plain command.
  const bool repaint = closed                               ? OnMenuSelect(0, 0, false, true)
                       : popup_entry_of(id, position, menu) ? OnMenuSelect(position, menu, true, false)
                                                            : OnMenuSelect(id, 0, false, false);
  if (repaint) PaintStatusBarOnly(get_main_hwnd());
}

void reset_status_bar() {
  StatusBarPntData() = status_bar_data{};
  // With this cleared, painting does nothing until set_status_bar is called again.
  installed = false;
  MinuteTimerRunning = SecondTimerRunning = false;
}

}  // namespace panelo
