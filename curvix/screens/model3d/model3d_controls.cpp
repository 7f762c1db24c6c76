// crv_3dmodel, the graph mode restored when the model window closes.
#include "curvix/screens/model3d/model3d_controls.h"

#include "curvix/screens/state/mode_setters.h"
#include "platform/runtime/ftext.h"

namespace crv {

bool model3d_restore_graph_mode(std::string_view mode) {
  const std::string_view m = rt::trim(mode);
  if (m == "multi") {
    set_graphmode_multi();
  } else if (m == "graph2dcontour" || m == "graph_2dcontour") {
    set_graphmode_graph2dcontour();
  } else if (m == "graph3d") {
    set_graphmode_graph3d();
  } else if (m == "graph3dsurf") {
    set_graphmode_graph3dsurf();
  } else {
    return false;
  }
  return true;
}

}  // namespace crv
