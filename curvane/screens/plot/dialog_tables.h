// The plot dialogs' tables and their one way to the screen: a dialog is
// a constexpr table of rows (kind, text, place and size in dialog units,
// bold heading, flags, value kind), made into Panelo's item records at
// run time, given its values, shown modally at the top left of the main
// window (or where its caller says) in the dialog font, and read back.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "panelo/dialogs.h"

namespace curvane {

struct Item_Row {
  int kind = panelo::DLG_STATIC;
  std::string_view text{};
  int x = panelo::DLG_AUTO, y = panelo::DLG_AUTO;
  int width = 0, height = 0;  // 0: the kind's default
  bool bold = false;
  std::uint32_t flags = 0;
  int value_kind = 0;
};

using Items = std::vector<panelo::dialog_t>;

// The records of the rows, in order.
Items items_of(std::span<const Item_Row> rows);
// One record more at the end.
void add_item(Items& items, const Item_Row& row);

// The fonts of the dialogs as Panelo's handles (made once from
// dialog_box_font and bold_font).
int dialog_font();
int heading_font();

// Where a dialog stands: the fractions of the main window's client area
// (0, 0 its top left); none: centred on it.
struct Place {
  float x = 0.0f, y = 0.0f;
};
inline constexpr Place top_left{};

struct Show {
  std::string_view title{};
  int width = 0;  // dialog units; 0: the items' extent
  int height = 0;
  std::optional<Place> place = top_left;
  bool dialog_box_font = true;  // false: the window layer's default font
};
// Shows the dialog modally; the button that closed it (1 OK, 2 Cancel,
// 0 when it could not be shown).
int show_items(Items& items, const Show& show);

// An edit field's text without its padding; a text put into one.
std::string field(const panelo::dialog_t& item);
void put_field(panelo::dialog_t& item, std::string_view text);
void put_label(panelo::dialog_t& item, std::string_view text);

}  // namespace curvane
