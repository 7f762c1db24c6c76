// The convex hull of a polyhedron's vertices, grown point by point: two
// back-to-back triangles of the first three points that do not lie on one
// line, then the first point off their plane, then every other point in
// turn; the faces a point sees (negative volume) are replaced by a cone of
// new faces from the point to their horizon, each running along its
// horizon edge in the sense of the face it replaces, so every face stays
// counter-clockwise seen from outside. Points inside, and repeated points,
// see no face and are dropped.
//
// A flat set of points has no inside: its hull is the convex polygon of
// all its points in their plane, kept as a fan of triangles seen from both
// sides.
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "library/math/math_3d.h"
#include "programs/vistel/model/vistel_model.h"

namespace vistel {

namespace {

using klvr_math_3d::cross_product_sp;

Vec3f sub(const Vec3f& a, const Vec3f& b) { return Vec3f(a(1) - b(1), a(2) - b(2), a(3) - b(3)); }

// a . (b x c) with a = A - p, b = B - p, c = C - p: negative when p lies on
// the outer side of the face (A, B, C). Evaluated in double precision, so a
// point on the plane of a face is not seen by it through rounding.
double volume(const Vec3f& A, const Vec3f& B, const Vec3f& C, const Vec3f& p) {
  const double ax = double(A(1)) - p(1), ay = double(A(2)) - p(2), az = double(A(3)) - p(3);
  const double bx = double(B(1)) - p(1), by = double(B(2)) - p(2), bz = double(B(3)) - p(3);
  const double cx = double(C(1)) - p(1), cy = double(C(2)) - p(2), cz = double(C(3)) - p(3);
  return ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
}

bool collinear(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
  const Vec3f x = cross_product_sp(sub(b, a), sub(c, a));
  return std::fabs(x(1)) < 0.0001f && std::fabs(x(2)) < 0.0001f && std::fabs(x(3)) < 0.0001f;
}

Vec3f unit_normal(const std::array<Vec3f, 3>& f) {
  return unit_vector(cross_product_sp(sub(f[1], f[0]), sub(f[2], f[1])));
}

// The lines between faces whose unit normals differ by more than 0.01 in
// some component; the edges inside a flat facet are left out.
std::vector<std::array<Vec3f, 2>> edge_lines(const std::vector<std::array<int, 3>>& faces,
                                             const std::vector<Vec3f>& p) {
  std::map<std::pair<int, int>, int> first_face;  // directed edge -> face
  for (std::size_t f = 0; f < faces.size(); ++f)
    for (int e = 0; e < 3; ++e) first_face[{faces[f][e], faces[f][(e + 1) % 3]}] = static_cast<int>(f);
  std::vector<std::array<Vec3f, 2>> lines;
  for (const auto& [edge, f] : first_face) {
    if (edge.first > edge.second) continue;  // each edge once
    const auto other = first_face.find({edge.second, edge.first});
    if (other == first_face.end()) continue;
    auto corners = [&](int face) {
      const auto& v = faces[static_cast<std::size_t>(face)];
      return std::array<Vec3f, 3>{p[static_cast<std::size_t>(v[0])], p[static_cast<std::size_t>(v[1])],
                                  p[static_cast<std::size_t>(v[2])]};
    };
    const Vec3f n1 = unit_normal(corners(f)), n2 = unit_normal(corners(other->second));
    bool differ = false;
    for (int i = 1; i <= 3; ++i) differ = differ || std::fabs(n1(i) - n2(i)) > 0.01f;
    if (differ) lines.push_back({p[static_cast<std::size_t>(edge.first)], p[static_cast<std::size_t>(edge.second)]});
  }
  return lines;
}

// The convex polygon of flat points, counter-clockwise about the normal n,
// as a fan seen from both sides, and its outline.
void flat_polygon(const std::vector<Vec3f>& p, const Vec3f& n, Hull_Result& r) {
  // A frame of the plane: u along the first long edge, v = n x u.
  const Vec3f nn = unit_vector(n);
  Vec3f u;
  for (std::size_t i = 1; i < p.size(); ++i)
    if (vector_norm(sub(p[i], p[0])) > 1e-6f) {
      u = unit_vector(sub(p[i], p[0]));
      break;
    }
  const Vec3f v = cross_product_sp(nn, u);
  struct Planar {
    double x, y;
    std::size_t index;
  };
  std::vector<Planar> q;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vec3f d = sub(p[i], p[0]);
    q.push_back({double(dot_product(d, u)), double(dot_product(d, v)), i});
  }
  std::sort(q.begin(), q.end(), [](const Planar& a, const Planar& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto turn = [](const Planar& o, const Planar& a, const Planar& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  // Monotone chain; points on an edge of the polygon are not corners.
  std::vector<Planar> hull(2 * q.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < q.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], q[i]) <= 1e-10) --k;
    hull[k++] = q[i];
  }
  for (std::size_t i = q.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && turn(hull[k - 2], hull[k - 1], q[i]) <= 1e-10) --k;
    hull[k++] = q[i];
  }
  hull.resize(k > 1 ? k - 1 : k);
  if (hull.size() < 3) return;
  std::vector<Vec3f> corner;
  for (const Planar& h : hull) corner.push_back(p[h.index]);
  for (std::size_t i = 1; i + 1 < corner.size(); ++i) {
    r.faces.push_back({corner[0], corner[i], corner[i + 1]});
    r.faces.push_back({corner[0], corner[i + 1], corner[i]});
  }
  for (std::size_t i = 0; i < corner.size(); ++i) r.edges.push_back({corner[i], corner[(i + 1) % corner.size()]});
}

}  // namespace

