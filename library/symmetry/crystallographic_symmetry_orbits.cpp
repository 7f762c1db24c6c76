// Orbits, site-symmetry groups and suborbits of one fractional position
// under every operator of a group (inversion and centring copies included).
#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "library/symmetry/crystallographic_symmetry.h"
#include "library/symmetry/crystallographic_symmetry_internal.h"

namespace klvr_crystallographic_symmetry {

namespace {

Vec3f difference(const Vec3f& a, const Vec3f& b) { return Vec3f(a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]); }

// Keeps the operator loops inside the fixed array when the multiplicity is larger.
int32_t operator_count(const Spg_Type& spg) { return std::min(spg.multiplicity, max_operators); }

}  // namespace

// Collects the distinct images of x. The first point is x as given, not reduced; later ones lie in
// [0, 1). operator_numbers(j) names the first operator that produced point j, as far as that array
// reaches.
void get_orbit(const Vec3f& x, const Spg_Type& spg, int32_t& mult, rt::View1<Vec3f> orbit,
               std::optional<rt::View1<int32_t>> operator_numbers, bool lattice, bool box) {
  const std::string_view own = spg.lattice_letter.view();
  const std::string_view letter = lattice ? own : std::string_view("P");
  mult = 0;
  if (orbit.size() < 1) return;
  mult = 1;
  orbit(1) = x;
  if (operator_numbers.has_value() && operator_numbers->size() >= 1) (*operator_numbers)(1) = 1;

  const int32_t nops = operator_count(spg);
  for (int32_t k = 2; k <= nops; ++k) {
    const Vec3f y = detail::modulo_lat(applyso(spg.operators[static_cast<std::size_t>(k - 1)], x));
    bool known = false;
    for (int32_t j = 1; j <= mult && !known; ++j) {
      const Vec3f d = difference(orbit(j), y);
      // With lattice true, images differing by a centring vector are merged. With false the letter
      // is P, so only whole-cell differences merge and centring copies stay separate points.
      known = lattice_trans(d, own) && lattice_trans(d, letter);
    }
    if (known) continue;
    assert(mult < orbit.size());
    // A full orbit array stops the search, and mult is then the number of points stored; builds
    // with assertions stop above instead.
    if (mult >= orbit.size()) break;
    mult += 1;
    orbit(mult) = y;
    if (operator_numbers.has_value() && operator_numbers->size() >= mult) (*operator_numbers)(mult) = k;
  }

  // Shifts reduced coordinates from [0, 1) to [-0.5, 0.5): 0.75 becomes -0.25 and 0.5 becomes
  // -0.5. It subtracts one cell at most, so an x given far outside the cell stays outside.
  if (box) {
    for (int32_t j = 1; j <= mult; ++j)
      for (int i = 1; i <= 3; ++i)
        if (orbit(j)(i) >= 0.5f) orbit(j)(i) -= 1.0f;
  }
}

