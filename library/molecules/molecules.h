// Molecules: the molecule record in Cartesian, fractional, spherical or
// Z-matrix coordinates with its set-up and copy rule (molecules.cpp), the
// molecular crystal and the chemical formulas (molecules_crystal.cpp), the
// internal coordinates and the orientation matrix (molecules_geometry.cpp),
// the conversion driver (molecules_driver.cpp), the listings
// (molecules_listing.cpp), the molecule-block and free-atom readers
// (molecules_readers.cpp), the connectivity (molecules_connectivity.cpp),
// the coordinate conversions and reference frames.
//
// All reals are single precision. Per-atom arrays are rt::Array1 indexed
// from 1 by atom number; a 3 x n array is an Array1 of rt::Vec3 (atom k's
// vector at (k), component i at (k)(i)). The fixed arrays of six tensor
// components are std::array indexed from 0 (component k at [k - 1]).
//
// Error state: err_molecules / err_molecules_mess (150 characters). Only
// the readers and fix_reference clear it on entry; every other routine sets
// it on failure and tests it after the calls it makes, but never clears it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/atoms/atom_lists.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_molecules {

using Vec3f = rt::Vec3<float>;
using Vec3i = rt::Vec3<int32_t>;
using Mat3f = rt::Mat3<float>;
using Mat3i = rt::Mat3<int32_t>;
using klvr_atom_lists::Atom_Site_List_Type;
using klvr_atom_lists::Atom_Site_Type;
using klvr_crystal_metrics::Cell_Type;
using klvr_crystallographic_symmetry::Spg_Type;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// A molecule: a fixed part (name, kinds, placement, TLS tensors, every
// refinable value with its multiplier and code number) and seventeen
// per-atom arrays. Either all per-atom arrays hold n_atoms entries, or none
// is allocated and n_atoms is 0.
//
// Copying one record into another (copy assignment) copies the fixed part
// and every per-atom array with its bounds; an array absent in the source
// is absent in the target. The two records share nothing afterwards.
//
// The structure-file readers' names: orientation is orient_angles,
// rotation_kind is angles_type.
struct Molecule_Desc_Type {
  rt::FixedText<80> molecule_name;
  int32_t n_atoms = 0;
  bool in_crystal = false;            // centre, orient_angles and euler_matrix are meaningful
  bool euler_matrix_set = false;      // euler_matrix was built from orient_angles
  bool connectivity_set = false;      // atom_conn holds a valid connectivity
  rt::FixedText<1> angles_type;       // "E" Euler angles, any other letter polar angles
  rt::FixedText<1> coordinates_type;  // "C", "F", "S" or "Z"
  rt::FixedText<3> tls_type;          // "T", "L", "S" in positions 1-3 when given
  Vec3f centre;                       // fractional
  Vec3f centre_mult;
  Vec3i centre_code;
  Vec3f orient_angles;  // degrees
  Vec3f orient_mult;
  Vec3i orient_code;
  std::array<float, 6> t_tensor{};  // T11, T22, T33, T12, T13, T23
  std::array<float, 6> t_mult{};
  std::array<int32_t, 6> t_code{};
  std::array<float, 6> l_tensor{};  // L11, L22, L33, L12, L13, L23
  std::array<float, 6> l_mult{};
  std::array<int32_t, 6> l_code{};
  Mat3f s_tensor;
  Mat3f s_mult;
  Mat3i s_code;
  Mat3f euler_matrix;  // orientation matrix from orient_angles
  // Per-atom arrays, 1..n_atoms.
  rt::Array1<rt::FixedText<6>> atom_name;
  rt::Array1<rt::FixedText<4>> atom_symbol;
  rt::Array1<int32_t> atom_z;
  rt::Array1<std::array<int32_t, 2>> atom_int_pair;
  rt::Array1<Vec3f> atom_coor;
  rt::Array1<Vec3f> atom_coor_mult;
  rt::Array1<Vec3i> atom_coor_code;
  rt::Array1<float> atom_biso;
  rt::Array1<float> atom_biso_mult;
  rt::Array1<int32_t> atom_biso_code;
  rt::Array1<float> atom_occ;
  rt::Array1<float> atom_occ_mult;
  rt::Array1<int32_t> atom_occ_code;
  rt::Array1<int32_t> atom_aux_count;
  rt::Array1<std::array<int32_t, 10>> atom_aux_list;
  rt::Array1<std::array<float, 10>> atom_aux_values;
  rt::Array1<Vec3i> atom_conn;  // N1, N2, N3
};

