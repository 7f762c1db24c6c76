// Iso-surfaces: the properties of every row of the case table, closed
// surfaces of a sampled sphere in both modes and with step 2, the cell
// boundary, empty levels, the full vertex list, and the points of a cube's
// edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "library/maps/density_maps.h"
#include "tests/library/maps/maps_test_support.h"

namespace dm = klvr_density_maps;
using maps_test::Grid;
using Vec3f = rt::Vec3<float>;

namespace {

constexpr int corners_of[13][2] = {{0, 0}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                                   {7, 8}, {8, 5}, {1, 5}, {2, 6}, {4, 8}, {3, 7}};
// The faces of the cube by their corners.
const std::vector<std::set<int>> faces = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                          {4, 3, 7, 8}, {1, 4, 8, 5}, {2, 3, 7, 6}};
constexpr int vertices_of_kind[7] = {0, 3, 4, 7, 10, 4, 7};

bool on_one_face(int e1, int e2) {
  for (const auto& f : faces)
    if (f.count(corners_of[e1][0]) && f.count(corners_of[e1][1]) && f.count(corners_of[e2][0]) &&
        f.count(corners_of[e2][1]))
      return true;
  return false;
}

// The polygons of a row, each a list of edges in the order listed.
std::vector<std::vector<int>> row_polygons(const std::array<int32_t, 14>& row) {
  const int count = row[0], kind = row[1];
  std::vector<std::vector<int>> out;
  if (kind == 0) return out;
  const int groups = (kind == 1 || kind == 2 || kind == 5) ? count : 1, nv = vertices_of_kind[kind];
  for (int g = 0; g < groups; ++g) {
    std::vector<int> v(row.begin() + 2 + g * nv, row.begin() + 2 + (g + 1) * nv);
    if (kind <= 2 || kind == 5) {
      out.push_back(v);
    } else if (kind == 4) {
      out.push_back({v[0], v[1], v[2]});
      out.push_back({v[3], v[4], v[5]});
      out.push_back({v[6], v[7], v[8], v[9]});
    } else {
      out.push_back({v[0], v[1], v[2]});
      out.push_back({v[3], v[4], v[5], v[6]});
    }
  }
  return out;
}

using Side = std::pair<int, int>;
Side side(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

std::map<Side, int> side_counts(const std::vector<std::vector<int>>& polys) {
  std::map<Side, int> n;
  for (const auto& p : polys)
    for (std::size_t i = 0; i < p.size(); ++i) ++n[side(p[i], p[(i + 1) % p.size()])];
  return n;
}

// The once-used sides of a row: the segments of its surface on the cube faces.
std::set<Side> boundary(const std::map<Side, int>& n) {
  std::set<Side> b;
  for (const auto& [s, c] : n)
    if (c == 1) b.insert(s);
  return b;
}

// A group of four of kinds 5 and 6 taken in the order of the loop its
// edges lie on (its listing need not go around the quad).
std::vector<int> along_loop(const std::vector<int>& quad, const std::set<Side>& loop_sides) {
  std::vector<int> q = quad;
  std::sort(q.begin(), q.end());
  do {
    int on = 0;
    for (int i = 0; i < 4; ++i) on += loop_sides.count(side(q[i], q[(i + 1) % 4])) ? 1 : 0;
    // Two quads over a hexagon: three loop sides each; a quad of a pentagon: three.
    if (on == 3 && !loop_sides.count(side(q[3], q[0]))) return q;
  } while (std::next_permutation(q.begin(), q.end()));
  return quad;
}

}  // namespace

