// Dialogs whose controls stand where the program puts them, each on its
// rectangle in pixels of the dialog's content, as a program builds them at
// run time (Panelo's dialogs from item records). A placed dialog is loaded,
// selected, shown (modal, modeless, for the program's own loop), read and
// unloaded as a declared dialog is (dialogs.h): by its number, its fields
// by identifier. Beyond the declared kinds it has list boxes of one or
// several selected entries, edits of several lines, up-downs (alone or
// stepping an edit), track bars, progress bars and scroll bars, labels
// aligned left, right or centred, frames and filled rectangles in a colour,
// a default button other than OK, and picture buttons.
//
// The routines below the dialog's own (lists, positions, texts, focus and
// selection, visibility) work on the controls of the current dialog by
// identifier, so they serve declared dialogs as well.
//
// A dialog may take its controls' notes through a hook of the program
// (PlacedDialog::notify), called at once while the dialog runs: a click, a
// change the user made, a field left, Enter in an edit (the edits' key
// filter: the hook may take the key, else the default button is pressed), a
// double click, a bar scrolled (the hook may change the position it takes),
// an up-down step, the close box or Escape. With a hook the dialog ends only
// when the program says so (dialog_end); without one it behaves as a
// declared dialog (a push button ends a modal dialog, a modeless one posts).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/graphics.h"

