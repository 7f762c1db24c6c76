// Principal axes of an atom's displacement ellipsoid, listed under the atom
// in the cycle listing.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/end_of_run/end_of_run.h"
#include "refinement/state/global_state.h"

namespace tessaro {

// Turns the six beta values of an atom of phase p into U in the orthogonal frame, diagonalises it
// and lists on unit 7 the eigenvalues, the equivalent isotropic factors and, when no eigenvalue is
// negative, the r.m.s. amplitudes with their angles to the cell axes.
void analyse_adp(int p, rt::View1<const float> beta) {
  constexpr int out = 7;
  const auto& cell = phase_cells(p);
  const rt::Mat3<float>& m = cell.Cr_Orth_cel;
  // B = beta / (2 pi^2), in double, stored single.
  const double to_b = 0.5 / std::numbers::pi / std::numbers::pi;
  rt::Mat3<float> b;
  // beta comes in the order 11, 22, 33, 12, 13, 23; the last three are stored on both sides of the
  // diagonal because the double sum below runs over the full matrix.
  b(1, 1) = static_cast<float>(beta(1) * to_b);
  b(2, 2) = static_cast<float>(beta(2) * to_b);
  b(3, 3) = static_cast<float>(beta(3) * to_b);
  b(1, 2) = b(2, 1) = static_cast<float>(beta(4) * to_b);
  b(1, 3) = b(3, 1) = static_cast<float>(beta(5) * to_b);
  b(2, 3) = b(3, 2) = static_cast<float>(beta(6) * to_b);
  // U = M B M^T
  rt::Mat3<float> u;
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      float s = 0.0f;
      for (int k = 1; k <= 3; ++k)
        for (int l = 1; l <= 3; ++l) s += m(i, k) * b(k, l) * m(j, l);
      u(i, j) = s;
    }
  rt::Vec3<float> lambda;
  rt::Mat3<float> v;
  klvr_math_3d::matrix_diageigen(u, lambda, v);
  bool positive = true;
  for (int k = 1; k <= 3; ++k) {
    // Scaled before anything is listed, so the table, ueq and the amplitudes share one unit. Zero
    // does not count as negative.
    lambda(k) *= 0.0001f;
    if (lambda(k) < 0.0f) positive = false;
  }

  rt::write_record(out, "");
  rt::write_record(out, "    U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)");
  for (int k = 1; k <= 3; ++k)
    rt::write_record(out, rt::fmt("(5x,f10.5,a,3(1x,f10.5))", lambda(k), "          ----", v(1, k), v(2, k), v(3, k)));
  // The warning is repeated for each negative eigenvalue, so two of them print it twice.
  for (int k = 1; k <= 3; ++k) {
    if (lambda(k) >= 0.0f) continue;
    rt::write_record(out, "");
    rt::write_record(out, "   -> Matrix U non-positive definite! ");
  }
  const float ueq = (lambda(1) + lambda(2) + lambda(3)) / 3.0f;
  // ueq = 0.01 gives beq = 0.7896.
  const float beq = static_cast<float>(8.0 * std::numbers::pi * std::numbers::pi) * ueq;
  rt::write_record(out, "");
  rt::write_record(out, rt::fmt("(a,f8.4)", "    Isotropic temperature factor Uequiv(A**2): ", ueq));
  rt::write_record(out, rt::fmt("(a,f8.4)", "    Isotropic temperature factor Bequiv(A**2): ", beq));
  rt::write_record(out, "");
  // A negative eigenvalue has no real square root, so the amplitudes are left out.
  if (!positive) return;

  rt::write_record(out, "     R.M.S. in ANGSTROMS ------       Angles with A, B, C");
  const std::array<float, 3> length{cell.lengths(1), cell.lengths(2), cell.lengths(3)};
  for (int k = 1; k <= 3; ++k) {
    std::array<float, 3> angle{};
    for (int axis = 1; axis <= 3; ++axis) {
      float c = 0.0f;
      // Column axis of m over the axis length is the unit vector along that cell axis; its product
      // with eigenvector k is the cosine of their angle.
      for (int i = 1; i <= 3; ++i) c += m(i, axis) / length[static_cast<std::size_t>(axis - 1)] * v(i, k);
      // Rounding can carry the cosine just past 1, where the arc cosine has no value.
      angle[static_cast<std::size_t>(axis - 1)] = klvr_math_general::acosd_sp(std::clamp(c, -1.0f, 1.0f));
    }
    rt::write_record(
        out, rt::fmt("(5x,f10.5,a,3(1x,f10.3))", std::sqrt(lambda(k)), "          ----", angle[0], angle[1], angle[2]));
  }
  rt::write_record(out, " ");
}

}  // namespace tessaro
