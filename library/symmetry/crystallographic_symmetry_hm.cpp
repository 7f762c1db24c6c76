// The Hermann-Mauguin route: a space-group symbol is scanned into its
// lattice letter and up to three direction symbols, checked, assigned to a
// crystal system and turned into the reduced operator set of the group by
// fixed rules per crystal system. The order of the operators built here is
// the order of the group's operators everywhere later.
#include <array>
#include <cassert>
#include <cmath>
#include <string>

#include "library/math/math_general.h"
#include "library/math/string_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "library/symmetry/crystallographic_symmetry_internal.h"

namespace klvr_crystallographic_symmetry {

// Run at the start of each decoding, so that the later tests of symm_error see only errors raised
// by the current symbol.
void init_err_symm() { rt::clear_error(symm_error, symm_error_message); }

// Sends each of the first n translations through modulo_lat and stores it back. The flag maps
// acentric 1 to centre code 1 and acentric 0 to centre code 2; a null centre_code skips that
// output.
void mod_trans(int32_t n, int32_t acentric, rt::View1<Vec3f> vectors, int32_t* centre_code) {
  for (int k = 1; k <= n; ++k) {
    const rt::Array1<float> r = klvr_math_general::modulo_lat(vectors(k).view());
    vectors(k) = Vec3f(r(1), r(2), r(3));
  }
  if (centre_code != nullptr) *centre_code = 2 - acentric;
}

namespace {

// Tolerance for comparing translation sums in single precision. The fractions below are exact in
// binary, but thirds and sixths are not.
constexpr float tol = 2.0e-4f;
constexpr float half = 0.5f;
constexpr float quarter = 0.25f;
constexpr float three_quarters = 0.75f;

Mat3i mat_rows(int a11, int a12, int a13, int a21, int a22, int a23, int a31, int a32, int a33) {
  return Mat3i::rows(a11, a12, a13, a21, a22, a23, a31, a32, a33);
}

Vec3f mat_vec(const Mat3i& a, const Vec3f& v) {
  Vec3f r;
  for (int i = 1; i <= 3; ++i)
    r(i) = static_cast<float>(a(i, 1)) * v(1) + static_cast<float>(a(i, 2)) * v(2) + static_cast<float>(a(i, 3)) * v(3);
  return r;
}

// Working state of one decoding: the direction symbols and the operators
// being built (the caller's arrays).
struct Hm {
  char lattice = ' ';
  // The indices are zero-based here and one-based through f(i, j): the first is the direction
  // field, the second the character within it. Unused positions must hold blanks, since the
  // builders and the exception table compare against ' '.
  std::array<std::array<char, 4>, 3> fields{};  // fields[i - 1][j - 1]
  int nf = 0;
  // Stays 1 until a '/' or a centrosymmetric symbol sets it to 0. The centre is reported only
  // through this flag; the inverted operators are not added to the list.
  int acentric = 1;
  int n = 1;
  rt::View1<Mat3i> rot;
  rt::View1<Vec3f> tra;

  char f(int i, int j) const { return fields[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]; }
  char& f(int i, int j) { return fields[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(j - 1)]; }
  // R and T return references into the caller's arrays, so an assignment through them changes the
  // output at once.
  Mat3i& R(int k) { return rot(k); }
  Vec3f& T(int k) { return tra(k); }

