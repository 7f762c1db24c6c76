// Rotations, polyhedra, planes, the 3x3 inverse with failure report, the
// symmetric 3x3 eigenproblem and the small integer systems of klvr_math_3d.
// All reals are single precision.
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/quotient.h"

namespace klvr_math_3d {

namespace {

// Binds the runtime call to this module's flag and message, so the routines below pass just the
// text.
void set_error(std::string_view msg) { rt::set_error(err_math3d, err_math3d_mess, msg); }

using V3 = rt::Vec3<float>;
using M3 = rt::Mat3<float>;

V3 column(rt::View2<const float> vert, int j) { return V3(vert(1, j), vert(2, j), vert(3, j)); }

}  // namespace

// ---------------------------------------------------------------------------
// Rotations
// ---------------------------------------------------------------------------

rt::Vec3<float> rotate_ox(const rt::Vec3<float>& x, float angle) {
  // The angle stays in degrees here: cosd_sp and sind_sp take it as it is, with no conversion to
  // radians.
  const float c = klvr_math_general::cosd_sp(angle), s = klvr_math_general::sind_sp(angle);
  return mat3_vec(M3::rows(1, 0, 0, 0, c, -s, 0, s, c), x);
}

rt::Vec3<float> rotate_oy(const rt::Vec3<float>& x, float angle) {
  const float c = klvr_math_general::cosd_sp(angle), s = klvr_math_general::sind_sp(angle);
  // The minus sign sits in the third row, unlike in the other two rotations, because a positive
  // turn about y carries +z to +x: (0, 0, 1) turned by 90 gives (1, 0, 0).
  return mat3_vec(M3::rows(c, 0, s, 0, 1, 0, -s, 0, c), x);
}

rt::Vec3<float> rotate_oz(const rt::Vec3<float>& x, float angle) {
  const float c = klvr_math_general::cosd_sp(angle), s = klvr_math_general::sind_sp(angle);
  // With angle 90, c is 0 and s is 1, so (1, 0, 0) becomes (0, 1, 0).
  return mat3_vec(M3::rows(c, -s, 0, s, c, 0, 0, 0, 1), x);
}

// ---------------------------------------------------------------------------
// Polyhedra and planes
// ---------------------------------------------------------------------------

float polyhedron_volume(int nv, rt::View2<const float> vert, const rt::Vec3<float>& cn) {
  // Clears what an earlier call left behind, so that the flag read afterwards belongs to this
  // call.
  init_err_math3d();
  if (nv < 4) {
    set_error("The number of vertices for polyhedron volume is less than 4");
    return 0.0f;
  }
  rt::Array1<V3> p(nv);
  // Moving the origin to cn makes the distance from cn to a plane a plain dot product with the
  // plane's normal.
  for (int j = 1; j <= nv; ++j) p(j) = vec3_sub(column(vert, j), cn);

  float vol = 0.0f;
  // Tries the vertex triples i < j < k. A triple whose plane has no vertex beyond it lies on a
  // face and is the base of a pyramid with its apex at cn, of volume area * |h| / 3; the sum of
  // these pyramids is the volume.
  for (int i = 1; i <= nv - 2; ++i) {
    for (int j = i + 1; j <= nv - 1; ++j) {
      for (int k = j + 1; k <= nv; ++k) {
        const V3 n = cross_product(vec3_sub(p(j), p(i)), vec3_sub(p(k), p(i)));
        const float nn = vec3_norm(n);
        // Three collinear (or coincident) vertices span no triangle: no face.
        if (!(nn > 0.0f)) continue;
        // The cross product of two sides is twice the triangle's area, hence the half.
        const float area = 0.5f * nn;
        // h is signed: the order of the three vertices decides whether n points away from cn or
        // towards it.
        const float h = vec3_dot(p(i), n) / nn;
        if (std::abs(h) < 1.0e-5f) continue;  // the plane passes through cn
        float div = 3.0f;
        bool face = true;
        for (int m = 1; m <= nv; ++m) {
          if (m == i || m == j || m == k) continue;
          // Multiplying by h removes the arbitrary direction of n: e is positive when vertex m
          // lies on the same side of the plane as cn and negative when it lies beyond. The
          // tolerances below therefore apply to a distance times h, not to a distance.
          const float e = (vec3_dot(vec3_sub(p(i), p(m)), n) / nn) * h;
          if (e < -1.0e-3f) {  // vertex m beyond the plane: not a face
            face = false;
            break;
          }
          // Four corners in one plane give four triples, which cover the face twice, so each
          // pyramid counts half. For a cube of side 2 around cn, a face has 4 triangles of area 2
          // at h = 1: 4 * 2 * 1 / 6 = 4/3, and six faces give 8.
          if (std::abs(e) < 1.0e-3f) div = 6.0f;  // vertex m in the plane
        }
        if (face) vol += area * std::abs(h) / div;
      }
    }
  }
  return vol;
}

void get_plane_from_points(const rt::Vec3<float>& p1, const rt::Vec3<float>& p2, const rt::Vec3<float>& p3, float& a,
                           float& b, float& c, float& d) {
  const V3 n = cross_product(vec3_sub(p2, p1), vec3_sub(p3, p1));
  a = n(1);
  b = n(2);
  c = n(3);
  // Chosen so that p2 satisfies the equation; the normal is perpendicular to both sides from p1,
  // so p1 and p3 satisfy it too.
  d = -(a * p2(1) + b * p2(2) + c * p2(3));
}

namespace {

// Cramer's rule on m * x = rhs with det = determ_a_r(m) given.
V3 cramer(const M3& m, const V3& rhs, float det) {
  // x(i) is the determinant of m with column i replaced by rhs, divided by det. The caller must
  // have ruled out a vanishing det, since nothing is tested here.
  V3 x;
  for (int i = 1; i <= 3; ++i) {
    M3 mi = m;
    for (int r = 1; r <= 3; ++r) mi(r, i) = rhs(r);
    x(i) = determ_a_r(mi) / det;
  }
  return x;
}

}  // namespace

void get_centroid_coord(int nv, rt::View2<const float> vert, rt::Vec3<float>& centre, rt::Vec3<float>& mean) {
  init_err_math3d();
  // Both results are zeroed before the first check, so every error return below leaves them at the
  // origin.
  centre = V3(0.0f, 0.0f, 0.0f);
  mean = V3(0.0f, 0.0f, 0.0f);
  if (nv < 3) {
    set_error("Centroid calculation needs 3 vertives as minimum");
    return;
  }
  // The circle's centre is the point common to three planes: the one through the vertices and the
  // perpendicular bisector planes of sides 1-2 and 1-3. For (0,0,0), (2,0,0), (0,2,0) the rows are
  // (0,0,4), (1,0,0), (0,1,0) with right-hand sides 0, 1, 1, so centre is (1,1,0) and mean is
  // (2/3,2/3,0).
  if (nv == 3) {
    const V3 p1 = column(vert, 1), p2 = column(vert, 2), p3 = column(vert, 3);
    const V3 d12 = vec3_sub(p2, p1), d13 = vec3_sub(p3, p1);
    const V3 n = cross_product(d12, d13);
    const float dpl = -vec3_dot(n, p2);
    // The length of n is twice the triangle's area, so this catches collinear as well as
    // coincident points, before anything is divided by a side length.
    if (klvr_math_general::euclidean_norm(3, n.view()) <= 1.0e-4f) {
      set_error("Imposible to define a Plane with the three given points ");
      return;
    }
    const float l12 = klvr_math_general::euclidean_norm(3, d12.view());
    const float l13 = klvr_math_general::euclidean_norm(3, d13.view());
    if (l12 <= 1.0e-4f || l13 <= 1.0e-4f) {
      set_error("Check your points! Seems that two of them are equal");
      return;
    }
    const V3 u(d12(1) / l12, d12(2) / l12, d12(3) / l12);
    const V3 v(d13(1) / l13, d13(2) / l13, d13(3) / l13);
    const V3 m12 = vec3_add(p1, V3(d12(1) / 2.0f, d12(2) / 2.0f, d12(3) / 2.0f));
    const V3 m13 = vec3_add(p1, V3(d13(1) / 2.0f, d13(2) / 2.0f, d13(3) / 2.0f));
    const M3 m = M3::rows(n(1), n(2), n(3), u(1), u(2), u(3), v(1), v(2), v(3));
    // The plane is n . x + dpl = 0, hence -dpl; a bisector plane holds the points whose component
    // along the side equals that of its midpoint.
    const V3 rhs(-dpl, vec3_dot(u, m12), vec3_dot(v, m13));
    const float det = determ_a_r(m);
    if (std::abs(det) <= 1.0e-4f) {
      set_error("Determinant is singular to calculate Centroid point");
      return;
    }
    centre = cramer(m, rhs, det);
    const V3 s = vec3_add(vec3_add(p1, p2), p3);
    mean = V3(s(1) / 3.0f, s(2) / 3.0f, s(3) / 3.0f);
    return;
  }

  // Least-squares sphere through four or more vertices.
  float sx = 0, sy = 0, sz = 0, sxx = 0, syy = 0, szz = 0, sxy = 0, sxz = 0, syz = 0;
  float sxxx = 0, syyy = 0, szzz = 0, sxxy = 0, sxxz = 0, sxyy = 0, syyz = 0, sxzz = 0, syzz = 0;
  // Collects the sums of first, second and third order that the linear equations for the sphere's
  // centre need; the radius is eliminated from them and not returned.
  for (int j = 1; j <= nv; ++j) {
    const float x = vert(1, j), y = vert(2, j), z = vert(3, j);
    sx += x;
    sy += y;
    sz += z;
    sxx += x * x;
    syy += y * y;
    szz += z * z;
    sxy += x * y;
    sxz += x * z;
    syz += y * z;
    sxxx += x * x * x;
    syyy += y * y * y;
    szzz += z * z * z;
    sxxy += x * x * y;
    sxxz += x * x * z;
    sxyy += x * y * y;
    syyz += y * y * z;
    sxzz += x * z * z;
    syzz += y * z * z;
  }
  const float fn = static_cast<float>(nv);
  const float r = sxx + syy + szz;
  // Subtracting the product of the sums over nv refers the second moments to the mean, giving a
  // symmetric matrix. With the vertices (0,0,0), (2,0,0), (1,1,0), (1,-1,0), (1,0,1), (1,0,-1),
  // axx = 8 - 36/6 = 2 and the first component of g is (12 - 6*12/6 + 2 + 2)/2 = 2, so the centre
  // has x = 1.
  const float axx = sxx - sx * sx / fn, ayy = syy - sy * sy / fn, azz = szz - sz * sz / fn;
  const float axy = sxy - sx * sy / fn, axz = sxz - sx * sz / fn, ayz = syz - sy * sz / fn;
  const V3 g((sxxx - sx * r / fn + sxyy + sxzz) / 2.0f, (syyy - sy * r / fn + sxxy + syzz) / 2.0f,
             (szzz - sz * r / fn + sxxz + syyz) / 2.0f);
  const M3 m = M3::rows(axx, axy, axz, axy, ayy, ayz, axz, ayz, azz);
  const float det = determ_a_r(m);
  // Vertices in one plane fix no sphere: the matrix is then singular, and both results stay zero.
  if (std::abs(det) <= 1.0e-4f) {
    set_error("Determinant is singular to calculate Centroid point");
    return;
  }
  centre = cramer(m, g, det);
  mean = V3(sx / fn, sy / fn, sz / fn);
}

// ---------------------------------------------------------------------------
// Inverse with failure report, symmetric eigenproblem
// ---------------------------------------------------------------------------

void matrix_inverse(const rt::Mat3<float>& a, rt::Mat3<float>& b, int& ifail) {
  ifail = 0;
  init_err_math3d();
  float det;
  // The cofactors are complete before b is first written, so a and b may be the same matrix.
  const M3 c = cofactors3(a, det);
  if (std::abs(det) < 1.0e-20f) {
    // The transposed cofactors without the division by det; ifail tells the caller that b is not
    // an inverse.
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= 3; ++i) b(i, j) = c(j, i);
    ifail = 1;
    set_error("Singular Matrix: inversion imposible");
    return;
  }
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) b(i, j) = c(j, i) / det;
}

