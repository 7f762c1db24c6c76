// The instrumental parameters of a pattern (dialog 131: zero, the
// displacement and transparency or time-of-flight or energy constants, the
// wavelength or the bank angle, the crossover form of time of flight) and
// the integrated intensities of a phase in a pattern (dialog 194: cell,
// six scale factors, seven extinction parameters).
#include "dossel/model/atom_grids.h"
#include "dossel/screens/codeword_cells.h"
#include "dossel/screens/editor.h"
#include "dossel/screens/grid_screens.h"
#include "dossel/screens/resources_grids.h"
#include "platform/gui/dialogs.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace dossel {

using namespace tessaro;

namespace {

// The group box of dialog 131 titled by the pattern's variable.
constexpr int instrument_group = 1345;

}  // namespace

void edit_instrument_parameters(int pattern) {
  namespace res = grid_resources;
  constexpr int dialog = 131;
  load_grid_dialog(res::instrument_dialog, "Instrumental Parameters Refinement: " + pattern_caption(pattern));
  if (instrument_group_titled(pattern)) gui::dialog_put_string(instrument_group, instrument_group_title(pattern));
  apply_grid_layouts(instrument_layouts(pattern), dialog);
  const auto places = instrument_places(pattern);
  put_grid_places(places, dialog);
  run_grid_dialog(dialog, instrument_help_topic(pattern), [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      if (m.value1 == 1416) refine_checkbox_changed(m, 2, "(f14.6)");
      else if (m.value1 == 1415)
        refine_checkbox_changed(m, 2, instrument_format(pattern));
      return false;
    }
    if (m.type != gui::msg_push_button) return false;
    if (m.value1 == 1342 || m.value1 == 1343) {
      refine_grid_places(places, m.value1 == 1342, "", dialog);
    } else if (m.value1 == gui::dialog_ok) {
      std::string unread;
      if (read_grid_places(places, -1, dialog, nullptr, &unread)) {
        mark_modified();
        return true;
      }
      error_box(naming_cell("Some fields are undefined", unread));
    }
    return false;
  });
}

void edit_integrated_intensities(int phase, int pattern) {
  namespace res = grid_resources;
  constexpr int dialog = 194;
  load_grid_dialog(res::intensity_dialog,
                   "Integrate Intensities: " + phase_caption(phase) + "    " + pattern_caption(pattern));
  const auto places = intensity_places(phase, pattern);
  put_grid_places(places, dialog);
  run_grid_dialog(dialog, "refphapatintensities", [&](const gui::Message& m) {
    if (m.type == gui::msg_field_changed) {
      if (m.value1 != 1267) refine_checkbox_changed(m, 2, "(g10.5)");
      return false;
    }
    if (m.type != gui::msg_push_button) return false;
    if (m.value1 == 1342 || m.value1 == 1343) {
      refine_grid_places(places, m.value1 == 1342, "(g10.5)", dialog);
    } else if (m.value1 == gui::dialog_ok) {
      if (const auto unread = unread_grid_place(places, -1, dialog)) {
        error_box(naming_cell("Some fields are undefined", unread->cell));
        return false;
      }
      read_grid_places(places, -1, dialog);
      mark_modified();
      return true;
    }
    return false;
  });
}

}  // namespace dossel
