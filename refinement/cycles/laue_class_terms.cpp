// The terms of the microstructure models by Laue class: the harmonic
// functions, the harmonic set of each Laue class (read by the size and the
// strain models alike) and the quartic hkl monomials of the strain and
// shift forms.
#include <array>
#include <cmath>
#include <cstddef>

#include "library/math/math_3d.h"
#include "library/symmetry/crystal_metrics.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace microstructure_harmonics {

// The harmonics' frame is x along a, z along c* whatever frame the phase's
// cell record holds (the set-up forms it with x along a*, the cycle's
// results with x along a): the harmonics of -3m1 and -31m, unlike those of
// every other class, tell the two apart.
Unit_Vector cartesian_unit_vector(int phase, float h, float k, float l, float q) {
  const auto& cell = phase_cells(phase);
  const rt::Vec3<float> v(h, k, l);
  const char frame = cell.frame_code.view().empty() ? ' ' : cell.frame_code.view()[0];
  rt::Vec3<float> c;
  if (frame == 'A' || frame == 'a') {
    c = klvr_crystal_metrics::cart_vector("r", v, cell);
  } else {
    rt::Mat3<float> along_a;
    klvr_crystal_metrics::get_cryst_orthog_matrix(cell.lengths, cell.angles, along_a, "A");
    c = klvr_math_3d::mat3_vec(along_a, klvr_math_3d::mat3_vec(cell.GR, v));
  }
  const float s = std::sqrt(q);
  return Unit_Vector{c(1) / s, c(2) / s, c(3) / s};
}

Unit_Vector harmonic_unit_vector(int laue, int phase, float h, float k, float l, float q) {
  if (laue == 6 || laue == 7) {
    // On rhombohedral axes (a = b = c, alpha = beta = gamma) the threefold
    // axis is a + b + c: the vector is taken on the obverse hexagonal axes
    // a - b, b - c, a + b + c, indices (h - k, k - l, h + k + l), in their
    // frame x along a_h, z along c_h.
    const auto& cell = phase_cells(phase);
    const float a = cell.lengths(1), al = cell.angles(1);
    const bool rhombohedral = std::fabs(cell.lengths(2) - a) <= 1.0e-5f * a &&
                              std::fabs(cell.lengths(3) - a) <= 1.0e-5f * a &&
                              std::fabs(cell.angles(2) - al) <= 1.0e-4f && std::fabs(cell.angles(3) - al) <= 1.0e-4f &&
                              std::fabs(al - 90.0f) > 1.0e-3f;
    if (rhombohedral) {
      const float ca = std::cos(al * 0.017453293f);
      const float ah = a * std::sqrt(2.0f - 2.0f * ca), ch = a * std::sqrt(3.0f * (1.0f + 2.0f * ca));
      const float hh = h - k, kh = k - l, lh = h + k + l;
      const float x = hh / ah, y = (hh + 2.0f * kh) / (ah * 1.7320508f), z = lh / ch;
      const float n = std::sqrt(x * x + y * y + z * z);
      return Unit_Vector{x / n, y / n, z / n};
    }
  }
  return cartesian_unit_vector(phase, h, k, l, q);
}

