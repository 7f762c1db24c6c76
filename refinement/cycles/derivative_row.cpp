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
// Eight floats: one AVX register, two SSE registers in the plain build.
typedef float Lanes8 __attribute__((vector_size(32)));

// The dense classes of each slot's row, as the point sums use them: the
// row's parameters in groups of 8 (the last n % 8 alone), each group one
// of at most 8 patterns of 8 classes. signature[(s - 1) * signature_stride ..]
// holds the pattern of each group, then the classes of the last n % 8;
// patterns[(s - 1) * 64 ..] the patterns; dense_n[s - 1] the parameters
// they were formed for (0: none).
constexpr int max_patterns = 8;
std::vector<std::uint8_t> signature, patterns, pattern_count;
std::vector<std::int32_t> pattern_index;  // the patterns' classes as shuffle indices
std::vector<std::int32_t> dense_n;
std::size_t signature_stride = 0;

// A kept term of a point's row: its slot's row and signature, ck, the
// values of the classes and the 8 lanes of factors of each pattern at
// factors[f ..].
struct Kept_Term {
  const float* row;
  const std::uint8_t* signature;
  const std::int32_t* index;  // the classes of its patterns, 8 a pattern
  int count;                  // its patterns
  float ck;
  std::size_t f;
  float value[max_row_classes];
};
struct Kept_Terms {
  std::vector<Kept_Term> terms;  // the first n in use; the room stays
  std::vector<float> factors;    // the first `used` wanted
  std::size_t n = 0, used = 0;
};
thread_local Kept_Terms kept;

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
    signature_stride = nonzero_stride / 8 + 8;
    signature.assign(signature_stride * slots, 0);
    patterns.assign(static_cast<std::size_t>(max_patterns) * 8 * slots, 0);
    pattern_index.assign(static_cast<std::size_t>(max_patterns) * 8 * slots, 0);
    pattern_count.assign(slots, 0);
    dense_n.assign(slots, 0);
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
  dense_n[static_cast<std::size_t>(slot - 1)] = 0;
}

std::uint8_t* room_for_row_classes(int slot) {
  const auto q = static_cast<std::size_t>(slot - 1);
  classes_valid[q] = 1;
  run_count[q] = 0;
  dense_n[q] = 0;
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
    dense_n[q] = 0;
  }
}

