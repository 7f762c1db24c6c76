// The atom of the suite: the atom-site record and its counted list, their
// defaults, allocation, copy and binary form, the pair keys of atom labels
// (atom_lists.cpp); the expansion of a list by the symmetry operators and
// the merge of a list with density peaks (atom_lists_expand.cpp); the atoms
// of the unit cell with room for their neighbours (atom_lists_cell.cpp);
// the atom-list report with the principal axes of the displacement
// ellipsoids (atom_lists_report.cpp); the keyword structure-file writer
// (atom_lists_qzf.cpp).
//
// All reals are single precision. Fixed arrays of the records are
// std::array indexed from 0 (the six displacement values in the order 11,
// 22, 33, 12, 13, 23); coordinates are rt::Vec3 indexed from 1; the atom
// arrays of the lists are indexed from 1.
//
// Error state: atoms_error / atoms_error_message. init_err_atoms clears it;
// the routines here never clear it. It is raised only where a routine cannot
// do what is asked: an array that cannot be obtained, or a record or list
// too small for the entries a routine has to write (the routine then stops
// at the end of the array).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/ftext.h"

namespace klvr_atom_lists {

using Vec3f = rt::Vec3<float>;
using Vec3i = rt::Vec3<int32_t>;
using Mat3f = rt::Mat3<float>;
using Tensor6 = std::array<float, 6>;
using klvr_crystal_metrics::Cell_Type;
using klvr_crystallographic_symmetry::Spg_Type;

// ---------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------

// One atom site; the member initialisers are the default atom.
struct Atom_Site_Type {
  rt::FixedText<20> label;             // "Fe1", "O2_3": the text before the first "_" is the species
  rt::FixedText<2> element_symbol;     // chemical symbol
  rt::FixedText<4> scattering_symbol;  // scattering factor to use (element or ion)
  bool active = true;                  // takes part (the expansion skips inactive atoms)
  int32_t atomic_number = 0;           // Z
  int32_t site_multiplicity = 1;
  Vec3f coords;  // fractional x, y, z
  Vec3f coords_sigma;
  Vec3f coords_multiplier;  // refinement multipliers
  Vec3i coords_code;        // refinement codes
  float occupancy = 0.0f;
  float occupancy_sigma = 0.0f;
  float occupancy_multiplier = 0.0f;
  int32_t occupancy_code = 0;
  float b_iso = 0.0f;  // isotropic B (angstrom^2)
  float b_iso_sigma = 0.0f;
  float b_iso_multiplier = 0.0f;
  int32_t b_iso_code = 0;
  rt::FixedText<4> aniso_kind{"none"};     // "u_ij", "b_ij", "beta" or "none"
  rt::FixedText<5> thermal_kind{"isotr"};  // "isotr" or "aniso"
  Tensor6 aniso{};                         // 11, 22, 33, 12, 13, 23
  Tensor6 aniso_sigma{};
  float u_equivalent = 0.0f;  // equivalent isotropic U (angstrom^2)
  Tensor6 aniso_multiplier{};
  std::array<int32_t, 6> aniso_code{};
  float charge = 0.0f;                    // formal charge (valence)
  float moment = 0.0f;                    // magnetic moment
  std::array<int32_t, 5> calc_indices{};  // [0]: index in a species table (0: not found)
  int32_t n_work_values = 0;              // work_values in use
  std::array<float, 10> work_values{};
  rt::FixedText<40> info{"None"};  // free text
};

// A counted list of atoms. The list owns its array: empty before the first
// allocation; n_atoms equals its extent after the allocating routines,
// except where their failures or a count read as 0 or below say otherwise.
struct Atom_Site_List_Type {
  int32_t n_atoms = 0;
  rt::Array1<Atom_Site_Type> atoms;
};

// A magnetic atom: the atom-site fields from active to work_values, a
// shorter label, a blank info, and trailing blocks that the suite only
// allocates and clears.
struct Magnetic_Atom_Type {
  rt::FixedText<10> label;
  rt::FixedText<2> element_symbol;
  rt::FixedText<4> scattering_symbol;
  bool active = true;
  int32_t atomic_number = 0;
  int32_t site_multiplicity = 1;
  Vec3f coords;
  Vec3f coords_sigma;
  Vec3f coords_multiplier;
  Vec3i coords_code;
  float occupancy = 0.0f;
  float occupancy_sigma = 0.0f;
  float occupancy_multiplier = 0.0f;
  int32_t occupancy_code = 0;
  float b_iso = 0.0f;
  float b_iso_sigma = 0.0f;
  float b_iso_multiplier = 0.0f;
  int32_t b_iso_code = 0;
  rt::FixedText<4> aniso_kind{"none"};
  rt::FixedText<5> thermal_kind{"isotr"};
  Tensor6 aniso{};
  Tensor6 aniso_sigma{};
  float u_equivalent = 0.0f;
  Tensor6 aniso_multiplier{};
  std::array<int32_t, 6> aniso_code{};
  float charge = 0.0f;
  float moment = 0.0f;
  std::array<int32_t, 5> calc_indices{};
  int32_t n_work_values = 0;
  std::array<float, 10> work_values{};
  rt::FixedText<40> info;  // blank
  int32_t n_magnetic_terms = 0;
  std::array<float, 300> magnetic_terms{};
  std::array<std::array<float, 12>, 3> magnetic_vectors{};
  std::array<std::array<float, 144>, 3> magnetic_matrices{};  // 12 x 12, column-major
};

struct Magnetic_Atom_List_Type {
  int32_t n_atoms = 0;
  rt::Array1<Magnetic_Atom_Type> atoms;
};

// Every atom position of a unit cell, as parallel arrays (n positions, m
// neighbours each), with the neighbour part and the distinct distances that
// the distance calculations fill.
struct Atoms_In_Cell_Type {
  int32_t n_atoms = 0;                      // positions held
  rt::Array1<rt::FixedText<20>> labels;     // [n]
  rt::Array1<Vec3f> xyz;                    // [n] fractional coordinates
  rt::Array1<float> charge;                 // [n]
  rt::Array1<float> moment;                 // [n]
  rt::Array2<float> work_values;            // 10 x n
  rt::Array1<int32_t> n_neighbours;         // [n]
  rt::Array2<int32_t> neighbour_index;      // m x n
  rt::Array2<float> neighbour_distance;     // m x n
  rt::Array2<Vec3f> neighbour_translation;  // m x n lattice translations
  int32_t n_distinct_distances = 0;
  rt::Array1<float> distinct_distances;                  // [n m]
  rt::Array1<rt::FixedText<20>> distinct_distance_keys;  // [n m] pair keys
};

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

inline bool atoms_error = false;
inline std::string atoms_error_message = rt::blank_error_message();

// Flag false, message blank.
void init_err_atoms();

// ---------------------------------------------------------------------------
// Atoms and lists
// ---------------------------------------------------------------------------

// Bytes of one atom in the binary form of a list (after the 4 of the count).
inline constexpr std::size_t atom_record_bytes = 339;

// Every field to its default.
void init_atom_site(Atom_Site_Type& atom);
// n_atoms = n and a new array of max(n, 0) default atoms; error, when
// given, false, or true (with n_atoms 0 and no array) when the array cannot
// be obtained.
void alloc_atom_site_list(int32_t n, Atom_Site_List_Type& list, bool* error = nullptr);
// Frees the array; n_atoms is kept.
void free_atom_site_list(Atom_Site_List_Type& list);
// target becomes an independent copy of source (target's old array is
// freed; the two may be the same list).
void copy_atom_site_list(const Atom_Site_List_Type& source, Atom_Site_List_Type& target);
// u_equivalent = u_equiv(cell, aniso) for atoms 1 .. n_atoms, whatever the
// kinds say.
void set_atom_list_u_equiv(const Cell_Type& cell, Atom_Site_List_Type& list);

// Key of 8 characters of the unordered pair of species of two labels:
// characters 1 .. 4 from label1, 5 .. 8 from label2, each the text before
// the first "_" (the first four characters of a label without one). A
// species is cut to four characters.
std::string label_pair_key(std::string_view label1, std::string_view label2);
// The species of both labels (text before the first "_"; false when a label
// has none) are the two halves of key, in either order. A species is
// compared over its own length (cut to four characters), so a shorter
// species matches the start of a longer one and an empty one matches
// anything.
bool label_pair_match(std::string_view label1, std::string_view label2, std::string_view key);

// Encoding of one atom (339 bytes, little-endian, a logical -1 or 0).
std::array<unsigned char, atom_record_bytes> encode_atom_record(const Atom_Site_Type& atom);
void decode_atom_record(const std::array<unsigned char, atom_record_bytes>& bytes, Atom_Site_Type& atom);
// The binary form: one transfer of the count, then one per atom. On a stream
// unit: 4 + 339 n bytes.
void write_bin_atom_site_list(const Atom_Site_List_Type& list, int32_t unit);
// ok false when the count cannot be read (the list is kept), when the array
// cannot be obtained (n_atoms 0) or at the first atom that cannot be read
// (atoms read so far kept, the others default). A count of 0 keeps the old
// array; a negative count stays over an empty array.
void read_bin_atom_site_list(Atom_Site_List_Type& list, int32_t unit, bool& ok);

void init_magnetic_atom(Magnetic_Atom_Type& atom);
// n_atoms = n and max(n, 0) default magnetic atoms (n_atoms 0 and the error
// state raised when the array cannot be obtained).
void alloc_magnetic_atom_list(int32_t n, Magnetic_Atom_List_Type& list);
void free_magnetic_atom_list(Magnetic_Atom_List_Type& list);

// ---------------------------------------------------------------------------
// Expansion, atoms of the cell, merge with density peaks
// ---------------------------------------------------------------------------

// B = every distinct image (reduced into [0, 1), compared component by
// component within the general tolerance) of every active atom of A, atom
// by atom: the atom itself first, then its images labelled "_2", "_3" ...
// An operator that lands on an image already found adds the atom's
// occupancy to it. A and B may be the same list.
void expand_atom_site_list(const Spg_Type& spg, const Atom_Site_List_Type& a, Atom_Site_List_Type& b,
                           bool conventional);

// Sizes: n = nasu * mult positions, m = max(nint(0.74048 (dmax/1.1)^3), n)
// neighbours. Arrays already present keep their extents; every array is
// cleared; n_atoms = n.
void alloc_atoms_in_cell(int32_t nasu, int32_t mult, float dmax, Atoms_In_Cell_Type& record);
void free_atoms_in_cell(Atoms_In_Cell_Type& record);
// Every atom of the list (active or not) with its images: the first entry
// keeps the atom's coordinates, the others are reduced into [0, 1); an image
// that differs from one found by a lattice translation (the centred lattice
// of the group; whole cell translations only when conventional) is a
// repeat. Sets each atom's site_multiplicity to its number of entries.
// With print, lists the positions on unit.
void fill_atoms_in_cell(int32_t unit, bool print, bool conventional, const Spg_Type& spg, Atom_Site_List_Type& list,
                        Atoms_In_Cell_Type& record);
// Labels, coordinates, charges, moments and work values of the record into
// a list that has room for them (occupancy 1, b_iso 0, multiplicity 1,
// atomic number 0, element symbol the first two characters of the label).
void atoms_in_cell_to_list(const Atoms_In_Cell_Type& record, Atom_Site_List_Type& list);
// Labels, coordinates and work values of a list into a record that has room
// for them.
void list_to_atoms_in_cell(const Atom_Site_List_Type& list, Atoms_In_Cell_Type& record);

// B = the atoms of A that coincide (within 0.25 angstrom, through any
// operator and lattice translation) with one of the np peaks (columns of
// peaks: x, y, z, density), with the peak number in element_symbol, then
// the other atoms of A, then the unmatched peaks as atoms "Pk_<position>".
// A and B may be the same list.
void atom_site_list_from_peaks(const Cell_Type& cell, const Atom_Site_List_Type& a, int32_t np,
                               rt::View2<const float> peaks, const Spg_Type& spg, Atom_Site_List_Type& b);

// ---------------------------------------------------------------------------
// Reports and the keyword structure file
// ---------------------------------------------------------------------------

// Table of the atoms on unit (6 when absent): layout 0 (default) short, 1
// long, any other value no per-atom lines; then the anisotropic atoms with
// the conversions of their tensors and, when cell is given, the principal
// axes of their ellipsoids.
void write_atom_site_list(const Atom_Site_List_Type& list, std::optional<int32_t> layout = std::nullopt,
                          std::optional<int32_t> unit = std::nullopt, const Cell_Type* cell = nullptr);

// The text of the Spgr line of a keyword file for the group: its
// Hermann-Mauguin symbol, else (a group built from operators outside the
// table) its Hall symbol, which the keyword reader takes as well; blank
// when the group has neither, as a group of operators no symbol names.
std::string qzf_group_symbol(const Spg_Type& spg);
// A whole structure as a keyword structure file on an open unit: title,
// cell, space group (qzf_group_symbol, else the group's "unknown") and the
// atom block.
void write_qzf(int32_t unit, const Cell_Type& cell, const Spg_Type& spg, const Atom_Site_List_Type& atoms,
               std::optional<std::string_view> title = std::nullopt);
// The atom block alone (unit 6 when absent); the converted tensors are
// written as comments only when cell is given.
void qzf_write_atoms(const Atom_Site_List_Type& atoms, std::optional<int32_t> unit = std::nullopt,
                     const Cell_Type* cell = nullptr);

}  // namespace klvr_atom_lists
