/*
 * Builds the parameter dialog from the current fit values, shows it, and hands the typed values
 * and the closing button to cwl_dialog_closed. Its fields have no names: each is found by its
 * place in the order of creation, which Cwl_Dialog_Layout computes from the number of peaks. The
 * building code and the layout's formulas must therefore change together.
 */
#include "curvane/screens/calc/cwl_parameter_dialog.h"

#include <array>
#include <string>
#include <string_view>

#include "curvane/model/calc/cwl_dialog_values.h"
#include "curvane/model/calc/cwl_fit_state.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "panelo/windows.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

using namespace panelo;

// The values above the peaks: a label at x, its edit 60 units right of
// it and, for a refinable value, its box 55 units further.
struct Value_Cell {
  std::string_view label;
  int x, y;
  // A refinable cell makes three items (label, edit, box), any other only two.
  bool refinable;
};
// The order sets the item numbers. Four plain cells and eleven refinable ones make 4 * 2 + 11 * 3
// = 41 items, 0 to 40; a new cell shifts the tables below and every number after them.
constexpr Value_Cell value_cells[] = {
    {"Xmin:", 10, 5, false},           {"Xmax:", 145, 5, false},
    {"lambda1 (Å):", 10, 16, false},   {"lambda2 (Å):", 145, 16, false},
    {"I(Ka2)/I(Ka1) ratio:", 280, 16, true},
    {"Left background:", 10, 27, true}, {"Right background:", 145, 27, true},
    {"Asymmetry (S_L):", 10, 38, true}, {"Asymmetry (D_L):", 145, 38, true},
    {"U:", 10, 49, true},              {"V:", 145, 49, true},
    {"W:", 280, 49, true},             {"Z:", 10, 60, true},
    {"Eta0:", 10, 71, true},           {"X:", 145, 71, true},
};
constexpr Item_Row column_heads[] = {
    {DLG_STATIC, "Peak", 5, 93, 60, 10},        {DLG_STATIC, "Position", 65, 93, 75, 10},
    {DLG_STATIC, "Intensity", 140, 93, 85, 10}, {DLG_STATIC, "Shift FWHM", 225, 93, 80, 10},
    {DLG_STATIC, "Shift eta", 305, 93, 80, 10},
};

// Item numbers of the fifteen edits above the peaks: Xmin is label 0 and edit 1, Xmax label 2 and
// edit 3. From the ratio on the step is 3, because of the boxes.
constexpr std::array<int, 15> head_edits{1, 3, 5, 7, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39};
constexpr std::array<int, 11> head_flags{10, 13, 16, 19, 22, 25, 28, 31, 34, 37, 40};
// The 41 items of the cells and the 5 column heads come before it.
constexpr int first_peak_item = 46;  // the rows of the peaks start after the heads

}  // namespace

// A peak's row has nine items: its number, then four pairs of edit and box. With two peaks, edit
// 19 is the first of the second peak: 46 + 9 * 1 + 1 = 56. Any index past the peaks gives the
// cycles field.
int Cwl_Dialog_Layout::edit(int i) const {
  if (i < 15) return head_edits[static_cast<std::size_t>(i)];
  if (i < 15 + 4 * npeak) return first_peak_item + 9 * ((i - 15) / 4) + 1 + 2 * ((i - 15) % 4);
  return first_peak_item + 9 * npeak + 1;  // the cycles
}

// Each box directly follows its edit, so with two peaks flag 15 is item 57, beside edit 56. There
// are 11 + 4 * npeak boxes; the index is not checked.
int Cwl_Dialog_Layout::flag(int i) const {
  if (i < 11) return head_flags[static_cast<std::size_t>(i)];
  return first_peak_item + 9 * ((i - 11) / 4) + 2 + 2 * ((i - 11) % 4);
}

// Six items (the cycles label and edit, then four buttons) stand between the peak rows and the
// keep boxes, so with two peaks keep(1) is 46 + 18 + 6 = 70.
int Cwl_Dialog_Layout::keep(int j) const { return first_peak_item + 9 * npeak + 5 + j; }

