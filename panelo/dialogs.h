// Dialogs built from arrays of item records: the record of one control
// (kind, place in dialog units, texts, value, limits, list entries, flags,
// procedures), set_dialog_item with its defaults per kind, and the value
// scanners that the numeric edit items get as their procedures (typing
// checks, spinner steps, range checks with their messages).
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "panelo/records.h"

namespace panelo {

// Item kinds.
inline constexpr int DLG_OK = 1, DLG_CANCEL = 2, DLG_ABORT = 3, DLG_RETRY = 4, DLG_IGNORE = 5, DLG_YES = 6,
                     DLG_NO = 7, DLG_GROUPBOX = 8, DLG_PUSHBUTTON = 9, DLG_DEFPUSHBUTTON = 10,
                     DLG_RADIOBUTTON = 11, DLG_CHECKBOX = 12, DLG_EDIT = 15, DLG_LISTBOX = 16, DLG_COMBOBOX = 17,
                     DLG_STATIC = 20, DLG_FRAME = 21, DLG_RECTANGLE = 22, DLG_UPDOWN = 23, DLG_TRACKBAR = 24,
                     DLG_PROGRESS = 25, DLG_SCROLLBAR = 26, DLG_SPREADSHEET = 27;
// Layout codes of x and y.
inline constexpr int DLG_NEW_COLUMN = -3, DLG_BELOW = -2, DLG_NEXT_TO = -1, DLG_AUTO = -4;
// Item flags (the high half of set_dialog_item's flags).
inline constexpr std::uint32_t DLG_SEPARATE = 0x8000, DLG_RIGHT = 0x10000, DLG_CENTER = 0x20000,
                               DLG_GRAY = 0x40000, DLG_LEFT = 0x80000, DLG_LEFTTEXT = 0x100000,
                               DLG_DEFAULT = 0x400000, DLG_HORIZONTAL = 0x800000, DLG_DISABLED = 0x1000000,
                               DLG_ENABLED = 0x2000000, DLG_HIDDEN = 0x4000000, DLG_SHOWN = 0x8000000,
                               DLG_MULTILINE = 0x10000000, DLG_FOCUS = 0x20000000, DLG_IN_GROUP = 0x40000000,
                               DLG_DBLCLK_DEFAULT = 0x80000000;
// Value kinds; DLG_SPINNER adds an up-down beside the edit.
inline constexpr int DLG_INTEGER = 1, DLG_HEX = 2, DLG_REAL = 0x10, DLG_DOUBLE = 0x20, DLG_CHARACTER = 0x40,
                     DLG_OWN_CHECK = 0x80, DLG_SPINNER = 0x10000;
// Events of an item procedure: spin steps 0x200..0x3FF (the low 9 bits the
// signed count), start, typing, Enter or focus lost, the value accepted, a
// double click (or-ed in), Enter in a multi-line edit; a bar's scroll code
// is 0..8.
inline constexpr int DLG_SPIN = 0x200, DLG_INIT = 0x400, DLG_CHANGED = 0x800, DLG_ENTERED = 0x1000,
                     DLG_ACCEPTED = 0x2000, DLG_DOUBLE_CLICK = 0x8000, DLG_RETURN = 0x10000;
// Events of a dialog's event procedure.
inline constexpr int event_dialog_closing = 0x409;

// Window styles of the controls.
inline constexpr std::uint32_t WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
                               WS_BORDER = 0x00800000, WS_VSCROLL = 0x00200000, WS_GROUP = 0x00020000,
                               WS_TABSTOP = 0x00010000;
inline constexpr std::uint32_t BS_PUSHBUTTON = 0, BS_DEFPUSHBUTTON = 1, BS_AUTOCHECKBOX = 3, BS_GROUPBOX = 7,
                               BS_AUTORADIOBUTTON = 9, BS_LEFTTEXT = 0x20, BS_ICON = 0x40, BS_BITMAP = 0x80,
                               BS_LEFT = 0x100, BS_RIGHT = 0x200, BS_CENTER = 0x300, BS_MULTILINE = 0x2000;
inline constexpr std::uint32_t ES_LEFT = 0, ES_CENTER = 1, ES_RIGHT = 2, ES_MULTILINE = 4, ES_AUTOHSCROLL = 0x80,
                               ES_WANTRETURN = 0x1000;
inline constexpr std::uint32_t SS_LEFT = 0, SS_CENTER = 1, SS_RIGHT = 2, SS_BLACKRECT = 4, SS_GRAYRECT = 5,
                               SS_WHITERECT = 6, SS_BLACKFRAME = 7, SS_GRAYFRAME = 8, SS_WHITEFRAME = 9;
inline constexpr std::uint32_t LBS_NOTIFY = 1, CBS_DROPDOWN = 2, UDS_ARROWKEYS = 0x20, UDS_HORZ = 0x40,
                               TBS_AUTOTICKS = 1, SBS_HORZ = 0;

struct dialog_t;
// An item procedure: (dialog window, the items, the 1-based item number);
// true accepts.
using DialogProc = bool (*)(int window, std::span<dialog_t> items, int number);

struct dialog_t {
  double double_value = 0;
  double double_max = std::numeric_limits<double>::max();
  double double_min = -std::numeric_limits<double>::max();
  double double_step = 1.0;
  int item_type = DLG_PUSHBUTTON;
  std::uint32_t style = 0;
  std::uint32_t flags = 0;
  int value_kind = 0;
  int id = 0;
  int number = 0;
  int class_atom = 0;
  int x = DLG_AUTO, y = DLG_AUTO;
  int width = 0, height = 0;
  int text_length = 0;
  int list_entry_size = 0;
  int list_count = 0;
  int list_stride = 0;
  std::vector<char> list_text;    // list_count slots of list_entry_size bytes, each terminated
  std::vector<int> selection;     // list boxes: 1 = entry selected
  int value = 0;
  float real_value = 0;
  int int_max = 2147483647;
  int int_min = -2147483647;
  int int_step = 1;
  float real_max = std::numeric_limits<float>::max();
  float real_min = -std::numeric_limits<float>::max();
  float real_step = 1.0f;
  int event = DLG_INIT;
  int busy = 0;
  DialogProc procedure = nullptr;
  DialogProc after_procedure = nullptr;
  std::uint32_t tag = 0;
  int font = 0;
  int back_brush = 0;
  std::uint32_t back_color = 0;
  std::uint32_t text_color = 0;
  int image = 0;
  int has_bound_text = 0;
  std::string* bound_text = nullptr;  // the program's variable; must outlive the dialog
  int bound_text_length = 0;
  std::string text = std::string(128, ' ');
  std::string value_text = std::string(256, ' ');
  std::string format = std::string(16, ' ');
};

// The optional arguments of set_dialog_item, in the call's order.
struct DialogItemOptions {
  std::optional<int> item_type{};
  std::optional<std::uint32_t> flags{};
  std::optional<std::string_view> text{}, value_text{};
  std::optional<int> id{}, value{}, x{}, y{}, width{}, height{};
  std::optional<std::vector<std::string>> list{};
  DialogProc procedure = nullptr;
  std::optional<int> font{}, value_kind{}, int_max{}, int_min{}, int_step{};
  std::optional<float> real_value{}, real_max{}, real_min{}, real_step{};
  std::optional<double> double_value{}, double_max{}, double_min{}, double_step{};
  std::optional<std::string_view> format{};
  std::optional<int> back_brush{};
  std::optional<std::uint32_t> text_color{};
  std::optional<int> icon{}, bitmap{};
  std::optional<std::uint32_t> style{};
  std::string* bound_text = nullptr;
  std::optional<bool> modify{};
};
void set_dialog_item(dialog_t& item, const DialogItemOptions& options = {}, int* stat = nullptr);
// Value kind, and for the kinds with a scanner its procedure and format
// (the given one, else the kind's default).
void set_dialog_item_custom(dialog_t& item, int value_kind, std::optional<std::string_view> format = std::nullopt);
// With a value kind other than 0: its scanner, and a given procedure as
// the item's own (an own check) or run after the scanner; true. Without:
// a given procedure is the item's own; false.
bool set_item_procedures(dialog_t& item, std::optional<int> value_kind, std::optional<std::string_view> format,
                         DialogProc procedure);
// The item's list copy from the texts (list boxes also get their
// selection flags); false when there is no list.
bool set_list_box(std::span<const std::string> list, dialog_t& item, int* stat = nullptr);
// Entry k (1-based) of the item's list copy.
std::string list_entry(const dialog_t& item, int k);
void pn_set_spreadsheet_c(dialog_t& item, std::string& text);

// ---------------------------------------------------------------- scanners

bool dlg_scan_integer(int window, std::span<dialog_t> items, int number);
bool dlg_scan_hex(int window, std::span<dialog_t> items, int number);
bool dlg_scan_real(int window, std::span<dialog_t> items, int number);
bool dlg_scan_double(int window, std::span<dialog_t> items, int number);
bool dlg_scan_character(int window, std::span<dialog_t> items, int number);
// The range checks of a read value (read_status 0 when it read).
bool check_integer_range(int window, int read_status, dialog_t& item, long long number);
bool check_real_range(int window, int read_status, dialog_t& item, double number);
bool check_double_range(int window, int read_status, dialog_t& item, double number);
// True when value_text up to text_length is the start of a real number.
bool real_syntax_ok(const dialog_t& item);
// The signed step of a spin event (-256 .. 255).
int updown_increment(int event);
// How often the scanners have beeped (tests).
int scanner_beep_count();

}  // namespace panelo

