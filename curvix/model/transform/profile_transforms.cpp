/*
 * Moves and scales the points of stored profiles in place, and carries the limits and excluded
 * regions that depend on them. The changes to one slot put the stored limits through the same map
 * as the points, while the loops over all loaded profiles take limits afresh from the points. The
 * staircase also relies on the step kept in last_shift_x and last_shift_y, so a call applies only
 * the difference from the step before.
 */
#include "curvix/model/transform/profile_transforms.h"

#include <algorithm>
#include <limits>

#include "curvix/model/state/modes.h"
#include "curvix/model/state/profile_records.h"

namespace crv {

namespace {

constexpr float huge = std::numeric_limits<float>::max();

// With no points the loop does not run and the limits stay inverted, xmin at huge and xmax at
// -huge.
void x_limits_from_points(Diffraction_Pattern& p) {
  p.xmin = huge;
  p.xmax = -huge;
  for (int j = 1; j <= p.npts; ++j) {
    p.xmin = std::min(p.xmin, p.x(j));
    p.xmax = std::max(p.xmax, p.x(j));
  }
}

void y_limits_from_points(Diffraction_Pattern& p) {
  p.ymin = huge;
  p.ymax = -huge;
  for (int j = 1; j <= p.npts; ++j) {
    p.ymin = std::min(p.ymin, p.y(j));
    p.ymax = std::max(p.ymax, p.y(j));
  }
}

// A count below 0 gives no regions and one above max_excl_regions gives that maximum, which bounds
// the loops over excl_min and excl_max.
int regions(const Profile_Info& info) { return std::clamp(info.nexcl, 0, max_excl_regions); }

}  // namespace

void offset_profile(int32_t k, float dx, float dy) {
  Diffraction_Pattern& p = profiles(k);
  for (int j = 1; j <= p.npts; ++j) {
    p.x(j) += dx;
    p.y(j) += dy;
  }
  p.xmin += dx;
  p.xmax += dx;
  p.ymin += dy;
  p.ymax += dy;
  Profile_Info& info = profiles_info(k);
  for (int r = 0; r < regions(info); ++r) {
    info.excl_min[static_cast<std::size_t>(r)] += dx;
    info.excl_max[static_cast<std::size_t>(r)] += dx;
  }
}

void scale_profile_x(int32_t k, float m, float c) {
  Diffraction_Pattern& p = profiles(k);
  for (int j = 1; j <= p.npts; ++j) p.x(j) = m * p.x(j) + c;
  p.xmin = m * p.xmin + c;
  p.xmax = m * p.xmax + c;
  Profile_Info& info = profiles_info(k);
  for (int r = 0; r < regions(info); ++r) {
    float& lo = info.excl_min[static_cast<std::size_t>(r)];
    float& hi = info.excl_max[static_cast<std::size_t>(r)];
    lo = m * lo + c;
    hi = m * hi + c;
  }
}

void scale_profile_y(int32_t k, float m, float c) {
  Diffraction_Pattern& p = profiles(k);
  for (int j = 1; j <= p.npts; ++j) p.y(j) = m * p.y(j) + c;
  // Only the factor goes to the variance, since adding a constant to the intensities does not
  // change their spread.
  scale_variance(p, m);
  p.ymin = m * p.ymin + c;
  p.ymax = m * p.ymax + c;
}

bool scaling_coefficients(float f, float d, float e, float& m, float& c) {
  if (d == f) return false;
  // With f = 10, d = 20 and e = 40, m is 3 and c is -20: 10 stays 10 and 20 becomes 40.
  m = (e - f) / (d - f);
  c = f * (d - e) / (d - f);
  return true;
}

void shift_profiles(float sx, float sy) {
  for (int i = 1; i <= nperfiles; ++i) {
    // Going from a step of 1 to 1.5 moves profile 3 by 2 * 0.5 = 1; profile 1 never moves.
    const float dx = static_cast<float>(i - 1) * (sx - last_shift_x);
    const float dy = static_cast<float>(i - 1) * (sy - last_shift_y);
    Diffraction_Pattern& p = profiles(i);
    for (int j = 1; j <= p.npts; ++j) {
      p.x(j) += dx;
      p.y(j) += dy;
    }
    Profile_Info& info = profiles_info(i);
    for (int r = 0; r < regions(info); ++r) {
      info.excl_min[static_cast<std::size_t>(r)] += dx;
      info.excl_max[static_cast<std::size_t>(r)] += dx;
    }
    x_limits_from_points(p);
    y_limits_from_points(p);
  }
  // Stored only after the loop, because every profile's difference is taken from the old step.
  last_shift_x = sx;
  last_shift_y = sy;
}

void normalize_profiles(float monitor) {
  for (int i = 1; i <= nperfiles; ++i) {
    Diffraction_Pattern& p = profiles(i);
    for (int j = 1; j <= p.npts; ++j) p.y(j) = p.y(j) * monitor / p.monitor;
    scale_variance(p, monitor / p.monitor);
    y_limits_from_points(p);
  }
}

}  // namespace crv
