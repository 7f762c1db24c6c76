// The derivative ring's lists of entries that are not zero, and the
// addition of a reflection's row times its factors into a point's row.
#include "refinement/cycles/derivative_row.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <limits>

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
// they were formed for (0: none). The last n % 8 entries have a pattern of
// their own after the others (its lanes beyond the row of class 0) and a
// copy of their values, 8 floats a slot from tails[(s - 1) * 8], the lanes
// beyond the row zero: the point sums add them as one more group.
constexpr int max_patterns = 8;
constexpr std::size_t pattern_room = (max_patterns + 1) * 8;
std::vector<std::uint8_t> signature, patterns, pattern_count;
std::vector<std::int32_t> pattern_index;  // the patterns' classes as shuffle indices
std::vector<std::int32_t> dense_n;
std::vector<float> tails;
std::size_t signature_stride = 0;

// A class as an index of the shuffles of the factors: the class modulo 8,
// and the sign bit for a class of 8 or more (the second vector of values).
std::int32_t shuffle_index(std::uint8_t c) {
  return c < 8 ? c : (c - 8) + std::numeric_limits<std::int32_t>::min();
}

// A kept term of a point's row: its slot's row and signature, ck, the
// values of the classes and the 8 lanes of factors of each pattern at
// factors[f ..].
struct Kept_Term {
  const float* row;
  const float* tail;  // the row's last n % 8 entries, then zeros
  const std::uint8_t* signature;
  const std::int32_t* index;  // the classes of its patterns, 8 a pattern
  int count;                  // its patterns (that of the last n % 8 the last)
  float ck;
  std::size_t f;
  const float* factors;  // at f in the room of factors, while they are added
  float value[max_row_classes];
};
// The terms kept on a thread: plain fields (a thread_local with a
// constructor is reached through a check of its construction at every
// use), the room in kept_room, which only grow and the addition touch.
struct Kept_Terms {
  Kept_Term* terms = nullptr;  // the first n in use
  std::size_t n = 0, used = 0, room = 0;  // used: the factors wanted
};
thread_local Kept_Terms kept;
struct Kept_Room {
  std::vector<Kept_Term> terms;  // the room stays
  std::vector<float> factors;
};
thread_local Kept_Room kept_room;

// More room for kept terms (apart, so that keeping a term saves no
// registers).
[[gnu::noinline, gnu::cold]] void grow(Kept_Terms& k) {
  std::vector<Kept_Term>& room = kept_room.terms;
  room.resize(std::max<std::size_t>(256, 2 * room.size()));
  k.terms = room.data();
  k.room = room.size();
}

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
    // Room for the classes of the last n % 8 and for reading a signature
    // 8 bytes at a time (same_signature).
    signature_stride = nonzero_stride / 8 + 16;
    signature.assign(signature_stride * slots, 0);
    patterns.assign(static_cast<std::size_t>(max_patterns) * 8 * slots, 0);
    pattern_index.assign(pattern_room * slots, 0);
    tails.assign(8 * slots, 0.0f);
    pattern_count.assign(slots, 0);
    dense_n.assign(slots, 0);
  }
}

