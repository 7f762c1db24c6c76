// Cartesian coordinates to a Z-matrix, with the placement of a molecule
// in a crystal carried over to the Z-matrix's own frame.
#include <cassert>
#include <cmath>
#include <limits>
#include <string>

#include "library/geometry/distances_angles.h"
#include "library/math/math_3d.h"
#include "library/molecules/molecules.h"

namespace klvr_molecules {

namespace {

using klvr_math_3d::vec3_dot;
using klvr_math_3d::vec3_norm;
using klvr_math_3d::vec3_sub;

// Distance i-N1, bond angle i-N1-N2 and torsion i-N1-N2-N3, the torsion
// positive when (m1 x m2).q is negative (m1 = p x q, m2 = q x s with p, q, s
// the bonds N1-i, N2-N1, N3-N2) and 0 when m1 or m2 is below 1e-5. Angles
// are taken with atan2 of sine and cosine terms, which keeps them accurate
// near 0 and 180 (planar and linear molecules).
Vec3f internal_of(const Vec3f& xi, const Vec3f& x1, const Vec3f& x2, const Vec3f& x3, bool with_torsion) {
  using klvr_math_3d::cross_product_sp;
  constexpr double to_deg = 57.29577951308232;
  const Vec3f r1 = vec3_sub(xi, x1), r2 = vec3_sub(x2, x1);
  const float d = vec3_norm(r1);
  const float a = float(to_deg * std::atan2(double(vec3_norm(cross_product_sp(r1, r2))), double(vec3_dot(r1, r2))));
  float t = 0.0f;
  if (with_torsion) {
    const Vec3f p = vec3_sub(x1, xi), q = r2, s = vec3_sub(x3, x2);
    const Vec3f m1 = cross_product_sp(p, q), m2 = cross_product_sp(q, s);
    if (vec3_norm(m1) >= 1.0e-5f && vec3_norm(m2) >= 1.0e-5f) {
      const float y = vec3_norm(q) * vec3_dot(p, m2), x = vec3_dot(m1, m2);
      t = float(-to_deg * std::atan2(double(y), double(x)));
      if (std::fabs(t + 180.0f) <= 0.001f) t = 180.0f;
    }
  }
  return Vec3f(d, a, t);
}

void fail(std::string_view text) {
  std::string m = "Error in Cartesian_to_Zmatrix: ";
  m += text;
  rt::set_error(err_molecules, err_molecules_mess, m);
}

}  // namespace

void cartesian_to_zmatrix(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out, const Cell_Type* cell,
                          std::optional<float> dmin, std::optional<float> dmax) {
  assert(molecule_out != &molecule);
  if (molecule_out != nullptr) set_up_molecule(*molecule_out);
  if (molecule.coordinates_type[0] != 'C') {
    fail("the input molecule is not in Cartesian coordinates");
    return;
  }
  const int32_t n = molecule.n_atoms;
  if (n <= 0) {
    fail("Not atoms are defined");
    return;
  }
  if (n < 3) {
    fail("You need at least three atoms");
    return;
  }
  if (!molecule.connectivity_set) {
    connectivity(molecule, dmin, dmax);
    if (err_molecules) {
      fail("the connectivity is wrong");
      return;
    }
    molecule.connectivity_set = true;
  }
  const rt::Array1<Vec3f>& c = molecule.atom_coor;
  const Vec3f c1 = c(1);
  if (!(vec3_norm(vec3_sub(c(2), c1)) > 1.0e-6f)) {
    fail("the first two atoms are at the same point");
    return;
  }
  Molecule_Desc_Type w = molecule;
  w.atom_coor(1) = Vec3f(0.0f, 0.0f, 0.0f);
  w.atom_conn(1) = Vec3i(0, 0, 0);
  w.atom_coor(2) = Vec3f(vec3_norm(vec3_sub(c(2), c1)), 0.0f, 0.0f);
  w.atom_conn(2) = Vec3i(1, 0, 0);
  {
    Vec3f a, b;
    if (molecule.atom_conn(3)(1) == 1) {
      w.atom_conn(3) = Vec3i(1, 2, 0);
      a = vec3_sub(c(3), c1);
      b = vec3_sub(c(2), c1);
    } else {
      w.atom_conn(3) = Vec3i(2, 1, 0);
      a = vec3_sub(c(3), c(2));
      b = vec3_sub(c1, c(2));
    }
    const Vec3f zero(0.0f, 0.0f, 0.0f);
    w.atom_coor(3) = internal_of(a, zero, b, zero, false);
  }

  if (molecule.in_crystal) {
    Mat3f e = molecule.euler_matrix;
    if (!molecule.euler_matrix_set)
      orientation_matrix_from_angles(molecule.angles_type.view(), molecule.orient_angles(1), molecule.orient_angles(2),
                                     molecule.orient_angles(3), e);
    // Frame of the first three atoms (the first later atom off the line
    // when atom 3 lies on the line 1-2).
    rt::Array1<Vec3f> rel(n);
    for (int32_t k = 1; k <= n; ++k) rel(k) = vec3_sub(c(k), c1);
    Mat3f f;
    reference_frame(rt::View1<const Vec3f>(&rel(1), n), n, f);
    Mat3f ef;
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) ef(i, j) = e(i, 1) * f(1, j) + e(i, 2) * f(2, j) + e(i, 3) * f(3, j);
    w.euler_matrix = ef;
    w.euler_matrix_set = true;
    // The angles of the molecule's own kind; a matrix that is no rotation
    // keeps the old angles.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float phi = nan, theta = nan, chi = nan;
    klvr_distances_angles::get_phithechi(ef, phi, theta, chi, "D");
    if (!std::isnan(phi)) {
      if (molecule.angles_type[0] == 'E') w.orient_angles = Vec3f(phi - 90.0f, theta, chi + 90.0f);
      else
        w.orient_angles = Vec3f(phi, theta, chi);
    }
    // The new centre is atom 1's place in the crystal: E C1 from the old
    // centre.
    if (cell != nullptr) {
      const Vec3f ec1(e(1, 1) * c1(1) + e(1, 2) * c1(2) + e(1, 3) * c1(3),
                      e(2, 1) * c1(1) + e(2, 2) * c1(2) + e(2, 3) * c1(3),
                      e(3, 1) * c1(1) + e(3, 2) * c1(2) + e(3, 3) * c1(3));
      const Mat3f& o = cell->Orth_Cr_cel;
      for (int j = 1; j <= 3; ++j)
        w.centre(j) = molecule.centre(j) + o(j, 1) * ec1(1) + o(j, 2) * ec1(2) + o(j, 3) * ec1(3);
    } else if (vec3_dot(c1, c1) > 1.0e-5f) {
      fail("First atom not at the origin => a cell has to be provided ");
      return;
    }
  }

  for (int32_t i = 4; i <= n; ++i) {
    const int32_t n1 = molecule.atom_conn(i)(1), n2 = molecule.atom_conn(i)(2), n3 = molecule.atom_conn(i)(3);
    if (n1 < 1 || n2 < 1 || n3 < 1 || n1 > n || n2 > n || n3 > n) {
      std::string t = "the connectivity is wrong for atom: ";
      t += molecule.atom_name(i).view();
      fail(t);
      return;
    }
    w.atom_coor(i) = internal_of(c(i), c(n1), c(n2), c(n3), true);
  }
  w.coordinates_type = "Z";
  if (molecule_out != nullptr) {
    set_up_molecule(*molecule_out, n);
    *molecule_out = std::move(w);
  } else {
    molecule = std::move(w);
  }
}

}  // namespace klvr_molecules
