// Arrays as the numerical code of the suite sees them: indexed from 1 (or
// from a declared lower bound), matrices column-major, element (i, j) being
// row i and column j, passed as views with any element stride.
//
//  View1<T>  a vector view: pointer, extent, stride.
//  View2<T>  a matrix view: pointer, rows, columns, row stride, column stride.
//  Array1<T> an owning vector with a lower bound (default 1).
//  Array2<T> an owning column-major matrix with lower bounds (default 1, 1).
//  Fixed1<T, N> a vector of N elements held in place, indexed from 1.
//  Vec3<T>, Mat3<T>  small fixed 3-vectors and column-major 3x3 matrices.
//
// Views never own; they are cheap to copy and pass by value. A routine that
// writes through a view writes the caller's storage. Indices are int
// (32-bit), as the integers of the numerical code are.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace rt {

template <class T>
struct View1 {
  T* p = nullptr;
  int n = 0;
  int stride = 1;

  View1() = default;
  View1(T* data, int size, int st = 1) : p(data), n(size), stride(st) {}
  // A const view from a mutable one.
  template <class U>
  View1(const View1<U>& o) : p(o.p), n(o.n), stride(o.stride) {}  // NOLINT

  int size() const { return n; }
  T& operator()(int i) const {
    assert(i >= 1 && i <= n);
    return p[static_cast<std::ptrdiff_t>(i - 1) * stride];
  }
  // Elements i..j (1-based, inclusive).
  View1 section(int i, int j) const {
    return View1(p + static_cast<std::ptrdiff_t>(i - 1) * stride, j - i + 1, stride);
  }
  void fill(const T& v) const {
    for (int i = 1; i <= n; ++i) (*this)(i) = v;
  }
};

template <class T>
struct View2 {
  T* p = nullptr;
  int rows = 0, cols = 0;
  int rs = 1;  // distance between (i, j) and (i+1, j)
  int cs = 0;  // distance between (i, j) and (i, j+1)

  View2() = default;
  // A contiguous column-major matrix with leading dimension ld (>= rows).
  View2(T* data, int r, int c, int ld = -1) : p(data), rows(r), cols(c), rs(1), cs(ld < 0 ? r : ld) {}
  View2(T* data, int r, int c, int row_stride, int col_stride)
      : p(data), rows(r), cols(c), rs(row_stride), cs(col_stride) {}
  template <class U>
  View2(const View2<U>& o) : p(o.p), rows(o.rows), cols(o.cols), rs(o.rs), cs(o.cs) {}  // NOLINT

  T& operator()(int i, int j) const {
    assert(i >= 1 && i <= rows && j >= 1 && j <= cols);
    return p[static_cast<std::ptrdiff_t>(i - 1) * rs + static_cast<std::ptrdiff_t>(j - 1) * cs];
  }
  View1<T> col(int j) const { return View1<T>(p + static_cast<std::ptrdiff_t>(j - 1) * cs, rows, rs); }
  View1<T> row(int i) const { return View1<T>(p + static_cast<std::ptrdiff_t>(i - 1) * rs, cols, cs); }
  // Rows i1..i2, columns j1..j2.
  View2 block(int i1, int i2, int j1, int j2) const {
    return View2(&(*this)(i1, j1), i2 - i1 + 1, j2 - j1 + 1, rs, cs);
  }
  View2 transposed() const { return View2(p, cols, rows, cs, rs); }
};

template <class T>
class Array1 {
 public:
  Array1() = default;
  explicit Array1(int n, const T& v = T(), int lower = 1)
      : lb_(lower), d_(static_cast<std::size_t>(std::max(n, 0)), v) {}
  Array1(std::initializer_list<T> il) : lb_(1), d_(il) {}

  int size() const { return static_cast<int>(d_.size()); }
  int lbound() const { return lb_; }
  int ubound() const { return lb_ + size() - 1; }
  bool allocated() const { return !d_.empty(); }
  void resize(int n, const T& v = T(), int lower = 1) {
    lb_ = lower;
    d_.assign(static_cast<std::size_t>(std::max(n, 0)), v);
  }
  void release() {
    d_.clear();
    d_.shrink_to_fit();
  }

  T& operator()(int i) {
    assert(i >= lb_ && i <= ubound());
    return d_[static_cast<std::size_t>(i - lb_)];
  }
  const T& operator()(int i) const {
    assert(i >= lb_ && i <= ubound());
    return d_[static_cast<std::size_t>(i - lb_)];
  }
  T* data() { return d_.data(); }
  const T* data() const { return d_.data(); }
  // Views always index from 1.
  View1<T> view() { return View1<T>(d_.data(), size()); }
  View1<const T> view() const { return View1<const T>(d_.data(), size()); }
  operator View1<T>() { return view(); }              // NOLINT
  operator View1<const T>() const { return view(); }  // NOLINT
  void fill(const T& v) { std::fill(d_.begin(), d_.end(), v); }
  std::vector<T>& vec() { return d_; }
  const std::vector<T>& vec() const { return d_; }

 private:
  int lb_ = 1;
  std::vector<T> d_;
};

template <class T>
class Array2 {
 public:
  Array2() = default;
  Array2(int rows, int cols, const T& v = T(), int lb1 = 1, int lb2 = 1) { resize(rows, cols, v, lb1, lb2); }

