// lumn_param: the program state of lumeno that the reciprocal-lattice
// frames and lists share (one instance of each item, living for the whole
// run): the unit cells, the resolution limit, the reflection list, the
// drawing box, the lattice lists and point table with their intensity
// selector, the cell axes of the three-dimensional view, the processing
// flag, and the hook through which a processing error is shown.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/array.h"

namespace lumn_param {

using Cell_Type = klvr_crystal_metrics::Cell_Type;
using klvr_reflections_utilities::Reflist_Type;
using Vec3f = rt::Vec3<float>;
using Vec3i = rt::Vec3<int32_t>;
using Mat3f = rt::Mat3<float>;

// Structure and resolution.
inline int32_t n_cells = 0;                  // 0 .. 3
inline std::array<Cell_Type, 3> cells{};     // cell p is cells[p - 1]
inline float d_min = 1.0f;                   // angstrom
inline Reflist_Type reflections;             // read or generated, with structure factors
inline rt::Array2<float> xyz_limits{3, 2};   // row X Y Z: column 1 smallest, 2 largest (1/A)

// Processing flag: 0 none, -1 error.
inline int32_t error_flag = 0;

// Lattice lists: the nodes of the last generation (indices, d-spacing in
// the stl field) and their Cartesian positions (row i, three columns).
inline Reflist_Type lattice_reflections;
inline rt::Array2<float> lattice_xyz;

// The point table of the three-dimensional view: x y z, colour value,
// d-spacing per row; inside the drawing box; indices in cell 1.
inline rt::Array2<float> points;
inline rt::Array1<std::uint8_t> point_inside;  // logical, one byte per point (0 false, 1 true)
inline rt::Array1<Vec3i> point_hkl;
inline int32_t n_points = 0;
// Column 4 of the reflections' points: 0 |Fobs|, 1 |Fcalc|, 2 |Fobs| - |Fcalc|.
inline int32_t intensity_kind = 0;

// Cell axes of the three-dimensional view: per cell slot a 3 x 4 array
// (column 1 the origin, columns 2-4 a*, b*, c* in the cell's own frame),
// the view-space copy, the inverse of cell 1's frame matrix, and 0.7 times
// the first basis vector of the last frame built (node marker size).
inline std::array<rt::Array2<float>, 3> cell_axes_ref{rt::Array2<float>(3, 4), rt::Array2<float>(3, 4),
                                                      rt::Array2<float>(3, 4)};
inline std::array<rt::Array2<float>, 3> cell_axes_3d{rt::Array2<float>(3, 4), rt::Array2<float>(3, 4),
                                                     rt::Array2<float>(3, 4)};
inline Mat3f cell1_inverse_basis;
inline float node_spacing = 0.0f;

// How a processing error is shown: the windowed program installs its
// error box; without one the text goes to the console (unit 6).
inline void (*error_box_hook)(std::string_view text) = nullptr;

}  // namespace lumn_param