// A crystal of free atoms and molecules. The structure-file readers' names:
// n_free_atoms is n_free, n_molecules is n_mol.
struct Molecular_Crystal_Type {
  int32_t n_free = 0;
  int32_t n_mol = 0;
  int32_t n_extra1 = 0;  // two further counts, set by no routine here
  int32_t n_extra2 = 0;
  Cell_Type cell;
  Spg_Type spg;
  rt::Array1<Atom_Site_Type> free_atoms;     // 1..n_free
  rt::Array1<Molecule_Desc_Type> molecules;  // 1..n_mol
};

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

inline bool err_molecules = false;
inline std::string err_molecules_mess = rt::blank_error_message();

// Clears the error state.
void init_err_molecules();

// Empties the record (blank texts, every number 0, no arrays) and, for a
// positive count, allocates every per-atom array for n atoms (blank names
// and symbols, zeros).
void set_up_molecule(Molecule_Desc_Type& molecule, std::optional<int32_t> n = std::nullopt);

// --- record, crystal, formulas, geometry, driver, listings, readers, connectivity ---

// The crystal as one atom list in fractional coordinates: the free atoms,
// then the atoms of every placed molecule. The list counts the atoms of
// every molecule, placed or not; unplaced molecules leave default atoms at
// its end. Stops at the first molecule whose conversion fails.
void molecular_crystal_to_atom_list(const Molecular_Crystal_Type& crystal, Atom_Site_List_Type& list);

// Chemical formula ("H12C6O6": elements in the order of the element table,
// every count written) and formula weight. Symbols that match no element
// are left out. The formula's size is its declared length.
void formula_from_atom_list(const Atom_Site_List_Type& list, std::string& formula, float* weight = nullptr);
void formula_from_molecular_crystal(const Molecular_Crystal_Type& crystal, std::string& formula,
                                    float* weight = nullptr);
void formula_from_molecule(const Molecule_Desc_Type& molecule, std::string& formula, float* weight = nullptr);

// Orientation matrix Rz(phi) Ry(theta) Rz(chi). Mode "E" (first character,
// upper case only): Euler angles, phi = a1 + 90, theta = a2, chi = a3 - 90;
// any other mode: polar angles phi = a1, theta = a2, chi = a3. Degrees.
void orientation_matrix_from_angles(std::string_view mode, float a1, float a2, float a3, Mat3f& m);

// The point x bonded to p1 at distance d, bond angle x-p1-p2 theta and
// torsion x-p1-p2-p3 phi (internal = (d, theta, phi), degrees). A torsion
// outside (-180, 180] is first reduced into it.
void position_from_internal(const Vec3f& internal, Vec3f& x, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3);
// Distance a-b, bond angle a-b-c and torsion a-b-c-d in (-180, 180].
void internal_from_positions(Vec3f& internal, const Vec3f& a, const Vec3f& b, const Vec3f& c, const Vec3f& d);

// The molecule as an atom list in the requested kind of coordinates ("F"
// when absent; first non-blank character, upper-case letters C, F, S, Z
// only), converting a private copy. A conversion into or out of fractional
// coordinates needs the cell. The molecule is never changed.
void molecule_to_atom_list(const Molecule_Desc_Type& molecule, Atom_Site_List_Type& list,
                           std::optional<std::string_view> kind = std::nullopt, const Cell_Type* cell = nullptr);

