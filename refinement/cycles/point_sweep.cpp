// The point sweep of a pattern on every core.
//
// On one thread the sweep walks the points in order, prepares each
// reflection when the first point it reaches comes up, sums the point and
// adds the point's terms to the normal equations. Here the same work is
// done in three steps that give the same numbers, bit for bit, whatever
// the number of threads:
//  1. in order, on the calling thread: the window of every point, the
//     counters and the background cursor at the start of each block of
//     points; then every reflection's quantities (they depend on the
//     reflection only; each has its own slot of the derivative ring, which
//     is why the pattern may not hold more reflections than the ring), in
//     fixed blocks of reflections on all threads where the routine allows;
//  2. the point sums, in fixed blocks of points on all threads, each
//     thread with its own peak state, shape values, derivative row and
//     cursor, started from the calling thread's; the point tail keeps each
//     point's terms instead of adding them;
//  3. the kept terms added to VX and RJAC in point order, the rows of the
//     normal matrix shared among the threads (each element receives its
//     additions in the same order as on one thread).
// The calling thread ends with the state of the last point, as after a
// sweep on one thread.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/runtime/parallel.h"
#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/profile_sums_tof_ed.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {

// Reflections per block of the reflection quantities.
constexpr int block_reflections = 16;
// Points per block of the point sums (small, so that the threads share
// the points of the widest peaks evenly), and the blocks per run of kept
// terms: at least 128 (2,048 points), and as many more as keep the run's
// rows within 4 M floats (16 MB): each run ends with a join and the
// addition of its rows, and its last blocks leave threads idle. The rows
// are added to the normal equations in point order whatever the runs.
constexpr int block_points = 16;
constexpr int least_chunk_blocks = 128;
constexpr std::size_t chunk_floats = std::size_t{4} << 20;
// Columns per part of a tile of the ordered addition (one task each: the
// tiles of the first rows hold the most columns; with tiles of 16 rows, 96
// would leave a few long tasks for the last).
constexpr int part_columns = 48;

struct Visit {
  int i, first, last;
};

struct Thread_Start {
  Peak_State peak;
  Profile_Shapes shapes;
  Sweep_State sweep;
  rt::Array1<float> row;
};

// The shape values of a thread as the sweep of pattern p started them. The
// point sums write those of pattern p only, so a thread that has summed a
// block of this sweep takes back that pattern's values; its first block
// takes all of them.
static_assert(sizeof(Profile_Shapes) == 9 * sizeof(Per_Phase_Pattern<float>),
              "every array of the shapes is taken back");
void start_shapes(const Profile_Shapes& start, int p, std::uint64_t sweep) {
  thread_local std::uint64_t started = 0;
  Profile_Shapes& s = profile_shapes;
  if (started != sweep) {
    s = start;
    started = sweep;
    return;
  }
  for (int phase = 1; phase <= limits::npht; ++phase)
    for (auto a : {&Profile_Shapes::shape1, &Profile_Shapes::shape2, &Profile_Shapes::pv7_w, &Profile_Shapes::pv7_dlnw,
                   &Profile_Shapes::pv7_c1, &Profile_Shapes::pv7_4mw2, &Profile_Shapes::pv7_dlnc,
                   &Profile_Shapes::pv7_4w2, &Profile_Shapes::pv7_norm})
      (s.*a)(phase)(p) = (start.*a)(phase)(p);
}

// The points of pattern p in order: the window and the counters of every
// point outside the excluded regions, the quantities of each reflection
// before the first point it reaches, and visit(i, first, last) for every
// point to sum (those with reflections, and all of them when the
// background is recomputed).
template <class Quantities, class Visit_Point>
void walk_points(int p, Quantities quantities, Visit_Point visit) {
  const int maxreflx = run_dimensions.maxreflx;
  const int npts = pattern_input.npts(p);
  int next_reflection = 1;
  for (int i = 1; i <= npts; ++i) {
    const std::int32_t k = kr(i, p);
    if (k == maxreflx) continue;
    const int first = k % maxreflx;
    int last = (k / maxreflx) % maxreflx;
    sweep_state.sweep_first(p) = first;
    sweep_state.n_swept(p) += 1;
    sweep_state.sweep_last(p) = last;
    if (first != 0 && last != 0) {
      sweep_state.n_bragg(p) += 1;
      if (last >= next_reflection) {
        for (int r = next_reflection; r <= last; ++r) quantities(r);
        last = sweep_state.sweep_last(p);
      }
      next_reflection = std::max(next_reflection, last + 1);
      visit(i, first, last);
    } else if (background_flags.bg_recompute(p)) {
      visit(i, first, last);
    }
  }
}

