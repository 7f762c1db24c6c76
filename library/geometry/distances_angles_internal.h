// Helpers shared by the sources of klvr_distances_angles (not part of its
// interface).
#pragma once

#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/geometry/distances_angles.h"
#include "library/math/math_3d.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"

namespace klvr_distances_angles::detail {

// Mode "D"/"d": degrees.
inline bool degrees_mode(std::optional<std::string_view> mode) {
  return mode.has_value() && !mode->empty() && ((*mode)[0] == 'D' || (*mode)[0] == 'd');
}

// Radians to degrees in double precision, returned in single.
inline float to_degrees(float a) { return static_cast<float>(static_cast<double>(a) * 57.29577951308232); }

// |M v| in single precision.
inline float cart_length(const Mat3f& m, const Vec3f& v) {
  return klvr_math_3d::vec3_norm(klvr_math_3d::mat3_vec(m, v));
}

// nint of a single-precision value: nearest integer, halves away from zero.
inline int32_t nint(float x) { return static_cast<int32_t>(std::lround(x)); }

// Whole lattice translations t along one axis that can bring an image at
// y within dmax of x0: |y + t - x0| may not exceed dmax times the reciprocal
// length (the plane test), with a margin of one cell for centring vectors
// and rounding. Fixed bounds such as nint(dmax/a + 1) miss images in
// oblique cells (where the plane spacing is shorter than the edge) and for
// positions outside the cell; this range holds every candidate, in
// ascending order, so the searches find what an unbounded loop would.
inline void translation_range(float x0, float y, float dmax, float rlength, int32_t& lo, int32_t& hi) {
  const double reach = static_cast<double>(dmax) * static_cast<double>(rlength);
  const double centre = static_cast<double>(x0) - static_cast<double>(y);
  const double a = std::floor(centre - reach) - 1.0, b = std::ceil(centre + reach) + 1.0;
  if (!(a > -1.0e6 && b < 1.0e6)) {  // non-finite or absurd input: no candidates
    lo = 0;
    hi = -1;
    return;
  }
  lo = static_cast<int32_t>(a);
  hi = static_cast<int32_t>(b);
}

// Sum over the axes of |a - b| (fractional units).
inline float summed_difference(const Vec3f& a, const Vec3f& b) {
  return std::fabs(a(1) - b(1)) + std::fabs(a(2) - b(2)) + std::fabs(a(3) - b(3));
}

// The operators a search walks through the reduced list: the reduced ones,
// and those combined with the inversion for every centrosymmetric group
// (centre at the origin or elsewhere).
inline int32_t reduced_search_count(const Spg_Type& spg) {
  const bool centric = spg.centre_code == 0 || spg.centre_code == 2;
  int32_t n = centric ? 2 * spg.reduced_count : spg.reduced_count;
  if (n > spg.multiplicity) n = spg.multiplicity;
  if (n < 0) n = 0;
  return n;
}
inline bool lists_inversion_operators(const Spg_Type& spg) {
  return (spg.centre_code == 0 || spg.centre_code == 2) && 2 * spg.reduced_count <= spg.multiplicity;
}

// The lines of the block of operators combined with the inversion (at most
// 12 lines of 80 characters, two operators to a line: columns 1-34 for an
// odd operator, 36-70 for an even one). A text too long for its half pushes
// the other half to the right instead of being cut.
std::vector<std::string> inversion_operator_lines(const Spg_Type& spg);
// " => Symmetry operators combined with inversion centre:" and those lines.
void write_operator_block(int32_t unit, const Spg_Type& spg);
// Headings of the listing around one central atom.
void write_atom_heading(int32_t unit, float dmax, std::string_view name0, const Vec3f& x0);
void write_angle_heading(int32_t unit, std::string_view name0, const Vec3f& x0);
// Distance line of the listings with the operator that made the image.
void write_distance_line(int32_t unit, int32_t i, int32_t k, int32_t j, std::string_view name0, std::string_view name1,
                         float d, const Vec3f& x1, const Vec3f& t, std::string_view symbol);

// Writes one record on unit.
inline void put(int32_t unit, std::string_view line) { rt::write_record(unit, line); }
inline void put_empty(int32_t unit, int n = 1) {
  for (int i = 0; i < n; ++i) rt::write_record(unit, "");
}

// Label cut (or padded) to n characters.
inline std::string cut(std::string_view label, std::size_t n) { return rt::ftext(n, label); }

// Three reals in one edit descriptor, such as "(3f8.4)".
inline std::string three(std::string_view format, const Vec3f& v) { return rt::fmt(format, v(1), v(2), v(3)); }

// Message of a search that found more neighbours than it can hold.
inline std::string too_many_message(std::string_view name) {
  return std::string(" => Too many distances around atom: ") + std::string(name);
}

// The common candidate test of the searches: true when the image p is kept
// for central position x0 (the plane test is the caller's, as the searches
// write it differently). accepted holds the positions already taken for this
// pair of atoms, x0 first.
inline bool new_image(const std::vector<Vec3f>& accepted, const Vec3f& p) {
  for (const Vec3f& q : accepted)
    if (summed_difference(p, q) <= 0.001f) return false;
  return true;
}

// The plane test written with the inverse reciprocal lengths s: true when p
// lies beyond dmax of x0 normal to some lattice plane.
inline bool beyond_scaled_planes(const Vec3f& p, const Vec3f& x0, const Vec3f& s, float dmax) {
  bool beyond = false;
  for (int q = 1; q <= 3; ++q)
    if (std::fabs(p(q) - x0(q)) * s(q) > dmax) beyond = true;
  return beyond;
}

}  // namespace klvr_distances_angles::detail

namespace klvr_distances_angles {
using detail::cart_length;
using detail::degrees_mode;
}  // namespace klvr_distances_angles