  // Operator k = g . operator a: rotation R_g R_a, translation R_g t_a + t_g.
  void set_product(int k, const Mat3i& rg, const Vec3f& tg, int a) {
    // Operator a is copied before slot k is written. rg and tg are references and are read after
    // rot(k) has changed, so they must not refer to operator k itself.
    const Mat3i ra = rot(a);
    const Vec3f ta = tra(a);
    rot(k) = detail::product(rg, ra);
    const Vec3f m = mat_vec(rg, ta);
    tra(k) = Vec3f(m(1) + tg(1), m(2) + tg(2), m(3) + tg(3));
  }
  // Operators n+1 .. 2n = g . op(1) .. g . op(n).
  void extend(const Mat3i& rg, const Vec3f& tg, int count) {
    // Reads slots 1 to count and writes count + 1 to 2 * count, so no source is overwritten. It
    // leaves n alone; the caller has to raise it.
    for (int k = 1; k <= count; ++k) set_product(count + k, rg, tg, k);
  }
};

// Triclinic: the identity alone.
void build_triclinic(Hm& h) {
  h.n = 1;
  // P -1 keeps the identity as its single listed operator and differs from P 1 only in this flag.
  if (h.f(1, 1) == '-') h.acentric = 0;
}

// Monoclinic: one twofold axis or mirror along the unique direction.
void build_monoclinic(Hm& h, int u) {
  h.n = 2;
  Mat3i r;
  // A twofold axis along u has +1 at u and -1 on the other two diagonal places; a mirror is the
  // negative of that. For 2/m the field starts with '2', so the axis is listed and the centre
  // supplies the mirror.
  for (int i = 1; i <= 3; ++i) r(i, i) = h.f(u, 1) == '2' ? -1 : 1;
  r(u, u) = h.f(u, 1) == '2' ? 1 : -1;
  Vec3f t;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 4; ++j) {
      const char c = h.f(i, j);
      // A screw axis shifts by half along its own direction. With P 21/C held in field 2 as
      // "21/C", this gives t(2) = 1/2 and the later 'C' gives t(3) = 1/2, so operator 2 is -x,
      // y+1/2, -z+1/2.
      if (j == 1 && c == '2' && h.f(i, 2) == '1') {
        t(i) = half;
        ++j;  // position 2 is the screw digit
        continue;
      }
      switch (c) {
        case 'A': t(1) = half; break;
        case 'B': t(2) = half; break;
        case 'C': t(3) = half; break;
        case 'N':
          for (int k = 1; k <= 3; ++k)
            if (k != i) t(k) = half;
          break;
        default: break;
      }
    }
  }
  h.R(2) = r;
  h.T(2) = t;
}

