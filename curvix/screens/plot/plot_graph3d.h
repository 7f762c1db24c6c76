// crv_graphics, the two pseudo-3-D graphs: graph mode "graph3d", every
// loaded profile as one line in a box of pattern, abscissa and intensity,
// and graph mode "graph3dsurf", the surface grid (surface_grid.h) as a
// surface in one of five styles; both under a rotation about the vertical
// and an elevation that the 3-D mouse mode turns.
#pragma once

#include <cstdint>

namespace crv {

// The view angles in degrees (the commands of the root window reset them
// to 0 and 22).
inline float view_rotation = 0.0f, view_elevation = 22.0f;
// The number of points of every line of the last 3-D line graph.
inline int32_t graph3d_points = 0;

// Profiles 1..n, each cut to the shortest point count, over the abscissa
// range x_from..x_to and the intensity range z_from..z_to.
void plot_graph3d(int32_t n, float x_from, float x_to, float z_from, float z_to, float rotation, float elevation);
// The surface grid as a surface in the style of the preferences.
void plot_graph3dsurf(float rotation, float elevation);

}  // namespace crv
