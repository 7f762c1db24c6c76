// The test that a cell built by set_crystal_cell describes a lattice, for
// the readers that take a cell from outside input.
#pragma once

#include <string>

#include "library/symmetry/crystal_metrics.h"

namespace klvr_crystal_metrics {

// True when the cell has edges above zero whose squares and product are finite, angles strictly
// between 0 and 180 degrees that close a parallelepiped, a positive finite volume and finite
// reciprocal edges (anything else gives NaN or Infinity
// in every derived quantity), and Cartesian matrices that are each other's
// inverse (a cell whose inversion failed holds no metrics of its own). An
// angle given below 1e-5 degrees, which the record lists as 90, is refused
// as an angle of 0 is: the metrics and the matrices were built from it as
// given.
bool cell_is_sound(const Cell_Type& cell);

// The refusal of a cell that is not sound, for a reader's message:
// " The cell" + the six values + where (" (line N)" or empty) + the reason.
std::string unsound_cell_text(const Cell_Type& cell, const std::string& where);

// The refusal of a cell edge the cell listing (write_crystal_cell, F12.4)
// cannot hold, which it wrote as stars, for the readers to give where they
// read the edges: " The cell edge c lies beyond 9999999.9999 A (its listing
// field)" + where (" at line N of F", " (file F, line N)" or empty). Empty
// when every edge fits; edges not above zero are left to cell_is_sound.
std::string unlisted_cell_edge_text(const Vec3f& lengths, const std::string& where);

}  // namespace klvr_crystal_metrics
