// Reference frames of three atoms: the re-ordering that brings them to
// positions 1, 2 and 3, and the Cartesian coordinates in their frame.
#include <cassert>
#include <cmath>

#include "library/math/math_3d.h"
#include "library/molecules/molecules.h"
#include "platform/runtime/quotient.h"

namespace klvr_molecules {

namespace {

using klvr_math_3d::cross_product_sp;
using klvr_math_3d::vec3_dot;
using klvr_math_3d::vec3_norm;
using klvr_math_3d::vec3_scale;

// Moves element s of a per-atom array to position t (s > t); the elements
// t .. s-1 shift one place up. An absent array is left alone.
template <class T>
void move_atom(rt::Array1<T>& a, int32_t s, int32_t t) {
  if (a.size() == 0) return;
  assert(s <= a.ubound() && t >= a.lbound());
  const T keep = a(s);
  for (int32_t p = s; p > t; --p) a(p) = a(p - 1);
  a(t) = keep;
}

void move_atom(Molecule_Desc_Type& w, int32_t s, int32_t t) {
  move_atom(w.atom_name, s, t);
  move_atom(w.atom_symbol, s, t);
  move_atom(w.atom_z, s, t);
  move_atom(w.atom_int_pair, s, t);
  move_atom(w.atom_coor, s, t);
  move_atom(w.atom_coor_mult, s, t);
  move_atom(w.atom_coor_code, s, t);
  move_atom(w.atom_biso, s, t);
  move_atom(w.atom_biso_mult, s, t);
  move_atom(w.atom_biso_code, s, t);
  move_atom(w.atom_occ, s, t);
  move_atom(w.atom_occ_mult, s, t);
  move_atom(w.atom_occ_code, s, t);
  move_atom(w.atom_aux_count, s, t);
  move_atom(w.atom_aux_list, s, t);
  move_atom(w.atom_aux_values, s, t);
  move_atom(w.atom_conn, s, t);
  if (!w.connectivity_set) return;
  // Every row follows the move; 0 (no reference) stays 0.
  for (int32_t k = w.atom_conn.lbound(); k <= w.atom_conn.ubound(); ++k)
    for (int i = 1; i <= 3; ++i) {
      int32_t& p = w.atom_conn(k)(i);
      if (p == s) p = t;
      else if (p >= t && p < s)
        p = p + 1;
    }
}

}  // namespace

void fix_reference(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out, std::optional<int32_t> origin_atom,
                   std::optional<int32_t> xaxis_atom, std::optional<int32_t> xyplane_atom) {
  assert(molecule_out != &molecule);
  if (molecule_out != nullptr) set_up_molecule(*molecule_out);
  int32_t o = origin_atom.value_or(1), x = xaxis_atom.value_or(2), p = xyplane_atom.value_or(3);
  init_err_molecules();
  if (o == x) {
    rt::set_error(err_molecules, err_molecules_mess, "The atom defining origin and X axis is the same");
    return;
  }
  if (o == p || x == p) {
    rt::set_error(err_molecules, err_molecules_mess,
                  "The atom defining the Plane XY is equal to the origin or that define the X axis");
    return;
  }
  // A position that calls for a move must name an atom of the molecule.
  const int32_t n = molecule.n_atoms;
  auto outside = [n](int32_t pos, int32_t home) { return pos != home && (pos < 1 || pos > n); };
  if (outside(o, 1) || outside(x, 2) || outside(p, 3)) {
    rt::set_error(err_molecules, err_molecules_mess,
                  "Error in Fix_Reference: a reference atom position lies outside the molecule");
    return;
  }
  Molecule_Desc_Type w = molecule;
  if (o != 1) {
    move_atom(w, o, 1);
    if (x < o) x = x + 1;
    if (p < o) p = p + 1;
  }
  if (x != 2) {
    move_atom(w, x, 2);
    if (p < x) p = p + 1;
  }
  if (p != 3) move_atom(w, p, 3);
  if (molecule_out != nullptr) {
    set_up_molecule(*molecule_out, w.n_atoms);
    if (molecule_out->n_atoms <= 0) {
      rt::set_error(err_molecules, err_molecules_mess,
                    "Error in Fix_Reference: The optional variable was not dimensioned!");
      return;
    }
    *molecule_out = w;
  } else {
    molecule = w;
  }
}

bool reference_frame(rt::View1<const Vec3f> a, int32_t n, Mat3f& f) {
  // a(1) at the origin; columns e1 (towards atom 2), e2, e3.
  const Vec3f a2 = a(2);
  const float d12 = vec3_norm(a2);
  if (!(d12 > 1.0e-6f)) return false;
  const Vec3f e1 = vec3_scale(a2, 1.0f / d12);
  // The plane: atom 3, or the first later atom off the line 1-2, or a
  // fixed direction (the axis least aligned with e1) when all lie on it.
  Vec3f w;
  bool found = false;
  for (int32_t k = 3; k <= n && !found; ++k) {
    w = cross_product_sp(e1, a(k));
    if (vec3_norm(w) > 1.0e-5f) found = true;
  }
  if (!found) {
    int ax = 1;
    for (int i = 2; i <= 3; ++i)
      if (std::fabs(e1(i)) < std::fabs(e1(ax))) ax = i;
    Vec3f axis(0.0f, 0.0f, 0.0f);
    axis(ax) = 1.0f;
    w = cross_product_sp(e1, axis);
  }
  const Vec3f e3 = vec3_scale(w, rt::quotient(1.0f, vec3_norm(w)));  // no division by a zero norm
  const Vec3f e2 = cross_product_sp(e3, e1);
  for (int i = 1; i <= 3; ++i) {
    f(i, 1) = e1(i);
    f(i, 2) = e2(i);
    f(i, 3) = e3(i);
  }
  return true;
}

void fix_orient_cartesian(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out,
                          std::optional<int32_t> origin_atom, std::optional<int32_t> xaxis_atom,
                          std::optional<int32_t> xyplane_atom, Mat3f* axes_matrix) {
  assert(molecule_out != &molecule);
  if (molecule_out != nullptr) set_up_molecule(*molecule_out);
  const int32_t o = origin_atom.value_or(1), x = xaxis_atom.value_or(2), p = xyplane_atom.value_or(3);
  Molecule_Desc_Type w;
  fix_reference(molecule, &w, o, x, p);
  if (err_molecules) return;
  const int32_t n = w.n_atoms;
  rt::Array1<Vec3f>& c = w.atom_coor;
  const Vec3f a1 = c(1);
  for (int32_t j = 2; j <= n; ++j)
    for (int i = 1; i <= 3; ++i) c(j)(i) = c(j)(i) - a1(i);
  c(1) = Vec3f(0.0f, 0.0f, 0.0f);
  if (n >= 2) {
    Mat3f f;
    if (!reference_frame(rt::View1<const Vec3f>(&c(1), n), n, f)) {
      rt::set_error(err_molecules, err_molecules_mess,
                    "Error in Fix_Orient_Cartesian: the atoms defining origin and X axis are at the same point");
      return;
    }
    if (axes_matrix != nullptr) *axes_matrix = f;
    for (int32_t j = 2; j <= n; ++j) {
      const Vec3f aj = c(j);
      for (int i = 1; i <= 3; ++i) c(j)(i) = f(1, i) * aj(1) + f(2, i) * aj(2) + f(3, i) * aj(3);
    }
  } else if (axes_matrix != nullptr) {
    *axes_matrix = Mat3f::identity();
  }
  if (molecule_out != nullptr) *molecule_out = w;
  else
    molecule = w;
}

}  // namespace klvr_molecules
