// The end of a refinement run: the parameter limits of the shift routines,
// the profile file of the plotting programs, the final reflection lists with
// their R-factor sums and reflection files, and the end-of-run driver that
// calls every output of the run in its order.
//
// Writers that are built in other modules are reached through the table of
// entry points end_of_run_writers; an entry left empty whose output the
// control file asks for writes " => Output not built yet: <name>" to the
// listing (unit 7) and the run goes on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"
#include "refinement/state/end_of_run_writers.h"
#include "refinement/state/global_state.h"

namespace tessaro {

// ---- parameter limits ----

// Applies shift delta (already multiplied for the first value of a number)
// to v under the limits of refinement number n; a value that shares the
// number of one already treated in this cycle moves by the applied shift
// per unit multiplier times its own multiplier m. k counts the entries of
// JPOUT (-n: set to the lower limit, +n: set to the upper limit).
void apply_limited_shift(float& v, float delta, float m, int n, int& k);
// The report of the k parameters listed in JPOUT: unit 7, and unit 8 when
// also_summary is true. npar is the number of refined parameters.
void report_out_of_limits(bool also_summary, int k, int npar);
// Principal axes of the displacement ellipsoid of an atom of phase p, from
// its six betas x 1e4 (b11 b22 b33 b12 b13 b23), to the output listing.
void analyse_adp(int p, rt::View1<const float> beta);

// ---- profile file (unit 17, opened by the driver) ----

// Where reflection j (of phase `phase`) of pattern p stands on the
// pattern's abscissa, with the zero and displacement terms: where the
// cycles put its peak. Every file and window that ticks a reflection
// (the profile file, the end-of-run analysis, the plot files, the files of
// the plotting programs, the profile-point file, the live plot) takes it.
float reflection_tick_position(int j, int p, int phase);
// Prf = 3 and Prf = -3 (tab-separated columns); may switch Prf of the
// pattern from -3 to 3 when it has more reflections than points.
void write_prf_columns(int p, int nrefl, int nkv, float bmin, float ymax);
// Prf = 1 (fixed-width blocks).
void write_prf_plain(int p, int nkv, int nrefl, float zero, float ymax);

// Unpacked reflection word.
struct Packed_Reflection {
  int h = 0, k = 0, l = 0, code = 0, phase = 0;
};
Packed_Reflection unpack_reflection_word(std::int32_t word);

// ---- final reflection lists ----

// The four R-factor accumulators of the run ([pattern-1][phase-1]).
struct R_Factor_Sums {
  Per_Pattern<Per_Phase<float>> bragg{}, second{}, sum_iobs{}, rf{};
  void clear() { *this = R_Factor_Sums{}; }
};
inline R_Factor_Sums r_factor_sums;

// The final reflection list of phase p in pattern u (listing on unit 7,
// records on units 9, 10 and 16 as the pattern's codes ask) and the R-factor
// sums of (u, p). zero is the pattern's refined zero.
void final_reflection_list(int u, int p, float zero);

// True when a peak at x lies within the measured range of pattern u
// (Thmin .. Thmax, bounds included): only such a reflection counts in the
// phase's agreement figures.
bool peak_in_measured_range(int u, float x);

// Width of the interval of point i of pattern u used to weigh the profile:
// TXV(i+1) - TXV(i); the last point of the pattern takes the width of the
// interval before it (a pattern of one point takes its step).
float point_width(int i, int u);

// ---- final listings ----

// The inverse of the normal matrix with the last shifts (unit 7).
void write_inverse_matrix();
// The pairs of refined parameters correlated above 50 % (unit 7).
void write_correlations();
// Weight fractions of the phases in pattern u into end_of_run_state.
void weight_fractions(int u);
// R-factors and weight fractions of pattern u (units 7 and 8; the .rpa
// records on unit 2 when Rpa > 0).
void write_r_factor_block(int u);
// Final values and deviations of the refined parameters (unit 7).
void write_final_parameters();
// The Chi2 of pattern p in the last cycle: of its points not excluded for
// a profile, and for integrated intensities (single-crystal, flipping
// ratios, Laue) that of its phases' observations, each phase weighted by
// its degrees of freedom. The live plot's caption and the result line of
// each run of a series (console and window) show it.
float pattern_chi2(int p);
// The closing line of the .rpa unit.
void close_rpa_records();

// ---- structure view file ----

// The records of phase p (atoms k0 + 1 .. k0 + Nat) on the open unit:
// mode 0 header and atoms, -1 header and magnetic block, -10 all three,
// q > 0 the magnetic block appended to the file of phase q.
// The standard deviation of coordinate c of atom a of phase p described by
// symmetry modes, sqrt(g^T C g) over the refined parameters that move it:
// the amplitudes of its entries and its reference coordinate when that is
// refined, with their covariances.
float mode_coordinate_sigma(int p, int a, int c);
void write_viewer_file(int p, int k0, int unit, int mode);

// ---- dimensions report ----

// Bytes of the program's static arrays, counted in the memory report
// before the arrays of the run.
inline constexpr std::int64_t static_array_bytes = 19038868;
// The dimensions and memory report on unit.
void report_dimensions(int unit);

// Work values of the driver left for the tests: ymax and bmin of each
// pattern, the printer-plot scales.
struct End_Of_Run_State {
  Per_Pattern<float> ymax{}, bmin{};
  Per_Pattern<std::int32_t> nrefl{};
  std::int32_t iscale = 100, idif = 100;
  std::int32_t current_phase = 0;  // the phase a writer of the driver is working on
  // Weight fractions (%) and their deviations of the last pattern computed.
  Per_Phase<float> w_fraction{}, w_sigma{};
};
inline End_Of_Run_State end_of_run_state;

// The end-of-run driver (nslots: the phase slots, 16).
void write_final_output(int nslots);

}  // namespace tessaro
