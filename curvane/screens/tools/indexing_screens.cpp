/*
 * Supplies the dialogs, file choosers and guide windows that the indexing and Cellmult code
 * reaches through indexing_hooks and cellmult_hooks. Each dialog is a constant table of rows;
 * show_dialog turns it into items, puts the given fields in, shows it and reads new fields back,
 * or returns nothing when it is not left by OK. Fields and rows are tied by order alone, so a
 * table, its group sizes and the code that uses its fields have to change together. The commands
 * at the end go through with_hooks, which installs the hooks before the save or run routine
 * starts.
 */
#include "curvane/screens/tools/indexing_screens.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "curvane/model/exports/exports.h"
#include "curvane/model/plot/dialog_fields.h"
#include "curvane/model/shell/curvane_params.h"
#include "curvane/model/shell/hooks.h"
#include "curvane/model/tools/cellmult_input.h"
#include "curvane/model/tools/indexing_frontends.h"
#include "curvane/screens/dialogs/guide_windows.h"
#include "curvane/screens/exports/export_screens.h"
#include "curvane/screens/plot/dialog_tables.h"
#include "panelo/common_dialogs.h"
#include "panelo/windows.h"
#include "platform/runtime/ftext.h"

namespace curvane {

namespace {

using namespace panelo;

// Sixteen edit boxes give texts[0] (the title) to texts[15] (the impurity lines). The four spacing
// types are one radio group. The nine check boxes are the six symmetries, then the zero-shift
// search, the zero-shift refinement and the DICVOL06 option. An edit or check box inserted midway
// shifts the index of each later one of its sort; labels take no index.
constexpr Item_Row dicvol_rows[] = {
    {DLG_STATIC, "* TITLE:", 10, 10, 40},
    {DLG_EDIT, {}, 50, 10, 200, 10},
    {DLG_STATIC, "* NUMBER OF LINES USED:", 10, 25, 100},
    {DLG_EDIT, {}, 120, 25, 25, 10},
    {DLG_STATIC, "* SPACING DATA TYPE:", 10, 35, 100},
    {DLG_RADIOBUTTON, "1:  Theta bragg in degrees", 20, 45, 200},
    {DLG_RADIOBUTTON, "2:  2-theta angle in degrees", 20, 55, 200},
    {DLG_RADIOBUTTON, "3:  d-spacing in angstroms", 20, 65, 200},
    {DLG_RADIOBUTTON, "4:  Q specified in Q-units as E+04/d**2", 20, 75, 200},
    {DLG_STATIC, "* TESTED CRYSTAL SYMMETRY:", 10, 90, 200},
    {DLG_CHECKBOX, "cubic", 20, 100, 55},
    {DLG_CHECKBOX, "tetragonal", 80, 100, 55},
    {DLG_CHECKBOX, "hexagonal", 140, 100, 55},
    {DLG_CHECKBOX, "orthorhombic", 200, 100, 55},
    {DLG_CHECKBOX, "monoclinic", 260, 100, 55},
    {DLG_CHECKBOX, "triclinic", 320, 100, 55},
    {DLG_STATIC, "* UNIT CELL LIMITS:", 10, 115, 100},
    {DLG_STATIC, "Amax (\u00c5):", 20, 125, 35},
    {DLG_EDIT, {}, 55, 125, 40, 10},
    {DLG_STATIC, "Bmax (\u00c5):", 100, 125, 35},
    {DLG_EDIT, {}, 135, 125, 40, 10},
    {DLG_STATIC, "Cmax (\u00c5):", 180, 125, 35},
    {DLG_EDIT, {}, 215, 125, 40, 10},
    {DLG_STATIC, "BEmin (\u00b0):", 260, 125, 35},
    {DLG_EDIT, {}, 295, 125, 40, 10},
    {DLG_STATIC, "BEmax (\u00b0):", 340, 125, 40},
    {DLG_EDIT, {}, 380, 125, 40, 10},
    {DLG_STATIC, "VOLmin (\u00c53):", 20, 140, 45},
    {DLG_EDIT, {}, 65, 140, 40, 10},
    {DLG_STATIC, "VOLmax (\u00c53):", 120, 140, 50},
    {DLG_EDIT, {}, 170, 140, 40, 10},
    {DLG_STATIC, "* EXPERIMENTAL PARAMETERS:", 10, 155, 200},
    {DLG_STATIC, "Wavelength (\u00c5):", 20, 165, 55},
    {DLG_EDIT, {}, 75, 165, 40, 10},
    {DLG_STATIC, "Mol. weight (g):", 120, 165, 55},
    {DLG_EDIT, {}, 175, 165, 40, 10},
    {DLG_STATIC, "Density (g/cm3):", 220, 165, 55},
    {DLG_EDIT, {}, 275, 165, 40, 10},
    {DLG_STATIC, "Density error:", 320, 165, 50},
    {DLG_EDIT, {}, 370, 165, 40, 10},
    {DLG_STATIC, "* DICVOL PARAMETERS:", 10, 180, 200},
    {DLG_STATIC, "Data absolute error (EPS):", 20, 190, 150},
    {DLG_EDIT, {}, 125, 190, 40, 10},
    {DLG_STATIC, "Lower figure of merit (FOM):", 220, 190, 150},
    {DLG_EDIT, {}, 315, 190, 40, 10},
    {DLG_STATIC, "Max. number of impurity lines (eg 3 or -3):", 20, 205, 150},
    {DLG_EDIT, {}, 160, 205, 40, 10},
    {DLG_CHECKBOX, "A priori search of zero_shift", 20, 220, 100},
    {DLG_CHECKBOX, "Zero shift refinement", 20, 230, 100},
    {DLG_CHECKBOX, "DICVOL06 option", 20, 240, 100},
    {DLG_OK, {}, 150, 265},
    {DLG_CANCEL, {}, 250, 265},
};

// Seven edit boxes in table order: texts[1] is VOLmax, texts[4] the wavelength and texts[6] MERIT.
// The spacing group has three choices, without the fourth (Q) of the DICVOL table.
constexpr Item_Row treor_rows[] = {
    {DLG_STATIC, "* Title:", 10, 10, 40},
    {DLG_EDIT, {}, 50, 10, 200, 10},
    {DLG_STATIC, "* Spacing data type:", 10, 20, 100},
    {DLG_RADIOBUTTON, "1:  Theta bragg in degrees", 20, 30, 200},
    {DLG_RADIOBUTTON, "2:  2-theta angle in degrees", 20, 40, 200},
    {DLG_RADIOBUTTON, "3:  d-spacing in angstroms", 20, 50, 200},
    {DLG_STATIC, "* Unit cell limits:", 10, 65, 100},
    {DLG_STATIC, "VOLmax (\u00c53)      :", 20, 80, 60},
    {DLG_EDIT, {}, 80, 80, 40, 10},
    {DLG_STATIC, "BETAmax (\u00b0)      :", 130, 80, 60},
    {DLG_EDIT, {}, 190, 80, 40, 10},
    {DLG_STATIC, "Cell edge max (A):", 20, 90, 60},
    {DLG_EDIT, {}, 80, 90, 40, 10},
    {DLG_STATIC, "* Experimental parameters:", 10, 105, 200},
    {DLG_STATIC, "Wavelength (\u00c5):", 20, 115, 60},
    {DLG_EDIT, {}, 80, 115, 40, 10},
    {DLG_STATIC, "zero_shift:", 130, 115, 60},
    {DLG_EDIT, {}, 190, 115, 40, 10},
    {DLG_STATIC, "* Figure of merit as stop limit:", 10, 130, 200},
    {DLG_STATIC, "MERIT:", 20, 140, 55},
    {DLG_EDIT, {}, 75, 140, 40, 10},
    {DLG_OK, {}, 50, 165},
    {DLG_CANCEL, {}, 150, 165},
};

// Shared by the ITO and McMaille dialogs, so a row changed here changes both. The texts are the
// title, the wavelength and zero_shift; without radio buttons the table is shown with no groups.
constexpr Item_Row small_rows[] = {
    {DLG_STATIC, "* TITLE:", 10, 10, 40},
    {DLG_EDIT, {}, 50, 10, 150, 10},
    {DLG_STATIC, "* EXPERIMENTAL PARAMETERS:", 10, 25, 200},
    {DLG_STATIC, "Wavelength (\u00c5):", 20, 35, 55},
    {DLG_EDIT, {}, 75, 35, 40, 10},
    {DLG_STATIC, "zero_shift:", 120, 35, 40},
    {DLG_EDIT, {}, 160, 35, 40, 10},
    {DLG_OK, {}, 50, 60},
    {DLG_CANCEL, {}, 150, 60},
};

// Eleven edit boxes: the title, NOBS, TOL, NSOL, the six cell parameters and the wavelength. The
// seven radio buttons are split into IDAT, IND and KVT by cellmult_groups and their place in the
// table; the group boxes play no part in that.
constexpr Item_Row cellmult_rows[] = {
    {DLG_STATIC, "* line_1: TITLE", 10, 10, 60},
    {DLG_EDIT, {}, 75, 10, 300, 10},
    {DLG_STATIC, "* line_2:", 10, 25, 40},
    {DLG_STATIC, "NOBS:", 20, 37, 25},
    {DLG_EDIT, {}, 45, 37, 40, 10},
    {DLG_STATIC, "TOL:", 100, 37, 25},
    {DLG_EDIT, {}, 125, 37, 40, 10},
    {DLG_STATIC, "NSOL:", 180, 37, 25},
    {DLG_EDIT, {}, 205, 37, 40, 10},
    {DLG_GROUPBOX, "IDAT:", 15, 52, 110, 40, true},
    {DLG_RADIOBUTTON, "1: 2Theta (deg)", 20, 62, 100},
    {DLG_RADIOBUTTON, "2: 1/d (A-1)", 20, 74, 100},
    {DLG_GROUPBOX, "IND:", 135, 52, 110, 50, true},
    {DLG_RADIOBUTTON, "triclinic", 140, 62, 100},
    {DLG_RADIOBUTTON, "monoclinic", 140, 74, 100},
    {DLG_RADIOBUTTON, "orthorhombic", 140, 86, 100},
    {DLG_GROUPBOX, "KVT:", 255, 52, 120, 40, true},
    {DLG_RADIOBUTTON, "0: commensurate", 260, 62, 110},
    {DLG_RADIOBUTTON, "1: incommensurate", 260, 74, 110},
    {DLG_STATIC, "* line_3: Cell parameters and wavelength:", 10, 110, 200},
    {DLG_STATIC, "a (A):", 20, 122, 35},
    {DLG_EDIT, {}, 55, 122, 50, 10},
    {DLG_STATIC, "b (A):", 130, 122, 35},
    {DLG_EDIT, {}, 165, 122, 50, 10},
    {DLG_STATIC, "c (A):", 240, 122, 35},
    {DLG_EDIT, {}, 275, 122, 50, 10},
    {DLG_STATIC, "Alfa (\u00b0):", 20, 134, 35},
    {DLG_EDIT, {}, 55, 134, 50, 10},
    {DLG_STATIC, "Beta (\u00b0):", 130, 134, 35},
    {DLG_EDIT, {}, 165, 134, 50, 10},
    {DLG_STATIC, "Gamma (\u00b0):", 240, 134, 35},
    {DLG_EDIT, {}, 275, 134, 50, 10},
    {DLG_STATIC, "wavelength (A):", 20, 146, 55},
    {DLG_EDIT, {}, 75, 146, 50, 10},
    {DLG_OK, {}, 100, 165},
    {DLG_CANCEL, {}, 250, 165},
};

// The first row has no text because show_dialog writes its label argument there. The ten edit
// boxes start with i_Amax at texts[0]; NTRIALS is texts[3] and the six deltas run from texts[4] to
// texts[9].
constexpr Item_Row kvt_0_rows[] = {
    {DLG_STATIC, {}, 10, 10, 300},
    {DLG_STATIC, "* line_5:", 10, 25, 40},
    {DLG_STATIC, "i_Amax:", 20, 37, 30},
    {DLG_EDIT, {}, 50, 37, 40, 10},
    {DLG_STATIC, "i_Bmax:", 110, 37, 30},
    {DLG_EDIT, {}, 140, 37, 40, 10},
    {DLG_STATIC, "i_Cmax:", 200, 37, 30},
    {DLG_EDIT, {}, 230, 37, 40, 10},
    {DLG_STATIC, "* line_6:", 10, 55, 40},
    {DLG_STATIC, "NTRIALS:", 20, 67, 35},
    {DLG_EDIT, {}, 55, 67, 40, 10},
    {DLG_GROUPBOX, "CSYSTEM:", 120, 60, 110, 100, true},
    {DLG_RADIOBUTTON, "1: triclinic", 125, 70, 100},
    {DLG_RADIOBUTTON, "2: monoclinic", 125, 82, 100},
    {DLG_RADIOBUTTON, "3: orthorhombic", 125, 94, 100},
    {DLG_RADIOBUTTON, "4: tetragonal", 125, 106, 100},
    {DLG_RADIOBUTTON, "5: rhomboedric", 125, 118, 100},
    {DLG_RADIOBUTTON, "6: hexagonal", 125, 130, 100},
    {DLG_RADIOBUTTON, "7: cubic", 125, 142, 100},
    {DLG_STATIC, "* line_7:", 10, 170, 40},
    {DLG_STATIC, "delta_A:", 20, 182, 35},
    {DLG_EDIT, {}, 60, 182, 40, 10},
    {DLG_STATIC, "delta_B:", 120, 182, 35},
    {DLG_EDIT, {}, 160, 182, 40, 10},
    {DLG_STATIC, "delta_C:", 220, 182, 35},
    {DLG_EDIT, {}, 260, 182, 40, 10},
    {DLG_STATIC, "delta_Alfa:", 20, 196, 40},
    {DLG_EDIT, {}, 60, 196, 40, 10},
    {DLG_STATIC, "delta_Beta:", 120, 196, 40},
    {DLG_EDIT, {}, 160, 196, 40, 10},
    {DLG_STATIC, "delta_Gamma:", 220, 196, 40},
    {DLG_EDIT, {}, 260, 196, 40, 10},
    {DLG_OK, {}, 100, 226},
    {DLG_CANCEL, {}, 200, 226},
};

// The first row receives the label here too. Radio buttons 0 to 4 are ILAT and 5 to 7 are IAXE, so
// K // b*, button 6, is read as choice 2 of the second group. The texts run from N_harmonic at 0
// to R_admis at 10, the checks from Kx = Ky at 0 to ICOND at 6.
constexpr Item_Row kvt_1_rows[] = {
    {DLG_STATIC, {}, 10, 10, 300},
    {DLG_STATIC, "* line_5:", 10, 25, 40},
    {DLG_GROUPBOX, "ILAT:", 15, 35, 200, 70, true},
    {DLG_RADIOBUTTON, "1. primitive lattice", 20, 45, 190},
    {DLG_RADIOBUTTON, "2. rhomboedral lattice on hexagonal indices", 20, 56, 190},
    {DLG_RADIOBUTTON, "3. F-centered lattice", 20, 67, 190},
    {DLG_RADIOBUTTON, "4. I-centered lattice", 20, 78, 190},
    {DLG_RADIOBUTTON, "5. C-centered lattice", 20, 89, 190},
    {DLG_STATIC, "N_harmonic:", 230, 45, 45},
    {DLG_EDIT, {}, 275, 45, 40, 10},
    {DLG_STATIC, "* line_6:", 10, 112, 40},
    {DLG_GROUPBOX, "IAXE:", 15, 122, 80, 45, true},
    {DLG_RADIOBUTTON, "1. K // a*", 20, 132, 70},
    {DLG_RADIOBUTTON, "2. K // b*", 20, 143, 70},
    {DLG_RADIOBUTTON, "3. K // c*", 20, 154, 70},
    {DLG_CHECKBOX, "Kx = Ky", 110, 132, 60},
    {DLG_CHECKBOX, "Ky = Kz", 110, 143, 60},
    {DLG_CHECKBOX, "Kx = Kz", 110, 154, 60},
    {DLG_CHECKBOX, "Kx = 0.", 180, 132, 60},
    {DLG_CHECKBOX, "Ky = 0.", 180, 143, 60},
    {DLG_CHECKBOX, "Kz = 0.", 180, 154, 60},
    {DLG_CHECKBOX, "ICOND", 260, 143, 60},
    {DLG_STATIC, "* line_7:", 10, 175, 40},
    {DLG_STATIC, "Kx_min:", 20, 187, 30},
    {DLG_EDIT, {}, 50, 187, 40, 10},
    {DLG_STATIC, "Ky_min:", 110, 187, 30},
    {DLG_EDIT, {}, 140, 187, 40, 10},
    {DLG_STATIC, "Kz_min:", 200, 187, 30},
    {DLG_EDIT, {}, 230, 187, 40, 10},
    {DLG_STATIC, "Kx_max:", 20, 200, 30},
    {DLG_EDIT, {}, 50, 200, 40, 10},
    {DLG_STATIC, "Ky_max:", 110, 200, 30},
    {DLG_EDIT, {}, 140, 200, 40, 10},
    {DLG_STATIC, "Kz_max:", 200, 200, 30},
    {DLG_EDIT, {}, 230, 200, 40, 10},
    {DLG_STATIC, "* line_8:", 10, 218, 40},
    {DLG_STATIC, "N_div_a:", 20, 230, 30},
    {DLG_EDIT, {}, 50, 230, 40, 10},
    {DLG_STATIC, "N_div_b:", 110, 230, 30},
    {DLG_EDIT, {}, 140, 230, 40, 10},
    {DLG_STATIC, "N_div_c:", 200, 230, 30},
    {DLG_EDIT, {}, 230, 230, 40, 10},
    {DLG_STATIC, "* line_9:", 10, 248, 40},
    {DLG_STATIC, "R_admis:", 20, 260, 30},
    {DLG_EDIT, {}, 50, 260, 40, 10},
    {DLG_OK, {}, 100, 290},
    {DLG_CANCEL, {}, 200, 290},
};

// A dialog's fields put into its items and read back: the edit fields in
// order take the texts, the radio buttons the groups' choices (the groups
// in order, of the sizes given), the check boxes the states.
struct Roles {
  // Positions in the item list, in rising order: edits[3] is the fourth edit box, however many
  // labels stand between.
  std::vector<std::size_t> edits, radios, checks;
};
// Worked out from the item types at each use, so no table needs a list of indexes beside it.
// Labels, group boxes and the OK and Cancel buttons are passed over.
Roles roles_of(const Items& items) {
  Roles r;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (items[k].item_type == DLG_EDIT) r.edits.push_back(k);
    if (items[k].item_type == DLG_RADIOBUTTON) r.radios.push_back(k);
    if (items[k].item_type == DLG_CHECKBOX) r.checks.push_back(k);
  }
  return r;
}

// Only the first group can be given a choice here, through radio_first; the others are cleared. A
// negative radio_first clears the first as well, which is how show_dialog calls it when the fields
// hold a list of choices that it then sets itself.
template <class Fields>
void put_values(Items& items, const Fields& f, std::span<const int> groups, int radio_first) {
  const Roles r = roles_of(items);
  // Stops at the shorter list: spare boxes keep what the item already had, and spare texts are
  // ignored.
  for (std::size_t i = 0; i < r.edits.size() && i < f.texts.size(); ++i) put_field(items[r.edits[i]], f.texts[i]);
  std::size_t at = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    // Choices count from 1, so 0 matches no button and leaves the group unset.
    const int chosen = g == 0 && radio_first >= 0 ? radio_first : 0;
    // at is the group's first button. With sizes {2, 3, 2} it takes the values 0, 2 and 5, so
    // choice 2 of the second group is radios[3], monoclinic in the Cellmult table. The index is
    // not tested: the sizes must not add up to more than the table's radio rows.
    for (int b = 1; b <= groups[g]; ++b) items[r.radios[at + static_cast<std::size_t>(b - 1)]].value = b == chosen ? 1 : 0;
    at += static_cast<std::size_t>(groups[g]);
  }
  for (std::size_t i = 0; i < r.checks.size() && i < f.checks.size(); ++i) items[r.checks[i]].value = f.checks[i];
}