float y00(const Unit_Vector&) { return 1.0f; }
float y20(const Unit_Vector& u) { return (3.0f * u.z * u.z - 1.0f) * 0.5f; }
float y21p(const Unit_Vector& u) { return 2.0f * u.x * u.z; }
float y21m(const Unit_Vector& u) { return 2.0f * u.y * u.z; }
float y22p(const Unit_Vector& u) { return u.x * u.x - u.y * u.y; }
float y22m(const Unit_Vector& u) { return 2.0f * u.x * u.y; }
float y40(const Unit_Vector& u) {
  const float z2 = u.z * u.z;
  return (35.0f * z2 * z2 - 30.0f * z2 + 3.0f) / 8.0f;
}
float y42p(const Unit_Vector& u) { return 0.77778f * (7.0f * u.z * u.z - 1.0f) * (u.x * u.x - u.y * u.y); }
float y42m(const Unit_Vector& u) { return 0.77778f * (7.0f * u.z * u.z - 1.0f) * 2.0f * u.x * u.y; }
float y43p(const Unit_Vector& u) { return 3.0792f * u.x * (u.x * u.x - 3.0f * u.y * u.y) * u.z; }
float y43m(const Unit_Vector& u) { return 3.0792f * u.y * (3.0f * u.x * u.x - u.y * u.y) * u.z; }
float y44p(const Unit_Vector& u) {
  const float a = u.x * u.x - u.y * u.y, b = 2.0f * u.x * u.y;
  return a * a - b * b;
}
float y44m(const Unit_Vector& u) { return 4.0f * u.x * u.y * (u.x * u.x - u.y * u.y); }
float y60(const Unit_Vector& u) {
  const float z2 = u.z * u.z, z4 = z2 * z2;
  return (231.0f * z4 * z2 - 315.0f * z4 + 105.0f * z2 - 5.0f) / 16.0f;
}
float y63m(const Unit_Vector& u) {
  return 1.41685f * u.y * (3.0f * u.x * u.x - u.y * u.y) * (11.0f * u.z * u.z - 3.0f) * u.z;
}
float y63p(const Unit_Vector& u) {
  return 1.41685f * u.x * (u.x * u.x - 3.0f * u.y * u.y) * (11.0f * u.z * u.z - 3.0f) * u.z;
}
float y64p(const Unit_Vector& u) { return 0.81675f * (11.0f * u.z * u.z - 1.0f) * y44p(u); }
float y64m(const Unit_Vector& u) { return 0.81675f * (11.0f * u.z * u.z - 1.0f) * y44m(u); }
float y66p(const Unit_Vector& u) {
  const float x2 = u.x * u.x, y2 = u.y * u.y;
  return (x2 - y2) * (x2 * x2 - 14.0f * x2 * y2 + y2 * y2);
}
float y66m(const Unit_Vector& u) {
  const float x2 = u.x * u.x, y2 = u.y * u.y;
  return 2.0f * u.x * u.y * (3.0f * (x2 * x2 + y2 * y2) - 10.0f * x2 * y2);
}

namespace {
struct Cubic_Sums {
  float s4, s6, s8;
};
Cubic_Sums cubic_sums(const Unit_Vector& u) {
  const float x2 = u.x * u.x, y2 = u.y * u.y, z2 = u.z * u.z;
  const float x4 = x2 * x2, y4 = y2 * y2, z4 = z2 * z2;
  return {x4 + y4 + z4, x4 * x2 + y4 * y2 + z4 * z2, x4 * x4 + y4 * y4 + z4 * z4};
}
}  // namespace

float k41(const Unit_Vector& u) { return 2.5f * cubic_sums(u).s4 - 1.5f; }
float k61(const Unit_Vector& u) {
  const auto s = cubic_sums(u);
  return 21.65625f * s.s6 + 8.4375f - 29.53125f * s.s4;
}
float k62(const Unit_Vector& u) {
  const float x2 = u.x * u.x, y2 = u.y * u.y, z2 = u.z * u.z;
  const float x4 = x2 * x2, y4 = y2 * y2, z4 = z2 * z2;
  return 10.392304f * ((x4 - z4) * y2 + (z4 - y4) * x2 + (y4 - x4) * z2);
}
float k81(const Unit_Vector& u) {
  const auto s = cubic_sums(u);
  return (97.5f * s.s8 - 17.5f - 182.0f * s.s6 + 105.0f * s.s4) / 3.0f;
}

