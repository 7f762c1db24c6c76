// The reflection profile, without a window: the observed points near a
// reflection in the plane of the view (0.05 across it, 0.5 in it, at most
// 1000), gridded onto 50 x 50 values over their extents, and drawn into a
// record of 400 x 400 pixels as a contour map of 10 levels or as a 3-D
// surface in seven colours at the surface's elevation and azimuth; with no
// point the title and a short note.
#pragma once

#include <cstdint>
#include <vector>

#include "programs/lumeno/model/lumn_param.h"

namespace lumn_profile {

// The points taken (abscissa, ordinate, intensity).
struct Profile_Points {
  std::vector<float> x, y, z;
};
Profile_Points collect_profile_points(const lumn_param::Vec3i& hkl);

// The 50 x 50 grid over the points' extents: node (i, j) at x = xmin + (i -
// 1) (xmax - xmin) / 49, likewise y; its value the mean of the points
// within the ellipse of half-axes sx, sy around it weighted by the inverse
// square distance (a point on the node gives its own value), zmin where no
// point is near.
inline constexpr int grid_size = 50;
struct Profile_Grid {
  float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
  float sx = 0.2f, sy = 0.2f;
  std::vector<float> value;  // (i, j) at value[(j - 1) * 50 + (i - 1)]
  float at(int i, int j) const { return value[static_cast<std::size_t>((j - 1) * grid_size + (i - 1))]; }
};
Profile_Grid grid_points(const Profile_Points& p);

// The title "HKL h  k  l".
std::string profile_title(const lumn_param::Vec3i& hkl);
// The colours of the contour levels (10) and of the surface's bands (7).
int32_t contour_colour(int level);
int32_t surface_colour(int band);

// The whole picture into lumn_plot::drawing (mode 0 contour map, 1 surface).
void plot_contour_record(const lumn_param::Vec3i& hkl, int mode);

}  // namespace lumn_profile
