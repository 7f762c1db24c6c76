// The working step of Corpex: each molecule with a frame is placed at the
// frame's origin with the frame's orientation and converted into its four
// forms; each molecule without one is converted from the kind it was given
// in to Cartesian and Z-matrix coordinates and listed only.
#include <cmath>
#include <string>

#include "library/geometry/distances_angles.h"
#include "platform/runtime/field_limits.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/units.h"
#include "programs/corpex/corpex.h"

namespace corpex {

namespace {

namespace mo = klvr_molecules;
namespace cm = klvr_crystal_metrics;

void list(const Molecule_Desc_Type& m) { mo::list_molecule(m, output_unit); }

// The error of molecule k, in the output file and on the console.
void molecule_error(int k, const std::string& message) {
  const std::string head = rt::format_text("(a,i2)", rt::OutList(" => ERROR for Molecule #", k));
  const int u = output_unit;
  rt::write_record(u, "");
  rt::write_record(u, head);
  rt::write_record(u, "   " + message);
  rt::write_record(u, "");
  rt::write_record(console_unit, "");
  rt::write_record(console_unit, head);
  rt::write_record(console_unit, "    " + message);
  rt::write_record(console_unit, "");
}

// A molecule without a frame: its Cartesian and Z-matrix forms from the
// kind it was given in, listed after it. A form whose conversion fails is
// named in the ERROR lines and left out of the listing.
void without_frame(int k) {
  Molecule_Desc_Type& mol = molecules(k);
  rt::list_write(console_unit, rt::OutList(" => No XYZ_Frame instruction has been given for molecule #", k));
  rt::list_write(console_unit, rt::OutList(" => Transformation to Z-matrix of molecule #", k));
  mol_frac = mol;
  mo::init_err_molecules();
  std::string failed;
  auto converted = [&failed]() {
    if (!mo::err_molecules) return true;
    if (failed.empty()) failed = std::string(rt::trim(mo::err_molecules_mess));
    mo::init_err_molecules();
    return false;
  };
  bool cart_ok = true, zmat_ok = true;
  switch (mol.coordinates_type[0]) {
    case 'F':
      mo::fractional_to_cartesian(mol, cell, &mol_cart);
      cart_ok = converted();
      mo::fractional_to_zmatrix(mol, cell, &mol_zmat);
      zmat_ok = converted();
      break;
    case 'C':
      mo::set_up_molecule(mol_cart, mol.n_atoms);
      mol_cart = mol;
      mo::cartesian_to_zmatrix(mol, &mol_zmat, &cell);
      zmat_ok = converted();
      break;
    case 'S':
      mo::spherical_to_cartesian(mol, &mol_cart);
      cart_ok = converted();
      mo::spherical_to_zmatrix(mol, &mol_zmat, &cell);
      zmat_ok = converted();
      break;
    default:  // Z
      mo::zmatrix_to_cartesian(mol, &mol_cart);
      cart_ok = converted();
      mo::set_up_molecule(mol_zmat, mol.n_atoms);
      mol_zmat = mol;
      break;
  }
  if (!failed.empty()) molecule_error(k, failed);
  list(mol_frac);
  if (cart_ok) list(mol_cart);
  if (zmat_ok) list(mol_zmat);
}

// The output writes the points of a frame in F10.5 ("Input Points") and
// the third, the molecule's centre, in F9.5 in its rigid-body blocks: the
// failure for points those fields cannot hold, which they wrote as stars
// (empty when they fit).
std::string unlisted_frame_point(int k) {
  const Vec3f* points[] = {&frame_p1(k), &frame_p2(k), &frame_p3(k)};
  for (int p = 1; p <= 3; ++p) {
    const int w = p < 3 ? 10 : 9;
    for (int j = 1; j <= 3; ++j) {
      if (rt::fixed_field_holds((*points[p - 1])(j), w, 5)) continue;
      return "The coordinate " + std::to_string(j) + " of point " + std::to_string(p) + " of XYZ_FRAME lies outside " +
             rt::fixed_field_range(w, 5) + " (its listing field) (file " + std::string(rt::trim(input_file)) +
             ", line " + std::to_string(frame_line[static_cast<std::size_t>(k - 1)]) +
             "): the molecule is not converted";
    }
  }
  return {};
}

void with_frame(int k) {
  Molecule_Desc_Type& mol = molecules(k);
  const int u = output_unit;
  float phi = 0.0f, theta = 0.0f, chi = 0.0f;
  klvr_distances_angles::euler_angles_from_three_atoms(frame_p1(k), frame_p2(k), frame_p3(k), cell.Cr_Orth_cel, phi,
                                                       theta, chi, &frame_matrix, "D");
  // Points so far out that their Cartesian form overflows give no
  // orientation: the molecule is named and left out.
  bool finite = std::isfinite(phi) && std::isfinite(theta) && std::isfinite(chi);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) finite = finite && std::isfinite(frame_matrix(r, c));
  if (!finite) {
    molecule_error(k, "The points of XYZ_FRAME give no orientation: the molecule is not converted");
    return;
  }
  if (const std::string unlisted = unlisted_frame_point(k); !unlisted.empty()) {
    molecule_error(k, unlisted);
    return;
  }
  rt::write_record(u, "");
  rt::write_formatted(u, "(a,i2)", rt::OutList(" => INPUT MOLECULE #", k));
  rt::write_record(u, "  Conversion of Fractional coordinates to internal coordinates given P1,P2,P3");
  rt::write_record(u, "  z//P1-P3, x within the plane (P1-P3,P2-P3), y completes the direct frame ");
  rt::write_record(u, "");
  rt::write_record(u,
                   " => Euler Matrix (get_euler_from_fract)                      Input Points                      "
                   "Fractional to Cartesian");
  const Vec3f* points[] = {&frame_p1(k), &frame_p2(k), &frame_p3(k)};
  for (int r = 1; r <= 3; ++r) {
    const Vec3f& p = *points[r - 1];
    // Cartesian rows of an edge of ten thousand Angstrom and more by their
    // exponent in their columns.
    rt::write_fitted(u, "(10x,3f10.5,10x,3f10.5,10x,3f10.5)",
                     rt::OutList(frame_matrix(r, 1), frame_matrix(r, 2), frame_matrix(r, 3), p(1), p(2), p(3),
                                 cell.Cr_Orth_cel(r, 1), cell.Cr_Orth_cel(r, 2), cell.Cr_Orth_cel(r, 3)));
  }
  // The molecule at the frame's origin P3, turned by the frame.
  mol.centre = frame_p3(k);
  mol.orient_angles = Vec3f(phi, theta, chi);
  mo::orientation_matrix_from_angles(mol.angles_type.view(), phi, theta, chi, mol.euler_matrix);
  frame_matrix = mol.euler_matrix;
  // Placed: centre, angles and matrix are meaningful.
  mol.euler_matrix_set = true;
  mol.in_crystal = true;
  list(mol);

