// Module state, tolerance tests and scalar functions of the general
// mathematics.
#include "library/math/math_general.h"

#include <cmath>
#include <cstdlib>

#include "library/math/constants.h"
#include "platform/runtime/error_state.h"
namespace klvr_math_general {

namespace detail {
void set_err_mathgen(std::string_view mess) { rt::set_error(err_mathgen, err_mathgen_mess, mess); }
}  // namespace detail

void init_err_mathgen() { rt::clear_error(err_mathgen, err_mathgen_mess); }

// The value stays in force for all later tolerance tests of the module. With a negative eps even
// an exact 0 is no longer negligible.
void set_epsg(float eps) { epsg = eps; }

void set_epsg_default() { epsg = 1.0e-5f; }

// ---------------------------------------------------------------------------
// Tolerance tests
// ---------------------------------------------------------------------------

namespace {
// "Not greater than" that counts a NaN difference as within.
inline bool within_epsg(float d) { return !(d > epsg); }

// The overload of modulus picks the real or the complex magnitude, so both public tests share this
// one comparison.
template <class T>
bool negligible_t(T x) {
  return within_epsg(detail::modulus(x));
}

template <class V>
bool zbelong_t(const V& a) {
  return detail::all_elements(a, [](float x) { return zbelongn(x); });
}
}  // namespace

bool negligibler(float x) { return negligible_t(x); }
bool negligiblec(std::complex<float> z) { return negligible_t(z); }

bool zbelongn(float x) {
  // Nearest 32-bit integer, halves away from zero; magnitudes of 2^31 and
  // more have none (-2^31 itself is representable).
  if (std::isnan(x)) return true;  // the difference is NaN: counts as within
  // The upper bound is exclusive because 2^31 does not fit int32_t; without this test the cast
  // below would be undefined for large or infinite x.
  if (!(x >= -2147483648.0f && x < 2147483648.0f)) return false;
  const float r = std::round(x);
  if (!(r >= -2147483648.0f && r < 2147483648.0f)) return false;
  const int32_t k = static_cast<int32_t>(r);
  // With epsg = 1.0e-5, x = 2.5 rounds to 3 and fails by 0.5, while x = -0.000005 rounds to 0 and
  // passes. From 2^23 on each float is an integer, so the difference is 0.
  return within_epsg(std::fabs(static_cast<float>(k) - x));
}

bool zbelongv(rt::View1<const float> v) { return zbelong_t(v); }
bool zbelongm(rt::View2<const float> a) { return zbelong_t(a); }

// ---------------------------------------------------------------------------
// Trigonometry in degrees. The direct functions evaluate in double
// precision; the inverse ones take the arc function in the member's own
// precision and scale in double precision.
// ---------------------------------------------------------------------------

namespace {

template <class T>
T acosd_t(T x) {
  // An argument pushed just past 1 by rounding, such as 1.0000001, gives the end value instead of
  // the NaN of std::acos. A NaN argument fails the comparison and passes through.
  if (std::fabs(x) > T(1)) return x > T(0) ? T(0) : T(180);
  return static_cast<T>(static_cast<double>(std::acos(x)) * klvr_constants::to_deg);
}
template <class T>
T asind_t(T x) {
  // Saturates at the ends of the range, as acosd_t does.
  if (std::fabs(x) > T(1)) return x > T(0) ? T(90) : T(-90);
  return static_cast<T>(static_cast<double>(std::asin(x)) * klvr_constants::to_deg);
}
template <class T>
T atand_t(T x) {
  return static_cast<T>(static_cast<double>(std::atan(x)) * klvr_constants::to_deg);
}
// Both signs matter here: y = 1, x = -1 gives 135, where the quotient alone would give -45.
template <class T>
T atan2d_t(T y, T x) {
  return static_cast<T>(static_cast<double>(std::atan2(y, x)) * klvr_constants::to_deg);
}
template <class T>
T cosd_t(T x) {
  return static_cast<T>(std::cos(static_cast<double>(x) * klvr_constants::to_rad));
}
template <class T>
T sind_t(T x) {
  return static_cast<T>(std::sin(static_cast<double>(x) * klvr_constants::to_rad));
}
template <class T>
T tand_t(T x) {
  return static_cast<T>(std::tan(static_cast<double>(x) * klvr_constants::to_rad));
}
}  // namespace

float acosd_sp(float x) { return acosd_t(x); }
double acosd_dp(double x) { return acosd_t(x); }
float asind_sp(float x) { return asind_t(x); }
double asind_dp(double x) { return asind_t(x); }
float atand_sp(float x) { return atand_t(x); }
double atand_dp(double x) { return atand_t(x); }
float atan2d_sp(float y, float x) { return atan2d_t(y, x); }
double atan2d_dp(double y, double x) { return atan2d_t(y, x); }
float cosd_sp(float x) { return cosd_t(x); }
double cosd_dp(double x) { return cosd_t(x); }
float sind_sp(float x) { return sind_t(x); }
double sind_dp(double x) { return sind_t(x); }
float tand_sp(float x) { return tand_t(x); }
double tand_dp(double x) { return tand_t(x); }

// ---------------------------------------------------------------------------
// Bessel functions of the first kind
// ---------------------------------------------------------------------------

namespace {
// c0 + c1 y + ... evaluated in double precision.
template <std::size_t N>
double poly(const double (&c)[N], double y) {
  // Horner's scheme from the highest coefficient down: c = {1, 2, 3} with y = 2 gives 3, then 2 +
  // 6 = 8, then 1 + 16 = 17. The test k-- > 0 lets the unsigned index reach 0 without wrapping.
  double s = c[N - 1];
  for (std::size_t k = N - 1; k-- > 0;) s = c[k] + y * s;
  return s;
}

// Coefficients are stored lowest power first, as poly expects. The P/Q pairs are ratios in x^2 for
// magnitudes below 8; the R/S pairs are polynomials in (8/x)^2 for the rest.
constexpr double kP0[] = {57568490574.0, -13362590354.0, 651619640.7, -11214424.18, 77392.33017, -184.9052456};
constexpr double kQ0[] = {57568490411.0, 1029532985.0, 9494680.718, 59272.64853, 267.8532712, 1.0};
constexpr double kP1[] = {72362614232.0, -7895059235.0, 242396853.1, -2972611.439, 15704.4826, -30.16036606};
constexpr double kQ1[] = {144725228442.0, 2300535178.0, 18583304.74, 99447.43394, 376.9991397, 1.0};
constexpr double kR0[] = {1.0, -1.098628627e-3, 2.734510407e-5, -2.073370639e-6, 2.093887211e-7};
constexpr double kS0[] = {-1.562499995e-2, 1.430488765e-4, -6.911147651e-6, 7.621095161e-7, -9.34945152e-8};
constexpr double kR1[] = {1.0, 1.83105e-3, -3.516396496e-5, 2.457520174e-6, -2.40337019e-7};
constexpr double kS1[] = {4.687499995e-2, -2.002690873e-4, 8.449199096e-6, -8.8228987e-7, 1.05787412e-7};
}  // namespace

float bessj0(float x) {
  const float ax = std::fabs(x);
  // Here J0 is 1 - x^2/4, and x^2/4 is below 2.5e-11, too little to change a float 1.
  if (ax < 1.0e-5f) return 1.0f;
  if (ax < 8.0f) {
    const float y = x * x;
    return static_cast<float>(poly(kP0, y) / poly(kQ0, y));
  }
  const float z = 8.0f / ax;
  const float y = z * z;
  // Phase of the large-argument form sqrt(2/(pi x)) cos(x - pi/4), which the two polynomials
  // correct. J0 is even, so the sign of x is not needed.
  const float t = ax - 0.7853982f;
  // z sin(t) is a single-precision product; only the polynomials are double.
  const double r =
      static_cast<double>(std::sqrt(0.63661975f / ax)) *
      (static_cast<double>(std::cos(t)) * poly(kR0, y) - static_cast<double>(z * std::sin(t)) * poly(kS0, y));
  return static_cast<float>(r);
}

float bessj1(float x) {
  const float ax = std::fabs(x);
  if (ax < 1.0e-5f) return 0.0f;
  if (ax < 8.0f) {
    const float y = x * x;
    // The factor is the signed x, not ax, which makes the result odd without a separate sign step.
    return static_cast<float>(static_cast<double>(x) * poly(kP1, y) / poly(kQ1, y));
  }
  const float z = 8.0f / ax;
  const float y = z * z;
  const float t = ax - 2.3561945f;
  double r = static_cast<double>(std::sqrt(0.63661975f / ax)) *
             (static_cast<double>(std::cos(t)) * poly(kR1, y) - static_cast<double>(z * std::sin(t)) * poly(kS1, y));
  // This branch worked on ax alone, so the odd symmetry J1(-x) = -J1(x) is restored here.
  if (x < 0.0f) r = -r;
  return static_cast<float>(r);
}

float bessj(int32_t n, float x) {
  if (n < 0) {
    // J(-n) = (-1)^n J(n).
    const int64_t m = -static_cast<int64_t>(n);
    // The order is negated in 64 bits because -INT32_MIN does not fit 32; that one order is
    // clamped to INT32_MAX, while the parity below still comes from the unclamped m.
    const float v = bessj(static_cast<int32_t>(std::min<int64_t>(m, INT32_MAX)), x);
    return (m % 2 == 1) ? -v : v;
  }
  if (n == 0) return bessj0(x);
  if (n == 1) return bessj1(x);
  const float ax = std::fabs(x);
  // Both recurrences divide by ax, and J_n(0) is 0 for n >= 2.
  if (ax == 0.0f) return 0.0f;
  float value;
  // The upward recurrence is stable only while the order stays below the argument; otherwise
  // rounding errors grow with each step, hence the downward branch.
  if (ax > static_cast<float>(n)) {
    // Upward recurrence.
    const float t = 2.0f / ax;
    float f0 = bessj0(ax);
    float f1 = bessj1(ax);
    // Each pass forms J(j+1) = (2j/x) J(j) - J(j-1): for n = 3, j = 1 gives J2 and j = 2 gives J3.
    for (int32_t j = 1; j <= n - 1; ++j) {
      const float f2 = (t * f1) * static_cast<float>(j) - f0;
      f0 = f1;
      f1 = f2;
    }
    value = f1;
  } else {
    // Downward recurrence from an even start order, normalised by the sum
    // J0 + 2 (J2 + J4 + ...) = 1.
    const float t = 2.0f / ax;
    const int32_t k = static_cast<int32_t>(std::sqrt(40.0f * static_cast<float>(n)));
    // Starts well above n and always even: n = 2 gives k = 8 and m = 10. The parity matters
    // because the odd flag below relies on it to pick the even orders.
    const int64_t m = 2 * ((static_cast<int64_t>(n) + k) / 2);
    float a = 0.0f, b = 1.0f, r = 0.0f, s = 0.0f;
    bool odd = false;
    // After the shift in each pass, a holds J(j) and b holds J(j-1), both up to one common unknown
    // factor.
    for (int64_t j = m; j >= 1; --j) {
      const float c = (t * b) * static_cast<float>(j) - a;
      a = b;
      b = c;
      // The values can grow without bound when ax is small. Scaling all four by the same factor
      // avoids overflow and leaves the ratio r / s unchanged.
      if (std::fabs(b) > 1.0e10f) {
        b *= 1.0e-10f;
        a *= 1.0e-10f;
        r *= 1.0e-10f;
        s *= 1.0e-10f;
      }
      if (odd) s += b;
      odd = !odd;
      if (j == n) r = a;
    }
    // s has summed J0 + J2 + ... and b ends as J0, so doubling and taking one J0 away gives the
    // normalising sum.
    s = 2.0f * s - b;
    value = r / s;
  }
  // The recurrences used ax; odd orders are odd functions of x.
  if (x < 0.0f && (n % 2 == 1)) value = -value;
  return value;
}

// ---------------------------------------------------------------------------
// Integer arithmetic
// ---------------------------------------------------------------------------

int32_t factorial(int32_t n) {
  // Wrapping 32-bit product; from 34! on every wrapped product is 0.
  const int64_t m = std::llabs(static_cast<int64_t>(n));
  // 34! contains 17 + 8 + 4 + 2 + 1 = 32 factors of two, so its low 32 bits are all zero; 33! has
  // only 31.
  if (m >= 34) return 0;
  uint32_t f = 1;
  // Unsigned arithmetic makes the wrap well defined: 13! = 6227020800 comes out as 1932053504.
  for (uint32_t i = 2; i <= static_cast<uint32_t>(m); ++i) f *= i;
  return static_cast<int32_t>(f);
}

// For (12, 18) the pair (u, v) runs (18, 12), (12, 6), (6, 0) and gives 6. The sign follows the
// remainders, so (-4, -6) ends at -2.
int32_t pgcd(int32_t a, int32_t b) {
  int32_t u = std::max(a, b);
  int32_t v = std::min(a, b);
  // A zero divisor ends the loop at once: gcd(u, 0) = u.
  while (v != 0) {
    // Remainder of the truncating division (guarding INT_MIN % -1).
    const int32_t r = (v == -1 || v == 1) ? 0 : u % v;
    u = v;
    v = r;
  }
  return u;
}

int32_t ppcm(int32_t a, int32_t b) {
  const int32_t lo = std::min(a, b), hi = std::max(a, b);
  // Past this test both arguments are at least 2, so the divisor g is positive. For (4, 6), g = 2
  // and the result is 4 / 2 * 6 = 12.
  if (lo <= 1) return hi;
  const int32_t g = pgcd(lo, hi);
  // lo / g * hi: the division first keeps the intermediate small.
  return static_cast<int32_t>(static_cast<uint32_t>(lo / g) * static_cast<uint32_t>(hi));
}

namespace {
// Widened to 64 bits because the magnitude of INT32_MIN, 2^31, does not fit int32_t.
int64_t max_abs(rt::View1<const int32_t> v) {
  int64_t m = 0;
  for (int i = 1; i <= v.size(); ++i) m = std::max<int64_t>(m, std::llabs(static_cast<int64_t>(v(i))));
  return m;
}
// Zeros count as divisible by any p, so callers must deal with an all-zero or empty vector first.
bool all_divisible(rt::View1<const int32_t> v, int32_t p) {
  for (int i = 1; i <= v.size(); ++i)
    if (v(i) % p != 0) return false;
  return true;
}
}  // namespace

bool co_prime(rt::View1<const int32_t> v, std::optional<int32_t> limit) {
  if (v.size() == 0) return false;
  const int64_t m = max_abs(v);
  if (m == 1) return true;
  if (m == 0) return false;
  // A limit below the largest element narrows the test: (7, 14) with limit 3 is tried against 2
  // and 3 only and counts as co-prime.
  const int64_t bound = limit.has_value() ? static_cast<int64_t>(*limit) : m;
  // Primes up to the first one not below the bound (all of them beyond 7919).
  int k = 1000;
  for (int i = 0; i < 1000; ++i)
    if (primes[i] >= bound) {
      k = i + 1;
      break;
    }
  for (int i = 0; i < k; ++i)
    if (all_divisible(v, primes[i])) return false;
  return true;
}

void co_prime_vector(rt::View1<const int32_t> v, rt::View1<int32_t> cv, int32_t* f) {
  // The division below works on all of cv, so cv must have the size of v.
  for (int i = 1; i <= v.size(); ++i) cv(i) = v(i);
  if (f) *f = 1;
  if (v.size() == 0) return;
  const int64_t m = max_abs(v);
  // Besides saving work, this keeps an all-zero vector out of the while loop below, which would
  // never end for it.
  if (m <= 1) return;
  // Primes up to the first one greater than m; beyond the table all 1000.
  int k = 1000;
  for (int i = 0; i < 1000; ++i)
    if (primes[i] > m) {
      k = i + 1;
      break;
    }
  int32_t prod = 1;
  rt::View1<const int32_t> ccv = cv;
  for (int ip = 0; ip < k; ++ip) {
    const int32_t p = primes[ip];
    // Repeats for each power of p. (12, 18) becomes (6, 9) by 2, then (2, 3) by 3, and f is 6.
    while (all_divisible(ccv, p)) {
      for (int i = 1; i <= cv.size(); ++i) cv(i) /= p;
      prod = static_cast<int32_t>(static_cast<uint32_t>(prod) * static_cast<uint32_t>(p));
    }
  }
  if (f) *f = prod;
}

// ---------------------------------------------------------------------------
// Angle of a point, hypotenuse, reduction into the cell
// ---------------------------------------------------------------------------

namespace {
template <class T>
void rtan_t(T y, T x, T& angle, bool deg) {
  const T small = T(1.0e-5);
  const T half_pi = T(klvr_constants::half_pi);
  const T pi = T(klvr_constants::pi);
  T e;
  // The threshold is absolute: a point this close to the y axis is put exactly on it, and one
  // close to the origin gets angle 0 whatever its direction.
  if (std::fabs(x) < small) {
    if (std::fabs(y) < small) {
      angle = T(0);
      return;
    }
    e = half_pi;
  } else {
    T f;
    // Dividing the smaller magnitude by the larger keeps the ratio at most 1. f is the
    // first-quadrant angle; the signs of x and y then move it: (-1, -1) gives pi/4, 3 pi/4 and
    // finally -3 pi/4.
    if (std::fabs(x) > std::fabs(y)) f = std::atan(std::fabs(y) / std::fabs(x));
    else
      f = half_pi - std::atan(std::fabs(x) / std::fabs(y));
    e = x < T(0) ? pi - f : f;
  }
  angle = y < T(0) ? -e : e;
  if (deg) angle = static_cast<T>(static_cast<double>(angle) * 57.29577951308232);
}

template <class T>
T pythag_t(T a, T b) {
  const T p = std::fabs(a), q = std::fabs(b);
  if (p > q) {
    const T r = q / p;
    return p * std::sqrt(T(1) + r * r);
  }
  // q is the larger magnitude here, so both are tiny; returning 0 also avoids 0 / 0 when both are
  // zero.
  if (q < std::numeric_limits<T>::min()) return T(0);
  const T r = p / q;
  // The larger magnitude is factored out, so only a ratio of at most 1 is squared: (3, 4) gives 4
  // * sqrt(1 + 0.5625) = 5.
  return q * std::sqrt(T(1) + r * r);
}
}  // namespace

void rtan_sp(float y, float x, float& angle, std::optional<std::string_view> deg) {
  // Only the presence of deg counts; its text is not read.
  rtan_t(y, x, angle, deg.has_value());
}
void rtan_dp(double y, double x, double& angle, std::optional<std::string_view> deg) {
  rtan_t(y, x, angle, deg.has_value());
}

float pythag_sp(float a, float b) { return pythag_t(a, b); }
double pythag_dp(double a, double b) { return pythag_t(a, b); }

rt::Array1<float> modulo_lat(rt::View1<const float> u) {
  rt::Array1<float> r(u.size());
  for (int i = 1; i <= u.size(); ++i) {
    // The shift makes truncation act as a floor for elements down to -10: -0.25 becomes 9.75, then
    // 0.75. Below that the result turns negative: -10.25 gives -0.25.
    const float w = u(i) + 10.0f;
    r(i) = w - std::trunc(w);
  }
  return r;
}

}  // namespace klvr_math_general
