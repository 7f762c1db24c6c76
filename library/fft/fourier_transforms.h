// Fast Fourier transforms of single-precision complex data, in three
// independent families:
//
//  - fft_mixed_1d ... fft_mixed_7d over fft_mixed_nd and fft_mixed_axis: any
//    length, one to seven dimensions, mixed radix (2, 3, 4, 5 and a general
//    odd butterfly) with the square factors of the length mirrored around a
//    square-free middle, in place on the flat array with work arrays no
//    larger than the largest factor. Forward exponent -2 pi i jk/n, inverse
//    +2 pi i jk/n; both directions are scaled by 1/sqrt(N), N the product of
//    the transformed extents, so a forward followed by an inverse restores
//    the data.
//  - fft_1d (in place, with an error flag) and fft_1d_function: split radix
//    for lengths 2 ... 2^20, forward unscaled, option "INV" for the inverse
//    with 1/n; the convolutions fft_convolution and fft_convolution_peaks are
//    built on it.
//  - fft_3d: three-dimensional, extents 2^3 ... 2^20, direction sign isign:
//    +1 exponent +2 pi i, unscaled; -1 exponent -2 pi i and 1/(nx ny nz).
//
// Indices j and k of the formulas run from 0 (element 1 is index 0). The
// module writes no message: every failure is a flag or a status. The state
// (fft_status, the working state of fft_3d) is shared by all calls; the
// module is used from one thread.
#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/runtime/array.h"

namespace klvr_fourier_transforms {

using cmplx = std::complex<float>;

// A view of an array of rank R, indexed from 1, first index fastest, any
// element strides. Views of rank 2 are made from rt::View2 as well.
template <class T, int R>
struct View_N {
  T* p = nullptr;
  std::array<int, R> n{};
  std::array<std::ptrdiff_t, R> stride{};

  View_N() = default;
  // Contiguous storage, first index fastest.
  View_N(T* data, const std::array<int, R>& extents) : p(data), n(extents) {
    std::ptrdiff_t s = 1;
    for (int d = 0; d < R; ++d) {
      stride[d] = s;
      s *= n[d];
    }
  }
  View_N(T* data, const std::array<int, R>& extents, const std::array<std::ptrdiff_t, R>& strides)
      : p(data), n(extents), stride(strides) {}
  template <class U>
  View_N(const View_N<U, R>& o) : p(o.p), n(o.n), stride(o.stride) {}  // NOLINT
  template <class U>
  requires(R == 2) View_N(const rt::View2<U>& o) : p(o.p), n{o.rows, o.cols}, stride{o.rs, o.cs} {}  // NOLINT

  int extent(int d) const { return n[d - 1]; }
  std::ptrdiff_t count() const {
    std::ptrdiff_t c = 1;
    for (int e : n) c *= e;
    return c;
  }
  // Element of the 1-based indices i(1) ... i(R).
  template <class... I>
  T& operator()(I... i) const {
    static_assert(sizeof...(I) == R);
    const std::array<int, R> ix{static_cast<int>(i)...};
    std::ptrdiff_t off = 0;
    for (int d = 0; d < R; ++d) off += static_cast<std::ptrdiff_t>(ix[d] - 1) * stride[d];
    return p[off];
  }
  // Element at the 0-based position k of the array in storage order (first
  // index fastest).
  T& at_linear(std::ptrdiff_t k) const {
    std::ptrdiff_t off = 0;
    for (int d = 0; d < R; ++d) {
      off += (k % n[d]) * stride[d];
      k /= n[d];
    }
    return p[off];
  }
};

// An owning contiguous array of rank R, first index fastest, indexed from 1.
template <class T, int R>
class Array_N {
 public:
  Array_N() = default;
  explicit Array_N(const std::array<int, R>& extents, const T& v = T()) : n_(extents) {
    std::size_t c = 1;
    for (int e : n_) c *= static_cast<std::size_t>(std::max(e, 0));
    d_.assign(c, v);
  }
  const std::array<int, R>& extents() const { return n_; }
  int extent(int d) const { return n_[d - 1]; }
  T* data() { return d_.data(); }
  const T* data() const { return d_.data(); }
  std::vector<T>& vec() { return d_; }
  const std::vector<T>& vec() const { return d_; }
  View_N<T, R> view() { return View_N<T, R>(d_.data(), n_); }
  View_N<const T, R> view() const { return View_N<const T, R>(d_.data(), n_); }
  operator View_N<T, R>() { return view(); }              // NOLINT
  operator View_N<const T, R>() const { return view(); }  // NOLINT
  template <class... I>
  T& operator()(I... i) {
    return view()(i...);
  }
  template <class... I>
  const T& operator()(I... i) const {
    return view()(i...);
  }

