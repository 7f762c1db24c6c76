// Conversions of a molecule between Cartesian, fractional, spherical and
// Z-matrix coordinates. Each converts a working copy and delivers it to the
// output record or back into the molecule; a failure leaves the molecule as
// it was and a given output record empty.
#include <cassert>
#include <cmath>
#include <string>

#include "library/math/math_3d.h"
#include "library/math/math_general.h"
#include "library/molecules/molecules.h"

namespace klvr_molecules {

namespace {

using klvr_math_3d::cross_product_sp;
using klvr_math_3d::vec3_norm;
using klvr_math_3d::vec3_scale;
using klvr_math_3d::vec3_sub;
using klvr_math_general::cosd_sp;
using klvr_math_general::sind_sp;

// Composes "Error in <routine>: <text>" and stores it in the shared molecule error state. The void
// conversions have no return value, so that state is how a composite learns that one of its steps
// failed.
void fail(std::string_view routine, std::string_view text) {
  std::string m = "Error in ";
  m += routine;
  m += ": ";
  m += text;
  rt::set_error(err_molecules, err_molecules_mess, m);
}

// Frame steps before the conversion: empties the output, checks the kind
// and the atoms. False when a check failed.
bool frame_checks(const Molecule_Desc_Type& molecule, Molecule_Desc_Type* out, char kind, std::string_view routine,
                  std::string_view kind_text, std::string_view atoms_text) {
  // Passing the input as its own output is ruled out because the next line empties the output
  // before the input has been read. A null output is the way to ask for conversion in place.
  assert(out != &molecule);
  if (out != nullptr) set_up_molecule(*out);
  // Only the first character of the kind is compared, so the step functions must keep the
  // one-letter codes C, F, S and Z that these checks expect.
  if (molecule.coordinates_type[0] != kind) {
    fail(routine, kind_text);
    return false;
  }
  if (molecule.n_atoms <= 0) {
    fail(routine, atoms_text);
    return false;
  }
  return true;
}

// Hands over the finished work copy by moving it, so work must not be read afterwards. Callers
// reach this only after every step has succeeded, which is what keeps a failed conversion from
// touching the input.
void deliver(Molecule_Desc_Type& molecule, Molecule_Desc_Type* out, Molecule_Desc_Type& work) {
  if (out != nullptr) {
    set_up_molecule(*out, work.n_atoms);
    *out = std::move(work);
  } else {
    molecule = std::move(work);
  }
}

// Computes the matrix from the angles only when the flag says there is none yet, then stores it in
// w. Code that changes orient_angles must therefore also clear euler_matrix_set, or the old matrix
// stays in use. The stored matrix travels with the work copy to the result.
Mat3f orientation_of(Molecule_Desc_Type& w) {
  if (!w.euler_matrix_set) {
    orientation_matrix_from_angles(w.angles_type.view(), w.orient_angles(1), w.orient_angles(2), w.orient_angles(3),
                                   w.euler_matrix);
    w.euler_matrix_set = true;
  }
  return w.euler_matrix;
}

// Brings a torsion in degrees into the range above -180 up to and including 180: 270 becomes -90,
// and -180 becomes 180. zmatrix_step depends on this range, since it takes the side of the
// reference plane from the sign of the folded value.
float fold_torsion(float t) {
  if (!std::isfinite(t)) return t;
  // The remainder keeps the sign of t and lies strictly between -360 and 360, so a single shift by
  // 360 in either direction is enough.
  t = std::fmod(t, 360.0f);
  if (t > 180.0f) t -= 360.0f;
  if (t <= -180.0f) t += 360.0f;
  return t;
}

// Cartesian positions from the Z-matrix, in place. False (error set) when an
// atom cannot be placed.
bool zmatrix_step(Molecule_Desc_Type& w) {
  const int32_t n = w.n_atoms;
  rt::Array1<Vec3f>& c = w.atom_coor;
  rt::Array1<Vec3i>& conn = w.atom_conn;
  // The first three atoms define the frame: atom 1 at the origin, atom 2 on the x axis, atom 3 in
  // the xy plane. Atom 2 needs no calculation, because its first value is already the distance and
  // serves as x.
  c(1) = Vec3f(0.0f, 0.0f, 0.0f);
  conn(1) = Vec3i(0, 0, 0);
  if (n >= 2) {
    c(2)(2) = 0.0f;
    c(2)(3) = 0.0f;
    conn(2) = Vec3i(1, 0, 0);
  }
  if (n >= 3) {
    // On entry an atom's coordinates hold distance, angle and torsion. The values are read out
    // here because c(3) is overwritten below.
    const float dist2 = c(2)(1), dist3 = c(3)(1), ang3 = c(3)(2);
    if (conn(3)(1) == 1) {
      conn(3)(2) = 2;
      conn(3)(3) = 0;
      c(3) = Vec3f(dist3 * cosd_sp(ang3), dist3 * sind_sp(ang3), 0.0f);
    } else {
      // Any first reference other than 1 is treated as atom 2. The angle at atom 2 is measured
      // from the direction back to atom 1, that is -x, so its supplement gives the direction from
      // +x. With dist2 = 1.5, dist3 = 1 and an angle of 120, b is 60 and the atom lands at (2.0,
      // 0.866, 0).
      conn(3) = Vec3i(2, 1, 0);
      const float b = 180.0f - ang3;
      c(3) = Vec3f(dist2 + dist3 * cosd_sp(b), dist3 * sind_sp(b), 0.0f);
    }
  }
  // Atom i lies at distance d from j, with angle a at j towards k and torsion t about the line j-k
  // relative to l. Positions are replaced in ascending order, so references need lower numbers
  // than i: a later atom still holds distance, angle and torsion.
  for (int32_t i = 4; i <= n; ++i) {
    const float d = c(i)(1), a = c(i)(2);
    const float t = fold_torsion(c(i)(3));
    const int32_t j = conn(i)(1), k = conn(i)(2), l = conn(i)(3);
    if (j == 0 || k == 0 || l == 0) continue;
    const std::string name(w.atom_name.size() >= i ? w.atom_name(i).view() : std::string_view());
    if (j < 1 || j > n || k < 1 || k > n || l < 1 || l > n) {
      fail("Zmatrix_to_Cartesian", "the connectivity is wrong for atom: " + name);
      return false;
    }
    const Vec3f rj = c(j), rk = c(k), rl = c(l);
    const float ca = cosd_sp(a);
    // The absolute value keeps rounding from putting a tiny negative number under the root when
    // the angle is near 0 or 180.
    const float sa = std::sqrt(std::fabs(1.0f - ca * ca));
    const float ct = cosd_sp(t);
    const float u1 = d * ca;
    const float u2 = d * sa * ct;
    // The root equals d * sa * |sin t|, which has lost the sign of the torsion; the next line
    // restores it. For d = 1, a = 90 and t = -90, u1 and u2 are 0 and u3 is -1.
    float u3 = d * std::sqrt(std::fabs((1.0f - ca * ca) - ct * ct * sa * sa));
    if (t < 0.0f) u3 = -u3;
    const Vec3f v = vec3_sub(rk, rj);
    const float nv = vec3_norm(v);
    // Written as a negated comparison so that a NaN length is rejected too.
    if (!(nv > 1.0e-6f)) {
      fail("Zmatrix_to_Cartesian", "reference atoms at one point for atom: " + name);
      return false;
    }
    const Vec3f e1 = vec3_scale(v, 1.0f / nv);
    // Normal of the plane through j, k and l; it fails to exist when the three are on one line or
    // l coincides with j or k.
    const Vec3f nn = cross_product_sp(v, vec3_sub(rl, rk));
    const float nn_len = vec3_norm(nn);
    // Dividing out both lengths leaves the sine of the angle between the two reference directions,
    // so the limit does not depend on how far apart the atoms are.
    if (!(nn_len > 1.0e-6f * nv * vec3_norm(vec3_sub(rl, rk)))) {
      // Collinear references fix only an atom on their line.
      if (std::fabs(d * sa) <= 1.0e-5f) {
        // With an angle of 0 or 180 the parts across the line vanish and the torsion has no
        // effect. At 180, u1 is -d, which puts the atom beyond j on the side away from k.
        for (int m = 1; m <= 3; ++m) c(i)(m) = rj(m) + u1 * e1(m);
        continue;
      }
      fail("Zmatrix_to_Cartesian", "collinear reference atoms for atom: " + name);
      return false;
    }
    const Vec3f e3 = vec3_scale(nn, 1.0f / nn_len);
    // Points from the line j-k towards the side of l, so torsion 0 places the atom on the same
    // side as l and 180 on the opposite side.
    const Vec3f e2 = cross_product_sp(e3, e1);
    for (int m = 1; m <= 3; ++m) c(i)(m) = rj(m) + u1 * e1(m) + u2 * e2(m) + u3 * e3(m);
  }
  w.coordinates_type = "C";
  return true;
}

// Rotates each atom from the molecule's own axes to the crystal's Cartesian axes, converts that to
// fractions of the cell and adds the centre, which is itself fractional. The crystal branch of
// fractional_to_cartesian undoes these operations in reverse order, so the two must change
// together.
void fractional_step(Molecule_Desc_Type& w, const Cell_Type& cell) {
  const Mat3f m = orientation_of(w);
  const Mat3f& a = cell.Orth_Cr_cel;
  for (int32_t i = 1; i <= w.n_atoms; ++i) {
    const Vec3f c = w.atom_coor(i);
    Vec3f v;
    for (int k = 1; k <= 3; ++k) v(k) = m(k, 1) * c(1) + m(k, 2) * c(2) + m(k, 3) * c(3);
    for (int k = 1; k <= 3; ++k) w.atom_coor(i)(k) = w.centre(k) + (a(k, 1) * v(1) + a(k, 2) * v(2) + a(k, 3) * v(3));
  }
  w.coordinates_type = "F";
}

// Stores radius, theta and phi in that order, with angles in degrees. spherical_to_cartesian reads
// them back in the same order, theta being measured from the z axis.
void spherical_step(Molecule_Desc_Type& w) {
  for (int32_t i = 1; i <= w.n_atoms; ++i) {
    float r, theta, phi;
    klvr_math_3d::get_spheric_coord_sp(w.atom_coor(i), r, theta, phi, "D");
    w.atom_coor(i) = Vec3f(r, theta, phi);
  }
  w.coordinates_type = "S";
}

// Runs one step on the work copy of a composite; replaces the message of a
// failed step with the composite's own.
bool step_ok(std::string_view routine, std::string_view which) {
  // The steps report through the shared flag, so it is tested after each one. The text of the
  // inner failure is replaced: a failed second step of zmatrix_to_spherical reads "Error in
  // Zmatrix_to_Spherical: Intermediate procedure fail (II)!".
  if (!err_molecules) return true;
  std::string t = "Intermediate procedure fail (";
  t += which;
  t += ")!";
  fail(routine, t);
  return false;
}

// A composite conversion: the frame checks, then two steps on a work copy,
// each failure reported under the composite's name; the result goes to the
// output molecule, or back into the input.
template <class First, class Second>
void two_steps(Molecule_Desc_Type& molecule, Molecule_Desc_Type* out, char kind, std::string_view check_routine,
               std::string_view step_routine, std::string_view kind_text, std::string_view atoms_text, First first,
               Second second) {
  if (!frame_checks(molecule, out, kind, check_routine, kind_text, atoms_text)) return;
  // Both steps convert this copy in place, and the kind left by the first must be the one the
  // second checks for.
  Molecule_Desc_Type w = molecule;
  first(w);
  if (!step_ok(step_routine, "I")) return;
  second(w);
  if (!step_ok(step_routine, "II")) return;
  deliver(molecule, out, w);
}

}  // namespace

void zmatrix_to_cartesian(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out) {
  if (!frame_checks(molecule, molecule_out, 'Z', "Zmatrix_to_Cartesian", "the input molecule is not a Z-matrix",
                    "Not atoms are defined"))
    return;
  Molecule_Desc_Type w = molecule;
  if (!zmatrix_step(w)) return;
  deliver(molecule, molecule_out, w);
}

void cartesian_to_fractional(Molecule_Desc_Type& molecule, const Cell_Type& cell, Molecule_Desc_Type* molecule_out) {
  const std::string_view r = "Cartesian_to_Fractional";
  if (!frame_checks(molecule, molecule_out, 'C', r, "the input molecule is not in Cartesian coordinates",
                    "No atoms are defined on molecule variable"))
    return;
  // The centre and orientation used by fractional_step place the molecule in a cell, so they are
  // required here. In a composite this test runs inside the second step, and the caller sees the
  // composite's message instead.
  if (!molecule.in_crystal) {
    fail(r, "the input molecule haven't crystal information");
    return;
  }
  Molecule_Desc_Type w = molecule;
  fractional_step(w, cell);
  deliver(molecule, molecule_out, w);
}

void cartesian_to_spherical(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out) {
  if (!frame_checks(molecule, molecule_out, 'C', "Cartesian_to_Spherical",
                    "the input molecule is not in Cartesian coordinates", "No atoms are defined"))
    return;
  Molecule_Desc_Type w = molecule;
  spherical_step(w);
  deliver(molecule, molecule_out, w);
}

void spherical_to_cartesian(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out) {
  if (!frame_checks(molecule, molecule_out, 'S', "Spherical_to_Cartesian",
                    "the input molecule is not in Spherical coordinates", "No atoms are defined"))
    return;
  Molecule_Desc_Type w = molecule;
  for (int32_t i = 1; i <= w.n_atoms; ++i) {
    // All three values are read before the atom is overwritten. Radius 2, theta 90 and phi 0 give
    // (2, 0, 0).
    const float r = w.atom_coor(i)(1), theta = w.atom_coor(i)(2), phi = w.atom_coor(i)(3);
    w.atom_coor(i) =
        Vec3f((sind_sp(theta) * cosd_sp(phi)) * r, (sind_sp(theta) * sind_sp(phi)) * r, cosd_sp(theta) * r);
  }
  w.coordinates_type = "C";
  deliver(molecule, molecule_out, w);
}

void fractional_to_cartesian(Molecule_Desc_Type& molecule, const Cell_Type& cell, Molecule_Desc_Type* molecule_out) {
  if (!frame_checks(molecule, molecule_out, 'F', "Fractional_to_Cartesian",
                    "the input molecule is not in fractional coordinates", "No atoms are defined"))
    return;
  Molecule_Desc_Type w = molecule;
  const Mat3f& a = cell.Cr_Orth_cel;
  // A molecule placed in the crystal returns to its own axes about its centre. Otherwise the
  // positions are only converted with the cell, and the frame is then set from the resulting
  // atoms.
  if (w.in_crystal) {
    const Mat3f e = orientation_of(w);
    for (int32_t i = 1; i <= w.n_atoms; ++i) {
      Vec3f d, v;
      for (int k = 1; k <= 3; ++k) d(k) = w.atom_coor(i)(k) - w.centre(k);
      for (int k = 1; k <= 3; ++k) v(k) = a(k, 1) * d(1) + a(k, 2) * d(2) + a(k, 3) * d(3);
      // The indices of e are swapped compared with fractional_step: the transpose of a rotation
      // matrix is its inverse.
      for (int j = 1; j <= 3; ++j) w.atom_coor(i)(j) = e(1, j) * v(1) + e(2, j) * v(2) + e(3, j) * v(3);
    }
  } else {
    for (int32_t i = 1; i <= w.n_atoms; ++i) {
      const Vec3f x = w.atom_coor(i);
      for (int k = 1; k <= 3; ++k) w.atom_coor(i)(k) = a(k, 1) * x(1) + a(k, 2) * x(2) + a(k, 3) * x(3);
    }
    // Atoms 1 and 2 at one point give no frame: the conversion fails.
    fix_orient_cartesian(w);
    if (err_molecules) return;
  }
  w.coordinates_type = "C";
  deliver(molecule, molecule_out, w);
}

void zmatrix_to_fractional(Molecule_Desc_Type& molecule, const Cell_Type& cell, Molecule_Desc_Type* molecule_out) {
  two_steps(
      molecule, molecule_out, 'Z', "Zmatrix_to_Fractional", "Zmatrix_to_Fractional",
      "the input molecule is not in Zmatrix coordinates", "No atoms found",
      [](Molecule_Desc_Type& w) { zmatrix_to_cartesian(w); },
      [&cell](Molecule_Desc_Type& w) { cartesian_to_fractional(w, cell); });
}

void spherical_to_fractional(Molecule_Desc_Type& molecule, const Cell_Type& cell, Molecule_Desc_Type* molecule_out) {
  two_steps(
      molecule, molecule_out, 'S', "Spherical_to_Fractional", "Spherical_to_Fractional",
      "the input molecule is not in Spherical coordinates", "No atoms are defined",
      [](Molecule_Desc_Type& w) { spherical_to_cartesian(w); },
      [&cell](Molecule_Desc_Type& w) { cartesian_to_fractional(w, cell); });
}

void zmatrix_to_spherical(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out) {
  two_steps(
      molecule, molecule_out, 'Z', "Zmatrix_to_Spherical", "Zmatrix_to_Spherical",
      "the input molecule is not in Zmatrix coordinates", "No atoms found",
      [](Molecule_Desc_Type& w) { zmatrix_to_cartesian(w); }, [](Molecule_Desc_Type& w) { cartesian_to_spherical(w); });
}

// For a molecule in the crystal the radius and angles refer to its centre and own axes, since the
// first step removes both centre and orientation.
void fractional_to_spherical(Molecule_Desc_Type& molecule, const Cell_Type& cell, Molecule_Desc_Type* molecule_out) {
  two_steps(
      molecule, molecule_out, 'F', "Fractional_to_Spherical", "Fractional_to_Spherical",
      "the input molecule is not in Fractional coordinates", "No atoms are defined",
      [&cell](Molecule_Desc_Type& w) { fractional_to_cartesian(w, cell); },
      [](Molecule_Desc_Type& w) { cartesian_to_spherical(w); });
}

void fractional_to_zmatrix(Molecule_Desc_Type& molecule, const Cell_Type& cell, Molecule_Desc_Type* molecule_out) {
  two_steps(
      molecule, molecule_out, 'F', "Fractional_to_Zmatrix", "Fractional_to_Zmatrix",
      "the input molecule is not in Fractional coordinates", "No atoms are defined",
      [&cell](Molecule_Desc_Type& w) { fractional_to_cartesian(w, cell); },
      [&cell](Molecule_Desc_Type& w) { cartesian_to_zmatrix(w, nullptr, &cell); });
}

// The cell is optional here and is passed on as the pointer received, null included; the first
// step does not need it.
void spherical_to_zmatrix(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out, const Cell_Type* cell) {
  // The kind checks report under "Spherical_to_ZMatrix", the failed steps
  // under "Spherical_to_Zmatrix".
  two_steps(
      molecule, molecule_out, 'S', "Spherical_to_ZMatrix", "Spherical_to_Zmatrix",
      "the input molecule is not in Spherical coordinates", "No atoms are defined",
      [](Molecule_Desc_Type& w) { spherical_to_cartesian(w); },
      [cell](Molecule_Desc_Type& w) { cartesian_to_zmatrix(w, nullptr, cell); });
}

}  // namespace klvr_molecules
