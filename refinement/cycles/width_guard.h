// The Gaussian widths of the constant-wavelength patterns kept physical:
// no state that a cycle leaves (and the control file, listing and summary
// then write) has the square of a phase's Gaussian FWHM zero or negative at
// a measured point of a pattern, nor at the Kalpha2 position of its last
// point, neither with the values as they are nor as the control file and
// the listing write them (six decimals), nor as the summary does (five)
// where those were physical at the start of the cycle. A cycle whose shifts would go there has them
// halved until they do not (at most eight times, each halving listed);
// when that is not enough, the shift itself points out of physics and the
// widths of that phase and pattern are held at their values for the cycle,
// the other shifts applied whole. A start that is already unphysical is
// named at the start of the call and left to the reflection quantities,
// which fix the width and list it.
#pragma once

namespace tessaro {

enum class Width_Guard { free, halved, held };

// At the start of a call of the cycles: one line in the output listing for
// each range of measured points where the square of the Gaussian FWHM of a
// phase in a pattern is <= 0 with the starting values.
void name_unphysical_start_widths();

// After the solution of cycle `cycle`: halves VX(1 .. n_refined) as often
// as needed (at most 8 times), or holds the widths, writing one line per
// halving or held phase to the output listing. A cycle that halved or held
// is no convergence.
Width_Guard keep_widths_physical(int cycle, int n_refined);

// At the end of a call: when its last cycle held widths, the note in the
// output listing and the summary.
void note_held_widths();

}  // namespace tessaro
