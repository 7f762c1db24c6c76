// How far the profile of a listed reflection reaches, the part of a
// pattern's range the calculated pattern covers, and a copy of a pattern's
// reflection list that can be put back.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/runtime/quotient.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/state/profile_state.h"

namespace tessaro {

namespace {

// Turns the leading part of a reflection word into a phase number. Division by 2^27 keeps the high
// part and drops the rest: 3 * 2^27 + 5 gives 3. A negative word continues the count after 8, so a
// quotient of -1 gives 9 and -2 gives 10. A word smaller in magnitude than 2^27 gives 0, which the
// caller treats as no phase.
int phase_of(std::int32_t word) {
  const int q = word / 134217728;  // 2^27, truncated toward zero
  return q >= 0 ? q : 8 - q;
}

}  // namespace

// Builds the window [lo, hi] as the stored position (refs row 2) plus the shift s of zero and
// displacement terms, widened by left and right. Both sides start as the width of refs row 1 times
// the pattern's wdt. The branches on uni choose the shift and may make the sides unequal.
void reflection_reach(int n, int p, float& lo, float& hi) {
  const int uni = pattern_control.uni(p);
  const float wdt = pattern_control.wdt(p);
  const float zero = pattern_parameters.value(1, p);
  const int phase = phase_of(irefs(n, p));
  // A phase outside 1 .. npht must not reach phase_npr; it gets code 0, so none of the special
  // cases for codes 7, 10 and 11 applies.
  const int npr = phase >= 1 && phase <= limits::npht ? phase_npr(phase, p) : 0;
  const float h = refs_at(n, 1, p), x = refs_at(n, 2, p), q = refs_at(n, 4, p);
  float s = 0.0f, left = h * wdt, right = h * wdt;
  if (uni == 1) {
    // With Npr 10 the stored position is the whole peak position (the
    // zeros and Dtt2 d^2 are in it), as the time-of-flight sum takes it.
    if (npr != 10) s = zero + d2_zero(p) + d2_total(p) * q * q;
    // The two exponential constants give separate tails: refs row 5 lengthens the low side and row
    // 6 the high side. With h = 10, wdt = 5 and a quotient of 10, a side grows from 50 to 100.
    // Code 7 keeps the symmetric window.
    if (npr != 7) {
      // A rise or decay constant of zero is a tail without end: the
      // window then reaches the pattern's ends.
      left = wdt * (h + rt::quotient(1.3862944f, refs_at(n, 5, p)));
      right = wdt * (h + rt::quotient(1.3862944f, refs_at(n, 6, p)));
    }
  } else if (uni == 2) {
    // Here the square of refs row 4 divides, where for uni 1 it multiplies, so a finite window
    // needs a nonzero row 4.
    s = zero + d2_zero(p) + d2_total(p) / (q * q);
  } else {
    // The displacement model decides whether the cosine term takes the full angle or half of it:
    // at x = 60 the factor is 0.5 or 0.866. The sine term takes the full angle in both cases.
    const bool cos2 = reflection_patterns.displacement_model(p) != 0;
    const float sycos = pattern_parameters.value(2, p), sysin = pattern_parameters.value(3, p);
    // Slots 95, 96 and 97 hold the phase's own additions to the pattern's zero, cosine and sine
    // terms. The test keeps an invalid phase from being used as an index, and its additions are
    // then zero.
    const bool own = phase >= 1 && phase <= limits::npht;
    const float phzero = own ? phase_pattern_parameters.value(phase, 95, p) : 0.0f;
    const float phcos = own ? phase_pattern_parameters.value(phase, 96, p) : 0.0f;
    const float phsin = own ? phase_pattern_parameters.value(phase, 97, p) : 0.0f;
    const float rad = 0.017453292f;
    const float c = cos2 ? std::cos(x * rad) : std::cos(0.5f * x * rad);
    s = zero + phzero + (sysin + phsin) * std::sin(x * rad) + (sycos + phcos) * c;
    // Code 11 has different half widths: the high side comes from halfl while the low side keeps
    // refs row 1.
    if (npr == 11) right = halfl(n, p) * wdt;
  }
  lo = x + s - left;
  hi = x + s + right;
}

// Starts from thmin and thmax and pulls in an end that lies inside an excluded region. With thmin
// 10 and a first region 5 to 12, lo becomes 12. Just the first and last regions are looked at, so
// regions inside the range do not shorten it.
void calculated_range(int p, float& lo, float& hi) {
  lo = pattern_control.thmin(p);
  hi = pattern_control.thmax(p);
  const int nex = pattern_control.nex(p);
  if (nex > 0) {
    auto& h = control_file_head;
    if (h.exc_high(1, p) > lo && lo >= h.exc_low(1, p)) lo = h.exc_high(1, p);
    // The two ends are tested independently. One region covering the whole range therefore leaves
    // lo above hi, which a caller has to read as an empty range.
    if (hi > h.exc_low(nex, p) && h.exc_high(nex, p) >= hi) hi = h.exc_low(nex, p);
  }
}

// ---------------------------------------------------------------------------
// A copy of a pattern's list
// ---------------------------------------------------------------------------

namespace {

// Copies the top of one column. An array that is not allocated, or has too few columns, leaves the
// vector empty, and give() takes that as nothing to restore.
template <class T>
void take(const rt::Array2<T>& a, int rows, int col, std::vector<T>& into) {
  into.clear();
  if (!a.allocated() || col > a.cols()) return;
  const int n = std::min(rows, a.rows());
  const T* c = &a(1, col);
  into.assign(c, c + std::max(n, 0));
}

// Writes a saved column back from row 1. The row count is not compared again, so the array must
// still have at least as many rows as were saved.
template <class T>
void give(rt::Array2<T>& a, int col, const std::vector<T>& from) {
  if (!a.allocated() || col > a.cols() || from.empty()) return;
  std::copy(from.begin(), from.end(), &a(1, col));
}

}  // namespace

struct Reflection_List_Copy::Columns {
  std::vector<std::int32_t> irefs, mlt, icod, ihkl;
  std::vector<Logical_Byte> spec_ref;
  // The refs array holds six columns per pattern, at row + 6 * (p - 1): row 3 of pattern 2 is
  // column 9.
  std::vector<float> refs[6];
  std::vector<float> ff, fhasen, halfl, halfg, gam, ggi, cci, alfi, beti, sl_i, dl_i, asfa, bsfa, fobs, sigm, corr;
};

Reflection_List_Copy::Reflection_List_Copy(int p) : pattern_(p), columns_(std::make_unique<Columns>()) {
  for (int f = 1; f <= limits::npht; ++f) counts_(f) = reflection_phases.nrefl(f)(p);
  int n = 0;
  // Counts are saved for each possible phase, but the rows to copy are those of the phases in use.
  for (int f = 1; f <= std::clamp(run_control.nph, 0, limits::npht); ++f) n += counts_(f);
  rows_ = n;
  Columns& c = *columns_;
  take(irefs, n, p, c.irefs);
  take(mlt, n, p, c.mlt);
  take(icod, n, p, c.icod);
  take(ihkl, n, p, c.ihkl);
  take(spec_ref, n, p, c.spec_ref);
  for (int row = 1; row <= 6; ++row) take(refs, n, row + 6 * (p - 1), c.refs[row - 1]);
  std::pair<rt::Array2<float>*, std::vector<float>*> reals[] = {
      {&ff, &c.ff},     {&fhasen, &c.fhasen}, {&halfl, &c.halfl}, {&halfg, &c.halfg}, {&gam, &c.gam},
      {&ggi, &c.ggi},   {&cci, &c.cci},       {&alfi, &c.alfi},   {&beti, &c.beti},   {&sl_i, &c.sl_i},
      {&dl_i, &c.dl_i}, {&asfa, &c.asfa},     {&bsfa, &c.bsfa},   {&fobs, &c.fobs},   {&sigm, &c.sigm},
      {&corr, &c.corr}};
  for (auto& [a, v] : reals) take(*a, n, p, *v);
  bases_ = lorentz_bases(p);
}

// Defined here because Columns is complete only in this file, and the owning pointer needs the
// complete type to delete it.
Reflection_List_Copy::~Reflection_List_Copy() = default;

// Restores counts, columns and bases together, since the counts decide which rows belong to which
// phase. Rows beyond the saved length are left as they are.
void Reflection_List_Copy::put_back() const {
  const int p = pattern_;
  for (int f = 1; f <= limits::npht; ++f) reflection_phases.nrefl(f)(p) = counts_(f);
  const Columns& c = *columns_;
  give(irefs, p, c.irefs);
  give(mlt, p, c.mlt);
  give(icod, p, c.icod);
  give(ihkl, p, c.ihkl);
  give(spec_ref, p, c.spec_ref);
  for (int row = 1; row <= 6; ++row) give(refs, row + 6 * (p - 1), c.refs[row - 1]);
  std::pair<rt::Array2<float>*, const std::vector<float>*> reals[] = {
      {&ff, &c.ff},     {&fhasen, &c.fhasen}, {&halfl, &c.halfl}, {&halfg, &c.halfg}, {&gam, &c.gam},
      {&ggi, &c.ggi},   {&cci, &c.cci},       {&alfi, &c.alfi},   {&beti, &c.beti},   {&sl_i, &c.sl_i},
      {&dl_i, &c.dl_i}, {&asfa, &c.asfa},     {&bsfa, &c.bsfa},   {&fobs, &c.fobs},   {&sigm, &c.sigm},
      {&corr, &c.corr}};
  for (auto& [a, v] : reals) give(*a, p, *v);
  lorentz_bases(p) = bases_;
}

// The reflections of a list as (word, vector number) pairs, in order.
std::vector<std::pair<std::int32_t, std::int32_t>> Reflection_List_Copy::keys() const {
  std::vector<std::pair<std::int32_t, std::int32_t>> k;
  const Columns& c = *columns_;
  // Either column may be empty if its array was not allocated, so pairs are formed for the common
  // length.
  const std::size_t n = std::min(c.irefs.size(), c.ihkl.size());
  k.reserve(n);
  for (std::size_t i = 0; i < n; ++i) k.emplace_back(c.irefs[i], c.ihkl[i]);
  return k;
}

// Compares contents, not order: the counts per phase must agree, then both key lists are sorted,
// so a list that was merely reordered still matches. Repeated keys count, and {A, A, B} differs
// from {A, B, B}.
bool Reflection_List_Copy::same_reflections() const {
  const int p = pattern_;
  for (int f = 1; f <= limits::npht; ++f)
    if (reflection_phases.nrefl(f)(p) != counts_(f)) return false;
  auto before = keys();
  std::vector<std::pair<std::int32_t, std::int32_t>> now;
  now.reserve(before.size());
  for (int i = 1; i <= rows_; ++i) now.emplace_back(irefs(i, p), ihkl(i, p));
  std::sort(before.begin(), before.end());
  std::sort(now.begin(), now.end());
  return before == now;
}

// Gives the rows of the present list the saved values of the same reflection, wherever it now
// stands. Rows with a new key keep what they have, and irefs and ihkl are not written because they
// form the key.
void Reflection_List_Copy::keep_known() const {
  const int p = pattern_;
  const Columns& c = *columns_;
  // The copy's rows by their reflection (the first row of a key).
  const auto k = keys();
  std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, int>> rows;
  rows.reserve(k.size());
  for (std::size_t i = 0; i < k.size(); ++i) rows.push_back({k[i], static_cast<int>(i)});
  // Stability keeps equal keys in row order, so the lower_bound below finds the first saved row of
  // a repeated key.
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int n = 0;
  // The present counts are used, not the saved ones, because the list may have grown or shrunk
  // since the copy.
  for (int f = 1; f <= std::clamp(run_control.nph, 0, limits::npht); ++f) n += reflection_phases.nrefl(f)(p);
  std::vector<Lorentz_Basis>& bases = lorentz_bases(p);
  auto put = [](auto& a, int i, int col, const auto& v, int j) {
    if (a.allocated() && col <= a.cols() && static_cast<std::size_t>(j) < v.size()) a(i, col) = v[static_cast<std::size_t>(j)];
  };
  for (int i = 1; i <= n; ++i) {
    const std::pair<std::int32_t, std::int32_t> key{irefs(i, p), ihkl(i, p)};
    const auto at = std::lower_bound(rows.begin(), rows.end(), key,
                                     [](const auto& e, const auto& v) { return e.first < v; });
    if (at == rows.end() || at->first != key) continue;
    const int j = at->second;
    put(mlt, i, p, c.mlt, j);
    put(icod, i, p, c.icod, j);
    put(spec_ref, i, p, c.spec_ref, j);
    for (int row = 1; row <= 6; ++row) put(refs, i, row + 6 * (p - 1), c.refs[row - 1], j);
    std::pair<rt::Array2<float>*, const std::vector<float>*> reals[] = {
        {&ff, &c.ff},     {&fhasen, &c.fhasen}, {&halfl, &c.halfl}, {&halfg, &c.halfg}, {&gam, &c.gam},
        {&ggi, &c.ggi},   {&cci, &c.cci},       {&alfi, &c.alfi},   {&beti, &c.beti},   {&sl_i, &c.sl_i},
        {&dl_i, &c.dl_i}, {&asfa, &c.asfa},     {&bsfa, &c.bsfa},   {&fobs, &c.fobs},   {&sigm, &c.sigm},
        {&corr, &c.corr}};
    for (auto& [a, v] : reals) put(*a, i, p, *v, j);
    if (static_cast<std::size_t>(j) < bases_.size()) {
      // Rows count from 1 and the bases from 0. The table may be shorter than the list, so it is
      // grown to reach row i before the write.
      if (bases.size() < static_cast<std::size_t>(i)) bases.resize(static_cast<std::size_t>(i));
      bases[static_cast<std::size_t>(i - 1)] = bases_[static_cast<std::size_t>(j)];
    }
  }
}

}  // namespace tessaro