TEST(DensityMapsCubeTable, EveryRowHasTheTablesProperties) {
  dm::init_cube_tables();
  const auto& t = dm::cube_case_table;
  // Surfaces of the triangle rows, which list every polygon around itself.
  std::map<int, std::set<Side>> tri_surface;
  for (int c = 128; c <= 255; ++c) {
    const auto& row = t[c];
    ASSERT_TRUE(row[1] == 1 || (c == 255 && row[0] == 0 && row[1] == 0)) << "row " << c << ": triangles only";
    ASSERT_LE(row[0], 4) << "row " << c;
    tri_surface[c] = boundary(side_counts(row_polygons(row)));
  }
  for (int c = 0; c <= 255; ++c) {
    const auto& row = t[c];
    const auto flags = dm::case_corner_flags(c);
    std::set<int> cut, listed;
    for (int e = 1; e <= 12; ++e)
      if (flags[corners_of[e][0] - 1] != flags[corners_of[e][1] - 1]) cut.insert(e);
    const int kind = row[1];
    ASSERT_TRUE(kind >= 0 && kind <= 6) << "row " << c;
    const int used = kind == 0 ? 0 : vertices_of_kind[kind] * ((kind == 1 || kind == 2 || kind == 5) ? row[0] : 1);
    ASSERT_LE(used, 12) << "row " << c;
    for (int s = 0; s < 12; ++s) {
      if (s < used) {
        listed.insert(row[2 + s]);
      } else {
        ASSERT_EQ(row[2 + s], 0) << "row " << c << " slot " << s + 1;
      }
    }
    EXPECT_EQ(listed, cut) << "row " << c << ": the cut edges and only those";
    EXPECT_EQ(kind == 5, c == 27 || c == 39 || c == 78 || c == 114) << "row " << c;
    EXPECT_EQ(kind == 6, c == 31 || c == 55 || c == 59) << "row " << c;
    if (c == 0 || c == 255) {
      EXPECT_EQ(row[0], 0);
    }
    // The same surface as the triangle row of the pair.
    const std::set<Side>& surface = tri_surface[c >= 128 ? c : 255 - c];
    auto polys = row_polygons(row);
    if (kind == 5 || kind == 6)
      for (auto& p : polys)
        if (p.size() == 4) p = along_loop(p, surface);
    const auto n = side_counts(polys);
    int triangles = 0;
    for (const auto& p : polys) triangles += static_cast<int>(p.size()) - 2;
    for (const auto& [s, k] : n) {
      if (k == 1) {
        EXPECT_TRUE(on_one_face(s.first, s.second)) << "row " << c << ": side " << s.first << "-" << s.second;
      } else {
        EXPECT_EQ(k, 2) << "row " << c << ": side " << s.first << "-" << s.second;
      }
    }
    EXPECT_EQ(boundary(n), surface) << "row " << c << " and row " << 255 - c << " describe different surfaces";
    // Each cut edge on exactly two face segments; the triangles the loops need.
    std::map<int, int> degree;
    for (const Side& s : surface) ++degree[s.first], ++degree[s.second];
    for (int e : cut) EXPECT_EQ(degree[e], 2) << "row " << c << " edge " << e;
    int loops = 0;
    std::set<int> seen;
    for (int e : cut) {
      if (seen.count(e)) continue;
      ++loops;
      std::vector<int> stack{e};
      while (!stack.empty()) {
        const int x = stack.back();
        stack.pop_back();
        if (!seen.insert(x).second) continue;
        for (const Side& s : surface)
          if (s.first == x || s.second == x) stack.push_back(s.first == x ? s.second : s.first);
      }
    }
    EXPECT_EQ(triangles, static_cast<int>(cut.size()) - 2 * loops) << "row " << c << ": overlap or gap";
  }
}

TEST(DensityMapsCubeTable, TheShownRows) {
  dm::init_cube_tables();
  struct Shown {
    int c;
    std::array<int32_t, 14> row;
  };
  const Shown shown[] = {
      {1, {1, 1, 1, 4, 9}},
      {3, {1, 2, 2, 4, 9, 10}},
      {5, {2, 1, 1, 4, 9, 2, 3, 12}},
      {7, {1, 3, 9, 10, 12, 3, 4, 9, 12}},
      {15, {1, 2, 9, 10, 12, 11}},
      {27, {2, 5, 2, 5, 10, 3, 8, 11, 3, 5}},
      {30, {1, 4, 5, 8, 9, 10, 11, 12, 1, 10, 11, 4}},
      {31, {1, 6, 5, 10, 8, 11, 12, 10, 8}},
      {39, {2, 5, 4, 5, 9, 3, 6, 3, 12, 5}},
      {55, {1, 6, 4, 8, 6, 12, 4, 3, 6}},
      {59, {1, 6, 2, 6, 8, 11, 3, 2, 8}},
      {78, {2, 5, 4, 7, 11, 1, 6, 10, 1, 7}},
      {90, {4, 1, 1, 4, 9, 2, 3, 12, 5, 6, 10, 7, 8, 11}},
      {114, {2, 5, 2, 7, 12, 1, 8, 9, 1, 7}},
      {127, {1, 1, 7, 8, 11}},
      {128, {1, 1, 7, 8, 11}},
      {135, {4, 1, 3, 4, 11, 7, 8, 9, 7, 9, 12, 9, 10, 12}},
      {165, {4, 1, 1, 4, 9, 2, 3, 12, 5, 6, 10, 7, 8, 11}},
      {248, {3, 1, 3, 4, 12, 4, 9, 12, 9, 10, 12}},
      {254, {1, 1, 1, 4, 9}},
  };
  for (const Shown& s : shown) EXPECT_EQ(dm::cube_case_table[s.c], s.row) << "row " << s.c;
}