void store_reflection_row(int slot, int n_refined) {
  reserve_reflection_rows(n_refined);
  std::int32_t* index = nonzero_index.data() + static_cast<std::size_t>(slot - 1) * nonzero_stride;
  std::int32_t count = 0;
  if (n_refined > 0) {
    // The thread's row looked up once (each look-up of a thread_local
    // with a constructor goes through its wrapper).
    float* out = &dersto(1, slot);
    const float* in = &deriv(1);
    // Four entries at a time where none is zero (a NaN is not), else one
    // by one.
    typedef std::int32_t Ints __attribute__((vector_size(16)));
    const Ints step = {1, 2, 3, 4};
    int j = 0;
    for (; j + 4 <= n_refined; j += 4) {
      Lanes x;
      std::memcpy(&x, in + j, sizeof x);
      std::memcpy(out + j, &x, sizeof x);
      const Ints nonzero = x != 0.0f;
      if ((nonzero[0] & nonzero[1] & nonzero[2] & nonzero[3]) != 0) {
        const Ints numbers = step + j;
        std::memcpy(index + count, &numbers, sizeof numbers);
        count += 4;
        continue;
      }
      for (int e = j; e < j + 4; ++e)
        if (in[e] != 0.0f) index[count++] = e + 1;
    }
    for (; j < n_refined; ++j) {
      const float d = in[j];
      out[j] = d;
      if (d != 0.0f) index[count++] = j + 1;  // a NaN as well
    }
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
  std::int32_t* index = pattern_index.data() + q * pattern_room;
  for (int e = 0; e < 8 * count; ++e) {
    if (pat[e] >= max_row_classes) return;
    index[e] = shuffle_index(pat[e]);
  }
  if (const int rest = n_refined - 8 * groups; rest > 0) {
    std::int32_t* last = index + 8 * count;
    float* tail = tails.data() + 8 * q;
    const float* row = &dersto(1, slot);
    for (int e = 0; e < 8; ++e) {
      const std::uint8_t c = e < rest ? class_of_number[8 * groups + 1 + e] : 0;
      if (c >= max_row_classes) return;
      last[e] = shuffle_index(c);
      tail[e] = e < rest ? row[8 * groups + e] : 0.0f;
    }
    ++count;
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

// The 8 factors of a pattern from the 16 values of the classes, lo and
// hi: value[class] in each lane, index holding the class modulo 8 and the
// sign bit for a class of 8 or more (shuffle_index).
static_assert(max_row_classes == 16, "the factors are shuffled from two vectors of eight classes");
typedef std::int32_t Index8 __attribute__((vector_size(32)));
[[gnu::always_inline]] inline void pattern_factors(Lanes8& f, const Lanes8& lo, const Lanes8& hi,
                                                   const std::int32_t* index) {
  Index8 i;
  std::memcpy(&i, index, sizeof i);
  const Lanes8 a = __builtin_shuffle(lo, i), b = __builtin_shuffle(hi, i);  // the index modulo 8
  f = i < 0 ? b : a;
}

// The factors of count patterns: 8 lanes of value[class] each.
[[gnu::always_inline]] inline void fill_factors(const float* value, const std::int32_t* index, int count, float* out) {
  Lanes8 lo, hi;
  load8(lo, value);
  load8(hi, value + 8);
  for (int p = 0; p < count; ++p) {
    Lanes8 f;
    pattern_factors(f, lo, hi, index + 8 * p);
    store8(out + 8 * p, f);
  }
}

// G groups of 8 parameters from group g on, their sums in registers over
// the terms t[0 .. m): every element gets (row * ck) * factor of each term
// in turn, the factors formed before (Shuffled false) or here from the
// values of the classes (true: where the groups share few patterns).
template <int G, bool Shuffled>
[[gnu::always_inline]] inline void add_groups(const Kept_Term* t, int m, int g, const std::uint8_t* sig, float* d) {
  std::ptrdiff_t o[G];
  Lanes8 a[G];
#pragma GCC unroll 8
  for (int u = 0; u < G; ++u) {
    o[u] = 8 * sig[g + u];
    load8(a[u], d + 8 * (g + u));
  }
  for (int q = 0; q < m; ++q) {
    const float* r = t[q].row + 8 * g;
    const float ck = t[q].ck;
    if constexpr (Shuffled) {
      Lanes8 lo, hi;
      load8(lo, t[q].value);
      load8(hi, t[q].value + 8);
      const std::int32_t* index = t[q].index;
      asm("" : "+r"(r), "+r"(index));
#pragma GCC unroll 8
      for (int u = 0; u < G; ++u) {
        Lanes8 x, f;
        load8(x, r + 8 * u);
        pattern_factors(f, lo, hi, index + o[u]);
        a[u] += x * ck * f;
      }
      continue;
    }
    const float* f = t[q].factors;
    // One register for each (the groups at fixed distances from it), not
    // one a group.
    asm("" : "+r"(r), "+r"(f));
#pragma GCC unroll 8
    for (int u = 0; u < G; ++u) add8(a[u], r + 8 * u, ck, f + o[u]);
  }
#pragma GCC unroll 8
  for (int u = 0; u < G; ++u) store8(d + 8 * (g + u), a[u]);
}

// The groups of parameters g .. groups - 1, eight at a time in
// registers over all the terms, then the groups left.
template <bool Shuffled>
[[gnu::always_inline]] inline void add_all_groups(const Kept_Term* t, int m, int groups, float* d) {
  const std::uint8_t* sig = t[0].signature;
  int g = 0;
  for (; g + 8 <= groups; g += 8) add_groups<8, Shuffled>(t, m, g, sig, d);
  if (g + 4 <= groups) {
    add_groups<4, Shuffled>(t, m, g, sig, d);
    g += 4;
  }
  if (g + 2 <= groups) {
    add_groups<2, Shuffled>(t, m, g, sig, d);
    g += 2;
  }
  if (g < groups) add_groups<1, Shuffled>(t, m, g, sig, d);
}

// Adds terms t[0 .. m) (one signature) into d[0 .. n): the groups of 8
// parameters, their factors formed once for all the groups of a pattern
// where the patterns are fewer than half the groups (else shuffled for
// each group), then the last n % 8 as one more group from the rows'
// copies of them (only the lanes of the row stored). Every element gets
// (row * ck) * factor of each term in turn.
[[gnu::always_inline]] inline void add_terms(Kept_Term* t, int m, int n, float* factors, float* d) {
  const int groups = n / 8, rest = n - 8 * groups;
  const bool shuffled = 2 * t[0].count >= groups + (rest > 0 ? 1 : 0);
  if (shuffled) add_all_groups<true>(t, m, groups, d);
  else {
    for (int q = 0; q < m; ++q) {
      t[q].factors = factors + t[q].f;
      fill_factors(t[q].value, t[q].index, t[q].count, factors + t[q].f);
    }
    add_all_groups<false>(t, m, groups, d);
  }
  if (rest > 0) {
    float* dg = d + 8 * groups;
    alignas(32) float buffer[8] = {};
    for (int e = 0; e < rest; ++e) buffer[e] = dg[e];
    Lanes8 a;
    load8(a, buffer);
    if (shuffled)
      for (int q = 0; q < m; ++q) {
        Lanes8 lo, hi, x, f;
        load8(lo, t[q].value);
        load8(hi, t[q].value + 8);
        load8(x, t[q].tail);
        pattern_factors(f, lo, hi, t[q].index + 8 * (t[q].count - 1));
        a += x * t[q].ck * f;
      }
    else
      for (int q = 0; q < m; ++q) add8(a, t[q].tail, t[q].ck, t[q].factors + 8 * static_cast<std::size_t>(t[q].count - 1));
    store8(buffer, a);
    for (int e = 0; e < rest; ++e) dg[e] = buffer[e];
  }
}

void add_terms_plain(Kept_Term* t, int m, int n, float* factors, float* d) {
  add_terms(t, m, n, factors, d);
}
using Add_Terms_Fn = void (*)(Kept_Term*, int, int, float*, float*);

#if defined(__x86_64__)
// AVX2 brings no fused multiply-add (and the project builds with
// -ffp-contract=off): every operation rounds as in the plain build.
[[gnu::target("avx2")]] void add_terms_avx2(Kept_Term* t, int m, int n, float* factors, float* d) {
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
  k.tail = tails.data() + 8 * q;
  k.signature = signature.data() + q * signature_stride;
  k.index = pattern_index.data() + q * pattern_room;
  k.count = pattern_count[q];
  return k;
}

void keep_row_term(int s, float ck, const float* value) { keep_row_term(kept_slot(s), ck, value); }

namespace {

// A term of a slot without dense classes: added at once, after the terms
// kept before it.
[[gnu::noinline]] void add_term_at_once(const Kept_Slot& slot, float ck, const float* value) {
  add_kept_row_terms();
  add_row_by_classes(slot.s, ck, value);
}

}  // namespace

void keep_row_term(const Kept_Slot& slot, float ck, const float* value) {
  if (!slot.dense) return add_term_at_once(slot, ck, value);
  Kept_Terms& k = kept;
  if (k.n == k.room) grow(k);
  Kept_Term& t = k.terms[k.n++];
  t.row = slot.row;
  t.tail = slot.tail;
  t.signature = slot.signature;
  t.index = slot.index;
  t.count = slot.count;
  t.ck = ck;
  t.f = k.used;
  k.used += 8 * static_cast<std::size_t>(t.count);
  std::memcpy(t.value, value, sizeof t.value);
}

namespace {

// Whether signatures a and b agree on their first length bytes: up to 8
// as one word (a slot's room holds 8 bytes past them), longer ones by
// the library.
bool same_signature(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
  if (length > 8) return std::memcmp(a, b, length) == 0;
  std::uint64_t x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  static_assert(std::endian::native == std::endian::little, "the first bytes are the low ones");
  const std::uint64_t mask = length == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * length)) - 1;
  return ((x ^ y) & mask) == 0;
}

}  // namespace

void add_kept_row_terms() {
  Kept_Terms& k = kept;
  const int m = static_cast<int>(k.n);
  if (m == 0) return;
  const int n = run_control.nref_par;
  const auto length = static_cast<std::size_t>(n / 8 + n % 8);
  std::vector<float>& factors = kept_room.factors;
  if (factors.size() < k.used) factors.resize(std::max(k.used, 2 * factors.size()));
  float* d = &deriv(1);
  int q0 = 0;
  while (q0 < m) {
    // The terms of one signature that follow each other.
    const std::uint8_t* sig = k.terms[q0].signature;
    int q1 = q0 + 1;
    while (q1 < m) {
      const std::uint8_t* other = k.terms[q1].signature;
      if (other != sig && !same_signature(other, sig, length)) break;
      ++q1;
    }
    add_terms_best(k.terms + q0, q1 - q0, n, factors.data(), d);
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
