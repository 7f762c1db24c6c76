// Valsum: distances, angles, bond distributions, the distortion of the
// coordination polyhedra and the bond-valence sums of one crystal structure
// read from code.qzf (or code.cif). The structure reader, the distance
// tables, the restraints file and the bond-valence report, summary and map
// are the library's; the program chooses the input, reads its own keywords
// (valsum_main.cpp), lists the bond distributions by pairs of species
// (valsum_distributions.cpp) and the distortion of the coordination
// polyhedra (valsum_polyhedra.cpp).
//
// Units: the listing code.bvs is unit 1, the generated QZF_file.qzf unit 2,
// the restraints file unit 3; the console is unit 6.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "library/atoms/atom_lists.h"
#include "library/geometry/bond_valence.h"
#include "library/structure_files/structure_files.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace valsum {

inline constexpr int listing_unit = 1;
inline constexpr int qzf_unit = 2;
inline constexpr int restraints_unit = 3;
inline constexpr int console_unit = 6;
inline constexpr int keyboard_unit = 5;
inline constexpr int max_user_lines = 15;

// The options the program takes from the lines of a qzf file.
struct Options {
  float dmax = 3.2f;
  float dangl = 0.0f;
  float tol = 20.0f;
  bool list_distances = false;
  bool write_restraints = false;
  bool polyhedra_distortion = false;
  bool bvs_map = false;
  int32_t n_user_lines = 0;
  std::array<std::string, max_user_lines> user_lines;  // 80 characters each
  std::array<int32_t, 3> map_divisions{32, 32, 32};
  std::string map_probe = std::string(4, ' ');
  float map_distance = 4.0f;
  int32_t map_line = 0;         // the line of the MAP keyword
  bool map_unreadable = false;  // its values could not be read
};

// --- program state ---
inline std::string code;
inline bool input_is_cif = false;
inline klvr_crystal_metrics::Cell_Type cell;
inline klvr_crystallographic_symmetry::Spg_Type spg;
inline klvr_atom_lists::Atom_Site_List_Type atoms;
inline klvr_structure_files::File_Lines_Type input_lines;
inline klvr_bond_valence::Bv_Atom_Config_Type bv_config;
inline Options options;
inline bool bond_valence_possible = true;

// Every item of the program state back to its start.
void init_valsum_state();

// The program's own keywords from the input lines (BVPAR, DMAX, TOL,
// DISTAN, RESTR, MAP, VDIST, recognised by the first characters of the
// line in upper case). A BVPAR line past the fifteenth is ignored. Returns
// the refusal of a value the run cannot take (a DMAX distance that is not
// above zero or that its listing fields cannot hold), empty when none.
std::string scan_keywords(const klvr_structure_files::File_Lines_Type& lines, Options& opt);

// The whole program; returns the exit status (0, or 1 when the run ended
// in error).
int valsum_main();

// The distributions of bond lengths for every ordered pair of chemical
// species, from the neighbour record of the library's last distance search
// for the same atoms; written to unit.
void bond_distributions(const klvr_atom_lists::Atom_Site_List_Type& list, float dmax, int32_t unit);

// The distortion of the coordination polyhedron of every atom of the
// configuration (species and radii set): the neighbours of opposite charge
// sign within the enlarged sum of the radii are its vertices. Written to
// unit (standard output when absent); failed centroids also to the console.
void polyhedra_distortion(const klvr_bond_valence::Bv_Atom_Config_Type& config,
                          const klvr_crystallographic_symmetry::Spg_Type& spg,
                          const klvr_crystal_metrics::Cell_Type& cell, std::optional<int32_t> unit = std::nullopt);

}  // namespace valsum