// Orthorhombic: operators 2, 3, 4 along x, y, z from fields 1, 2, 3.
void build_orthorhombic(Hm& h) {
  h.n = 4;
  // With no field starting in '2', all three symbols are planes, as in P N M A, and the group has
  // a centre. An mm2 symbol has a '2' in one field and stays acentric.
  const bool short_centric = h.f(1, 1) != '2' && h.f(2, 1) != '2' && h.f(3, 1) != '2';
  if (short_centric) h.acentric = 0;
  const int x_test = short_centric ? 0 : h.acentric;

  bool glide_d = false;
  std::array<bool, 4> twofold{};
  for (int i = 1; i <= 3; ++i) {
    const int k = i + 1;
    // For short centrosymmetric symbols the plane is replaced by the twofold axis normal to it,
    // which is the plane times the centre. The glide letters still set the translation.
    twofold[static_cast<std::size_t>(k - 1)] = h.f(i, 1) == '2' || short_centric;
    Mat3i r;
    for (int a = 1; a <= 3; ++a) r(a, a) = twofold[static_cast<std::size_t>(k - 1)] ? -1 : 1;
    r(i, i) = twofold[static_cast<std::size_t>(k - 1)] ? 1 : -1;
    h.R(k) = r;
    Vec3f& t = h.T(k);
    for (int j = 1; j <= 4; ++j) {
      const char c = h.f(i, j);
      if (j == 1 && c == '2' && h.f(i, 2) == '1') t(i) = half;
      switch (c) {
        case 'A': t(1) = half; break;
        case 'B': t(2) = half; break;
        case 'C': t(3) = half; break;
        case 'N':
          for (int a = 1; a <= 3; ++a)
            if (a != i) t(a) = half;
          break;
        case 'D':
          glide_d = true;
          // Acentric groups take a quarter on all three components, centrosymmetric ones only on
          // the two in the plane. F D D 2 thus gives (1/4,1/4,1/4) for operators 2 and 3, while F
          // D D D gives (0,1/4,1/4) for operator 2.
          for (int a = 1; a <= 3; ++a)
            if (x_test == 1 || a != i) t(a) = quarter;
          break;
        default: break;
      }
    }
  }
  // Diamond glides have their final translations already; the adjustments below work in halves and
  // would disturb the quarters.
  if (glide_d) return;

  if (x_test == 1) {
    if (twofold[1] && twofold[2] && twofold[3]) {
      // 222 groups: screw axes fix the positions of the other axes.
      const float s = h.T(2)(1) + h.T(3)(2) + h.T(4)(3);
      // The sum counts screw axes in halves, which are exact in float: 0 for 222, 0.5 for one
      // screw, 1 for two and 1.5 for three. P 21 21 21 takes the s > 1 branch and ends with
      // (1/2,1/2,0), (0,1/2,1/2) and (1/2,0,1/2).
      if (std::fabs(s) < tol) return;
      if (s > 1.0f) {
        h.T(2)(2) = half;
        h.T(3)(3) = half;
        h.T(4)(1) = half;
      } else if (s > half) {
        if (std::fabs(h.T(2)(1)) < 1.0e-6f) {
          h.T(3)(3) = half;
          h.T(4)(2) = half;
        } else if (std::fabs(h.T(3)(2)) < 1.0e-6f) {
          h.T(2)(3) = half;
          h.T(4)(1) = half;
        } else if (std::fabs(h.T(4)(3)) < 1.0e-6f) {
          h.T(2)(2) = half;
          h.T(3)(1) = half;
        }
      } else {
        if (std::fabs(h.T(2)(1)) >= tol) {
          h.T(4)(1) = half;
        } else if (std::fabs(h.T(3)(2)) >= tol) {
          h.T(2)(2) = half;
        } else if (std::fabs(h.T(4)(3)) >= tol) {
          h.T(3)(3) = half;
        }
      }
    } else {
      // mm2 groups.
      int q = 0;
      // q is the operator number of the twofold axis; the other two operators are the planes.
      for (int k = 2; k <= 4; ++k)
        if (twofold[static_cast<std::size_t>(k - 1)]) q = k;
      const bool mirror_then_n = (h.f(1, 1) == 'M' && h.f(2, 1) == 'N') || (h.f(2, 1) == 'M' && h.f(3, 1) == 'N') ||
                                 (h.f(3, 1) == 'M' && h.f(1, 1) == 'N');
      // The product of the two planes must be the axis, so each component has to sum to 0 or 1
      // over the three operators. In P C A 21 the x sum is 1/2 from the a glide alone; the c plane
      // then also gets x = 1/2, and the sum becomes 1.
      for (int c = 1; c <= 3; ++c) {
        const float s = h.T(2)(c) + h.T(3)(c) + h.T(4)(c);
        if (std::fabs(s) <= tol || std::fabs(s - 1.0f) <= tol) continue;
        // When N follows M cyclically, the missing half goes to the twofold axis instead of a
        // plane. P M N 21 has an x sum of 1/2, so operator 4 becomes (1/2,0,1/2) and the mirror
        // stays through the origin.
        if (mirror_then_n) {
          if (c == 1) h.T(4)(1) = half;
          if (c == 2) h.T(2)(2) = half;
          if (c == 3) h.T(3)(3) = half;
        } else {
          for (int k = 2; k <= 4; ++k) {
            if (k == q) continue;
            if (std::fabs(h.T(k)(c) - half) > tol) h.T(k)(c) = half;
          }
        }
      }
    }
    return;
  }

  // Centrosymmetric: screw components from the planes, then the origin at -1.
  auto fold = [](float v) { return std::fabs(v - 1.0f) <= tol ? 0.0f : v; };
  // Each axis takes its own component from the other two operators, replacing any screw half set
  // earlier; 1/2 + 1/2 folds to 0. For P N M A the results are (1/2,1/2,1/2), (0,1/2,0) and
  // (1/2,0,1/2). The three lines read none of each other's results, so their order is free.
  h.T(2)(1) = fold(h.T(3)(1) + h.T(4)(1));
  h.T(3)(2) = fold(h.T(2)(2) + h.T(4)(2));
  h.T(4)(3) = fold(h.T(2)(3) + h.T(3)(3));

  std::array<int, 3> m{};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j)
      if (h.f(i, j) == 'M') m[static_cast<std::size_t>(i - 1)] = 1;
  const int nm = m[0] + m[1] + m[2];
  bool move = false;
  Vec3f p(quarter, quarter, quarter);
  switch (h.lattice) {
    case 'I': move = nm == 2; break;
    case 'A':
    case 'B':
    case 'C': {
      const int face = h.lattice == 'A' ? 1 : h.lattice == 'B' ? 2 : 3;
      // Face-centred groups move only when one or two fields hold a mirror and the field normal to
      // the centred face does not. C M M A moves by (1/4,1/4,0); C M C M stays, because its third
      // field is a mirror.
      move = nm != 0 && nm != 3 && m[static_cast<std::size_t>(face - 1)] == 0;
      p(face) = 0.0f;
      break;
    }
    case 'R': move = nm != 0 && nm != 3; break;
    default: break;
  }
  if (!move) return;
  for (int k = 2; k <= 4; ++k) {
    const Vec3f rp = mat_vec(h.R(k), p);
    Vec3f& t = h.T(k);
    for (int c = 1; c <= 3; ++c) {
      // An origin shift by p changes a translation to t + p - R p. With diagonal rotations each
      // component gains 0 or 1/2. In I M M A operator 4 goes from (1/2,0,0) to (1,1/2,0); the
      // exact 1 passes both tests and is left to mod_trans.
      float v = t(c) + p(c) - rp(c);
      if (v > 1.0f) v -= 1.0f;
      if (v < 0.0f) v += 1.0f;
      t(c) = v;
    }
  }
}

