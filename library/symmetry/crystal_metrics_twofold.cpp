// Twofold axes of a lattice from its metric, the conventional cell they
// define, and the crystal family of a set of cell parameters.
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"

namespace klvr_crystal_metrics {

namespace mg = klvr_math_general;
namespace m3 = klvr_math_3d;

namespace {

bool coprime(const Vec3i& v, int32_t limit) { return mg::co_prime(v, limit); }

Vec3f unit(const Vec3f& v) {
  const float n = m3::vec3_norm(v);
  return Vec3f(v(1) / n, v(2) / n, v(3) / n);
}

// Angle in degrees; both vectors must be non-zero because unit divides by the norm.
float angle_between(const Vec3f& x, const Vec3f& y) { return mg::acosd_sp(m3::vec3_dot(unit(x), unit(y))); }

Vec3i row_of(const Mat3i& m, int i) { return Vec3i(m(i, 1), m(i, 2), m(i, 3)); }
void set_row(Mat3i& m, int i, const Vec3i& v) {
  for (int j = 1; j <= 3; ++j) m(i, j) = v(j);
}
Vec3i add(const Vec3i& x, const Vec3i& y) { return Vec3i(x(1) + y(1), x(2) + y(2), x(3) + y(3)); }
Vec3i neg(const Vec3i& x) { return Vec3i(-x(1), -x(2), -x(3)); }
Vec3f neg(const Vec3f& x) { return Vec3f(-x(1), -x(2), -x(3)); }

}  // namespace

// A direct lattice vector is taken as a two-fold axis when a reciprocal vector runs parallel to it
// within tolerance (degrees) and their dot product is 1 or 2 in size. Any earlier content of
// twofold is discarded.
void get_twofold_axes(const Cell_Type& cell, float tolerance, Twofold_Set_Type& twofold) {
  twofold = Twofold_Set_Type{};
  const Mat3f& o = cell.Cr_Orth_cel;
  // The columns of Cr_Orth_cel are the Cartesian cell axes.
  const Vec3f a(o(1, 1), o(2, 1), o(3, 1)), b(o(1, 2), o(2, 2), o(3, 2)), c(o(1, 3), o(2, 3), o(3, 3));
  twofold.a_cart = a;
  twofold.b_cart = b;
  twofold.c_cart = c;
  const float v = cell.volume;
  auto recip_vec = [v](const Vec3f& x) { return Vec3f(x(1) / v, x(2) / v, x(3) / v); };
  // With a.ra = 1 and a.rb = 0, the dot product of a direct and a reciprocal vector is just u*h +
  // v*k + w*l, which is why d below can be computed in integers.
  const Vec3f ra = recip_vec(m3::cross_product_sp(b, c)), rb = recip_vec(m3::cross_product_sp(c, a)),
              rc = recip_vec(m3::cross_product_sp(a, b));

  int n = 0;
  Vec3f cart[12];
  Vec3i dir[12], rec[12];
  int32_t dots[12];
  float angs[12], lens[12];
  const Vec3i probe(17, 41, 71);
  bool full = false;
  // Opposite vectors describe the same axis, so u needs no negative values. Pairs that differ only
  // in sign at u = 0 are caught by the parallel test further down.
  for (int32_t u = 2; u >= 0 && !full; --u)
    for (int32_t vv = 2; vv >= -2 && !full; --vv)
      for (int32_t w = 2; w >= -2 && !full; --w) {
        const Vec3i uvw(u, vv, w);
        if (!coprime(uvw, 2)) continue;
        const Vec3f uc(u * a(1) + vv * b(1) + w * c(1), u * a(2) + vv * b(2) + w * c(2),
                       u * a(3) + vv * b(3) + w * c(3));
        for (int32_t h = 2; h >= 0 && !full; --h)
          for (int32_t k = 2; k >= -2 && !full; --k)
            for (int32_t l = 2; l >= -2 && !full; --l) {
              const Vec3i hkl(h, k, l);
              if (!coprime(hkl, 2)) continue;
              const int32_t d = std::abs(u * h + vv * k + w * l);
              // Rejecting 0 here also keeps the division by d valid.
              if (d != 1 && d != 2) continue;
              const Vec3f hc(h * ra(1) + k * rb(1) + l * rc(1), h * ra(2) + k * rb(2) + l * rc(2),
                             h * ra(3) + k * rb(3) + l * rc(3));
              // The cross product over the dot product is the tangent of the angle: a cross
              // product of norm 0.05 with d = 2 gives atan(0.025), about 1.4 degrees.
              const float theta = mg::atand_sp(m3::vec3_norm(m3::cross_product_sp(uc, hc)) / float(d));
              // Written as a negation so that a NaN angle is rejected as well.
              if (!(theta <= tolerance)) continue;
              // The determinant vanishes for parallel directions, so a direction is stored once,
              // with the first hkl that passes and not necessarily the one with the smallest
              // angle.
              bool seen = false;
              for (int i = 0; i < n && !seen; ++i) seen = m3::determ_v_i(probe, uvw, dir[i]) == 0;
              if (seen) continue;
              cart[n] = uc;
              dir[n] = uvw;
              rec[n] = hkl;
              dots[n] = d;
              angs[n] = theta;
              lens[n] = m3::vec3_norm(uc);
              ++n;
              // Setting full ends all six loops at the twelfth axis, before a write could pass the
              // end of the arrays.
              full = n == 12;
            }
      }
  if (n > 0) {
    rt::Array1<int32_t> idx(n);
    mg::sort_r(rt::View1<const float>(lens, n), n, idx.view());
    for (int i = 0; i < n; ++i) {
      // idx holds one-based positions, hence the - 1. All six arrays must go through the same
      // permutation to keep each axis together.
      const int s = idx(i + 1) - 1;
      twofold.axes_cart[i] = cart[s];
      twofold.axes_direct[i] = dir[s];
      twofold.axes_reciprocal[i] = rec[s];
      twofold.axes_dot[i] = dots[s];
      twofold.axes_angle[i] = angs[s];
      twofold.axes_length[i] = lens[s];
    }
  }
  twofold.n_axes = n;
  twofold.tolerance = tolerance;
}

// The number of axes picks the lattice type: 1 monoclinic, 3 orthorhombic or rhombohedral, 5
// tetragonal, 7 hexagonal, 9 cubic. The rows of transformation are the new axes in terms of the
// input cell. The early returns leave cell untouched, and some of them set no message, so ok is
// the result to test.
void get_conventional_cell(const Twofold_Set_Type& twofold, Cell_Type& cell, Mat3i& transformation,
                           std::string& message, bool& ok, std::optional<float> length_tolerance) {
  const float tol = twofold.tolerance;
  // This is sin(tol), the bound on the cosine of two vectors that count as perpendicular. With tol
  // = 3 it is about 0.052, so 88 degrees passes (0.035) and 86 does not (0.070).
  const float s = mg::cosd_sp(90.0f - tol);
  const float ltol = length_tolerance.value_or(0.2f);
  ok = true;
  transformation = Mat3i::identity();
  auto say = [&message](std::string_view text) { rt::assign(message, text); };
  auto perp = [s](const Vec3f& x, const Vec3f& y) { return std::fabs(m3::vec3_dot(unit(x), unit(y))) < s; };
  auto near = [tol](float angle, float phi) { return std::fabs(angle - phi) < tol; };
  // Indices with a common factor mean that a fraction of the vector is itself a lattice vector:
  // rows (1, 1, 0) and (-1, 1, 0) add up to (0, 2, 0), whose half (0, 1, 0) centres their face.
  auto centred = [](const Vec3i& v) { return !mg::co_prime(v, 3); };
  auto lattice_vec = [&twofold](int32_t i, int32_t j, int32_t k) {
    const Vec3f &a = twofold.a_cart, &b = twofold.b_cart, &c = twofold.c_cart;
    return Vec3f(i * a(1) + j * b(1) + k * c(1), i * a(2) + j * b(2) + k * c(2), i * a(3) + j * b(3) + k * c(3));
  };
  const int n = twofold.n_axes;
  const auto& ax = twofold.axes_cart;
  const auto& dir = twofold.axes_direct;
  const auto& len = twofold.axes_length;
  Vec3f va, vb, vc;  // Cartesian a, b, c of the conventional cell
  bool mono_error = false;

  auto set_rows = [&transformation](const Vec3i& ra, const Vec3i& rb, const Vec3i& rc) {
    set_row(transformation, 1, ra);
    set_row(transformation, 2, rb);
    set_row(transformation, 3, rc);
  };
  // Axes ia, ib, ic of the set as a, b and c.
  auto take_axes = [&](int ia, int ib, int ic) {
    // The Cartesian vectors and the integer rows describe the same axes and must change together,
    // because the final cell comes from the former and the determinant from the latter.
    va = ax[ia];
    vb = ax[ib];
    vc = ax[ic];
    set_rows(dir[ia], dir[ib], dir[ic]);
  };
  // c negated when the determinant is negative; returns |det|.
  auto right_handed = [&]() {
    // The size of the determinant is the volume in units of the input cell, which the cases below
    // use to tell primitive from centred cells.
    int32_t det = m3::determ_a_i(transformation);
    if (det < 0) {
      set_row(transformation, 3, neg(row_of(transformation, 3)));
      vc = neg(vc);
      det = -det;
    }
    return det;
  };
  // Reads the matrix at the time of the call, so it sees rows that right_handed has negated.
  auto r = [&transformation](int i) { return row_of(transformation, i); };
  // The centring of a cell of twice the primitive volume, said as "<system>,
  // X-centred cell"; nothing is said when none fits. B is tried last, when asked.
  auto say_centring = [&](std::string_view system, bool try_b) {
    auto letter = [&]() {
      if (centred(add(r(2), r(3)))) return 'A';
      if (centred(add(add(r(1), r(2)), r(3)))) return 'I';
      if (centred(add(r(1), r(2)))) return 'C';
      if (try_b && centred(add(r(1), r(3)))) return 'B';
      return ' ';
    }();
    if (letter != ' ') say(std::string(system) + ", " + letter + "-centred cell");
  };

  switch (n) {
    // The single axis becomes b; a and c are the two shortest non-collinear lattice vectors found
    // perpendicular to it.
    case 1: {
      vb = ax[0];
      struct Kept {
        Vec3i idx;
        Vec3f v;
        float length;
      };
      std::vector<Kept> kept;
      for (int32_t i = -3; i <= 3; ++i)
        for (int32_t j = -3; j <= 3; ++j)
          for (int32_t k = 0; k <= 3; ++k) {
            const Vec3i t(i, j, k);
            if (!mg::co_prime(t, 3)) continue;
            const Vec3f v = lattice_vec(i, j, k);
            if (!perp(v, vb)) continue;
            bool col = false;
            // Keeps one vector per line, which also drops the opposites that the half range of k
            // still lets in at k = 0.
            for (const Kept& q : kept)
              if (mg::co_linear_i(t, q.idx, 3)) {
                col = true;
                break;
              }
            if (col) continue;
            kept.push_back({t, v, m3::vec3_norm(v)});
          }
      if (kept.size() < 2) {  // no lattice plane perpendicular to the axis within reach
        ok = false;
        return;
      }
      std::size_t ia = 0;
      for (std::size_t q = 1; q < kept.size(); ++q)
        if (kept[q].length < kept[ia].length) ia = q;
      // Starts at an entry other than ia, since otherwise nothing could be shorter and c would
      // equal a.
      std::size_t ic = ia == 0 ? 1 : 0;
      for (std::size_t q = 0; q < kept.size(); ++q)
        if (q != ia && kept[q].length < kept[ic].length) ic = q;
      va = kept[ia].v;
      vc = kept[ic].v;
      set_rows(kept[ia].idx, dir[0], kept[ic].idx);
      // Reversing b makes the set right-handed without touching the a, c pair.
      if (m3::determ_a_i(transformation) < 0) {
        set_row(transformation, 2, neg(r(2)));
        vb = neg(vb);
      }
      // Makes beta obtuse, so 70 degrees becomes 110. Two axes are reversed because reversing c
      // alone would undo the handedness.
      if (m3::vec3_dot(unit(va), unit(vc)) > 0.0f) {
        set_row(transformation, 2, neg(r(2)));
        set_row(transformation, 3, neg(r(3)));
        vb = neg(vb);
        vc = neg(vc);
      }
      const int32_t det = std::abs(m3::determ_a_i(transformation));
      if (det == 1) {
        say("Monoclinic, primitive cell");
      } else if (det == 2) {
        // B is not tried: half of a + c would lie in the same plane and be shorter than c.
        say_centring("Monoclinic", false);
      } else {
        say("Error in monoclinic cell");
        // Unlike the early returns, this still lets the cell be computed; ok turns false at the
        // end.
        mono_error = true;
      }
      break;
    }
    case 3: {
      int is = 0, il = 0;
      for (int i = 1; i < 3; ++i) {
        if (len[i] < len[is]) is = i;
        if (len[i] > len[il]) il = i;
      }
      int ia, ib, ic;
      // The strict comparisons leave both indices at 0 only when the three lengths are equal; the
      // axes then keep their order. Otherwise a is the shortest and c the longest, and since the
      // indices add up to 3, is = 2 and il = 0 leave ib = 1.
      if (is == il) {
        ia = 0;
        ib = 1;
        ic = 2;
      } else {
        ia = is;
        ic = il;
        ib = 3 - is - il;
      }
      take_axes(ia, ib, ic);
      if (perp(vb, vc) && perp(vc, va) && perp(va, vb)) {
        const int32_t det = right_handed();
        if (det == 1) {
          say("Orthorhombic, Primitive cell");
        } else if (det == 2) {
          say_centring("Orthorhombic", true);
        } else if (det > 2) {
          say("Orthorhombic, F-centred cell");
        } else {
          ok = false;
          return;
        }
        break;
      }
      // Rhombohedral lattice: a and b at 120 (or 60) degrees.
      const float phi[3] = {angle_between(vb, vc), angle_between(vc, va), angle_between(va, vb)};
      int pair = -1;
      int sign = 1;
      for (int p = 0; p < 3 && pair < 0; ++p)
        if (near(phi[p], 120.0f)) pair = p;
      // An angle of 60 degrees becomes 120 when the second vector of the pair is reversed, which
      // sign = -1 requests.
      if (pair < 0) {
        sign = -1;
        for (int p = 0; p < 3 && pair < 0; ++p)
          if (near(phi[p], 60.0f)) pair = p;
      }
      if (pair < 0) {
        say("Trigonal/Rhombohedral test failed! Supply only one two-fold axis");
        ok = false;
        return;
      }
      // The rows are copied because transformation is rewritten only after c is found.
      Vec3i ra = r(1), rb = r(2);
      const Vec3i rc0 = r(3);
      Vec3f na = va, nb = vb;
      auto signed_i = [sign](const Vec3i& x) { return sign > 0 ? x : neg(x); };
      auto signed_f = [sign](const Vec3f& x) { return sign > 0 ? x : neg(x); };
      if (pair == 0) {  // (b, c)
        ra = r(2);
        na = vb;
        rb = signed_i(rc0);
        nb = signed_f(vc);
      } else if (pair == 1) {  // (c, a)
        rb = signed_i(rc0);
        nb = signed_f(vc);
      } else {  // (a, b)
        rb = signed_i(r(2));
        nb = signed_f(vb);
      }
      va = na;
      vb = nb;
      bool found = false;
      Vec3i rc;
      // The first vector perpendicular to both a and b becomes c. Such vectors lie on one line, so
      // the coprime test picks the shortest step along it rather than a multiple.
      for (int32_t i = -3; i <= 3 && !found; ++i)
        for (int32_t j = -3; j <= 3 && !found; ++j)
          for (int32_t k = 0; k <= 3 && !found; ++k) {
            const Vec3i t(i, j, k);
            if (!mg::co_prime(t, 3)) continue;
            const Vec3f v = lattice_vec(i, j, k);
            if (perp(v, va) && perp(v, vb)) {
              rc = t;
              vc = v;
              found = true;
            }
          }
      if (!found) {
        say("Trigonal/Rhombohedral test failed! Supply only one two-fold axis");
        ok = false;
        return;
      }
      set_rows(ra, rb, rc);
      const int32_t det = right_handed();
      if (det == 0) {
        ok = false;
        return;
      }
      if (det == 1) {
        say("Primitive hexagonal cell");
      } else if (det == 3) {
        // A cell of three times the volume has extra lattice points inside. In the obverse setting
        // one is at (2/3, 1/3, 1/3), so 2a + b + c is divisible by 3; if it is not, the setting is
        // reverse.
        const Vec3i t = add(add(add(r(1), r(1)), r(2)), r(3));
        say(centred(t) ? "Rhombohedral, obverse setting cell" : "Rhombohedral, reverse setting cell");
      }
      break;
    }
    case 5: {
      bool marked[12] = {};
      int ia = -1, ib = -1;
      for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
          // Four of the axes lie in one plane, 45 degrees apart, and the shorter of each such pair
          // is a candidate for a or b. With a, b and the two diagonals as axes 0 to 3, the pairs
          // yield 0, 0, 1, 1: ia takes the first and ib is overwritten up to the last, so the
          // loops must not stop early.
          const float ang = angle_between(ax[i], ax[j]);
          if (near(ang, 45.0f) || near(ang, 135.0f)) {
            marked[i] = marked[j] = true;
            const int shorter = len[j] < len[i] ? j : i;
            if (ia < 0) ia = shorter;
            else
              ib = shorter;
          }
        }
      int ic = -1;
      // The axis at 45 degrees to none of the others is c.
      for (int i = 0; i < n && ic < 0; ++i)
        if (!marked[i]) ic = i;
      if (ia < 0 || ib < 0) {
        say("Basis vectors a-b not found!");
        ok = false;
        return;
      }
      if (ic < 0) {
        say("The c-axis of a tetragonal cell was not found!");
        ok = false;
        return;
      }
      take_axes(ia, ib, ic);
      const int32_t det = right_handed();
      if (det == 1) {
        say("Tetragonal, Primitive cell");
      } else if (det == 2) {
        say("Tetragonal, I-centred cell");
      } else {
        if (det != 0) say("Error in tetragonal cell");
        ok = false;
        return;
      }
      break;
    }
    case 7: {
      int ia = -1, ib = -1;
      for (int i = 0; i < n && ia < 0; ++i)
        for (int j = i + 1; j < n && ia < 0; ++j)
          if (near(angle_between(ax[i], ax[j]), 120.0f) && std::fabs(len[i] - len[j]) < ltol) {
            ia = i;
            ib = j;
          }
      if (ia < 0) {
        ok = false;
        return;
      }
      int ic = -1;
      // An axis in the a, b plane can be at 90 degrees to only one of them, so passing both tests
      // singles out c.
      for (int i = 0; i < n && ic < 0; ++i)
        if (near(angle_between(ax[i], ax[ia]), 90.0f) && near(angle_between(ax[i], ax[ib]), 90.0f)) ic = i;
      if (ic < 0) {
        say("The c-axis of a hexagonal cell was not found!");
        ok = false;
        return;
      }
      take_axes(ia, ib, ic);
      const int32_t det = right_handed();
      if (det == 0) {
        ok = false;
        return;
      }
      say(det == 1 ? "Hexagonal, Primitive cell" : "Hexagonal, centred cell? possible mistake");
      break;
    }
    case 9: {
      int ia = -1, ib = -1, ic = -1;
      for (int i = 0; i < n && ia < 0; ++i)
        for (int j = i + 1; j < n && ia < 0; ++j)
          for (int k = j + 1; k < n && ia < 0; ++k) {
            if (!near(angle_between(ax[i], ax[j]), 90.0f) || !near(angle_between(ax[i], ax[k]), 90.0f) ||
                !near(angle_between(ax[j], ax[k]), 90.0f))
              continue;
            // Right angles alone are not enough: (1, 1, 0), (1, -1, 0) and (0, 0, 1) are also
            // mutually perpendicular, but for an edge of 4 their lengths are 5.66, 5.66 and 4.
            if (std::fabs(len[i] - len[j]) < ltol && std::fabs(len[i] - len[k]) < ltol &&
                std::fabs(len[j] - len[k]) < ltol) {
              ia = i;
              ib = j;
              ic = k;
            }
          }
      if (ia >= 0) set_rows(dir[ia], dir[ib], dir[ic]);
      // The rows may already have been overwritten, so the identity is restored before giving up.
      // Past this test the determinant is not zero, and the last branch below stands for 3 or
      // more.
      if (ia < 0 || m3::determ_a_i(transformation) == 0) {
        transformation = Mat3i::identity();
        say("Pseudo-cubic but tolerance too small ... ");
        ok = false;
        return;
      }
      va = ax[ia];
      vb = ax[ib];
      vc = ax[ic];
      const int32_t det = right_handed();
      if (det == 1) {
        say("Cubic, Primitive cell");
      } else if (det == 2) {
        say_centring("Cubic", true);
      } else {
        say("Cubic, F-centred cell");
      }
      break;
    }
    default:
      say("Wrong number of two-fold axes! " + rt::fmt("(i3)", int32_t(n)));
      ok = false;
      return;
  }

