// Conversions of anisotropic displacement parameters between U, B and beta,
// the equivalent isotropic U and the beta tensor of an isotropic B.
#include <cmath>

#include "library/math/math_general.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/quotient.h"

namespace klvr_crystal_metrics {

namespace {

// Scales the six displacement elements one by one: U and B differ by a constant factor, while beta
// also carries a product of two reciprocal lengths, so those conversions need the cell. The
// tensors share the order 11, 22, 33, 12, 13, 23. The equivalent and isotropic functions also
// bring in the cell angles.
constexpr float eight_pi2 = 78.95683f;
constexpr float two_pi2 = 19.739208f;

// a*_i a*_j for the six elements 11, 22, 33, 12, 13, 23: the diagonal ones
// from GR, the others as products of reciprocal lengths.
Tensor6 reciprocal_products(const Cell_Type& cell) {
  const Vec3f& r = cell.rlengths;
  return {cell.GR(1, 1), cell.GR(2, 2), cell.GR(3, 3), r(1) * r(2), r(1) * r(3), r(2) * r(3)};
}

}  // namespace

Tensor6 convert_u_b(const Tensor6& u) {
  Tensor6 b;
  for (int k = 0; k < 6; ++k) b[k] = eight_pi2 * u[k];
  return b;
}

Tensor6 convert_b_u(const Tensor6& b) {
  Tensor6 u;
  for (int k = 0; k < 6; ++k) u[k] = b[k] / eight_pi2;
  return u;
}

Tensor6 convert_u_betas(const Tensor6& u, const Cell_Type& cell) {
  const Tensor6 p = reciprocal_products(cell);
  Tensor6 beta;
  // Agrees with the route through B, as two_pi2 is a quarter of eight_pi2: for a* = 0.1, U11 =
  // 0.05 gives 0.05 * 19.739 * 0.01 = 0.00987, and so does B11 = 3.948 times 0.25 * 0.01.
  for (int k = 0; k < 6; ++k) beta[k] = u[k] * two_pi2 * p[k];
  return beta;
}

Tensor6 convert_betas_u(const Tensor6& beta, const Cell_Type& cell) {
  const Tensor6 p = reciprocal_products(cell);
  Tensor6 u;
  for (int k = 0; k < 6; ++k) u[k] = rt::quotient(beta[k], two_pi2 * p[k]);
  return u;
}

Tensor6 convert_b_betas(const Tensor6& b, const Cell_Type& cell) {
  const Tensor6 p = reciprocal_products(cell);
  Tensor6 beta;
  for (int k = 0; k < 6; ++k) beta[k] = b[k] * 0.25f * p[k];
  return beta;
}

Tensor6 convert_betas_b(const Tensor6& beta, const Cell_Type& cell) {
  const Tensor6 p = reciprocal_products(cell);
  Tensor6 b;
  for (int k = 0; k < 6; ++k) b[k] = 4.0f * beta[k] / p[k];
  return b;
}

float u_equiv(const Cell_Type& cell, const Tensor6& u) {
  namespace mg = klvr_math_general;
  const float a = cell.lengths(1), b = cell.lengths(2), c = cell.lengths(3);
  const float as = cell.rlengths(1), bs = cell.rlengths(2), cs = cell.rlengths(3);
  const float ca = mg::cosd_sp(cell.angles(1)), cb = mg::cosd_sp(cell.angles(2)), cg = mg::cosd_sp(cell.angles(3));
  // The off-diagonal terms are doubled because the tensor stores one of each symmetric pair. With
  // orthogonal axes the cosines vanish and a * as is 1, so 0.02, 0.03, 0.04 average to 0.03.
  const float sum = u[0] * a * a * as * as + u[1] * b * b * bs * bs + u[2] * c * c * cs * cs +
                    2.0f * u[3] * a * as * b * bs * cg + 2.0f * u[4] * a * as * c * cs * cb +
                    2.0f * u[5] * b * bs * c * cs * ca;
  return 0.33333334f * sum;
}

Tensor6 get_betas_from_biso(float biso, const Cell_Type& cell) {
  const Mat3f& o = cell.Orth_Cr_cel;
  // Rows of Orth_Cr_cel are the reciprocal axes in Cartesian components, so these products include
  // the cosines that reciprocal_products leaves out; in an oblique cell an isotropic B has nonzero
  // off-diagonal betas.
  auto dot_rows = [&o](int i, int j) { return o(i, 1) * o(j, 1) + o(i, 2) * o(j, 2) + o(i, 3) * o(j, 3); };
  const float f = biso / 4.0f;
  return {f * dot_rows(1, 1), f * dot_rows(2, 2), f * dot_rows(3, 3),
          f * dot_rows(1, 2), f * dot_rows(1, 3), f * dot_rows(3, 2)};
}

}  // namespace klvr_crystal_metrics
