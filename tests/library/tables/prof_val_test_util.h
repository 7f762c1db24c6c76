// Helpers of the tests of the axial-divergence profile: prof_val with its
// outputs in one record, and the set-up of the node record it used last.
#pragma once

#include "library/tables/powder_profiles_finger.h"

namespace prof_val_test {

namespace pf = klvr_powderprofiles_finger;

struct Out {
  float dt = 0, dg = 0, de = 0, ds = 0, dd = 0, p = 0;
};

inline Out prof(float eta, float gamma, float a1, float a2, float twoth, float twoth0, bool asym = true,
                bool hps = false) {
  Out o;
  pf::prof_val(eta, gamma, a1, a2, twoth, twoth0, o.dt, o.dg, o.de, o.ds, o.dd, o.p, asym, hps);
  return o;
}

inline const pf::Prof_Val_Setup& last_setup() { return pf::prof_val_last_nodes().setup; }

}  // namespace prof_val_test