// Reports on a unit (6 when absent).
void list_molecule(const Molecule_Desc_Type& molecule, std::optional<int32_t> unit = std::nullopt);
void list_free_atoms(rt::View1<const Atom_Site_Type> atoms, int32_t n, std::optional<int32_t> unit = std::nullopt);
void list_molecular_crystal(const Molecular_Crystal_Type& crystal, std::optional<int32_t> unit = std::nullopt);

// One MOLE or MOLEX block, read from an open input unit (from its current
// position) or from lines in memory (from line_no to last_line; line_no
// returns the last line read, last_line + 1 when the lines ran out). Clear
// the error state on entry. Z-matrix torsions are folded once into
// [-180, 180]. An atom value its listing cannot hold (a Biso or occupancy
// beyond F9.5, an N1-N3 that is no atom number of the molecule) is refused
// with its line: for a unit, *line_no is the number of the unit's lines
// read before the call, counted on by the reader (without it the message
// names no line).
void molecule_from_unit(int32_t unit, Molecule_Desc_Type& molecule, int32_t* line_no = nullptr);
void molecule_from_lines(rt::View1<const std::string> lines, int32_t& line_no, int32_t last_line,
                         Molecule_Desc_Type& molecule);

// Free atoms of an ATOM block read from an open input unit into atoms (from
// element 1); count is the number on the ATOM line. A count above the size
// of atoms is refused with a message.
void free_atoms_from_unit(int32_t unit, rt::View1<Atom_Site_Type> atoms, int32_t& count);

// Z-matrix references N1, N2, N3 of a Cartesian molecule from its bonds
// (pairs at dmin..dmax, default 0.6 and 3.0, never two hydrogens). Atoms
// are renumbered when some atom has no bonded atom before it.
void connectivity(Molecule_Desc_Type& molecule, std::optional<float> dmin = std::nullopt,
                  std::optional<float> dmax = std::nullopt);

// Molecule blocks of keyword files. These are structure-file readers: they
// report through klvr_structure_files::structure_files_error and _message.
// All MOLE / MOLEX blocks of the lines (with the XYZ_FRAME line that may
// follow each) into crystal.molecules; crystal.cell must be set.
void read_molecule_blocks(rt::View1<const std::string> lines, int32_t n_lines, Molecular_Crystal_Type& crystal);
// A structure file as a molecular crystal: cell, group and free atoms, and
// for keyword files the molecule blocks. Arguments as read_structure_file.
void read_molecular_crystal_file(std::string_view file_name, Molecular_Crystal_Type& crystal,
                                 std::optional<std::string_view> mode = std::nullopt,
                                 std::optional<int32_t> phase = std::nullopt,
                                 klvr_structure_files::Job_Description_Type* job = nullptr,
                                 klvr_structure_files::File_Lines_Type* file_lines = nullptr,
                                 std::optional<std::string_view> frame = std::nullopt);

// --- coordinate conversions and frames ---

// Conversions between the kinds of coordinates. Each takes the molecule
// first and an optional output record last (a record other than the
// molecule: it is emptied on entry, before any check). With the output
// given the molecule is left as it was; without it the molecule is
// replaced by the result. The source kind must match the upper-case letter
// exactly. Failures set err_molecules with a message; none of them clears
// the error state (fix_reference, which fix_orient_cartesian and the
// conversion of an unplaced fractional molecule reach, clears it). After a
// failure the molecule is unchanged (but for the connectivity that
// cartesian_to_zmatrix completes first) and a given output is empty.
// Composites run two conversions on one working copy and report a failed
// step as "Intermediate procedure fail (I)!" or "(II)!".
//
// Z-matrix torsions outside (-180, 180] are reduced into it before an atom
// is placed; an atom whose references lie on one line is placed on that
// line when its bond angle is 0 or 180 and refused otherwise.
void zmatrix_to_cartesian(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out = nullptr);
// Needs in_crystal: atoms rotated by the orientation matrix, carried into
// the cell and shifted by the centre.
void cartesian_to_fractional(Molecule_Desc_Type& molecule, const Cell_Type& cell,
                             Molecule_Desc_Type* molecule_out = nullptr);