void cwl_dialog_box_pekra_parameters() {
  const Cwl_Dialog_Values shown = cwl_dialog_values();
  // The number of keep flags is taken as the number of peaks, so the edits and flags must have
  // been made for that same number.
  const int n = static_cast<int>(shown.keep.size());
  const Cwl_Dialog_Layout at{n};
  Items items;
  for (const Value_Cell& v : value_cells) {
    add_item(items, {DLG_STATIC, v.label, v.x, v.y, 60, 10});
    add_item(items, {DLG_EDIT, {}, v.x + 60, v.y, 50});
    if (v.refinable) add_item(items, {DLG_CHECKBOX, {}, v.x + 115, v.y, 10});
  }
  for (const Item_Row& head : column_heads) add_item(items, head);
  for (int k = 1; k <= n; ++k) {
    // Rows are 11 units apart below the heads at 93: peak 2 is at 115, and with two peaks the
    // cycles are at 137 and the buttons at 159.
    const int y = 93 + 11 * k;
    add_item(items, {DLG_STATIC, {}, 10, y, 30, 10});
    put_label(items.back(), std::to_string(k));
    for (int m = 0; m < 4; ++m) {
      add_item(items, {DLG_EDIT, {}, 50 + 80 * m, y, 50});
      add_item(items, {DLG_CHECKBOX, {}, 105 + 80 * m, y, 10});
    }
  }
  const int cycles_row = 93 + 11 * n + 22, buttons_row = 93 + 11 * n + 44;
  add_item(items, {DLG_STATIC, "Number of cycles:", 10, cycles_row, 60, 10});
  add_item(items, {DLG_EDIT, {}, 70, cycles_row, 20});
  add_item(items, {DLG_OK, {}, 50, buttons_row, 50});
  add_item(items, {DLG_CANCEL, {}, 150, buttons_row, 50});
  add_item(items, {DLG_PUSHBUTTON, "Add peak(s)", 250, buttons_row, 50});
  add_item(items, {DLG_PUSHBUTTON, "Load IRF file", 350, buttons_row, 50});
  // Must follow its add_item directly, while the button is still the last item; the id tells it
  // from the others when it closes the dialog.
  items.back().id = cwl_button_load_irf;
  // Drawn in the peak rows but created after the buttons, so that the nine-item step of the rows
  // holds.
  for (int k = 1; k <= n; ++k) add_item(items, {DLG_CHECKBOX, {}, 25, 93 + 11 * k, 10});
  add_item(items, {DLG_RADIOBUTTON, "no .IRF/.IPC output file", 150, cycles_row, 90});
  add_item(items, {DLG_RADIOBUTTON, "Create .IRF file", 240, cycles_row, 90});
  add_item(items, {DLG_RADIOBUTTON, "Create .IPC file", 330, cycles_row, 90});

  const auto item = [&](int number) -> dialog_t& { return items[static_cast<std::size_t>(number)]; };
  for (std::size_t i = 0; i < shown.edits.size(); ++i) put_field(item(at.edit(static_cast<int>(i))), shown.edits[i]);
  for (std::size_t i = 0; i < shown.flags.size(); ++i) item(at.flag(static_cast<int>(i))).value = shown.flags[i];
  for (int k = 1; k <= n; ++k) item(at.keep(k)).value = 1;
  // The output must be 0, 1 or 2, in the order the radios were added.
  item(at.first_radio() + shown.output).value = 1;

  const int button = show_items(items, {.title = "Starting parameters for CWL data profile fitting procedure"});
  // Starts as a copy, so the lists keep their sizes and the output keeps its value if no radio is
  // on. The fields are read whichever button closed the dialog.
  Cwl_Dialog_Values typed = shown;
  for (std::size_t i = 0; i < typed.edits.size(); ++i) typed.edits[i] = field(item(at.edit(static_cast<int>(i))));
  for (std::size_t i = 0; i < typed.flags.size(); ++i) typed.flags[i] = item(at.flag(static_cast<int>(i))).value != 0;
  for (int k = 1; k <= n; ++k) typed.keep[static_cast<std::size_t>(k - 1)] = item(at.keep(k)).value != 0;
  for (int r = 0; r < 3; ++r)
    if (item(at.first_radio() + r).value != 0) typed.output = r;
  // The close box and a dialog that could not be shown are Cancel.
  cwl_dialog_closed(button == 0 ? cwl_button_cancel : button, typed);
  // The guide goes only after the driver has dealt with the button; it may already have been
  // closed, hence the test.
  if (Curvane_ins_window != 0 && window_exists(Curvane_ins_window)) destroy_window(Curvane_ins_window);
}

}  // namespace curvane
