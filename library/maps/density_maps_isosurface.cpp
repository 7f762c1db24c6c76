// Density maps: iso-surface polygons by marching cubes, every vertex at the
// midpoint of a cube edge, and the points of a cube's edges.
#include <algorithm>
#include <cmath>

#include "library/maps/density_maps.h"
#include "library/maps/density_maps_internal.h"
#include "library/maps/generated/cube_case_table_rows.h"

namespace klvr_density_maps {

using detail::grid_index;
using detail::wrap_index;

namespace {

// Offsets of the corners 1..8 (at [corner - 1]).
constexpr int corner_offset[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Corners of the edges 1..12 (at [edge - 1]).
constexpr int edge_corners[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                     {7, 8}, {8, 5}, {1, 5}, {2, 6}, {4, 8}, {3, 7}};
// Vertices per group and whether the row's count gives the groups, by kind 0..6.
constexpr int group_vertices[7] = {0, 3, 4, 7, 10, 4, 7};
// Kinds 1, 2 and 5 repeat a group of 3 or 4 vertices row[0] times; kinds 3, 4 and 6 make a single
// group. Both arrays are indexed by the kind in row[1], so a new kind needs an entry in each.
constexpr bool counted_groups[7] = {false, true, true, false, false, true, false};

}  // namespace

void init_cube_tables() { cube_case_table = generated::cube_case_table; }

// Corner k + 1 sets bit k, and a case shares its index with its complement, inside and outside
// exchanged: with fold the result lies in 128..255, without it in 0..127. Corner 1 alone gives 254
// or 1, and so do corners 2 to 8 together.
int32_t cube_case_index(const std::array<int32_t, 8>& flags, bool fold) {
  int32_t c = 0;
  for (int k = 0; k < 8; ++k)
    if (flags[k] != 0) c += 1 << k;
  if (fold ? c < 128 : c >= 128) c = 255 - c;
  return c;
}

// Undoes the bit packing of cube_case_index but not its folding: 5 gives corners 1 and 3, which
// pack back to 5 without fold and to 250 with it.
std::array<int32_t, 8> case_corner_flags(int32_t case_number) {
  std::array<int32_t, 8> f{};
  for (int k = 0; k < 8; ++k) f[k] = (case_number >> k) & 1;
  return f;
}

Vec3f edge_midpoint(int32_t edge) {
  if (edge < 1 || edge > 12) return Vec3f(0.0f, 0.0f, 0.0f);
  const int* a = corner_offset[edge_corners[edge - 1][0] - 1];
  const int* b = corner_offset[edge_corners[edge - 1][1] - 1];
  Vec3f m;
  // The ends of an edge differ along one axis, which gets 0.5, and share the other two
  // coordinates: edge 7 joins (1,1,1) and (0,1,1) and gives (0.5, 1, 1).
  for (int x = 0; x < 3; ++x) m(x + 1) = a[x] == b[x] ? static_cast<float>(a[x]) : 0.5f;
  return m;
}

Vec3f edge_crossing_point(int32_t edge, float level, const std::array<float, 8>& values) {
  if (edge < 1 || edge > 12) return Vec3f(0.0f, 0.0f, 0.0f);
  int c0 = edge_corners[edge - 1][0], c1 = edge_corners[edge - 1][1];
  int axis = 0;
  while (corner_offset[c0 - 1][axis] == corner_offset[c1 - 1][axis]) ++axis;
  // Puts the corner with coordinate 0 first, so that the fraction counts from the low end. Edge 3
  // is swapped: with 1 at corner 4, 3 at corner 3 and level 1.5 the point is (0.25, 1, 0).
  if (corner_offset[c0 - 1][axis] == 1) std::swap(c0, c1);
  const float a = values[c0 - 1], b = values[c1 - 1];
  Vec3f p;
  for (int x = 0; x < 3; ++x) p(x + 1) = static_cast<float>(corner_offset[c0 - 1][x]);
  // A nearly flat edge takes its middle, which avoids dividing by almost zero. The fraction is not
  // clamped, so it stays on the edge only for a level between the two values.
  p(axis + 1) = std::fabs(b - a) <= 1.0e-5f ? 0.5f : (level - a) / (b - a);
  return p;
}

void isosurface_mesh(std::span<const float> rho, int32_t n1, int32_t n2, int32_t n3, int32_t nlevels,
                     std::span<const float> levels, std::string_view mode, std::span<int32_t> counts,
                     rt::View2<float> vertices, std::optional<std::array<float, 6>> limits,
                     std::optional<std::array<int32_t, 3>> step) {
  init_cube_tables();
  if (nlevels < 1) return;
  init_err_maps();
  const std::size_t npts = detail::grid_size(n1, n2, n3);
  const std::size_t nl = static_cast<std::size_t>(nlevels);
  const std::array<int32_t, 3> s = step.value_or(std::array<int32_t, 3>{1, 1, 1});
  // The tests come before the first write to counts or vertices, so a refused call leaves both as
  // they were.
  if (detail::array_fault(npts == 0 || rho.size() < npts, "isosurface_mesh", "the map is smaller than its extents") ||
      detail::array_fault(levels.size() < nl || counts.size() < nl, "isosurface_mesh",
                          "fewer levels or vertex counts than the number of levels") ||
      detail::array_fault(vertices.rows < 4 || vertices.cols < max_isosurface_vertices, "isosurface_mesh",
                          "the vertex list has fewer than 4 rows or 150000 columns") ||
      detail::array_fault(s[0] < 1 || s[1] < 1 || s[2] < 1, "isosurface_mesh", "a step is below 1"))
    return;
  std::fill(counts.begin(), counts.begin() + nlevels, 0);
  const std::array<float, 6> box = limits.value_or(std::array<float, 6>{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f});
  const int32_t n[3] = {n1, n2, n3};
  int32_t first[3], number[3];
  for (int a = 0; a < 3; ++a) {
    const float lo = std::min(box[2 * a], box[2 * a + 1]), hi = std::max(box[2 * a], box[2 * a + 1]);
    // Leaves one grid point of margin on each side: limits 0 to 1 on 10 points give -1 to 11,
    // hence 13 cells with step 1 and 7 with step 2.
    first[a] = detail::nint(lo * static_cast<float>(n[a])) - 1;
    const int32_t last = detail::nint(hi * static_cast<float>(n[a])) + 1;
    number[a] = std::max(0, (last + s[a] - first[a]) / s[a]);
  }
  const bool triangles = mode.size() >= 2 && ((mode[0] == 'T' && mode[1] == 'R') || (mode[0] == 't' && mode[1] == 'r'));
  const float sx = static_cast<float>(s[0]) / static_cast<float>(n1),
              sy = static_cast<float>(s[1]) / static_cast<float>(n2),
              sz = static_cast<float>(s[2]) / static_cast<float>(n3);
  int32_t written = 0;
  for (int32_t l = 0; l < nlevels; ++l) {
    const float level = levels[static_cast<std::size_t>(l)];
    for (int32_t mi = 0; mi < number[0]; ++mi) {
      const int32_t i = first[0] + mi * s[0];
      // Densities are read at wrapped indices, but vertices are placed from the unwrapped i, j and
      // k, so a box reaching past the cell gets a continuous surface, not one folded back.
      const int32_t ix[2] = {wrap_index(i, n1), wrap_index(i + s[0], n1)};
      for (int32_t mj = 0; mj < number[1]; ++mj) {
        const int32_t j = first[1] + mj * s[1];
        const int32_t iy[2] = {wrap_index(j, n2), wrap_index(j + s[1], n2)};
        for (int32_t mk = 0; mk < number[2]; ++mk) {
          const int32_t k = first[2] + mk * s[2];
          const int32_t iz[2] = {wrap_index(k, n3), wrap_index(k + s[2], n3)};
          std::array<int32_t, 8> flags{};
          for (int c = 0; c < 8; ++c) {
            const int* o = corner_offset[c];
            // A corner exactly at the level counts as inside.
            flags[c] = level <= rho[grid_index(ix[o[0]], iy[o[1]], iz[o[2]], n1, n2)] ? 1 : 0;
          }
          const auto& row = cube_case_table[static_cast<std::size_t>(cube_case_index(flags, triangles))];
          const int32_t kind = row[1];
          if (kind < 1 || kind > 6) continue;
          const int32_t nv = group_vertices[kind], groups = counted_groups[kind] ? row[0] : 1;
          int32_t slot = 0;
          for (int32_t g = 0; g < groups; ++g) {
            // The levels share one list, each following on from the last, and only whole groups
            // are stored. A full list ends this cell's groups alone; a later cell with smaller
            // groups may still fit.
            if (written > max_isosurface_vertices - nv) break;
            for (int32_t v = 0; v < nv; ++v) {
              // Edge numbers start at row[2] and slot runs on through the groups, so two triangles
              // read row[2] to row[7].
              const Vec3f m = edge_midpoint(row[static_cast<std::size_t>(2 + slot++)]);
              ++written;
              vertices(1, written) = static_cast<float>(i - 1) / static_cast<float>(n1) + sx * m(1);
              vertices(2, written) = static_cast<float>(j - 1) / static_cast<float>(n2) + sy * m(2);
              vertices(3, written) = static_cast<float>(k - 1) / static_cast<float>(n3) + sz * m(3);
              vertices(4, written) = static_cast<float>(kind);
            }
            counts[static_cast<std::size_t>(l)] += nv;
          }
        }
      }
    }
  }
}

}  // namespace klvr_density_maps
