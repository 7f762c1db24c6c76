// Ordering of the reflection lists by peak position.
//
// The order is that of a stable sort on REFS row 2: reflections with equal
// positions keep their incoming order, so the result is the one of the
// pairwise-exchange sort the lists were once ordered with, in O(n log n).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"

namespace tessaro {

namespace {

template <class T>
void gather(rt::Array2<T>& a, int first, int length, int pattern, const std::vector<int>& perm, std::vector<T>& buf) {
  if (!a.allocated() || pattern > a.cols() || first - 1 + length > a.rows()) return;
  T* col = &a(first, pattern);
  buf.assign(col, col + length);
  for (int j = 0; j < length; ++j) col[j] = buf[static_cast<std::size_t>(perm[static_cast<std::size_t>(j)])];
}

// The entries first .. first + length - 1 of a table of the pattern's
// reflections (grown to them when shorter).
template <class T>
void gather(std::vector<T>& a, int first, int length, const std::vector<int>& perm, std::vector<T>& buf) {
  const auto end = static_cast<std::size_t>(first - 1 + length);
  if (a.size() < end) a.resize(end);
  T* col = a.data() + (first - 1);
  buf.assign(col, col + length);
  for (int j = 0; j < length; ++j) col[j] = buf[static_cast<std::size_t>(perm[static_cast<std::size_t>(j)])];
}

}  // namespace

void sort_reflections(int pattern, int max_reflx, int phase_code) {
  int first = 1, length = 0;
  if (phase_code == 1000) {
    const int nph = std::clamp(run_control.nph, 0, limits::npht);
    for (int f = 1; f <= nph; ++f) length += reflection_phases.nrefl(f)(pattern);
  } else {
    if (phase_code < 1 || phase_code > limits::npht) return;
    for (int f = 1; f < phase_code; ++f) first += reflection_phases.nrefl(f)(pattern);
    length = reflection_phases.nrefl(phase_code)(pattern);
  }
  length = std::min(length, max_reflx - first + 1);
  if (length <= 1 || !irefs.allocated()) return;

  std::vector<float> key(static_cast<std::size_t>(length));
  for (int j = 0; j < length; ++j) {
    const float x = refs_at(first + j, 2, pattern);
    key[static_cast<std::size_t>(j)] = std::isnan(x) ? std::numeric_limits<float>::infinity() : x;
  }
  std::vector<int> perm(static_cast<std::size_t>(length));
  std::iota(perm.begin(), perm.end(), 0);
  if (std::is_sorted(key.begin(), key.end())) return;
  std::stable_sort(perm.begin(), perm.end(),
                   [&](int a, int b) { return key[static_cast<std::size_t>(a)] < key[static_cast<std::size_t>(b)]; });

  std::vector<std::int32_t> ibuf;
  std::vector<float> rbuf;
  std::vector<Logical_Byte> bbuf;
  gather(irefs, first, length, pattern, perm, ibuf);
  for (int row = 1; row <= 6; ++row) gather(refs, first, length, row + 6 * (pattern - 1), perm, rbuf);
  gather(mlt, first, length, pattern, perm, ibuf);
  gather(ihkl, first, length, pattern, perm, ibuf);
  gather(icod, first, length, pattern, perm, ibuf);
  gather(gam, first, length, pattern, perm, rbuf);
  // The widths, the special-reflection flag and the resolution file's
  // values go with their reflection whatever its profile code: the cycles
  // of every code read them (the instrumental Gaussian width of a pseudo-
  // Voigt of code 5 once stayed with the place its reflection left).
  gather(halfl, first, length, pattern, perm, rbuf);
  gather(halfg, first, length, pattern, perm, rbuf);
  gather(spec_ref, first, length, pattern, perm, bbuf);
  if (pattern_control.res(pattern) != 0) {
    gather(cci, first, length, pattern, perm, rbuf);
    gather(ggi, first, length, pattern, perm, rbuf);
    if (pattern_control.uni(pattern) == 1) {
      gather(alfi, first, length, pattern, perm, rbuf);
      gather(beti, first, length, pattern, perm, rbuf);
      // The peak shift of the resolution file's table goes with its
      // reflection too.
      gather(sl_i, first, length, pattern, perm, rbuf);
    } else {
      gather(sl_i, first, length, pattern, perm, rbuf);
      gather(dl_i, first, length, pattern, perm, rbuf);
    }
  }
  gather(ff, first, length, pattern, perm, rbuf);
  gather(corr, first, length, pattern, perm, rbuf);
  gather(asfa, first, length, pattern, perm, rbuf);
  gather(bsfa, first, length, pattern, perm, rbuf);
  std::vector<Lorentz_Basis> lbuf;
  gather(lorentz_bases(pattern), first, length, perm, lbuf);
}

}  // namespace tessaro
