// Grids for the density-map tests: a column-major map with its extents,
// fixed streams of numbers, and the group and cell records the peak search
// reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/maps/density_maps.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "tests/support/files.h"

namespace maps_test {

using Vec3f = rt::Vec3<float>;

struct Grid {
  int32_t n1 = 0, n2 = 0, n3 = 0;
  std::vector<float> v;
  Grid(int32_t a, int32_t b, int32_t c, float fill = 0.0f)
      : n1(a), n2(b), n3(c), v(static_cast<std::size_t>(a) * b * c, fill) {}
  float& at(int32_t i, int32_t j, int32_t k) {
    return v[static_cast<std::size_t>(i - 1) +
             static_cast<std::size_t>(n1) * ((j - 1) + static_cast<std::size_t>(n2) * (k - 1))];
  }
  std::span<const float> span() const { return v; }
  // The values as little-endian float32, first index fastest.
  void write(const std::string& path) const {
    klvr_test::write_file(path, std::string_view(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(float)));
  }
};

// A fixed stream of numbers in [0, 1).
struct Stream {
  uint64_t s;
  explicit Stream(uint64_t seed = 88172645463325252ull) : s(seed) {}
  double next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
  }
};

inline Grid random_grid(int32_t n1, int32_t n2, int32_t n3, uint64_t seed, float lo = -1.0f, float hi = 1.0f) {
  Grid g(n1, n2, n3);
  Stream r(seed);
  for (float& x : g.v) x = lo + (hi - lo) * static_cast<float>(r.next());
  return g;
}

inline klvr_crystallographic_symmetry::Spg_Type group(const std::string& symbol) {
  klvr_crystallographic_symmetry::Spg_Type g;
  klvr_crystallographic_symmetry::set_spacegroup(symbol, g);
  return g;
}

inline klvr_crystal_metrics::Cell_Type cell(float a, float b, float c, float al = 90.0f, float be = 90.0f,
                                            float ga = 90.0f) {
  klvr_crystal_metrics::Cell_Type cl;
  klvr_crystal_metrics::set_crystal_cell(Vec3f(a, b, c), Vec3f(al, be, ga), cl);
  return cl;
}

}  // namespace maps_test
