// Files for outside programs: a grid of values over a box of the cell as a
// VTK XML StructuredGrid file (export_vts_grid), and a structure as a PDB
// file with every atom position of the cell (export_pdb_structure).
//
// Both write a new file beside the old one under a temporary name and
// rename it over the old one when complete; both return 0 or the status of
// the input/output failure (rt::IoError; the old file is then kept).
//
// Fields of other records as the descriptions of this module spell them:
// Cell_Type cell = lengths, ang = angles; Atom_Site_Type chem_symbol =
// element_symbol, xyz = coords.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace klvr_export {

using klvr_atom_lists::Atom_Site_List_Type;
using klvr_crystal_metrics::Cell_Type;
using klvr_crystallographic_symmetry::Spg_Type;

// grid: na x nb x nc values in column-major order (the first index, along
// a, fastest; element (i, j, k) at [(i-1) + na ((j-1) + nb (k-1))]); an
// extent below 0 counts as 0. The box x_min .. x_max, ... in fractional
// coordinates; point (i, j, k) at x_min + (i-1)(x_max - x_min)/na, ...,
// written in Cartesian coordinates. File: <stem>.vts (trailing blanks of
// the stem dropped).
int32_t export_vts_grid(std::span<const float> grid, int32_t na, int32_t nb, int32_t nc, const Cell_Type& cell,
                        float x_min, float x_max, float y_min, float y_max, float z_min, float z_max,
                        std::string_view stem);

// Title, CRYST1 (published columns: the Hermann-Mauguin symbol in 56-66,
// the multiplicity in 67-70), ORIGX, SCALE and one ATOM record per distinct
// position of every atom in the cell (images that differ by a lattice
// translation are one position). File: <stem>.pdb.
int32_t export_pdb_structure(const Cell_Type& cell, const Spg_Type& group, const Atom_Site_List_Type& atoms,
                             std::string_view stem);

}  // namespace klvr_export
