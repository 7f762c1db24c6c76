// Growing and shrinking the dynamic pattern arrays by one pattern. Every
// new array is built beside the old one and the old ones are given up only
// when all new ones exist, so a refused allocation leaves every array, its
// shape and the byte count as they were.
#include "refinement/count_changes/pattern_arrays.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include "refinement/count_changes/count_changes.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"

namespace tessaro {

namespace {

// One column array: the pattern's columns (6 for REFS), its rows on a new
// allocation, the narrowest width it may have (Y keeps two columns) and
// the array built to replace it.
template <class T>
struct Column_Array {
  const char* name;
  rt::Array2<T>* array;
  int per_pattern = 1;
  int rows = 0;
  int min_columns = 0;
  rt::Array2<T> fresh{};
};

template <class T>
Column_Array<T> column_array(const char* name, rt::Array2<T>& a, int rows, int per_pattern = 1, int min_columns = 0) {
  const int r = a.allocated() ? a.rows() : std::max(rows, 0);
  return Column_Array<T>{name, &a, per_pattern, r, min_columns, {}};
}

// The arrays in the order the reflection and point blocks declare them;
// Y is the one at y_index.
constexpr std::size_t y_index = 24;
auto column_arrays() {
  const int r = run_dimensions.maxreflx, q = run_dimensions.maxpoint;
  return std::make_tuple(column_array("SPEC_REF", spec_ref, r), column_array("IREFS", irefs, r),
                         column_array("extraSXinfo", extrasxinfo, r), column_array("MLT", mlt, r),
                         column_array("ICOD", icod, r), column_array("IHKL", ihkl, r), column_array("FF", ff, r),
                         column_array("FHASEN", fhasen, r), column_array("HALFL", halfl, r),
                         column_array("HALFG", halfg, r), column_array("GAM", gam, r), column_array("GGI", ggi, r),
                         column_array("CCI", cci, r), column_array("ALFI", alfi, r), column_array("BETI", beti, r),
                         column_array("SL_I", sl_i, r), column_array("DL_I", dl_i, r), column_array("ASFA", asfa, r),
                         column_array("BSFA", bsfa, r), column_array("FOBS", fobs, r), column_array("SIGM", sigm, r),
                         column_array("CORR", corr, r), column_array("REFS", refs, r, 6), column_array("TXV", txv, q),
                         column_array("Y", y, q, 1, 2), column_array("VAR", var, q), column_array("YC", yc, q),
                         column_array("BK", bk, q), column_array("KR", kr, q),
                         column_array("IWW", iww, std::max(q, r)));
}

template <class F>
bool allocate(std::string_view name, F&& make) {
  if (count_changes::refuse_allocation != nullptr && count_changes::refuse_allocation(name)) return false;
  try {
    make();
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

// Old pattern that new pattern j takes: `removed` 0 keeps every pattern in
// its place, else pattern `removed` is left out.
int source_pattern(int j, int removed) { return removed != 0 && j >= removed ? j + 1 : j; }

template <class T>
bool build(Column_Array<T>& c, int patterns, int removed) {
  const int columns = std::max(patterns * c.per_pattern, c.min_columns);
  if (!allocate(c.name, [&] { c.fresh.resize(c.rows, columns); })) return false;
  const rt::Array2<T>& old = *c.array;
  if (!old.allocated()) return true;
  const int rows = std::min(old.rows(), c.rows);
  for (int j = 1; j <= columns; ++j) {
    const int from =
        (source_pattern((j - 1) / c.per_pattern + 1, removed) - 1) * c.per_pattern + (j - 1) % c.per_pattern + 1;
    if (from > old.cols() || rows == 0) continue;
    const T* src = &old(1, from);
    std::copy(src, src + rows, &c.fresh(1, j));
  }
  return true;
}

template <class T>
std::int64_t columns_of(const Column_Array<T>& c) {
  return c.array->allocated() ? c.array->cols() : 0;
}

// Builds every new array, then swaps them in; the old pattern count is
// NPATT. False (with the message written) when an allocation failed.
bool resize_pattern_arrays(int patterns, int removed) {
  auto arrays = column_arrays();
  rt::Array1<Wght_Type> new_wght;
  bool ok = true;
  std::apply([&](auto&... c) { ((ok = build(c, patterns, removed) && ok), ...); }, arrays);
  ok = allocate("WGHT", [&] { new_wght.resize(std::max(patterns, 0)); }) && ok;
  if (!ok) {
    window_message_writer(" => Error Allocating the incremented Pattern Arrays");
    return false;
  }
  for (int j = 1; j <= patterns; ++j) {
    const int from = source_pattern(j, removed);
    if (from >= wght.lbound() && from <= wght.ubound()) new_wght(j) = wght(from);
  }
  const std::int64_t old_y = columns_of(std::get<y_index>(arrays));
  std::apply([](auto&... c) { (std::swap(*c.array, c.fresh), ...); }, arrays);
  std::swap(wght, new_wght);
  // One pattern column of the reflection arrays and of the six point arrays
  // besides Y, and whatever columns Y gained or lost.
  const std::int64_t sign = removed != 0 ? -1 : 1;
  const std::int64_t new_y = columns_of(std::get<y_index>(arrays));
  count_resized_bytes(sign * (121LL * run_dimensions.maxreflx + 24LL * run_dimensions.maxpoint) +
                      4LL * run_dimensions.maxpoint * (new_y - old_y));
  return true;
}

template <class T>
void copy_column(rt::Array2<T>& a, int per_pattern, int source, int target) {
  if (!a.allocated() || a.rows() == 0) return;
  for (int k = 1; k <= per_pattern; ++k) {
    const int from = (source - 1) * per_pattern + k, to = (target - 1) * per_pattern + k;
    if (from > a.cols() || to > a.cols()) continue;
    const T* src = &a(1, from);
    std::copy(src, src + a.rows(), &a(1, to));
  }
}

}  // namespace

bool decrease_patterns(int k) {
  const int n = run_dimensions.npatt;
  if (n <= 1) {
    window_message_writer(" => Error decreasing the number of Patterns. You have 0 Patterns to delete!");
    return false;
  }
  if (k < 1 || k > n) {
    window_message_writer(" => Error decreasing the number of Patterns. There is no Pattern " + std::to_string(k) +
                          " among the " + std::to_string(n) + " of the run!");
    return false;
  }
  if (!resize_pattern_arrays(n - 1, k)) return false;
  // Code_ph keeps its 50 columns: the later patterns' columns move down.
  if (code_ph.allocated() && k < n && n <= code_ph.cols()) {
    const std::int8_t* from = &code_ph(1, k + 1);
    std::copy(from, from + static_cast<std::ptrdiff_t>(code_ph.rows()) * (n - k), &code_ph(1, k));
  }
  return true;
}

bool increase_patterns() {
  if (run_dimensions.npatt > limits::npatt - 1) {
    window_message_writer(" => Error increasing the number of Patterns. You have the maximum possible!");
    return false;
  }
  return resize_pattern_arrays(std::max(run_dimensions.npatt, 0) + 1, 0);
}

namespace count_changes {

void copy_pattern_columns(int source, int target) {
  auto arrays = column_arrays();
  std::apply([&](auto&... c) { (copy_column(*c.array, c.per_pattern, source, target), ...); }, arrays);
  copy_column(code_ph, 1, source, target);
  if (source >= wght.lbound() && source <= wght.ubound() && target >= wght.lbound() && target <= wght.ubound())
    wght(target) = wght(source);
}

}  // namespace count_changes

}  // namespace tessaro
