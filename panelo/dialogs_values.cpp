// Reading a dialog's values out of its item records, by item number or
// identifier, and updating an item's record (values, texts, limits, list,
// procedures, image, enabled and shown state) with the shown control
// refreshed from it.
#include <algorithm>
#include <cstring>

#include "panelo/dialogs.h"
#include "panelo/dialogs_shown.h"
#include "panelo/errors.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/placed_dialogs.h"

namespace panelo {
namespace {

// 0-based index of the item, -1 (reported) when no item has the identifier.
template <class T>
int find_item(std::span<T> items, std::optional<int> item_number, std::optional<int> id, const char* who,
              int* stat) {
  // The item number wins over the identifier when both are given. It is 1-based, so number 3
  // yields index 2, and 0 or a number past the end is reported.
  if (item_number) {
    if (*item_number >= 1 && *item_number <= static_cast<int>(items.size())) return *item_number - 1;
    panelo_error2(stat, std::string("Can't find ID in ") + who);
    return -1;
  }
  if (id) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i].id == *id) return static_cast<int>(i);
    panelo_error2(stat, std::string("Can't find ID in ") + who);
    return -1;
  }
  // With neither given the first item is meant. An empty span yields -1 without a report, so stat
  // stays as it was.
  return items.empty() ? -1 : 0;
}

// Keeps the field a blank-padded text of exactly n characters: "OK" with n = 16 becomes "OK" and
// 14 blanks, and a longer text is cut.
void put_text(std::string& field, std::string_view text, std::size_t n) {
  field.assign(text.substr(0, n));
  field.resize(n, ' ');
}

}  // namespace

// Fills just the outputs the caller asked for. The list part comes last, so a failure there leaves
// the values before it already delivered.
void get_dialog_value(std::span<const dialog_t> items, const DialogValueOptions& o, int* stat) {
  const int k = find_item(items, o.item_number, o.id, "get_dialog_value", stat);
  if (k < 0) return;
  const dialog_t& it = items[static_cast<std::size_t>(k)];
  if (o.value_text) {
    // The caller's string size is its declared length; it must be taken before the text is
    // replaced and stays the same afterwards.
    const std::size_t n = o.value_text->size();
    put_text(*o.value_text, it.value_text, n);
  }
  if (o.value) *o.value = it.value;
  if (o.real_value) *o.real_value = it.real_value;
  if (o.double_value) *o.double_value = it.double_value;
  if (o.want_list || !o.list_select.empty()) {
    // Only the low 16 bits hold the type, so bits above them do not disturb the comparison.
    if ((it.item_type & 0xFFFF) != DLG_LISTBOX) {
      panelo_error2(stat, "The list_select argument to get_dialog_value only works with DLG_LISTBOX type.");
      return;
    }
    if (it.selection.empty()) {
      PaneloStat1(stat, "Dialog item has not been set", code_no_system_error);
      return;
    }
    // The shorter of the two lengths limits the copy. With 10 places and 4 selection entries, 4
    // are written and the other 6 keep their old contents.
    const std::size_t n = std::min(o.list_select.size(), it.selection.size());
    std::copy_n(it.selection.begin(), n, o.list_select.begin());
  }
}

// This and the next three getters go through get_dialog_value with one output set. On failure the
// starting value (0, or blanks) comes back, so only stat tells it from a real 0.
int get_dialog_integer(std::span<const dialog_t> items, std::optional<int> item_number, std::optional<int> id,
                       int* stat) {
  int v = 0;
  get_dialog_value(items, {.item_number = item_number, .id = id, .value = &v}, stat);
  return v;
}
float get_dialog_real(std::span<const dialog_t> items, std::optional<int> item_number, std::optional<int> id,
                      int* stat) {
  float v = 0;
  get_dialog_value(items, {.item_number = item_number, .id = id, .real_value = &v}, stat);
  return v;
}
double get_dialog_double(std::span<const dialog_t> items, std::optional<int> item_number, std::optional<int> id,
                         int* stat) {
  double v = 0;
  get_dialog_value(items, {.item_number = item_number, .id = id, .double_value = &v}, stat);
  return v;
}
std::string get_dialog_text(std::span<const dialog_t> items, std::optional<int> item_number, std::optional<int> id,
                            int* stat) {
  // The size given here is the length get_dialog_value fills, so the result has 256 characters,
  // trailing blanks included.
  std::string v(256, ' ');
  get_dialog_value(items, {.item_number = item_number, .id = id, .value_text = &v}, stat);
  return v;
}