// The reflections each visit's point sum evaluates, with a margin: visit v
// has list[offset[v]] .. list[offset[v + 1] - 1], the reflections of its
// window, in increasing order, whose peak of half-width Wdt x H (the wider
// side's H for the split shapes) reaches within a margin of the point.
// Formed once per cycle from each reflection's position and widths, after
// its quantities. False when the points do not rise in x (no lists then).
int phase_of_reflection(int k, int p) {
  const int q = irefs(k, p) / 134217728;
  return q >= 0 ? q : 8 - q;
}

// Visits per block of the lists (one task each).
constexpr int candidate_block = 64;

// The lists go to the kept profiles' reflections, with each reflection's
// reach (reach_k, reach_from, reach_to), formed in the room of the last
// sweep's (read no more): the same memory from cycle to cycle, so that no
// later cycle first touches new pages. The offsets stay in offset.
bool form_candidates(int p, const std::vector<Visit>& visits, std::vector<std::int32_t>& offset, Sweep_Profiles& kept) {
  const int n_visits = static_cast<int>(visits.size());
  static std::vector<double> x;
  x.resize(static_cast<std::size_t>(n_visits));
  int k_lo = 0, k_hi = -1;
  for (int v = 0; v < n_visits; ++v) {
    const Visit& s = visits[static_cast<std::size_t>(v)];
    x[static_cast<std::size_t>(v)] = txv(s.i, p);
    if (v > 0 && !(x[static_cast<std::size_t>(v)] >= x[static_cast<std::size_t>(v - 1)])) return false;
    if (s.first != 0 && s.last >= s.first) {
      k_lo = k_hi < k_lo ? s.first : std::min(k_lo, s.first);
      k_hi = std::max(k_hi, s.last);
    }
  }
  const double half_width = std::sqrt(static_cast<double>(pattern_control.wdt(p) * pattern_control.wdt(p)));
  // The visits whose point a reflection may reach: v0 .. v1 - 1.
  auto reach = [&](int k, int& v0, int& v1) {
    v0 = 0;
    v1 = n_visits;
    const int phase = phase_of_reflection(k, p);
    if (phase < 1 || phase > limits::npht) return;
    double h = refs_at(k, 1, p);
    if (phase_npr(phase, p) == 11) h = std::max(h, static_cast<double>(halfl(k, p)));
    const double centre = kept_peak_position(k, p, phase);
    const double reach_x = half_width * h * (1.0 + 1.0e-4) + 1.0e-6;
    if (!std::isfinite(centre) || !std::isfinite(reach_x)) return;  // every point of its window
    v0 = static_cast<int>(std::lower_bound(x.begin(), x.end(), centre - reach_x) - x.begin());
    v1 = static_cast<int>(std::upper_bound(x.begin(), x.end(), centre + reach_x) - x.begin());
  };
  // Each reflection's reach, in blocks of reflections on the threads.
  std::vector<std::int32_t>& reach_lo = kept.reach_from;
  std::vector<std::int32_t>& reach_hi = kept.reach_to;
  kept.reach_k = k_lo;
  const int n_k = std::max(0, k_hi - k_lo + 1);
  reach_lo.resize(static_cast<std::size_t>(n_k));
  reach_hi.resize(static_cast<std::size_t>(n_k));
  constexpr int reach_block = 256;
  rt::parallel_blocks((n_k + reach_block - 1) / reach_block, [&](int b) {
    const int q1 = std::min(n_k, (b + 1) * reach_block);
    for (int q = b * reach_block; q < q1; ++q)
      reach(k_lo + q, reach_lo[static_cast<std::size_t>(q)], reach_hi[static_cast<std::size_t>(q)]);
  });
  // Then the lists of the visits in blocks of visits on the threads: a
  // block takes the reflections of its windows in increasing order, so each
  // list holds them so. add(v, k) is called for each listed pair.
  const int n_blocks = (n_visits + candidate_block - 1) / candidate_block;
  auto pairs_of_block = [&](int b, auto add) {
    const int va = b * candidate_block, vb = std::min(n_visits, va + candidate_block);
    int ka = 0, kb = -1;
    for (int v = va; v < vb; ++v) {
      const Visit& s = visits[static_cast<std::size_t>(v)];
      if (s.first == 0 || s.last < s.first) continue;
      ka = kb < ka ? s.first : std::min(ka, s.first);
      kb = std::max(kb, s.last);
    }
    for (int k = ka; k <= kb; ++k) {
      const auto q = static_cast<std::size_t>(k - k_lo);
      const int v0 = std::max(va, static_cast<int>(reach_lo[q])), v1 = std::min(vb, static_cast<int>(reach_hi[q]));
      for (int v = v0; v < v1; ++v) {
        const Visit& s = visits[static_cast<std::size_t>(v)];
        if (s.first != 0 && k >= s.first && k <= s.last) add(v, k);
      }
    }
  };
  offset.assign(static_cast<std::size_t>(n_visits) + 1, 0);
  std::int32_t* const count = offset.data() + 1;
  // Each block counts in room of its own, then writes its counts once (the
  // blocks next to it run on other cores, and the counts of its first and
  // last visits share cache lines with theirs: counted in place, 2.5 times
  // slower on 15 threads); the last blocks, whose wider peaks make the most
  // pairs, are taken first.
  rt::parallel_blocks(n_blocks, [&](int q) {
    const int b = n_blocks - 1 - q, va = b * candidate_block;
    std::int32_t n[candidate_block] = {};
    pairs_of_block(b, [&n, va](int v, int) { ++n[v - va]; });
    std::copy_n(n, std::min(candidate_block, n_visits - va), count + va);
  });
  for (int v = 0; v < n_visits; ++v) offset[static_cast<std::size_t>(v) + 1] += offset[static_cast<std::size_t>(v)];
  kept.reflection.resize(static_cast<std::size_t>(offset[static_cast<std::size_t>(n_visits)]));
  static std::vector<std::int32_t> fill;
  fill.assign(offset.begin(), offset.end() - 1);
  std::int32_t* const next = fill.data();
  std::int32_t* const list = kept.reflection.data();
  rt::parallel_blocks(n_blocks, [&](int b) { pairs_of_block(b, [next, list](int v, int k) { list[next[v]++] = k; }); });
  return true;
}

