// crv_3dmodel, the model drawn into the current OpenGL target.
#include <vector>

#include "curvix/screens/model3d/model3d.h"

namespace crv {

namespace {

gui::W3dView model_view() {
  gui::W3dView v;
  v.width = model_width;
  v.height = model_height;
  v.mode = render_mode;
  v.observer = observer_point;
  v.light = light_point;
  v.edge_rgb = edge_colour;
  v.background_rgb = 192 + 256 * 192 + 65536 * 192;
  return v;
}

}  // namespace

void Draw_Model3D() { gui::w3d_render(model_store, model_view()); }

std::vector<gui::W3dProjected> Project_Model3D() { return gui::w3d_project(model_store, model_view()); }

}  // namespace crv
