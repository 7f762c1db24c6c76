// Bond-valence sums of the atoms of a crystal structure.
//
// - bond_valence.cpp: the error state, the configuration (set-up, species,
//   radii, weights, release), the built-in parameter table, the
//   species-by-species parameter tables and the user pairs.
// - bond_valence_report.cpp: calc_bvs, the bond-valence report and its
//   summary file.
// - bond_valence_map.cpp: write_bvs_map, the bond-valence sum of a probe
//   ion over a grid of the cell.
// - bond_valence_cost.cpp: the valence of one bond and the cost functions.
// - generated/bv_par_table_rows.cpp: the rows of the built-in table and its
//   reference texts (tools/gen_bv_table.py).
//
// A run: set_up_bv_config on the atom list; copy the atoms into
// config.atoms; set_bv_species; set_bv_parameter_table; fill the neighbour
// record klvr_distances_angles::atom_neighbours for the same atoms in the
// same order (distance_angle_listing or write_restraints_file); calc_bvs;
// optionally write_bvs_map; free_bv_config.
//
// Every real is single precision. A species code is 4 characters: the
// chemical symbol in upper case, the sign and the one-digit charge,
// blank-padded ("FE+3", "O-2 "). Species 1 .. n_cations are the cations,
// n_cations + 1 .. n_species the anions, each group in ascending byte
// order.
//
// Fields of Atom_Site_Type as the descriptions of this module spell them:
// chem_symbol = element_symbol, site_mult = site_multiplicity, xyz =
// coords, occ = occupancy, occ_std = occupancy_sigma, aux_index(1) =
// calc_indices[0] (the species index), extra(k) = work_values[k - 1]
// (extra(1) the weight of the atom in every sum, extra(2) its standard
// deviation, extra(3) the effective coordination number of the cost
// functions). Spg_Type: multiplicity is the general multiplicity.
//
// Weights: with the general multiplicity M, extra(1) = occ M / site_mult,
// the chemical occupancy of the site (occupancies are stored per general
// position: occ = chemical occupancy x site_mult / M).
//
// Error state: bond_valence_error / bond_valence_message (150 characters).
// init_err_bond_valence clears it; calc_bvs clears it on entry; every other
// routine only sets it.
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