TEST(DensityMapsCubeTable, CaseNumbersFlagsAndEdgePoints) {
  for (int c = 0; c <= 255; ++c) {
    const auto f = dm::case_corner_flags(c);
    EXPECT_EQ(dm::cube_case_index(f, c >= 128), c);
    EXPECT_EQ(dm::cube_case_index(f, c < 128), 255 - c);
  }
  EXPECT_EQ(dm::cube_case_index({1, 0, 1, 0, 0, 0, 0, 0}, true), 250);
  EXPECT_EQ(dm::cube_case_index({0, 0, 0, 1, 0, 0, 1, 1}, false), 55);  // 200 folded

  struct Point {
    int edge;
    std::array<float, 3> mid;
  };
  const Point mids[] = {{1, {0.5f, 0, 0}}, {2, {1, 0.5f, 0}},  {3, {0.5f, 1, 0}},  {4, {0, 0.5f, 0}},
                        {5, {0.5f, 0, 1}}, {6, {1, 0.5f, 1}},  {7, {0.5f, 1, 1}},  {8, {0, 0.5f, 1}},
                        {9, {0, 0, 0.5f}}, {10, {1, 0, 0.5f}}, {11, {0, 1, 0.5f}}, {12, {1, 1, 0.5f}},
                        {0, {0, 0, 0}},    {13, {0, 0, 0}}};
  for (const Point& p : mids) {
    const Vec3f m = dm::edge_midpoint(p.edge);
    EXPECT_EQ(m, Vec3f(p.mid[0], p.mid[1], p.mid[2])) << "edge " << p.edge;
  }

  struct Crossing {
    int edge;
    float level;
    std::array<float, 8> values;
    std::array<float, 3> want;
  };
  const Crossing crossings[] = {
      {1, 2.0f, {1, 3, 0, 0, 0, 0, 0, 0}, {0.5f, 0, 0}},         {1, 1.5f, {3, 1, 0, 0, 0, 0, 0, 0}, {0.75f, 0, 0}},
      {4, 1.0f, {0, 0, 0, 4, 0, 0, 0, 0}, {0, 0.25f, 0}},         // from corner 1 (y = 0) to corner 4
      {12, 5.0f, {0, 0, 2, 0, 0, 0, 6, 0}, {1, 1, 0.75f}},        // corners 3 and 7
      {8, 4.0f, {0, 0, 0, 0, 2, 0, 0, 2.000001f}, {0, 0.5f, 1}},  // ends within 1e-5: the midpoint
      {6, 3.0f, {0, 0, 0, 0, 0, 1, 2, 0}, {1, 2.0f, 1}},          // beyond the edge: not limited
      {7, 1.0f, {0, 0, 0, 0, 0, 0, 5, 5.000001f}, {0.5f, 1, 1}}, {0, 1.0f, {1, 2, 3, 4, 5, 6, 7, 8}, {0, 0, 0}},
  };
  for (const Crossing& c : crossings) {
    const Vec3f p = dm::edge_crossing_point(c.edge, c.level, c.values);
    for (int a = 0; a < 3; ++a) EXPECT_FLOAT_EQ(p(a + 1), c.want[a]) << "edge " << c.edge << " axis " << a;
  }
}

