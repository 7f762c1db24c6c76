// crv_3dmodel, the drawing of the model (model/model3d/model3d.h) into the
// current OpenGL target and its projection for the vector files.
#pragma once

#include <vector>

#include "curvix/model/model3d/model3d.h"
#include "platform/gui/gl_model.h"

namespace crv {

// Draws the model into the current OpenGL target in render_mode, the edge
// colour current, the light and observer at their points.
void Draw_Model3D();
// The model as Draw_Model3D draws it, its polygons and lines projected
// into pixels of the current OpenGL target (nothing drawn), the farthest
// first.
std::vector<gui::W3dProjected> Project_Model3D();

}  // namespace crv