// A stretch of the sweep: blocks b0 .. b1 - 1 of points, whose reflections
// are prepared once the first `prepared` entries of the order are.
struct Stretch {
  int b0, b1;
  std::size_t prepared;
};

// The stretches of a sweep, each as many blocks as keep the reflections of
// their windows, from the first to the last, within the derivative ring
// (every reflection its own slot); one stretch when all do. False when a
// block alone reaches more. Fixed by the points and the windows only.
// The reflections the windows of the visits reach, from the first to the
// last: hi - lo + 1 of them (none while hi < lo).
void reflections_reached(const std::vector<Visit>& visits, int& lo, int& hi) {
  lo = 0;
  hi = -1;
  for (const Visit& s : visits)
    if (s.first != 0 && s.last >= s.first) {
      lo = hi < lo ? s.first : std::min(lo, s.first);
      hi = std::max(hi, s.last);
    }
}

bool form_stretches(const std::vector<Visit>& visits, const std::vector<std::int32_t>& order, int n_blocks,
                    std::vector<Stretch>& out) {
  out.clear();
  const int ring = derivative_ring_slots();
  const int n_visits = static_cast<int>(visits.size());
  int lo = 0, hi = -1;  // the reflections of the stretch (none while hi < lo)
  reflections_reached(visits, lo, hi);
  if (hi < lo || hi - lo < ring) {
    out.push_back({0, n_blocks, order.size()});
    return true;
  }
  lo = 0;
  hi = -1;
  int b0 = 0;
  auto close = [&](int b1) {
    // The order's entries up to the stretch's last reflection.
    const std::size_t prepared =
        hi < lo ? (out.empty() ? 0 : out.back().prepared)
                : static_cast<std::size_t>(std::upper_bound(order.begin(), order.end(), hi) - order.begin());
    out.push_back({b0, b1, std::max(prepared, out.empty() ? std::size_t{0} : out.back().prepared)});
    b0 = b1;
  };
  for (int b = 0; b < n_blocks; ++b) {
    int block_lo = 0, block_hi = -1;
    for (int v = b * block_points; v < std::min(n_visits, (b + 1) * block_points); ++v) {
      const Visit& s = visits[static_cast<std::size_t>(v)];
      if (s.first == 0 || s.last < s.first) continue;
      block_lo = block_hi < block_lo ? s.first : std::min(block_lo, s.first);
      block_hi = std::max(block_hi, s.last);
    }
    if (block_hi < block_lo) continue;
    if (block_hi - block_lo >= ring) return false;
    if (hi >= lo && std::max(hi, block_hi) - std::min(lo, block_lo) >= ring) {
      close(b);
      lo = block_lo;
      hi = block_hi;
      continue;
    }
    lo = hi < lo ? block_lo : std::min(lo, block_lo);
    hi = std::max(hi, block_hi);
  }
  close(n_blocks);
  // The reflections after the last point's window are prepared too, as a
  // sweep on one thread leaves none out.
  out.back().prepared = order.size();
  return true;
}
}  // namespace

