// Showing dialogs made of item records (dialog_box, dialog_one_item), the
// list of modeless dialogs, and the dialog procedure that puts the records
// into their controls, reads the controls back, calls the item procedures
// (or the value scanners) as the user clicks, types, scrolls, spins and
// leaves fields, and decides which buttons end the dialog.
//
// A dialog's window handle is the number it is loaded under in
// platform/gui (from dialog_window_base up), beside the windows' handles.
// The item array must outlive the dialog: the procedure works on the
// records in place.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "panelo/dialogs.h"
#include "panelo/records.h"
#include "platform/gui/placed_dialogs.h"

namespace panelo {

inline constexpr int dialog_window_base = 0x100000;

// What a placed dialog's texts take, in pixels: a control's text on one
// line (platform/gui's placed_text_width), a caption in the title bar, a
// line; the gap left after a text and the margin right of the last control.
struct TextMeasure {
  std::function<int(const gui::PlacedControl&)> text_width;
  std::function<int(std::string_view)> caption_width;
  int line_height = 0;
  int gap = 0, margin = 0;
};
// The layer's measure, gap and margin those of the dialog units of base_x.
TextMeasure layer_text_measure(int base_x);
// Every text of a dialog laid out from dialog units made whole: a label,
// radio button or check box narrower than its one line of text grows to
// it, and the controls of its row that stand over its text move right
// (what follows them on the row with them) to a gap past it; the group
// boxes and frames that held what moved grow round it; the dialog widens
// for what moved and for its caption. A label of two lines' height or more
// wraps and keeps its rectangle; hidden controls neither grow nor push. A
// dialog whose texts fit keeps its size and every rectangle.
void fit_placed_texts(gui::PlacedDialog& dialog, const TextMeasure& measure);

// The width in pixels the records (laid out, of that extent) are shown at,
// their texts and caption made whole: what a caller centring the dialog
// on a window takes.
int dialog_shown_width(std::span<dialog_t> items, const DialogExtent& extent, std::string_view title);

// Dialog styles: modeless (WS_POPUP, WS_VISIBLE, WS_CAPTION, WS_SYSMENU,
// DS_3DLOOK) and modal (WS_POPUP, WS_CAPTION, WS_SYSMENU, DS_MODALFRAME,
// DS_3DLOOK); DS_SETFONT with a font.
inline constexpr std::uint32_t dialog_style_modeless = 0x90C80004u, dialog_style_modal = 0x80C80084u,
                               DS_SETFONT = 0x40u;
// The given style, else the mode's, DS_SETFONT added with a font and
// removed without.
std::uint32_t dialog_style(bool modeless, std::optional<std::uint32_t> style, bool font);

// The optional arguments of dialog_box, in the call's order.
struct DialogBoxOptions {
  std::optional<std::string_view> title{};
  std::optional<int> parent{};
  std::optional<float> x_portion{}, y_portion{};
  std::optional<int> x{}, y{}, width{}, height{};
  std::optional<bool> modeless{};
  std::optional<int> font{};
  std::optional<std::uint32_t> style{};
  std::optional<int> back_brush{};
  std::optional<std::uint32_t> text_color{};
  EventProc event_procedure = nullptr;
};
// Lays the items out, shows the dialog and returns: modal, the identifier
// of the control that ended it (2 for the close box); modeless, its window
// handle; 0 when it could not be shown.
int dialog_box(std::span<dialog_t> items, const DialogBoxOptions& options = {}, int* stat = nullptr);

struct DialogOneItemOptions {
  std::optional<int> parent{};
  std::optional<float> x_portion{}, y_portion{};
  std::optional<int> x{}, y{};
  std::optional<int> back_brush{};
  std::optional<std::uint32_t> text_color{};
};
// One item shown as a modeless dialog of its own size at (0, 0) of the
// window's content; its window handle, 0 when not shown.
int dialog_one_item(dialog_t& item, const DialogOneItemOptions& options = {}, int* stat = nullptr);

// The header's place in dialog units: from the fractions of the parent's
// drawing area (pixels, turned into units by the base units), else x and
// y, else 0.
struct DialogPlace {
  int x = 0, y = 0;
};
DialogPlace dialog_header_place(const Rect& parent_area, std::optional<float> x_portion,
                                std::optional<float> y_portion, std::optional<int> x, std::optional<int> y,
                                int base_x, int base_y);

// The modeless dialogs shown, and the one active (0 none).
extern std::vector<int> Modeless;
extern int ModelessIndex;
extern int ModelessAllocated;
extern int CurrentModeless;
void NewModeless(int window);
bool FindModeless(int window);
void DeleteModeless(int window);

// ---------------------------------------------------------------- procedure

// 0-based index of the first item with the identifier, -1 when none; the
// same as a 1-based number, 0 when none.
int FindDialogID(std::span<const dialog_t> items, int id);
int c_find_dialog_id(std::span<const dialog_t> items, int id);
// Puts record index (0-based) into its control; update false at the
// dialog's start. True when it gave the control the focus.
bool init_dialog_item(int window, std::span<dialog_t> items, int index, bool update);
// Reads every control into its record; one control; writes a record's
// text into its control.
void set_dialog_data(int window, std::span<dialog_t> items);
void SetDialogItemData(int window, std::span<dialog_t> items, int index);
void SetDialogControlText(int window, std::span<dialog_t> items, int index);
// Calls item n's procedure (1-based) for the program, busy flag aside;
// false when it has none.
bool pn_call_dialog_proc(int window, std::span<dialog_t> items, int number);
// The items of a shown dialog (empty when the window is none).
std::span<dialog_t> dialog_items_of(int window);
// Ends a shown dialog as its closing buttons do (modal: with result).
void end_dialog(int window, int result);

// The shown dialogs' records (dialogs_procedure.cpp): the procedure's hook
// is started by dialog_box.
struct ShownDialog {
  int window = 0;
  std::span<dialog_t> items;
  bool modeless = false;
  bool starting = false;
  EventProc event_proc = nullptr;
};
ShownDialog& register_shown_dialog(int window);
ShownDialog* shown_dialog(int window);
void forget_shown_dialog(int window);
// The dialog start: every record into its control, event_dialog_ready.
void start_dialog(int window);
// The procedure: a note of the dialog's controls (true: handled).
bool dialog_procedure(int window, gui::ControlNote& note);

}  // namespace panelo