void matrix_diageigen(const rt::Mat3<float>& a, rt::Vec3<float>& eigenvalues, rt::Mat3<float>& eigenvectors) {
  init_err_math3d();
  // Work on a full symmetric copy built from the upper triangle of a.
  float w[3][3];
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i <= j; ++i) w[i][j] = w[j][i] = a(i + 1, j + 1);
  float v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // A reflection keeps the sum of the squares of the whole matrix, so clearing w[p][q] moves its
  // square, counted twice, to the diagonal. The diagonal sum S therefore grows towards a limit,
  // and its growth per sweep serves as the convergence test.
  float s_old = w[0][0] * w[0][0] + w[1][1] * w[1][1] + w[2][2] * w[2][2];
  static constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};

  // Used on both exits, so the caller gets the last state even when convergence fails.
  auto store = [&]() {
    eigenvalues = V3(w[0][0], w[1][1], w[2][2]);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) eigenvectors(i + 1, j + 1) = v[i][j];
  };

  for (int sweep = 1; sweep <= 50; ++sweep) {
    for (const auto& pq : pairs) {
      const int p = pq[0], q = pq[1];
      const float delta = w[p][p] - w[q][q];
      float c, s;
      // Equal diagonal elements need the 45 degree reflection. This case must be tested first
      // because the general formula divides by delta. With 2 on the diagonal and 1 beside it, the
      // new diagonal is 3 and 1.
      if (std::abs(delta) <= 1.0e-7f) {
        c = s = 0.70710677f;
      } else if (std::abs(w[p][q]) <= 1.0e-7f) {
        // Already negligible: clearing it keeps the copy symmetric, and no reflection is needed
        // for this pair.
        w[p][q] = w[q][p] = 0.0f;
        continue;
      } else {
        // Half-angle formulas, with g carrying the sign of delta. c stays at or above about 0.707,
        // so the division by c is harmless. Example: diagonal 3 and 0, off-diagonal 2 give g = 4,
        // h = 5, c = 0.894, s = 0.447, and the diagonal becomes 4 and -1.
        const float g = 2.0f * w[p][q] * std::abs(delta) / delta;
        const float h = std::sqrt(delta * delta + g * g);
        c = std::sqrt((std::abs(delta) / h + 1.0f) * 0.5f);
        s = g / (h * 2.0f * c);
      }
      // A := J*A*J with the reflection J: rows p, q first, then columns.
      for (int j = 0; j < 3; ++j) {
        // Both old values are read before either is overwritten; the same holds for the columns
        // and for v below.
        const float rp = w[p][j], rq = w[q][j];
        w[p][j] = c * rp + s * rq;
        w[q][j] = s * rp - c * rq;
      }
      for (int i = 0; i < 3; ++i) {
        const float cp = w[i][p], cq = w[i][q];
        w[i][p] = c * cp + s * cq;
        w[i][q] = s * cp - c * cq;
      }
      // Zero in exact arithmetic; writing it removes the rounding residue, which would otherwise
      // enter the next pair.
      w[p][q] = w[q][p] = 0.0f;
      // Applying the same reflection to the columns of v builds up the eigenvectors, and keeps
      // column i matched with diagonal element i.
      for (int i = 0; i < 3; ++i) {
        const float vp = v[i][p], vq = v[i][q];
        v[i][p] = c * vp + s * vq;
        v[i][q] = s * vp - c * vq;
      }
    }
    const float s_new = w[0][0] * w[0][0] + w[1][1] * w[1][1] + w[2][2] * w[2][2];
    // S' = 0 makes the quotient infinite (S > 0: the test passes) or
    // undefined (S = 0: it fails).
    if (1.0f - rt::quotient(s_old, s_new) <= 1.0e-7f) {
      store();
      return;
    }
    s_old = s_new;
  }
  store();
  // Set after the results are stored: they hold the state after 50 sweeps, and the flag is the
  // sign that it was not accepted.
  set_error(" Convergence not reached in diagonalization ");
}