// ---------------------------------------------------------------- layout

namespace panelo {

// The layout's margin and gap, in dialog units.
inline constexpr int DLG_MARGIN = 7, DLG_GAP = 4;
struct DialogExtent {
  int width = 0, height = 0;
};
// Numbers the items, places those without an explicit position (rows
// downwards, new columns, automatic group boxes grown round their
// members) and writes the places back into the records; the extent of
// the dialog (width and height given win). An item never set is reported
// (stat 0x10000 with stat) and still laid out.
DialogExtent layout_dialog(std::span<dialog_t> items, std::optional<int> width = std::nullopt,
                           std::optional<int> height = std::nullopt, int* stat = nullptr);
// Dialog units to pixels for the base units (average character width and
// height of the dialog's font): x * base_x / 4, y * base_y / 8.
Rect dialog_units_to_pixels(const Rect& units, int base_x, int base_y);

}  // namespace panelo

// ---------------------------------------------------------------- values

namespace panelo {

// The item: item_number when given, else the first with the identifier,
// else item 1; its values copied to the outputs given.
struct DialogValueOptions {
  std::optional<int> item_number{}, id{};
  std::string* value_text = nullptr;  // keeps its length
  int* value = nullptr;
  float* real_value = nullptr;
  double* double_value = nullptr;
  std::span<int> list_select{};  // list boxes: as many flags as both hold
  bool want_list = false;        // list_select given (it may be empty)
};
void get_dialog_value(std::span<const dialog_t> items, const DialogValueOptions& options, int* stat = nullptr);
int get_dialog_integer(std::span<const dialog_t> items, std::optional<int> item_number, std::optional<int> id = {},
                       int* stat = nullptr);
float get_dialog_real(std::span<const dialog_t> items, std::optional<int> item_number, std::optional<int> id = {},
                      int* stat = nullptr);
double get_dialog_double(std::span<const dialog_t> items, std::optional<int> item_number,
                         std::optional<int> id = {}, int* stat = nullptr);
std::string get_dialog_text(std::span<const dialog_t> items, std::optional<int> item_number,
                            std::optional<int> id = {}, int* stat = nullptr);

// The changes of update_dialog_item_s (the window, flags and state apart).
struct DialogUpdateOptions {
  std::optional<int> window{};
  std::optional<std::uint32_t> flags{};
  std::optional<std::string_view> text{}, value_text{};
  std::optional<int> value{};
  std::optional<std::vector<std::string>> list{};
  DialogProc procedure = nullptr;
  std::optional<int> font{}, value_kind{}, int_max{}, int_min{}, int_step{};
  std::optional<float> real_value{}, real_max{}, real_min{}, real_step{};
  std::optional<double> double_value{}, double_max{}, double_min{}, double_step{};
  std::optional<std::string_view> format{};
  std::optional<int> back_brush{};
  std::optional<std::uint32_t> text_color{};
  std::optional<int> icon{}, bitmap{};
  std::optional<std::uint32_t> state{};
  std::optional<int> dialog_window{};
};
// Stores the changes in the record (a state also in its style and flags)
// and, with a dialog window, refreshes the shown control.
void update_dialog_item_s(dialog_t& item, const DialogUpdateOptions& options = {}, int* stat = nullptr);
// The item found as get_dialog_value finds it (state and the second
// window are not taken).
void update_dialog_item_a(std::span<dialog_t> items, std::optional<int> item_number, std::optional<int> id,
                          DialogUpdateOptions options = {}, int* stat = nullptr);
// Refreshes the item's control in the shown dialog.
bool c_update_dialog_item(dialog_t& item, int window, std::uint32_t state, int* stat = nullptr);

}  // namespace panelo
