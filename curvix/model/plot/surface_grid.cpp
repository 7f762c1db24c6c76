/*
 * Turns a run of loaded profiles into one rectangular intensity grid and finds that grid's
 * extremes. A build first checks that the profiles share the same abscissae, then cuts the X
 * window and the profile range, and then fills a local grid that replaces the shared surface_grid
 * in one move. Each refusal returns before that move with status -1 and a message, so readers of
 * surface_grid keep the previous grid.
 */
#include "curvix/model/plot/surface_grid.h"

#include <algorithm>

#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"

namespace crv {

namespace {

// Whether the temperatures of profiles 1..nperfiles make an ordered
// series: rising when profile 2 is warmer than profile 1, else falling
// from profile 3 on; fewer than 3 profiles count as ordered.
bool temperatures_ordered() {
  if (nperfiles < 3) return true;
  const auto t = [](int k) { return profiles(k).tsample; };
  if (t(2) > t(1)) {
    // The negated comparison also rejects equal neighbours and NaN: 300, 310, 310 is not ordered.
    for (int k = 2; k <= nperfiles; ++k)
      if (!(t(k) > t(k - 1))) return false;
    return true;
  }
  // The first pair is known not to rise and is not tested again, so 300, 300, 290 still counts as
  // ordered.
  for (int k = 3; k <= nperfiles; ++k)
    if (!(t(k) < t(k - 1))) return false;
  return true;
}

}  // namespace

void build_surfacegrid(float xlo, float xhi, int32_t first, int32_t last, int32_t& status, std::string& message) {
  status = -1;
  message.clear();
  const std::string_view space = rt::trim(xspace);
  if (space != "2theta" && space != "TOF" && space != "mono") {
    message = "Graphic type not permitted in present xspace";
    return;
  }
  if (nperfiles < 1) {
    message = "Data points along Y < 4";
    return;
  }
  // Comparing neighbours is enough to make all counts equal, and it must come first: the abscissa
  // check below indexes both profiles up to the same n.
  for (int k = 1; k < nperfiles; ++k)
    if (profiles(k).npts != profiles(k + 1).npts) {
      message = "X Size mismatch data";
      return;
    }
  const int n = profiles(1).npts;
  for (int k = 1; k < nperfiles; ++k) {
    const Diffraction_Pattern &a = profiles(k), &b = profiles(k + 1);
    for (int i = 1; i <= n; ++i)
      if (!(a.x(i) == b.x(i))) {
        message = "X-values of different patterns are not equal ";
        return;
      }
  }
  const Diffraction_Pattern& p1 = profiles(1);
  // The search relies on ascending abscissae. If no point lies inside the limits, the starting
  // values leave nx below 10 and the build is refused.
  int i1 = n, i2 = 1;
  for (int i = 1; i <= n; ++i)
    if (p1.x(i) > xlo) {
      i1 = i;
      break;
    }
  for (int i = n; i >= 1; --i)
    if (p1.x(i) < xhi) {
      i2 = i;
      break;
    }
  // A range reaching past the store is cut to it: never a slot that holds
  // no profile.
  first = std::max(first, 1);
  last = std::min(last, nperfiles);
  const int ny = last - first + 1, nx = i2 - i1 + 1;
  if (ny < 4) {
    message = "Data points along Y < 4";
    return;
  }
  if (nx < 10) {
    message = "Data points along X < 10";
    return;
  }
  Surface_Grid g;
  g.nx = nx;
  g.ny = ny;
  g.x = rt::Array1<float>(nx);
  g.y = rt::Array1<float>(ny);
  g.z = rt::Array2<float>(nx, ny);
  for (int ix = 1; ix <= nx; ++ix) g.x(ix) = p1.x(i1 + ix - 1);
  // Judged over all loaded profiles, not just first to last, so one out of order outside the
  // selection still switches the axis to pattern numbers.
  const bool ordered = temperatures_ordered();
  g.ytitle = ordered ? "Temperature" : "Pattern";
  for (int iy = 1; iy <= ny; ++iy) {
    const int k = first + iy - 1;
    g.y(iy) = ordered ? profiles(k).tsample : static_cast<float>(k);
    for (int ix = 1; ix <= nx; ++ix) g.z(ix, iy) = profiles(k).y(i1 + ix - 1);
  }
  surface_grid = std::move(g);
  status = 0;
}

void surface_grid_zrange(float& zmin, float& zmax) {
  const Surface_Grid& g = surface_grid;
  zmin = zmax = 0.0f;
  // An empty grid reports 0 and 0, as it has no element (1, 1) to start from.
  if (g.nx < 1 || g.ny < 1) return;
  zmin = zmax = g.z(1, 1);
  for (int iy = 1; iy <= g.ny; ++iy)
    for (int ix = 1; ix <= g.nx; ++ix) {
      zmin = std::min(zmin, g.z(ix, iy));
      zmax = std::max(zmax, g.z(ix, iy));
    }
}

}  // namespace crv
