// Distances, angles, coordination, restraints and orientation angles.
//
// - distances_angles.cpp: the error state, torsions, angles between
//   vectors, reductions of angles and coordinates, distances in a cell, in
//   Cartesian and in spherical coordinates, rotation matrices about the axes
//   and from Euler angles.
// - distances_angles_orient.cpp: Euler and four-circle angles of orthogonal
//   matrices, the frame of three atoms, the rotation of one vector onto
//   another, the axis and angle of a rotation.
// - distances_angles_tables.cpp: the contact table of the atoms of a cell,
//   the distance listing through the symmetry operators, the neighbour
//   record filled or refreshed without listing.
// - distances_angles_points.cpp: point lists, their orbits and their
//   transformation to a new cell.
// - distances_angles_neighbours.cpp: the neighbour record and the
//   distance-angle listing.
// - distances_angles_restraints.cpp: distances with standard deviations,
//   the restraints file and the CIF geometry loops.
//
// Every real is single precision. Matrices are rt::Mat3 (M(i, j), i the
// row, column-major); rotations are active and right-handed. An optional
// angle mode counts by its first character: "D" or "d" degrees, anything
// else radians.
//
// Error state: geometry_error / geometry_message (150 characters).
// init_err_geometry clears it; the listings (p1_dist,
// distance_angle_listing, write_restraints_file) clear it on entry; every
// other routine only sets it.
//
// Translations: every search takes, per image, the whole lattice
// translations that can bring it within dmax of the central atom (from the
// plane spacings), in ascending order; oblique cells and positions outside
// the cell lose no neighbours.
//
// Centrosymmetric groups: the searches that walk the reduced operators
// (distance_angle_listing, symmetry_distance_listing) take the operators
// combined with the inversion as well whenever the group is
// centrosymmetric, wherever its inversion centre lies (centre_code 0 or 2).
//
// Field names of other records as the descriptions of this module spell
// them: Cell_Type cell = lengths, rcell = rlengths, cell_std =
// lengths_sigma, ang_std = angles_sigma; Spg_Type n_reduced_ops =
// reduced_count, centric = centre_code, n_centring = centring_count,
// lattice_type = lattice_letter; Atom_Site_Type xyz = coords, xyz_std =
// coords_sigma; the atoms of a cell (Cell_Atom_List) are
// klvr_atom_lists::Atoms_In_Cell_Type with n_contacts = n_neighbours,
// contact_atom = neighbour_index, contact_dist = neighbour_distance,
// contact_trans = neighbour_translation, n_distinct = n_distinct_distances,
// distinct_dist = distinct_distances, distinct_key = distinct_distance_keys.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_distances_angles {

using Vec3f = rt::Vec3<float>;
using Vec3i = rt::Vec3<int32_t>;
using Mat3f = rt::Mat3<float>;
using klvr_atom_lists::Atom_Site_List_Type;
using klvr_atom_lists::Atoms_In_Cell_Type;
using klvr_crystal_metrics::Cell_Type;
using klvr_crystallographic_symmetry::Spg_Type;

// ---------------------------------------------------------------------------
// Records and module state
// ---------------------------------------------------------------------------

// Every atom's neighbours found by the last search. Column i of the
// two-dimensional arrays belongs to atom i of the atom list; entries
// 1 .. n_neighbours(i) are valid, in the order the search found them.
struct Atom_Neighbours_Type {
  int32_t n_atoms = 0;                   // atoms the arrays are sized for
  int32_t max_neighbours = 0;            // capacity per atom
  rt::Array1<int32_t> n_neighbours;      // [n_atoms]
  rt::Array2<int32_t> neighbour_atom;    // max_neighbours x n_atoms: atom whose image it is
  rt::Array2<int32_t> neighbour_op;      // operator that made the image (0 from distance_angle_listing)
  rt::Array2<float> neighbour_dist;      // distance (angstrom)
  rt::Array2<float> neighbour_dist_std;  // its standard deviation (write_restraints_file only)
  rt::Array2<Vec3f> neighbour_trans;     // translation added to the operator image (fractional)
};

// A light atom list: named points with fractional coordinates and one
// integer each. The three arrays have the same extent; entries
// 1 .. n_points are in use.
struct Point_List {
  int32_t n_points = 0;
  rt::Array1<rt::FixedText<12>> names;
  rt::Array1<int32_t> p;  // orbit number after set_point_list_orbits
  rt::Array1<Vec3f> x;    // fractional coordinates
};

// Derivatives of Cr_Orth_cel with respect to a, b, c, alpha, beta, gamma
// (angles in radians), [k - 1] for parameter k.
using Orth_Derivatives = std::array<Mat3f, 6>;

inline bool geometry_error = false;
inline std::string geometry_message = rt::blank_error_message();

// The neighbour record of the last search (owned by the module).
inline Atom_Neighbours_Type atom_neighbours;