  int32_t& code = failure_code(k);
  code = 0;
  mo::init_err_molecules();
  auto check = [&](int32_t form) {
    if (mo::err_molecules) code = form;
  };
  switch (mol.coordinates_type[0]) {
    case 'F':
      mo::set_up_molecule(mol_frac, mol.n_atoms);
      mol_frac = mol;
      mo::fractional_to_spherical(mol, cell, &mol_sph);
      check(2);
      mo::spherical_to_cartesian(mol_sph, &mol_cart);
      check(3);
      mo::fractional_to_zmatrix(mol, cell, &mol_zmat);
      check(4);
      break;
    case 'C':
      mo::set_up_molecule(mol_cart, mol.n_atoms);
      mol_cart = mol;
      mo::cartesian_to_spherical(mol, &mol_sph);
      check(2);
      mo::cartesian_to_fractional(mol, cell, &mol_frac);
      check(1);
      mo::cartesian_to_zmatrix(mol, &mol_zmat);
      check(4);
      break;
    case 'S':
      mo::set_up_molecule(mol_sph, mol.n_atoms);
      mol_sph = mol;
      mo::spherical_to_fractional(mol, cell, &mol_frac);
      check(1);
      mo::spherical_to_cartesian(mol, &mol_cart);
      check(3);
      mo::spherical_to_zmatrix(mol, &mol_zmat);
      check(4);
      break;
    default:  // Z
      mo::set_up_molecule(mol_zmat, mol.n_atoms);
      mol_zmat = mol;
      mo::zmatrix_to_spherical(mol, &mol_sph);
      check(2);
      mo::zmatrix_to_fractional(mol, cell, &mol_frac);
      check(1);
      mo::zmatrix_to_cartesian(mol, &mol_cart);
      check(3);
      break;
  }
  if (mo::err_molecules) molecule_error(k, std::string(rt::trim(mo::err_molecules_mess)));
  rt::write_record(u, "");
  rt::write_formatted(u, "(a,i2)", rt::OutList(" => OUTPUT MOLECULE #", k));
  if (code != 2) list(mol_sph);
  if (code != 1) list(mol_frac);
  if (code != 3) list(mol_cart);
  if (code != 4) list(mol_zmat);
  write_rigid_body_blocks(k, code);
}

}  // namespace

// Coordinates of a molecule that its conversion keeps finite: a position
// of 1e38 gave distances of Infinity in the listing and the blocks.
constexpr float max_coordinate = 1.0e6f;

bool coordinates_usable(int k) {
  const Molecule_Desc_Type& mol = molecules(k);
  for (int i = 1; i <= mol.n_atoms; ++i)
    for (int c = 1; c <= 3; ++c)
      if (!(std::fabs(mol.atom_coor(i)(c)) <= max_coordinate)) {
        molecule_error(k, "The coordinates of atom " + std::string(rt::trim(mol.atom_name(i).view())) +
                              " are beyond 1e6 or no finite number: the molecule is not converted");
        return false;
      }
  return true;
}

void convert_molecules() {
  if (cell_given) cm::write_crystal_cell(cell, output_unit);
  for (int k = 1; k <= n_molecules; ++k) {
    if (!coordinates_usable(k)) continue;
    if (frame_given[k - 1]) with_frame(k);
    else
      without_frame(k);
  }
}

}  // namespace corpex
