// The dynamic arrays of the refinement engine, sized from the four limits
// of the dimensions file tessaro.dim and the number of patterns of the
// run, and the reading of that file.
//
// Every array is rebuilt on each reading of a control file:
// deallocate_refinement_arrays, read_dimensions_file,
// allocate_refinement_arrays, then init_global_state. allocated_bytes
// (run_dimensions) counts what the arrays hold, in 64 bits; an allocation
// that is refused or whose size overflows goes to
// report_allocation_failure, which releases everything and stops.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"
#include "refinement/state/global_state.h"

namespace tessaro {

// Weighting-scheme record of a pattern: a flag word (bit 0: coefficients
// refined) and the coefficients a .. f (28 bytes).
struct Wght_Type {
  std::int32_t flag = 0;
  float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f, e = 0.0f, f = 0.0f;
};

// The variance that weighting scheme 3 gives an observation o of own
// variance v and calculated value c at sin(theta)/lambda s (0 for profile
// points, whose scheme has no e term): v + d + e*s + (a*P)^2 + b*P with
// P = f*o + (1 - f)*c.
inline float scheme_variance(const Wght_Type& w, float v, float o, float c, float s) {
  const float p = w.f * o + (1.0f - w.f) * c;
  return v + w.d + w.e * s + (w.a * p) * (w.a * p) + w.b * p;
}

// Logical arrays hold one byte per element (0 false, 1 true).
using Logical_Byte = std::uint8_t;

// lsq_arrays
inline rt::Array1<rt::FixedText<20>> nampar;
inline rt::Array1<std::int32_t> ili, numpar, jpout, iana;
inline rt::Array1<float> shf, vlim1, vlim2;
inline rt::Array1<Logical_Byte> vl_ch;
// DERIV is the scratch row of one point or reflection: each thread of a
// parallel point sweep has its own.
inline thread_local rt::Array1<float> deriv;
inline rt::Array1<float> vx, dvx;
inline rt::Array1<float> valx, svalx;  // 0 : MaxPARAM
inline rt::Array2<float> rjac;
inline rt::Array1<float> tann, tann2, hss;
// DERSTO(j, slot): the derivative row of the reflection in each slot of the
// ring (MaxPARAM x MaxOVERL, or as widened: see widen_derivative_ring), one
// column per reflection; TANN, TANN2 and HSS have one entry per slot.
inline rt::Array2<float> dersto;
inline rt::Array2<float> soluc;
// reflection_arrays (MaxREFLX x NPATT unless said)
inline rt::Array2<Logical_Byte> spec_ref;
inline rt::Array2<std::int32_t> irefs;
inline rt::Array2<rt::FixedText<60>> extrasxinfo;
inline rt::Array1<Wght_Type> wght;  // NPATT
inline rt::Array2<std::int32_t> mlt, icod, ihkl;
inline rt::Array2<std::int8_t> code_ph;  // MaxREFLX x 50
inline rt::Array2<float> ff, fhasen, halfl, halfg, gam, ggi, cci, alfi, beti, sl_i, dl_i, asfa, bsfa, fobs, sigm, corr;
// REFS(k, j, p) is refs(k, j + 6 * (p - 1)), j = 1 .. 6.
inline rt::Array2<float> refs;
inline rt::Array2<double> mhv;  // 3 x MaxREFLX
// point_arrays (MaxPOINT x NPATT)
inline rt::Array2<float> txv, y, var, yc, bk;
inline rt::Array2<std::int32_t> kr, iww;

inline float& refs_at(int k, int j, int pattern) { return refs(k, j + 6 * (pattern - 1)); }

// Standard limits, taken when tessaro.dim gives none.
inline constexpr std::int32_t standard_maxpoint = 70000;
inline constexpr std::int32_t standard_maxreflx = 20000;
inline constexpr std::int32_t standard_maxparam = 500;
inline constexpr std::int32_t standard_maxoverl = 4096;

// The slots of the derivative ring, and the slot of reflection k in it.
inline int derivative_ring_slots() {
  return run_dimensions.ring_slots > 0 ? run_dimensions.ring_slots : run_dimensions.maxoverl;
}
inline int ring_slot(int k, int slots) { return k % slots + 1; }
inline int ring_slot(int k) { return ring_slot(k, derivative_ring_slots()); }

// Widens the derivative ring (DERSTO, TANN, TANN2, HSS) so that a sweep of
// a pattern whose reflections outnumber MaxOVERL can give each its own
// slot: to MaxREFLX slots, or as many as the floats of the DERSTO the
// dimensions give (MaxPARAM x MaxOVERL) hold with n_refined rows (one at
// least) where that is fewer. Never narrows the ring, but for a ring
// widened for fewer refined parameters, which is formed again for
// n_refined (as the dimensions give it when they hold no more); its rows
// are to be formed again after either. True when the ring was widened.
bool widen_derivative_ring(int n_refined);

// Releases every array that is allocated and takes its counted size off
// allocated_bytes.
void deallocate_refinement_arrays();
// Sets MaxPOINT, MaxREFLX, MaxPARAM and MaxOVERL from tessaro.dim (the
// working directory first, then the directory named by TESSARO). Comment
// ("!" first) and blank lines are skipped; a line "key = value ! comment"
// whose key begins (any case) with the first five letters of a limit sets
// that limit; any other line sets the limit of its position among the data
// lines (first four only); a key wins over a position. A value that cannot
// be read, or a limit that no line gives, takes its standard value with two
// warning lines. No file: standard values without a message.
void read_dimensions_file();
// Allocates every array for run_dimensions.npatt and the limits (all must
// have been released before).
void allocate_refinement_arrays();
// Counts bytes that resizing held arrays added (negative: freed), so that
// deallocate_refinement_arrays takes them off again.
void count_resized_bytes(std::int64_t change);
// Replaces Y by its simulated-annealing form, MaxPOINT x 2.
void allocate_annealing_arrays();
// Writes the failure report, releases everything and stops; never returns.
[[noreturn]] void report_allocation_failure(std::string_view name);

}  // namespace tessaro
