// Scroll-text areas: a window or box whose paint code has the scroll-text
// bit shows the lines of its scroll file (scroll_file.h), painted from the
// file in the fixed-pitch font of platform/gui's text rows. The program
// appends lines, reads a typed line, moves the view, deletes sections,
// and writes to or reads from units bound to an area.
//
// Each routine takes the area as a window or a box: a given window wins;
// neither, or a window the layer does not know, fails with the routine's
// message. The main-window rule: the main window with at least one box
// stands for its first box.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "panelo/records.h"

namespace panelo {

struct ScrollTarget {
  std::optional<int> window{};
  boxdata* box = nullptr;
};

// Appends the text (trailing blanks dropped) and CR LF; with update absent
// or true the new line comes into view at once, with update false only
// the line count grows (a batch painted once later).
bool write_scroll_line(const ScrollTarget& area, std::string_view text, std::optional<bool> update = {},
                       int* stat = nullptr);
// Lets the user type one line at the end of the area (backspace, Esc
// clears, Enter ends, the field's length ends it too); the text comes back
// padded to text's size and is appended to the file unless the window was
// closed meanwhile.
bool read_scroll_line(const ScrollTarget& area, std::string& text, int* stat = nullptr);

struct ScrollPosition {
  std::optional<int> line{}, column{};  // 1-based
};
bool set_scroll_position(const ScrollTarget& area, const ScrollPosition& position, int* stat = nullptr);
struct ShownRange {
  int first_line = 0, last_line = 0, first_column = 0, last_column = 0;
};
bool get_scroll_position(const ScrollTarget& area, ShownRange& shown, int* stat = nullptr);
struct ScrollRange {
  std::optional<int> lines{}, widest{}, page_lines{}, page_columns{};
};
bool set_scroll_range(const ScrollTarget& area, const ScrollRange& range, int* stat = nullptr);
struct ScrollRangeValues {
  int lines = 0, widest = 0, page_lines = 0, page_columns = 0;
};
bool get_scroll_range(const ScrollTarget& area, ScrollRangeValues& range, int* stat = nullptr);

struct DeleteSection {
  std::optional<int> first_line{}, last_line{}, first_column{}, last_column{};  // 1-based
};
// Without a last line: every line from the first on. With one: the
// characters from first column of first line up to last column of last
// line, both included (the line end of the last line too when last column
// is at or past its end). A backward range is refused, nothing deleted.
bool delete_scroll_lines(const ScrollTarget& area, const DeleteSection& section, int* stat = nullptr);
// Repaints the box at once.
bool update_box(boxdata* box, int* stat = nullptr);

// ---------------------------------------------------------------- units

// Bound units: the text appended as given (no line end); a message unit
// shows the text in a box titled with its caption; -1 for a unit that is
// neither, or a failed write.
int pn_scroll_write(int unit, std::string_view text, int length);
// A typed line of at most length - 2 characters appended (no line end);
// the number typed, -1 when no area reads the unit.
int pn_scroll_read(int unit, std::string& buffer, int length);
// A new caption for a message unit; status 65536 when it is not one.
void change_message_unit(int unit, std::string_view caption, int* stat = nullptr);
void C_CLOSE_MESSAGE_UNIT(int unit);
// The test hook: nothing in the system binds units (the creation routines
// refuse them), so tests bind an area's input or output unit, or make a
// message unit, here. The unit is bound in platform/runtime as well: its
// records (write_record, write_partial, read_record) reach the area, each
// record ended with CR LF, or come up one box per record. False for a unit
// connected to a file.
bool bind_scroll_unit(const ScrollTarget& area, int unit, bool input);
bool open_message_unit(int unit, std::string_view caption);
// Lets go of every unit bound here (the windows are reset).
void unbind_scroll_units();

// ---------------------------------------------------------------- painting

// Paints the window's scroll-text areas (its own and its boxes') from
// their files; called by the window procedure on expose and resize.
void paint_scroll_areas(int window);
// Paints one area; false when it is not a scroll-text area.
bool paint_scroll_area(WindowData& window, boxdata* box);
// The pane that shows an area (-1 none), and the area's rectangle in it.
int scroll_area_pane(WindowData& window, boxdata* box);
// The cell of the areas' font.
int scroll_char_width();
int scroll_line_height();

// Resolves an area by the rules above (name in the routine's capitals).
struct ResolvedArea {
  WindowData* window = nullptr;
  boxdata* box = nullptr;
  scrolldata* scroll = nullptr;
};
bool resolve_scroll_area(const ScrollTarget& area, std::string_view name, ResolvedArea& out, int* stat);

}  // namespace panelo