// Flag false, message blank.
void init_err_geometry();

// ---------------------------------------------------------------------------
// Torsions, angles, distances and rotation matrices
// ---------------------------------------------------------------------------

// Signed torsion p1-p2-p3-p4 in degrees, in [-180, 180], with the sign
// opposite to the IUPAC convention (a planar trans chain gives -180); 0 when
// a plane normal is shorter than 1e-5.
float torsion_from_points(const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, const Vec3f& p4);
// The same from the bond vectors b1 = p2 - p1, b2 = p3 - p2, b3 = p4 - p3.
float torsion_from_vectors(const Vec3f& b1, const Vec3f& b2, const Vec3f& b3);

// Angle in radians reduced to (-pi, pi] (for angles from -6 pi upward).
float reduce_angle_mpi_pi(float a);
// The same element by element.
rt::Array1<float> reduce_angle_mpi_pi(rt::View1<const float> a);

// Angle between u and v (equal lengths) in degrees, in [0, 180]; with g the
// metric (n x n). 0 when a norm is below 1e-5.
float angle_between_vectors(rt::View1<const int32_t> u, rt::View1<const int32_t> v);
float angle_between_vectors(rt::View1<const int32_t> u, rt::View1<const int32_t> v, rt::View2<const float> g);
float angle_between_vectors(rt::View1<const float> u, rt::View1<const float> v);
float angle_between_vectors(rt::View1<const float> u, rt::View1<const float> v, rt::View2<const float> g);

// x reduced to [0, 1) (for x >= -10).
float reduce_to_unit_interval(float x);

// |Cr_Orth_cel (x2 - x1)| of two fractional positions.
float distance_in_cell(const Vec3f& x1, const Vec3f& x2, const Cell_Type& cell);
// Distance of two points: mode absent, "C"/"c" Cartesian; "S"/"s" spherical
// (r, theta, phi), angles in degrees; any other mode 0.
float point_distance(const Vec3f& p1, const Vec3f& p2, std::optional<std::string_view> mode = std::nullopt);

// Rz(phi) Ry(theta) Rz(chi).
Mat3f euler_rotation_matrix(float phi, float theta, float chi, std::optional<std::string_view> mode = std::nullopt);
Mat3f rotation_matrix_x(float angle, std::optional<std::string_view> mode = std::nullopt);
Mat3f rotation_matrix_y(float angle, std::optional<std::string_view> mode = std::nullopt);
Mat3f rotation_matrix_z(float angle, std::optional<std::string_view> mode = std::nullopt);
// m = Rx(a1) Ry(a2) Rz(a3), angles in degrees.
void xyz_rotation_matrix(const Vec3f& angles, Mat3f& m);

// ---------------------------------------------------------------------------
// Orientation angles and rotations between frames
// ---------------------------------------------------------------------------

// Euler angles with m = Rz(phi) Ry(theta) Rz(chi). A matrix that is not
// orthogonal (sum of |m^T m - I| above 5e-5) sets the error state and leaves
// the outputs untouched.
void get_phithechi(const Mat3f& m, float& phi, float& theta, float& chi,
                   std::optional<std::string_view> mode = std::nullopt);
// Four-circle angles with m = Omega Chi Phi; failure as get_phithechi.
void get_omegachiphi(const Mat3f& m, float& omega, float& chi, float& phi,
                     std::optional<std::string_view> mode = std::nullopt);
// Frame of three atoms (fractional x1, x2, x3; orth the Cr_Orth_cel of the
// cell): columns e1, e2, e3 with e3 from atom 3 to atom 1 and e2 normal to
// the plane; its Euler angles. Collinear or coincident atoms set the error
// state, leave the angles untouched and the frame (when given) the identity.
void euler_angles_from_three_atoms(const Vec3f& x1, const Vec3f& x2, const Vec3f& x3, const Mat3f& orth, float& phi,
                                   float& theta, float& chi, Mat3f* frame = nullptr,
                                   std::optional<std::string_view> mode = std::nullopt);
// Rotation that turns the direction of v onto that of u; axis (v x u, not
// normalised) and angle (degrees) when given, zero for parallel vectors.
void rotation_v_onto_u(const Vec3f& v, const Vec3f& u, Mat3f& r, Vec3f* axis = nullptr, float* angle = nullptr);
// Rotation angle (degrees) and an unnormalised axis (-2 sin(t) n for a
// rotation by t about n; special form for half turns).
void axis_angle_of_rotation(const Mat3f& m, Vec3f& axis, float& angle);

// ---------------------------------------------------------------------------
// Distance tables and neighbour searches without angles
// ---------------------------------------------------------------------------

// Contacts of the atoms of a whole cell (centring and lattice translations
// only) within dmax into the contact fields of atoms; prints them with the
// neighbouring matrix when unit is given and > 0. Clears the error state;
// more contacts than the limit, or than the record has room for, fail.
void p1_dist(float dmax, const Cell_Type& cell, const Spg_Type& spg, Atoms_In_Cell_Type& atoms,
             std::optional<int32_t> unit = std::nullopt);
