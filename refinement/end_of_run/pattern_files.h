// Whole-pattern outputs of the end of a run: the pattern-point file
// (background or difference, .bac), the extracted-intensity file (.sav),
// the simulated counts (.sim), the renormalisation of the calculated
// profile by the weights of the data file, the calculated pattern (.calc)
// and the plain plot files .pl1/.pl2 of the output codes 4, 5 and 6.
#pragma once

#include <string>

namespace tessaro {

// Pattern-point file of pattern u on unit 12 (catalogue option -12): kind 2
// the background, 3 the difference, 4 the zero-corrected difference plus
// background (YC without background here). A failed open stops the run.
void write_pattern_point_file(int u, int kind);

// Header of the block of pattern u in the .sav file (unit 11, opened and
// closed by the driver).
void write_sav_header(int u);
// Record of reflection r of phase p in the .sav file: only code-1
// reflections of profile-matching phases inside the pattern's
// 2Th1/TOF1 .. 2Th2/TOF2 interval are written; intensity is the observed
// intensity (0.001 at least), sigma is not written.
void write_sav_record(int u, int p, int r, float intensity, float sigma);

// Simulated counts of pattern u: Y becomes a Poisson deviate of itself and
// is written to code + ".sim" (unit 14).
void write_simulated_counts(int u);

// YC of pattern u multiplied by the per-point weights of its data file
// (data-file name + ".dat") over their mean. A file that cannot be opened,
// or weights whose mean is zero, leave YC as it is with a message.
void renormalise_profile(int u);

// The calculated pattern of u over 2Th1 .. 2Th2 to data-file name + ".calc".
void write_calc_pattern(int u, float ymax);

// Plot files code + suffix + ".pl1" (profile) and ".pl2" (reflections).
void write_pl_files_code4(int u, int nrefl, float bmin, float ymax);
void write_pl_files_code5(int u, int nrefl, float bmin, float ymax);
void write_pl_files_code6(int u, int nrefl, float bmin, float ymax);

// Name of a plot file of pattern u: the code, "_" and the pattern number in
// runs of several patterns, and the extension.
std::string plot_file_name(int u, const std::string& extension);

}  // namespace tessaro
