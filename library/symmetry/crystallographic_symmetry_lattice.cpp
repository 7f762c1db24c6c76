// Lattice translations: whether a fractional vector is a translation of a
// lattice named by its centring letter.
#include <array>
#include <string_view>

#include "library/math/math_general.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace klvr_crystallographic_symmetry {

namespace {

constexpr float third = 1.0f / 3.0f;
constexpr float two_thirds = 2.0f / 3.0f;

bool integral(const Vec3f& v) { return klvr_math_general::zbelongv(v.view()); }

// A whole-number difference in each component means v lies in the coset of c. For letter C, v =
// (0.5, 0.5, 1) gives (0, 0, -1) and matches.
bool differs_by_lattice(const Vec3f& c, const Vec3f& v) {
  return integral(Vec3f(c(1) - v(1), c(2) - v(2), c(3) - v(3)));
}

}  // namespace

// Whole-cell translations are accepted before the letter is read, so they pass for a blank or
// unknown letter as well.
bool lattice_trans(const Vec3f& v, std::string_view letter) {
  if (integral(v)) return true;
  const std::string_view l = rt::trim(letter);
  if (l.size() != 1) return false;
  static const std::array<Vec3f, 1> a{Vec3f(0.0f, 0.5f, 0.5f)};
  static const std::array<Vec3f, 1> b{Vec3f(0.5f, 0.0f, 0.5f)};
  static const std::array<Vec3f, 1> c{Vec3f(0.5f, 0.5f, 0.0f)};
  static const std::array<Vec3f, 1> i{Vec3f(0.5f, 0.5f, 0.5f)};
  // The obverse setting of a rhombohedral lattice on hexagonal axes. The reverse vectors, such as
  // (1/3, 2/3, 1/3), are not matched.
  static const std::array<Vec3f, 2> r{Vec3f(two_thirds, third, third), Vec3f(third, two_thirds, two_thirds)};
  static const std::array<Vec3f, 3> f{Vec3f(0.0f, 0.5f, 0.5f), Vec3f(0.5f, 0.0f, 0.5f), Vec3f(0.5f, 0.5f, 0.0f)};
  auto any = [&v](const auto& vectors) {
    for (const Vec3f& cv : vectors)
      if (differs_by_lattice(cv, v)) return true;
    return false;
  };
  switch (l[0]) {
    case 'A':
    case 'a': return any(a);
    case 'B':
    case 'b': return any(b);
    case 'C':
    case 'c': return any(c);
    case 'I':
    case 'i': return any(i);
    case 'R':
    case 'r': return any(r);
    case 'F':
    case 'f': return any(f);
    case 'Z': {
      // Letter Z reads the module's current lattice vectors, not a group passed by the caller, so
      // the answer changes with that shared state.
      const int n = std::min(current_lattice_count, max_centring);
      for (int k = 2; k <= n; ++k)
        if (differs_by_lattice(current_lattice_vectors[static_cast<std::size_t>(k - 1)], v)) return true;
      return false;
    }
    // P ends here: only the integral test above can accept a vector for it.
    default: return false;
  }
}

}  // namespace klvr_crystallographic_symmetry