namespace klvr_bond_valence {

using klvr_atom_lists::Atom_Site_List_Type;
using klvr_atom_lists::Atom_Site_Type;
using klvr_crystal_metrics::Cell_Type;
using klvr_crystallographic_symmetry::Spg_Type;

// ---------------------------------------------------------------------------
// Records and constants
// ---------------------------------------------------------------------------

inline constexpr int bv_max_species = 50;   // cations and anions together
inline constexpr int bv_n_anion_keys = 14;  // anion columns of the built-in table
inline constexpr int bv_par_table_rows = 246;
inline constexpr int bv_n_references = 33;  // reference texts 0 .. 32

// The atoms of a structure with their species.
struct Bv_Atom_Config_Type {
  int32_t n_atoms = 0;
  int32_t n_species = 0;  // n_cations + n_anions
  int32_t n_anions = 0;
  int32_t n_cations = 0;
  float tolerance = 20.0f;               // on the sum of two radii, per cent
  float total_atoms = 0.0f;              // sum of site_mult x extra(1): the atoms of the cell
  rt::Array1<rt::FixedText<4>> species;  // [n_species] cations first
  rt::Array1<float> radius;              // [n_species] effective ionic radii (angstrom)
  rt::Array1<Atom_Site_Type> atoms;      // [n_atoms]
};

// One row of the built-in table: a cation against the 14 anion columns.
struct Bv_Par_Type {
  rt::FixedText<4> key;              // "FE+3", "B+3 ", "NH+1" (ammonium)
  std::array<float, 14> d0{};        // R0 (angstrom), 0 where the table holds no parameter
  std::array<float, 14> b0{};        // softness b (angstrom)
  std::array<int32_t, 14> refnum{};  // reference number 0 .. 32 (0: none)
};

// The anion columns of the built-in table, and the effective radii of
// these anions (angstrom), column k at [k - 1].
inline constexpr std::array<rt::FixedText<4>, bv_n_anion_keys> bv_anion_keys = {
    "O-2 ", "F-1 ", "CL-1", "BR-1", "I-1 ", "S-2 ", "SE-2", "TE-2", "N-3 ", "P-3 ", "AS-3", "H-1 ", "O-1 ", "SE-1"};
inline constexpr std::array<float, bv_n_anion_keys> bv_anion_radii = {1.40f, 1.19f, 1.67f, 1.95f, 2.16f, 1.84f, 1.98f,
                                                                      2.21f, 1.71f, 2.12f, 2.22f, 2.08f, 1.35f, 1.80f};

namespace generated {
// The rows of the built-in table and the reference texts, text n at [n]
// (generated/bv_par_table_rows.cpp).
extern const std::array<Bv_Par_Type, bv_par_table_rows> bv_par_table;
extern const std::array<rt::FixedText<80>, bv_n_references> bv_reference_texts;
}  // namespace generated

// Reference texts 0 .. 32 (80 characters each, text n at [n]; 0 "Unknown").
inline const std::array<rt::FixedText<80>, bv_n_references>& bv_reference_texts = generated::bv_reference_texts;

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

inline bool bond_valence_error = false;
inline std::string bond_valence_message = rt::blank_error_message();

// The built-in table: absent, or present with rows 1 .. 246 (see
// set_bv_builtin_table).
inline rt::Array1<Bv_Par_Type> bv_par_table;

// Parameters of every pair of species (n_species x n_species, symmetric):
// d0 (default 0), b0 (default 0.37) and the reference number (default 0).
inline rt::Array2<float> table_d0;
inline rt::Array2<float> table_b0;
inline rt::Array2<int32_t> table_ref;
inline rt::Array2<float>& Table_d0 = table_d0;
inline rt::Array2<float>& Table_b0 = table_b0;
inline rt::Array2<int32_t>& Table_ref = table_ref;

// Flag false, message blank.
void init_err_bond_valence();

// ---------------------------------------------------------------------------
// Configuration and species
// ---------------------------------------------------------------------------

// n_atoms from the list; counts 0, tolerance 20, total_atoms 0; atoms
// allocated for n_atoms when absent (an allocated array is reused) and
// atoms 1 .. n_atoms reset to the default atom.
void set_up_bv_config(const Atom_Site_List_Type& list, Bv_Atom_Config_Type& config);
// Weights, species, radii and the species index of every atom.
// general_mult: the group's general multiplicity (weights occ M /
// site_mult; absent or below 1: weights occ). tolerance replaces the
// configuration's. An atom whose charge rounds to 0, or beyond 9 in
// magnitude, sets the error state. At most 50 species: later atoms are
// not examined.
void set_bv_species(Bv_Atom_Config_Type& config, std::optional<int32_t> general_mult = std::nullopt,
                    std::optional<float> tolerance = std::nullopt);
// Releases atoms; the counts become 0 (tolerance, total_atoms, species and
// radius are kept).
void free_bv_config(Bv_Atom_Config_Type& config);

// ---------------------------------------------------------------------------
// Parameter tables
// ---------------------------------------------------------------------------

// bv_par_table present and holding the built-in rows (allocated once).
void set_bv_builtin_table();
// Releases bv_par_table when present.
void free_bv_builtin_table();
// table_d0, table_b0 and table_ref for the species of config: defaults,
// then every cation-anion pair from its built-in row; a cation without a
// row takes the user lines (when given), else fails. The built-in table is
// released after a complete build.
void set_bv_parameter_table(const Bv_Atom_Config_Type& config, std::optional<int32_t> n_lines = std::nullopt,
                            std::optional<rt::View1<const std::string>> lines = std::nullopt);
// Applies lines 1 .. n_lines ("Fe+3 O-2 1.759 0.37": two codes in either
// order, d0 and optionally b0 (0.37 when absent)) to the tables.
void set_bv_user_pairs(const Bv_Atom_Config_Type& config, int32_t n_lines, rt::View1<const std::string> lines);

// The parameters a pair may be given, in angstrom: d0, the length of a bond
// of unit valence, above 0 and at most bv_d0_max; b0, the softness of the
// bond, from bv_b0_min to bv_b0_max. The published pairs lie within (d0
// 0.57 to 3.29, b0 0.26 to 0.94), and within these ranges a valence
// exp((d0 - d) / b0) stays below exp(40) for any distance, so that the sums
// and their squares are finite.
inline constexpr float bv_d0_max = 4.0f;
inline constexpr float bv_b0_min = 0.1f;
inline constexpr float bv_b0_max = 1.0f;
// The d0 and b0 of a pair line (its third and fourth words; b0 0.37 when
// there is no fourth). Empty when the line holds both codes and numbers in
// those ranges, else what is wrong ("its d0 NAN is no number above 0 and at
// most 4.0 A"); d0 and b0 then hold the values found sound before it.
std::string bv_pair_parameters(std::string_view line, float& d0, float& b0);

// ---------------------------------------------------------------------------
// Report, map and cost functions
// ---------------------------------------------------------------------------

// The bond-valence report on the open unit lun and the summary file
// (<file_code>_sum.bvs, or summary.bvs without a code; replaced). Reads
// klvr_distances_angles::atom_neighbours. User lines, when given with their
// number, are applied to the tables first. Clears the error state on
// entry; a neighbour record or parameter tables that do not cover the
// configuration set it and nothing is written.
void calc_bvs(const Bv_Atom_Config_Type& config, int32_t lun, std::optional<int32_t> n_lines = std::nullopt,
              std::optional<rt::View1<const std::string>> lines = std::nullopt,
              std::optional<std::string_view> file_code = std::nullopt);

// The bond-valence sum of the probe (the atoms labelled probe_name are
// taken out; its element chooses the species; a name that labels no atom,
// a species such as MG+2, takes out the atoms of that species) on a grid
// ga x gb x gc over the cell, every image of the other atoms within dmax
// counted, none on the grid point itself; written to
// <file_code>.map (replaced). Nothing is written when there are no atoms or
// a grid count is below 1.
void write_bvs_map(const Bv_Atom_Config_Type& config, const Spg_Type& spg, const Cell_Type& cell,
                   std::string_view file_code, int32_t ga, int32_t gb, int32_t gc, std::string_view probe_name,
                   float dmax);

// s = exp((d0 - d) / b0), sigma_s = s sd / b0.
void bond_valence(float d0, float b0, float d, float sd, float& s, float& sigma_s);
// Global instability of the configuration from atom_neighbours: 100
// sum(|r| w) / total_atoms, or with root_mean_square 100 sqrt(sum(r^2 w) /
// total_atoms); repulsion (when given) the sum of ((R_i + R_j) 0.8 / d)^18
// over the pairs of like charge sign. Writes extra(3) of every atom (its
// effective coordination number). total_atoms of 0 or below gives the cost
// 0; neighbours at a distance below 0.001 are passed over.
void bvs_cost(Bv_Atom_Config_Type& config, float& cost, float* repulsion = nullptr, bool root_mean_square = false);
// The same cost (mean form) and, over the pairs of like charge sign, the
// energy sum of q_i q_j / d + ((R_i + R_j) / d)^18.
void bvs_coulomb_cost(Bv_Atom_Config_Type& config, float& cost, float& energy);

}  // namespace klvr_bond_valence