Hull_Result chull3D(const std::vector<Vec3f>& points) {
  Hull_Result r;
  const int n = static_cast<int>(points.size());
  if (n < 4) {
    r.error = true;
    r.message = " At least 4 points are required for 3D convex Hull";
    return r;
  }
  auto at = [&](int i) -> const Vec3f& { return points[static_cast<std::size_t>(i)]; };
  // The first three points, from the head on, that do not lie on one line.
  int a = 0;
  while (collinear(at(a), at((a + 1) % n), at((a + 2) % n))) {
    a = (a + 1) % n;
    if (a == 0) {
      r.error = true;
      r.message = "All points are colinear.";
      return r;
    }
  }
  const int b = (a + 1) % n, c = (b + 1) % n;
  int d = (c + 1) % n;
  while (d != a && std::fabs(volume(at(a), at(b), at(c), at(d))) <= 0.00001) d = (d + 1) % n;
  if (d == a) {
    r.error = true;
    r.message = "The Hull is coplanar.";
    flat_polygon(points, cross_product_sp(sub(at(b), at(a)), sub(at(c), at(a))), r);
    return r;
  }

  std::vector<std::array<int, 3>> faces{{a, b, c}, {c, b, a}};
  std::vector<bool> processed(static_cast<std::size_t>(n), false);
  processed[static_cast<std::size_t>(a)] = processed[static_cast<std::size_t>(b)] =
      processed[static_cast<std::size_t>(c)] = true;
  // The point off the plane first, then the others in list order from it.
  for (int step = 0; step < n; ++step) {
    const int pi = (d + step) % n;
    if (processed[static_cast<std::size_t>(pi)]) continue;
    processed[static_cast<std::size_t>(pi)] = true;
    const Vec3f& p = at(pi);
    std::vector<bool> visible(faces.size());
    bool any = false;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      visible[f] = volume(at(faces[f][0]), at(faces[f][1]), at(faces[f][2]), p) < 0.0;
      any = any || visible[f];
    }
    if (!any) continue;  // inside, or a repeat
    std::map<std::pair<int, int>, std::size_t> face_of;  // directed edge -> face
    for (std::size_t f = 0; f < faces.size(); ++f)
      for (int e = 0; e < 3; ++e) face_of[{faces[f][e], faces[f][(e + 1) % 3]}] = f;
    std::vector<std::array<int, 3>> next;
    for (std::size_t f = 0; f < faces.size(); ++f) {
      if (!visible[f]) {
        next.push_back(faces[f]);
        continue;
      }
      // A horizon edge: the face across it is not seen.
      for (int e = 0; e < 3; ++e) {
        const int u = faces[f][e], w = faces[f][(e + 1) % 3];
        const auto across = face_of.find({w, u});
        if (across == face_of.end() || !visible[across->second]) next.push_back({u, w, pi});
      }
    }
    faces = std::move(next);
  }
  for (const auto& f : faces)
    r.faces.push_back({at(f[0]), at(f[1]), at(f[2])});
  r.edges = edge_lines(faces, points);
  return r;
}

}  // namespace vistel
