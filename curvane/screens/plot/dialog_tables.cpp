/*
 * Turns rows of dialog descriptions into the window layer's item records, chooses their fonts and
 * shows the result as a modal dialog. A caller builds the items, fills in values, calls show_items
 * and then reads the values back from the same items, which therefore must live through the whole
 * exchange. Fonts are made on first use and kept until the settings or the layer's fonts change.
 */
#include "curvane/screens/plot/dialog_tables.h"

#include <algorithm>

#include "curvane/model/shell/curvane_params.h"
#include "panelo/boxes.h"
#include "panelo/dialogs_shown.h"
#include "panelo/errors.h"
#include "panelo/paint_fonts.h"
#include "panelo/records.h"
#include "platform/gui/placed_dialogs.h"

namespace curvane {

namespace {

// A size of 0 or less becomes 10, and bold holds when either the caller or the description asks
// for it.
int font_of(const font_t& f, bool bold) {
  return panelo::select_font(nullptr, {.face = f.face,
                                       .size = static_cast<float>(f.size > 0 ? f.size : 10),
                                       .italic = f.italic ? 1 : 0,
                                       .bold = (bold || f.bold) ? 1 : 0});
}

// The layer's font of a description, made again when the description
// changed (another settings file) or the layer's fonts were reset.
struct Kept_Font {
  font_t made_from;
  bool bold = false;
  int handle = 0;
  int of(const font_t& f, bool heading) {
    panelo::FontData data;
    int stat = 0;  // a handle the layer no longer knows is only reported here
    // The handle is tested against 0 first, then against the description, and only then is the
    // layer asked whether it still knows it. Passing stat lets a stale handle come back as a
    // failed call, which leads to a new font.
    if (handle == 0 || !(made_from == f) || bold != heading || !panelo::get_font_data(handle, nullptr, data, &stat)) {
      made_from = f;
      bold = heading;
      handle = font_of(f, heading);
    }
    return handle;
  }
};

}  // namespace

void add_item(Items& items, const Item_Row& row) {
  // The reference is valid only until the next item is added, since the vector may then move its
  // records.
  panelo::dialog_t& item = items.emplace_back();
  panelo::DialogItemOptions o{.item_type = row.kind, .flags = row.flags, .text = row.text, .x = row.x, .y = row.y};
  // A size of 0 is left unset, so the layer's default for that kind applies.
  if (row.width > 0) o.width = row.width;
  if (row.height > 0) o.height = row.height;
  if (row.bold) o.font = heading_font();
  if (row.value_kind != 0) o.value_kind = row.value_kind;
  panelo::set_dialog_item(item, o);
}

Items items_of(std::span<const Item_Row> rows) {
  Items items;
  items.reserve(rows.size() + 2);
  for (const Item_Row& row : rows) add_item(items, row);
  return items;
}

int dialog_font() {
  // Each of the two functions keeps its own font, so asking for one does not discard the other.
  static Kept_Font kept;
  return kept.of(dialog_box_font, false);
}

int heading_font() {
  static Kept_Font kept;
  // Without a bold face in the settings the heading uses the dialog font, made bold.
  return kept.of(bold_font.face.empty() ? dialog_box_font : bold_font, true);
}

int show_items(Items& items, const Show& show) {
  panelo::DialogBoxOptions o{.title = show.title};
  if (show.width > 0) o.width = show.width;
  if (show.height > 0) o.height = show.height;
  if (show.dialog_box_font) o.font = dialog_font();
  if (show.place) {
    o.x_portion = show.place->x;
    o.y_portion = show.place->y;
  } else {
    // Centred on the main window: the fractions of the rest of its area,
    // at the width the dialog is shown (its texts whole).
    const panelo::DialogExtent extent = panelo::layout_dialog(items, o.width, o.height);
    const gui::FontUnits u = gui::dialog_font_units();
    const panelo::Rect area = panelo::GetWindowRectangle(panelo::get_main_hwnd());
    const float w = static_cast<float>(area.right - area.left), h = static_cast<float>(area.bottom - area.top);
    const float dw = static_cast<float>(panelo::dialog_shown_width(items, extent, show.title)),
                dh = static_cast<float>(extent.height * u.y / 8);
    // Half of the free width as a fraction: with w 1000 and dw 400 it is 300 / 1000 = 0.3. A
    // dialog wider than the window gives 0 instead of a negative place, and an empty area avoids
    // the division.
    o.x_portion = w > 0 ? std::max(0.0f, (w - dw) / 2.0f / w) : 0.0f;
    o.y_portion = h > 0 ? std::max(0.0f, (h - dh) / 2.0f / h) : 0.0f;
  }
  return panelo::dialog_box(items, o);
}

std::string field(const panelo::dialog_t& item) { return panelo::unpadded_text(item.value_text); }

void put_field(panelo::dialog_t& item, std::string_view text) {
  panelo::update_dialog_item_s(item, {.value_text = text});
}

void put_label(panelo::dialog_t& item, std::string_view text) { panelo::update_dialog_item_s(item, {.text = text}); }

}  // namespace curvane