// Tetragonal: the fourfold axis from field 1, then the directions [100]
// and [110] from fields 2 and 3.
void build_tetragonal(Hm& h) {
  const char c1 = h.f(1, 1), c2 = h.f(1, 2), c3 = h.f(1, 3), c4 = h.f(1, 4);
  const char L = h.lattice;
  if (c1 == '-') {
    // The fourfold rotoinversion y, -x, -z, with its fixed point at the origin. The flag acentric
    // is untouched, since this axis alone brings no centre.
    h.R(2) = mat_rows(0, 1, 0, -1, 0, 0, 0, 0, -1);
    h.T(2) = Vec3f();
  } else {
    h.R(2) = mat_rows(0, -1, 0, 1, 0, 0, 0, 0, 1);
    Vec3f t;
    if (c2 == '1') t(3) = quarter;
    if (c2 == '2') t(3) = half;
    if (c2 == '3') t(3) = three_quarters;
    enum class Step { X, Y, Z, W, Done };
    Step step;
    // The position of 'N' depends on the screw digit: "4/N" has it third, "42/N" fourth. The steps
    // below choose the x and y shift of the axis; no step leads back to an earlier one, so the
    // loop ends.
    if (c3 == 'N') {
      t(1) = half;
      step = c4 == 'N' ? Step::X : Step::Y;
    } else if (c4 != 'N') {
      step = Step::Y;
    } else {
      if (h.nf == 3) t(1) = half;
      step = Step::X;
    }
    while (step != Step::Done) {
      switch (step) {
        case Step::X:
          if (h.nf == 1) {
            t(2) = half;
            // P 42/N arrives here with t(3) = 1/2 and leaves with (0,1/2,1/2).
            step = (c2 == '1' && h.acentric == 0 && L == 'I') ? Step::Z : Step::W;
          } else {
            step = Step::Y;
          }
          break;
        case Step::Y:
          if (c2 == '1') {
            if (h.acentric == 1) {
              // I 41 needs this shift: its axis becomes (0,1/2,1/4), whereas P 41 keeps (0,0,1/4).
              if (L == 'I') t(2) = half;
              step = Step::W;
            } else if (L == 'I') {
              step = Step::Z;
            } else {
              step = Step::W;
            }
          } else {
            step = Step::W;
          }
          break;
        case Step::Z:
          if (h.nf != 1) {
            t(1) = quarter;
            t(2) = three_quarters;
          } else {
            t(1) = three_quarters;
            t(2) = quarter;
          }
          step = Step::Done;
          break;
        case Step::W:
          // A 21 in the second field, or N followed by M there, moves the axis to (1/2,1/2). P 41
          // 21 2 therefore gets (1/2,1/2,1/4).
          if (h.f(2, 2) == '1' || (c4 != 'N' && h.f(2, 1) == 'N' && h.f(3, 1) == 'M')) {
            t(1) = half;
            t(2) = half;
          }
          step = Step::Done;
          break;
        case Step::Done: break;
      }
    }
    h.T(2) = t;
  }
  // Operators 3 and 4 are the square and cube of operator 2, so 3 must exist before 4 is formed.
  // Translations are not reduced here: in I 41/A operator 3 becomes (1/2,1,1/2).
  h.set_product(3, h.R(2), h.T(2), 2);
  h.set_product(4, h.R(2), h.T(2), 3);
  h.n = 4;
  if (h.nf == 1) return;

  const char e = h.f(2, 1), f = h.f(3, 1);
  Mat3i rg;
  Vec3f tg;
  auto glide_table = [&]() {
    if (e == 'C') tg = Vec3f(0.0f, 0.0f, half);
    if (e == 'N') tg = Vec3f(half, half, half);
    if (e == 'B') tg = Vec3f(half, half, 0.0f);
  };
  if (h.acentric == 0) {
    rg = mat_rows(-1, 0, 0, 0, 1, 0, 0, 0, 1);
    glide_table();
    // A plane n normal to the fourfold axis adds a half along x to the mirror. P 4/N B M reaches
    // (1,1/2,0), which mod_trans reduces at the end.
    if (c3 == 'N' || c4 == 'N') tg(1) = tg(1) + half;
  } else if (e != '2') {
    rg = mat_rows(-1, 0, 0, 0, 1, 0, 0, 0, 1);
    glide_table();
  } else if (f == '2') {
    rg = mat_rows(0, 1, 0, 1, 0, 0, 0, 0, -1);
    // Without a screw in field 2 the [110] axis has to sit at a height that matches the fourfold
    // screw: 41 gives z = 3/4 and 43 gives 1/4. P 41 21 2 keeps z = 0, its shift being in operator
    // 2 already.
    if (h.f(2, 2) == ' ' && L != 'I') {
      if (c2 == '1') tg(3) = three_quarters;
      if (c2 == '2') tg(3) = half;
      if (c2 == '3') tg(3) = quarter;
    }
  } else {
    // Symbols such as -4 2 M are completed with the twofold axis along x, and the letter in field
    // 3 only sets its translation: I -4 2 D gives (0,1/2,1/4).
    rg = mat_rows(1, 0, 0, 0, -1, 0, 0, 0, -1);
    if (f == 'C') tg(3) = half;
    if (f == 'D') {
      tg(3) = quarter;
      tg(2) = half;
    }
    if (h.f(2, 2) == '1') {
      tg(1) = half;
      tg(2) = half;
    }
  }
  h.extend(rg, tg, 4);
  if (h.nf == 3) h.n = 8;
}