// ---------------------------------------------------------------------------
// Small integer systems
// ---------------------------------------------------------------------------

namespace {

// Result in the form the header describes, 0-based. Parameters are numbered like the variables,
// from 1: ix[1] = 1 means that x2 runs with the parameter of x1. The defaults describe a variable
// fixed at 0, so a branch writes just what differs.
struct Sol2 {
  float ts[2] = {0.0f, 0.0f};
  float fx[2] = {1.0f, 1.0f};
  int ix[2] = {0, 0};
};
struct Sol3 {
  float ts[3] = {0.0f, 0.0f, 0.0f};
  float fx[3] = {1.0f, 1.0f, 1.0f};
  int ix[3] = {0, 0, 0};
};

// Makes a quotient of two coefficients real: fl(1) / fl(2) is 0.5, while 1 / 2 is 0.
float fl(int i) { return static_cast<float>(i); }

// Copy the result of a two-variable system into variables a and b (0-based)
// of a three-variable one; its parameters 1 and 2 become a + 1 and b + 1.
void place2(const Sol2& s, int a, int b, Sol3& r) {
  // Index 0 keeps fixed variables fixed. With a = 0 and b = 2, parameter 2 of the small system
  // becomes 3, the number of x3 in the large one. The third variable is left for the caller to
  // fill.
  const int num[3] = {0, a + 1, b + 1};
  r.ts[a] = s.ts[0];
  r.fx[a] = s.fx[0];
  r.ix[a] = num[s.ix[0]];
  r.ts[b] = s.ts[1];
  r.fx[b] = s.fx[1];
  r.ix[b] = num[s.ix[1]];
}

Sol2 solve_1x2(int w1, int w2, float t) {
  // Every solver resets the error state on entry, also when another solver calls it, so a caller
  // has to look at the flag before the next solver call.
  init_err_math3d();
  Sol2 s;
  // x1 is the free parameter and x2 follows it: 2*x1 + 4*x2 = 3 gives ts[1] = 0.75 and fx[1] =
  // -0.5.
  if (w1 != 0 && w2 != 0) {
    s.ts[1] = t / fl(w2);
    s.fx[1] = -(fl(w1) / fl(w2));
    s.ix[0] = 1;
    s.ix[1] = 1;
  } else if (w1 == 0 && w2 != 0) {
    s.ts[1] = t / fl(w2);
    s.fx[1] = 0.0f;
    s.ix[0] = 1;
  } else if (w1 != 0) {
    s.ts[0] = t / fl(w1);
    s.fx[0] = 0.0f;
    s.ix[1] = 2;
  } else if (std::abs(t) < eps) {
    // The equation reads 0 = 0 within eps, so both variables are free, each with its own
    // parameter.
    s.ix[0] = 1;
    s.ix[1] = 2;
  } else {
    set_error("Inconsistent solution (1x2)");
  }
  return s;
}

Sol3 solve_1x3(const int w[3], float t) {
  init_err_math3d();
  Sol3 s;
  // The number of zero coefficients decides the form of the solution; the comparisons count as 0
  // or 1.
  const int nz = (w[0] == 0) + (w[1] == 0) + (w[2] == 0);
  switch (nz) {
    case 3:
      if (std::abs(t) < eps) {
        s.ix[0] = 1;
        s.ix[1] = 2;
        s.ix[2] = 3;
      } else {
        set_error("Inconsistent solution (1 x 3)");
      }
      break;
    case 2:
      for (int i = 0; i < 3; ++i) {
        // The one non-zero coefficient fixes its variable; the other two are free.
        if (w[i] != 0) {
          s.ts[i] = t / fl(w[i]);
          s.fx[i] = 0.0f;
        } else {
          s.ix[i] = i + 1;
        }
      }
      break;
    case 1: {
      // i0 is the absent variable, j < k are the present ones; xj is the parameter and xk follows
      // it. For (2, 0, 4) and t = 8: x3 = 2 - 0.5*x1, x2 free, ix = (1, 2, 1).
      const int i0 = w[0] == 0 ? 0 : (w[1] == 0 ? 1 : 2);
      const int j = i0 == 0 ? 1 : 0;
      const int k = i0 == 2 ? 1 : 2;
      s.ix[i0] = i0 + 1;
      s.ix[j] = j + 1;
      s.ts[k] = t / fl(w[k]);
      s.fx[k] = -(fl(w[j]) / fl(w[k]));
      s.ix[k] = j + 1;
      break;
    }
    // With three non-zero coefficients one variable depends on two free ones, which a single fx
    // and ix per variable cannot express.
    default: set_error("Inconsistent case ax+by+cz=t (1x3)"); break;
  }
  return s;
}

Sol2 solve_2x2(const int w[2][2], const float t[2]) {
  init_err_math3d();
  Sol2 s;
  // Integer arithmetic makes the comparison with zero exact, with no tolerance to choose.
  const int det = w[0][0] * w[1][1] - w[0][1] * w[1][0];
  if (det != 0) {
    // Cramer's rule. The solution is unique, so ix keeps its zeros.
    s.ts[0] = (fl(w[1][1]) * t[0] - fl(w[0][1]) * t[1]) / fl(det);
    s.ts[1] = (fl(w[0][0]) * t[1] - fl(w[1][0]) * t[0]) / fl(det);
    s.fx[0] = s.fx[1] = 0.0f;
    return s;
  }
  const bool zr0 = w[0][0] == 0 && w[0][1] == 0;
  const bool zr1 = w[1][0] == 0 && w[1][1] == 0;
  if (zr0 && zr1) {
    if (std::abs(t[0]) <= eps && std::abs(t[1]) <= eps) {
      s.ix[0] = 1;
      s.ix[1] = 2;
    } else {
      set_error("Inconsistent solution (2x2)");
    }
    return s;
  }
  if (zr0) return solve_1x2(w[1][0], w[1][1], t[1]);
  if (zr1) return solve_1x2(w[0][0], w[0][1], t[0]);
  const bool zc0 = w[0][0] == 0 && w[1][0] == 0;
  const bool zc1 = w[0][1] == 0 && w[1][1] == 0;
  if (zc0 != zc1) {
    // i is the variable whose column is not zero and gets a fixed value; the other one, o, appears
    // in neither row and is free.
    const int i = zc0 ? 1 : 0;
    const int o = 1 - i;
    s.ts[i] = w[0][i] != 0 ? t[0] / fl(w[0][i]) : t[1] / fl(w[1][i]);
    s.fx[i] = 0.0f;
    s.ix[o] = o + 1;
    return s;
  }
  // Proportional rows without zero coefficients: the first row alone.
  return solve_1x2(w[0][0], w[0][1], t[0]);
}

// Two rows, each with one zero coefficient (at z1 in row 1, z2 in row 2).
Sol3 solve_2x3_two_single_zeros(const int r1[3], const int r2[3], float t1, float t2, int z1, int z2) {
  Sol3 s;
  // The indices 0, 1, 2 add up to 3, so this is the remaining one. It needs z1 != z2, which holds
  // because solve_2x3 deals with zero columns before it calls here; both rows then have a non-zero
  // coefficient at k.
  const int k = 3 - z1 - z2;  // the variable of both rows, eliminated
  const int f = z1 < z2 ? z1 : z2, g = z1 < z2 ? z2 : z1;
  auto coef = [&](int v) { return r1[v] / r1[k] - r2[v] / r2[k]; };
  const int cf = coef(f), cg = coef(g);
  // Dividing each row by its coefficient of xk and subtracting cancels xk. For x1 + x2 = 0.5 and
  // x1 - x3 = 0, k is 0 and the reduced equation is x2 + x3 = 0.5.
  const float tp = t1 / fl(r1[k]) - t2 / fl(r2[k]);
  const Sol2 red = solve_1x2(cf, cg, tp);
  // solve_1x2 has just reset the flag, so it can only refer to the reduced equation.
  if (err_math3d) return Sol3();  // inconsistent reduced equation
  place2(red, f, g, s);
  // Row that contains variable v besides xk (v is absent from the row whose
  // zero is at v).
  auto row_of = [&](int v, const int*& r, float& t) {
    if (v == z1) {
      r = r2;
      t = t2;
    } else {
      r = r1;
      t = t1;
    }
  };
  for (const int v : {f, g}) {
    if (s.ix[v] == 0) {
      const int* r;
      float t;
      row_of(v, r, t);
      s.ts[k] = t / fl(r[k]) - s.ts[v] * fl(r[v]) / fl(r[k]);
      s.fx[k] = 0.0f;
      s.ix[k] = 0;
      return s;
    }
  }
  // Every variable depends on parameter 1 (x1).
  const Sol3 reduced = s;
  // The solution is rewritten with x1 as the common parameter, whichever variable the reduced
  // equation chose. In the example above x2 = 0.5 - x1 and x3 = x1.
  s.ix[0] = s.ix[1] = s.ix[2] = 1;
  s.ts[0] = 0.0f;
  s.fx[0] = 1.0f;
  const int* rows[2] = {r1, r2};
  const float ts_r[2] = {t1, t2};
  for (int i = 1; i <= 2; ++i) {
    bool written = false;
    for (int rr = 0; rr < 2 && !written; ++rr) {
      const int* r = rows[rr];
      // A row that holds both x1 and xi has no third variable here, so it gives xi from x1
      // directly.
      if (r[0] != 0 && r[i] != 0) {
        s.ts[i] = ts_r[rr] / fl(r[i]);
        s.fx[i] = -(fl(r[0]) / fl(r[i]));
        written = true;
      }
    }
    if (written) continue;
    // Here x1 and xi are the two reduced variables.
    const int ap = coef(0), bp = coef(i);
    if (bp != 0) {
      s.ts[i] = tp / fl(bp);
      s.fx[i] = -(fl(ap) / fl(bp));
    } else {
      // Both reduced coefficients vanished (truncated quotients): xi stays
      // the free parameter the reduced equation made of it.
      s.ts[i] = reduced.ts[i];
      s.fx[i] = reduced.fx[i];
      s.ix[i] = reduced.ix[i];
    }
  }
  return s;
}

// Row 1 has its one zero at variable z (x2 or x3, 0-based 1 or 2), row 2 no
// zero: row 1 gives the other of x2, x3 (e) from x1, which leaves row 2 an
// equation in x1 and xz.
Sol3 solve_2x3_zero_beside_x1(const int r1[3], const int r2[3], float t1, float t2, int z) {
  Sol3 s;
  const int e = 3 - z;
  const int a1 = r1[0], a2 = r2[0];
  // Putting xe = (t1 - a1*x1) / r1[e] into row 2 moves this constant to the right-hand side. For
  // x1 + x2 = 1 and x1 + 2*x2 + x3 = 2, tp is 2 - 1*2/1 = 0 and the equation left is -x1 + x3 = 0.
  const float tp = t2 - t1 * fl(r2[e]) / fl(r1[e]);
  const Sol2 r = solve_1x2(a2 - (a1 * r2[e]) / r1[e], r2[z], tp);
  place2(r, 0, z, s);
  if (s.ix[0] == 0) {
    s.ts[e] = t1 / fl(r1[e]) - s.ts[0] * fl(a1) / fl(r1[e]);
    s.fx[e] = 0.0f;
    s.ix[e] = 0;
    return s;
  }
  // x1 is the parameter of the whole solution; in the example x3 = x1 and x2 = 1 - x1.
  s.ix[0] = s.ix[1] = s.ix[2] = 1;
  s.ts[z] = tp / fl(r2[z]);
  s.fx[z] = (fl(a1 * r2[e]) / fl(r1[e]) - fl(a2)) / fl(r2[z]);
  s.ts[e] = t1 / fl(r1[e]);
  s.fx[e] = -(fl(a1) / fl(r1[e]));
  return s;
}

Sol3 solve_2x3(const int w[2][3], const float t[2]) {
  init_err_math3d();
  Sol3 s;
  // Columns are examined before rows: once no column is zero, the cases further down may rely on
  // every variable occurring in at least one row.
  bool zc[3];
  int nzc = 0;
  for (int c = 0; c < 3; ++c) {
    zc[c] = w[0][c] == 0 && w[1][c] == 0;
    nzc += zc[c];
  }
  if (nzc == 3) {
    if (std::abs(t[0]) <= eps && std::abs(t[1]) <= eps) {
      s.ix[0] = 1;
      s.ix[1] = 2;
      s.ix[2] = 3;
    } else {
      set_error("Inconsistent solution in (2x3)");
    }
    return s;
  }
  if (nzc == 2) {
    // The two rows hold one variable between them; its value comes from the first row with a
    // non-zero coefficient, and the other two variables are free.
    const int i = !zc[0] ? 0 : (!zc[1] ? 1 : 2);
    s.ts[i] = w[0][i] != 0 ? t[0] / fl(w[0][i]) : t[1] / fl(w[1][i]);
    s.fx[i] = 0.0f;
    for (int c = 0; c < 3; ++c)
      if (c != i) s.ix[c] = c + 1;
    return s;
  }
  if (nzc == 1) {
    // Variable i occurs in neither row, so the 2x2 solver handles the other two, a < b, and place2
    // puts them back under their own numbers; xi is then free.
    const int i = zc[0] ? 0 : (zc[1] ? 1 : 2);
    const int a = i == 0 ? 1 : 0;
    const int b = i == 2 ? 1 : 2;
    const int w2[2][2] = {{w[0][a], w[0][b]}, {w[1][a], w[1][b]}};
    const Sol2 r = solve_2x2(w2, t);
    place2(r, a, b, s);
    s.ts[i] = 0.0f;
    s.fx[i] = 1.0f;
    s.ix[i] = i + 1;
    return s;
  }

  const bool zr0 = w[0][0] == 0 && w[0][1] == 0 && w[0][2] == 0;
  const bool zr1 = w[1][0] == 0 && w[1][1] == 0 && w[1][2] == 0;
  if (zr0) return solve_1x3(w[1], t[1]);
  if (zr1) return solve_1x3(w[0], t[0]);

  // Row 1 below is the row with more zero coefficients.
  int nz0 = (w[0][0] == 0) + (w[0][1] == 0) + (w[0][2] == 0);
  int nz1 = (w[1][0] == 0) + (w[1][1] == 0) + (w[1][2] == 0);
  const int* r1 = w[0];
  const int* r2 = w[1];
  float t1 = t[0], t2 = t[1];
  // Coefficients, right-hand side and zero count change places together, otherwise t1 would no
  // longer belong to r1.
  if (nz1 > nz0) {
    r1 = w[1];
    r2 = w[0];
    t1 = t[1];
    t2 = t[0];
    std::swap(nz0, nz1);
  }

  if (nz0 == 0) return solve_1x3(r1, t1);

  if (nz0 == 2) {
    const int j = r1[0] != 0 ? 0 : (r1[1] != 0 ? 1 : 2);
    const int a = j == 0 ? 1 : 0;
    const int b = j == 2 ? 1 : 2;
    s.ts[j] = t1 / fl(r1[j]);
    s.fx[j] = 0.0f;
    s.ix[j] = 0;
    // Row 1 has fixed xj, and its term goes to the right-hand side of row 2. No column is zero, so
    // r2[a] and r2[b] are both non-zero. Example: 2*x2 = 1 and x1 + 2*x2 + x3 = 2 leave x1 + x3 =
    // 1.
    const Sol2 r = solve_1x2(r2[a], r2[b], t2 - fl(r2[j]) * s.ts[j]);
    place2(r, a, b, s);
    return s;
  }

  // Row 1 has one zero coefficient.
  const int z1 = r1[0] == 0 ? 0 : (r1[1] == 0 ? 1 : 2);
  if (nz1 == 1) {
    // z2 differs from z1, because a shared zero would have been a zero column, handled above.
    const int z2 = r2[0] == 0 ? 0 : (r2[1] == 0 ? 1 : 2);
    return solve_2x3_two_single_zeros(r1, r2, t1, t2, z1, z2);
  }

  // Row 2 without zeros: row 1 eliminates one variable from row 2.
  // z1 == 1: x3 = (t1 - a1*x1)/c1, reduced equation in x1, x2;
  // z1 == 2: x2 = (t1 - a1*x1)/b1, reduced equation in x1, x3.
  if (z1 != 0) return solve_2x3_zero_beside_x1(r1, r2, t1, t2, z1);
  // z1 == 0: x3 = (t1 - b1*x2)/c1; reduced equation in x1, x2.
  const int b1 = r1[1], c1 = r1[2];
  const int a2 = r2[0], b2 = r2[1], c2 = r2[2];
  // For x2 + x3 = 0 and x1 + x2 + 2*x3 = 1, tp is 1 and the reduced equation is x1 - x2 = 1.
  const float tp = t2 - t1 * fl(c2) / fl(c1);
  const Sol2 r = solve_1x2(a2, b2 - (b1 * c2) / c1, tp);
  place2(r, 0, 1, s);
  if (s.ix[1] == 0) {
    s.ts[2] = t1 / fl(c1) - s.ts[1] * fl(b1) / fl(c1);
    s.fx[2] = 0.0f;
    s.ix[2] = 0;
    return s;
  }
  // The coefficient of x2 in the reduced equation, in real arithmetic. In the example q = 1 - 2 =
  // -1, which gives x2 = -1 + x1 and x3 = 1 - x1.
  const float q = fl(b2) - fl(b1 * c2) / fl(c1);
  if (q == 0.0f) {
    // x1 fixed, x2 free: x3 follows x2's parameter.
    s.ts[2] = t1 / fl(c1) - (fl(b1) / fl(c1)) * s.ts[1];
    s.fx[2] = -(fl(b1) / fl(c1)) * s.fx[1];
    s.ix[2] = s.ix[1];
    return s;
  }
  s.ix[0] = s.ix[1] = s.ix[2] = 1;
  s.ts[1] = tp / q;
  s.fx[1] = -fl(a2) / q;
  // Needs ts[1] from just above, as fx[2] needs fx[1]: x3 is obtained by putting x2 into row 1.
  s.ts[2] = t1 / fl(c1) - (fl(b1) / fl(c1)) * s.ts[1];
  s.fx[2] = -(fl(b1) / fl(c1)) * s.fx[1];
  return s;
}

bool rows_equal(const int a[3], const int b[3]) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

Sol3 solve_3x3(const int w[3][3], const float t[3]) {
  init_err_math3d();
  Sol3 s;
  // Exact in integers; a non-zero value means a unique solution, which the branch below finds by
  // Cramer's rule.
  const int det = w[0][0] * (w[1][1] * w[2][2] - w[2][1] * w[1][2]) -
                  w[1][0] * (w[0][1] * w[2][2] - w[2][1] * w[0][2]) + w[2][0] * (w[0][1] * w[1][2] - w[1][1] * w[0][2]);
  if (det != 0) {
    M3 m;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) m(i, j) = fl(w[i - 1][j - 1]);
    for (int c = 1; c <= 3; ++c) {
      M3 mc = m;
      for (int r = 1; r <= 3; ++r) mc(r, c) = t[r - 1];
      s.ts[c - 1] = determ_a_r(mc) / fl(det);
      s.fx[c - 1] = 0.0f;
    }
    return s;
  }
  bool zr[3];
  int nzr = 0;
  for (int r = 0; r < 3; ++r) {
    zr[r] = w[r][0] == 0 && w[r][1] == 0 && w[r][2] == 0;
    nzr += zr[r];
  }
  if (nzr == 3) {
    if (std::abs(t[0]) < eps && std::abs(t[1]) < eps && std::abs(t[2]) < eps) {
      s.ix[0] = 1;
      s.ix[1] = 2;
      s.ix[2] = 3;
    } else {
      set_error("Inconsistent system (3 x 3)");
    }
    return s;
  }
  if (nzr == 2) {
    const int r = !zr[0] ? 0 : (!zr[1] ? 1 : 2);
    return solve_1x3(w[r], t[r]);
  }
  if (nzr == 1) {
    // a < b are the two rows that are not zero: with the middle row zero they are 0 and 2.
    const int a = zr[0] ? 1 : 0;
    const int b = zr[2] ? 1 : 2;
    const int w2[2][3] = {{w[a][0], w[a][1], w[a][2]}, {w[b][0], w[b][1], w[b][2]}};
    const float t2[2] = {t[a], t[b]};
    return solve_2x3(w2, t2);
  }