namespace {

// The harmonics of one set, in the order of their coefficients (slots),
// the unused entries empty.
using Harmonic_Set = std::array<Harmonic, max_harmonics>;

// One row per set; the Laue codes that share a set read the same row.
// clang-format off
constexpr Harmonic_Set harmonic_sets[] = {
    //   class     Laue codes   size model
    /* 0  -1       1            22 */ {y00, y20, y21p, y21m, y22p, y22m},
    /* 1  2/m      2, -2        15 */ {y00, y20, y22p, y22m, y40, y42p, y42m, y44p, y44m},
    /* 2  mmm      3            18 */ {y00, y20, y22p, y40, y42p, y44p},
    /* 3  4/m      4            21 */ {y00, y20, y40, y44p, y44m, y60, y64p, y64m},
    /* 4  4/mmm    5               */ {y00, y20, y40, y44p, y60, y64p},
    /* 5  -3       6, 8         20 */ {y00, y20, y40, y43p, y43m},
    /* 6  -3m1     7, 9         16 */ {y00, y20, y40, y43m, y60, y63m, y66p},
    /* 7  6/m      11           19 */ {y00, y20, y40, y60, y66p, y66m},
    /* 8  6/mmm    12              */ {y00, y20, y40, y60, y66p},
    /* 9  m3       13           17 */ {y00, k41, k61, k62, k81},
    /* 10 m3m      14              */ {y00, k41, k61, k81},
    // the mirrors of -31m contain the x axis (along a), those of -3m1 are
    // normal to it: the odd-in-y terms of -3m1 become the odd-in-x ones
    /* 11 -31m     10              */ {y00, y20, y40, y43p, y60, y63p, y66p},
};
// clang-format on

// The row of each Laue code: [0] for -2 (2/m, c unique), [n] for code n.
constexpr int set_of_laue[15] = {1, 0, 1, 2, 3, 4, 5, 6, 5, 6, 11, 7, 8, 9, 10};

// The Laue code of each harmonic size model 15 .. 22.
constexpr int laue_of_size_model[8] = {2, 9, 13, 3, 11, 8, 4, 1};

}  // namespace

int size_model_laue(int model) { return model >= 15 && model <= 22 ? laue_of_size_model[model - 15] : 0; }

int laue_harmonic_values(int laue, Unit_Vector u, float* y) {
  if (laue < -2 || laue > 14 || laue == 0 || laue == -1) return 0;
  const Harmonic_Set& set = harmonic_sets[set_of_laue[laue < 0 ? 0 : laue]];
  if (laue == 2) u = Unit_Vector{u.z, u.x, u.y};  // b unique: polar axis y
  int n = 0;
  for (; n < max_harmonics && set[static_cast<std::size_t>(n)] != nullptr; ++n)
    y[n] = set[static_cast<std::size_t>(n)](u);
  return n;
}

}  // namespace microstructure_harmonics

int laue_quartic_monomials(int laue, float h, float k, float l, float* t) {
  const float h2 = h * h, k2 = k * k, l2 = l * l;
  if (laue == 1 || laue == 2 || laue == -2 || laue == 3) {
    // The six even monomials of the low classes, then those of the class.
    t[0] = h2 * h2;
    t[1] = k2 * k2;
    t[2] = l2 * l2;
    t[3] = h2 * k2;
    t[4] = h2 * l2;
    t[5] = k2 * l2;
    if (laue == 3) return 6;
    if (laue == 2) {
      t[6] = h * k2 * l;
      t[7] = h2 * h * l;
      t[8] = h * l2 * l;
      return 9;
    }
    if (laue == -2) {
      t[6] = h * k * l2;
      t[7] = h2 * h * k;
      t[8] = h * k2 * k;
      return 9;
    }
    t[6] = h2 * k * l;
    t[7] = h * k2 * l;
    t[8] = h * k * l2;
    t[9] = h2 * h * k;
    t[10] = h2 * h * l;
    t[11] = h * k2 * k;
    t[12] = h * l2 * l;
    t[13] = k * l2 * l;
    t[14] = k2 * k * l;
    return 15;
  }
  if (laue == 4 || laue == 5) {
    t[0] = h2 * h2 + k2 * k2;
    t[1] = l2 * l2;
    t[2] = h2 * k2;
    t[3] = (h2 + k2) * l2;
    return 4;
  }
  if (laue >= 6 && laue <= 12) {
    t[0] = h2 * h2 + 2.0f * h2 * h * k + 3.0f * h2 * k2 + 2.0f * h * k2 * k + k2 * k2;
    t[1] = l2 * l2;
    t[2] = (h2 + h * k + k2) * l2;
    if (laue >= 8) return 3;
    // The trigonal term must take one value on every reflection of the
    // class: h^2kl - hk^2l + (h^3 - k^3)l/1.5 is the invariant form.
    t[3] = h2 * k * l - h * k2 * l + (h2 * h - k2 * k) * l / 1.5f;
    return 4;
  }
  if (laue == 13 || laue == 14) {
    t[0] = h2 * h2 + k2 * k2 + l2 * l2;
    t[1] = h2 * k2 + h2 * l2 + k2 * l2;
    return 2;
  }
  return 0;
}

}  // namespace tessaro