void set_dense_classes(int slot, const std::uint8_t* class_of_number, int n_refined) {
  const auto q = static_cast<std::size_t>(slot - 1);
  if (q >= classes_valid.size() || classes_valid[q] == 0 || n_refined <= 0 ||
      static_cast<std::size_t>(n_refined) > nonzero_stride)
    return;
  dense_n[q] = 0;
  const int groups = n_refined / 8;
  std::uint8_t* sig = signature.data() + q * signature_stride;
  std::uint8_t* pat = patterns.data() + q * max_patterns * 8;
  int count = 0;
  for (int g = 0; g < groups; ++g) {
    const std::uint8_t* cls = class_of_number + 1 + 8 * g;
    int found = 0;
    while (found < count && std::memcmp(pat + 8 * found, cls, 8) != 0) ++found;
    if (found == count) {
      if (count == max_patterns) return;  // too many patterns: added one by one
      std::memcpy(pat + 8 * count++, cls, 8);
    }
    sig[g] = static_cast<std::uint8_t>(found);
  }
  for (int j = 8 * groups + 1; j <= n_refined; ++j) sig[groups + j - 8 * groups - 1] = class_of_number[j];
  for (int e = 0; e < 8 * count; ++e) {
    if (pat[e] >= max_row_classes) return;
    pattern_index[q * max_patterns * 8 + static_cast<std::size_t>(e)] = pat[e];
  }
  pattern_count[q] = static_cast<std::uint8_t>(count);
  dense_n[q] = n_refined;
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

namespace {

// By reference: an eight-float vector passed by value would change the ABI
// of the plain build.
[[gnu::always_inline]] inline void load8(Lanes8& v, const float* at) { std::memcpy(&v, at, sizeof v); }
[[gnu::always_inline]] inline void store8(float* at, const Lanes8& v) { std::memcpy(at, &v, sizeof v); }
// a += (r * ck) * f, r and f eight floats from memory.
[[gnu::always_inline]] inline void add8(Lanes8& a, const float* r, float ck, const float* f) {
  Lanes8 x, y;
  load8(x, r);
  load8(y, f);
  a += x * ck * y;
}

// The factors of count patterns from the 16 values of the classes: 8
// lanes of value[index] each.
static_assert(max_row_classes == 16, "the factors are shuffled from two vectors of eight classes");
[[gnu::always_inline]] inline void fill_factors(const float* value, const std::int32_t* index, int count, float* out) {
  typedef std::int32_t Index8 __attribute__((vector_size(32)));
  Lanes8 lo, hi;
  load8(lo, value);
  load8(hi, value + 8);
  for (int p = 0; p < count; ++p) {
    Index8 i;
    std::memcpy(&i, index + 8 * p, sizeof i);
    const Lanes8 f = __builtin_shuffle(lo, hi, i);
    store8(out + 8 * p, f);
  }
}

// Adds terms t[0 .. m) (one signature) into d[0 .. n): their factors
// formed, then four groups of 8 parameters at a time in registers over
// all the terms, then the groups left, then the last n % 8 one by one. Every element gets
// (row * ck) * factor of each term in turn.
[[gnu::always_inline]] inline void add_terms(const Kept_Term* t, int m, int n, float* factors, float* d) {
  for (int q = 0; q < m; ++q) fill_factors(t[q].value, t[q].index, t[q].count, factors + t[q].f);
  const int groups = n / 8;
  const std::uint8_t* sig = t[0].signature;
  int g = 0;
  for (; g + 4 <= groups; g += 4) {
    const int o0 = 8 * sig[g], o1 = 8 * sig[g + 1], o2 = 8 * sig[g + 2], o3 = 8 * sig[g + 3];
    float* dg = d + 8 * g;
    Lanes8 a0, a1, a2, a3;
    load8(a0, dg);
    load8(a1, dg + 8);
    load8(a2, dg + 16);
    load8(a3, dg + 24);
    for (int q = 0; q < m; ++q) {
      const float* r = t[q].row + 8 * g;
      const float* f = factors + t[q].f;
      const float ck = t[q].ck;
      add8(a0, r, ck, f + o0);
      add8(a1, r + 8, ck, f + o1);
      add8(a2, r + 16, ck, f + o2);
      add8(a3, r + 24, ck, f + o3);
    }
    store8(dg, a0);
    store8(dg + 8, a1);
    store8(dg + 16, a2);
    store8(dg + 24, a3);
  }
  for (; g < groups; ++g) {
    const int o = 8 * sig[g];
    float* dg = d + 8 * g;
    Lanes8 a;
    load8(a, dg);
    for (int q = 0; q < m; ++q) add8(a, t[q].row + 8 * g, t[q].ck, factors + t[q].f + o);
    store8(dg, a);
  }
  for (int j = 8 * groups; j < n; ++j) {
    const int c = sig[groups + j - 8 * groups];
    float s = d[j];
    for (int q = 0; q < m; ++q) s += t[q].row[j] * t[q].ck * t[q].value[c];
    d[j] = s;
  }
}

void add_terms_plain(const Kept_Term* t, int m, int n, float* factors, float* d) {
  add_terms(t, m, n, factors, d);
}
using Add_Terms_Fn = void (*)(const Kept_Term*, int, int, float*, float*);

#if defined(__x86_64__)
// AVX2 brings no fused multiply-add (and the project builds with
// -ffp-contract=off): every operation rounds as in the plain build.
[[gnu::target("avx2")]] void add_terms_avx2(const Kept_Term* t, int m, int n, float* factors, float* d) {
  add_terms(t, m, n, factors, d);
}
const Add_Terms_Fn add_terms_best = __builtin_cpu_supports("avx2") ? add_terms_avx2 : add_terms_plain;
#else
const Add_Terms_Fn add_terms_best = add_terms_plain;
#endif

}  // namespace

Kept_Slot kept_slot(int s) {
  Kept_Slot k;
  k.s = s;
  const auto q = static_cast<std::size_t>(s - 1);
  const int n = run_control.nref_par;
  k.dense = !(q >= dense_n.size() || dense_n[q] != n || n <= 0);
  if (!k.dense) return k;
  k.row = &dersto(1, s);
  k.signature = signature.data() + q * signature_stride;
  k.index = pattern_index.data() + q * max_patterns * 8;
  k.count = pattern_count[q];
  return k;
}

void keep_row_term(int s, float ck, const float* value) { keep_row_term(kept_slot(s), ck, value); }

void keep_row_term(const Kept_Slot& slot, float ck, const float* value) {
  if (!slot.dense) {
    add_kept_row_terms();
    add_row_by_classes(slot.s, ck, value);
    return;
  }
  Kept_Terms& k = kept;
  if (k.n == k.terms.size()) k.terms.resize(std::max<std::size_t>(256, 2 * k.terms.size()));
  Kept_Term& t = k.terms[k.n++];
  t.row = slot.row;
  t.signature = slot.signature;
  t.index = slot.index;
  t.count = slot.count;
  t.ck = ck;
  t.f = k.used;
  k.used += 8 * static_cast<std::size_t>(t.count);
  std::memcpy(t.value, value, sizeof t.value);
}

void add_kept_row_terms() {
  Kept_Terms& k = kept;
  const int m = static_cast<int>(k.n);
  if (m == 0) return;
  const int n = run_control.nref_par;
  const auto length = static_cast<std::size_t>(n / 8 + n % 8);
  if (k.factors.size() < k.used) k.factors.resize(std::max(k.used, 2 * k.factors.size()));
  float* d = &deriv(1);
  int q0 = 0;
  while (q0 < m) {
    // The terms of one signature that follow each other.
    const std::uint8_t* sig = k.terms[static_cast<std::size_t>(q0)].signature;
    int q1 = q0 + 1;
    while (q1 < m) {
      const std::uint8_t* other = k.terms[static_cast<std::size_t>(q1)].signature;
      if (other != sig && std::memcmp(other, sig, length) != 0) break;
      ++q1;
    }
    add_terms_best(k.terms.data() + q0, q1 - q0, n, k.factors.data(), d);
    q0 = q1;
  }
  drop_kept_row_terms();
}

void drop_kept_row_terms() {
  kept.n = 0;
  kept.used = 0;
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
