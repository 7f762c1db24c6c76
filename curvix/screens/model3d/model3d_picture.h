// crv_3dmodel, the position picture of the observer and light dialogs: a
// 300 x 100 bitmap in graphics units 0 .. 300 across and 0 .. 100 upwards,
// a plan view (left panel) and a side view (right panel) of the model as a
// small box in the material colour and of the observer or the light as a
// marker on its circle.
#pragma once

#include "platform/gui/graphics.h"

namespace crv {

// The picture of the observer (true) or of the light (false) at their
// current angles. The drawing target and units selected before are
// restored.
gui::Image model3d_position_picture(bool observer);

}  // namespace crv