namespace {

struct Mesh {
  std::vector<int32_t> counts;
  rt::Array2<float> v{4, dm::max_isosurface_vertices, 0.0f};
  int total() const {
    int t = 0;
    for (int c : counts) t += c;
    return t;
  }
};

Mesh mesh(const Grid& g, const std::vector<float>& levels, const std::string& mode,
          std::optional<std::array<float, 6>> limits = std::nullopt,
          std::optional<std::array<int32_t, 3>> step = std::nullopt) {
  Mesh m;
  m.counts.assign(levels.size(), -1);
  dm::isosurface_mesh(g.span(), g.n1, g.n2, g.n3, static_cast<int32_t>(levels.size()), levels, mode, m.counts, m.v,
                      limits, step);
  return m;
}

// A point of the list as integers in units of a half grid step.
std::array<long, 3> half_steps(const Mesh& m, int p, const Grid& g) {
  const int n[3] = {g.n1, g.n2, g.n3};
  std::array<long, 3> h{};
  for (int a = 0; a < 3; ++a) h[a] = std::lround(2.0 * m.v(a + 1, p) * n[a]);
  return h;
}

// The polygons of a vertex list, read group by group by the kind of their
// first vertex; the groups of four of kinds 5 and 6 (not listed around
// their quad) in the order of least perimeter, which goes around a convex
// quad.
std::vector<std::vector<int>> mesh_polygons(const Mesh& m) {
  std::vector<std::vector<int>> out;
  auto dist = [&](int a, int b) {
    double s = 0;
    for (int x = 1; x <= 3; ++x) s += (m.v(x, a) - m.v(x, b)) * (m.v(x, a) - m.v(x, b));
    return std::sqrt(s);
  };
  auto around = [&](std::vector<int> q) {
    const std::vector<std::vector<int>> orders = {
        {q[0], q[1], q[2], q[3]}, {q[0], q[2], q[1], q[3]}, {q[0], q[1], q[3], q[2]}};
    auto perim = [&](const std::vector<int>& o) {
      return dist(o[0], o[1]) + dist(o[1], o[2]) + dist(o[2], o[3]) + dist(o[3], o[0]);
    };
    return *std::min_element(orders.begin(), orders.end(), [&](auto& a, auto& b) { return perim(a) < perim(b); });
  };
  for (int p = 1; p <= m.total();) {
    const int kind = static_cast<int>(m.v(4, p)), nv = vertices_of_kind[kind];
    std::vector<int> g;
    for (int q = 0; q < nv; ++q) g.push_back(p + q);
    if (kind == 1 || kind == 2) {
      out.push_back(g);
    } else if (kind == 5) {
      out.push_back(around(g));
    } else if (kind == 4) {
      out.push_back({g[0], g[1], g[2]});
      out.push_back({g[3], g[4], g[5]});
      out.push_back({g[6], g[7], g[8], g[9]});
    } else {
      out.push_back({g[0], g[1], g[2]});
      out.push_back(kind == 6 ? around({g[3], g[4], g[5], g[6]}) : std::vector<int>{g[3], g[4], g[5], g[6]});
    }
    p += nv;
  }
  return out;
}

// Every side of the mesh is shared by exactly two polygons.
void expect_closed(const Mesh& m, const Grid& g, const std::string& what) {
  std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> sides;
  for (const auto& poly : mesh_polygons(m))
    for (std::size_t i = 0; i < poly.size(); ++i) {
      auto a = half_steps(m, poly[i], g), b = half_steps(m, poly[(i + 1) % poly.size()], g);
      if (b < a) std::swap(a, b);
      ++sides[{a, b}];
    }
  int open = 0;
  for (const auto& [s, n] : sides) open += n != 2;
  EXPECT_EQ(open, 0) << what << ": sides not shared by two polygons, of " << sides.size();
}

// A sphere of radius r (fractional) about c, as r - distance.
Grid sphere(int n, float r, float c) {
  Grid g(n, n, n);
  for (int k = 1; k <= n; ++k)
    for (int j = 1; j <= n; ++j)
      for (int i = 1; i <= n; ++i) {
        const float x = (i - 1.0f) / n - c, y = (j - 1.0f) / n - c, z = (k - 1.0f) / n - c - 0.011f;
        g.at(i, j, k) = r - std::sqrt(x * x + y * y + z * z);
      }
  return g;
}

}  // namespace

