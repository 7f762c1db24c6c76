// crv_graphics, the surface grid: a range of loaded profiles on one
// abscissa as a regular intensity grid (abscissa along X, the pattern or
// its temperature along Y), the data of the contour graph, the 3-D surface
// graph and the 3-D model. Rebuilt by every successful build, kept
// untouched by a refused one.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace crv {

struct Surface_Grid {
  int32_t nx = 0, ny = 0;
  rt::Array1<float> x;   // abscissae of the selected points
  rt::Array1<float> y;   // temperature or number of each selected pattern
  rt::Array2<float> z;   // z(ix, iy): intensity of point ix of pattern iy
  rt::FixedText<30> ytitle;  // "Temperature" or "Pattern"
};
inline Surface_Grid surface_grid;

// The grid of profiles first..last over the points strictly inside
// (xlo, xhi) of profile 1: status 0, or -1 with the reason in message (the
// grid then stays as it was).
void build_surfacegrid(float xlo, float xhi, int32_t first, int32_t last, int32_t& status, std::string& message);

// The grid's smallest and largest intensity.
void surface_grid_zrange(float& zmin, float& zmax);

}  // namespace crv
