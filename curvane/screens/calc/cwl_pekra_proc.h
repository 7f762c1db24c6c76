// The plot's mouse routine while an interactive constant-wavelength fit
// collects its starting model: left clicks give the range with the
// background at its ends, then per peak its top and a point at half
// height, each marked on the recorded drawing; a right click starts the
// fit's driver; a move shows the cursor's values.
#pragma once

#include "panelo/records.h"

namespace curvane {

int cwl_pekra_proc(int& event, panelo::Point& p1, panelo::Point& p2, panelo::Entity& entity, panelo::Rect& rect,
                   int& keys);

}  // namespace curvane
