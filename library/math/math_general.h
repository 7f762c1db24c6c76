// General mathematics of the library: the module's error state and
// tolerance, scalar functions (degrees, Bessel functions, integer
// arithmetic, tolerance tests), vector and matrix helpers, sorting,
// splines and smoothing, LU decomposition and inversion, linear
// dependence, symmetric and Hermitian eigenproblems, the singular value
// decomposition and the rank of a matrix.
//
// Arrays are passed as rt::View1 / rt::View2 (indexed from 1, any stride,
// matrices column-major). Families that differ only in type are one
// template each (in the sources); the documented names are thin wrappers.
// An optional array output is a std::optional view: present when it holds
// a view of the caller's storage.
#pragma once

#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/array.h"
#include "platform/runtime/ftext.h"

namespace klvr_math_general {

using cmplx = std::complex<float>;

// ---------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------

// Error flag: true after a routine of the module failed.
inline bool err_mathgen = false;
// Message of the last failure, 150 characters, blank-padded.
inline std::string err_mathgen_mess = std::string(150, ' ');

// Tolerance of the module's tolerance tests.
inline float epsg = 1.0e-5f;
// The tolerance the programs reading a structure set (set_epsg) before
// they read it: a site within it of a special position, as one written to
// four decimals is, takes that position's multiplicity and images.
inline constexpr float special_position_tolerance = 1.0e-3f;

namespace detail {
constexpr std::array<int32_t, 1000> first_primes() {
  std::array<int32_t, 1000> p{};
  int count = 0;
  for (int32_t c = 2; count < 1000; ++c) {
    bool prime = true;
    for (int k = 0; k < count && p[k] * p[k] <= c; ++k)
      if (c % p[k] == 0) {
        prime = false;
        break;
      }
    if (prime) p[count++] = c;
  }
  return p;
}
// Sets the error flag and stores the message blank-padded to 150 characters.
void set_err_mathgen(std::string_view mess);

// Magnitude seen by the tolerance tests: abs for a real, the modulus formed
// in double precision from the single-precision parts for a complex number.
inline float modulus(float x) { return std::fabs(x); }
inline float modulus(std::complex<float> z) {
  const double re = z.real(), im = z.imag();
  return static_cast<float>(std::sqrt(re * re + im * im));
}

// The vector (v) and matrix (m) forms of a routine share one body through
// these: a visit of every element, column by column, and a shape test.
template <class T, class F>
void each_index(const rt::View1<T>& a, F f) {
  for (int i = 1; i <= a.size(); ++i) f(i);
}
template <class T, class F>
void each_index(const rt::View2<T>& a, F f) {
  for (int j = 1; j <= a.cols; ++j)
    for (int i = 1; i <= a.rows; ++i) f(i, j);
}
template <class T, class F>
bool all_elements(const rt::View1<T>& a, F pred) {
  for (int i = 1; i <= a.size(); ++i)
    if (!pred(a(i))) return false;
  return true;
}
template <class T, class F>
bool all_elements(const rt::View2<T>& a, F pred) {
  for (int j = 1; j <= a.cols; ++j)
    for (int i = 1; i <= a.rows; ++i)
      if (!pred(a(i, j))) return false;
  return true;
}
template <class T, class U>
bool same_shape(const rt::View1<T>& a, const rt::View1<U>& b) {
  return a.size() == b.size();
}
template <class T, class U>
bool same_shape(const rt::View2<T>& a, const rt::View2<U>& b) {
  return a.rows == b.rows && a.cols == b.cols;
}
template <class T>
int element_count(const rt::View1<T>& a) {
  return a.size();
}
template <class T>
int element_count(const rt::View2<T>& a) {
  return a.rows * a.cols;
}
}  // namespace detail

// The first 1000 primes, 2 ... 7919 (primes[0] = 2).
inline constexpr std::array<int32_t, 1000> primes = detail::first_primes();

// Clear the error state: flag false, message blank.
void init_err_mathgen();
// Set the tolerance (no check of sign or size).
void set_epsg(float eps);
// Restore the tolerance to 1.0e-5.
void set_epsg_default();

// ---------------------------------------------------------------------------
// Tolerance tests (against epsg, as "not greater than"; a NaN difference
// counts as within)
// ---------------------------------------------------------------------------

// abs(x) <= epsg.
bool negligibler(float x);
// Modulus of z <= epsg.
bool negligiblec(std::complex<float> z);
// x lies within epsg of an integer.
bool zbelongn(float x);
// Every element lies within epsg of an integer (true for an empty vector).
bool zbelongv(rt::View1<const float> v);
// Every element lies within epsg of an integer (true for an empty matrix).
bool zbelongm(rt::View2<const float> a);

// ---------------------------------------------------------------------------
// Trigonometry in degrees
// ---------------------------------------------------------------------------

float acosd_sp(float x);
double acosd_dp(double x);
float asind_sp(float x);
double asind_dp(double x);
float atand_sp(float x);
double atand_dp(double x);
float atan2d_sp(float y, float x);
double atan2d_dp(double y, double x);
float cosd_sp(float x);
double cosd_dp(double x);
float sind_sp(float x);
double sind_dp(double x);
float tand_sp(float x);
double tand_dp(double x);

// ---------------------------------------------------------------------------
// Other scalar functions
// ---------------------------------------------------------------------------

// Bessel functions of the first kind.
float bessj0(float x);
float bessj1(float x);
// Integer order n; a negative order gives (-1)^n J_|n|(x).
float bessj(int32_t n, float x);

// n! (of abs(n)) in 32-bit arithmetic, wrapping beyond 12!.
int32_t factorial(int32_t n);
// Greatest common divisor by Euclid's algorithm on signed integers.
int32_t pgcd(int32_t a, int32_t b);
// Least common multiple; the larger argument when the smaller is <= 1.
int32_t ppcm(int32_t a, int32_t b);
// No prime of the tested range (up to limit, or the largest magnitude)
// divides every element of v.
bool co_prime(rt::View1<const int32_t> v, std::optional<int32_t> limit = std::nullopt);
// cv = v divided by its common prime factors; f = their product.
void co_prime_vector(rt::View1<const int32_t> v, rt::View1<int32_t> cv, int32_t* f = nullptr);

// Angle of the point (x, y) in -pi..pi; in degrees when deg is present.
void rtan_sp(float y, float x, float& angle, std::optional<std::string_view> deg = std::nullopt);
void rtan_dp(double y, double x, double& angle, std::optional<std::string_view> deg = std::nullopt);

// sqrt(a^2 + b^2) without overflow or destructive underflow.
float pythag_sp(float a, float b);
double pythag_dp(double a, double b);

// Each element reduced into [0, 1) (for elements >= -10).
rt::Array1<float> modulo_lat(rt::View1<const float> u);

// ---------------------------------------------------------------------------
// Vector and matrix helpers
// ---------------------------------------------------------------------------

// Equality of the first n elements / the leading n x n blocks (true for n <= 0).
bool equal_vector_i(rt::View1<const int32_t> a, rt::View1<const int32_t> b, int32_t n);
bool equal_vector_r(rt::View1<const float> a, rt::View1<const float> b, int32_t n);
bool equal_matrix_i(rt::View2<const int32_t> a, rt::View2<const int32_t> b, int32_t n);
bool equal_matrix_r(rt::View2<const float> a, rt::View2<const float> b, int32_t n);

// Proportionality of the first n elements (ratio taken from the first
// significant element; true for n <= 0 and when both vectors are negligible).
bool co_linear_i(rt::View1<const int32_t> a, rt::View1<const int32_t> b, int32_t n);
bool co_linear_r(rt::View1<const float> a, rt::View1<const float> b, int32_t n);
bool co_linear_c(rt::View1<const cmplx> a, rt::View1<const cmplx> b, int32_t n);

// limits(1, i) <= x(i) <= limits(2, i) for i = 1..n (true for n <= 0).
bool in_limits_int(int32_t n, rt::View2<const int32_t> limits, rt::View1<const int32_t> x);
bool in_limits_sp(int32_t n, rt::View2<const float> limits, rt::View1<const float> x);
bool in_limits_dp(int32_t n, rt::View2<const double> limits, rt::View1<const double> x);

// Index of the largest / smallest element, first on ties, 1 for an empty vector.
int32_t imaxloc_i(rt::View1<const int32_t> a);
int32_t imaxloc_r(rt::View1<const float> a);
int32_t iminloc_i(rt::View1<const int32_t> a);
int32_t iminloc_r(rt::View1<const float> a);

// Bisection in an ascending table: j with xx(j) < x <= xx(j+1); 1 at or
// below xx(1), n at or above xx(n); 0 for an empty table.
int32_t locate_i(rt::View1<const int32_t> xx, int32_t n, int32_t x);
int32_t locate_ib(rt::View1<const int32_t> xx, int32_t x);
int32_t locate_r(rt::View1<const float> xx, int32_t n, float x);
int32_t locate_rb(rt::View1<const float> xx, float x);

// Euclidean length of x(1..n) with scaling; 0 for n <= 0.
float euclidean_norm(int32_t n, rt::View1<const float> x);
// sqrt(x.(G x)) and x.(G y); 1.1754944e-38 when G is not n x n (n the size
// of x) or the sizes of x and y differ.
float norm_i(rt::View1<const int32_t> x, rt::View2<const float> g);
float norm_r(rt::View1<const float> x, rt::View2<const float> g);
float scalar_i(rt::View1<const int32_t> x, rt::View1<const int32_t> y, rt::View2<const float> g);
float scalar_r(rt::View1<const float> x, rt::View1<const float> y, rt::View2<const float> g);

// Matrix of element (i, j) = a(i) * b(j).
rt::Array2<float> outerprod_sp(rt::View1<const float> a, rt::View1<const float> b);
rt::Array2<double> outerprod_dp(rt::View1<const double> a, rt::View1<const double> b);

// Sum of the diagonal up to the smaller extent.
int32_t trace_i(rt::View2<const int32_t> a);
float trace_r(rt::View2<const float> a);
cmplx trace_c(rt::View2<const cmplx> a);

// n equally spaced points from x1 to xn into the columns of xp (2 x >= n);
// xp is zeroed first (and left zero for a too short xp).
void points_in_line2d(rt::View1<const float> x1, rt::View1<const float> xn, int32_t n, rt::View2<float> xp);

// Swaps. The array forms exchange whole arrays of the same shape (nothing
// happens when the shapes differ); the masked forms only where the mask
// is true.
void swap_i(int32_t& a, int32_t& b);
void swap_r(float& a, float& b);
void swap_c(cmplx& a, cmplx& b);
void swap_iv(rt::View1<int32_t> a, rt::View1<int32_t> b);
void swap_rv(rt::View1<float> a, rt::View1<float> b);
void swap_cv(rt::View1<cmplx> a, rt::View1<cmplx> b);
void swap_im(rt::View2<int32_t> a, rt::View2<int32_t> b);
void swap_rm(rt::View2<float> a, rt::View2<float> b);
void swap_cm(rt::View2<cmplx> a, rt::View2<cmplx> b);
void masked_swap_r(float& a, float& b, bool mask);
void masked_swap_rv(rt::View1<float> a, rt::View1<float> b, rt::View1<const bool> mask);
void masked_swap_rm(rt::View2<float> a, rt::View2<float> b, rt::View2<const bool> mask);

// ---------------------------------------------------------------------------
// Sorting, splines and smoothing
// ---------------------------------------------------------------------------

// indx(1..n) = ascending index order of arr(1..n). Clears the error
// state; sets it (" NSTACK too small in SORT") when the stack overflows.
void sort_i(rt::View1<const int32_t> arr, int32_t n, rt::View1<int32_t> indx);
void sort_r(rt::View1<const float> arr, int32_t n, rt::View1<int32_t> indx);
// q = the entries p(1..n) ordered by ascending id(p(i)), stable.
void in_sort(rt::View1<const int32_t> id, int32_t n, rt::View1<const int32_t> p, rt::View1<int32_t> q);
// Ascending order of equal-length texts, by character codes.
void sort_strings(rt::View1<std::string> a);
// Rearranges a around the pivot a(1); split = first position of the upper part.
void partition(rt::View1<std::string> a, int32_t& split);

// Second derivatives of the cubic spline with end slopes yp1, ypn (a
// slope above 1.0e30 gives a natural end).
void spline(rt::View1<const float> x, rt::View1<const float> y, int32_t n, float yp1, float ypn, rt::View1<float> y2);
// The same with the end slopes of the first and last chords.
void second_derivative(rt::View1<const float> x, rt::View1<const float> y, int32_t n, rt::View1<float> y2);
// Spline value at x.
void splint(rt::View1<const float> xa, rt::View1<const float> ya, rt::View1<const float> y2a, int32_t n, float x,
            float& y);
// First derivative of the spline at each knot.
void first_derivative(rt::View1<const float> x, rt::View1<const float> y, int32_t n, rt::View1<const float> y2,
                      rt::View1<float> d1y);
// niter passes of the weighted moving average; into ys when present.
void smoothingvec(rt::View1<float> y, int32_t n, int32_t niter, std::optional<rt::View1<float>> ys = std::nullopt);

// ---------------------------------------------------------------------------
// LU decomposition, determinants, inversion, linear dependence
// ---------------------------------------------------------------------------

// In-place LU factors of a (n = rows, >= n columns) with partial pivoting
// and implicit row scaling; piv(j) = row exchanged with row j.
void lu_decomp(rt::View2<float> a, float& parity, bool& singular, std::optional<rt::View1<int32_t>> piv = std::nullopt);
// Solves A x = b with the factors of lu_decomp; b becomes x.
void lu_backsub(rt::View2<const float> a, rt::View1<const int32_t> piv, rt::View1<float> b);
// det a(1:n, 1:n).
void determinant_r(rt::View2<const float> a, int32_t n, float& result);
// |det a(1:n, 1:n)|^2.
void determinant_c(rt::View2<const cmplx> a, int32_t n, float& result);
// b = inverse of a (both n x n) unless singular.
void invert_matrix(rt::View2<const float> a, rt::View2<float> b, bool& singular,
                   std::optional<rt::View1<int32_t>> piv = std::nullopt);
// a(1:n, 1:n) replaced by its inverse (Gauss-Jordan, full pivoting).
void matinv(rt::View2<float> a, int32_t n);
// result = x(1:nx) depends linearly on the rows or the columns of
// b(1:nr, 1:nc) (true also when the call fails; error state set then).
void linear_dependentc(rt::View1<const cmplx> x, int32_t nx, rt::View2<const cmplx> b, int32_t nr, int32_t nc,
                       bool& result);
void linear_dependenti(rt::View1<const int32_t> x, int32_t nx, rt::View2<const int32_t> b, int32_t nr, int32_t nc,
                       bool& result);
void linear_dependentr(rt::View1<const float> x, int32_t nx, rt::View2<const float> b, int32_t nr, int32_t nc,
                       bool& result);

// ---------------------------------------------------------------------------
// Symmetric and Hermitian eigenproblems
// ---------------------------------------------------------------------------

// Eigenvalues of a(1:n, 1:n) (lower triangle read) in descending order in
// val(1..n) (val zeroed first); eigenvectors in the columns of vec.
void diagonalize_symm(rt::View2<const float> a, int32_t n, rt::View1<float> val,
                      std::optional<rt::View2<float>> vec = std::nullopt);
void diagonalize_herm(rt::View2<const cmplx> a, int32_t n, rt::View1<float> val,
                      std::optional<rt::View2<cmplx>> vec = std::nullopt);
// Householder tridiagonalisation; tred2 leaves the transformation in a.
void tred2(rt::View2<float> a, int32_t n, rt::View1<float> d, rt::View1<float> e);
void tred1(rt::View2<float> a, int32_t n, rt::View1<float> d, rt::View1<float> e);
// QL with implicit shifts; tqli2 rotates z.
void tqli2(rt::View1<float> d, rt::View1<float> e, int32_t n, rt::View2<float> z);
void tqli1(rt::View1<float> d, rt::View1<float> e, int32_t n);
// Descending selection sort of d(1..n); columns of v follow when mode = 1.
void eigsrt(rt::View1<float> d, rt::View2<float> v, int32_t n, int32_t mode);

// ---------------------------------------------------------------------------
// Singular value decomposition and rank
// ---------------------------------------------------------------------------

// a (m x n) = U diag(w) V^T: a becomes U, w the singular values (unsorted),
// v the matrix V. w must have n elements and v be n x n.
void svdcmp_sp(rt::View2<float> a, rt::View1<float> w, rt::View2<float> v);
void svdcmp_dp(rt::View2<double> a, rt::View1<double> w, rt::View2<double> v);
// Number of singular values of a greater than tol (0 when the
// decomposition fails).
void rank_sp(rt::View2<const float> a, float tol, int32_t& rank);
void rank_dp(rt::View2<const double> a, double tol, int32_t& rank);

}  // namespace klvr_math_general