  // Must follow the sign changes above, so that the angles belong to the axes as finally chosen.
  const Vec3f lengths(m3::vec3_norm(va), m3::vec3_norm(vb), m3::vec3_norm(vc));
  const Vec3f angles(angle_between(vb, vc), angle_between(vc, va), angle_between(va, vb));
  set_crystal_cell(lengths, angles, cell);
  ok = !mono_error;
}

// Sorts the cell by which parameters are equal within 1e-4. The three strings are cleared first
// and stay empty when nothing fits; that case is reported through crys_error.
void get_cryst_family(float a, float b, float c, float alpha, float beta, float gamma, std::string& family,
                      std::string& symbol, std::string& system) {
  rt::assign(family, "");
  rt::assign(symbol, "");
  rt::assign(system, "");
  auto eq = [](float x, float y) { return std::fabs(x - y) <= 1.0e-4f; };
  // Counts the lengths equal to a, and the angles equal to alpha, including a and alpha
  // themselves. b = c with a different a therefore gives nl = 1.
  const int nl = 1 + (eq(b, a) ? 1 : 0) + (eq(c, a) ? 1 : 0);
  const int na = 1 + (eq(beta, alpha) ? 1 : 0) + (eq(gamma, alpha) ? 1 : 0);
  const char* f = nullptr;
  const char* sym = nullptr;
  const char* sys = nullptr;
  if (na == 1) {
    if (eq(beta, 90.0f) && eq(gamma, 90.0f)) {  // unique axis a: beta = gamma = 90, alpha different
      f = "Monoclinic";
      sym = "m";
      sys = "Monoclinic";
    } else if (nl == 1) {
      f = "Triclinic";
      sym = "a";
      sys = "Triclinic";
    }
  } else if (na == 2) {
    // For 90, 90, 120 na is 2 and the result is hexagonal if a = b; with a different b nothing is
    // chosen and the error below is set.
    if (eq(beta, alpha)) {
      if (eq(gamma, 120.0f)) {
        if (eq(b, a)) {
          f = "Hexagonal";
          sym = "h";
          sys = "Hexagonal";
        }
      } else {
        f = "Monoclinic";
        sym = "m";
        sys = "Monoclinic";
      }
    } else if (eq(alpha, 90.0f)) {  // gamma = alpha = 90, beta different
      f = "Monoclinic";
      sym = "m";
      sys = "Monoclinic";
    }
  } else if (eq(alpha, 90.0f)) {
    if (nl == 1) {
      f = "Orthorhombic";
      sym = "o";
      sys = "Orthorhombic";
    } else if (nl == 2 && eq(b, a)) {
      f = "Tetragonal";
      sym = "t";
      sys = "Tetragonal";
    } else if (nl == 3) {
      f = "Cubic";
      sym = "c";
      sys = "Cubic";
    }
  } else if (nl == 3) {
    f = "Hexagonal";
    sym = "h";
    sys = "Trigonal";
  }
  if (f == nullptr) {
    rt::set_error(crys_error, crys_error_message, " Error obtaining Crystal Familiy");
    return;
  }
  rt::assign(family, f);
  rt::assign(symbol, sym);
  rt::assign(system, sys);
}

}  // namespace klvr_crystal_metrics
