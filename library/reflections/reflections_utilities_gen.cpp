// Generation of reflection lists: the unique reflections of a cell and a
// space group between two limits of sin theta / lambda, and the complete
// single-crystal lists.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/math_general.h"
#include "library/reflections/reflections_utilities.h"
#include "library/reflections/reflections_utilities_internal.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/format.h"
#include "platform/runtime/memory_guard.h"
#include "platform/runtime/quotient.h"

namespace klvr_reflections_utilities {

namespace {

using detail::Asu_Region;

// nint: a half goes to the integer farther from zero.
int32_t nint(float x) { return static_cast<int32_t>(std::lround(x)); }

struct Box {
  int32_t lo[3];
  int32_t hi[3];
  // Number of index triples, saturated at 2^62.
  int64_t count() const {
    double n = 1.0;
    for (int i = 0; i < 3; ++i) n *= static_cast<double>(std::max<int64_t>(0, int64_t(hi[i]) - lo[i] + 1));
    return n >= 4.6e18 ? int64_t(1) << 62 : static_cast<int64_t>(n);
  }
};

// Maxima of the indices for sin theta / lambda up to smax: |h| <= 2 a smax.
void index_maxima(const Cell_Type& cell, float smax, int32_t max[3]) {
  for (int i = 0; i < 3; ++i) max[i] = nint(2.0f * cell.lengths(i + 1) * smax + 1.0f);
}

// Limits the index box can be built from: finite, and indices that fit the
// integers. Other limits set the error state and give no reflection.
bool usable_limit(const Cell_Type& cell, float smin, float smax) {
  bool ok = std::isfinite(smax) && !std::isnan(smin);
  for (int i = 1; i <= 3 && ok; ++i) ok = std::fabs(2.0f * cell.lengths(i) * smax + 1.0f) < 1.0e9f;
  if (!ok)
    rt::set_error(refl_error, refl_error_message,
                  " The limit of sin(theta)/lambda gives no usable range of indices: no reflection generated");
  return ok;
}

// The reflections of the limits fit the memory: their number, that of the
// points of the reciprocal lattice in the shell from smin to smax (at most
// those of the index box), is formed in double before the walk, so that a
// cell of a huge edge is refused at once, naming the cell, instead of a walk
// over an index box beyond any list. Sets the error state otherwise.
bool reflections_fit(const Cell_Type& cell, float smin, float smax, int64_t box_count) {
  const double outer = 2.0 * static_cast<double>(smax), inner = 2.0 * std::max(0.0, static_cast<double>(smin));
  double n = 4.18879020478639 * (outer * outer * outer - inner * inner * inner) * static_cast<double>(cell.volume);
  if (!(n >= 0.0)) n = 0.0;
  n = std::min(n, static_cast<double>(box_count));
  const auto count = static_cast<int64_t>(std::min(n, 4.0e18));
  std::string refusal;
  std::string what = "Reflections (" + std::string(rt::trim(rt::adjustl(rt::fmt("(es8.1)", static_cast<float>(count))))) +
                     ") of the cell";
  for (int i = 1; i <= 3; ++i) what += " " + rt::fmt("(f0.2)", cell.lengths(i));
  for (int i = 1; i <= 3; ++i) what += " " + rt::fmt("(f0.2)", cell.angles(i));
  if (rt::memory_fits(rt::bytes_for({count}, sizeof(Hkl_Entry_Type)), what, {}, &refusal)) return true;
  rt::set_error(refl_error, refl_error_message, " " + refusal);
  return false;
}

// The box that holds one member of every set of equivalents in the
// asymmetric unit of the group.
Box unique_box(const Cell_Type& cell, const Spg_Type& spg, float smax) {
  int32_t m[3];
  index_maxima(cell, smax, m);
  Box b{{-m[0], -m[1], 0}, {m[0], m[1], m[2]}};
  const detail::Asu_Choice choice = detail::asu_choice(spg);
  if (choice.rhombohedral) {
    // The region is tested in hexagonal indices: no index is bounded below.
    b.lo[2] = -m[2];
    return b;
  }
  switch (choice.region) {
    case Asu_Region::none:
    case Asu_Region::triclinic:
    case Asu_Region::monoclinic_b:
    case Asu_Region::monoclinic_c: break;
    case Asu_Region::monoclinic_a:
    case Asu_Region::trigonal_3: b.lo[0] = 0; break;
    case Asu_Region::trigonal_31m:
      b.lo[0] = 0;
      b.lo[1] = 0;
      b.lo[2] = -m[2];
      break;
    default:
      b.lo[0] = 0;
      b.lo[1] = 0;
      break;
  }
  return b;
}

// sin theta / lambda with the terms of the outer indices formed once. The
// arithmetic is that of hs_i, term by term, so the values are the same.
class Stl {
 public:
  explicit Stl(const Cell_Type& cell) : g_(cell.GR) {}
  void set_h(int32_t h) {
    h_ = static_cast<float>(h);
    hh_ = h_ * h_ * g_(1, 1);
  }
  void set_k(int32_t k) {
    k_ = static_cast<float>(k);
    kk_ = k_ * k_ * g_(2, 2);
    hk_ = h_ * k_ * g_(1, 2);
  }
  float at(int32_t l) const {
    const float lf = static_cast<float>(l);
    const float s2 = hh_ + kk_ + lf * lf * g_(3, 3) + 2.0f * (hk_ + h_ * lf * g_(1, 3) + k_ * lf * g_(2, 3));
    return 0.5f * std::sqrt(s2);
  }

