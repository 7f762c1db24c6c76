/*
 * Lets the user choose a file format from a list of radio buttons, one dialog per format family,
 * and hands the choice to the model. The three format dialogs share one builder and one procedure
 * and differ only in a constant description. Each keeps its items between calls, so the last state
 * of its buttons is there when it opens again. A separate small dialog asks for the kind of data
 * of one instrument type.
 */
#include "curvane/screens/plot/format_dialogs.h"

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

using namespace panelo;

// What the three format dialogs differ in.
struct Format_Dialog {
  Format_Family family;
  std::string_view guide_key;  // empty: no guide text
  std::string_view title, heading;
  int heading_width, group_width, button_width;
  int buttons_y;  // OK and Cancel at x 10 and 60; 0: automatic places
  int width;
};

// The buttons stand at 20 + 176 + 22 = 218, which is 22 units below a sixteenth format at 20 + 11
// * 16 = 196.
constexpr Format_Dialog pattern_dialog{Format_Family::pattern, "the data files format:", "      Format of the data file",
                                       "Format of data file:", 0, 150, 150, 20 + 11 * 16 + 22, 170};
constexpr Format_Dialog raw_dialog{Format_Family::raw, "the raw data files format:", "      Format of the raw data file",
                                   "Format of raw data file:", 0, 110, 130, 20 + 11 * 8 + 22, 150};
constexpr Format_Dialog result_dialog{Format_Family::result, {}, "      Format of Rietveld data file",
                                      "Format of Rietveld/profile data file:", 110, 140, 140, 0, 160};

constexpr Item_Row instrm11_rows[] = {
    {DLG_RADIOBUTTON, "normalised data", 30, 10, 100},
    {DLG_RADIOBUTTON, "raw un-normalised data", 30, 20, 100},
    {DLG_OK, {}, 30, 50},
    {DLG_CANCEL, {}, 80, 50},
};

// The order of the items is fixed: heading at 0, group box at 1, format i at i + 1, then OK and
// Cancel. choose relies on it to turn an index back into a format.
Items build(const Format_Dialog& d) {
  Items items;
  add_item(items, {DLG_STATIC, d.heading, DLG_AUTO, DLG_AUTO, d.heading_width, 0, true});
  add_item(items, {DLG_GROUPBOX, {}, DLG_AUTO, DLG_AUTO, d.group_width});
  const rt::Array1<file_kind_t>& table = format_table(d.family);
  const int chosen = remembered_position(d.family);
  for (int i = 1; i <= table.size(); ++i) {
    // Formats stand 11 units apart, the first at y 31.
    add_item(items, {DLG_RADIOBUTTON, {}, 10, 20 + 11 * i, d.button_width, 0, false, DLG_IN_GROUP});
    put_label(items.back(), rt::trim(table(i).type));
    items.back().value = i == chosen ? 1 : 0;
  }
  if (d.buttons_y > 0) {
    add_item(items, {DLG_OK, {}, 10, d.buttons_y});
    add_item(items, {DLG_CANCEL, {}, 60, d.buttons_y});
  } else {
    add_item(items, {DLG_OK});
    add_item(items, {DLG_CANCEL});
  }
  return items;
}

void choose(const Format_Dialog& d, Items& items, Filter_Pair& filter) {
  const bool guide = help_files && !d.guide_key.empty();
  // The guide opens before the dialog because show_items returns only when the dialog is closed.
  if (guide && plot_hooks.curvane_ins_text) plot_hooks.curvane_ins_text(d.guide_key, "1.2  open");
  // The items are built on the first call only, so the remembered position sets the button once;
  // afterwards the items carry the choice themselves.
  if (items.empty()) items = build(d);
  const bool ok = show_items(items, {.title = d.title, .width = d.width}) == DLG_OK;
  int position = 0;
  // The bounds leave out the heading and group box in front and the two buttons at the end. The
  // item at k = 2 is format 1, hence k - 1; position stays 0 when no button is on.
  for (std::size_t k = 2; k + 2 < items.size(); ++k)
    if (items[k].value != 0) {
      position = static_cast<int>(k) - 1;
      break;
    }
  // The model is told about a cancelled dialog too, with ok false, and decides what becomes of the
  // filter.
  format_closed(d.family, ok, position, filter);
  if (!d.guide_key.empty() && plot_hooks.close_guide_window) plot_hooks.close_guide_window();
}

}  // namespace

void dialog_box_format(Filter_Pair& filter) {
  // Each dialog function has its own static items, so the choices of the three families do not
  // mix.
  static Items items;
  choose(pattern_dialog, items, filter);
}

void dialog_box_format_raw_data(Filter_Pair& filter) {
  static Items items;
  choose(raw_dialog, items, filter);
}

void select_rietveld_format(Filter_Pair& filter) {
  static Items items;
  choose(result_dialog, items, filter);
}

void instrm11_data_type(bool& normalised) {
  Items items = items_of(instrm11_rows);
  // The first button is preset at each call, since these items are built anew and remember
  // nothing.
  items[0].value = 1;
  const bool ok =
      show_items(items, {.title = "INSTRM = 11 data file:", .width = 150, .height = 70}) == DLG_OK;
  // Only the first button is read: the two exclude each other, so its being off means raw data.
  instrm11_closed(ok, items[0].value != 0, normalised);
}

}  // namespace curvane
