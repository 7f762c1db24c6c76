// The flow layout of a dialog's items in dialog units: rows downwards from
// the margin, new columns on request, places beside or below earlier items,
// and automatic group boxes that open at a group box of height 0 and grow
// round their members (radio buttons, or items flagged as in the group),
// the group's tab stop on its selected radio button.
#include <algorithm>
#include <string>

#include "panelo/dialogs.h"
#include "panelo/errors.h"

namespace panelo {
namespace {

struct LayoutState {
  int x = DLG_MARGIN, y = DLG_MARGIN;  // current column and row
  int w = 0, h = 0;                    // extent
  int group = -1;                      // open automatic group (index)
  int first = -1;                      // its first tab-stop member
  int gx = 0, gy = 0;                  // the group's cursor
};

// The item's place from its x code.
void place(std::span<dialog_t> items, std::size_t i, const LayoutState& s) {
  dialog_t& it = items[i];
  const bool in_group = s.group >= 0;
  switch (it.x) {
    case DLG_AUTO:
      if (in_group) {
        it.x = s.gx;
        it.y = s.gy;
      } else {
        it.x = s.x;
      }
      break;
    case DLG_NEW_COLUMN:
      if (in_group) {
        const dialog_t& g = items[static_cast<std::size_t>(s.group)];
        it.y = g.y + 12;
        it.x = g.x + g.width;
      } else {
        it.y = DLG_MARGIN;
        it.x = s.w + DLG_MARGIN;
      }
      break;
    case DLG_BELOW:
      // Two places back: the label under a label beside its field. The
      // first two items have nothing there and take the current row.
      if (i >= 2) {
        it.x = items[i - 2].x;
        it.y = items[i - 2].y + items[i - 2].height + DLG_GAP;
      } else {
        it.x = s.x;
      }
      break;
    case DLG_NEXT_TO:
      if (i >= 1) {
        it.y = items[i - 1].y;
        it.x = items[i - 1].x + items[i - 1].width + DLG_GAP;
      } else {
        it.x = s.x;
      }
      break;
    default: break;
  }
}

}  // namespace

DialogExtent layout_dialog(std::span<dialog_t> items, std::optional<int> width, std::optional<int> height,
                           int* stat) {
  LayoutState s;
  for (std::size_t i = 0; i < items.size(); ++i) {
    dialog_t& it = items[i];
    it.number = static_cast<int>(i) + 1;
    it.event = DLG_INIT;
    if (it.tag != dialog_t_tag)
      panelo_error2(stat, "Dialog_t item " + std::to_string(i + 1) +
                              " passed to DIALOG_BOX was never initialized by SET_DIALOG_ITEM");
    if (it.y == DLG_AUTO) it.y = s.y;
    const int kind = it.item_type & 0xFFFF;
    const int h = kind == DLG_COMBOBOX ? 12 : it.height;
    if (kind == DLG_GROUPBOX && it.height == 0) {
      s.group = -1;
      place(items, i, s);
      it.height = 10;
      s.group = static_cast<int>(i);
      s.first = -1;
      s.y = it.y + 16;
      s.x = it.x;
      s.gy = it.y + 12;
      s.gx = it.x + 4;
      s.w = std::max(s.w, it.x + it.width + DLG_MARGIN);
      s.h = std::max(s.h, s.y + 4);
    } else if (s.group >= 0 && ((it.flags & DLG_IN_GROUP) || kind == DLG_RADIOBUTTON)) {
      place(items, i, s);
      if (s.first < 0) {
        if (kind != DLG_STATIC) it.style |= WS_TABSTOP;
        s.first = static_cast<int>(i);
      } else if (kind == DLG_RADIOBUTTON && it.value == 1) {
        dialog_t& r = items[static_cast<std::size_t>(s.first)];
        if ((r.item_type & 0xFFFF) == DLG_RADIOBUTTON) r.style &= ~WS_TABSTOP;
        it.style |= WS_TABSTOP;
      }
      s.gy = it.y + h + DLG_GAP;
      s.gx = it.x;
      dialog_t& g = items[static_cast<std::size_t>(s.group)];
      g.height = std::max(g.height, it.y - g.y + h + 4);
      g.width = std::max(g.width, it.x + it.width - g.x + 4);
      s.y = std::max(s.y, it.y + h + 9);
      s.w = std::max(s.w, g.x + g.width + DLG_MARGIN);
      s.h = std::max(s.h, g.y + g.height + 3);
    } else {
      s.group = -1;
      place(items, i, s);
      s.y = it.y + h + DLG_GAP;
      s.x = it.x;
      s.h = std::max(s.h, s.y + 3);
      s.w = std::max(s.w, it.x + it.width + DLG_MARGIN);
    }
  }
  return {width.value_or(s.w), height.value_or(s.h)};
}

Rect dialog_units_to_pixels(const Rect& units, int base_x, int base_y) {
  return {units.left * base_x / 4, units.top * base_y / 8, units.right * base_x / 4, units.bottom * base_y / 8};
}

}  // namespace panelo
