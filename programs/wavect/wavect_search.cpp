// The propagation-vector search: parent reflections up to the largest
// observed position, the special vectors, the grid over the k range, the
// agreement factor R and the ordered list of the best vectors; blocks B and
// C of the listing and the console lines of the search.
//
// Index bounds. A parent H of a satellite S = H - k within S_max has
// h = a . H = a . S + k_x, and |a . S| <= a S_max for any cell, so
// |h| <= a S_max + |k_x|, where |k_x| is the largest x component of the
// vectors tested (the special vectors, the k range unless only commensurate
// vectors are asked for, times the harmonic order); Hmax = int(a S_max +
// |k_x|), and the same with b and c. The bounds of the reciprocal angles
// alone (int(sin gamma* S_max / a*) and so on) stop at parents within S_max:
// they miss the satellites of a general k whose parent lies beyond S_max
// (l = 3 of k = (0, 0, 0.137) on c = 6.1 A with S_max 0.47), and on oblique
// cells some within it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "programs/wavect/wavect.h"

namespace wavect {

// Tests trial vectors k one at a time, first the special vectors of this table and then, unless
// only commensurate ones are wanted, the points of a grid. For each k, fill_positions computes S
// for every parent shifted by k, index_satellites collects the positions that match each
// observation, satellite_r_factor rates the match and insert_solution ranks it. These steps hand
// their results on through shared arrays that the next k overwrites, so their order is fixed and
// the state of a new best is copied at once. The final tables are written from that copy. The
// reader must have succeeded before the search starts.
const std::array<std::array<float, 3>, n_special> special_vectors = {{
    {0.0f, 0.0f, 0.0f},
    {0.5f, 0.0f, 0.0f},
    {0.0f, 0.5f, 0.0f},
    {0.0f, 0.0f, 0.5f},
    {0.5f, 0.5f, 0.0f},
    {0.5f, 0.0f, 0.5f},
    {0.0f, 0.5f, 0.5f},
    {0.5f, 0.5f, 0.5f},
    {0.25f, 0.0f, 0.0f},
    {0.0f, 0.25f, 0.0f},
    {0.0f, 0.0f, 0.25f},
    {0.25f, 0.25f, 0.0f},
    {0.25f, 0.0f, 0.25f},
    {0.0f, 0.25f, 0.25f},
    {0.25f, 0.25f, 0.25f},
    {0.5f, 0.25f, 0.25f},
    {0.25f, 0.5f, 0.25f},
    {0.25f, 0.25f, 0.5f},
    {0.5f, 0.5f, 0.25f},
    {0.25f, 0.5f, 0.5f},
    {0.5f, 0.25f, 0.5f},
    {0.5f, 0.0f, 0.25f},
    {0.0f, 0.5f, 0.25f},
    {0.5f, 0.25f, 0.0f},
    {0.0f, 0.25f, 0.5f},
    {0.25f, 0.0f, 0.5f},
    {0.25f, 0.5f, 0.0f},
    {1.5f, 0.0f, 0.0f},
    {0.0f, 1.5f, 0.0f},
    {0.0f, 0.0f, 1.5f},
    {1.0f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.0f},
    {0.0f, 0.0f, 1.0f},
    {0.33333f, 0.0f, 0.0f},
    {0.0f, 0.33333f, 0.0f},
    {0.0f, 0.0f, 0.33333f},
    {0.33333f, 0.33333f, 0.0f},
    {0.33333f, 0.0f, 0.33333f},
    {0.0f, 0.33333f, 0.33333f},
    {0.33333f, 0.33333f, 0.33333f},
    {0.33333f, 0.66667f, 0.0f},
    {0.66667f, 0.33333f, 0.0f},
    {0.66667f, 0.66667f, 0.0f},
    {0.66667f, 0.0f, 0.66667f},
    {0.0f, 0.66667f, 0.66667f},
    {0.66667f, 0.33333f, 0.66667f},
    {0.66667f, 0.66667f, 0.33333f},
    {0.33333f, 0.66667f, 0.66667f},
    {0.125f, 0.0f, 0.0f},
    {0.0f, 0.125f, 0.0f},
    {0.0f, 0.0f, 0.125f},
    {0.125f, 0.125f, 0.0f},
    {0.125f, 0.0f, 0.125f},
    {0.0f, 0.125f, 0.125f},
    {0.125f, 0.125f, 0.125f},
    {0.125f, 0.25f, 0.0f},
    {0.125f, 0.0f, 0.25f},
    {0.0f, 0.125f, 0.25f},
    {0.25f, 0.125f, 0.0f},
    {0.25f, 0.0f, 0.125f},
    {0.0f, 0.25f, 0.125f},
    {0.25f, 0.25f, 0.125f},
    {0.25f, 0.125f, 0.25f},
    {0.125f, 0.25f, 0.25f},
    {0.125f, 0.25f, 0.125f},
    {0.125f, 0.125f, 0.25f},
    {0.0f, 0.5f, 0.125f},
    {0.5f, 0.0f, 0.125f},
    {0.5f, 0.125f, 0.0f},
    {0.0f, 0.125f, 0.5f},
    {0.125f, 0.0f, 0.5f},
    {0.125f, 0.5f, 0.0f},
    {0.125f, 0.5f, 0.5f},
    {0.5f, 0.125f, 0.5f},
    {0.5f, 0.5f, 0.125f},
    {0.5f, 0.125f, 0.125f},
    {0.125f, 0.5f, 0.125f},
    {0.125f, 0.125f, 0.5f},
    {0.33333f, 0.5f, 0.0f},
    {0.33333f, 0.0f, 0.5f},
    {0.0f, 0.33333f, 0.5f},
    {0.5f, 0.33333f, 0.0f},
    {0.5f, 0.0f, 0.33333f},
    {0.0f, 0.5f, 0.33333f},
    {0.5f, 0.33333f, 0.5f},
    {0.5f, 0.5f, 0.33333f},
    {0.33333f, 0.5f, 0.5f},
    {0.33333f, 0.5f, 0.33333f},
    {0.33333f, 0.33333f, 0.5f},
    {0.5f, 0.33333f, 0.33333f},
}};

namespace {

constexpr float to_rad = 0.0174532925f;

using OL = rt::OutList;

void put(int unit, std::string_view fmt, const OL& items) { rt::write_formatted(unit, fmt, items); }
void both(std::string_view text) {
  rt::write_record(console_unit, text);
  rt::write_record(listing_unit, text);
}
void both(std::string_view fmt, const OL& items) { both(rt::format_text(fmt, items)); }

// The reciprocal metric of the cell, six numbers.
std::array<float, 6> metric_of_cell() {
  const float a = cell[0], b = cell[1], c = cell[2];
  const float ca = std::cos(cell[3] * to_rad), cb = std::cos(cell[4] * to_rad), cg = std::cos(cell[5] * to_rad);
  const float sa = std::sin(cell[3] * to_rad), sb = std::sin(cell[4] * to_rad), sg = std::sin(cell[5] * to_rad);
  const float d = 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg;
  // The common divisor d is the squared volume of the cell divided by (a b c) squared; the reader
  // has refused cells where it is not positive. A cubic cell of 5 A has d = 1 and G11 = 1 / 25 =
  // 0.04, so the parent (1, 0, 0) lies at S = 0.2 = 1 / a.
  return {sa * sa / (a * a * d),        sb * sb / (b * b * d),        sg * sg / (c * c * d),
          (ca * cb - cg) / (a * b * d), (ca * cg - cb) / (a * c * d), (cb * cg - ca) / (b * c * d)};
}

// In a primitive lattice each integer vector is a parent, so (1, 0, 0) repeats (0, 0, 0) and (1.5,
// 0, 0) repeats (0.5, 0, 0); the limit 0.51 keeps components of 0.5 and drops 0.66667 and above.
// In a centred lattice (1, 0, 0) may break the centring rule and be a vector of its own, so the
// whole table is tested. The index bounds and the test loop must share this rule, or a vector
// could be tested without the parents it needs.
bool special_tested(const std::array<float, 3>& k) {
  return lattice_code != 1 || (k[0] <= 0.51f && k[1] <= 0.51f && k[2] <= 0.51f);
}

// The tests compare the remainder with 0, so they also hold for negative sums, whose remainder in
// C++ is negative or 0. For F, two even sums make the third even as well: (1, 1, 1) passes, (1, 0,
// 0) fails on h + k = 1.
bool parent_allowed(int h, int k, int l) {
  switch (lattice_code) {
    case 2: return (-h + k + l) % 3 == 0;
    case 3: return (h + k) % 2 == 0 && (k + l) % 2 == 0;
    case 4: return (h + k + l) % 2 == 0;
    case 5: return (h + k) % 2 == 0;
    case 6: return (k + l) % 2 == 0;
    case 7: return (h + l) % 2 == 0;
    default: return true;
  }
}

// The calculated positions of H_j - m k, stored from entry first + 1.
void fill_positions(const std::array<float, 3>& k, float m, int first) {
  const float k1 = m * k[0], k2 = m * k[1], k3 = m * k[2];
  const std::array<float, 6>& g = reciprocal_metric;
  const std::array<int32_t, 3>* hkl = parents.data();
  // With first = 0 the positions of k fill the front of s_cal; with first = n_parents those of the
  // harmonic follow. The caller must have sized s_cal for first + n_parents entries, as this raw
  // pointer is not checked here.
  float* s = s_cal.data() + first;
  for (int j = 0; j < n_parents; ++j)
    s[j] = position_of(g, static_cast<float>(hkl[j][0]) - k1, static_cast<float>(hkl[j][1]) - k2,
                       static_cast<float>(hkl[j][2]) - k3);
}

void save_state(int n_cal) {
  saved_count = candidate_count;
  saved_candidates = candidates;
  // Just n_cal positions belong to the current vector. A special vector leaves the harmonic half
  // of saved_s_cal as it was, which does no harm because its candidates point to entries up to
  // n_cal.
  std::copy(s_cal.data(), s_cal.data() + n_cal, saved_s_cal.data());
}

// Puts k with R at the first position from 2 whose R is larger.
void insert_at_position(float r, const std::array<float, 3>& k) {
  // Entry 1 is left alone because the saved state belongs to it. The strict comparison places a
  // tie after the earlier vector, and a vector that beats no entry is dropped. With three kept and
  // R values 1.2, 2.0 and 30, a new 1.5 gives 1.2, 1.5, 2.0.
  for (int p = 2; p <= solutions_kept; ++p) {
    if (r < best_list(p).r) {
      // Entries move down from the end, so each is copied before it is overwritten; the last one
      // drops out.
      for (int q = solutions_kept; q > p; --q) best_list(q) = best_list(q - 1);
      best_list(p) = {k, r};
      return;
    }
  }
}

// k with R becomes the first entry of the best list.
void new_best(float r, const std::array<float, 3>& k, int n_cal) {
  // The value best_r, entry 1 and the saved state must change together: the final output prints
  // them as one solution.
  best_r = r;
  for (int q = solutions_kept; q > 1; --q) best_list(q) = best_list(q - 1);
  best_list(1) = {k, r};
  save_state(n_cal);
}

// Puts k with R into the best list: at its place after the best when R is
// above the best R (or equal to it, for the special vectors, whose ties go
// after the earlier one), otherwise as the new best.
void insert_solution(float r, const std::array<float, 3>& k, int n_cal, bool ties_after) {
  // A grid vector that equals the best R takes the head and pushes the earlier one to entry 2,
  // while a special vector in the same case goes below. Since best_r starts at 30, a vector with a
  // larger R goes to insert_at_position, where even the unfilled entries of 30 do not yield to it.
  if (best_r < r || (ties_after && best_r == r)) insert_at_position(r, k);
  else
    new_best(r, k, n_cal);
}

void write_final_output() {
  // A vector accepted with R at or above the starting 30.0 never heads the
  // list, and no satellite table can be made: nothing to list.
  if (accepted_count == 0 || saved_count.size() == 0 || saved_count(1) == 0) {
    both("(' => No solution found within the given tolerance: Error <',f12.4)", OL(tolerance));
    return;
  }
  both("");
  both("(' => List of the best ',i2,' solutions for ',i2,' satellites')", OL(solutions_kept, n_obs));
  both("");
  both("       Kx          Ky          Kz         R-factor ");
  for (int p = 1; p <= solutions_kept; ++p) {
    const Best_Entry& e = best_list(p);
    // Unfilled entries keep R = 30 and the list ascends, so the first entry above 29 ends the
    // table.
    if (e.r > 29.0f) break;
    both("(3f12.6,f14.6)", OL(e.k[0], e.k[1], e.k[2], e.r));
  }
  // The grid may since have put a vector of smaller R at the head, so this special vector need not
  // be entry 1.
  if (probable_special > 0) {
    const std::array<float, 3>& ks = special_vectors[static_cast<std::size_t>(probable_special - 1)];
    both("");
    both("(' => A probable solution is the special kvector ks =(',3f8.4,')')", OL(ks[0], ks[1], ks[2]));
    both("(' => The corresponding R-factor is: ',f12.4)", OL(probable_special_r));
    both("");
  }
  const int u = listing_unit;
  const std::array<float, 3>& kb = best_list(1).k;
  rt::write_record(u, "");
  rt::write_record(u, " => List of satellites (hkl)+(Kx,Ky,Kz) for the best solution:");
  rt::write_record(u, "");
  put(u, "(4x,'       Kx=',f7.4,4x,'Ky=',f7.4,4x,'Kz=',f7.4)", OL(kb[0], kb[1], kb[2]));
  rt::write_record(u, "");
  if (cw_mode) {
    rt::write_record(u, "     H  K  L   n     D*(cal)     D*(obs)    2Th(cal)    2Th(obs)  2Th(obs-cal) ");
    rt::write_record(u, "     " + std::string(73, '-') + " ");
  } else {
    rt::write_record(u, "     H  K  L   n      D*(cal)     D*(obs)     TOF(cal)      TOF(obs)  TOF(obs-cal) ");
    rt::write_record(u, "     " + std::string(77, '-') + " ");
  }
  for (int i = 1; i <= n_obs; ++i) {
    const int j = saved_candidates(saved_count(i), i);
    // Indices above n_parents point into the harmonic half. With 500 parents and harmonic order 3,
    // index 503 is parent 3 combined with 3k, and is listed with n = 3.
    const bool first_order = j <= n_parents;
    const std::array<int32_t, 3>& h = parents(first_order ? j : j - n_parents);
    const int order = first_order ? 1 : harmonic_order;
    const float sc = saved_s_cal(j);
    if (cw_mode) {
      // From S = 2 sin(theta) / lambda, 2theta is 2 asin(lambda S / 2), and 360 / pi turns it into
      // degrees. A wavelength of 1.5 and S = 0.5 give asin(0.375), that is 2theta = 44.05.
      const float tth = std::asin(wavelength * sc / 2.0f) * 114.59156f;
      put(u, "(3x,3i3,i4,5(4x,f8.4))",
          OL(h[0], h[1], h[2], order, sc, s_obs(i), tth, position_shown(i), position_shown(i) - tth));
    } else {
      const float tof = dtt1 / sc;
      put(u, "(3x,3i3,i4,2(4x,f8.4),3(2x,f12.3))",
          OL(h[0], h[1], h[2], order, sc, s_obs(i), tof, position_shown(i), position_shown(i) - tof));
    }
  }
  rt::write_record(u, "");
  put(u, "(' =>  Best R-factor:',f8.4,' %  for propagation vector: ')", OL(best_r));
  put(u, "('                                   k  = (',3f8.4,') ')", OL(kb[0], kb[1], kb[2]));
  if (harmonic_order != 0) {
    const float m = static_cast<float>(harmonic_order);
    put(u, "('     and its harmonic of order ',i2,', kn = (',3f8.4,') ')",
        OL(harmonic_order, m * kb[0], m * kb[1], m * kb[2]));
  }
}

}  // namespace

// S squared is the quadratic form of x with the metric; the cross terms are doubled because g
// holds each off-diagonal element once, in the order 12, 13, 23.
float position_of(const std::array<float, 6>& g, float x1, float x2, float x3) {
  return std::sqrt(g[0] * x1 * x1 + g[1] * x2 * x2 + g[2] * x3 * x3 + 2.0f * g[3] * x1 * x2 + 2.0f * g[4] * x1 * x3 +
                   2.0f * g[5] * x2 * x3);
}

std::array<int32_t, 3> parent_index_bounds(float s_max, const std::array<float, 3>& k_extent) {
  std::array<int32_t, 3> bounds{};
  // The cast cuts towards zero, which is enough because indices are integers. For c = 6.1, S_max =
  // 0.47 and |k_z| = 0.5 the sum is 2.867 + 0.5 = 3.367, so l runs to 3; without the k term it
  // would stop at 2.
  for (int a = 0; a < 3; ++a) bounds[a] = static_cast<int32_t>(cell[a] * s_max + k_extent[a]);
  return bounds;
}

// The result stops at the first observation without a candidate, which rejects a poor k early. The
// counts and lists of the later observations then still belong to an earlier vector, so they may
// be used just after a return of true.
bool index_satellites(int32_t n_observations, int32_t n_cal) {
  const float* s = s_cal.data();
  for (int i = 1; i <= n_observations; ++i) {
    int32_t& count = candidate_count(i);
    count = 0;
    if (n_cal < 1) return false;
    const float so = s_obs(i), tol = tolerance_s(i);
    // The loop below writes through this pointer, so it relies on the candidates of one
    // observation lying next to each other in the array.
    int32_t* list = &candidates(1, i);
    for (int j = 0; j < n_cal; ++j) {
      if (std::fabs(s[j] - so) <= tol) {
        list[count++] = j + 1;
        // A column has room for max_candidates entries. Once it is full the scan ends, so the
        // entries kept are the first matches in the order of s_cal.
        if (count == max_candidates) break;
      }
    }
    if (count == 0) return false;
  }
  return true;
}

float satellite_r_factor(int32_t n_observations) {
  float sum = 0.0f;
  for (int i = 1; i <= n_observations; ++i) {
    float b = 1.0e30f;
    const float so = s_obs(i);
    for (int c = 1; c <= candidate_count(i); ++c) b = std::min(b, std::fabs(so - s_cal(candidates(c, i))) / so);
    sum += b;
  }
  return 100.0f * sum;
}

void search_propagation_vector() {
  const int u = listing_unit;
  reciprocal_metric = metric_of_cell();

  // 1. Index bounds, from the largest |k| component tested on each axis.
  std::array<float, 3> extent{};
  for (const auto& k : special_vectors)
    if (special_tested(k))
      for (int a = 0; a < 3; ++a) extent[a] = std::max(extent[a], std::fabs(k[a]));
  // Both ends of a range count by magnitude, as a range may lie below zero: -0.5 to 0.2 needs an
  // extent of 0.5.
  if (!commensurate_only)
    for (int a = 0; a < 3; ++a)
      extent[a] = std::max({extent[a], std::fabs(k_range[2 * a]), std::fabs(k_range[2 * a + 1])});
  // The harmonic is tested at H - m k, which reaches |m| times as far as k; the wider box also
  // covers k itself.
  if (harmonic_order != 0)
    for (float& e : extent) e *= static_cast<float>(std::abs(harmonic_order));
  // The last observation serves as S_max, so the list must ascend in S; the reader turns a
  // descending one round.
  index_bounds = parent_index_bounds(s_obs(n_obs), extent);
  rt::write_record(u, "");
  put(u, "(' => Calculated H,K,L(MAX) =',3i3)", OL(index_bounds[0], index_bounds[1], index_bounds[2]));

  // 2. Parents, l fastest, at most max_parents.
  const int64_t box =
      (2 * int64_t{index_bounds[0]} + 1) * (2 * int64_t{index_bounds[1]} + 1) * (2 * int64_t{index_bounds[2]} + 1);
  // The box counts index triples before the centring rule, so it is an upper bound: bounds of 3,
  // 3, 3 reserve 7 * 7 * 7 = 343 places. The valid entries are the first n_parents, which may be
  // fewer than the size of the array.
  parents.resize(static_cast<int>(std::min<int64_t>(box, max_parents)));
  n_parents = 0;
  for (int h = -index_bounds[0]; h <= index_bounds[0] && n_parents < max_parents; ++h)
    for (int k = -index_bounds[1]; k <= index_bounds[1] && n_parents < max_parents; ++k)
      for (int l = -index_bounds[2]; l <= index_bounds[2] && n_parents < max_parents; ++l)
        if (parent_allowed(h, k, l)) parents(++n_parents) = {h, k, l};
  put(u, "(' => Total number of generated parent reflections: ',i8)", OL(n_parents));

  // A harmonic needs a second position for each parent, stored behind the first n_parents.
  const int n_cal_max = harmonic_order != 0 ? 2 * n_parents : n_parents;
  s_cal.resize(n_cal_max);
  saved_s_cal.resize(n_cal_max);
  candidate_count.resize(n_obs, 0);
  candidates.resize(max_candidates, n_obs, 0);
  saved_count.resize(n_obs, 0);  // counts of 0 until a vector becomes the best
  saved_candidates.resize(max_candidates, n_obs, 0);

  // 3. The best list.
  best_list.resize(solutions_kept, Best_Entry{});
  // Must equal the default R of Best_Entry, so that an empty list and best_r agree on what counts
  // as better.
  best_r = 30.0f;
  solution_count = 0;
  accepted_count = 0;
  probable_special = 0;
  probable_special_r = 0.0f;

  // 4. The grid.
  std::array<int32_t, 3> steps{};
  std::array<float, 3> span{};
  for (int a = 0; a < 3; ++a) {
    span[a] = k_range[2 * a + 1] - k_range[2 * a];
    // An axis of zero or negative width gets no steps, and its loop runs once at the lower limit.
    steps[a] = span[a] < 1.0e-6f ? 0 : k_div[a];
  }
  // Both ends of each range are grid points, hence the + 1. The default 200 divisions on three
  // axes make 201 * 201 * 201 = 8120601 points.
  const int64_t total = (int64_t{steps[0]} + 1) * (int64_t{steps[1]} + 1) * (int64_t{steps[2]} + 1);

  // 5-6. The special vectors.
  rt::write_record(console_unit, " => Testing 90 internal k-vectors");
  for (int e = 1; e <= n_special; ++e) {
    const std::array<float, 3>& k = special_vectors[static_cast<std::size_t>(e - 1)];
    if (!special_tested(k)) continue;
    // Special vectors are tested without the harmonic, so the front half of s_cal is filled and
    // searched.
    fill_positions(k, 1.0f, 0);
    if (!index_satellites(n_obs, n_parents)) continue;
    const float r = satellite_r_factor(n_obs);
    // This counts the vectors that index all observations; accepted_count below counts those that
    // also meet the R limit.
    ++solution_count;
    put(console_unit, "('     Solution:',i8,' k =(',3f7.4,')  R-F: ',f8.4)", OL(solution_count, k[0], k[1], k[2], r));
    if (r <= accepted_r_limit) {
      put(u, "('     Solution: ',i8,'   k =(',3f7.4,')    R-Factor: ',f8.4)", OL(solution_count, k[0], k[1], k[2], r));
      ++accepted_count;
      if (r <= best_r) {
        probable_special = e;
        probable_special_r = r;
      }
      insert_solution(r, k, n_parents, true);
    }
  }

  // 7. After the special vectors.
  const std::string_view none_text = " => No solutions found! for commensurate special k-vectors";
  const std::string_view advice = "    Remove the keyword K_COMMENSURATE in the input file and give k_range & k_ndiv!";
  bool grid = !commensurate_only;
  if (solution_count == 0) {
    if (commensurate_only) {
      both(none_text);
      both(advice);
      // Leaves without the final output, as no vector was ranked and no grid follows.
      return;
    }
  } else {
    both(" => Special k-vector solutions found! ");
    if (!commensurate_only) {
      rt::write_record(u, "    Try these solutions before others with better R-factors!");
      rt::write_record(console_unit, "    Try these solutions before others with better R-factors!");
    }
  }

  // 8. The grid.
  if (grid) {
    rt::write_record(console_unit, " => End special k-vectors test ... continuing with general k-vectors");
    const std::string points = rt::format_text("(' =>  Total number of points in the grid :',i12)", OL(total));
    rt::write_record(console_unit, points);
    rt::write_record(u, "");
    rt::write_record(u, points);
    rt::write_record(u, "");
    put(u, "(5x,'I from',i5,' to',i9,'  for (Kxmin, Kxmax) = (',2f8.4,')')", OL(0, steps[0], k_range[0], k_range[1]));
    put(u, "(5x,'J from',i5,' to',i9,'  for (Kymin, Kymax) = (',2f8.4,')')", OL(0, steps[1], k_range[2], k_range[3]));
    put(u, "(5x,'K from',i5,' to',i9,'  for (Kzmin, Kzmax) = (',2f8.4,')')", OL(0, steps[2], k_range[4], k_range[5]));
    rt::write_record(u, "");

    const int n_cal = harmonic_order != 0 ? 2 * n_parents : n_parents;
    const float m = static_cast<float>(harmonic_order);
    // The step is divided by k_div, not by steps: k_div is at least 1, whereas steps is 0 on an
    // axis held fixed and would give 0 / 0. Where steps equals k_div, the last index lands on the
    // upper limit.
    const float nx = static_cast<float>(k_div[0]), ny = static_cast<float>(k_div[1]), nz = static_cast<float>(k_div[2]);
    int64_t point = 0;
    int32_t progress = 0;
    for (int i = 0; i <= steps[0]; ++i) {
      for (int j = 0; j <= steps[1]; ++j) {
        for (int l = 0; l <= steps[2]; ++l) {
          ++point;
          // Each component is computed from its index, so rounding does not build up along an
          // axis. With a range of 0 to 0.5 and 50 divisions, i = 30 gives 30 * 0.5 / 50 = 0.3.
          const std::array<float, 3> k{static_cast<float>(i) * span[0] / nx + k_range[0],
                                       static_cast<float>(j) * span[1] / ny + k_range[2],
                                       static_cast<float>(l) * span[2] / nz + k_range[4]};
          fill_positions(k, 1.0f, 0);
          if (harmonic_order != 0) fill_positions(k, m, n_parents);
          if (!index_satellites(n_obs, n_cal)) continue;
          const float r = satellite_r_factor(n_obs);
          ++progress;
          ++solution_count;
          // Rejected points count too, as point is raised before the test; the percentage is the
          // part of the grid visited.
          const float done = static_cast<float>(point) * 100.0f / static_cast<float>(total);
          // This runs before the insertion, so R-best is the value that the present vector has yet
          // to improve.
          auto progress_line = [&] {
            put(console_unit, "(f7.2,'%  S:',i8,' k =(',3f7.4,')  R-F: ',f8.4,'   R-best:',f8.4)",
                OL(done, solution_count, k[0], k[1], k[2], r, best_r));
          };
          auto solution_line = [&] {
            put(u, "('  Solution: ',i8,'   k =(',3f7.4,')    R-Factor: ',f8.4)",
                OL(solution_count, k[0], k[1], k[2], r));
          };
          bool insert = false;
          // The mode decides what is printed; in all three a vector is ranked when R is within
          // accepted_r_limit.
          switch (output_mode) {
            case Output_Mode::long_output:
              progress_line();
              if (r <= accepted_r_limit) {
                solution_line();
                insert = true;
              }
              break;
            case Output_Mode::short_output:
              // In short output, progress numbers the indexed grid vectors in rounds of a hundred.
              // The 99th goes to the listing if it is accepted, the 100th goes to the console and
              // restarts the count, so the 199th and 200th follow the same pattern.
              if (progress == 100) {
                progress_line();
                progress = 0;
                insert = r <= accepted_r_limit;
              } else if (r <= accepted_r_limit) {
                if (progress == 99) solution_line();
                insert = true;
              }
              break;
            case Output_Mode::no_output: insert = r <= accepted_r_limit; break;
          }
          if (!insert) continue;
          ++accepted_count;
          insert_solution(r, k, n_cal, false);
        }
      }
    }
  }

  // 9. Final output.
  write_final_output();
}

}  // namespace wavect
