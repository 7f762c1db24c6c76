// The surface grid of the model's tests: nx abscissae from 10 by 0.5 and
// np patterns numbered 1 .. np, a peak growing with the pattern on a flat
// ground with a ripple; the two titles.
#pragma once

#include <cmath>

#include "curvix/model/state/modes.h"
#include "curvix/model/plot/surface_grid.h"

namespace model3d_test {

inline void make_grid(int nx, int np) {
  crv::Surface_Grid& g = crv::surface_grid;
  g.nx = nx;
  g.ny = np;
  g.x.resize(nx);
  g.y.resize(np);
  g.z.resize(nx, np);
  for (int i = 1; i <= nx; ++i) g.x(i) = 10.0f + 0.5f * static_cast<float>(i - 1);
  for (int j = 1; j <= np; ++j) {
    g.y(j) = static_cast<float>(j);
    for (int i = 1; i <= nx; ++i) {
      const float t = static_cast<float>(i - 1) / static_cast<float>(nx - 1);
      g.z(i, j) = 20.0f + 100.0f * static_cast<float>(j) * std::exp(-40.0f * (t - 0.4f) * (t - 0.4f)) +
                  3.0f * std::sin(7.0f * t * static_cast<float>(j));
    }
  }
  g.ytitle = "Pattern";
  crv::xaxistitle = rt::ftext(30, "2Theta");
}

}  // namespace model3d_test
