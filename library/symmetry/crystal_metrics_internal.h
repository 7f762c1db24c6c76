// Helpers shared by the sources of the cell-metrics module; not part of its
// interface.
#pragma once

#include <functional>

#include "library/symmetry/crystal_metrics.h"

namespace klvr_crystal_metrics::detail {

// The first integer matrix M, elements -2 to 2 and determinant +1, in the
// order M11 (slowest), M21, M31, M12, M22, M32, M13, M23, M33 (fastest),
// each ascending, for which change_setting_cell(from, M) reproduces the
// lengths and angles of `to` with a sum of absolute differences (angstrom
// plus degrees) below tol. Only rows whose length can match are tried, so
// a call costs a few hundred cell constructions, not two million. When
// `accept` is given, a matrix that passes the test must also pass it.
bool search_setting_matrix(const Cell_Type& from, const Cell_Type& to, float tol, Mat3f& m,
                           const std::function<bool(const Mat3f&)>& accept = {});

// The last determinant +1 matrix of that order.
Mat3f last_setting_candidate();

// Sum of the absolute differences of lengths (angstrom) and of angles
// (degrees) of two cells.
float cell_mismatch(const Cell_Type& x, const Cell_Type& y);

}  // namespace klvr_crystal_metrics::detail