// The reverse of put_values: the lists are built in table order, so an index means the same box
// going in and coming out. The texts come back as entered; no number is parsed or checked here.
template <class Fields>
Fields read_values(const Items& items, std::span<const int> groups) {
  const Roles r = roles_of(items);
  Fields f;
  for (std::size_t k : r.edits) f.texts.push_back(field(items[k]));
  std::size_t at = 0;
  std::vector<int> chosen;
  for (int size : groups) {
    // Stays 0 when no button of the group is set; if several were, the last would count.
    int c = 0;
    for (int b = 1; b <= size; ++b)
      if (items[r.radios[at + static_cast<std::size_t>(b - 1)]].value != 0) c = b;
    chosen.push_back(c);
    at += static_cast<std::size_t>(size);
  }
  for (std::size_t k : r.checks) f.checks.push_back(items[k].value != 0);
  // Settled at compile time by the member the type has: a list that takes the choice of each
  // group, or a single radio that takes the first group's, 0 when there are no groups.
  if constexpr (requires { f.radios; }) {
    f.radios = chosen;
  } else {
    f.radio = chosen.empty() ? 0 : chosen.front();
  }
  return f;
}

// The items are made anew from the constant table at each showing, and f is left as it was, so
// what the user entered leaves only through the returned fields. An empty optional means the
// dialog was not accepted, which is different from fields left blank.
template <class Fields>
std::optional<Fields> show_dialog(std::span<const Item_Row> rows, const Fields& f, std::span<const int> groups,
                                  std::string_view title, int width, int height, std::string_view label = {}) {
  Items items = items_of(rows);
  // Overwrites the text of the first row, so a table shown with a label has to begin with a static
  // row, as both kvt tables do.
  if (!label.empty()) put_label(items[0], label);
  if constexpr (requires { f.radios; }) {
    put_values(items, f, groups, -1);
    const Roles r = roles_of(items);
    std::size_t at = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      // Groups past the end of the list get 0, so none of their buttons is set.
      const int chosen = g < f.radios.size() ? f.radios[g] : 0;
      for (int b = 1; b <= groups[g]; ++b) items[r.radios[at + static_cast<std::size_t>(b - 1)]].value = b == chosen;
      at += static_cast<std::size_t>(groups[g]);
    }
  } else {
    put_values(items, f, groups, f.radio);
  }
  // Any result but DLG_OK drops the edits before they are read.
  if (show_items(items, {.title = title, .width = width, .height = height}) != DLG_OK) return std::nullopt;
  return read_values<Fields>(items, groups);
}