// Trigonal and hexagonal: the three- or sixfold axis, then the secondary
// directions.
void build_hexagonal(Hm& h) {
  const char c1 = h.f(1, 1), c2 = h.f(1, 2);
  // The bar before 3 contains a centre, so only the plain threefold axis is listed. A bar before 6
  // does not, and is built further down.
  if (c1 == '-' && c2 == '3') h.acentric = 0;
  auto wrap = [](float v) { return v > 1.0f ? v - 1.0f : v; };
  if (c1 == '6') {
    h.R(2) = mat_rows(1, -1, 0, 1, 0, 0, 0, 0, 1);
    Vec3f t;
    switch (c2) {
      case '1': t(3) = 1.0f / 6.0f; break;
      case '2': t(3) = 1.0f / 3.0f; break;
      case '3': t(3) = 1.0f / 2.0f; break;
      case '4': t(3) = 2.0f / 3.0f; break;
      case '5': t(3) = 5.0f / 6.0f; break;
      default: break;
    }
    h.T(2) = t;
    for (int k = 3; k <= 6; ++k) {
      // Each operator is the sixfold axis times the one before it, so the loop must run upwards.
      // Wrapping at each step keeps z small: for 65, 5/6 + 5/6 becomes 2/3.
      h.set_product(k, h.R(2), h.T(2), k - 1);
      for (int c = 1; c <= 3; ++c) h.T(k)(c) = wrap(h.T(k)(c));
    }
    h.n = 6;
  } else {
    h.R(2) = mat_rows(0, -1, 0, 1, -1, 0, 0, 0, 1);
    Vec3f t;
    if (c2 == '1') t(3) = 1.0f / 3.0f;
    if (c2 == '2') t(3) = 2.0f / 3.0f;
    h.T(2) = t;
    h.R(3) = mat_rows(-1, 1, 0, -1, 0, 0, 0, 0, 1);
    float tz = 2.0f * t(3);
    // The square of a 32 axis would have z = 4/3 and is folded to 1/3; for 31 it is 2/3.
    if (tz >= 1.0f) tz -= 1.0f;
    h.T(3) = Vec3f(0.0f, 0.0f, tz);
    h.n = 3;
    // The axis -6 equals a threefold axis with a mirror normal to it, so operators 4 to 6 repeat 1
    // to 3 with z negated. A c glide in either later field places that mirror at z translation
    // 1/2.
    if (c2 == '6') {
      for (int k = 1; k <= 3; ++k) {
        h.R(k + 3) = h.R(k);
        h.R(k + 3)(3, 3) = -h.R(k)(3, 3);
        h.T(k + 3) = h.T(k);
      }
      if (h.nf != 1 && (h.f(2, 1) == 'C' || h.f(3, 1) == 'C'))
        for (int k = 4; k <= 6; ++k) h.T(k)(3) = half;
      h.n = 6;
    }
  }
  if (h.nf == 1) return;

  const char e = h.f(2, 1), f = h.f(3, 1);
  Mat3i rg;
  Vec3f tg;
  if (e == '1' && f == '2') {
    rg = mat_rows(0, -1, 0, -1, 0, 0, 0, 0, -1);
    // The height of the twofold axis follows the screw: P 31 1 2 gives 2/3, and P 32 1 2 gives
    // 4/3, wrapped to 1/3.
    tg(3) = wrap(2.0f * h.T(2)(3));
  } else if (e == '1') {
    rg = mat_rows(0, 1, 0, 1, 0, 0, 0, 0, 1);
    if (f == 'C') tg(3) = half;
  } else if (e == '2') {
    rg = mat_rows(0, 1, 0, 1, 0, 0, 0, 0, -1);
    tg(3) = wrap(2.0f * h.T(2)(3));
    // In P 31 2 1 and P 32 2 1 the axis y, x, -z passes through the origin, so the doubled screw
    // value is dropped. It stays for sixfold axes, where P 61 2 2 has z = 1/3.
    if (c1 == '3' && (c2 == '1' || c2 == '2')) tg(3) = 0.0f;
  } else {
    rg = mat_rows(0, -1, 0, -1, 0, 0, 0, 0, 1);
    if (e == 'C') tg(3) = half;
  }
  const int n = h.n;
  h.extend(rg, tg, n);
  h.n = 2 * n;
}