bool prepare_profiles_by_reflection(Sweep_Profiles& kept) {
  kept.by_reflection = false;
  const std::size_t n_k = kept.reach_from.size();
  if (kept.reflection.empty() || kept.reach_to.size() != n_k) return false;
  kept.slot_base.resize(n_k + 1);
  // Each reflection's slots begin on a line's first float plus the place
  // of its first visit in its block, so that the slots of a block of
  // visits fill one line.
  static_assert(block_points * sizeof(float) == 64, "a block's slots of a reflection are one cache line");
  constexpr std::size_t line = block_points;
  std::size_t slots = 0, held = 0;
  for (std::size_t q = 0; q < n_k; ++q) {
    const auto n = static_cast<std::size_t>(std::max(0, kept.reach_to[q] - kept.reach_from[q]));
    slots = (slots + line - 1) / line * line + static_cast<std::size_t>(kept.reach_from[q]) % line;
    kept.slot_base[q] = slots;
    slots += n;
    held += n;
  }
  kept.slot_base[n_k] = slots;
  if (held > 4 * kept.reflection.size() + 65536) return false;
  // A line more, for the origins on a line's first float.
  kept.asymmetry_by_k.resize(slots + line);
  kept.value_by_k.resize(slots + line);
  kept.by_reflection = true;
  return true;
}

void keep_profiles_by_reflection(Sweep_Profiles& kept, std::size_t v0, std::size_t v1) {
  const std::size_t n_visits = kept.point.size();
  const std::int32_t* const list = kept.reflection.data();
  float* const asymmetry = kept.asymmetry_slots();
  float* const value = kept.value_slots();
  for (std::size_t v = v0; v < std::min(v1, n_visits); ++v) {
    const std::size_t q1 = v + 1 < n_visits ? kept.offset[v + 1] : kept.reflection.size();
    for (std::size_t q = kept.offset[v]; q < q1; ++q) {
      // A listed reflection lies in the reach, and the visit in its reach.
      const auto r = static_cast<std::size_t>(list[q] - kept.reach_k);
      const std::size_t slot = kept.slot_base[r] + (v - static_cast<std::size_t>(kept.reach_from[r]));
      asymmetry[slot] = kept.asymmetry[q];
      value[slot] = kept.value[q];
    }
  }
}

void sweep_runs(std::span<const std::size_t> block_values, int threads, std::vector<std::int32_t>& run_start) {
  // Blocks handed to one thread at once, at most, and the runs per thread
  // they leave at least.
  constexpr int most_run_blocks = 4, runs_per_thread = 3;
  const int n = static_cast<int>(block_values.size());
  run_start.clear();
  if (threads <= 1) {
    run_start.push_back(0);
    run_start.push_back(n);
    return;
  }
  const int most = std::clamp(n / (runs_per_thread * threads), 1, most_run_blocks);
  std::size_t total = 0;
  for (const std::size_t v : block_values) total += v;
  const std::size_t share = total / static_cast<std::size_t>(runs_per_thread * threads);
  std::size_t held = 0;
  for (int b = 0; b < n; ++b) {
    const std::size_t v = block_values[static_cast<std::size_t>(b)];
    if (run_start.empty() || b - run_start.back() >= most || held + v > share) {
      run_start.push_back(b);
      held = 0;
    }
    held += v;
  }
  run_start.push_back(n);
}

namespace {

// The wrappers of reflection_quantities_cw declared by their callers.
std::vector<void (*)(int, int, bool&, bool&)>& allowed_quantities() {
  static std::vector<void (*)(int, int, bool&, bool&)> allowed;
  return allowed;
}

}  // namespace

void declare_cw_quantities(void (*quantities)(int, int, bool&, bool&)) {
  if (!is_cw_quantities(quantities)) allowed_quantities().push_back(quantities);
}

bool is_cw_quantities(void (*quantities)(int, int, bool&, bool&)) {
  if (quantities == reflection_quantities_cw) return true;
  const auto& a = allowed_quantities();
  return std::find(a.begin(), a.end(), quantities) != a.end();
}

namespace {

// Whether `quantities` of pattern p may run in blocks on the threads: the
// constant-wavelength, time-of-flight and energy-dispersive quantities
// (each reflection writes only its own entries and slot, its work vectors
// are the thread's, its listing lines and stops go to the calling thread in
// reflection order), through kernels that keep their work per thread.
bool quantities_on_threads(int p, void (*quantities)(int, int, bool&, bool&)) {
  const bool known = is_cw_quantities(quantities) || quantities == reflection_quantities_tof ||
                     quantities == reflection_quantities_ed;
  return known && reflection_kernels_on_threads(p);
}

}  // namespace

