/*
 * Empties the profile store and resets the state tied to it. reset_profile_store does this first
 * and only then calls the hook, if one is set, so the screens find the store already empty.
 */
#include "curvix/model/state/modes.h"

#include "curvix/model/state/hooks.h"
#include "curvix/model/state/initialize.h"
#include "curvix/model/state/initialize_preferences.h"
#include "curvix/model/state/profile_records.h"

namespace crv {

void empty_profile_store() {
  for (int i = 1; i <= nperfiles; ++i) {
    clear_diffraction_pattern(profiles(i));
    clear_profile_info(profiles_info(i));
  }
  // Zeroed after the loop, which needs the old count to reach every used slot.
  nperfiles = 0;
  profileprfloaded = false;
  profileprfactive = 0;
  profileshown = rt::Array1<uint8_t>(max_profiles, 1);
  prfshowcalc = prfshowdiff = prfshowticks = true;
  // The staircase of the next shift starts from the profiles as loaded.
  last_shift_x = last_shift_y = 0.0f;
  viewtargetcentre = false;
  quickviewopen = false;
  numhklgenrefl = 0;
  pref_quickview.maskregions = true;
}

void reset_profile_store() {
  empty_profile_store();
  if (hooks.store_emptied) hooks.store_emptied();
}

}  // namespace crv
