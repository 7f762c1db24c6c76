/*
 * Asks for the settings of data treatments: integers, excluded regions, background and peak search
 * thresholds, line values and the GSAS data type. Values go out to the model as text, with a
 * default put into some empty fields first, and the model's closing functions receive them with
 * the OK flag. Some forms live in function statics and reopen with their last contents, while the
 * integer and line forms start from the current values each time. Item positions tie the tables to
 * the code that fills and reads them.
 */
#include "curvane/screens/plot/treatment_dialogs.h"

#include <array>
#include <vector>

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/treatment_dialogs.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/screens/plot/dialog_tables.h"

namespace curvane {

namespace {

using namespace panelo;

// The question's label as wide as its text: the dialog widens to show it
// whole in any font.
constexpr Item_Row integer_rows[] = {
    {DLG_STATIC, {}, 5, 10, 20, 0, true},
    {DLG_EDIT, {}, 50, DLG_AUTO, 25, 0, false, 0, DLG_INTEGER | DLG_SPINNER},
    {DLG_OK, {}, 25, 43},
    {DLG_CANCEL, {}, 75, 43},
};

constexpr Item_Row background_rows[] = {
    {DLG_STATIC, "Background threshold: [default= 0.05]:", 10, 10, 250},
    {DLG_EDIT, {}, 200, 10, 20},
    {DLG_STATIC, "Iterations num. for smoothing [0-10 / default= 3]:", 10, 36, 250},
    {DLG_EDIT, "", 200, 36, 20},
    {DLG_OK, {}, 50, 62},
    {DLG_CANCEL, {}, 150, 62},
};

// Fields 1, 3 and 5 are the thresholds, items 6 to 10 the five search modes, 12 the iterations and
// 13 the display box. The function below uses these numbers directly, so an inserted row shifts
// them all.
constexpr Item_Row peak_rows[] = {
    {DLG_STATIC, "Peak threshold: [default= 0.02]:", 10, 10, 250},
    {DLG_EDIT, {}, 200, 10, 40},
    {DLG_STATIC, "Shoulder threshold: [default= 2.]:", 10, 23, 250},
    {DLG_EDIT, {}, 200, 23, 40},
    {DLG_STATIC, "Background threshold: [default= 0.05]:", 10, 36, 250},
    {DLG_EDIT, {}, 200, 36, 40},
    {DLG_RADIOBUTTON, "Search single peaks", 10, 59, 150},
    {DLG_RADIOBUTTON, "Search Cu Ka1/Ka2 doublets", 10, 69, 150},
    {DLG_RADIOBUTTON, "Search Mo Ka1/Ka2 doublets", 10, 79, 150},
    {DLG_RADIOBUTTON, "Search Co Ka1/Ka2 doublets", 10, 89, 150},
    {DLG_RADIOBUTTON, "Search Fe Ka1/Ka2 doublets", 10, 99, 150},
    {DLG_STATIC, "Iterations num. for smoothing [0-10 /default= 3]:", 10, 125, 250},
    {DLG_EDIT, {}, 200, 125, 40},
    {DLG_CHECKBOX, "Display Bragg peaks positions", 10, 151, 250},
    {DLG_OK, {}, 50, 177},
    {DLG_CANCEL, {}, 150, 177},
};

constexpr Item_Row line_rows[] = {
    {DLG_STATIC, {}, 10, 10, 200},
    {DLG_EDIT, {}, 120, 10, 50},
    {DLG_CHECKBOX, {}, 10, 32, 150},
    {DLG_OK, {}, 73, 54, 30},
    {DLG_CANCEL, {}, 146, 54, 30},
};

constexpr Item_Row gsas_rows[] = {
    {DLG_RADIOBUTTON, "Constant Wavelength data", DLG_AUTO, DLG_AUTO, 110},
    {DLG_RADIOBUTTON, "Time of flight data", DLG_AUTO, DLG_AUTO, 110},
    {DLG_OK},
};

// An empty field given its default text once the dialog has closed.
void default_if_empty(dialog_t& item, std::string_view text) {
  if (field(item).empty()) put_field(item, text);
}

}  // namespace

void dialog_box_enter_integer(std::string_view what, int& value) {
  const Integer_Case c = integer_case(what);
  Items items = items_of(integer_rows);
  put_label(items[0], c.heading);
  // Text and value are set together, so that the field and its spinner start from the same number;
  // the limits come from the case found for this question.
  update_dialog_item_s(items[1], {.value_text = std::to_string(value), .value = value, .int_max = c.high,
                                  .int_min = c.low, .int_step = 1});
  const bool ok = show_items(items, {.width = c.width}) == DLG_OK;
  // Done before the result is handed over, and after Cancel too, so the closing function does not
  // get an empty text.
  default_if_empty(items[1], "0");
  enter_integer_closed(what, ok, field(items[1]), value);
}

void dialog_box_excluded_regions() {
  static Items items;
  const int n = nombre_de_regions_exclues;
  // The form is rebuilt when nb_item differs from the number noted at the last build. That number
  // has to change whenever the count of regions does, because the reading loop below indexes the
  // kept items by n.
  if (items.empty() || nb_item != temp_nb_item) {
    temp_nb_item = nb_item;
    items.clear();
    add_item(items, {DLG_STATIC, "Lower limit", 30, 10, 0, 0, true});
    add_item(items, {DLG_STATIC, "Upper limit", 80, 10, 0, 0, true});
    for (int r = 1; r <= n; ++r) {
      const int y = 20 + 11 * r;
      add_item(items, {DLG_STATIC, {}, 10, y});
      put_label(items.back(), transf_variable_text_formate(static_cast<float>(r)));
      add_item(items, {DLG_EDIT, {}, 25, y, 45, 10});
      put_field(items.back(), transf_variable_text_formate(ALOW(r)));
      add_item(items, {DLG_EDIT, {}, 75, y, 45, 10});
      put_field(items.back(), transf_variable_text_formate(AHIGH(r)));
    }
    // The buttons sit 20 below the last row: with 3 regions that row is at y = 53 and the buttons
    // at y = 73.
    add_item(items, {DLG_OK, {}, 50, 20 + 11 * n + 20});
    add_item(items, {DLG_CANCEL, {}, 100, 20 + 11 * n + 20});
  }
  const bool ok = show_items(items, {.title = "Enter excluded regions limits:"}) == DLG_OK;
  // Stays empty after Cancel, unlike the other forms here, which pass their fields either way.
  std::vector<std::array<std::string, 2>> limits;
  if (ok)
    for (int r = 1; r <= n; ++r) {
      // Two headings come first and each region adds a number and two fields, so region r has its
      // limits at items 3 * r and 3 * r + 1: items 6 and 7 for region 2.
      dialog_t& low = items[static_cast<std::size_t>(3 * r)];
      dialog_t& high = items[static_cast<std::size_t>(3 * r + 1)];
      default_if_empty(low, "0.0");
      default_if_empty(high, "0.0");
      limits.push_back({field(low), field(high)});
    }
  excluded_regions_closed(ok, limits);
}

void dialog_box_background_threshold() {
  static Items items;
  if (items.empty()) {
    // The iteration count is reset at the first call only, in step with the "3" put into the field
    // below.
    nb_iter = 3;
    items = items_of(background_rows);
    put_field(items[1], transf_variable_text_formate(background_critere));
    put_field(items[3], "3");
  }
  const bool ok = show_items(items, {.width = 250}) == DLG_OK;
  default_if_empty(items[1], "0.05");
  // Only the threshold was given a default; an empty iterations field goes to the model as it is.
  background_threshold_closed(ok, {field(items[1]), field(items[3])});
}

void dialog_box_peak_thresholds() {
  static Items items;
  if (items.empty()) {
    // The help text is inserted only when the form is first built, and the hook is tested because
    // it may not be set.
    if (help_files && plot_hooks.curvane_ins_text)
      plot_hooks.curvane_ins_text("4.1 Automatic peak search", "4.4 Select background");
    nb_iter = 3;
    items = items_of(peak_rows);
    put_field(items[1], transf_variable_text_formate(peak_critere));
    put_field(items[3], transf_variable_text_formate(shoulder_critere));
    put_field(items[5], transf_variable_text_formate(background_critere));
    // Mode k is item 5 + k, so mode 2 selects item 7, the Cu doublets; a job type outside 1 to 5
    // selects no button.
    for (int k = 1; k <= 5; ++k) items[static_cast<std::size_t>(5 + k)].value = peak_search_jobtyp == k ? 1 : 0;
    put_field(items[12], "3");
  }
  const bool ok = show_items(items, {.width = 250}) == DLG_OK;
  default_if_empty(items[1], "0.02");
  default_if_empty(items[3], "2.");
  default_if_empty(items[5], "0.05");
  // The mode starts at 1, single peaks, and keeps that value when the loop below finds no button
  // selected.
  Peak_Answer a{{field(items[1]), field(items[3]), field(items[5]), field(items[12])}, 1, items[13].value != 0};
  for (int k = 1; k <= 5; ++k)
    if (items[static_cast<std::size_t>(5 + k)].value != 0) a.mode = k;
  peak_thresholds_closed(ok, a);
}

void select_xy_line_value(std::string_view axis) {
  const Line_Texts t = line_texts(axis);
  Items items = items_of(line_rows);
  put_label(items[0], t.label);
  put_field(items[1], line_value_text(axis));
  put_label(items[2], t.caption);
  // The box shows whether the line of this axis is switched on; its state is returned beside the
  // value, so one dialog sets both.
  items[2].value = line_switch(axis) ? 1 : 0;
  const bool ok = show_items(items, {.title = t.title, .width = 220}) == DLG_OK;
  default_if_empty(items[1], "0.0");
  line_value_closed(axis, ok, field(items[1]), items[2].value != 0);
}

void dialog_box_2theta_tof() {
  static Items items;
  if (items.empty()) {
    items = items_of(gsas_rows);
    // Constant wavelength is the choice at the first call; later calls show the last one, as the
    // items are kept.
    items[0].value = 1;
  }
  const bool ok = show_items(items, {.title = "      Type of GSAS data", .width = 120}) == DLG_OK;
  // True means constant wavelength. The table has no Cancel button, but ok still tells the model
  // if the dialog ended in another way than by OK.
  two_theta_tof_closed(ok, items[0].value != 0);
}

}  // namespace curvane