 private:
  rt::Mat3<float> g_;
  float h_ = 0.0f, k_ = 0.0f, hh_ = 0.0f, kk_ = 0.0f, hk_ = 0.0f;
};

// Runs over the unique reflections between smin and smax in generation
// order, handing each to record(h, mult, s); stops after capacity.
template <class Record>
int32_t enumerate_unique(const Cell_Type& cell, const Spg_Type& spg, bool friedel, float smin, float smax,
                         int64_t capacity, Record record) {
  if (!usable_limit(cell, smin, smax)) return 0;
  const Box b = unique_box(cell, spg, smax);
  if (capacity <= 0) return 0;
  if (!reflections_fit(cell, smin, smax, b.count())) return 0;
  const detail::Asu_Choice choice = detail::asu_choice(spg);
  Stl stl(cell);
  int32_t count = 0;
  for (int32_t h = b.lo[0]; h <= b.hi[0]; ++h) {
    stl.set_h(h);
    for (int32_t k = b.lo[1]; k <= b.hi[1]; ++k) {
      stl.set_k(k);
      for (int32_t l = b.lo[2]; l <= b.hi[2]; ++l) {
        if (h == 0 && k == 0 && l == 0) continue;
        const float s = stl.at(l);
        if (s < smin || s > smax) continue;
        // Both tests only filter; the cheap region test goes first.
        const Vec3i hkl(h, k, l);
        if (!(detail::asu_region_test(hkl, choice) == hkl)) continue;
        if (hkl_absenti(hkl, spg)) continue;
        ++count;
        record(hkl, hkl_multi(hkl, spg, friedel), s);
        if (count >= capacity) return count;
      }
    }
  }
  return count;
}

// The limits as sin theta / lambda, smallest first; d-spacings with code
// "r" or "R".
void stl_limits(float value1, float value2, std::string_view code, float& smin, float& smax) {
  const bool d_spacing = !code.empty() && (code[0] == 'r' || code[0] == 'R');
  if (d_spacing) {
    smin = 1.0f / (2.0f * std::max(value1, value2));
    smax = rt::quotient(1.0f, 2.0f * std::min(value1, value2));
  } else {
    smin = std::min(value1, value2);
    smax = std::max(value1, value2);
  }
  // A limit that is not a number leaves no range (reported by the
  // enumeration).
  if (std::isnan(value1) || std::isnan(value2)) smin = smax = std::numeric_limits<float>::quiet_NaN();
}

struct Work {
  std::vector<Vec3i> hkl;
  std::vector<int32_t> mult;
  std::vector<float> s;
  std::vector<int32_t> order;  // output entry i takes work entry order[i - 1]
};

// The unique reflections into work arrays, ordered by increasing sin theta
// / lambda unless no_order is true.
void collect_unique(const Cell_Type& cell, const Spg_Type& spg, bool friedel, float value1, float value2,
                    std::string_view code, int64_t capacity, std::optional<bool> no_order, Work& w) {
  float smin = 0.0f, smax = 0.0f;
  stl_limits(value1, value2, code, smin, smax);
  // The work arrays grow up to the capacity; a large capacity is not
  // allocated in advance.
  const int64_t reserve = std::min<int64_t>(std::max<int64_t>(capacity, 0), int64_t(1) << 16);
  w.hkl.reserve(static_cast<std::size_t>(reserve));
  w.mult.reserve(static_cast<std::size_t>(reserve));
  w.s.reserve(static_cast<std::size_t>(reserve));
  enumerate_unique(cell, spg, friedel, smin, smax, capacity, [&](const Vec3i& h, int32_t m, float s) {
    w.hkl.push_back(h);
    w.mult.push_back(m);
    w.s.push_back(s);
  });
  const auto n = static_cast<int32_t>(w.s.size());
  w.order.resize(static_cast<std::size_t>(n));
  if (no_order.value_or(false) || n == 0) {
    for (int32_t i = 0; i < n; ++i) w.order[static_cast<std::size_t>(i)] = i + 1;
    return;
  }
  klvr_math_general::sort_r(rt::View1<const float>(w.s.data(), n), n, rt::View1<int32_t>(w.order.data(), n));
}

template <class Entry>
void store(Entry& e, const Work& w, int32_t i) {
  const auto j = static_cast<std::size_t>(w.order[static_cast<std::size_t>(i - 1)] - 1);
  e.indices = w.hkl[j];
  e.multiplicity = w.mult[j];
  e.stl = w.s[j];
}

// The unique reflections into the caller's records, from the first.
template <class Entry>
void unique_into(const Cell_Type& cell, const Spg_Type& spg, bool friedel, float value1, float value2,
                 std::string_view code, int32_t& num_ref, rt::View1<Entry> reflections, std::optional<bool> no_order) {
  Work w;
  collect_unique(cell, spg, friedel, value1, value2, code, reflections.size(), no_order, w);
  num_ref = static_cast<int32_t>(w.s.size());
  for (int32_t i = 1; i <= num_ref; ++i) store(reflections(i), w, i);
}

}  // namespace

// ---------------------------------------------------------------------------
// Unique reflections
// ---------------------------------------------------------------------------

void hkl_gen(const Cell_Type& cell, const Spg_Type& spg, bool friedel, float value1, float value2, int32_t& num_ref,
             rt::View1<Hkl_Entry_Type> reflections) {
  float smin = 0.0f, smax = 0.0f;
  stl_limits(value1, value2, "", smin, smax);
  int32_t i = 0;
  num_ref =
      enumerate_unique(cell, spg, friedel, smin, smax, reflections.size(), [&](const Vec3i& h, int32_t m, float s) {
        Hkl_Entry_Type& e = reflections(++i);
        e.indices = h;
        e.multiplicity = m;
        e.stl = s;
      });
}

void hkl_uni_reflect(const Cell_Type& cell, const Spg_Type& spg, bool friedel, float value1, float value2,
                     std::string_view code, int32_t& num_ref, rt::View1<Hkl_Entry_Type> reflections,
                     std::optional<bool> no_order) {
  unique_into(cell, spg, friedel, value1, value2, code, num_ref, reflections, no_order);
}

void hkl_uni_reflection(const Cell_Type& cell, const Spg_Type& spg, bool friedel, float value1, float value2,
                        std::string_view code, int32_t& num_ref, rt::View1<Reflist_Item_Type> reflections,
                        std::optional<bool> no_order) {
  unique_into(cell, spg, friedel, value1, value2, code, num_ref, reflections, no_order);
}

void hkl_uni_refllist(const Cell_Type& cell, const Spg_Type& spg, bool friedel, float value1, float value2,
                      std::string_view code, int32_t& num_ref, Reflist_Type& list, std::optional<bool> no_order) {
  init_reflist(list);
  Work w;
  collect_unique(cell, spg, friedel, value1, value2, code, num_ref, no_order, w);
  num_ref = static_cast<int32_t>(w.s.size());
  init_reflist(list, num_ref);
  for (int32_t i = 1; i <= num_ref; ++i) store(list.items(i), w, i);
}

int32_t get_maxnumref(float smax, float volume, std::optional<float> smin, std::optional<int32_t> mult) {
  float x = 8.0f * smax * smax * smax * 1.05f;
  if (smin.has_value()) x = x - 8.0f * (*smin) * (*smin) * (*smin);
  auto n = static_cast<int32_t>(static_cast<double>(x) * 12.566370614359172 * static_cast<double>(volume) / 3.0);
  if (mult.has_value()) n = (2 * n) / std::max(*mult, 1);
  return n;
}

// ---------------------------------------------------------------------------
// Single-crystal lists
// ---------------------------------------------------------------------------

namespace {

bool valid_order(const rt::Vec3<int32_t>& o) {
  bool seen[3] = {false, false, false};
  for (int i = 1; i <= 3; ++i) {
    if (o(i) < 1 || o(i) > 3 || seen[o(i) - 1]) return false;
    seen[o(i) - 1] = true;
  }
  return true;
}

// Runs over every present reflection between smin and smax in the loop
// order; stops after capacity. A loop order that is no permutation of 1, 2,
// 3 sets the error state and gives nothing.
template <class Record>
int32_t enumerate_sxtal(const Cell_Type& cell, const Spg_Type& spg, float smin, float smax, int64_t capacity,
                        const std::optional<rt::Vec3<int32_t>>& order,
                        const std::optional<rt::View2<const int32_t>>& limits, Record record) {
  if (!usable_limit(cell, smin, smax)) return 0;
  int32_t m[3];
  index_maxima(cell, smax, m);
  Box b{{-m[0], -m[1], -m[2]}, {m[0], m[1], m[2]}};
  if (limits.has_value()) {
    for (int i = 0; i < 3; ++i) {
      b.lo[i] = (*limits)(i + 1, 1);
      b.hi[i] = (*limits)(i + 1, 2);
    }
  }
  const rt::Vec3<int32_t> loops = order.value_or(rt::Vec3<int32_t>(3, 2, 1));
  const int inner = loops(1) - 1, middle = loops(2) - 1, outer = loops(3) - 1;
  if (!valid_order(loops)) {
    rt::set_error(refl_error, refl_error_message,
                  " The loop order must name each of the indices 1, 2 and 3 once: no reflection generated");
    return 0;
  }
  int32_t count = 0;
  if (capacity <= 0) return 0;
  if (!reflections_fit(cell, smin, smax, b.count())) return 0;
  int32_t idx[3] = {0, 0, 0};
  for (idx[outer] = b.lo[outer]; idx[outer] <= b.hi[outer]; ++idx[outer]) {
    for (idx[middle] = b.lo[middle]; idx[middle] <= b.hi[middle]; ++idx[middle]) {
      for (idx[inner] = b.lo[inner]; idx[inner] <= b.hi[inner]; ++idx[inner]) {
        const Vec3i hkl(idx[0], idx[1], idx[2]);
        if (idx[0] == 0 && idx[1] == 0 && idx[2] == 0) continue;
        const float s = hs_i(hkl, cell);
        if (s > smax || s < smin) continue;
        if (hkl_absenti(hkl, spg)) continue;
        ++count;
        record(hkl, hkl_multi(hkl, spg, false), s);
        if (count >= capacity) return count;
      }
    }
  }
  return count;
}

}  // namespace

void hkl_gen_sxtal_reflection(const Cell_Type& cell, const Spg_Type& spg, float smin, float smax, int32_t& num_ref,
                              rt::View1<Hkl_Entry_Type> reflections, std::optional<rt::Vec3<int32_t>> order,
                              std::optional<rt::View2<const int32_t>> limits) {
  int32_t i = 0;
  num_ref = enumerate_sxtal(cell, spg, smin, smax, reflections.size(), order, limits,
                            [&](const Vec3i& h, int32_t m, float s) {
                              Hkl_Entry_Type& e = reflections(++i);
                              e.indices = h;
                              e.multiplicity = m;
                              e.stl = s;
                            });
}

void hkl_gen_sxtal_list(const Cell_Type& cell, const Spg_Type& spg, float smin, float smax, int32_t& num_ref,
                        Reflist_Type& list, std::optional<rt::Vec3<int32_t>> order,
                        std::optional<rt::View2<const int32_t>> limits) {
  init_reflist(list);
  num_ref = 0;
  if (!usable_limit(cell, smin, smax)) return;
  int32_t m[3];
  index_maxima(cell, smax, m);
  const Box full{{-m[0], -m[1], -m[2]}, {m[0], m[1], m[2]}};
  std::vector<Reflist_Item_Type> work;
  work.reserve(static_cast<std::size_t>(std::min<int64_t>(full.count(), int64_t(1) << 16)));
  num_ref =
      enumerate_sxtal(cell, spg, smin, smax, full.count(), order, limits, [&](const Vec3i& h, int32_t mult, float s) {
        Reflist_Item_Type it;
        it.indices = h;
        it.multiplicity = mult;
        it.stl = s;
        work.push_back(it);
      });
  init_reflist(list, num_ref);
  for (int32_t i = 1; i <= num_ref; ++i) list.items(i) = work[static_cast<std::size_t>(i - 1)];
}

}  // namespace klvr_reflections_utilities