// Cubic: the 222 frame, the threefold axis along [111], then the
// directions [110].
void build_cubic(Hm& h) {
  const char c = h.f(1, 1), c2 = h.f(1, 2), f = h.f(3, 1);
  const char L = h.lattice;
  // A first field starting with a plane letter, as in F M -3 M, implies a centre. Symbols starting
  // with 2, 4 or -4 are centrosymmetric only if the scanner met a '/'.
  if (c != '2' && c != '4' && c != '-') h.acentric = 0;
  h.R(2) = mat_rows(1, 0, 0, 0, -1, 0, 0, 0, -1);
  h.R(3) = mat_rows(-1, 0, 0, 0, 1, 0, 0, 0, -1);
  h.R(4) = mat_rows(-1, 0, 0, 0, -1, 0, 0, 0, 1);
  if (c == 'N' || c == 'D') {
    const float v = c == 'N' ? half : quarter;
    h.T(2) = Vec3f(0.0f, v, v);
    h.T(3) = Vec3f(v, 0.0f, v);
    h.T(4) = Vec3f(v, v, 0.0f);
  }
  // Translations of the three screw axes for groups such as P 21 3, P A -3 and P 41 3 2. This runs
  // after the N and D case and replaces it. F lattices are excluded, so F 41 3 2 keeps zero
  // translations here.
  if (L != 'F' && (c == 'A' || f == 'D' || c2 == '3' || c2 == '1')) {
    h.T(2) = Vec3f(half, half, 0.0f);
    h.T(3) = Vec3f(0.0f, half, half);
    h.T(4) = Vec3f(half, 0.0f, half);
  }
  const Mat3i rt3 = mat_rows(0, 1, 0, 0, 0, 1, 1, 0, 0);
  const Vec3f zero;
  // The threefold axis y, z, x multiplies operators 1 to 4 into 5 to 8, and the next loop turns
  // those into 9 to 12. The second loop needs the results of the first.
  for (int k = 1; k <= 4; ++k) h.set_product(4 + k, rt3, zero, k);
  for (int k = 5; k <= 8; ++k) h.set_product(4 + k, rt3, zero, k);
  h.n = 12;
  if (h.nf != 3) return;

  const Mat3i rg = f == '2' ? mat_rows(0, 1, 0, 1, 0, 0, 0, 0, -1) : mat_rows(0, 1, 0, 1, 0, 0, 0, 0, 1);
  Vec3f tg;
  if (f == 'C') tg(3) = half;
  // Translation of the [110] operator: halves for N or 42, quarters for D, 41 or 43. The lines
  // after the loop replace single components and must stay behind it: P 41 3 2 ends with
  // (3/4,1/4,1/4) and P 43 3 2 with (1/4,3/4,3/4).
  for (int a = 1; a <= 3; ++a) {
    if (f == 'N' || c2 == '2') tg(a) = half;
    if (f == 'D' || c2 == '1' || c2 == '3') tg(a) = quarter;
  }
  if (c2 == '1' && L == 'P') tg(1) = three_quarters;
  if (c2 == '1' && L == 'I') {
    tg(2) = three_quarters;
    tg(3) = three_quarters;
  }
  if (c2 == '3' && L == 'P') {
    tg(2) = three_quarters;
    tg(3) = three_quarters;
  }
  h.extend(rg, tg, 12);
  h.n = 24;
}