  // Make proportional rows equal on a working copy.
  int wk[3][3];
  float tk[3];
  for (int r = 0; r < 3; ++r) {
    tk[r] = t[r];
    for (int c = 0; c < 3; ++c) wk[r][c] = w[r][c];
  }
  static constexpr int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& pr : pairs) {
    for (int c = 0; c < 3; ++c) {
      // The row with the larger entry in column c is tested as a multiple of the other. The
      // quotient k may be truncated, but the rows match only if k reproduces the three
      // coefficients exactly. Rows (2, -2, 0) and (1, -1, 0) give k = 2, and both become (1, -1,
      // 0).
      const int p = wk[pr[0]][c], q = wk[pr[1]][c];
      const int big = std::abs(p) > std::abs(q) ? pr[0] : pr[1];
      const int small = big == pr[0] ? pr[1] : pr[0];
      // A zero entry cannot serve as divisor; the next column may still show the multiple.
      if (wk[small][c] == 0) continue;
      const int k = wk[big][c] / wk[small][c];
      if (wk[big][0] == k * wk[small][0] && wk[big][1] == k * wk[small][1] && wk[big][2] == k * wk[small][2]) {
        for (int cc = 0; cc < 3; ++cc) wk[big][cc] = wk[small][cc];
        tk[big] = tk[small];
        break;
      }
    }
  }
  if (rows_equal(wk[0], wk[1]) && rows_equal(wk[1], wk[2])) return solve_1x3(wk[0], tk[0]);
  // Two differing rows go on to the 2x3 solver: rows 2 and 3 if 1 and 2 are equal, otherwise 1 and
  // 2, which also covers a row 3 equal to one of them.
  if (rows_equal(wk[0], wk[1])) {
    const int w2[2][3] = {{wk[1][0], wk[1][1], wk[1][2]}, {wk[2][0], wk[2][1], wk[2][2]}};
    const float t2[2] = {tk[1], tk[2]};
    return solve_2x3(w2, t2);
  }
  const int w2[2][3] = {{wk[0][0], wk[0][1], wk[0][2]}, {wk[1][0], wk[1][1], wk[1][2]}};
  const float t2[2] = {tk[0], tk[1]};
  return solve_2x3(w2, t2);
}