// Sizes in the order of each table's radio rows; {5, 3} is ILAT, then IAXE. A radio button added
// to a table needs its size raised here, or the groups after it are read one button off and the
// last button is never read.
constexpr int dicvol_groups[] = {4}, treor_groups[] = {3}, cellmult_groups[] = {2, 3, 2}, kvt_0_groups[] = {7},
              kvt_1_groups[] = {5, 3};

std::optional<std::string> open_file_name(std::string_view title, std::string_view folder,
                                          std::string_view description, std::string_view pattern) {
  // The chosen name is written into a field of 256 blanks, whose padding is trimmed off before it
  // is returned.
  std::string file(256, ' ');
  const std::array<std::string_view, 2> filter{description, pattern};
  // A folder that is empty or all blanks starts the dialog in the current directory.
  const std::string start = rt::trim(folder).empty() ? std::string(".") : std::string(folder);
  FileDialogOptions options{.title = title, .initial_directory = start, .filters = filter};
  if (!get_open_file_name(file, options)) return std::nullopt;
  return std::string(rt::trim(file));
}

// Each command installs the hooks itself, so none depends on another having run first.
template <class F>
void with_hooks(F f) {
  install_indexing_hooks();
  f();
}

}  // namespace

// Fills the shared hook tables. The lambdas capture nothing, so they hold no reference to this
// call once it has returned. Each dialog's height is the y of its OK row plus 20 (265 + 20 = 285
// for DICVOL), so a table that gains rows needs its height raised here too.
void install_indexing_hooks() {
  install_export_hooks();
  // Set only when empty, so a clock put there earlier is kept; the hooks assigned below are
  // replaced at each call.
  if (!indexing_hooks.clock) indexing_hooks.clock = local_clock;
  indexing_hooks.dialog_box_dicvol06 = [](const Indexing_Fields& f) {
    return show_dialog<Indexing_Fields>(dicvol_rows, f, dicvol_groups, "Input parameters for DICVOL", 450, 285);
  };
  indexing_hooks.dialog_box_treor = [](const Indexing_Fields& f) {
    return show_dialog<Indexing_Fields>(treor_rows, f, treor_groups, "Input parameters for TREOR", 300, 185);
  };
  // The empty group list goes with small_rows, which has no radio buttons; a size given here would
  // index past the end of an empty list.
  indexing_hooks.dialog_box_ito = [](const Indexing_Fields& f) {
    return show_dialog<Indexing_Fields>(small_rows, f, {}, "Input parameters for ITO", 250, 80);
  };
  indexing_hooks.dialog_box_mcmaille = [](const Indexing_Fields& f) {
    return show_dialog<Indexing_Fields>(small_rows, f, {}, "Input parameters for McMaille", 250, 80);
  };
  indexing_hooks.open_file_name = open_file_name;
  // Only these two names open a guide; any other does nothing.
  indexing_hooks.show_guide = [](std::string_view program) {
    if (program == "DICVOL06") windic_ins_affichage();
    if (program == "TREOR") treor_ins_affichage();
  };
  indexing_hooks.close_guide = [](std::string_view program) {
    // Taken by reference so that the zero written at the end reaches the shared window variable.
    // Any name other than DICVOL06 selects the TREOR window.
    int& window = program == "DICVOL06" ? dicvol_ins_window : treor_ins_window;
    // The guide may already be gone, so it is destroyed only if it still exists. The variable is
    // zeroed either way, so a stale window number is not used again.
    if (window != 0 && window_exists(window)) destroy_window(window);
    window = 0;
  };
  cellmult_hooks.save_file_name = [](std::string_view folder, std::string_view description, std::string_view pattern) {
    return save_as_dialog("", "", folder, description, pattern, true);
  };
  cellmult_hooks.dialog_box_cellmult = [](const Cellmult_Fields& f) {
    return show_dialog<Cellmult_Fields>(cellmult_rows, f, cellmult_groups, "Input parameters for Cellmult", 400, 185);
  };
  // The label is read from cellmult_module when the dialog is shown, not when the hook is
  // installed, so it carries the text in force at that moment.
  cellmult_hooks.dialog_box_kvt_0 = [](const Cellmult_Fields& f) {
    return show_dialog<Cellmult_Fields>(kvt_0_rows, f, kvt_0_groups, "Input parameters for Cellmult", 350, 246,
                                        cellmult_module.search_label);
  };
  // Takes its label in the same way, but has two radio groups, so the sizes passed must be
  // kvt_1_groups: with kvt_0_groups the first seven buttons would be read as one group.
  cellmult_hooks.dialog_box_kvt_1 = [](const Cellmult_Fields& f) {
    return show_dialog<Cellmult_Fields>(kvt_1_rows, f, kvt_1_groups, "Input parameters for Cellmult", 350, 310,
                                        cellmult_module.search_label);
  };
}

void save_points_for_dicvol06_command() { with_hooks(save_points_for_dicvol06); }
void save_points_for_treor_command() { with_hooks(save_points_for_treor); }
void save_points_for_ito_command() { with_hooks(save_points_for_ito); }
void save_points_for_mcmaille_command() { with_hooks(save_points_for_mcmaille); }
void save_points_for_cellmult_command() { with_hooks(save_points_for_cellmult); }
// The echo is written before the run starts, so it stands in the log however the run ends; the
// TREOR and ITO commands keep the same order.
void run_dicvol_command() {
  log_line("> Run DICVOL program");
  with_hooks(calcul_dicvol);
}
void run_treor_command() {
  log_line("> Run TREOR program");
  with_hooks(calcul_treor);
}
void run_ito_command() {
  log_line("> Run ITO program");
  with_hooks(calcul_ito);
}
void run_cellmult_command() { with_hooks(calcul_cellmult); }

}  // namespace curvane