void prepare_reflections(int p, void (*quantities)(int, int, bool&, bool&), std::span<const std::int32_t> order,
                         bool& gauss_negative, bool& lorentz_negative) {
  const int n = static_cast<int>(order.size());
  if (n == 0) return;
  // The first on the calling thread: whatever a pattern's first reflection
  // sets up or stops the run for happens as in a sweep on one thread.
  quantities(order[0], p, gauss_negative, lorentz_negative);
  const int n_blocks = (n - 1 + block_reflections - 1) / block_reflections;
  if (n_blocks < 2 || rt::worker_count() < 2 || !quantities_on_threads(p, quantities)) {
    for (int q = 1; q < n; ++q) quantities(order[static_cast<std::size_t>(q)], p, gauss_negative, lorentz_negative);
    return;
  }
  struct Block {
    Reflection_Node_Batch nodes;
    std::vector<Held_Width_Line> lines;
    bool gauss = false, lorentz = false;
  };
  static std::vector<Block> blocks;
  if (static_cast<int>(blocks.size()) < n_blocks) blocks.resize(static_cast<std::size_t>(n_blocks));
  reserve_reflection_nodes(p, *std::max_element(order.begin(), order.end()));
  if (run_control.nref_par > 0) cycle_rows::reserve_reflection_rows(run_control.nref_par);
  // The threads start from the calling thread's state (its derivative row
  // sized for the run).
  const Peak_State start = peak_state;
  const rt::Array1<float> start_row = deriv;
  // The blocks are handed out every `spread`-th in turn (0, 8, 16, ...,
  // then 1, 9, ...), their results kept in reflection order: the threads
  // take the blocks in quick succession, and neighbouring blocks, each
  // writing the entries of its reflections in a dozen arrays by reflection,
  // share a cache line of each at their ends (in turn, the time-of-flight
  // cell's quantities took 1.7 times the processor time of one thread on
  // 15 threads, against 1.3 so).
  constexpr int spread = 8;
  static std::vector<std::int32_t> handed;
  handed.clear();
  for (int j = 0; j < spread; ++j)
    for (int b = j; b < n_blocks; b += spread) handed.push_back(b);
  const auto block = [&](int b) {
    Block& out = blocks[static_cast<std::size_t>(b)];
    out.nodes.clear();
    out.lines.clear();
    out.gauss = out.lorentz = false;
    peak_state = start;
    if (deriv.size() != start_row.size()) deriv = start_row;
    struct Hold {
      explicit Hold(Block& o) {
        reflection_node_batch = &o.nodes;
        held_width_lines = &o.lines;
      }
      ~Hold() {
        reflection_node_batch = nullptr;
        held_width_lines = nullptr;
      }
    } hold(out);
    const int q1 = std::min(n, 1 + (b + 1) * block_reflections);
    for (int q = 1 + b * block_reflections; q < q1; ++q)
      quantities(order[static_cast<std::size_t>(q)], p, out.gauss, out.lorentz);
  };
  rt::parallel_blocks(n_blocks, [&](int h) { block(handed[static_cast<std::size_t>(h)]); }, handed.data());
  static std::vector<const Reflection_Node_Batch*> batches;
  batches.resize(static_cast<std::size_t>(n_blocks));
  for (int b = 0; b < n_blocks; ++b) batches[static_cast<std::size_t>(b)] = &blocks[static_cast<std::size_t>(b)].nodes;
  merge_reflection_nodes(p, batches.data(), n_blocks);
  for (int b = 0; b < n_blocks; ++b) {
    const Block& out = blocks[static_cast<std::size_t>(b)];
    for (const Held_Width_Line& line : out.lines) write_width_line(line);
    gauss_negative = gauss_negative || out.gauss;
    lorentz_negative = lorentz_negative || out.lorentz;
  }
}

void sweep_points_in_order(int p, void (*quantities)(int, int, bool&, bool&), void (*sum)(int&, int, float),
                           bool& gauss_negative, bool& lorentz_negative) {
  walk_points(
      p, [&](int r) { quantities(r, p, gauss_negative, lorentz_negative); },
      [&](int& i, int, int) { sum(i, p, txv(i, p)); });
}

