// The magnetic part of the results of a cycle: domain populations, the
// magnetic parameters of the atoms of a phase with their listings in every
// form (Cartesian, spherical, multi-helical, basis functions, user-defined)
// and the moment-restraint summary; and the background of a pattern
// estimated by Fourier filtering of its residual.
//
// install_magnetic_results puts apply_magnetic_shifts_of_phase and
// fourier_filter_background into cycle_results_hooks.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "library/symmetry/crystal_metrics.h"
#include "platform/runtime/array.h"
#include "refinement/refinement_arrays.h"

namespace tessaro {

// Shift and standard deviation of the magnetic slots of the atom being
// processed, slot s at [s] (6 .. 15 in use); zeros for a slot that is not
// refined.
struct Magnetic_Atom_Work {
  std::array<float, 16> shift{}, sigma{};
};
inline Magnetic_Atom_Work magnetic_atom_work;

// Shift and standard deviation of every population of the domain set being
// processed, population j of domain i at [i - 1][j - 1].
struct Domain_Work {
  std::array<std::array<float, 2>, 24> shift{}, sigma{};
};
inline Domain_Work domain_work;

// The forms in which the magnetic parameters of a phase are listed.
enum class Magnetic_Form { cartesian, spherical, helical, basis, user_defined };

// The form of phase p: user-defined for |JBT| = 5, multi-helical for
// Hel = 2, basis functions for Isy = -2, else spherical for JBT < 0 and
// Cartesian otherwise. Headings and atom lines follow the same form.
Magnetic_Form magnetic_form(int phase);

// Everything magnetic of one phase after a cycle: domain populations, the
// slots 6 .. 12 (or 6 .. 15) of its moment atoms with their range rules,
// the listings and the moment-restraint summary. recorded is the caller's
// recording state (that of shift_call).
void apply_magnetic_shifts(int atom_count, int phase, int offset, int& out_of_limit_count, int spherical, bool list_out,
                           bool list_sum, std::vector<Logical_Byte>& recorded);
// The same, with the arguments taken from the phase and the current call of
// apply_global_shifts (the form cycle_results_hooks calls).
void apply_magnetic_shifts_of_phase(int phase);

// The domain populations of phase p: shifts, closure to one and listings.
void apply_domain_shifts(int phase, int& out_of_limit_count, bool list_out, bool list_sum);

// Length of a moment given by its components along the unit vectors of
// the cell axes, with its standard deviation from the covariance of the
// three components (cov[k][l]). cosines: cos alpha, cos beta, cos gamma.
// A negative variance is taken as its magnitude; *negative_variance tells
// that it happened. A length below 1e-12 gives 0 and 0.
struct Moment_Length {
  float length = 0.0f, sigma = 0.0f;
};
Moment_Length cartesian_moment_length(const klvr_crystal_metrics::Cell_Type& cell, const std::array<float, 3>& cosines,
                                      const std::array<float, 3>& components,
                                      const std::array<std::array<float, 3>, 3>& cov,
                                      bool* negative_variance = nullptr);

// Components along the unit vectors of the cell axes of a moment given by
// its length and two angles (degrees, theta from the z axis of the
// Cartesian frame), with standard deviations from the covariance of
// (length, phi, theta).
struct Moment_Components {
  std::array<float, 3> value{}, sigma{};
};
Moment_Components spherical_moment_components(const klvr_crystal_metrics::Cell_Type& cell, float length, float phi,
                                              float theta, const std::array<std::array<float, 3>, 3>& cov);

// The imaginary part of the moment of atom a made orthogonal to its real
// part (Hel = 1 phases; JBT 1: Iz, JBT -1: Iphi and Itheta). A zero divisor,
// a zero sine or an arccosine argument outside -1 .. 1 leaves the values.
void orthogonal_imaginary_part(int phase, int atom, const std::array<float, 3>& cosines);

// Column headings of the forms listed by their own routines (multi-helical,
// basis functions, user-defined).
void magnetic_form_headings(int phase, Magnetic_Form form, bool list_out, bool list_sum);
// The lines of atom a in those forms, from magnetic_atom_work.
void list_helical_atom(int atom, bool list_out, bool list_sum);
void list_basis_atom(int atom, bool list_out, bool list_sum);
void list_user_defined_atom(int atom, bool list_out, bool list_sum);
// The summary of the soft moment restraints of phase p (nothing when the
// phase has none).
void list_moment_restraints(int phase, bool list_out, bool list_sum);

// Fourier low-pass smoothing in place: y(1 .. n) is the profile and the
// rest of y (capacity values) work space; pts is the filter width in
// points. Stops the run when the power-of-two length does not fit.
void fourier_smooth(rt::View1<float> y, int n, float pts, int capacity);

// Adds to the background of pattern k the smooth part of its residual
// (work length l, 4 (nint(W) + NPTS) from the caller).
void fourier_filter_background(int pattern, int work_length);

}  // namespace tessaro