bool c_update_dialog_item(dialog_t& item, int window, std::uint32_t state, int* stat) {
  std::span<dialog_t> items = dialog_items_of(window);
  const bool separate = (item.flags & DLG_SEPARATE) != 0;
  // The order of the tests matters: dialog_select makes this window's dialog current, and
  // control_exists and the later gui calls name a control by identifier alone.
  if (items.empty() || separate || !gui::dialog_select(window) || !gui::control_exists(item.id)) {
    PaneloStat1(stat, "Invalid dialog item in UPDATE_DIALOG_ITEM", code_no_system_error);
    return false;
  }
  // A spinner edit field has a second control, numbered 0x4000 above the item, that must change
  // state with it: item 100 also drives 16484. A 0 in the loop below means there is no second
  // control.
  const bool spinner = item.item_type == DLG_EDIT && (item.value_kind & DLG_SPINNER);
  for (const int id : {item.id, spinner ? item.id + 0x4000 : 0}) {
    if (id == 0) continue;
    if (state & DLG_DISABLED) gui::dialog_enable(id, false);
    // Tested after DLG_DISABLED, so enabling wins when both bits are set; showing wins over hiding
    // in the same way.
    if (state & DLG_ENABLED) gui::dialog_enable(id, true);
    if (state & DLG_HIDDEN) gui::control_show(id, false);
    if (state & DLG_SHOWN) gui::control_show(id, true);
  }
  if (state & DLG_FOCUS) gui::control_focus(item.id);
  // The registered record of that number is put into its control again.
  const int index = item.number >= 1 && item.number <= int(items.size()) ? item.number - 1 : FindDialogID(items, item.id);
  // What appears comes from the registered array. The item argument supplies the identifier,
  // number, type and flags, but its values are shown only if it is itself the record at this
  // index.
  if (index >= 0) init_dialog_item(window, items, index, true);
  return true;
}

// Changes the record first and refreshes the control last, so the control is loaded from the
// finished record. Options not given leave their fields alone, and without a window only the
// record changes.
void update_dialog_item_s(dialog_t& item, const DialogUpdateOptions& o, int* stat) {
  if (o.text) put_text(item.text, *o.text, 128);
  if (o.value) {
    item.value = *o.value;
    // The old text would no longer match the new number, so it is blanked. A value_text given in
    // the same call is stored after this and survives.
    item.value_text.assign(256, ' ');
  }
  if (o.value_text) put_text(item.value_text, *o.value_text, 256);
  if (o.list) {
    // A list that cannot be set leaves the item with an empty list, and the rest of the update
    // still goes on.
    if (!set_list_box(*o.list, item, stat)) item.list_count = 0, item.list_entry_size = 0;
  }
  if (o.font) item.font = *o.font;
  if (o.int_max) item.int_max = *o.int_max;
  if (o.int_min) item.int_min = *o.int_min;
  if (o.int_step) item.int_step = *o.int_step;
  if (o.real_max) item.real_max = *o.real_max;
  if (o.real_min) item.real_min = *o.real_min;
  if (o.real_step) item.real_step = *o.real_step;
  if (o.double_max) item.double_max = *o.double_max;
  if (o.double_min) item.double_min = *o.double_min;
  if (o.double_step) item.double_step = *o.double_step;
  if (o.real_value) item.real_value = *o.real_value;
  if (o.double_value) item.double_value = *o.double_value;
  if (o.format) put_text(item.format, *o.format, 16);
  if (o.back_brush) item.back_brush = *o.back_brush;
  if (o.text_color) item.text_color = *o.text_color;
  // A new image is stored with the button style set_dialog_item gives it;
  // the value kind is left alone.
  if (o.icon) {
    item.image = *o.icon;
    // The two style bits exclude each other, so the other one is cleared; an icon wins when both
    // images are given.
    item.style = (item.style & ~BS_BITMAP) | BS_ICON;
  } else if (o.bitmap) {
    item.image = *o.bitmap;
    item.style = (item.style & ~BS_ICON) | BS_BITMAP;
  }
  set_item_procedures(item, o.value_kind, o.format, o.procedure);
  item.event = DLG_INIT;
  // An explicit window takes precedence over dialog_window.
  const std::optional<int> window = o.window ? o.window : o.dialog_window;
  if (!o.state) {
    // Without a state the flags serve as the state bits for the shown control, while the record's
    // own style and focus flag stay unchanged.
    if (window) c_update_dialog_item(item, *window, o.flags.value_or(0u), stat);
    return;
  }
  const std::uint32_t s = *o.state;
  if (s & DLG_DISABLED) item.style |= WS_DISABLED;
  // Same precedence as in c_update_dialog_item: the later test wins, so record and control agree
  // when contradictory bits are passed.
  if (s & DLG_ENABLED) item.style &= ~WS_DISABLED;
  if (s & DLG_HIDDEN) item.style &= ~WS_VISIBLE;
  if (s & DLG_SHOWN) item.style |= WS_VISIBLE;
  if (s & DLG_FOCUS) item.flags |= DLG_FOCUS;
  if (window) c_update_dialog_item(item, *window, s, stat);
}

// The options are taken by value, so the resets below do not reach the caller. With state and
// dialog_window removed, the update goes by flags and refreshes a control only through window.
void update_dialog_item_a(std::span<dialog_t> items, std::optional<int> item_number, std::optional<int> id,
                          DialogUpdateOptions options, int* stat) {
  const int k = find_item(items, item_number, id, "update_dialog_item", stat);
  if (k < 0) return;
  options.state.reset();
  options.dialog_window.reset();
  update_dialog_item_s(items[static_cast<std::size_t>(k)], options, stat);
}

}  // namespace panelo
