// Helpers shared by the sources of klvr_distances_angles (not part of its
// interface).
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/geometry/distances_angles.h"
#include "library/symmetry/crystallographic_symmetry.h"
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

// The positions already taken for one pair of atoms, the central position
// first. An image within 0.001 of one of them (summed over the three
// fractional coordinates) is the same image. A few dozen are compared in
// turn; beyond that they are found through a grid of cells of 0.002, so
// that a search over a sphere of tens of cells (a DMAX of 90 A holds some
// 10^5 neighbours) does not compare each image with all those before it.
class Image_List {
 public:
  void assign(std::size_t, const Vec3f& x0) {
    points_.clear();
    grid_.clear();
    push_back(x0);
  }
  void push_back(const Vec3f& p) {
    points_.push_back(p);
    if (points_.size() == linear_limit) {
      for (const Vec3f& q : points_) grid_[key_of(q)].push_back(q);
    } else if (points_.size() > linear_limit) {
      grid_[key_of(p)].push_back(p);
    }
  }
  std::size_t size() const { return points_.size(); }
  bool is_new(const Vec3f& p) const {
    if (points_.size() < linear_limit) {
      for (const Vec3f& q : points_)
        if (summed_difference(p, q) <= 0.001f) return false;
      return true;
    }
    // The image's own cell first: the images of a special position by
    // several operators fall there, and end the search at once.
    const Key k = key_of(p);
    if (near_in(k, p)) return false;
    for (std::int64_t a = -1; a <= 1; ++a)
      for (std::int64_t b = -1; b <= 1; ++b)
        for (std::int64_t c = -1; c <= 1; ++c)
          if ((a != 0 || b != 0 || c != 0) && near_in(Key{k[0] + a, k[1] + b, k[2] + c}, p)) return false;
    return true;
  }

 private:
  using Key = std::array<std::int64_t, 3>;
  struct Key_Hash {
    std::size_t operator()(const Key& k) const {
      std::uint64_t h = 1469598103934665603ULL;
      for (const std::int64_t v : k) h = (h ^ static_cast<std::uint64_t>(v)) * 1099511628211ULL;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  static constexpr std::size_t linear_limit = 64;
  bool near_in(const Key& k, const Vec3f& p) const {
    const auto at = grid_.find(k);
    if (at == grid_.end()) return false;
    for (const Vec3f& q : at->second)
      if (summed_difference(p, q) <= 0.001f) return true;
    return false;
  }
  static Key key_of(const Vec3f& p) {
    return {static_cast<std::int64_t>(std::floor(p(1) / 0.002f)), static_cast<std::int64_t>(std::floor(p(2) / 0.002f)),
            static_cast<std::int64_t>(std::floor(p(3) / 0.002f))};
  }
  std::vector<Vec3f> points_;
  std::unordered_map<Key, std::vector<Vec3f>, Key_Hash> grid_;
};

// The operators 1 .. nop whose image of position p repeats, modulo the
// lattice (and its centring, for a search that adds the centring vectors
// to each operator's images), the image by an earlier operator (within 0.001
// summed over the three fractional coordinates): flag j - 1 set. Every
// image of such an operator coincides with one of the earlier operator's,
// and the images of distinct kept operators never do; so a search that
// skips these operators and the images at the central position takes each
// image once, as new_image against every image taken does, without that
// comparison (some 10^5 images of a sphere of 90 A each compared with all
// those before it took minutes).
inline std::vector<char> repeating_operators(const Spg_Type& spg, const Vec3f& p, int32_t nop, bool with_centring) {
  std::vector<Vec3f> images;
  std::vector<char> repeats(static_cast<std::size_t>(std::max(nop, 0)), 0);
  const int32_t centrings = with_centring ? std::max(spg.centring_count, 1) : 1;
  for (int32_t j = 1; j <= nop; ++j) {
    const Vec3f y = klvr_crystallographic_symmetry::applyso(spg.operators[static_cast<std::size_t>(j - 1)], p);
    bool seen = false;
    for (const Vec3f& q : images) {
      for (int32_t l = 1; l <= centrings && !seen; ++l) {
        const Vec3f cv =
            with_centring && spg.centring_count >= 1 ? spg.centring_vectors[static_cast<std::size_t>(l - 1)] : Vec3f{};
        float sum = 0.0f;
        for (int c = 1; c <= 3; ++c) {
          const float d = y(c) - q(c) - cv(c);
          sum += std::fabs(d - std::nearbyint(d));
        }
        seen = sum <= 0.001f;
      }
      if (seen) break;
    }
    if (seen) repeats[static_cast<std::size_t>(j - 1)] = 1;
    else
      images.push_back(y);
  }
  return repeats;
}

// The common candidate test of the searches: true when the image p is kept
// for central position x0 (the plane test is the caller's, as the searches
// write it differently).
inline bool new_image(const Image_List& accepted, const Vec3f& p) { return accepted.is_new(p); }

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
