// Showing dialogs made of item records: the records laid out in dialog
// units, turned into platform/gui's placed controls in pixels, the dialog
// placed over its parent, shown modal or modeless with the dialog
// procedure as its hook; the list of modeless dialogs.
#include "panelo/dialogs_shown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "panelo/boxes.h"
#include "panelo/errors.h"
#include "panelo/paint_fonts.h"
#include "panelo/paint_objects.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/gui.h"
#include "platform/gui/placed_dialogs.h"

namespace panelo {

// The first ModelessIndex entries are the open modeless dialogs in the order they were added; the
// slots behind them hold 0. ModelessAllocated is the size of the vector.
std::vector<int> Modeless;
int ModelessIndex = 0;
int ModelessAllocated = 0;
int CurrentModeless = 0;

// Grows by 16 slots when full: the 17th dialog brings the size to 32. Windows are not checked for
// being listed already.
void NewModeless(int window) {
  if (ModelessIndex >= ModelessAllocated) {
    ModelessAllocated += 16;
    Modeless.resize(static_cast<std::size_t>(ModelessAllocated), 0);
  }
  Modeless[static_cast<std::size_t>(ModelessIndex++)] = window;
}

// Searches the used part only, so the zeros in spare slots do not count as a window.
bool FindModeless(int window) {
  return std::find(Modeless.begin(), Modeless.begin() + ModelessIndex, window) != Modeless.begin() + ModelessIndex;
}

void DeleteModeless(int window) {
  auto end = Modeless.begin() + ModelessIndex;
  auto it = std::find(Modeless.begin(), end, window);
  if (it == end) return;
  // Closes the gap and keeps the order: removing 7 from 5, 7, 9 leaves 5, 9 and a cleared slot.
  std::move(it + 1, end, it);
  Modeless[static_cast<std::size_t>(--ModelessIndex)] = 0;
  if (CurrentModeless == window) CurrentModeless = 0;
}

// A given style replaces the default as a whole, except for DS_SETFONT, which follows the font
// argument either way.
std::uint32_t dialog_style(bool modeless, std::optional<std::uint32_t> style, bool font) {
  std::uint32_t s = style.value_or(modeless ? dialog_style_modeless : dialog_style_modal);
  return font ? s | DS_SETFONT : s & ~DS_SETFONT;
}

// Gives the place in dialog units, where four units make base_x pixels across and eight make
// base_y pixels down. A portion goes before a plain coordinate. A quarter of an area 800 pixels
// wide from 0 is pixel 200, which with base_x 8 gives 100 units.
DialogPlace dialog_header_place(const Rect& area, std::optional<float> x_portion, std::optional<float> y_portion,
                                std::optional<int> x, std::optional<int> y, int base_x, int base_y) {
  DialogPlace p;
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (x_portion) p.x = (static_cast<int>(static_cast<float>(w) * *x_portion) + area.left) * 4 / base_x;
  else
    p.x = x.value_or(0);
  if (y_portion) p.y = (static_cast<int>(static_cast<float>(h) * *y_portion) + area.top) * 8 / base_y;
  else
    p.y = y.value_or(0);
  return p;
}

namespace {

// Only counted up, so a window number does not come back and a postponed call for a closed dialog
// cannot reach a newer one.
int next_dialog = 0;

// Frames and rectangles: black, grey or white by their static style.
int static_colour(std::uint32_t style) {
  // The low five bits of a static control's style hold its kind; the other bits have to be masked
  // off before comparing.
  switch (style & 0x1F) {
    case SS_GRAYRECT:
    case SS_GRAYFRAME: return 0x808080;
    case SS_WHITERECT:
    case SS_WHITEFRAME: return 0xFFFFFF;
    default: return 0x000000;
  }
}

unsigned text_alignment(std::uint32_t style, int kind) {
  if (kind == DLG_STATIC) {
    const std::uint32_t a = style & 0x3;
    return a == SS_RIGHT ? gui::place_align_right : a == SS_CENTER ? gui::place_align_centre : 0u;
  }
  if (kind == DLG_EDIT) {
    const std::uint32_t a = style & 0x3;
    return a == ES_RIGHT ? gui::place_align_right : a == ES_CENTER ? gui::place_align_centre : 0u;
  }
  // For buttons BS_CENTER is both alignment bits together, so it serves as the mask as well as one
  // of the values.
  const std::uint32_t a = style & BS_CENTER;
  return a == BS_RIGHT ? gui::place_align_right : a == BS_CENTER ? gui::place_align_centre : 0u;
}

inline constexpr std::uint32_t LBS_MULTIPLESEL = 0x8, LBS_EXTENDEDSEL = 0x800, TBS_VERT = 0x2, PBS_VERTICAL = 0x4,
                               SBS_VERT = 0x1;

// The control of one record, in pixels; false for a record that makes none.
bool placed_of(const dialog_t& item, int base_x, int base_y, gui::PlacedControl& c) {
  // Both corners are converted and the size is taken from the difference. Records that share an
  // edge in dialog units thus share it in pixels, whatever the rounding.
  const Rect px = dialog_units_to_pixels(Rect{item.x, item.y, item.x + item.width, item.y + item.height}, base_x,
                                         base_y);
  c.id = item.id;
  c.x = px.left;
  c.y = px.top;
  c.width = px.right - px.left;
  c.height = px.bottom - px.top;
  c.text = unpadded_text(item.text);
  if (item.style & WS_DISABLED) c.flags |= gui::place_disabled;
  if (!(item.style & WS_VISIBLE)) c.flags |= gui::place_hidden;
  c.flags |= text_alignment(item.style, item.item_type);
  c.low = item.int_min;
  c.high = item.int_max;
  c.value = item.value;
  c.step = item.int_step;
  FontData font;
  int font_stat = 0;  // a font the layer does not know leaves the dialog's
  if (item.font != 0 && get_font_data(item.font, nullptr, font, &font_stat))
    c.font = {font.bold != 0, font.italic != 0, font.underline != 0};
  const int k = item.item_type;
  if ((k >= DLG_OK && k <= DLG_NO) || k == DLG_PUSHBUTTON || k == DLG_DEFPUSHBUTTON) {
    c.kind = gui::PlacedKind::push;
    // The default mark comes from the button kind in the style's low four bits, not from the item
    // type.
    if ((item.style & 0xF) == BS_DEFPUSHBUTTON) c.flags |= gui::place_default;
    // The button becomes a picture only if its image has a target; otherwise it stays a push
    // button with its text.
    if ((item.style & (BS_ICON | BS_BITMAP)) && item.image != 0)
      if (const int t = bitmap_target(item.image)) {
        c.kind = gui::PlacedKind::picture;
        c.picture = gui::grab(t);
      }
    return true;
  }
  switch (k) {
    case DLG_GROUPBOX: c.kind = gui::PlacedKind::group; return true;
    case DLG_RADIOBUTTON: c.kind = gui::PlacedKind::radio; return true;
    case DLG_CHECKBOX: c.kind = gui::PlacedKind::check; return true;
    case DLG_EDIT:
      c.kind = gui::PlacedKind::edit;
      // Right-aligned one-line edits carry ES_MULTILINE too: the flag decides.
      if (item.flags & DLG_MULTILINE) c.flags |= gui::place_multiline;
      c.text.clear();  // the start puts the value in
      return true;
    case DLG_LISTBOX:
      c.kind = gui::PlacedKind::list;
      if (item.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) c.flags |= gui::place_multi_select;
      return true;
    case DLG_COMBOBOX:
      c.kind = gui::PlacedKind::combo;
      if ((item.style & 0x3) != 0x3) c.flags |= gui::place_editable;  // not a drop-down list
      // A combo box's height in a dialog includes its dropped list, so it is limited to 12 units:
      // 24 pixels with base_y 16.
      c.height = std::min(c.height, 12 * base_y / 8);                 // the closed box
      return true;
    case DLG_STATIC: c.kind = gui::PlacedKind::label; return true;
    case DLG_FRAME:
    case DLG_RECTANGLE:
      c.kind = k == DLG_FRAME ? gui::PlacedKind::frame : gui::PlacedKind::rectangle;
      c.rgb = static_colour(item.style);
      c.text.clear();
      return true;
    case DLG_UPDOWN:
      c.kind = gui::PlacedKind::up_down;
      if (!(item.style & UDS_HORZ)) c.flags |= gui::place_vertical;
      return true;
    case DLG_TRACKBAR:
      c.kind = gui::PlacedKind::track_bar;
      if (item.style & TBS_VERT) c.flags |= gui::place_vertical;
      if (item.style & TBS_AUTOTICKS) c.flags |= gui::place_ticks;
      return true;
    case DLG_PROGRESS:
      c.kind = gui::PlacedKind::progress_bar;
      if (item.style & PBS_VERTICAL) c.flags |= gui::place_vertical;
      return true;
    case DLG_SCROLLBAR:
      c.kind = gui::PlacedKind::scroll_bar;
      if (item.style & SBS_VERT) c.flags |= gui::place_vertical;
      return true;
    case DLG_SPREADSHEET:
      // Its style is the program's own: shown unless flagged hidden. A
      // column for each list entry (the headers), as many rows as value.
      c.kind = gui::PlacedKind::grid;
      // The hidden mark set above came from WS_VISIBLE, which means nothing in a spreadsheet's own
      // style, so it is taken back and decided by the flag.
      c.flags &= ~gui::place_hidden;
      if (item.flags & DLG_HIDDEN) c.flags |= gui::place_hidden;
      for (int e = 1; e <= item.list_count; ++e) c.entries.push_back(list_entry(item, e));
      // A negative value gives no rows. put_cells fills the cells later, when the dialog starts.
      c.rows = std::max(0, item.value);
      c.text.clear();
      return true;
    default: return false;  // unknown kinds make no control
  }
}

// The up-down of a spinner edit, beside it on its right (or, horizontal,
// as wide): identifier id + 0x4000, range 0..32767, position 0.
gui::PlacedControl spinner_of(const dialog_t& item, const gui::PlacedControl& edit) {
  gui::PlacedControl u;
  u.id = item.id + 0x4000;
  u.kind = gui::PlacedKind::up_down;
  // Three quarters of the edit's height, but at least 12 pixels: a height of 24 gives 18, a height
  // of 10 gives 12.
  const int w = std::max(12, edit.height * 3 / 4);
  u.x = edit.x + edit.width;
  u.y = edit.y;
  u.width = w;
  u.height = edit.height;
  u.flags = (item.flags & DLG_HORIZONTAL) ? 0u : gui::place_vertical;
  // The spinner is hidden or disabled along with its edit.
  u.flags |= edit.flags & (gui::place_hidden | gui::place_disabled);
  u.low = 0;
  u.high = 32767;
  u.buddy = item.id;
  return u;
}

// The placed dialog of the records (already laid out), in pixels, its
// texts made whole; the records without an identifier are given theirs.
gui::PlacedDialog placed_dialog_of(std::span<dialog_t> items, const DialogExtent& extent, std::string_view title,
                                   const gui::FontUnits& u) {
  gui::PlacedDialog d;
  d.caption = unpadded_text(title);
  const Rect size = dialog_units_to_pixels(Rect{0, 0, extent.width, extent.height}, u.x, u.y);
  d.width = size.right;
  d.height = size.bottom;
  for (std::size_t i = 0; i < items.size(); ++i) {
    dialog_t& item = items[i];
    // Stored in the caller's record, so that FindDialogID can match the control's notes to it
    // later. The first record gets 1025. Separate records are numbered too, before they are
    // skipped.
    if (item.id == 0) item.id = 1024 + static_cast<int>(i) + 1;
    if (item.flags & DLG_SEPARATE) continue;
    gui::PlacedControl c;
    if (!placed_of(item, u.x, u.y, c)) continue;
    d.controls.push_back(c);
    // The up-down follows its edit directly and takes its place and height from the control just
    // built.
    if (item.item_type == DLG_EDIT && (item.value_kind & DLG_SPINNER)) d.controls.push_back(spinner_of(item, c));
  }
  fit_placed_texts(d, layer_text_measure(u.x));
  return d;
}

// Builds and shows the dialog of the records (already laid out).
int show_dialog(std::span<dialog_t> items, const DialogExtent& extent, int parent, const DialogPlace& place,
                std::string_view title, bool modeless, EventProc event_proc, int back_brush, std::uint32_t text_color,
                int* stat) {
  // Builds the controls, sets up the window's data, loads and places the dialog, fills it and then
  // shows it. A modal call returns the closing result, a modeless one the window number; 0 is
  // returned if there is no window data.
  const gui::FontUnits u = gui::dialog_font_units();
  const int window = dialog_window_base + next_dialog++;
  gui::PlacedDialog d = placed_dialog_of(items, extent, title, u);
  d.number = window;
  // The hook holds the window number alone, and dialog_procedure finds the records through it with
  // each note.
  d.notify = [window](gui::ControlNote& n) { return dialog_procedure(window, n); };

  // Each way out below restores the waiter saved here; a new return has to do the same.
  const int saved = save_waiter();
  WindowData* data = NewWindowData(window);
  if (!data) {
    PaneloStat1(stat, "Panelo Error: No dialog windowdata", code_no_system_error);
    restore_waiter(saved);
    return 0;
  }
  data->item_count = static_cast<int>(items.size());
  // The records are not copied: this pointer and the span below refer to the caller's array, which
  // for a modeless dialog must live on after this function returns.
  data->dialog = items.data();
  data->event_proc = event_proc;
  data->flags |= 0x20;  // made by the layer
  // A zero brush or colour means none was given and leaves what the window data already holds.
  if (back_brush) data->back_brush = back_brush;
  if (text_color) data->text_color = text_color;

  const int before = gui::current_window();
  const int owner = parent - 1;  // the layer's handle of the parent window
  if (owner != before) gui::select_window(owner);
  gui::placed_dialog_load(d);
  if (owner != before) gui::select_window(before);
  // Turns the dialog units from dialog_header_place back into pixels: 100 units with a base of 8
  // are 200 pixels.
  gui::dialog_place(place.x * u.x / 4, place.y * u.y / 8);

  // Registered before start_dialog, which looks the entry up and does nothing without it. The
  // controls are filled before the dialog is shown.
  ShownDialog& shown = register_shown_dialog(window);
  shown.items = items;
  shown.modeless = modeless;
  shown.event_proc = event_proc;
  start_dialog(window);
  // Item and event procedures run by the start may have selected another dialog, so this one is
  // selected again before it is shown.
  gui::dialog_select(window);
  if (modeless) {
    gui::dialog_show_modeless();
    NewModeless(window);
    CurrentModeless = window;
    restore_waiter(saved);
    return window;
  }
  // Returns once end_dialog has ended the dialog. Entry, dialog and window data are then removed
  // here, while for a modeless dialog end_dialog does that itself.
  const int result = gui::dialog_show_modal();
  forget_shown_dialog(window);
  gui::dialog_unload(window);
  DeleteWindowData(window);
  restore_waiter(saved);
  return result;
}

// A record whose tag differs from dialog_t_tag has not been set up as a dialog item.
bool never_set(const dialog_t& item) { return item.tag != dialog_t_tag; }

}  // namespace

// Builds the placed dialog without showing it, so the width is the one it has after its texts are
// fitted. The records must be laid out already, and those without an identifier receive one here
// too.
int dialog_shown_width(std::span<dialog_t> items, const DialogExtent& extent, std::string_view title) {
  return placed_dialog_of(items, extent, title, gui::dialog_font_units()).width;
}

int dialog_box(std::span<dialog_t> items, const DialogBoxOptions& o, int* stat) {
  int layout_stat = 0;
  // Layout reports into a status of its own, so a value already in the caller's stat is not taken
  // for a layout error.
  const DialogExtent extent = layout_dialog(items, o.width, o.height, stat ? &layout_stat : nullptr);
  if (stat && layout_stat != 0) {
    *stat = layout_stat;
    return 0;  // no template is written while stat holds an error
  }
  const int parent = o.parent.value_or(get_main_hwnd());
  const gui::FontUnits u = gui::dialog_font_units();
  Rect area{};
  // The parent's rectangle is needed only for portions; plain coordinates do not use the area.
  if (o.x_portion || o.y_portion) area = GetWindowRectangle(parent);
  const DialogPlace place = dialog_header_place(area, o.x_portion, o.y_portion, o.x, o.y, u.x, u.y);
  return show_dialog(items, extent, parent, place, o.title.value_or(""), o.modeless.value_or(false),
                     o.event_procedure, o.back_brush.value_or(0), o.text_color.value_or(0u), stat);
}

int dialog_one_item(dialog_t& item, const DialogOneItemOptions& o, int* stat) {
  // Unlike dialog_box, this returns at once if stat already holds an error on entry.
  if (stat && *stat != 0) return 0;
  if (never_set(item)) {
    panelo_error2(stat, "Dialog_t item passed to DIALOG_ONE_ITEM was never initialized by SET_DIALOG_ITEM");
    if (stat) return 0;
  }
  item.number = 1;
  item.event = DLG_INIT;
  // The one control fills the whole dialog: it sits at the origin and its own width and height
  // become the dialog's extent below.
  item.x = 0;
  item.y = 0;
  // Set here, so the numbering in placed_dialog_of, which would give 1025, does not apply.
  if (item.id == 0) item.id = 1024;
  const int parent = o.parent.value_or(get_main_hwnd());
  const gui::FontUnits u = gui::dialog_font_units();
  Rect area{};
  if (o.x_portion || o.y_portion) area = GetWindowRectangle(parent);
  const DialogPlace place = dialog_header_place(area, o.x_portion, o.y_portion, o.x, o.y, u.x, u.y);
  // The record is used in place as a span of one, and the dialog is modeless, so the item must
  // outlive this call.
  return show_dialog(std::span<dialog_t>(&item, 1), DialogExtent{item.width, item.height}, parent, place, "", true,
                     nullptr, o.back_brush.value_or(0), o.text_color.value_or(0u), stat);
}

}  // namespace panelo