  void resize(int rows, int cols, const T& v = T(), int lb1 = 1, int lb2 = 1) {
    r_ = std::max(rows, 0);
    c_ = std::max(cols, 0);
    lb1_ = lb1;
    lb2_ = lb2;
    d_.assign(static_cast<std::size_t>(r_) * static_cast<std::size_t>(c_), v);
  }
  void release() {
    d_.clear();
    d_.shrink_to_fit();
    r_ = c_ = 0;
  }
  bool allocated() const { return !d_.empty(); }
  int rows() const { return r_; }
  int cols() const { return c_; }
  T& operator()(int i, int j) { return d_[idx(i, j)]; }
  const T& operator()(int i, int j) const { return d_[idx(i, j)]; }
  T* data() { return d_.data(); }
  const T* data() const { return d_.data(); }
  View2<T> view() { return View2<T>(d_.data(), r_, c_); }
  View2<const T> view() const { return View2<const T>(d_.data(), r_, c_); }
  operator View2<T>() { return view(); }              // NOLINT
  operator View2<const T>() const { return view(); }  // NOLINT
  void fill(const T& v) { std::fill(d_.begin(), d_.end(), v); }

 private:
  std::size_t idx(int i, int j) const {
    assert(i >= lb1_ && i < lb1_ + r_ && j >= lb2_ && j < lb2_ + c_);
    return static_cast<std::size_t>(i - lb1_) + static_cast<std::size_t>(j - lb2_) * static_cast<std::size_t>(r_);
  }
  int r_ = 0, c_ = 0, lb1_ = 1, lb2_ = 1;
  std::vector<T> d_;
};

// A vector of N elements held in place (no allocation, copied by value),
// indexed from 1: the tables of a run with one entry per pattern or per
// phase. An aggregate, so `Fixed1<int, 4> a{}` is all zeros and
// `Fixed1<int, 3> b{1, 2, 3}` holds b(1) = 1 .. b(3) = 3.
template <class T, int N>
struct Fixed1 {
  using value_type = T;
  T v[N];

  static constexpr int size() { return N; }
  T& operator()(int i) {
    assert(i >= 1 && i <= N);
    return v[i - 1];
  }
  const T& operator()(int i) const {
    assert(i >= 1 && i <= N);
    return v[i - 1];
  }
  T* data() { return v; }
  const T* data() const { return v; }
  T* begin() { return v; }
  T* end() { return v + N; }
  const T* begin() const { return v; }
  const T* end() const { return v + N; }
  View1<T> view() { return View1<T>(v, N); }
  View1<const T> view() const { return View1<const T>(v, N); }
  void fill(const T& x) { std::fill(v, v + N, x); }
  friend bool operator==(const Fixed1& a, const Fixed1& b) { return std::equal(a.v, a.v + N, b.v); }
};

template <class T>
struct Vec3 {
  T v[3] = {T(), T(), T()};
  Vec3() = default;
  Vec3(T a, T b, T c) : v{a, b, c} {}
  T& operator()(int i) {
    assert(i >= 1 && i <= 3);
    return v[i - 1];
  }
  const T& operator()(int i) const {
    assert(i >= 1 && i <= 3);
    return v[i - 1];
  }
  T* data() { return v; }
  const T* data() const { return v; }
  View1<T> view() { return View1<T>(v, 3); }
  View1<const T> view() const { return View1<const T>(v, 3); }
  operator View1<T>() { return view(); }              // NOLINT
  operator View1<const T>() const { return view(); }  // NOLINT
  friend bool operator==(const Vec3& a, const Vec3& b) {
    return a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2];
  }
};

// Column-major: m[(i-1) + 3*(j-1)] is element (i, j).
template <class T>
struct Mat3 {
  T m[9] = {T(), T(), T(), T(), T(), T(), T(), T(), T()};
  Mat3() = default;
  // Elements given row by row, as a matrix is written on paper.
  static Mat3 rows(T a11, T a12, T a13, T a21, T a22, T a23, T a31, T a32, T a33) {
    Mat3 r;
    r(1, 1) = a11;
    r(1, 2) = a12;
    r(1, 3) = a13;
    r(2, 1) = a21;
    r(2, 2) = a22;
    r(2, 3) = a23;
    r(3, 1) = a31;
    r(3, 2) = a32;
    r(3, 3) = a33;
    return r;
  }
  static Mat3 identity() { return rows(1, 0, 0, 0, 1, 0, 0, 0, 1); }
  T& operator()(int i, int j) {
    assert(i >= 1 && i <= 3 && j >= 1 && j <= 3);
    return m[(i - 1) + 3 * (j - 1)];
  }
  const T& operator()(int i, int j) const {
    assert(i >= 1 && i <= 3 && j >= 1 && j <= 3);
    return m[(i - 1) + 3 * (j - 1)];
  }
  T* data() { return m; }
  const T* data() const { return m; }
  View2<T> view() { return View2<T>(m, 3, 3); }
  View2<const T> view() const { return View2<const T>(m, 3, 3); }
  operator View2<T>() { return view(); }              // NOLINT
  operator View2<const T>() const { return view(); }  // NOLINT
  friend bool operator==(const Mat3& a, const Mat3& b) { return std::equal(a.m, a.m + 9, b.m); }
};

}  // namespace rt