TEST(DensityMapsIsosurface, SphereIsClosedWithVerticesAtEdgeMidpoints) {
  const Grid g = sphere(20, 0.27f, 0.48f);
  for (const std::string mode : {"TT", "TR", "tr", "polygons"}) {
    const Mesh m = mesh(g, {0.0f}, mode);
    ASSERT_GT(m.total(), 0) << mode;
    std::set<int> kinds;
    for (int p = 1; p <= m.total(); ++p) {
      kinds.insert(static_cast<int>(m.v(4, p)));
      const auto h = half_steps(m, p, g);
      int halves = 0;
      for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(m.v(a + 1, p) * 40.0f, static_cast<float>(h[a]), 1e-3f) << mode << " vertex " << p;
        halves += h[a] % 2 != 0;
      }
      EXPECT_EQ(halves, 1) << mode << " vertex " << p << ": not an edge midpoint";
    }
    const bool tri = mode == "TR" || mode == "tr";
    if (tri) {
      EXPECT_EQ(kinds, std::set<int>{1}) << mode;
    } else {
      EXPECT_GT(kinds.size(), 1u) << mode << ": the mixed kinds";
    }
    expect_closed(m, g, mode);
  }
}

TEST(DensityMapsIsosurface, StepTwoUsesEveryOtherPoint) {
  const Grid g = sphere(20, 0.3f, 0.5f);
  const Mesh m = mesh(g, {0.0f}, "TT", std::nullopt, std::array<int32_t, 3>{2, 2, 2});
  ASSERT_GT(m.total(), 0);
  for (int p = 1; p <= m.total(); ++p) {
    const auto h = half_steps(m, p, g);  // in half grid steps: corners on multiples of 4 shifted by the origin -2
    int odd = 0;
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(((h[a] % 2) + 2) % 2, 0) << "vertex " << p
                                         << ": a cube of twice the size has its midpoints on grid points";
      odd += ((h[a] / 2) % 2 + 2) % 2;
    }
    EXPECT_EQ(odd, 1) << "vertex " << p;
  }
  expect_closed(m, g, "step 2");
}

TEST(DensityMapsIsosurface, SingleValueEmptyLevelsAndTheBox) {
  // Indices 3 and 4 have no second copy in the cubes past the cell (origins
  // -1 .. N+1, corners up to N+2).
  Grid g(6, 6, 6, -1.0f);
  g.at(3, 4, 4) = 1.0f;
  for (const std::string mode : {"TT", "TR"}) {
    const Mesh m = mesh(g, {0.5f, 2.0f, -1.0f, -3.0f}, mode);
    EXPECT_EQ(m.counts, (std::vector<int32_t>{24, 0, 0, 0})) << mode << ": eight triangles, then nothing above the "
                                                             << "maximum nor at or below the minimum";
    for (int p = 1; p <= 24; ++p) {
      EXPECT_EQ(m.v(4, p), 1.0f);
      float d = 0;
      const float at[3] = {2.0f / 6, 3.0f / 6, 3.0f / 6};
      for (int a = 0; a < 3; ++a) d += std::fabs(m.v(a + 1, p) - at[a]);
      EXPECT_NEAR(d, 0.5f / 6, 1e-6f) << "vertex " << p << " halfway to a neighbour";
    }
    Mesh one = m;
    one.counts.resize(1);
    expect_closed(one, g, mode);
  }
  // The box's pairs in either order; nothing when the number of levels is 0.
  const Mesh a = mesh(g, {0.5f}, "TT", std::array<float, 6>{0.5f, 0.0f, 0.0f, 1.0f, 0.7f, 0.1f});
  const Mesh b = mesh(g, {0.5f}, "TT", std::array<float, 6>{0.0f, 0.5f, 1.0f, 0.0f, 0.1f, 0.7f});
  ASSERT_EQ(a.counts, b.counts);
  for (int p = 1; p <= a.total(); ++p)
    for (int r = 1; r <= 4; ++r) ASSERT_EQ(a.v(r, p), b.v(r, p));
  Mesh none;
  none.counts = {-5};
  dm::isosurface_mesh(g.span(), 6, 6, 6, 0, std::vector<float>{0.5f}, "TT", none.counts, none.v);
  EXPECT_EQ(none.counts[0], -5);
}