 private:
  std::array<int, R> n_{};
  std::vector<T> d_;
};

// ---------------------------------------------------------------------------
// Mixed radix, any length.

// Status of the last axis transformed by fft_mixed_1d ... fft_mixed_7d: 0, or
// fft_allocation_failed when a work array could not be obtained.
inline int32_t fft_status = 0;

// The status of a work array that could not be obtained.
inline constexpr int32_t fft_allocation_failed = 1;

// The transform of a, a new array of the same length. Axes (only 1 counts for
// one dimension) as for fft_mixed_nd; inverse absent means forward.
rt::Array1<cmplx> fft_mixed_1d(rt::View1<const cmplx> a, std::optional<rt::View1<const int>> axes = std::nullopt,
                               std::optional<bool> inverse = std::nullopt);

// The transform of an array of rank R (2 ... 7), a new contiguous array of
// the same shape; fft_status holds the status.
template <int R>
Array_N<cmplx, R> fft_mixed_rank(View_N<const cmplx, R> a, std::optional<rt::View1<const int>> axes = std::nullopt,
                                 std::optional<bool> inverse = std::nullopt);

inline Array_N<cmplx, 2> fft_mixed_2d(View_N<const cmplx, 2> a, std::optional<rt::View1<const int>> axes = std::nullopt,
                                      std::optional<bool> inverse = std::nullopt) {
  return fft_mixed_rank<2>(a, axes, inverse);
}
inline Array_N<cmplx, 3> fft_mixed_3d(View_N<const cmplx, 3> a, std::optional<rt::View1<const int>> axes = std::nullopt,
                                      std::optional<bool> inverse = std::nullopt) {
  return fft_mixed_rank<3>(a, axes, inverse);
}
inline Array_N<cmplx, 4> fft_mixed_4d(View_N<const cmplx, 4> a, std::optional<rt::View1<const int>> axes = std::nullopt,
                                      std::optional<bool> inverse = std::nullopt) {
  return fft_mixed_rank<4>(a, axes, inverse);
}
inline Array_N<cmplx, 5> fft_mixed_5d(View_N<const cmplx, 5> a, std::optional<rt::View1<const int>> axes = std::nullopt,
                                      std::optional<bool> inverse = std::nullopt) {
  return fft_mixed_rank<5>(a, axes, inverse);
}
inline Array_N<cmplx, 6> fft_mixed_6d(View_N<const cmplx, 6> a, std::optional<rt::View1<const int>> axes = std::nullopt,
                                      std::optional<bool> inverse = std::nullopt) {
  return fft_mixed_rank<6>(a, axes, inverse);
}
inline Array_N<cmplx, 7> fft_mixed_7d(View_N<const cmplx, 7> a, std::optional<rt::View1<const int>> axes = std::nullopt,
                                      std::optional<bool> inverse = std::nullopt) {
  return fft_mixed_rank<7>(a, axes, inverse);
}

// Transforms in place the listed axes (1 ... rank, all when absent; only the
// first min(size, rank) entries are used, an entry outside 1 ... rank is
// passed over) of the flat array a of the given shape (first index fastest).
// Every element is first multiplied by sqrt(1/N), N the product of the
// listed extents. With a status given, a nonzero status after an axis skips
// the remaining axes; without one, a work array that cannot be obtained stops
// the program.
void fft_mixed_nd(rt::View1<cmplx> a, rt::View1<const int> shape,
                  std::optional<rt::View1<const int>> axes = std::nullopt, std::optional<bool> inverse = std::nullopt,
                  int32_t* status = nullptr);

// Transforms in place one axis of length n whose elements lie nspan/n apart,
// over ntotal elements. No scaling.
void fft_mixed_axis(rt::View1<cmplx> a, int ntotal, int n, int nspan, bool inverse, int32_t* status = nullptr);

// The factor list of a length n >= 2: square factors, square-free middle,
// the square factors mirrored; kt is the number of square factors on each
// side.
std::vector<int> fft_mixed_factors(int n, int* kt = nullptr);

// Test only: called before each work array of fft_mixed_axis is taken, with
// its number on the axis (1 the complex array, 2 and 3 the cosines and sines,
// 4 the permutation table); a true result makes that allocation fail. Empty
// in the programs.
inline std::function<bool(int)> fft_allocation_hook;

// ---------------------------------------------------------------------------
// Power of two, one dimension.

// Transforms a in place (forward, or inverse when option is "INV" with
// trailing blanks ignored). A length that is not 2^l, 1 <= l <= 20, is
// refused: flag 1 and a unchanged; flag 0 otherwise.
void fft_1d(rt::View1<cmplx> a, std::optional<std::string_view> option = std::nullopt, int32_t* flag = nullptr);

// The transform of a as a new array; a is not changed. A length that fft_1d
// refuses gives an empty array.
rt::Array1<cmplx> fft_1d_function(rt::View1<const cmplx> a, std::optional<std::string_view> option = std::nullopt);

// The sampling of fft_convolution: point_count points from low to high.
struct sampling_interval {
  int32_t point_count = 0;
  float low = 0.0f;
  float high = 0.0f;
};

// A function of one abscissa and a parameter array.
using Fft_Function = std::function<float(float, rt::View1<const float>)>;

// The unit-area convolution of f and g sampled on the interval (point_count
// values). A point count that fft_1d refuses gives an empty array.
rt::Array1<float> fft_convolution(const Fft_Function& f, rt::View1<const float> pf, const Fft_Function& g,
                                  rt::View1<const float> pg, const sampling_interval& interval);

// The unit-area convolution of two peaks f and g over the window
// +-pf(1)*wdt, sampled on the next power of two >= np points and
// interpolated to np values. np < 1 gives an empty array.
rt::Array1<float> fft_convolution_peaks(const Fft_Function& f, rt::View1<const float> pf, const Fft_Function& g,
                                        rt::View1<const float> pg, float wdt, int np);

// ---------------------------------------------------------------------------
// Power of two, three dimensions.

// Working state of fft_3d: the extents of its last call, their base-2
// exponents and the spans of its work copy in reals.
struct Fft_3d_State {
  std::array<int, 3> n{};
  std::array<int, 3> exponent{};
  std::array<std::int64_t, 3> span{};
};
inline Fft_3d_State fft_3d_state;

// Transforms a in place: isign +1 exponent +2 pi i, unscaled; -1 exponent
// -2 pi i and 1/(nx ny nz); 0 only checks the extents and builds the tables.
// Flag 1 (a unchanged) when an extent is not 2^j, 3 <= j <= 20, or
// |isign| >= 2; flag 0 otherwise.
void fft_3d(View_N<cmplx, 3> a, int32_t isign, int32_t& flag);

}  // namespace klvr_fourier_transforms