void cartesian_to_spherical(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out = nullptr);
void spherical_to_cartesian(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out = nullptr);
// Placed molecule: coordinates about the centre in the molecule's frame.
// Otherwise absolute Cartesian positions put into the frame of atoms 1, 2
// and 3 (fix_orient_cartesian); atoms 1 and 2 at one point fail.
void fractional_to_cartesian(Molecule_Desc_Type& molecule, const Cell_Type& cell,
                             Molecule_Desc_Type* molecule_out = nullptr);
void zmatrix_to_fractional(Molecule_Desc_Type& molecule, const Cell_Type& cell,
                           Molecule_Desc_Type* molecule_out = nullptr);
void spherical_to_fractional(Molecule_Desc_Type& molecule, const Cell_Type& cell,
                             Molecule_Desc_Type* molecule_out = nullptr);
void zmatrix_to_spherical(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out = nullptr);
void fractional_to_spherical(Molecule_Desc_Type& molecule, const Cell_Type& cell,
                             Molecule_Desc_Type* molecule_out = nullptr);
void fractional_to_zmatrix(Molecule_Desc_Type& molecule, const Cell_Type& cell,
                           Molecule_Desc_Type* molecule_out = nullptr);
void spherical_to_zmatrix(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out = nullptr,
                          const Cell_Type* cell = nullptr);
// Needs at least three atoms; works out the connectivity first when it is
// not set (dmin, dmax as connectivity). A placed molecule gets the
// orientation matrix E F of the Z-matrix's frame F, angles of its own kind
// and, with a cell, atom 1's place as centre; without a cell atom 1 must be
// at the origin.
void cartesian_to_zmatrix(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out = nullptr,
                          const Cell_Type* cell = nullptr, std::optional<float> dmin = std::nullopt,
                          std::optional<float> dmax = std::nullopt);

// Cartesian coordinates in the frame of three atoms (positions 1, 2, 3 when
// absent): the origin atom at (0, 0, 0), the x-axis atom on +x, the plane
// atom in the xy plane with y > 0. The atoms are first re-ordered by
// fix_reference. When the plane atom lies on the line of the first two,
// the first later atom off the line fixes the plane (a fixed direction when
// none does). axes_matrix: columns the new axes in the old ones.
void fix_orient_cartesian(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out = nullptr,
                          std::optional<int32_t> origin_atom = std::nullopt,
                          std::optional<int32_t> xaxis_atom = std::nullopt,
                          std::optional<int32_t> xyplane_atom = std::nullopt, Mat3f* axes_matrix = nullptr);
// Re-orders the atoms so that the three given positions (default 1, 2, 3)
// become atoms 1, 2 and 3, the others following in their order; with the
// connectivity set every reference follows its atom (0 stays 0). Clears the
// error state on entry; a position that calls for a move must lie in
// 1..n_atoms.
void fix_reference(Molecule_Desc_Type& molecule, Molecule_Desc_Type* molecule_out = nullptr,
                   std::optional<int32_t> origin_atom = std::nullopt, std::optional<int32_t> xaxis_atom = std::nullopt,
                   std::optional<int32_t> xyplane_atom = std::nullopt);
// Frame of atoms given relative to atom 1 (a(1) at the origin, n atoms,
// n >= 2): columns e1 towards atom 2, e2, e3 as fix_orient_cartesian
// builds them. False when atoms 1 and 2 are at one point.
bool reference_frame(rt::View1<const Vec3f> a, int32_t n, Mat3f& f);

}  // namespace klvr_molecules
