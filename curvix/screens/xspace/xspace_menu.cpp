// The X space menu of an x-space word: the item checked, the reciprocal
// spaces and the two Change commands enabled where the space allows them.
#include <string_view>

#include "curvix/screens/state/resources.h"
#include "curvix/screens/xspace/xspace_dialogs.h"
#include "platform/gui/gui.h"

namespace crv {

namespace {

namespace ids = menu_ids;

// The menu of a space: the item checked (0 none), and whether the three
// reciprocal spaces and the two Change commands are enabled.
struct Space_Row {
  std::string_view word;
  int checked;
  bool reciprocal, wavelength, dtt;
};

constexpr Space_Row space_rows[] = {
    {"2theta", ids::to_2theta, true, true, false}, {"TOF", ids::to_tof, true, false, true},
    {"d-space", ids::to_d, true, false, false},    {"q-space", ids::to_q, true, false, false},
    {"s-space", ids::to_s, true, false, false},
};

}  // namespace

void show_xspace_menu(std::string_view word) {
  gui::menu_set_check(ids::to_2theta, false);
  gui::menu_set_check(ids::to_tof, false);
  for (int id : {ids::to_d, ids::to_q, ids::to_s}) {
    gui::command_enable(id, false);
    gui::menu_set_check(id, false);
  }
  gui::command_enable(ids::change_wavelength, false);
  gui::command_enable(ids::change_dtt, false);

  for (const Space_Row& r : space_rows) {
    if (r.word != word) continue;
    gui::menu_set_check(r.checked, true);
    for (int id : {ids::to_d, ids::to_q, ids::to_s}) gui::command_enable(id, r.reciprocal);
    gui::command_enable(ids::change_wavelength, r.wavelength);
    gui::command_enable(ids::change_dtt, r.dtt);
  }
}

}  // namespace crv
