// The analysis of the refinement of a pattern in the summary (with the
// .rpa records), and the fitted profile of a pattern in the output listing:
// the table of abscissa, observed, calculated and variance, and the
// character plot of the observed, calculated and difference profiles.
#pragma once

#include <cstdint>

#include "platform/runtime/array.h"
#include "refinement/state/global_state.h"

namespace tessaro {

// The two values of Scott's estimate of the standard deviations kept per
// pattern by the agreement of the cycles: an integer count and a real sum
// (pattern p at [p - 1]; zero until something fills them).
inline Per_Pattern<std::int32_t> scott_count{};
inline Per_Pattern<float> scott_sum{};

// low <= x <= high.
bool in_range(float x, float low, float high);

// The analysis of pattern t on unit 8 (and its records on unit 2 when Rpa
// > 0). nph phases, npar refined parameters; per phase k (1..16) the sum of
// squared weighted differences of the integrated intensities, the Bragg
// R-factor, the RF-factor and the integrated intensity of the phase in the
// pattern. Reseeds the random stream from the clock.
void write_refinement_analysis(int t, int nph, int npar, rt::View1<const float> chi2_int,
                               rt::View1<const float> bragg_r, rt::View1<const float> rf_factor,
                               rt::View1<const float> intensity);

// The table of pattern p (abscissa, Y, YC, VAR, four points to a line) on
// unit 7.
void write_profile_table(int p);

// The printer plot of pattern p on unit 7 with the intensity scale a1 and
// the difference scale a2; a zero scale is replaced by 50 in the caller's
// variable.
void write_printer_plot(int p, int& a1, int& a2);

}  // namespace tessaro