TEST(DensityMapsIsosurface, SurfaceContinuesThroughTheCellBoundary) {
  // A value above the level at grid point 1: its surface appears about each
  // of the eight corners of the cell, the cubes below the origin reading
  // index N and those past the end index 1.
  Grid g(6, 6, 6, -1.0f);
  g.at(1, 1, 1) = 1.0f;
  const Mesh m = mesh(g, {0.0f}, "TR");
  ASSERT_EQ(m.total(), 8 * 24);
  std::set<std::array<int, 3>> corners;
  for (int p = 1; p <= m.total(); ++p) {
    std::array<int, 3> c{};
    float d = 0;
    for (int a = 0; a < 3; ++a) {
      c[a] = static_cast<int>(std::lround(m.v(a + 1, p)));
      d += std::fabs(m.v(a + 1, p) - c[a]);
    }
    EXPECT_NEAR(d, 0.5f / 6, 1e-6f) << "vertex " << p;
    corners.insert(c);
  }
  EXPECT_EQ(corners.size(), 8u);
}

TEST(DensityMapsIsosurface, FullListStillTakesATriangleAfterADroppedQuad) {
  // A 2 x 2 x 2 grid: each of the 125 cubes (origins -1 .. 3 per axis)
  // holds every grid point once. Level 7 flags (1,1,1) alone: a triangle
  // per cube; level 3 also (2,1,1): a quad per cube. Three triangle levels
  // and 37218 quads reach 149997, where a quad no longer fits and the
  // triangle of the next level still does.
  Grid g(2, 2, 2, 0.0f);
  g.at(1, 1, 1) = 10.0f;
  g.at(2, 1, 1) = 5.0f;
  std::vector<float> levels(3, 7.0f);
  levels.insert(levels.end(), 298, 3.0f);
  levels.push_back(7.0f);
  levels.push_back(3.0f);
  const Mesh m = mesh(g, levels, "TT");
  EXPECT_EQ(m.counts[0], 375);
  EXPECT_EQ(m.counts[3], 500);
  EXPECT_EQ(m.counts[299], 500);
  EXPECT_EQ(m.counts[300], 372) << "93 quads, then the list cannot take another";
  EXPECT_EQ(m.counts[301], 3) << "a triangle still fits";
  EXPECT_EQ(m.counts[302], 0);
  EXPECT_EQ(m.total(), dm::max_isosurface_vertices);
  EXPECT_EQ(m.v(4, 149997), 2.0f);
  EXPECT_EQ(m.v(4, 150000), 1.0f);
}

TEST(DensityMapsIsosurface, RefusesShortArrays) {
  Grid g(4, 4, 4, 1.0f);
  std::vector<int32_t> counts(1, -1);
  rt::Array2<float> short_list(4, 1000);
  dm::isosurface_mesh(g.span(), 4, 4, 4, 1, std::vector<float>{0.5f}, "TT", counts, short_list);
  EXPECT_TRUE(dm::err_maps);
  EXPECT_EQ(rt::trim(dm::err_maps_mess), "isosurface_mesh: the vertex list has fewer than 4 rows or 150000 columns");
  EXPECT_EQ(counts[0], -1);
  Mesh m;
  m.counts = {-1};
  dm::isosurface_mesh(g.span(), 4, 4, 4, 2, std::vector<float>{0.5f, 0.7f}, "TT", m.counts, m.v);
  EXPECT_EQ(rt::trim(dm::err_maps_mess), "isosurface_mesh: fewer levels or vertex counts than the number of levels");
  dm::isosurface_mesh(g.span(), 4, 4, 4, 1, std::vector<float>{0.5f}, "TT", m.counts, m.v, std::nullopt,
                      std::array<int32_t, 3>{1, 0, 1});
  EXPECT_EQ(rt::trim(dm::err_maps_mess), "isosurface_mesh: a step is below 1");
}
