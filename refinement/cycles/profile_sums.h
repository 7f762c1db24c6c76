// The profile calculation of a pattern: the reflections reaching each
// point, the background of each cycle, the quantities of one reflection of
// a constant-wavelength pattern, the peak functions, the constant-wavelength
// point sum with its derivative rules, the background at a point and the
// point tail shared by every point sum.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "library/tables/powder_profiles_finger.h"
#include "platform/runtime/array.h"

#include "refinement/state/profile_state.h"

namespace tessaro {

// ---- reflections reaching each point ----

// Orders the reflections of pattern p (m points) by position and writes
// KR(i, p) = first + MaxREFLX * last for every point, with the listings and
// the checks that end the run (peak overlap, no reflection, asymmetry,
// preferred orientation). A MaxREFLX whose packing does not fit 32 bits
// ends the run naming the limit.
void order_point_reflections(int p, int m);
// KR of pattern p made anew, with the checks but without the ordering and
// the listings, when the window of some reflection (its position and
// widths as the last cycle left them) no longer covers the points it
// covered when KR was last made; nothing else changes.
void follow_point_windows(int p, int m);
// The reflections of pattern p ordered and KR made anew, with the checks
// but without the messages and the listings, after its list was made again
// in the cycles.
void reorder_point_reflections(int p, int m);
// Largest MaxREFLX for which first + MaxREFLX * last fits 32 bits.
inline constexpr std::int32_t max_packed_reflections = 46340;

// ---- background ----

// Sets bg_recompute and bg_file_transformed of pattern p from its
// background type (the cycle driver, at the start of its call).
void set_background_flags(int p);
// Recomputes BK(., p) from the current background parameters when
// bg_recompute(p) (the cycle driver, every cycle; it zeroes n_swept and
// n_bragg itself).
void background_cycle(int p);
// Point i of pattern p was clipped by the last background_cycle (its
// background below 0 or above the highest count, set to 0 in a
// refinement): the background there is a constant and its parameters'
// derivatives are 0.
bool background_clipped(int i, int p);
// The points of pattern p out of the fit and of every sum ([i - 1] for
// point i): inside one of its excluded regions, bounds included, or left
// out by the data reader.
std::vector<bool> excluded_points(int p, int npts);
// The background value at point i of pattern p (a background read from a
// file is transformed by its coefficients).
float background_at_point(int i, int p);
// The cubic-spline background of pattern p (Nba -6 or less, heights
// refined) at x by each knot's height, d BK/d h_j in w[j - 1], from the
// knots of the last cycle's background (the last is the point appended at
// Thmax, whose height is the last one's); returns the number of knots.
int spline_background_weights(int p, float x, float* w);

// Interpolation cursor of one point sum over refined background points:
// the point it last handled and the current interval, per pattern.
struct Background_Cursor {
  Per_Pattern<std::int32_t> i_last = [] {
    Per_Pattern<std::int32_t> a{};
    a.fill(1);
    return a;
  }();
  Per_Pattern<std::int32_t> j = i_last;
};
// The cursor of the point sums (one per thread; each pattern has its own
// entries, and a pattern is always summed by the same point sum).
Background_Cursor& sweep_cursor();
// Moves the cursor as point_tail would at point i of pattern p (nothing
// when the pattern's background points are not refined): a parallel sweep
// replays the cursor to know where each block of points starts.
void background_cursor_visit(int i, int p, float x, Background_Cursor& cursor);

// The terms of the normal equations of a run of points, kept by the point
// tail instead of being added to VX and RJAC: a parallel sweep sums its
// points in any order and adds these afterwards in point order, so that
// VX and RJAC receive the same additions in the same order as from a sweep
// on one thread. Point i is row i - first; a point the tail never reached
// keeps the weight 0 and a row of zeros (clear_unkept), which adds
// nothing. The room stays from run to run of points: only the rows the
// tail never reached are zeroed. finite[q] tells whether row q holds only
// finite entries (keep sets it; a row of zeros is finite): the addition
// needs it to know where a zero weight may meet an entry that is not
// finite.
struct Point_Rows {
  int first = 1, count = 0, n = 0;
  std::vector<float> d, r, w;
  std::vector<std::uint8_t> kept, finite;
  void reset(int first_point, int points, int n_refined) {
    first = first_point;
    count = points;
    n = n_refined;
    d.resize(static_cast<std::size_t>(points) * static_cast<std::size_t>(std::max(n_refined, 0)));
    r.assign(static_cast<std::size_t>(points), 0.0f);
    w.assign(static_cast<std::size_t>(points), 0.0f);
    kept.assign(static_cast<std::size_t>(points), 0);
    finite.assign(static_cast<std::size_t>(points), 1);
  }
  void keep(int i, float residual, float weight, const rt::Array1<float>& row) {
    const auto q = static_cast<std::size_t>(i - first);
    r[q] = residual;
    w[q] = weight;
    kept[q] = 1;
    if (n > 0) finite[q] = copy_row(d.data() + q * static_cast<std::size_t>(n), &row(1), n) ? 1 : 0;
  }
  // Zeroes the rows of the points the tail never reached (after the point
  // sums, before add_rows).
  void clear_unkept() {
    for (std::size_t q = 0; q < kept.size(); ++q)
      if (kept[q] == 0) {
        std::fill_n(d.data() + q * static_cast<std::size_t>(n), static_cast<std::size_t>(n), 0.0f);
        finite[q] = 1;
      }
  }
  // Rows of the normal matrix summed together (one column of a tile is
  // contiguous in RJAC), and points per block of the addition.
  static constexpr int tile_rows = 16, point_block = 64;
  // Adds the kept terms of the tiles of rows first_tile, first_tile +
  // stride, ... (tile k: rows 16k + 1 to 16k + 16) of the normal matrix (and of
  // VX), point after point. RJAC must hold no -0 in its upper triangle (the
  // cycle starts it at +0, and a sum begun at +0 never becomes -0).
  void add_rows(int first_tile, int stride) const;
  // The same for one part of a tile: its rows, columns l_lo .. l_hi, where
  // l_lo is the tile's first column (the part that also adds VX) or a
  // column right of the tile. The parts of parts() cover each tile's
  // columns once, part_columns (at least tile_rows) at a time, and may run
  // at once.
  void add_rows_part(int tile, int l_lo, int l_hi) const;
  struct Part {
    int tile, l_lo, l_hi;
  };
  void parts(int part_columns, std::vector<Part>& out) const;
  // out[0 .. n) = in[0 .. n); whether all are finite.
  static bool copy_row(float* out, const float* in, int n);
};
// The rows the point tail of this thread keeps (none: it adds to VX and
// RJAC itself).
inline thread_local Point_Rows* point_rows = nullptr;

// The sweep of pattern p on the calling thread: the points in order, each
// reflection's quantities before the first point it reaches, each point
// summed as it comes.
void sweep_points_in_order(int p, void (*quantities)(int, int, bool&, bool&), void (*sum)(int&, int, float),
                           bool& gauss_negative, bool& lorentz_negative);
// After the sweep of pattern p: the quantities of the reflections after
// the last one any point reached (those beyond the last point, or inside
// an excluded region at the end of the range), so that every reflection of
// the list stands at the values of the cycle; the state the sweep left is
// kept.
void prepare_reflections_beyond(int p, void (*quantities)(int, int, bool&, bool&), bool& gauss_negative,
                                bool& lorentz_negative);
// Whether the sweep of pattern p can run in blocks on several threads: a
// constant-wavelength, time-of-flight or energy pattern.
bool sweep_fits_blocks(int p);
// The sweep of pattern p with the pattern's reflection quantities and
// point sum, on every core, with the numbers of a sweep on one thread.
// The reflections reached by a stretch of blocks of points must each have
// their own slot of the derivative ring (no more than its slots of them
// from the first to the last). A pattern with more first widens the ring
// (widen_derivative_ring: up to MaxREFLX slots, within the floats the
// dimensions give DERSTO); what still does not fit is swept stretch after
// stretch, each stretch's new reflections prepared before its points
// (one stretch when they all fit). A block of points that reaches more
// reflections than the ring's slots has the whole sweep on the calling
// thread, in order.
void sweep_points_in_blocks(int p, void (*quantities)(int, int, bool&, bool&), void (*sum)(int&, int, float),
                            bool& gauss_negative, bool& lorentz_negative);

// The normalised profile of every reflection at every point of the last
// sweep of each pattern (the peak function times the asymmetry factor),
// which the phase agreement factors of the same cycle share out the
// observed counts by instead of evaluating every profile again. Visit v
// is point point[v] with the reflections first[v] .. last[v] at
// offset[v] .. offset[v] + last[v] - first[v]; a reflection whose window
// does not reach the point keeps the value 0. When reflection is not empty
// (a sweep that listed each point's candidates), visit v holds only its
// candidates: entry q, from offset[v] up to offset[v + 1] (the end for the
// last visit), is reflection[q]; a reflection not held has the value 0.
// With the lists, reflection reach_k + q is held by no visit before
// reach_from[q] and by none from reach_to[q] on, and a reflection beyond
// these by none; a visit v among them holds it when first[v] <= k <=
// last[v] (first[v] not 0).
// On several threads a sweep with the lists also keeps the profiles by
// reflection (by_reflection), so that each reflection's values lie side by
// side: reflection reach_k + q has the slots slot_base[q] on, one for each
// visit from reach_from[q] up to reach_to[q], and the slot of a visit that
// holds it has its asymmetry and value (the others are never read). The
// slots of a block of the sweep's visits fill one cache line of their own
// (their first slot on a line's first float, counted from the origins), so
// that no two blocks on two threads write to one line.
struct Sweep_Profiles {
  bool valid = false;
  std::vector<std::int32_t> point, first, last;
  std::vector<std::size_t> offset;
  std::vector<std::int32_t> reflection;
  std::vector<float> asymmetry, value;
  std::int32_t reach_k = 0;
  std::vector<std::int32_t> reach_from, reach_to;
  bool by_reflection = false;
  std::vector<std::size_t> slot_base;
  std::vector<float> asymmetry_by_k, value_by_k;
  // The origins: each table's first float on a line's first float (the
  // tables hold a line more than their slots).
  float* asymmetry_slots() { return on_line(asymmetry_by_k.data()); }
  float* value_slots() { return on_line(value_by_k.data()); }
  const float* asymmetry_slots() const { return on_line(asymmetry_by_k.data()); }
  const float* value_slots() const { return on_line(value_by_k.data()); }
  template <class F>
  static F* on_line(F* at) {
    const auto misplaced = reinterpret_cast<std::uintptr_t>(at) % 64;
    return misplaced == 0 ? at : at + (64 - misplaced) / sizeof(float);
  }
};
// The runs of neighbouring blocks of points the threads of a sweep take
// one at a time (run r: blocks run_start[r] .. run_start[r + 1] - 1), from
// the profile values of each block: on one thread one run of every block;
// on more, runs of at most 4 blocks, fewer where the blocks are few (3 runs
// a thread at least), and a run ends before a block that would take it
// past a third of a thread's share of the values (a block alone may hold
// more). Where the windows are widest (the first points of a
// time-of-flight pattern, thousands of reflections each) four blocks held
// an eighth of a sweep, summed by one thread while the others waited.
void sweep_runs(std::span<const std::size_t> block_values, int threads, std::vector<std::int32_t>& run_start);
// Makes the slots by reflection of profiles with lists and reach: false
// (and by_reflection false) where they would take more than four times
// the room of the lists.
bool prepare_profiles_by_reflection(Sweep_Profiles& kept);
// Copies the values of visits v0 .. v1 - 1 into their reflections' slots.
void keep_profiles_by_reflection(Sweep_Profiles& kept, std::size_t v0, std::size_t v1);
inline Per_Pattern<Sweep_Profiles> sweep_profiles;
// Where the point sum of this thread keeps the values of its current point
// (none: it keeps nothing).
// With held (the point's candidates), entry q is reflection held[q]; when
// the point sum tries that same list (tried_held), reflection k comes as
// the tried one at that place.
struct Sweep_Profile_Slot {
  float* asymmetry = nullptr;
  float* value = nullptr;
  std::int32_t first = 0;
  const std::int32_t* held = nullptr;
  int n_held = 0;
  bool tried_held = false;
};
inline thread_local Sweep_Profile_Slot sweep_profile_slot;
// The reflections of the window of the current point whose peak may reach
// it, in increasing order (none: every reflection of the window): a
// constant-wavelength sweep forms them from each reflection's position and
// widths with a margin, and the point sum still tests each one, so it
// evaluates the same reflections in the same order as over the whole
// window.
struct Sweep_Candidates {
  const std::int32_t* list = nullptr;
  int count = 0;
};
inline thread_local Sweep_Candidates sweep_candidates;
// The sweeps over listed candidates so far: a point sum may keep what it
// forms from a reflection's quantities for the rest of the sweep (they are
// all formed before its first point and stay until its end).
inline std::uint64_t listed_sweeps = 0;
// The stretch of a sweep that this thread's point sums are in: a number of
// its own for every stretch of every sweep, 0 outside one. A point sum may
// keep what depends only on the parameters and their numbering (which stay
// through a sweep) while it is the same.
inline thread_local std::uint64_t sweep_stretch = 0;
// Called by the point sums for reflection k, the tried-th reflection they
// try at the current point (-1: not counted).
inline void keep_sweep_profile(int k, float asymmetry, float value, int tried = -1) {
  const Sweep_Profile_Slot& s = sweep_profile_slot;
  if (s.value == nullptr) return;
  std::ptrdiff_t at = k - s.first;
  if (s.held != nullptr) {
    at = s.tried_held && tried >= 0 ? tried : std::lower_bound(s.held, s.held + s.n_held, k) - s.held;
    if (at >= s.n_held || s.held[at] != k) return;  // not a candidate: its peak cannot reach the point
  }
  s.asymmetry[at] = asymmetry;
  s.value[at] = value;
}

// Closes point i of pattern p: background derivatives into DERIV, YC(i, p)
// = yc and, in a refinement, the weight and the point's terms of VX and
// RJAC (or of point_rows).
void point_tail(int i, int p, float x, float yc, Background_Cursor& cursor);
// The variance whose inverse weighs a point of pattern p of variance v,
// observed count obs and calculated count ycal (background included) by
// the pattern's weighting scheme, in the normal equations and in the
// agreement factors alike: v + s^2, s = 0.2 (2 ycal + obs) / 3, for scheme
// 2, the coefficients of the WGHT line for scheme 3, v itself otherwise
// (scheme 1 has set v from ycal).
float point_weight_variance(int p, float v, float obs, float ycal);

// ---- reflection quantities on the threads ----

// The routines that are the constant-wavelength reflection quantities:
// reflection_quantities_cw and any wrapper of it a caller declares (the
// benchmarks' timed wrappers, safe on several threads at once). The sweep
// runs them for many reflections at once on the threads and lists each
// point's candidate reflections from what they form.
void declare_cw_quantities(void (*quantities)(int, int, bool&, bool&));
bool is_cw_quantities(void (*quantities)(int, int, bool&, bool&));
// Whether every phase of pattern p takes its reflection quantities (of any
// kind of pattern) through kernels that keep their work per thread: nuclear
// phases whose atoms have tabulated scattering lengths or form factors, and
// phases of given intensities. Magnetic, rigid-body and object form-factor
// kernels run in order.
bool reflection_kernels_on_threads(int p);
// The reflection quantities of pattern p for the reflections of `order`, in
// that order: on one thread in turn, or, for a routine and a pattern that
// allow it (the constant-wavelength, time-of-flight and energy-dispersive
// quantities, through kernels that allow it), the first on the calling
// thread and the rest in fixed blocks on every thread (each reflection
// writes only its own entries and slot), the width lines of the listing
// written afterwards in reflection order and
// the axial-divergence nodes kept in reflection order, so that everything
// is as after the calls in turn.
void prepare_reflections(int p, void (*quantities)(int, int, bool&, bool&), std::span<const std::int32_t> order,
                         bool& gauss_negative, bool& lorentz_negative);

// A width line of the listing held back by a thread of prepare_reflections.
struct Held_Width_Line {
  const char* text;
  float two_theta;
  int phase;
  const char* tail;
};
// Where the reflection quantities of this thread hold their width lines
// (none: they write them at once).
inline thread_local std::vector<Held_Width_Line>* held_width_lines = nullptr;
void write_width_line(const Held_Width_Line& line);

// The axial-divergence nodes formed by one block of prepare_reflections,
// added to the pattern's store after the blocks before it.
struct Reflection_Node_Batch {
  std::vector<std::int32_t> reflections;  // those that received nodes, in order
  std::vector<float> offset, offset_low, weight, weight_asym1, weight_asym2;
  void clear() {
    reflections.clear();
    offset.clear();
    offset_low.clear();
    weight.clear();
    weight_asym1.clear();
    weight_asym2.clear();
  }
};
// Where prepare_reflection_nodes of this thread puts its nodes (none: into
// the pattern's store).
inline thread_local Reflection_Node_Batch* reflection_node_batch = nullptr;
// Room of the store of pattern p for reflections up to k_max, and the node
// tables, before a batch is formed on the threads.
void reserve_reflection_nodes(int p, int k_max);
// Appends the batches, in their order, to the store of pattern p (each
// batch copied on the threads).
void merge_reflection_nodes(int p, const Reflection_Node_Batch* const* batches, int n_batches);

// ---- reflection quantities, constant wavelength ----

// Position, widths, squared structure factor, corrections and derivative
// row of reflection i of pattern p. The flags are only ever set.
void reflection_quantities_cw(int i, int p, bool& gauss_negative, bool& lorentz_negative);

// Peak position of reflection k (of the given phase) in pattern p with the
// zero shift and the displacement terms of the pattern and of the phase.
float corrected_peak_position(int k, int p, int phase);

// ---- axial-divergence nodes of the reflections ----

// What the axial-divergence nodes of reflection k of pattern p are formed
// from in its point sums: false when its profile has none (no Npr 7 or 12,
// or above AsyLim).
struct Reflection_Node_Inputs {
  float gamma = 0, asym1 = 0, asym2 = 0, twoth0 = 0;
  bool hps = false;
};
bool reflection_node_inputs(int k, int p, Reflection_Node_Inputs& in);
// Empties the kept nodes of pattern p (the cycle driver, before its sweep;
// the room stays for the next cycle).
void clear_reflection_nodes(int p);
// Forgets what is kept of reflection k of pattern p (the reflection
// quantities, as they start forming it again).
void forget_reflection_nodes(int k, int p);
// Forms and keeps the nodes and the corrected peak position of reflection
// k of pattern p for the cycle (the reflection quantities, on the sweep's
// calling thread, before any point sum of the sweep reads them).
void prepare_reflection_nodes(int k, int p);
// The corrected peak position of reflection k (of the given phase) in
// pattern p: the one kept as its nodes were prepared in this sweep, or
// formed here.
float kept_peak_position(int k, int p, int phase);
// The kept nodes of reflection k of pattern p if they were formed from
// exactly these inputs (false: none kept, or formed from others).
bool prepared_reflection_nodes(int k, int p, float gamma, float asym1, float asym2, float twoth0, bool hps,
                               klvr_powderprofiles_finger::Prof_Val_Node_View& view);

// ---- peak functions ----

// Value of the normalised peak of profile code `code` at X = (delta/H)^2
// for phase peak_state.iph of pattern p; writes peak_state.dlog_dx (and the
// derivative fields for codes 7 and 12). x_peak is read by code 8 only.
float profile_function_value(int p, int code, float x2, float x_peak);
// The seven Pearson VII constants of phase peak_state.iph in pattern p from
// its shape1 value m; an m outside the range of the constants' table and
// its recursion (0.6 .. 1000, so that m - n lies on the table) ends the
// run naming it.
void pearson_vii_profile(int p);
inline constexpr float pearson_m_low = 0.6f, pearson_m_high = 1000.0f;
// The Pearson VII exponent m of phase `phase` in pattern p at the peak
// position x (degrees 2theta): Shape1 + 100 X / x + 10^4 Y / x^2.
float pearson_vii_exponent(int phase, int p, float x);
// After a cycle's shifts: the first reflection of a Pearson VII phase
// whose exponent left the table's range at its last position, as the
// cause of a divergence (empty when there is none).
std::string pearson_exponent_out_of_range();
// Derivative of the three-component pseudo-Voigt with respect to eta (1),
// a (2), m (3) or the split (4); any other selector leaves result.
void three_component_derivative(int p, int selector, float& result);
// fa = 2z exp(-z^2), fb = fa (4z^2 - 3).
void asymmetry_functions(float z, float& fa, float& fb);

// ---- constant-wavelength point sum ----

// Bragg intensity and derivatives at point i (abscissa x) of pattern p and
// the point's terms of the normal equations. i is not advanced.
void profile_sum_cw(int& i, int p, float x);
// Derivative rules of the Thompson-Cox-Hastings shape with axial
// divergence (profile code 7), added into DERIV; returns asym_on as 0/1.
// size_off: the size rule does not apply. The cell and propagation-vector
// rows of a 2theta pattern carry twice the position factor and take half
// of it here.
int tch_derivative_rules(int p, int k, int s, int c, float ck, float omega, float fa, float fb, float a, bool size_off);
// Whether the size rule of the Thompson-Cox-Hastings shape is off for the
// phase (no size model, no size in the strain model).
bool tch_size_off(int phase);
// The factor class of every listed entry of reflection k's row under the
// Thompson-Cox-Hastings rules of the point sum (the reflection quantities,
// after the row is stored): the point sums then form one value per class.
void prepare_tch_classes(int k, int p);
// Derivative rules of the pseudo-Voigt with axial divergence (code 12).
int pv_fcj_derivative_rules(int p, int s, int c, float ck, float omega, float fa, float fb, float psum, float a);

}  // namespace tessaro
