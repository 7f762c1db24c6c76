// crv_preferences, the dialog 115 "Preferences": it edits the plot
// preferences and the environment settings (initialize_preferences.h,
// initialize.h) on eight tabs, on a working copy of the colours, line
// styles and pitches; Apply stores the copy and the fields and redraws the
// main plot (not in the frame viewer's "graph_2dcontour" mode), Exit drops
// what was not applied. The environment check boxes, the browse buttons and
// "Load local pref." act on the live settings at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "curvix/model/preferences/preferences_apply.h"
#include "curvix/model/preferences/preferences_rules.h"
#include "curvix/model/state/initialize_preferences.h"

namespace crv {

// Runs the dialog under its own loop until Exit or a close request.
void preferences_dialog();

namespace pref_internal {
// Shared by the two sources of the dialog. A colour of the working copy
// with its page, button and swatch.
struct Colour_Pair {
  int page, button, swatch;
  int32_t* colour;
};
const std::vector<Colour_Pair>& colour_pairs();
void fill_preferences_dialog();
void fill_profiles_data_tab();
void putfieldsubd_pref_prf();
void refresh_swatches();
void enable_palette_buttons(int granularity);
void preferences_field_changed(int page, int id);
void preferences_button(int page, int id);
// Apply: the fields read, the model's Apply, the views drawn again.
void apply_dialog();
}  // namespace pref_internal

}  // namespace crv
