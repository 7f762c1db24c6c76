// The 3-D model store: its transformations and its records.
#include "platform/gui/w3d.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace gui {

W3dMatrix w3d_identity() {
  W3dMatrix m{};
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

// Matrices are stored column by column, element (row, c) at c * 4 + row. The product a * b applies
// b to a point first, then a.
W3dMatrix w3d_multiply(const W3dMatrix& a, const W3dMatrix& b) {
  W3dMatrix r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0.0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  return r;
}

// Elements 12 to 14 are the shift. The bottom row is not used, so only affine transformations come
// out right.
W3dPoint w3d_apply(const W3dMatrix& m, const W3dPoint& p) {
  W3dPoint r{};
  for (int row = 0; row < 3; ++row)
    r[row] = static_cast<float>(m[row] * p[0] + m[4 + row] * p[1] + m[8 + row] * p[2] + m[12 + row]);
  return r;
}

// Discards the whole previous model, so it has to come before any filling. Negative limits become
// 0, which makes the later additions they govern fail.
void w3d_open(W3dModel& m, int max_vertices, int max_facets, int max_materials) {
  m = W3dModel{};
  m.max_vertices = std::max(0, max_vertices);
  m.max_facets = std::max(0, max_facets);
  m.max_materials = std::max(0, max_materials);
  m.materials.assign(static_cast<std::size_t>(m.max_materials), 0);
  m.transform = w3d_identity();
}

bool w3d_vertices(W3dModel& m, rt::View1<const float> x, rt::View1<const float> y, rt::View1<const float> z) {
  const int n = x.size();
  // Checked before anything changes, so a refused call leaves the earlier vertices in place.
  if (y.size() != n || z.size() != n || n > m.max_vertices) return false;
  m.vertices.resize(static_cast<std::size_t>(n));
  for (int k = 1; k <= n; ++k) m.vertices[static_cast<std::size_t>(k - 1)] = {x(k), y(k), z(k)};
  return true;
}

// Facets, solids and texts added from now on carry this number; those already stored keep theirs.
void w3d_material_select(W3dModel& m, int n) { m.material = n; }

bool w3d_material(W3dModel& m, int n, std::int32_t rgb) {
  if (n < 1 || n > m.max_materials) return false;
  m.materials[static_cast<std::size_t>(n - 1)] = rgb;
  return true;
}

bool w3d_facet(W3dModel& m, const std::vector<int>& closed_list) {
  if (static_cast<int>(m.facets.size()) >= m.max_facets) return false;
  std::vector<int> list = closed_list;
  // The closing repeat is dropped before counting corners: 1, 2, 3, 1 is a triangle, while 1, 2, 1
  // has only two corners and is refused.
  if (list.size() > 1 && list.front() == list.back()) list.pop_back();
  if (list.size() < 3) return false;
  // Vertex numbers count from 1 and are checked against the vertices present now, so these must be
  // set before the facets.
  for (int v : list)
    if (v < 1 || v > static_cast<int>(m.vertices.size())) return false;
  m.facets.push_back({m.material, std::move(list)});
  return true;
}

void w3d_reset(W3dModel& m) { m.transform = w3d_identity(); }

void w3d_rotate(W3dModel& m, char axis, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
  W3dMatrix r = w3d_identity();
  // Rows and columns of the two coordinates the rotation turns.
  int i = 1, j = 2;
  if (axis == 'y' || axis == 'Y') i = 2, j = 0;
  if (axis == 'z' || axis == 'Z') i = 0, j = 1;
  r[i * 4 + i] = c;
  r[j * 4 + j] = c;
  r[i * 4 + j] = s;
  r[j * 4 + i] = -s;
  m.transform = w3d_multiply(m.transform, r);
}

namespace {
// The current transformation followed (on the geometry, before it) by the
// diagonal d and the shift t.
void compose_affine(W3dModel& m, const std::array<double, 3>& d, const std::array<double, 3>& t) {
  W3dMatrix a = w3d_identity();
  for (int c = 0; c < 3; ++c) {
    a[c * 5] = d[static_cast<std::size_t>(c)];
    a[12 + c] = t[static_cast<std::size_t>(c)];
  }
  // The newest step reaches the geometry first: after a translate by 1 and then a scale by 2 along
  // x, the point x = 1 goes to 2 and then to 3.
  m.transform = w3d_multiply(m.transform, a);
}
}  // namespace

void w3d_translate(W3dModel& m, double x, double y, double z) { compose_affine(m, {1.0, 1.0, 1.0}, {x, y, z}); }
void w3d_scale(W3dModel& m, double x, double y, double z) { compose_affine(m, {x, y, z}, {0.0, 0.0, 0.0}); }

void w3d_revolve(W3dModel& m, const std::vector<std::array<float, 2>>& profile, int segments) {
  // The transformation is copied into the solid, so later rotations or a reset do not move it. At
  // least 3 segments also keeps the division in w3d_solid_quads away from zero.
  m.solids.push_back({m.material, std::max(3, segments), profile, m.transform});
}

void w3d_text(W3dModel& m, std::string text, W3dAlign align) {
  m.texts.push_back({m.material, std::move(text), align, m.transform});
}

std::vector<std::array<W3dPoint, 4>> w3d_solid_quads(const W3dSolid& s) {
  std::vector<std::array<W3dPoint, 4>> quads;
  const int n = static_cast<int>(s.profile.size());
  if (n < 2) return quads;
  auto point = [&](int p, int k) {
    // The profile's height runs along y and k = 0 lies on the +z side; with 4 segments, k = 1 lies
    // on +x.
    const double a = 2.0 * std::numbers::pi * k / s.segments;
    const float r = s.profile[static_cast<std::size_t>(p)][0], h = s.profile[static_cast<std::size_t>(p)][1];
    return w3d_apply(s.transform, {static_cast<float>(r * std::sin(a)), h, static_cast<float>(r * std::cos(a))});
  };
  for (int k = 0; k < s.segments; ++k)
    for (int p = 0; p + 1 < n; ++p) quads.push_back({point(p, k), point(p + 1, k), point(p + 1, k + 1), point(p, k + 1)});
  return quads;
}

}  // namespace gui
