// crv_mousebehavior, the mouse modes of the contour graph and of the two
// 3-D graphs. Contour: the read-out of abscissa and pattern, a zoom box of
// abscissa and profile range on the left button (the grid rebuilt; a grid
// that fails shows its message and the previous view), all profiles over
// the whole abscissa range on the right button. 3-D: a drag with any
// button turns the view, one degree of rotation and of elevation per
// pointer message.
#pragma once

#include <string>

#include "platform/gui/gui.h"

namespace crv {

struct Contour_Mouse_State {
  int band = 0;
  float start_x = 0.0f, start_y = 0.0f, end_x = 0.0f, end_y = 0.0f;
  bool inside = false;
  std::string xtext = std::string(100, ' '), patterntext = std::string(100, ' ');
  std::string message = std::string(100, ' ');
};
inline Contour_Mouse_State contour_mouse_state;

void mousemovement_graph2dcontour(const gui::Message& m);

struct Graph3D_Mouse_State {
  bool rotating = false;
  float last_x = 0.0f, last_y = 0.0f;
  std::string angletext = std::string(12, ' ');
};
inline Graph3D_Mouse_State graph3d_mouse_state;

void mousemovement_graph3d(const gui::Message& m);

}  // namespace crv