namespace gui {

// push: a push button (place_default: the default button); check, radio
// (consecutive radio buttons form one group), group (a group box drawn
// round the rectangle), edit (place_multiline: several lines), list (a list
// box; place_multi_select: several entries), combo (place_editable: its
// text typed), label, frame (a rectangle outlined in rgb), rectangle
// (filled with rgb), scroll_bar, track_bar, progress_bar, up_down (stepping
// the edit `buddy`, or alone with its position), picture (a push button
// showing `picture`), grid (`rows` rows of text cells, a column for each
// of `entries`, their texts the headers; its cells are read and written
// with dialogs.h's grid routines, and in a modeless dialog a cell the user
// changes posts msg_field_changed with the cell, as a declared grid does).
enum class PlacedKind {
  push,
  check,
  radio,
  group,
  edit,
  list,
  combo,
  label,
  frame,
  rectangle,
  scroll_bar,
  track_bar,
  progress_bar,
  up_down,
  picture,
  grid
};

// Flags of a placed control.
inline constexpr unsigned place_default = 1u << 0;
inline constexpr unsigned place_multiline = 1u << 1;
inline constexpr unsigned place_multi_select = 1u << 2;
inline constexpr unsigned place_align_right = 1u << 3;   // labels, edits, buttons
inline constexpr unsigned place_align_centre = 1u << 4;  // labels, edits, buttons
inline constexpr unsigned place_vertical = 1u << 5;      // bars and up-downs (else horizontal)
inline constexpr unsigned place_disabled = 1u << 6;
inline constexpr unsigned place_hidden = 1u << 7;
inline constexpr unsigned place_editable = 1u << 8;     // combo
inline constexpr unsigned place_want_return = 1u << 9;  // a multi-line edit takes Enter as a line end
inline constexpr unsigned place_ticks = 1u << 10;       // track bar: tick marks every `step`

// The style a control's text takes over the dialog's font, whose face and
// size stay (the dialog's units are those of its font).
struct PlacedFont {
  bool bold = false, italic = false, underline = false;
};

struct PlacedControl {
  int id = 0;
  PlacedKind kind = PlacedKind::push;
  int x = 0, y = 0, width = 0, height = 0;  // pixels of the dialog's content
  std::string text{};
  unsigned flags = 0;
  std::vector<std::string> entries{};  // list and combo
  // Bars and up-downs: range, position and step (the page of track and
  // scroll bars); check: 1 ticked; radio: 1 marked; list and combo: the
  // current entry from 1 (0 none).
  int low = 0, high = 100, value = 0, step = 1;
  int rgb = -1;   // frame and rectangle: 24-bit RRGGBB (-1 black)
  Image picture{};  // picture button
  int buddy = 0;  // up-down: the identifier of the edit it steps (0 alone)
  int rows = 0;   // grid
  PlacedFont font{};
};

// The notes of a hook.
enum class Note { clicked, changed, focus_lost, enter, double_clicked, scrolled, spun, close };

// Scroll codes of Note::scrolled (a bar's action).
inline constexpr int scroll_line_up = 0, scroll_line_down = 1, scroll_page_up = 2, scroll_page_down = 3,
                     scroll_thumb_position = 4, scroll_thumb_track = 5, scroll_top = 6, scroll_bottom = 7;

struct ControlNote {
  int dialog = 0;  // the dialog's number
  int id = 0;      // the control's identifier (0 for close)
  Note note = Note::clicked;
  int code = 0;   // scrolled: the scroll code; spun: +1 up (or right), -1 down
  int value = 0;  // scrolled: the position the bar goes to (the hook may change it)
  int row = 0, column = 0;  // changed in a grid: the cell (from 1)
};
// True when the program handled the note (for enter: the key is taken and
// the default button is not pressed).
using NoteHook = std::function<bool(ControlNote&)>;

struct PlacedDialog {
  int number = 0;
  std::string caption{};
  int width = 0, height = 0;  // the content in pixels
  std::vector<PlacedControl> controls{};
  NoteHook notify{};
};

// Builds the dialog and makes it current, as dialog_load does (a dialog of
// the same number is replaced). It belongs to the current window.
void placed_dialog_load(const PlacedDialog& decl);
// Ends the current dialog: a modal one returns result from
// dialog_show_modal; a modeless one is hidden (it stays loaded).
void dialog_end(int result);
// Presses the current dialog's default button, else its OK (identifier 1), as
// Enter does.
void dialog_press_default();
// Puts the current dialog's content at (x, y) pixels of its window's
// content (its owner), or of the screen when it has none.
void dialog_place(int x, int y);
// The content's top-left on the screen.
struct ScreenPoint {
  int x = 0, y = 0;
};
ScreenPoint dialog_screen_position();
// The average character width and the height of the dialogs' font, in
// pixels (the base of dialog units).
struct FontUnits {
  int x = 0, y = 0;
};
FontUnits dialog_font_units();
// What a placed control's text takes in the dialogs' font with its style,
// in pixels: the width of its longest line (a radio button's or check box's
// with its mark), 0 for kinds whose text is no caption of theirs (edits,
// lists, frames...).
int placed_text_width(const PlacedControl& control);
// The height of one line of the dialogs' font.
int placed_line_height();
// The width a dialog's content needs for the window manager to show its
// caption whole in the title bar, beside the window's icon and buttons.
int placed_caption_width(std::string_view caption);
// Runs a routine once the events now waiting have been served (a deferred
// call of a control's routine).
void call_soon(std::function<void()> routine);

// Lists (list boxes; positions from 1, 0 none).
void list_put_entries(int id, std::span<const std::string> entries);
int list_count(int id);
std::string list_entry_text(int id, int position);
// The current entry (a list of one selection: the selected one).
void list_put_current(int id, int position);
int list_current(int id);
// Selection of a list of several: one entry, or every entry for position 0.
void list_put_selected(int id, int position, bool on);
bool list_selected(int id, int position);

// Positions of track bars, progress bars, scroll bars and lone up-downs,
// held in their range.
void position_put(int id, int value);
int position(int id);
void position_range(int id, int low, int high);
// The page of track and scroll bars.
void position_step(int id, int step);

// True when the current dialog has a control of that identifier.
bool control_exists(int id);
// The text of any control: edits of one or several lines, labels, buttons,
// group boxes, a combo's text.
std::string control_text(int id);
void control_put_text(int id, std::string_view text);
// Check boxes and radio buttons: ticked or marked (marking a radio button
// unmarks the others of its group).
bool control_checked(int id);
void control_put_checked(int id, bool on);
// A picture button's image.
void control_put_picture(int id, const Image& picture);
// Shown or hidden; focus; an edit's selection (length -1: to the end) with
// the caret after it.
void control_show(int id, bool on);
bool control_shown(int id);
// The focus to a control (its dialog made the active window).
void control_focus(int id);
int control_focused();  // the identifier of the control with the focus (0 none)
void edit_select(int id, int start, int length);
struct TextSelection {
  int start = 0, length = 0, caret = 0;
};
TextSelection edit_selection(int id);

}  // namespace gui