// Distances around every atom of an asymmetric unit, listed on unit.
void symmetry_distance_listing(int32_t unit, float dmax, const Cell_Type& cell, const Spg_Type& spg,
                               const Atom_Site_List_Type& atoms);
// atom_neighbours (allocated by the caller with alloc_atom_neighbours for at
// least the atoms of the list) for atoms 1 .. n_atoms, through all
// operators. max_coor: room for accepted images per pair of atoms. A
// neighbour past max_neighbours (or an image past max_coor) sets the error
// state and stops the search.
void set_atom_neighbours(int32_t max_coor, float dmax, const Cell_Type& cell, const Spg_Type& spg,
                         const Atom_Site_List_Type& atoms);
// Recomputes the neighbours of atom ia and of the atoms that were or are its
// neighbours (neighbour_trans and neighbour_dist_std kept).
void update_atom_neighbours(int32_t ia, int32_t max_coor, float dmax, const Cell_Type& cell, const Spg_Type& spg,
                            const Atom_Site_List_Type& atoms);

// ---------------------------------------------------------------------------
// Point lists
// ---------------------------------------------------------------------------

// n <= 0: status 1, nothing done. Otherwise arrays not yet allocated get n
// elements, every element is cleared, n_points = 0 and status 0 (non-zero
// when an array cannot be obtained).
void alloc_point_list(int32_t n, Point_List& list, int32_t& status);
// Frees the arrays; n_points is kept.
void free_point_list(Point_List& list);
// p = orbit number of every point under the group and its lattice, from 1 in
// order of first appearance.
void set_point_list_orbits(const Spg_Type& spg, Point_List& list);
// Every distinct point of list in the cell whose vectors are the rows of t
// (origin shift in old fractional coordinates), named "<name>_<n>".
// ifail 1 for a singular t (new_list untouched), else 0. new_list grows when
// its arrays are too small; a name is cut so that its suffix fits.
void transform_point_list(const Mat3f& t, const Vec3f& origin, const Point_List& list, Point_List& new_list,
                          int32_t& ifail);

// ---------------------------------------------------------------------------
// Neighbour record and distance-angle listing
// ---------------------------------------------------------------------------

// Capacity max(n n_ops, trunc((dmax/0.4)^3)); frees and reallocates
// atom_neighbours (all zero) for n atoms; max_coor receives the capacity.
void alloc_atom_neighbours(int32_t n, int32_t n_ops, float dmax, int32_t& max_coor);
void free_atom_neighbours();
// Fills atom_neighbours (neighbour_trans: centring vector + lattice
// translation; neighbour_op 0) and lists distances, and the angles of the
// neighbours within dangl when dangl > 0.001, on unit when given and > 0.
void distance_angle_listing(float dmax, float dangl, const Cell_Type& cell, const Spg_Type& spg,
                            const Atom_Site_List_Type& atoms, std::optional<int32_t> unit = std::nullopt);

// ---------------------------------------------------------------------------
// Distances with standard deviations, restraints file, CIF geometry loops
// ---------------------------------------------------------------------------

// d = |Cr_Orth_cel (x1 - x0)| and its standard deviation sd from the
// positional sigmas s0, s1 (fractional) and the cell sigmas; deriv from
// get_deriv_orth_cell in the cell's own frame (cell.frame_code).
void distance_with_sigma(const Cell_Type& cell, const Orth_Derivatives& deriv, const Vec3f& x0, const Vec3f& x1,
                         const Vec3f& s0, const Vec3f& s1, float& d, float& sd);
// Fills every field of atom_neighbours (neighbour_op: operator 1 ..
// multiplicity; neighbour_trans: integer lattice translation) and writes the
// listing (unit > 0), the restraints file (restraints_unit, opened on
// file_name or "KLVR_Restraints.rbdx", replaced) and the CIF geometry part
// (cif_unit, an open unit). The restraints file is written under the name
// with ".part" added and renamed when complete; after a failure (too many
// distances around one atom, a file that cannot be opened) the user's old
// file stays as it was and the unit is closed. The restraint, DFIX and AFIX
// lists keep 500 lines (a further new line replaces the last), the CIF loops
// 1500 bonds and 6000 angles; a list that overflows raises the error state
// once, and the search goes on.
void write_restraints_file(float dmax, float dangl, const Cell_Type& cell, const Spg_Type& spg,
                           const Atom_Site_List_Type& atoms, std::optional<int32_t> unit = std::nullopt,
                           std::optional<int32_t> restraints_unit = std::nullopt,
                           std::optional<int32_t> cif_unit = std::nullopt,
                           std::optional<std::string_view> file_name = std::nullopt);

}  // namespace klvr_distances_angles
