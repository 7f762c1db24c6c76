// crv_3dmodel, the graph mode the main window goes back to when the model
// window closes; what its other messages do is the model's
// (model/model3d/model3d_motion.h).
#pragma once

#include <string_view>

#include "curvix/model/model3d/model3d_motion.h"

namespace crv {

// The setter of the graph mode word (trimmed): false for a word that has no
// 3-D model, the mode then left alone.
bool model3d_restore_graph_mode(std::string_view mode);

}  // namespace crv