// Lists the operators that leave x fixed up to a whole-cell translation, each with that
// translation. Unused entries of operator_numbers stay 0, which get_suborbits takes as the end of
// its list.
void get_stabilizer(const Vec3f& x, const Spg_Type& spg, int32_t& order, rt::View1<int32_t> operator_numbers,
                    rt::View1<Vec3f> translations) {
  operator_numbers.fill(0);
  translations.fill(Vec3f(0.0f, 0.0f, 0.0f));
  order = 0;
  if (operator_numbers.size() < 1) return;
  order = 1;
  operator_numbers(1) = 1;

  // The lattice translation L = x - R x - t of each operator is formed in
  // double and taken at its nearest integer: in single precision every
  // operator would pass the test once a coordinate is past 2^24. The
  // operators are listed by L (components in turn) and then by number, the
  // order of a walk over L = -1, 0, 1 for positions inside the cell.
  struct Found {
    std::array<double, 3> lat;
    int32_t k;
  };
  std::array<Found, max_operators> found;
  std::size_t nfound = 0;
  const int32_t nops = operator_count(spg);
  for (int32_t k = 2; k <= nops; ++k) {
    const Symop_Type& op = spg.operators[static_cast<std::size_t>(k - 1)];
    Found f{{}, k};
    double s = 0.0;
    for (int i = 1; i <= 3; ++i) {
      double d = static_cast<double>(x(i)) - static_cast<double>(op.translation(i));
      // For -x,-y,-z at (0.5, 0, 0) this gives 0.5 + 0.5 = 1 along a, so L = (1, 0, 0) with no
      // deviation and the inversion belongs to the site.
      for (int j = 1; j <= 3; ++j) d -= static_cast<double>(op.rotation(i, j)) * static_cast<double>(x(j));
      const double l = std::nearbyint(d);
      f.lat[static_cast<std::size_t>(i - 1)] = l;
      s += std::fabs(d - l);
    }
    // The limit applies to the sum of the three deviations, not to each one.
    if (s <= 0.0004) found[nfound++] = f;
  }
  // Operators were found in rising number, and the stable sort keeps that order among equal
  // translations.
  std::stable_sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(nfound), [](const Found& a, const Found& b) { return a.lat < b.lat; });
  for (std::size_t q = 0; q < nfound; ++q) {
    const Found& f = found[q];
    // When the output is full, order is the number of operators stored.
    if (order >= operator_numbers.size()) return;
    order += 1;
    operator_numbers(order) = f.k;
    if (translations.size() >= order)
      translations(order) = Vec3f(static_cast<float>(f.lat[0]), static_cast<float>(f.lat[1]), static_cast<float>(f.lat[2]));
  }
}

// Builds the orbit of x, then splits it into sets of points that the subgroup's operators carry
// into one another. suborbit_numbers(j) is the set of point j, counted from 1; primitive true
// keeps centring copies as separate points.
void get_suborbits(const Vec3f& x, const Spg_Type& spg, rt::View1<const int32_t> subgroup, int32_t& mult,
                   rt::View1<Vec3f> orbit, rt::View1<int32_t> suborbit_numbers, bool primitive) {
  const std::string_view letter = primitive ? std::string_view("P") : spg.lattice_letter.view();
  mult = 0;
  if (orbit.size() < 1) return;
  mult = 1;
  orbit(1) = x;
  const int32_t nops = operator_count(spg);
  for (int32_t k = 2; k <= nops; ++k) {
    const Vec3f y = detail::modulo_lat(applyso(spg.operators[static_cast<std::size_t>(k - 1)], x));
    bool known = false;
    for (int32_t j = 1; j <= mult && !known; ++j) known = lattice_trans(difference(orbit(j), y), letter);
    if (known) continue;
    assert(mult < orbit.size());
    if (mult >= orbit.size()) break;
    mult += 1;
    orbit(mult) = y;
  }

  suborbit_numbers.fill(0);
  const int32_t nlist = std::min(subgroup.size(), nops);
  const int32_t npoints = std::min(mult, suborbit_numbers.size());
  int32_t s = 1;
  for (int32_t i = 1; i <= npoints; ++i) {
    // A point already reached from an earlier one belongs to that suborbit and starts no new one.
    if (suborbit_numbers(i) != 0) continue;
    for (int32_t q = 1; q <= nlist; ++q) {
      const int32_t k = subgroup(q);
      // Zero ends the list; other numbers outside the group are skipped.
      if (k == 0) break;
      if (k < 0 || k > nops) continue;
      const Vec3f y = detail::modulo_lat(applyso(spg.operators[static_cast<std::size_t>(k - 1)], orbit(i)));
      for (int32_t j = 1; j <= npoints; ++j) {
        if (suborbit_numbers(j) != 0) continue;
        // The point itself gets its number through the identity, so the subgroup list should hold
        // operator 1, as get_stabilizer's does.
        if (lattice_trans(difference(orbit(j), y), letter)) {
          suborbit_numbers(j) = s;
          break;
        }
      }
    }
    s += 1;
  }
}

}  // namespace klvr_crystallographic_symmetry