// A Hermann-Mauguin symbol that is decoded from its Hall symbol: the
// lattice letter and the three direction symbols as the scanner leaves
// them.
struct Hm_Exception {
  char lattice;
  std::array<std::array<char, 4>, 3> fields;
  std::string_view hall;
};

// Takes literals of exactly four characters and drops the terminating null. The blank padding
// matters, because whole fields are compared with the scanner's blank-filled ones.
constexpr std::array<char, 4> dir(const char (&s)[5]) { return {s[0], s[1], s[2], s[3]}; }

// The space-group table's settings "P N M 21", "P 21 N M", "P M 21 N",
// "B A M B", "C 4 2 21", "C -4 B 2" and "F -4 D 2".
constexpr std::array<Hm_Exception, 7> hall_exceptions = {{
    {'P', {dir("N   "), dir("M   "), dir("21  ")}, "P 2bc -2bc"},
    {'P', {dir("21  "), dir("N   "), dir("M   ")}, "P -2 2ac"},
    {'P', {dir("M   "), dir("21  "), dir("N   ")}, "P -2ab -2"},
    {'B', {dir("A   "), dir("M   "), dir("B   ")}, "-B 2b 2b"},
    {'C', {dir("4   "), dir("2   "), dir("21  ")}, "C 4b 2"},
    {'C', {dir("-4  "), dir("B   "), dir("2   ")}, "C -4 2b"},
    {'F', {dir("-4  "), dir("D   "), dir("2   ")}, "F -4 -2cd"},
}};

}  // namespace