// Copies from the 0-based result to the caller's 1-based views, which need at least N elements. N
// has to match S: 2 for Sol2, 3 for Sol3.
template <int N, class S>
void store(const S& s, rt::View1<float> ts, rt::View1<float> fx, rt::View1<int32_t> ix) {
  for (int i = 1; i <= N; ++i) {
    ts(i) = s.ts[i - 1];
    fx(i) = s.fx[i - 1];
    ix(i) = s.ix[i - 1];
  }
}

}  // namespace

void resolv_sist_1x2(rt::View1<const int32_t> w, float t, rt::View1<float> ts, rt::View1<float> fx,
                     rt::View1<int32_t> ix) {
  // The views are written after a failure too, so callers of these five routines have to read
  // err_math3d before using ts, fx and ix.
  store<2>(solve_1x2(w(1), w(2), t), ts, fx, ix);
}

void resolv_sist_1x3(rt::View1<const int32_t> w, float t, rt::View1<float> ts, rt::View1<float> fx,
                     rt::View1<int32_t> ix) {
  const int ww[3] = {w(1), w(2), w(3)};
  store<3>(solve_1x3(ww, t), ts, fx, ix);
}

void resolv_sist_2x2(rt::View2<const int32_t> w, rt::View1<const float> t, rt::View1<float> ts, rt::View1<float> fx,
                     rt::View1<int32_t> ix) {
  // Repacks the matrix as rows of a 0-based array, since the solvers take a row as a plain pointer
  // or array.
  const int ww[2][2] = {{w(1, 1), w(1, 2)}, {w(2, 1), w(2, 2)}};
  const float tt[2] = {t(1), t(2)};
  store<2>(solve_2x2(ww, tt), ts, fx, ix);
}

void resolv_sist_2x3(rt::View2<const int32_t> w, rt::View1<const float> t, rt::View1<float> ts, rt::View1<float> fx,
                     rt::View1<int32_t> ix) {
  const int ww[2][3] = {{w(1, 1), w(1, 2), w(1, 3)}, {w(2, 1), w(2, 2), w(2, 3)}};
  const float tt[2] = {t(1), t(2)};
  store<3>(solve_2x3(ww, tt), ts, fx, ix);
}

void resolv_sist_3x3(rt::View2<const int32_t> w, rt::View1<const float> t, rt::View1<float> ts, rt::View1<float> fx,
                     rt::View1<int32_t> ix) {
  int ww[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ww[i][j] = w(i + 1, j + 1);
  const float tt[3] = {t(1), t(2), t(3)};
  store<3>(solve_3x3(ww, tt), ts, fx, ix);
}

}  // namespace klvr_math_3d
