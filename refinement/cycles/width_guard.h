// The Gaussian widths of the constant-wavelength patterns kept physical by
// the shifts of a cycle: a cycle whose shifts would make the square of a
// phase's Gaussian FWHM zero or negative anywhere in the measured range of
// a pattern has its shifts halved until they do not (at most eight times,
// each halving listed). A start that is already unphysical is left to the
// reflection quantities, which fix the width and list it.
#pragma once

namespace tessaro {

// Halves VX(1 .. n_refined) as often as needed (at most 8 times), writing
// one line per halving to the output listing; returns the halvings.
int halve_shifts_for_physical_widths(int cycle, int n_refined);

// The smallest square of the Gaussian FWHM of phase phi in pattern p over
// the measured points with the shifts in VX times factor added (0: the
// current values), and the 2theta of that point.
float smallest_gaussian_width_square(int p, int phi, float factor, float& at_2theta);

}  // namespace tessaro
