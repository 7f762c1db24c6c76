/*
 * Fills small forms for shifts, offsets, data space, wavelength and p1 with texts from the model,
 * shows them and returns the raw field texts or the chosen radio button. Nothing is parsed or
 * checked here: the model's closing function gets the OK flag and the fields even after Cancel,
 * and has to decide what to apply. Except for the X-space dialog, the items are rebuilt at each
 * call, so a form opens on the model's present values and not on what was typed last.
 */
#include "curvane/screens/plot/shift_dialogs.h"

#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/plot/shift_dialogs.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/dialog_tables.h"

namespace curvane {

namespace {

using namespace panelo;

// Labels and edit fields alternate, so the field of row r, from 0, is item 2 * r + 1; a row added
// before the buttons must keep that pairing. The two tables below follow the same order.
constexpr Item_Row zero_shift_rows[] = {
    {DLG_STATIC, "Constant zero shift (z1):", 10, 10, 150, 0, true},        {DLG_EDIT, {}, 150, 10, 50},
    {DLG_STATIC, "Cos(Theta) dependent shift (z2):", 10, 21, 150, 0, true}, {DLG_EDIT, {}, 150, 21, 50},
    {DLG_STATIC, "Sin(Theta) dependent shift (z3):", 10, 32, 150, 0, true}, {DLG_EDIT, {}, 150, 32, 50},
    {DLG_OK, {}, 83, 54, 30},
    {DLG_CANCEL, {}, 166, 54, 30},
};

constexpr Item_Row shift_rows[] = {
    {DLG_STATIC, "X shift:", 10, 10, 50, 0, true}, {DLG_EDIT, {}, 50, 10, 50},
    {DLG_STATIC, "Y shift:", 10, 21, 50, 0, true}, {DLG_EDIT, {}, 50, 21, 50},
    {DLG_OK, {}, 50, 43, 30},
    {DLG_CANCEL, {}, 100, 43, 30},
};

constexpr Item_Row offset_rows[] = {
    {DLG_STATIC, "X offset: ", 10, 10, 50, 0, true}, {DLG_EDIT, {}, 50, 10, 50},
    {DLG_STATIC, "Y offset: ", 10, 21, 50, 0, true}, {DLG_EDIT, {}, 50, 21, 50},
    {DLG_OK, {}, 50, 43, 30},
    {DLG_CANCEL, {}, 100, 43, 30},
};

// The three radio buttons must stay first and in this order, because the choice is passed on as a
// position from 1.
constexpr Item_Row x_space_rows[] = {
    {DLG_RADIOBUTTON, "2Theta (deg.)", DLG_AUTO, DLG_AUTO, 200},
    {DLG_RADIOBUTTON, "t.o.f. (microsec.)", DLG_AUTO, DLG_AUTO, 200},
    {DLG_RADIOBUTTON, "Energy (KeV)", DLG_AUTO, DLG_AUTO, 200},
    {DLG_STATIC},
    {DLG_OK},
    {DLG_CANCEL},
};

constexpr Item_Row one_value_rows[] = {
    {DLG_STATIC},
    {DLG_EDIT},
    {DLG_OK},
    {DLG_CANCEL},
};

constexpr Item_Row p1_rows[] = {
    {DLG_STATIC, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_EDIT},
    {DLG_OK},
    {DLG_CANCEL},
};

// The two answers have no text here, since their wording depends on the name given to the dialog.
constexpr Item_Row question_rows[] = {
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 125},
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 125},
    {DLG_OK},
    {DLG_CANCEL},
};

// The position from 1 of the selected radio button among the first n
// items, 0 when none is.
int selected(const Items& items, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k)
    if (items[k].value != 0) return static_cast<int>(k) + 1;
  return 0;
}

}  // namespace

void dialog_box_zero_shifts() {
  Items items = items_of(zero_shift_rows);
  const auto texts = zero_shift_texts();
  for (std::size_t r = 0; r < 3; ++r) put_field(items[2 * r + 1], texts[r]);
  const bool ok = show_items(items, {.title = "Enter 2theta zero shift values:", .width = 300}) == DLG_OK;
  // Items 1, 3 and 5 hold z1, z2 and z3, in the order the texts were put in.
  zero_shifts_closed(ok, {field(items[1]), field(items[3]), field(items[5])});
}

void dialog_box_shifts() {
  Items items = items_of(shift_rows);
  const auto texts = shift_texts();
  put_field(items[1], texts[0]);
  put_field(items[3], texts[1]);
  const bool ok = show_items(items, {.title = "Enter X and Y shift values:", .width = 150}) == DLG_OK;
  shifts_closed(ok, {field(items[1]), field(items[3])});
}

void dialog_box_offsets(int i) {
  Items items = items_of(offset_rows);
  const auto texts = offset_texts(i);
  put_field(items[1], texts[0]);
  put_field(items[3], texts[1]);
  const std::string title = offset_title(i);
  const bool ok = show_items(items, {.title = title, .width = 150, .dialog_box_font = same_for_all}) == DLG_OK;
  offsets_closed(ok, i, {field(items[1]), field(items[3])});
}

void dialog_box_x_space() {
  // Built at the first call and kept: the next call shows the last choice.
  static Items items;
  if (items.empty()) {
    items = items_of(x_space_rows);
    // One button is selected from the start, so that OK without a click still gives position 1.
    items[0].value = 1;
  }
  const bool ok = show_items(items, {.title = "Select the X data space:", .width = 100}) == DLG_OK;
  // Only the first three items are searched, as the static text and the buttons after them are no
  // choices. With the second button selected the result is 2.
  x_space_closed(ok, selected(items, 3));
}

void select_longueurdonde(int i) {
  // The global is set before the dialog opens, and the field shows its value; Cancel does not undo
  // this here, the model is only told of it through ok.
  selected_lambda = offered_wavelength(i);
  Items items = items_of(one_value_rows);
  put_label(items[0], wavelength_label(i));
  put_field(items[1], transf_variable_text_formate(selected_lambda));
  const bool ok = show_items(items, {.title = wavelength_title(i), .width = 100}) == DLG_OK;
  wavelength_closed(ok, i, field(items[1]));
}

void coefficient_passage(int i) {
  Items items = items_of(p1_rows);
  put_label(items[0], curve_title(i));
  put_field(items[1], transf_variable_text_formate(p1(i)));
  const std::string title = p1_title();
  const bool ok = show_items(items, {.title = title, .width = 100}) == DLG_OK;
  p1_closed(ok, i, field(items[1]));
}

void dialog_box_same_for_all(std::string_view name) {
  const auto texts = same_for_all_texts(name);
  Items items = items_of(question_rows);
  put_label(items[0], texts[0]);
  put_label(items[1], texts[1]);
  // The items are new at each call, so the first answer is selected again whatever was chosen last
  // time.
  items[0].value = 1;
  const bool ok = show_items(items, {.title = texts[2], .width = 125}) == DLG_OK;
  // One button is enough to read: the second answer, or none, gives false.
  same_for_all_closed(ok, items[0].value != 0);
}

}  // namespace curvane
