/*
 * Links the calculation routines to their dialogs. Each command first fills the shared
 * calculation_hooks, then runs one routine, so whatever that routine asks for goes to the dialogs
 * set there. Three of these are built here from constant row tables: a fresh item list is made,
 * filled, shown, and read back only on OK. Any other way of closing gives an empty optional.
 */
#include "curvane/screens/calc/calculation_dialogs.h"

#include <optional>
#include <string>
#include <utility>

#include "curvane/model/calc/calculation_hooks.h"
#include "curvane/model/calc/derived_curves.h"
#include "curvane/model/calc/pattern_arithmetic.h"
#include "curvane/model/calc/wavelength_normalisation.h"
#include "curvane/model/calc/x_space.h"
#include "curvane/model/plot/limits.h"
#include "curvane/model/results/results_reading.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "curvane/screens/plot/shift_dialogs.h"
#include "curvane/screens/plot/treatment_dialogs.h"

namespace curvane {

namespace {

using namespace panelo;

// The code below reaches items by their place in these tables, so moving or adding a row means
// changing the indexes used with it. Here 0 and 1 are the two choices, whose labels are put in at
// run time.
constexpr Item_Row difference_rows[] = {
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_RADIOBUTTON, {}, DLG_AUTO, DLG_AUTO, 100},
    {DLG_OK},
    {DLG_CANCEL},
};

// Items 1 and 3 are the X and Y fields.
constexpr Item_Row coefficient_rows[] = {
    {DLG_STATIC, "X multiplying coefficient:", 5, 10},
    {DLG_EDIT, {}, 25, 21, 50},
    {DLG_STATIC, "Y multiplying coefficient:", 5, 43},
    {DLG_EDIT, {}, 25, 54, 50},
    {DLG_OK, {}, 25, 76},
    {DLG_CANCEL, {}, 75, 76},
};

constexpr Item_Row normalization_rows[] = {
    {DLG_STATIC, "Enter normalization rate: [100]:", 5, 10},
    {DLG_EDIT, {}, 25, 21, 50},
    {DLG_OK, {}, 25, 43},
    {DLG_CANCEL, {}, 75, 43},
};

// Gives 1 for the first choice and 2 for the second. The first is switched on beforehand, so OK
// without a change means 1.
std::optional<int> difference_order(const std::string& first, const std::string& second) {
  Items items = items_of(difference_rows);
  put_label(items[0], first);
  put_label(items[1], second);
  items[0].value = 1;
  if (show_items(items, {.title = "- Difference curve -"}) != DLG_OK) return std::nullopt;
  return items[1].value != 0 ? 2 : 1;
}

// The fields start from the given texts and come back as typed; no check that they are numbers is
// made here.
std::optional<std::pair<std::string, std::string>> coefficients(const std::string& title, const std::string& x,
                                                                const std::string& y) {
  Items items = items_of(coefficient_rows);
  put_field(items[1], x);
  put_field(items[3], y);
  if (show_items(items, {.title = title}) != DLG_OK) return std::nullopt;
  return std::pair{field(items[1]), field(items[3])};
}

// Returns the text of the field as typed, so an emptied field is not replaced by the 100 named in
// the label.
std::optional<std::string> normalization_rate(const std::string& rate) {
  Items items = items_of(normalization_rows);
  put_field(items[1], rate);
  if (show_items(items, {}) != DLG_OK) return std::nullopt;
  return field(items[1]);
}

}  // namespace

// Plain assignments of the same functions, so repeating them before each command changes nothing
// and no command depends on another having run first.
void install_calculation_hooks() {
  calculation_hooks.select_longueurdonde = select_longueurdonde;
  calculation_hooks.coefficient_passage = coefficient_passage;
  calculation_hooks.dialog_box_enter_integer = dialog_box_enter_integer;
  calculation_hooks.difference_order = difference_order;
  calculation_hooks.coefficients = coefficients;
  calculation_hooks.normalization_rate = normalization_rate;
  calculation_hooks.calcul_extrema = calcul_extrema;
  calculation_hooks.passage_tof_d_cif = passage_tof_d_cif;
  calculation_hooks.passage_d_tof_cif = passage_d_tof_cif;
}

void x_space_change(std::string_view from, std::string_view to) {
  install_calculation_hooks();
  transf_x_space(from, to);
}
void summation_command() {
  install_calculation_hooks();
  addition();
}
void difference_command() {
  install_calculation_hooks();
  soustraction("MNU");
}
void average_command() {
  install_calculation_hooks();
  moyenne();
}
void multiply_command() {
  install_calculation_hooks();
  multiply_patterns();
}
void smoothing_command() {
  install_calculation_hooks();
  calcul_smoothing();
}
void fourier_filtering_command() {
  install_calculation_hooks();
  calcul_fourier_filtering();
}
void derivative_command() {
  install_calculation_hooks();
  calcul_derivative();
}
void wavelength_change_command() {
  install_calculation_hooks();
  change_wave_length();
}
void normalization_command() {
  install_calculation_hooks();
  data_normalization();
}

}  // namespace curvane
