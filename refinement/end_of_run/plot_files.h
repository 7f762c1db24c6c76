// Files of plotting programs written at the end of a run: the graphics
// files of the anomalous-difference plots (with the simulated
// anomalous-dispersion profile file), the IGOR text file and the Grace
// project file of a pattern.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/array.h"

namespace tessaro {

// ---- anomalous-difference files ----

// Graphics file <code>_<res><ref>.pgf: observed and calculated differences
// of the resonant pattern res and the reference pattern ref, reduced to
// background-free, Lorentz-polarisation-corrected curves against
// sin(theta)/lambda, and the difference of the two shifted below.
void write_anomalous_difference_pgf(int res, int ref, int npts_res, int npts_ref);
// Replaces y(1..m) by the values of the curve (x(1..n) ascending, y(1..n))
// interpolated linearly on the grid x0 + (j-1) dx; grid points outside the
// curve get 0. y is cleared over its whole length first.
void interpolate_to_grid(int n, rt::View1<const float> x, rt::View1<float> y, float x0, float dx, int m);
// Profile file <code>_<res><ref>.prf and graphics file .pgf of the resonant
// pattern res computed again with the structure factors of the reference
// pattern ref, with simulated counting noise.
void write_anomalous_difference_prf(int res, int ref, int npts_res);
// The suffix of both anomalous file names: "_" and the two pattern numbers
// ("_21"); "_<res>_<ref>" when one of them has two digits.
std::string anomalous_suffix(int res, int ref);

// ---- files of outside plotting programs ----

// IGOR text file of pattern p on unit 17 (open), which it closes.
void write_igor_file(int p, int nrefl, int nph, int npts);
// Grace project file of pattern n (m reflections, plot maximum t, npts
// points), named and opened here.
void write_grace_project(int n, int m, float t, int npts);

}  // namespace tessaro
