// The derivative ring's lists of entries that are not zero, and the
// addition of a reflection's row times its factors into a point's row.
#include "refinement/cycles/derivative_row.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace tessaro::cycle_rows {

namespace {

// Slot s's entries that are not zero: nonzero_index[(s - 1) * stride ..],
// nonzero_count[s - 1] of them. The room grows with the run and stays.
std::vector<std::int32_t> nonzero_index, nonzero_count;
std::size_t nonzero_stride = 0;
// The class of each listed entry, and whether a slot's classes are valid.
std::vector<std::uint8_t> nonzero_class, classes_valid;
// Slot s's runs of consecutive listed numbers of one class: the first
// number and the length of each at [(s - 1) * stride ..], run_count[s - 1]
// of them (0 with classes not finished: the entries one by one).
std::vector<std::int32_t> run_first, run_length, run_count;
std::vector<std::uint8_t> run_class;

// Four floats, one vector register (the compiler's generic vectors).
typedef float Lanes __attribute__((vector_size(16)));

// Factor of each refined parameter (1 .. n_refined) and the refined
// parameters given a factor that is not finite, per thread.
thread_local std::vector<float> factors;
thread_local std::vector<std::int32_t> odd_factors;

}  // namespace

void reserve_reflection_rows(int n_refined) {
  const auto slots = static_cast<std::size_t>(dersto.cols());
  const auto n = static_cast<std::size_t>(std::max(n_refined, 0));
  if (nonzero_stride < n || nonzero_count.size() < slots) {
    nonzero_stride = std::max(nonzero_stride, n);
    nonzero_index.assign(nonzero_stride * slots, 0);
    nonzero_count.assign(slots, 0);
    nonzero_class.assign(nonzero_stride * slots, 0);
    classes_valid.assign(slots, 0);
    run_first.assign(nonzero_stride * slots, 0);
    run_length.assign(nonzero_stride * slots, 0);
    run_class.assign(nonzero_stride * slots, 0);
    run_count.assign(slots, 0);
  }
}

void store_reflection_row(int slot, int n_refined) {
  reserve_reflection_rows(n_refined);
  float* out = &dersto(1, slot);
  std::int32_t* index = nonzero_index.data() + static_cast<std::size_t>(slot - 1) * nonzero_stride;
  std::int32_t count = 0;
  for (int j = 1; j <= n_refined; ++j) {
    const float d = deriv(j);
    out[j - 1] = d;
    if (d != 0.0f) index[count++] = j;  // a NaN as well
  }
  nonzero_count[static_cast<std::size_t>(slot - 1)] = count;
  classes_valid[static_cast<std::size_t>(slot - 1)] = 0;
  run_count[static_cast<std::size_t>(slot - 1)] = 0;
}

std::uint8_t* room_for_row_classes(int slot) {
  const auto q = static_cast<std::size_t>(slot - 1);
  classes_valid[q] = 1;
  run_count[q] = 0;
  return nonzero_class.data() + q * nonzero_stride;
}

void finish_row_classes(int slot) {
  const auto q = static_cast<std::size_t>(slot - 1);
  if (q >= classes_valid.size() || classes_valid[q] == 0) return;
  const std::int32_t* index = nonzero_index.data() + q * nonzero_stride;
  const std::uint8_t* classes = nonzero_class.data() + q * nonzero_stride;
  std::int32_t* first = run_first.data() + q * nonzero_stride;
  std::int32_t* length = run_length.data() + q * nonzero_stride;
  std::uint8_t* cls = run_class.data() + q * nonzero_stride;
  int runs = 0;
  for (int e = 0; e < nonzero_count[q]; ++e) {
    if (runs > 0 && index[e] == first[runs - 1] + length[runs - 1] && classes[e] == cls[runs - 1]) {
      ++length[runs - 1];
      continue;
    }
    first[runs] = index[e];
    length[runs] = 1;
    cls[runs] = classes[e];
    ++runs;
  }
  run_count[q] = runs;
}