// Scans, classifies, checks and then builds. A failure sets symm_error and returns with n_ops = 1;
// outputs that had not been reached by then keep the caller's values.
void get_so_from_hms(int32_t& system_code, int32_t& centre_code, int32_t& lattice_code, int32_t& n_ops,
                     rt::View1<Mat3i> rotations, rt::View1<Vec3f> translations, std::string& lattice_symbol,
                     std::string_view symbol) {
  // The largest set built here is the cubic one with 24 operators.
  assert(rotations.size() >= 24 && translations.size() >= 24);
  init_err_symm();
  std::string ws = rt::ftext(20, rt::adjustl(symbol));
  klvr_string_utilities::ucase(ws);

  n_ops = 1;
  lattice_code = 0;
  // The builders rely on this reset: the orthorhombic rules write single translation components
  // and take the rest to be zero.
  for (int k = 1; k <= 24; ++k) {
    rotations(k) = Mat3i();
    translations(k) = Vec3f();
  }
  // Operator 1 is the starting factor of the products and is not written by any builder.
  rotations(1) = Mat3i::identity();

  Hm h;
  h.rot = rotations;
  h.tra = translations;
  for (auto& fld : h.fields) fld.fill(' ');

  // Scanning: the lattice letter, then the direction symbols.
  const int lt = rt::len_trim(ws);
  const char letter = lt > 0 ? ws[0] : ' ';
  // The order of the letters defines lattice_code: P is 1, A 2, B 3, C 4, I 5, R 6 and F 7.
  constexpr std::string_view hm_lattices = "PABCIRF";
  if (letter == ' ' || hm_lattices.find(letter) == std::string_view::npos) {
    rt::set_error(symm_error, symm_error_message, " Wrong space-group symbol: " + rt::ftext(20, symbol));
    return;
  }
  h.lattice = letter;
  int field = 0, pos = 0;
  // Starting as if after a blank lets "P21/C" scan like "P 21/C".
  bool after_blank = true;
  for (int i = 2; i <= lt; ++i) {
    const char c = ws[static_cast<std::size_t>(i - 1)];
    if (c == ' ') {
      after_blank = true;
      continue;
    }
    if (after_blank) {
      // Words beyond the third start again in field 3, and characters beyond the fourth overwrite
      // position 4, so the indices stay in range.
      field = std::min(field + 1, 3);
      pos = 1;
      after_blank = false;
    } else {
      pos = std::min(pos + 1, 4);
    }
    h.f(field, pos) = c;
    if (c == '/') h.acentric = 0;
  }
  h.nf = field;
  lattice_code = static_cast<int32_t>(hm_lattices.find(letter)) + 1;

  // Classification into crystal systems.
  int system = 0;
  char family = ' ';
  // Positions are searched outermost and field 2 is tested first. P 4 3 2 is therefore cubic
  // despite its '4', and P 63 2 2 is settled as hexagonal at position 1, before the screw digit 3
  // could make it trigonal.
  for (int j = 1; j <= 4 && system == 0; ++j) {
    if (h.f(2, j) == '3') {
      system = 7;
      family = 'c';
    } else if (h.f(1, j) == '3') {
      system = 5;
      family = 'h';
    } else if (h.f(1, j) == '6') {
      system = 6;
      family = 'h';
    } else if (h.f(1, j) == '4') {
      system = 4;
      family = 't';
    }
  }
  if (system == 0) {
    if (h.nf <= 1) {
      if (h.f(1, 1) == '1' || h.f(1, 1) == '-') {
        system = 1;
        family = 'a';
      } else {
        system = 2;
        family = 'm';
        // A one-field symbol is taken with y as the unique axis: "21/C" becomes "1", "21/C", "1".
        // The copy must come before field 1 is overwritten.
        h.fields[1] = h.fields[0];
        h.fields[0] = {'1', ' ', ' ', ' '};
        h.fields[2] = {'1', ' ', ' ', ' '};
      }
    } else if (h.f(1, 1) == '1' || h.f(2, 1) == '1') {
      system = 2;
      family = 'm';
    } else {
      system = 3;
      family = 'o';
    }
  }
  system_code = system;
  lattice_symbol = rt::ftext(lattice_symbol.size(), std::string{family, system == 6 ? 'P' : letter});

  // Checks of the direction symbols.
  std::array<char, 12> dirs{};
  // The characters are laid out with the field index running fastest, the order the 3 by 4 view is
  // filled in here: f(2, 1) goes to index 1 and f(1, 2) to index 3.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) dirs[static_cast<std::size_t>((i - 1) + 3 * (j - 1))] = h.f(i, j);
  check_symbol_hm(rt::View2<const char>(dirs.data(), 3, 4));
  if (symm_error) return;

  int unique = 0;
  if (system == 2) {
    // The unique direction is the field that is not '1', so P 1 1 B yields 3. P 1 1 1 has none and
    // is rejected.
    for (int i = 1; i <= 3; ++i)
      if (h.f(i, 1) != '1') unique = i;
    if (unique == 0) {
      rt::set_error(symm_error, symm_error_message,
                    " No unique axis in the monoclinic symbol: " + rt::ftext(20, symbol));
      return;
    }
  }

  // Symbols whose group the construction rules below would not reproduce
  // (another origin, or another group) are decoded from their Hall symbol.
  for (const Hm_Exception& x : hall_exceptions) {
    if (x.lattice != letter || x.fields[0] != h.fields[0] || x.fields[1] != h.fields[1] || x.fields[2] != h.fields[2])
      continue;
    int32_t system_hall = 0, lattice_hall = 0, generators = 0;
    Vec3f origin;
    std::string symbol_hall(2, ' ');
    // The system and lattice codes from Hall go to locals, so those found from the symbol stand.
    // The centre code, operator count and operators come from this call, and the builders and
    // mod_trans are bypassed.
    get_so_from_hall(system_hall, centre_code, lattice_hall, n_ops, rotations, translations, symbol_hall, origin,
                     generators, rt::ftext(16, x.hall));
    if (symm_error) n_ops = 1;
    return;
  }

  latsym(std::string(1, letter));

  switch (system) {
    case 1: build_triclinic(h); break;
    case 2: build_monoclinic(h, unique); break;
    case 3: build_orthorhombic(h); break;
    case 4: build_tetragonal(h); break;
    case 5:
    case 6: build_hexagonal(h); break;
    default: build_cubic(h); break;
  }
  n_ops = h.n;
  // Reduction is left to the end because several builders leave components of exactly 1 or more.
  // The same call turns the acentric flag into the centre code.
  mod_trans(n_ops, h.acentric, translations, &centre_code);
}

}  // namespace klvr_crystallographic_symmetry
