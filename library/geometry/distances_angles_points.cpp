// Point lists: allocation, orbits under a group, transformation to a new
// cell.
#include <algorithm>
#include <cmath>
#include <new>

#include "library/geometry/distances_angles.h"
#include "library/geometry/distances_angles_internal.h"
#include "library/math/math_3d.h"
#include "library/math/math_general.h"

namespace klvr_distances_angles {

using klvr_crystallographic_symmetry::applyso;
using klvr_crystallographic_symmetry::lattice_trans;

namespace {

Vec3f reduced(const Vec3f& v) {
  const rt::Array1<float> r = klvr_math_general::modulo_lat(v.view());
  return Vec3f(r(1), r(2), r(3));
}

}  // namespace

// Arrays that are already allocated keep their size, whatever n asks for, but their contents are
// cleared all the same. status is 0 on success, 1 when n is zero or negative (the list is then
// untouched) and 2 when memory runs out.
void alloc_point_list(int32_t n, Point_List& list, int32_t& status) {
  if (n <= 0) {
    status = 1;
    return;
  }
  status = 0;
  try {
    if (!list.names.allocated()) list.names.resize(n);
    if (!list.p.allocated()) list.p.resize(n);
    if (!list.x.allocated()) list.x.resize(n);
  } catch (const std::bad_alloc&) {
    status = 2;
    return;
  }
  list.names.fill(rt::FixedText<12>());
  list.p.fill(0);
  list.x.fill(Vec3f(0.0f, 0.0f, 0.0f));
  list.n_points = 0;
}

void free_point_list(Point_List& list) {
  list.names.release();
  list.p.release();
  list.x.release();
}

void set_point_list_orbits(const Spg_Type& spg, Point_List& list) {
  list.p.fill(0);
  const int32_t n = std::min({list.n_points, list.p.size(), list.x.size()});
  const std::string_view letter = spg.lattice_letter.view();
  int32_t orbit = 0;
  for (int32_t i = 1; i <= n; ++i) {
    // A zero in p means that the point has no orbit yet. The first free point opens the next
    // number and its images claim their matches, so the numbers run from 1 without gaps.
    if (list.p(i) != 0) continue;
    ++orbit;
    list.p(i) = orbit;
    for (int32_t j = 1; j <= spg.multiplicity; ++j) {
      const Vec3f y = reduced(applyso(spg.operators[static_cast<std::size_t>(j - 1)], list.x(i)));
      for (int32_t k = 1; k <= n; ++k) {
        if (list.p(k) != 0) continue;
        if (lattice_trans(klvr_math_3d::vec3_sub(list.x(k), y), letter)) list.p(k) = orbit;
      }
    }
  }
}

void transform_point_list(const Mat3f& t, const Vec3f& origin, const Point_List& list, Point_List& new_list,
                          int32_t& ifail) {
  ifail = 0;
  Mat3f tinv;
  klvr_math_3d::matrix_inverse(t, tinv, ifail);
  // A matrix without an inverse ends the call before new_list is touched.
  if (ifail != 0) return;
  int32_t lo[3], hi[3];
  // The rows of t are the new axes in terms of the old ones, so the corners of the new cell bound
  // the old-cell translations to try; its origin enters through the 0.0 below. Rows (1,1,0),
  // (-1,1,0), (0,0,1) give the ranges -1..1, 0..2 and 0..1.
  for (int l = 1; l <= 3; ++l) {
    const float corners[7] = {t(1, l),
                              t(2, l),
                              t(3, l),
                              t(1, l) + t(2, l),
                              t(1, l) + t(3, l),
                              t(2, l) + t(3, l),
                              t(1, l) + t(2, l) + t(3, l)};
    float smallest = corners[0], largest = corners[0];
    for (float c : corners) {
      smallest = std::min(smallest, c);
      largest = std::max(largest, c);
    }
    lo[l - 1] = detail::nint(std::min(0.0f, smallest));
    hi[l - 1] = detail::nint(std::max(1.0f, largest));
  }
  // new_list grows when the caller gave it too little room.
  auto ensure = [&](int32_t n) {
    // The three arrays grow together and at least double, which keeps the points found so far:
    // from empty lists the size becomes 8, then 16 at the ninth point.
    if (new_list.names.size() >= n && new_list.x.size() >= n && new_list.p.size() >= n) return;
    const int32_t size = std::max(n, 2 * std::max({new_list.names.size(), new_list.x.size(), new_list.p.size(), 4}));
    new_list.names.vec().resize(static_cast<std::size_t>(size));
    new_list.p.vec().resize(static_cast<std::size_t>(size), 0);
    new_list.x.vec().resize(static_cast<std::size_t>(size), Vec3f(0.0f, 0.0f, 0.0f));
  };
  int32_t n = 0;
  for (int32_t j = 1; j <= list.n_points; ++j) {
    for (int32_t t1 = lo[0]; t1 <= hi[0]; ++t1)
      for (int32_t t2 = lo[1]; t2 <= hi[1]; ++t2)
        for (int32_t t3 = lo[2]; t3 <= hi[2]; ++t3) {
          const Vec3f& xj = list.x(j);
          const Vec3f d(xj(1) + static_cast<float>(t1) - origin(1), xj(2) + static_cast<float>(t2) - origin(2),
                        xj(3) + static_cast<float>(t3) - origin(3));
          Vec3f y;
          // The new axes are rows, so the inverse is applied from the left, with its first index
          // summed.
          for (int l = 1; l <= 3; ++l) y(l) = tinv(1, l) * d(1) + tinv(2, l) * d(2) + tinv(3, l) * d(3);
          y = reduced(y);
          bool duplicate = false;
          // Only whole translations of the new cell count as equal here, so points related by a
          // centring stay separate entries.
          for (int32_t s = n; s >= 1 && !duplicate; --s)
            duplicate = lattice_trans(klvr_math_3d::vec3_sub(new_list.x(s), y), "P");
          if (duplicate) continue;
          ++n;
          ensure(n);
          new_list.x(n) = y;
          // "<name>_<n>": the name is cut so that the number always fits.
          const std::string number = std::to_string(n);
          // For point 10 the number takes two characters and leaves room for nine, so
          // "Fe_site_long" becomes "Fe_site_l_10".
          const std::size_t room = 12 - 1 - number.size();
          std::string stem(rt::trim(list.names(j).view()));
          if (stem.size() > room) stem.resize(room);
          new_list.names(n) = stem + "_" + number;
        }
  }
  new_list.n_points = n;
}

}  // namespace klvr_distances_angles