void prepare_reflections_beyond(int p, void (*quantities)(int, int, bool&, bool&), bool& gauss_negative,
                                bool& lorentz_negative) {
  const int maxreflx = run_dimensions.maxreflx;
  int nref = 0;
  for (int f = 1; f <= run_control.nph; ++f) nref += reflection_phases.nrefl(f)(p);
  int reached = 0;
  for (int i = 1; i <= pattern_input.npts(p); ++i) {
    const std::int32_t k = kr(i, p);
    if (k == maxreflx || k % maxreflx == 0) continue;
    reached = std::max(reached, (k / maxreflx) % maxreflx);
  }
  if (reached >= nref) return;
  const Peak_State peak = peak_state;
  const Sweep_State sweep = sweep_state;
  const rt::Array1<float> row = deriv;
  for (int r = reached + 1; r <= nref; ++r) quantities(r, p, gauss_negative, lorentz_negative);
  peak_state = peak;
  sweep_state = sweep;
  deriv = row;
}

bool sweep_fits_blocks(int p) {
  const int uni = pattern_control.uni(p);
  return uni == 0 || uni == 1 || uni == 2;
}

void sweep_points_in_blocks(int p, void (*quantities)(int, int, bool&, bool&), void (*sum)(int&, int, float),
                            bool& gauss_negative, bool& lorentz_negative) {
  const int npts = pattern_input.npts(p);
  const int n_refined = run_control.nref_par;

  // 1. Windows, counters and reflection quantities, in order. The work
  // room of the sweep stays from cycle to cycle (no allocation after the
  // first).
  static std::vector<Visit> visits;
  static std::vector<std::int32_t> seed_j, seed_last, order;
  static std::vector<Stretch> stretches;
  static Point_Rows rows;
  visits.clear();
  visits.reserve(static_cast<std::size_t>(npts));
  order.clear();
  const Sweep_State before_walk = sweep_state;
  walk_points(
      p, [&](int r) { order.push_back(r); },
      [&](int& i, int first, int last) {
        visits.push_back({i, first, last});
      });
  const int n_visits = static_cast<int>(visits.size());
  const int n_blocks = (n_visits + block_points - 1) / block_points;
  // A pattern whose reflections outnumber the derivative ring widens it
  // first, as far as the dimensions leave room, so that its sweep has one
  // stretch (or long ones): a stretch ends with a join, and where the
  // windows reach nearly MaxOVERL reflections the stretches of the user's
  // ring hold a few blocks each.
  {
    int lo = 0, hi = -1;
    reflections_reached(visits, lo, hi);
    if (run_dimensions.ring_slots > 0 || (hi >= lo && hi - lo >= derivative_ring_slots()))
      widen_derivative_ring(n_refined);
  }
  if (!form_stretches(visits, order, n_blocks, stretches)) {
    sweep_state = before_walk;
    sweep_points_in_order(p, quantities, sum, gauss_negative, lorentz_negative);
    return;
  }
  const std::span<const std::int32_t> all_order(order);
  // One stretch: every reflection prepared before the first point.
  const bool one_stretch = stretches.size() == 1;
  if (one_stretch) prepare_reflections(p, quantities, all_order, gauss_negative, lorentz_negative);
  if (n_visits == 0) return;
  static std::vector<std::int32_t> candidate_offset;
  Sweep_Profiles& kept = sweep_profiles(p);
  // The lists need every reflection's quantities before the first point.
  const bool listed = one_stretch && pattern_control.uni(p) == 0 && is_cw_quantities(quantities) &&
                      form_candidates(p, visits, candidate_offset, kept);

  // Room for the profile of every reflection at every point (the
  // constant-wavelength sums keep it: the agreement factors of time of
  // flight and energy patterns share the counts out over windows of their
  // own), or of every candidate of each point when they are listed.
  const bool keep_profiles = pattern_control.uni(p) == 0;
  kept.point.resize(static_cast<std::size_t>(n_visits));
  kept.first.resize(static_cast<std::size_t>(n_visits));
  kept.last.resize(static_cast<std::size_t>(n_visits));
  kept.offset.resize(static_cast<std::size_t>(n_visits));
  std::size_t values = 0;
  for (int v = 0; v < n_visits; ++v) {
    const Visit& s = visits[static_cast<std::size_t>(v)];
    const auto q = static_cast<std::size_t>(v);
    kept.point[q] = s.i;
    kept.first[q] = s.first;
    kept.last[q] = s.last;
    kept.offset[q] = listed ? static_cast<std::size_t>(candidate_offset[q]) : values;
    if (s.first != 0 && s.last >= s.first) values += static_cast<std::size_t>(s.last - s.first + 1);
  }
  // The lists are the kept profiles' reflections (listed implies kept),
  // and the sweep reads them there.
  if (listed) {
    values = kept.reflection.size();
  } else {
    kept.reflection.clear();
    kept.reach_from.clear();
    kept.reach_to.clear();
  }
  // On several threads the agreement factors read each reflection's values
  // side by side: each block copies its points' values there as it ends.
  kept.by_reflection = false;
  if (listed && rt::worker_count() > 1) prepare_profiles_by_reflection(kept);
  const std::int32_t* const listed_k = kept.reflection.data();
  // Each block clears the slots of its points before it sums them.
  kept.asymmetry.resize(keep_profiles ? values : 0);
  kept.value.resize(keep_profiles ? values : 0);

  // The cursor at the start of every block, and after the last point.
  Background_Cursor cursor = sweep_cursor();
  seed_j.assign(static_cast<std::size_t>(n_blocks), 0);
  seed_last.assign(static_cast<std::size_t>(n_blocks), 0);
  for (int v = 0; v < n_visits; ++v) {
    if (v % block_points == 0) {
      seed_j[static_cast<std::size_t>(v / block_points)] = cursor.j(p);
      seed_last[static_cast<std::size_t>(v / block_points)] = cursor.i_last(p);
    }
    const Visit& s = visits[static_cast<std::size_t>(v)];
    background_cursor_visit(s.i, p, txv(s.i, p), cursor);
  }

  if (listed) ++listed_sweeps;
  static std::uint64_t sweeps = 0;
  const Sweep_State sweep_start = sweep_state;
  Thread_Start start{};
  std::uint64_t sweep = 0;
  Thread_Start end{};

  // 2 and 3, a run of blocks at a time, stretch after stretch (the runs
  // within a stretch).
  const int chunk_blocks =
      std::max(least_chunk_blocks,
               static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(n_blocks),
                                                      chunk_floats / static_cast<std::size_t>(std::max(n_refined, 1)) /
                                                          static_cast<std::size_t>(block_points))));
  std::size_t prepared = 0;  // entries of order prepared
  if (one_stretch) prepared = order.size();
  for (const Stretch& stretch : stretches) {
    if (!one_stretch && stretch.prepared > prepared) {
      // The stretch's new reflections, as a sweep on one thread prepares
      // them before their first point, from the state the last stretch's
      // blocks started from (not that of whatever block the calling thread
      // summed last; the point sums leave the sweep's counters as they
      // were).
      sweep_state = sweep_start;
      if (stretch.b0 > 0) {
        peak_state = start.peak;
        profile_shapes = start.shapes;
        deriv = start.row;
      }
      prepare_reflections(p, quantities, all_order.subspan(prepared, stretch.prepared - prepared), gauss_negative,
                          lorentz_negative);
      prepared = stretch.prepared;
    }
    // The threads start each block from the state the preparation left.
    start = Thread_Start{peak_state, profile_shapes, sweep_start, deriv};
    sweep = ++sweeps;
    for (int b0 = stretch.b0; b0 < stretch.b1; b0 += chunk_blocks) {
      const int b1 = std::min(stretch.b1, b0 + chunk_blocks);
      const int v0 = b0 * block_points, v1 = std::min(n_visits, b1 * block_points);
      const int i0 = visits[static_cast<std::size_t>(v0)].i, i1 = visits[static_cast<std::size_t>(v1 - 1)].i;
      rows.reset(i0, i1 - i0 + 1, n_refined);
      // On several threads the blocks go in runs of a few neighbours: the
      // blocks of a run share most of their reflections, whose rows and
      // values then stay in the cache of the one thread that reads them (on
      // another core they come from afar). The runs that hold the most
      // profile values first (each block's results are its own whatever the
      // order): the last ones to start are then the shortest, and the
      // threads end together. One thread takes the blocks in point order (a
      // block's last points form pairs the next block's first points take).
      // What the runs hand to the calling thread (a stop, its message) comes
      // in point order: the first point's stop, as on one thread. The runs
      // are cut by the profile values of their blocks (sweep_runs).
      static std::vector<std::size_t> block_values;
      static std::vector<std::int32_t> by_size, run_start;
      static std::vector<std::size_t> size;
      block_values.resize(static_cast<std::size_t>(b1 - b0));
      for (int b = b0; b < b1; ++b) {
        const int w0 = b * block_points, w1 = std::min(n_visits, w0 + block_points);
        const std::size_t o1 = w1 < n_visits ? kept.offset[static_cast<std::size_t>(w1)] : values;
        block_values[static_cast<std::size_t>(b - b0)] = o1 - kept.offset[static_cast<std::size_t>(w0)];
      }
      const int threads = rt::worker_count();
      sweep_runs(block_values, threads, run_start);
      const int n_runs = static_cast<int>(run_start.size()) - 1;
      size.assign(static_cast<std::size_t>(n_runs), 0);
      by_size.resize(static_cast<std::size_t>(n_runs));
      for (int r = 0; r < n_runs; ++r) {
        by_size[static_cast<std::size_t>(r)] = r;
        for (int b = run_start[static_cast<std::size_t>(r)]; b < run_start[static_cast<std::size_t>(r) + 1]; ++b)
          size[static_cast<std::size_t>(r)] += block_values[static_cast<std::size_t>(b)];
      }
      if (threads > 1)
        std::stable_sort(by_size.begin(), by_size.end(), [](std::int32_t a, std::int32_t c) {
          return size[static_cast<std::size_t>(a)] > size[static_cast<std::size_t>(c)];
        });
      rt::parallel_blocks(
          n_runs,
          [&](int q) {
            const auto r = static_cast<std::size_t>(by_size[static_cast<std::size_t>(q)]);
            for (int b = b0 + run_start[r]; b < b0 + run_start[r + 1]; ++b) {
              peak_state = start.peak;
              start_shapes(start.shapes, p, sweep);
              sweep_stretch = sweep;
              sweep_state = start.sweep;
              deriv = start.row;
              Background_Cursor& c = sweep_cursor();
              c.j(p) = seed_j[static_cast<std::size_t>(b)];
              c.i_last(p) = seed_last[static_cast<std::size_t>(b)];
              struct Keep_Rows {
                explicit Keep_Rows(Point_Rows* r) { point_rows = r; }
                ~Keep_Rows() {
                  point_rows = nullptr;
                  sweep_profile_slot = {};
                  sweep_candidates = {};
                  sweep_stretch = 0;
                }
              } keep(&rows);
              const int w1 = std::min(n_visits, (b + 1) * block_points);
              if (keep_profiles) {
                const std::size_t o0 = kept.offset[static_cast<std::size_t>(b) * block_points];
                const std::size_t o1 = w1 < n_visits ? kept.offset[static_cast<std::size_t>(w1)] : values;
                std::fill(kept.asymmetry.begin() + static_cast<std::ptrdiff_t>(o0),
                          kept.asymmetry.begin() + static_cast<std::ptrdiff_t>(o1), 0.0f);
                std::fill(kept.value.begin() + static_cast<std::ptrdiff_t>(o0),
                          kept.value.begin() + static_cast<std::ptrdiff_t>(o1), 0.0f);
              }
              for (int v = b * block_points; v < w1; ++v) {
                const Visit& s = visits[static_cast<std::size_t>(v)];
                sweep_state.sweep_first(p) = s.first;
                sweep_state.sweep_last(p) = s.last;
                // The last point of the sweep tries its whole window, so that the
                // state it leaves is that of a sweep over whole windows.
                const bool tried_listed = listed && v < n_visits - 1;
                const std::int32_t c0 = listed ? candidate_offset[static_cast<std::size_t>(v)] : 0;
                const std::int32_t n_c = listed ? candidate_offset[static_cast<std::size_t>(v) + 1] - c0 : 0;
                if (keep_profiles) {
                  const std::size_t o = kept.offset[static_cast<std::size_t>(v)];
                  sweep_profile_slot = {kept.asymmetry.data() + o, kept.value.data() + o, s.first};
                  if (listed)
                    sweep_profile_slot = {
                        kept.asymmetry.data() + o, kept.value.data() + o, s.first, listed_k + c0, n_c, tried_listed};
                }
                sweep_candidates = tried_listed ? Sweep_Candidates{listed_k + c0, n_c} : Sweep_Candidates{};
                int i = s.i;
                sum(i, p, txv(s.i, p));
              }
              if (kept.by_reflection)
                keep_profiles_by_reflection(kept, static_cast<std::size_t>(b) * block_points,
                                            static_cast<std::size_t>(w1));
              if (b == n_blocks - 1) {
                end.peak = peak_state;
                end.shapes = profile_shapes;
                end.row = deriv;
              }
            }
          },
          by_size.data());
      if (n_refined > 0) {
        rows.clear_unkept();
        static std::vector<Point_Rows::Part> parts;
        rows.parts(part_columns, parts);
        rt::parallel_blocks(static_cast<int>(parts.size()), [&](int g) {
          const Point_Rows::Part& s = parts[static_cast<std::size_t>(g)];
          rows.add_rows_part(s.tile, s.l_lo, s.l_hi);
        });
      }
    }
  }

  kept.valid = keep_profiles;

  // The calling thread as a sweep on one thread leaves it. The window of
  // the sweep is that of the last point it looked at (summed or not).
  peak_state = end.peak;
  profile_shapes = end.shapes;
  deriv = end.row;
  sweep_state = sweep_start;
  Background_Cursor& c = sweep_cursor();
  c.j(p) = cursor.j(p);
  c.i_last(p) = cursor.i_last(p);
}

}  // namespace tessaro
