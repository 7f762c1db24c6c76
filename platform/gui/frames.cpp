// The frames of a surface: graphics units to pixels and back, data units
// to graphics units and back. A point falls in pixel floor(position); the
// right and lower edges of the area fall in its last pixel.
#include <cmath>

#include "platform/gui/raster.h"

namespace gui::raster {

void to_pixel_f(const Surface& s, float gx, float gy, double& fx, double& fy) {
  const Frame& f = s.frame;
  const double ax0 = f.area[0] * double(s.w), ax1 = f.area[2] * double(s.w);
  const double ay0 = (1.0 - f.area[3]) * double(s.h), ay1 = (1.0 - f.area[1]) * double(s.h);
  double ux = double(f.units[2]) - f.units[0];
  double uy = double(f.units[3]) - f.units[1];
  if (ux == 0.0) ux = 1.0;
  if (uy == 0.0) uy = 1.0;
  fx = ax0 + (double(gx) - f.units[0]) / ux * (ax1 - ax0);
  fy = ay1 - (double(gy) - f.units[1]) / uy * (ay1 - ay0);
}

int pixel_index(double f, int n) {
  if (!std::isfinite(f)) return f > 0 ? n : -1;
  const double fl = std::floor(f);
  // The right and lower edges of the area fall in its last pixel.
  if (fl == double(n)) return n - 1;
  if (fl > 1e9) return 1000000000;
  if (fl < -1e9) return -1000000000;
  return static_cast<int>(fl);
}

void to_pixel(const Surface& s, float gx, float gy, int& px, int& py) {
  double fx, fy;
  to_pixel_f(s, gx, gy, fx, fy);
  px = pixel_index(fx, s.w);
  py = pixel_index(fy, s.h);
}

void from_pixel(const Surface& s, int px, int py, float& gx, float& gy) {
  const Frame& f = s.frame;
  const double ax0 = f.area[0] * double(s.w), ax1 = f.area[2] * double(s.w);
  const double ay0 = (1.0 - f.area[3]) * double(s.h), ay1 = (1.0 - f.area[1]) * double(s.h);
  const double wx = ax1 - ax0 == 0 ? 1 : ax1 - ax0, wy = ay1 - ay0 == 0 ? 1 : ay1 - ay0;
  gx = static_cast<float>(f.units[0] + (px + 0.5 - ax0) / wx * (double(f.units[2]) - f.units[0]));
  gy = static_cast<float>(f.units[1] + (ay1 - (py + 0.5)) / wy * (double(f.units[3]) - f.units[1]));
}

namespace {
// v from the range a0 to a1 onto the range b0 to b1 (a range of no extent
// counts as one unit).
float map_range(float v, float a0, float a1, float b0, float b1) {
  double a = double(a1) - a0;
  if (a == 0.0) a = 1.0;
  return static_cast<float>(b0 + (double(v) - a0) / a * (double(b1) - b0));
}
}  // namespace

void data_to_gr(const Frame& f, float dx, float dy, float& gx, float& gy) {
  gx = map_range(dx, f.pg_units[0], f.pg_units[2], f.pg_area[0], f.pg_area[2]);
  gy = map_range(dy, f.pg_units[1], f.pg_units[3], f.pg_area[1], f.pg_area[3]);
}

void gr_to_data(const Frame& f, float gx, float gy, float& dx, float& dy) {
  dx = map_range(gx, f.pg_area[0], f.pg_area[2], f.pg_units[0], f.pg_units[2]);
  dy = map_range(gy, f.pg_area[1], f.pg_area[3], f.pg_units[1], f.pg_units[3]);
}

}  // namespace gui::raster
