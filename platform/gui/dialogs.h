// Declared dialogs: a dialog is a constexpr table of its controls in its
// program's directory; the layer lays them out in the order of the table
// (a group box holds the controls after it up to the next group box, the
// OK and Cancel buttons stand in one row at the bottom) and names each
// widget by its identifier, so tests find the fields.
//
// Several dialogs may be loaded at once, keyed by their numbers as windows
// are keyed by their handles. One of them is the current dialog: the
// routines without a number (showing, the fields, unloading) work on it.
// A modal dialog runs a nested loop and returns its button; a modeless one
// stays on the screen while the program goes on and reports through the
// message queue, each message carrying the dialog's number. A dialog shown
// under the program's own loop (dialog_show_own_loop) keeps the other
// windows from input and reports in the same way until the program ends it.
//
// Positions (radio buttons in their group, combo entries, grid rows and
// columns) count from 1; 0 means none.
#pragma once

#include <climits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/fields.h"

namespace gui {

// edit: a line of text; real: a line holding a real (dialog_put_real);
// spin: an integer with its range; check: a check box; radio: a radio
// button, the radio buttons of one group box (or those before the table's
// first group box) forming one group wherever they stand among its other
// controls (a field of a choice may stand after its button); combo: a
// list to choose one entry from; push: a push button (identifier 9 stands
// beside OK and Cancel, as the help button); tab: a tab control whose pages
// are dialogs of their own; grid: rows of cells in typed columns; tree: a
// tree view of items; trackbar: a slider over its range, moved by the
// user; progress: a bar over its range, moved by the program; text_box:
// several lines of text the program writes and the user reads, selects and
// copies (read-only, in the fixed-pitch font, with scroll bars, up to
// text_box_limit characters); group, label, ok, cancel as their names say.
enum class ControlKind { edit, spin, check, group, label, ok, cancel, real, radio, combo, push, tab, grid, tree,
                         trackbar, progress, text_box };

// The most characters a text box holds; a longer text is cut there.
inline constexpr int text_box_limit = 65535;

// Kinds of a grid's columns.
enum class ColumnKind { text, real, integer, check, combo };

struct DialogDecl;

struct GridColumn {
  ColumnKind kind;
  std::string_view header;
  int width = 0;                                 // in pixels; 0 takes the default
  std::span<const std::string_view> items = {};  // the entries of a combo column
};

struct ControlDecl {
  int id;
  ControlKind kind;
  std::string_view text;  // label, caption or initial text
  // Initial value of a spin, track bar, progress bar or check box; 1
  // marks a radio button; the initial entry of a combo (0 or 1: the
  // first); the rows of a grid.
  int initial = 0;
  std::span<const std::string_view> items = {};  // a combo's entries
  // A spin's range; a track or progress bar's (0..100 when not given).
  int low = INT_MIN;
  int high = INT_MAX;
  // A grid's columns: given here, or taken from a one-row template dialog
  // whose controls in order give the kinds (edit text, real real, spin
  // integer, check check box, combo combo with its entries) and whose texts
  // give the headers (a label gives the header of the control after it).
  std::span<const GridColumn> columns = {};
  const DialogDecl* columns_from = nullptr;
  // A tab control's pages, in order: each a dialog of its own, captioned
  // on its tab by its caption and reached by its number (dialog_select).
  std::span<const DialogDecl* const> pages = {};
  // A track bar's page (what a click beside its handle moves it by) and,
  // when not 0, its tick marks every step; 0 pages by a tenth of the range.
  int step = 0;
};

// Return and Enter press the dialog's default button: the push button
// named here, else its OK button (Space presses the push button that has
// the keyboard). A dialog with neither takes them as nothing.
struct DialogDecl {
  int number;
  std::string_view caption;
  std::span<const ControlDecl> controls;
  int default_button = 0;  // a push button's identifier; 0: OK
};

// The columns of a grid declaration: its own, else those of its template.
std::vector<GridColumn> grid_columns(const ControlDecl& grid);

// Button identifiers a modal dialog returns: OK 1, Cancel 2 (also when the
// dialog is closed or left with Escape); the help button is 9.
inline constexpr int dialog_ok = 1;
inline constexpr int dialog_cancel = 2;
inline constexpr int dialog_help = 9;

// Builds the dialog of decl.number and makes it the current dialog. A
// dialog of the same number loaded before is replaced; the others stay as
// they are. The pages of its tab controls are loaded with it, each under
// its own number, and go when it is unloaded.
void dialog_load(const DialogDecl& decl);
// Makes a loaded dialog (or a tab page) the current one; false (nothing
// changes) when no dialog of that number is loaded.
bool dialog_select(int number);
// The current dialog's number (0 when none is loaded).
int dialog_current();
bool dialog_loaded(int number);
// Shows the current dialog modally; returns the identifier of the button
// that closed it (0 when none is loaded). A push button other than OK and
// Cancel closes it too and returns its identifier; the dialog stays loaded
// with its fields, so it may be shown again.
int dialog_show_modal();
// Shows the current dialog and returns at once. While it is shown, every
// change the user makes to a field posts msg_field_changed (value1 = the
// field's identifier, dialog = the dialog's number; dialog_put_* posts
// nothing), and its OK and Cancel buttons post msg_push_button (value1 =
// dialog_ok or dialog_cancel, dialog = its number); Escape and its close
// button count as Cancel. It stays on the screen until the program
// unloads it.
//
// The same messages come from its other controls: a push button posts
// msg_push_button with its identifier; a changed radio button, combo entry
// or tree selection msg_field_changed with the control's identifier (for
// a tree value2 the item selected); a grid msg_field_changed with the
// grid's identifier and the cell's row and column (Message::row, column)
// when the user changes a cell or ticks a cell's box; a tab control
// msg_tab_changed (value1 the tab control, value2 the page's number) when
// the user brings up another page. A track bar the user moves posts
// msg_field_changed with its identifier, as a spin does. A control on a
// tab page posts with the page's number as the dialog.
void dialog_show_modeless();
// Shows the current dialog centred over its owner for the program's own
// loop on wait_message: it reports as a modeless dialog does, but the
// other windows take no input while it is shown. The program ends it by
// unloading it (or hiding it, dialog_hide).
void dialog_show_own_loop();
// Shows the current dialog as the whole body of a window (the root window
// 0 for a program whose one window is its form): it reports as a modeless
// dialog does, the window takes the dialog's caption and the size its
// controls want (within the screen's available area), and the keyboard
// starts in its first field. There is then one window on the screen: its
// close button is the window's (msg_close_request), as for any root window.
// False when no dialog is loaded or there is no such window.
bool dialog_show_as_body(int handle);
// Hides the current dialog, which stays loaded.
void dialog_hide();
// The caption of the current dialog, changed while it is loaded or shown.
void dialog_put_caption(std::string_view caption);
std::string dialog_caption();

// Fields by identifier; unknown identifiers read as blank, 0 and 0. The
// integer of a track bar or a progress bar is its position (kept inside
// its range).
std::string dialog_get_string(int id);
int dialog_get_integer(int id);
int dialog_get_check(int id);  // 1 checked, 0 not
// Push buttons, labels, group boxes and check boxes take their text too.
void dialog_put_string(int id, std::string_view text);
void dialog_put_integer(int id, int value);
void dialog_put_check(int id, int state);
// The range of a spin field (its value kept inside it); a track or
// progress bar's through position_range.
void dialog_range_integer(int id, int low, int high);

// Reals. A format "(f10.5)", "(e12.4)" or "(g12.5)" gives the text, blanks
// around it removed; a value too wide for the format is written wider with
// as many decimals (real_text), never as asterisks. While the field still
// shows the text the put wrote, a read gives the value put, whole (the
// format may show fewer decimals); once the user or a string put changes
// the text, the text is read. A blank field, or one holding no number,
// reads 0 and sets the no-value state.
void dialog_put_real(int id, double value, std::string_view format);
double dialog_get_real(int id);
// True when a read of a real since the last call found no value; the call
// clears the state.
bool take_no_value();

// Radio buttons, by any button of the group: the position of the marked
// one (0 when none); putting position 0 marks none.
int dialog_get_radio(int id);
void dialog_put_radio(int id, int position);
// Combos: the entries (replacing those declared), the selected position.
void dialog_put_options(int id, std::span<const std::string> entries);
void dialog_put_option(int id, int position);
int dialog_get_option(int id);
int dialog_option_count(int id);

// Tab controls: a page (by its dialog number) enabled or not, the page on
// show.
void dialog_tab_enable(int tab, int page, bool on);
bool dialog_tab_enabled(int tab, int page);
void dialog_put_tab(int tab, int page);
int dialog_get_tab(int tab);

// Any control: enabled or not; the background colour of a field (24-bit
// RRGGBB, -1 the default), as yellow for the count fields.
void dialog_enable(int id, bool on);
bool dialog_enabled(int id);
void dialog_put_background(int id, int rgb);
int dialog_background(int id);  // -1 for the default
// The colour of a control's text (a label's, a field's; 24-bit RRGGBB, -1
// the default), as blue for a title shown.
void dialog_put_text_colour(int id, int rgb);
int dialog_text_colour(int id);  // -1 for the default
inline constexpr int colour_yellow = 0xffff00;

// Grids. Rows are set at run time; cells by column and row from 1. Writes
// to a cell of another kind, or outside the grid, do nothing; such reads
// give blank, 0 (with the no-value state for reals) and unticked.
void grid_rows(int grid, int rows);
int grid_row_count(int grid);
int grid_column_count(int grid);
// Only the first columns of a grid are shown (the others are kept, out of
// sight); all columns when columns is the count or more. A column without
// a declared width is as wide as its header and its contents when the
// dialog is shown, and a grid grows with its dialog.
void grid_columns_shown(int grid, int columns);
void grid_put_column_header(int grid, int column, std::string_view text);
void grid_put_row_header(int grid, int row, std::string_view text);
std::string grid_column_header(int grid, int column);
std::string grid_row_header(int grid, int row);
void grid_put_cell_string(int grid, int column, int row, std::string_view text);
std::string grid_get_cell_string(int grid, int column, int row);
void grid_put_cell_integer(int grid, int column, int row, int value);
// A blank or non-integer cell reads 0 and sets the no-value state.
int grid_get_cell_integer(int grid, int column, int row);
// Reals with a format, read back as the fields' reals are.
void grid_put_cell_real(int grid, int column, int row, double value, std::string_view format);
double grid_get_cell_real(int grid, int column, int row);
void grid_put_cell_check(int grid, int column, int row, int state);
int grid_get_cell_check(int grid, int column, int row);  // 1 ticked, 0 not
// A combo column's entries, for every row of the column, and a cell's
// selected position.
void grid_put_column_options(int grid, int column, std::span<const std::string> entries);
void grid_put_cell_option(int grid, int column, int row, int position);
int grid_get_cell_option(int grid, int column, int row);
// Text and background colours of a cell (24-bit RRGGBB, -1 the default).
void grid_colour_cell(int grid, int column, int row, int text_rgb, int background_rgb);
int grid_cell_text_colour(int grid, int column, int row);
int grid_cell_background(int grid, int column, int row);
// A cell the user may edit, only read, or not reach at all (shown grey).
enum class CellState { enabled, read_only, disabled };
void grid_state_cell(int grid, int column, int row, CellState state);
CellState grid_cell_state(int grid, int column, int row);

// Tree views. Items are numbered by the tree from 1 as they are inserted
// (numbers are not reused); item 0 is the tree's invisible root.
// Inserting under an unknown parent, and the other calls on unknown items,
// do nothing and return 0 or "".
int tree_insert(int tree, int parent, std::string_view text);
// Removes an item with everything under it.
void tree_delete(int tree, int item);
void tree_clear(int tree);
void tree_select(int tree, int item);
int tree_selected(int tree);  // 0 when none is selected
std::string tree_item_text(int tree, int item);
void tree_put_item_text(int tree, int item, std::string_view text);
int tree_parent(int tree, int item);
std::vector<int> tree_children(int tree, int item);  // in order

// Frees the current dialog; the dialog loaded last among those left
// becomes the current one.
void dialog_unload();
// Frees the dialog of that number (when it is the current one, as above).
// Freeing a tab page frees the dialog that holds it.
void dialog_unload(int number);

}  // namespace gui