void forget_row_classes(int slot) {
  const auto q = static_cast<std::size_t>(slot - 1);
  if (q < classes_valid.size()) {
    classes_valid[q] = 0;
    run_count[q] = 0;
  }
}

bool row_classes(int slot, const std::int32_t*& index, const std::uint8_t*& classes, int& count) {
  const auto q = static_cast<std::size_t>(slot - 1);
  if (q >= classes_valid.size() || classes_valid[q] == 0) return false;
  index = nonzero_index.data() + q * nonzero_stride;
  classes = nonzero_class.data() + q * nonzero_stride;
  count = nonzero_count[q];
  return true;
}

void add_row_by_classes(int s, float ck, const float* value) {
  const std::int32_t* index = nullptr;
  const std::uint8_t* classes = nullptr;
  int count = 0;
  if (!row_classes(s, index, classes, count)) return;
  const float* row = &dersto(1, s) - 1;
  float* d = &deriv(1) - 1;
  const auto slot = static_cast<std::size_t>(s - 1);
  if (const int runs = run_count[slot]; runs > 0) {
    // Each entry row(j) ck value(class) as one at a time, four lanes at once.
    const std::int32_t* first = run_first.data() + slot * nonzero_stride;
    const std::int32_t* length = run_length.data() + slot * nonzero_stride;
    const std::uint8_t* cls = run_class.data() + slot * nonzero_stride;
    for (int r = 0; r < runs; ++r) {
      const float v = value[cls[r]];
      float* dj = d + first[r];
      const float* rj = row + first[r];
      const int n = length[r];
      int m = 0;
      for (; m + 4 <= n; m += 4) {
        Lanes a, b;
        std::memcpy(&a, rj + m, sizeof a);
        std::memcpy(&b, dj + m, sizeof b);
        b += a * ck * v;
        std::memcpy(dj + m, &b, sizeof b);
      }
      for (; m < n; ++m) dj[m] += rj[m] * ck * v;
    }
    return;
  }
  for (int q = 0; q < count; ++q) {
    const int j = index[q];
    d[j] += row[j] * ck * value[classes[q]];
  }
}

Point_Factors::Point_Factors(int phase_no, int pattern, int refined, int s)
    : phase(phase_no), p(pattern), n_refined(refined) {
  if (static_cast<int>(factors.size()) < n_refined + 1) factors.resize(static_cast<std::size_t>(n_refined) + 1);
  f_ = factors.data();
  row_ = n_refined > 0 ? &dersto(1, s) - 1 : nullptr;
  const auto q = static_cast<std::size_t>(s - 1);
  const bool listed = n_refined > 0 && q < nonzero_count.size();
  nz_ = listed ? nonzero_index.data() + q * nonzero_stride : nullptr;
  n_nz_ = listed ? nonzero_count[q] : 0;
  odd_ = &odd_factors;
  odd_->clear();
}

void Point_Factors::reset(float v) {
  for (int q = 0; q < n_nz_; ++q) f_[nz_[q]] = v;
  odd_->clear();
}

void Point_Factors::apply(float ck) const {
  if (n_refined <= 0) return;
  float* d = &deriv(1) - 1;
  for (int q = 0; q < n_nz_; ++q) {
    const int j = nz_[q];
    d[j] += row_[j] * ck * f_[j];
  }
  if (!(ck - ck == 0.0f)) {
    // Zero times ck is NaN: every entry of the row adds it.
    for (int j = 1; j <= n_refined; ++j)
      if (row_[j] == 0.0f) d[j] += row_[j] * ck * f_[j];
    return;
  }
  const std::vector<std::int32_t>& odd = *odd_;
  for (std::size_t q = 0; q < odd.size(); ++q) {
    const int j = odd[q];
    if (std::find(odd.begin(), odd.begin() + static_cast<std::ptrdiff_t>(q), j) != odd.begin() + static_cast<std::ptrdiff_t>(q))
      continue;
    if (row_[j] == 0.0f && !(f_[j] - f_[j] == 0.0f)) d[j] += row_[j] * ck * f_[j];
  }
}

}  // namespace tessaro::cycle_rows
