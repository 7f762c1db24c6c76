// Time-of-flight shapes of Jorgensen and Jorgensen-Von Dreele, with erfc
// and exp(z)*E1(z).
#include "library/tables/tof_profiles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include "library/math/constants.h"

namespace klvr_tof_profiles {

namespace {

// The rational part of the approximation after its constant term.
template <class T>
T erfc_tail(T t) {
  return t *
         (T(1.00002368) +
          t * (T(0.37409196) +
               t * (T(0.09678418) +
                    t * (T(-0.18628806) +
                         t * (T(0.27886807) + t * (T(-1.13520398) +
                                                   t * (T(1.48851587) + t * (T(-0.82215223) + t * T(0.17087277)))))))));
}

template <class T>
T erfc_approx(T x) {
  const T t = T(1) / (T(1) + std::fabs(x) / T(2));
  const T r = t * std::exp(-x * x - T(1.26551223) + erfc_tail(t));
  return x >= T(0) ? r : T(2) - r;
}

// exp(x^2)*erfc(x) for x >= 0: the same approximation without its factor exp(-x^2).
double erfcx_approx(double x) {
  const double t = 1.0 / (1.0 + x / 2.0);
  return t * std::exp(-1.26551223 + erfc_tail(t));
}

constexpr double two_over_sqrt_pi = 1.128379167096;

// d erfc(x)/dx; in single precision the constant rounds to 1.1283792.
template <class T>
T erfc_deriv(T x) {
  return T(-two_over_sqrt_pi) * std::exp(-x * x);
}
constexpr double minus_two_over_pi = -klvr_constants::two_over_pi;
constexpr double fwhm2_to_sigma2 = 0.18033688011112042;      // 1/(8 ln 2)
constexpr double dsigma2_dfwhm_per_h = 0.36067376022224085;  // 2/(8 ln 2)

}  // namespace

double derfcc(double x) { return erfc_approx<double>(x); }
float erfcc(float x) { return erfc_approx<float>(x); }
double derfccp(double x) { return erfc_deriv<double>(x); }
float erfccp(float x) { return erfc_deriv<float>(x); }

namespace {

// Complex arithmetic on the parts: std::complex division goes through the
// library's Annex G routine, many times the cost of the few operations the
// arguments met here need (finite, of moderate size).

struct Cplx {
  double re, im;
};

inline Cplx mul(Cplx a, Cplx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }

// 1/z, scaled by the larger part so that no square overflows.
inline Cplx reciprocal(Cplx z) {
  if (std::fabs(z.re) >= std::fabs(z.im)) {
    const double r = z.im / z.re, d = 1.0 / (z.re + z.im * r);
    return {d, -r * d};
  }
  const double r = z.re / z.im, d = 1.0 / (z.re * r + z.im);
  return {r * d, -d};
}

// sum c_n h^n over n < 4 blocks, the coefficients (complex or real) in
// blocks of four degrees: four chains in h^4, a quarter of the latency of
// one, held in registers.
inline double re_of(const Cplx& c) { return c.re; }
inline double im_of(const Cplx& c) { return c.im; }
inline double re_of(double c) { return c; }
inline double im_of(double) { return 0.0; }

template <class Coef>
inline Cplx block_sum(const Coef* c, int blocks, Cplx h) {
  const Cplx h2 = mul(h, h), h4 = mul(h2, h2);
  c += 4 * (blocks - 1);
  double r0 = re_of(c[0]), i0 = im_of(c[0]), r1 = re_of(c[1]), i1 = im_of(c[1]);
  double r2 = re_of(c[2]), i2 = im_of(c[2]), r3 = re_of(c[3]), i3 = im_of(c[3]);
  for (int b = blocks - 1; b > 0; --b) {
    c -= 4;
    const double u0 = r0 * h4.re - i0 * h4.im + re_of(c[0]), v0 = r0 * h4.im + i0 * h4.re + im_of(c[0]);
    const double u1 = r1 * h4.re - i1 * h4.im + re_of(c[1]), v1 = r1 * h4.im + i1 * h4.re + im_of(c[1]);
    const double u2 = r2 * h4.re - i2 * h4.im + re_of(c[2]), v2 = r2 * h4.im + i2 * h4.re + im_of(c[2]);
    const double u3 = r3 * h4.re - i3 * h4.im + re_of(c[3]), v3 = r3 * h4.im + i3 * h4.re + im_of(c[3]);
    r0 = u0, i0 = v0, r1 = u1, i1 = v1, r2 = u2, i2 = v2, r3 = u3, i3 = v3;
  }
  // (s0 + h s1) + h^2 (s2 + h s3)
  const Cplx a = mul(h, {r1, i1}), b = mul(h, {r3, i3});
  const Cplx v = mul(h2, {r2 + b.re, i2 + b.im});
  return {r0 + a.re + v.re, i0 + a.im + v.im};
}

constexpr double euler_gamma = 0.57721566490153286061;
// Squared relative size of the last term (or change) at which a sum stops.
constexpr double converged2 = 1.0e-32;

// exp(z)*(-gamma - ln z - sum (-z)^m/(m m!)). The terms' rounding grows as
// exp(|z| + Re z) against the result: the series is taken where that stays
// small, for |z| up to 40 along the negative real axis (some 100 terms).
// The odd and the even terms go as two chains, t(m+2) = t(m) z^2/((m+1)(m+2)),
// each step the half of the latency of one chain.
constexpr int series_terms = 200;
struct Series_Factors {
  double inv_m[series_terms + 3];
  double step[series_terms + 3];  // 1/((m+1)(m+2))
};
constexpr Series_Factors series_factors = [] {
  Series_Factors f{};
  for (int m = 1; m <= series_terms + 2; ++m) {
    f.inv_m[m] = 1.0 / m;
    f.step[m] = 1.0 / (double(m + 1) * double(m + 2));
  }
  return f;
}();

std::complex<double> e1_series(std::complex<double> z) {
  const double wr = -z.real(), wi = -z.imag();              // w = -z
  const double qr = wr * wr - wi * wi, qi = 2.0 * wr * wi;  // w^2
  double ar = wr, ai = wi;                                  // t(m), m odd
  double br = 0.5 * qr, bi = 0.5 * qi;                      // t(m + 1)
  double sr = ar + 0.5 * br, si = ai + 0.5 * bi;
  for (int m = 1; m + 3 <= series_terms; m += 2) {
    const double fa = series_factors.step[m], fb = series_factors.step[m + 1];
    const double nar = (ar * qr - ai * qi) * fa, nai = (ar * qi + ai * qr) * fa;
    const double nbr = (br * qr - bi * qi) * fb, nbi = (br * qi + bi * qr) * fb;
    ar = nar;
    ai = nai;
    br = nbr;
    bi = nbi;
    const double ua = series_factors.inv_m[m + 2], ub = series_factors.inv_m[m + 3];
    const double ur = ar * ua + br * ub, ui = ai * ua + bi * ub;
    sr += ur;
    si += ui;
    // both terms small: the later ones fall faster still
    const double ta = (ar * ar + ai * ai) * (ua * ua), tb = (br * br + bi * bi) * (ub * ub);
    if (std::max(ta, tb) <= converged2 * (sr * sr + si * si)) break;
  }
  // -gamma - sum - ln z, ln z = ln|z| + i arg z (the argument of -x + 0i
  // is pi, of -x - 0i -pi: the two sides of the cut)
  const double x = z.real(), y = z.imag();
  const Cplx e1{-euler_gamma - sr - 0.5 * std::log(x * x + y * y), -si - std::atan2(y, x)};
  const double ex = std::exp(x);
  return {ex * (e1.re * std::cos(y) - e1.im * std::sin(y)), ex * (e1.re * std::sin(y) + e1.im * std::cos(y))};
}

// exp(z)*E1(z) = 1/(z+1- 1/(z+3- 4/(z+5- 9/(z+7- ...)))), by the modified
// Lentz method until a step changes the value by less than 1e-16. The two
// reciprocals of a step share one division (|z| <= 40 here: no product of
// four moduli overflows).
std::complex<double> e1_fraction(std::complex<double> z) {
  constexpr double tiny = 1.0e-50, tiny2 = tiny * tiny;
  Cplx b{z.real() + 1.0, z.imag()};
  Cplx d = reciprocal(b);
  Cplx f = d;
  // First step: C starts at infinity, so C = b.
  b.re += 2.0;
  Cplx u{b.re - d.re, b.im - d.im};
  d = reciprocal(u);
  Cplx c = b;
  f = mul(f, mul(c, d));
  for (int i = 2; i <= 1000; ++i) {
    const double an = -double(i) * double(i);
    b.re += 2.0;
    u = {b.re + an * d.re, b.im + an * d.im};
    double nu = u.re * u.re + u.im * u.im, nc = c.re * c.re + c.im * c.im;
    if (nu < tiny2) u = {tiny, 0.0}, nu = tiny2;
    if (nc < tiny2) c = {tiny, 0.0}, nc = tiny2;
    const double q = 1.0 / (nu * nc);
    const double su = nc * q, sc = an * nu * q;  // 1/u = conj(u) su, an/c = conj(c) sc
    d = {u.re * su, -u.im * su};
    c = {b.re + c.re * sc, b.im - c.im * sc};
    const Cplx delta = mul(c, d);
    f = mul(f, delta);
    const double er = delta.re - 1.0, ei = delta.im;
    if (er * er + ei * ei < converged2) break;
  }
  return {f.re, f.im};
}

// exp(z)*E1(z) ~ (1/z) sum (-1)^k k!/z^k, for |z| > 40: its terms fall
// until k = |z|, and the sum is taken to the first whose size k!/|z|^k is
// below 1e-16 of it (the sum s = z exp(z) E1(z) is at least 0.97 in size
// there): the terms 0 to 35 at |z| = 40, to 17 at 64, to 7 at 1024 (in
// blocks of four, the few past them smaller still). The count is fixed by
// |z| alone, so the sum runs as a polynomial in 1/z, four chains in
// 1/z^4, with no test between its terms.
constexpr int asym_min_modulus = 40, asym_table_end = 1024;
constexpr int asym_max_blocks = 10;
struct Asymptotic_Counts {
  unsigned char blocks[asym_table_end - asym_min_modulus];  // at floor |z|, the sum of 4 blocks terms
  double coef[4 * asym_max_blocks];                         // (-1)^k k!
};
constexpr Asymptotic_Counts asymptotic_counts = [] {
  Asymptotic_Counts c{};
  for (int i = asym_min_modulus; i < asym_table_end; ++i) {
    double t = 1.0;
    int k = 0;
    while (t > 0.97e-16) {
      ++k;
      t *= double(k) / i;
    }
    c.blocks[i - asym_min_modulus] = static_cast<unsigned char>(k / 4 + 1);
  }
  double f = 1.0;
  for (int k = 0; k < 4 * asym_max_blocks; ++k) {
    if (k > 0) f *= k;
    c.coef[k] = (k % 2 == 0) ? f : -f;
  }
  return c;
}();
static_assert(asymptotic_counts.blocks[0] <= asym_max_blocks);

std::complex<double> e1_asymptotic(std::complex<double> z, double a) {
  // 1/z as conj(z)/|z|^2, one division, where the square cannot overflow
  const double r2 = 1.0 / (a * a);
  const Cplx w = a < 1.0e150 ? Cplx{z.real() * r2, -z.imag() * r2} : reciprocal({z.real(), z.imag()});
  const int i = a < asym_table_end ? static_cast<int>(a) : asym_table_end - 1;  // NaN: the last
  const Cplx r = mul(block_sum(asymptotic_counts.coef, asymptotic_counts.blocks[i - asym_min_modulus], w), w);
  return {r.re, r.im};
}

using detail::Expi_E1_Form;

// exp(z)*E1(z) by the series, the fraction or the asymptotic series,
// whichever is short at z; the form taken in *form when asked.
std::complex<double> expi_e1_direct(std::complex<double> z, Expi_E1_Form* form = nullptr) {
  const double x = z.real(), y = z.imag();
  const double big = std::max(std::fabs(x), std::fabs(y));
  const double a = big < 1.0e150 ? std::sqrt(x * x + y * y) : std::hypot(x, y);
  if (a == 0.0) {
    if (form != nullptr) *form = Expi_E1_Form::zero;
    return {1.0e300, 0.0};
  }
  // |z| + Re z: the series' loss of digits grows as its exponential, the
  // fraction's count of steps as its inverse.
  const double s = a + x;
  if (a <= 2.0 || (s <= 4.0 && a <= 40.0)) {
    if (form != nullptr) *form = Expi_E1_Form::series;
    return e1_series(z);
  }
  if (a <= 40.0) {
    if (form != nullptr) *form = Expi_E1_Form::fraction;
    return e1_fraction(z);
  }
  if (form != nullptr) *form = Expi_E1_Form::asymptotic;
  std::complex<double> t = e1_asymptotic(z, a);
  // Near the negative real axis the series leaves out an exponentially
  // small term, the jump of the cut smoothed over the width sqrt(-2x)
  // (Berry): -i pi exp(z) erfc(|y|/sqrt(-2x)) above the axis (and on it),
  // its conjugate below. Its size is at most pi exp(x - y^2/(-2x)) (erfc(u)
  // <= exp(-u^2)); where that is below 1e-18 of the imaginary part (the
  // profile's value, about y/|z|^2; on the axis the term is all of it) it
  // is left out, without an exponential from exp(-60) down where the
  // imaginary part is above 1e-7.
  if (x >= 0.0) return t;
  const double lead = x + (y * y) / (2.0 * x), im = std::fabs(t.imag());
  if (!(lead < -60.0 && im > 1.0e-7) && klvr_constants::pi * std::exp(lead) > 1.0e-18 * im) {
    const double jump = klvr_constants::pi * std::erfc(std::fabs(y) / std::sqrt(-2.0 * x));
    t -= std::complex<double>(0.0, std::signbit(y) ? -jump : jump) * std::exp(z);
  }
  return t;
}

// The band along the real axis that the profile's arguments keep to
// (|Im z| < 32.5, -40.25 < Re z < 64.25, the centres from |z0| = 2 on):
// p = alpha (dt + i H/2) and q = beta (-dt + i H/2) have Im p = alpha H/2
// of 1 to 6 on the banks of real instruments and Im q = beta H/2 from
// below 1 to some 32 where the decay is fast (the short d-spacings of a
// backscattering bank). Where the direct forms are long (the series along
// the negative real axis, the fraction off it), Taylor polynomials about
// centres z0 = k/2 + i j (j = 0..32) of the upper half plane, the nearest
// one taken; beyond the band's ends |z| > 40 and the asymptotic series is
// as short. In the rows j = 0..3, about a centre of the right half-plane
// the polynomial is that of exp(z)*E1(z) itself; about one of the left
// half-plane it is that of F(z) = exp(z)*(E1(z) + i pi), the function
// continued across the negative real axis from above (its cut lies along
// the positive real axis), less the series of i pi exp(z): exp(z)*E1(z) =
// F(z) - i pi exp(z) above the axis and on it. Either disc reaches |z0|
// before it meets a cut. From the row j = 4 on the polynomial is that of
// exp(z)*E1(z) everywhere (i pi exp(z) would be as large as the value near
// the imaginary axis, and its digits lost): the disc reaches the cut at
// the distance j in the left half-plane, |z0| in the right one. |z - z0|
// is at most 0.56: the terms fall as 0.56 over that distance to the n,
// degree 28 at 2, 14 at 8, 8 at 64.
//
// The coefficients are formed per row, when an argument first falls in it
// (the bench's arguments of a real bank reach all rows in their first
// cycle; a job that keeps to a few rows forms those), from the direct
// forms on a circle about the centre by a discrete Fourier sum. With rho
// the distance to the cut: of radius 0.4 rho and 64 points below rho = 4,
// 0.29 rho and 32 points below 20, 0.08 rho and 16 points from there (the
// terms the sum folds in are 0.4^64, 0.29^32 or 0.08^16 of those it keeps,
// and 16 points hold the degree 11 of rho = 20); their rounding, 1e-16 of
// the largest value on the circle, is carried into the sum multiplied by
// at most 1/(1 - 0.56/0.8).
constexpr int band_k_lo = -80, band_k_hi = 128;  // Re z0 = k/2
constexpr int band_columns = band_k_hi - band_k_lo + 1;
constexpr int band_rows = 33;                      // Im z0 = j
constexpr int band_cut_rows = 4;                   // rows of F in the left half-plane
constexpr double band_min_centre = 2.0;            // |z0| below: the direct forms
constexpr double band_reach = 0.5590169943749474;  // |(0.25, 0.5)|, the farthest a point lies from its centre
constexpr int band_circle_points = 64;
constexpr int band_max_terms = 40;

// The coefficients of a centre in blocks of four degrees (block_sum).
struct Band_Centre {
  int first = 0;   // offset of the coefficient of degree 0
  int blocks = 0;  // 0: not tabulated
};

struct Band_Row {
  Band_Centre centre[band_columns];
  std::vector<Cplx> coef;
};

// F (left half-plane, Re z0 < 0, rows 0..3) or exp(z)*E1(z) at a point of a circle.
Cplx band_function(std::complex<double> z, bool left) {
  if (!left) {
    const std::complex<double> f = expi_e1_direct(z);
    return {f.real(), f.imag()};
  }
  // F is real on the negative real axis: its values below are the
  // conjugates of those above
  const bool below = std::signbit(z.imag());
  const std::complex<double> u(z.real(), std::fabs(z.imag()));
  const std::complex<double> f = expi_e1_direct(u);
  const double ex = klvr_constants::pi * std::exp(u.real());
  const Cplx v{f.real() - ex * std::sin(u.imag()), f.imag() + ex * std::cos(u.imag())};
  return below ? Cplx{v.re, -v.im} : v;
}

void make_band_row(int j, Band_Row& t) {
  Cplx root[band_circle_points];
  for (int m = 0; m < band_circle_points; ++m) {
    const double th = klvr_constants::two_pi * m / band_circle_points;
    root[m] = {std::cos(th), std::sin(th)};
  }
  for (int k = band_k_lo; k <= band_k_hi; ++k) {
    const double x0 = 0.5 * k, y0 = j, a0 = std::sqrt(x0 * x0 + y0 * y0);
    if (a0 < band_min_centre) continue;
    const bool left = k < 0 && j < band_cut_rows;
    const double rho = k < 0 && !left ? y0 : a0;
    const int points = rho < 4.0 ? band_circle_points : rho < 20.0 ? band_circle_points / 2 : band_circle_points / 4;
    const int stride = band_circle_points / points;
    const double radius = (rho < 4.0 ? 0.4 : rho < 20.0 ? 0.29 : 0.08) * rho;
    Cplx v[band_circle_points];
    for (int m = 0; m < points; ++m)
      v[m] = band_function({x0 + radius * root[stride * m].re, y0 + radius * root[stride * m].im}, left);
    // c_n radius^n = (1/M) sum_m v_m exp(-2 pi i n m / M), scaled to c_n;
    // the degree is the last whose term can still reach 2^-56 of the
    // value: the sum stops four degrees after it
    Cplx c[band_max_terms + 4] = {};
    double scale = 1.0, reach_n = 1.0, floor2 = 0.0;
    int degree = 0;
    for (int n = 0; n <= band_max_terms && n < points && n <= degree + 4; ++n) {
      double re = 0.0, im = 0.0;
      for (int m = 0; m < points; ++m) {
        const Cplx w = root[(stride * n * m) % band_circle_points];
        re += v[m].re * w.re + v[m].im * w.im;
        im += v[m].im * w.re - v[m].re * w.im;
      }
      c[n] = {re / points / scale, im / points / scale};
      if (j == 0) c[n].im = 0.0;  // real on the real axis
      const double size2 = (c[n].re * c[n].re + c[n].im * c[n].im) * reach_n * reach_n;
      if (n == 0) floor2 = 0x1p-112 * size2;
      if (size2 > floor2) degree = n;
      scale *= radius;
      reach_n *= band_reach;
    }
    if (left) {
      // F(z) - i pi exp(z): the terms -i pi exp(z0)/n! of the entire part
      // join the coefficients (they fall faster than those of F)
      const double ex = klvr_constants::pi * std::exp(x0), er = ex * std::cos(y0), ei = ex * std::sin(y0);
      double fact = 1.0;
      for (int n = 0; n <= degree; ++n) {
        if (n > 0) fact *= n;
        c[n].re += ei / fact;
        c[n].im -= er / fact;
      }
    }
    Band_Centre& e = t.centre[k - band_k_lo];
    e.first = static_cast<int>(t.coef.size());
    e.blocks = degree / 4 + 1;
    t.coef.insert(t.coef.end(), c, c + 4 * e.blocks);  // zeros past the degree
  }
}

// The rows, each formed once by the first thread that needs it; the others
// wait for it on the lock and then read it without one. All three are
// initialised before any code runs, so a caller's static constructor may
// use them.
constinit Band_Row band_store[band_rows];
constinit std::atomic<bool> band_ready[band_rows];
constinit std::mutex band_lock;

const Band_Row& band_row(int j) {
  if (!band_ready[j].load(std::memory_order_acquire)) {
    const std::lock_guard<std::mutex> hold(band_lock);
    if (!band_ready[j].load(std::memory_order_relaxed)) {
      make_band_row(j, band_store[j]);
      band_ready[j].store(true, std::memory_order_release);
    }
  }
  return band_store[j];
}

inline std::complex<double> expi_e1_at(std::complex<double> z, Expi_E1_Form* form) {
  const double x = z.real(), y = z.imag(), yu = std::fabs(y);
  if (x > 0.5 * band_k_lo - 0.25 && x < 0.5 * band_k_hi + 0.25 && yu < band_rows - 0.5) {
    // the nearest centre (the sums truncated are positive: the floor)
    const int k = static_cast<int>(2.0 * x + (0.5 - band_k_lo)) + band_k_lo, j = static_cast<int>(yu + 0.5);
    const Band_Row& t = band_row(j);
    const Band_Centre& e = t.centre[k - band_k_lo];
    if (e.blocks > 0) {
      if (form != nullptr) *form = Expi_E1_Form::band;
      const Cplx v = block_sum(t.coef.data() + e.first, e.blocks, {x - 0.5 * k, yu - j});
      // below the axis the conjugate, the other side of the cut on it
      return {v.re, std::signbit(y) ? -v.im : v.im};
    }
  }
  return expi_e1_direct(z, form);
}

}  // namespace

std::complex<double> expi_e1(std::complex<double> z) { return expi_e1_at(z, nullptr); }

namespace detail {

Expi_E1_Form expi_e1_form(std::complex<double> z) {
  Expi_E1_Form form = Expi_E1_Form::zero;
  expi_e1_at(z, &form);
  return form;
}

int exp_split_count(double u) {
  const double r = std::round(0.003 * u);  // halves away from zero
  if (!(r >= 1.0)) return 1;               // NaN as well: exp(NaN) stays NaN
  return r < max_exp_split ? static_cast<int>(r) : max_exp_split;
}

constexpr double exp_through_log = 1500.0;

double exp_times(double u, double g) {
  // Past u = 1500 the product is beyond double for every g but 0 (the
  // smallest, 4.9e-324, is exp(-744.4)): formed through the logarithm, the
  // same value, instead of a loop of up to a million factors for each point
  // of a profile (a width of 2e9 held the refinement for minutes).
  if (u > exp_through_log) return g == 0.0 ? 0.0 : std::copysign(std::exp(u + std::log(std::abs(g))), g);
  const int n = exp_split_count(u);
  const double q = std::exp(u / n);
  double p = g * q;
  for (int i = 1; i < n; ++i) p *= q;
  return p;
}

}  // namespace detail

namespace {

// Far up the rising edge of a fast rate under a broad Gaussian (y past
// some 26.5) erfc(y) is below the smallest double while the product is not.
constexpr double scaled_erfc_from = 25.0;

// exp(y^2)*erfc(y) for y >= 25 to the rounding of double: the asymptotic
// series (1/(y sqrt(pi))) sum (-1)^n (2n-1)!!/(2y^2)^n, whose term n = 8 is
// below 1e-19 of the sum there.
double erfcx_asymptotic(double y) {
  const double w = 1.0 / (2.0 * y * y);
  double s = 1.0, t = 1.0;
  for (int n = 1; n <= 8; ++n) {
    t *= -(2 * n - 1) * w;
    s += t;
  }
  return s / (1.7724538509055160 * y);
}

double erfc_full(double y) { return std::erfc(y); }

// exp(u)*erfc(y) by the erfc and the scaled function of one approximation.
template <double (*Erfc)(double), double (*Erfcx)(double)>
double exp_erfc_of(double u, double y, double dt_over_l) {
  if (y < scaled_erfc_from) return detail::exp_times(u, Erfc(y));
  return std::exp(-dt_over_l * dt_over_l) * Erfcx(y);
}

// exp(u)*erfc'(y) = -c exp(u - y^2) with c = 2/sqrt(pi) as given.
template <double C>
double exp_erfc_deriv_of(double u, double y, double dt_over_l) {
  if (y < scaled_erfc_from) return detail::exp_times(u, -C * std::exp(-y * y));
  return -C * std::exp(-dt_over_l * dt_over_l);
}

// 2/sqrt(pi) to the rounding of double, the slope of the full erfc.
constexpr double two_over_sqrt_pi_full = 1.1283791670955126;

}  // namespace

namespace detail {

double exp_erfc(double u, double y, double dt_over_l) { return exp_erfc_of<derfcc, erfcx_approx>(u, y, dt_over_l); }

double exp_erfc_full(double u, double y, double dt_over_l) {
  return exp_erfc_of<erfc_full, erfcx_asymptotic>(u, y, dt_over_l);
}

double exp_erfc_deriv(double u, double y, double dt_over_l) {
  return exp_erfc_deriv_of<two_over_sqrt_pi>(u, y, dt_over_l);
}

double exp_erfc_deriv_full(double u, double y, double dt_over_l) {
  return exp_erfc_deriv_of<two_over_sqrt_pi_full>(u, y, dt_over_l);
}

}  // namespace detail

namespace {

using detail::exp_erfc;
using detail::exp_erfc_deriv;

// The Gaussian convolution and what its derivatives need.
struct GaussPart {
  double n, l, m, y, z, e, mm, omega;
};

GaussPart gauss_part(double dt, double alpha, double beta, double sigma2) {
  GaussPart g;
  g.n = alpha * beta / (2.0 * (alpha + beta));
  g.l = std::sqrt(2.0 * sigma2);
  g.m = 1.0 / g.l;
  const double u = (alpha / 2.0) * (alpha * sigma2 + 2.0 * dt);
  const double v = (beta / 2.0) * (beta * sigma2 - 2.0 * dt);
  g.y = (alpha * sigma2 + dt) * g.m;
  g.z = (beta * sigma2 - dt) * g.m;
  g.e = exp_erfc(u, g.y, dt * g.m);
  g.mm = exp_erfc(v, g.z, dt * g.m);
  g.omega = g.n * (g.e + g.mm);
  return g;
}

struct GaussDeriv {
  double d_alpha = 0, d_beta = 0, d_dt = 0, d_sigma2 = 0;
};

// omega: the value the threshold and the normalisation terms use.
GaussDeriv gauss_deriv(const GaussPart& g, double omega, double dt, double alpha, double beta, double sigma2) {
  GaussDeriv r;
  if (omega <= 1.0e-30) return r;
  const double u = (alpha / 2.0) * (alpha * sigma2 + 2.0 * dt);
  const double v = (beta / 2.0) * (beta * sigma2 - 2.0 * dt);
  const double rr = exp_erfc_deriv(u, g.y, dt * g.m);
  const double ss = exp_erfc_deriv(v, g.z, dt * g.m);
  r.d_alpha = g.n * ((g.y * g.e + rr / 2.0) * g.l + 2.0 * omega / (alpha * alpha));
  r.d_beta = g.n * ((g.z * g.mm + ss / 2.0) * g.l + 2.0 * omega / (beta * beta));
  r.d_dt = g.n * (alpha * g.e - beta * g.mm + (rr - ss) * g.m);
  r.d_sigma2 = (g.n / 2.0) * ((alpha * alpha) * g.e + (beta * beta) * g.mm +
                              2.0 * (g.m * g.m * g.m) * ((alpha * sigma2 - dt) * rr + (beta * sigma2 + dt) * ss));
  return r;
}

}  // namespace

void tof_jorgensen(float dt, float alpha, float beta, float sigma2, float& omega, Tof_Derivatives_Type* deriv) {
  const double d = dt, a = alpha, b = beta, s2 = sigma2;
  const GaussPart g = gauss_part(d, a, b, s2);
  omega = static_cast<float>(g.omega);
  if (deriv == nullptr) return;
  // the derivatives use the value as returned
  const GaussDeriv gd = gauss_deriv(g, omega, d, a, b, s2);
  deriv->d_alpha = static_cast<float>(gd.d_alpha);
  deriv->d_beta = static_cast<float>(gd.d_beta);
  deriv->d_dt = static_cast<float>(gd.d_dt);
  deriv->d_sigma2 = static_cast<float>(gd.d_sigma2);
  deriv->d_fwhm = static_cast<float>(2.0 * std::sqrt(fwhm2_to_sigma2 * s2) * double(deriv->d_sigma2));
}

void tof_jorgensen_vondreele(float dt, float alpha, float beta, float h, float eta, float& omega,
                             Tof_Derivatives_Type* deriv) {
  const double d = dt, a = alpha, b = beta, hh = h, et = eta;
  const double s2 = fwhm2_to_sigma2 * (hh * hh);
  const GaussPart g = gauss_part(d, a, b, s2);
  const bool lor = tof_lorentzian_on;

  double omega_l = 0.0, lp = 0.0, lq = 0.0;
  std::complex<double> fp, fq;
  if (lor) {
    const std::complex<double> p(a * d, a * hh / 2.0);
    const std::complex<double> q(-b * d, b * hh / 2.0);
    fp = expi_e1(p);
    fq = expi_e1(q);
    lp = minus_two_over_pi * fp.imag();
    lq = minus_two_over_pi * fq.imag();
    omega_l = g.n * (lp + lq);
    omega = static_cast<float>((1.0 - et) * g.omega + et * omega_l);
  } else {
    omega = static_cast<float>(g.omega);
  }
  if (deriv == nullptr) return;

  const GaussDeriv gd = gauss_deriv(g, g.omega, d, a, b, s2);
  const double g_fwhm = 2.0 * fwhm2_to_sigma2 * hh * gd.d_sigma2;
  double d_fwhm;
  if (!lor) {
    deriv->d_alpha = static_cast<float>(gd.d_alpha);
    deriv->d_beta = static_cast<float>(gd.d_beta);
    deriv->d_dt = static_cast<float>(gd.d_dt);
    d_fwhm = g_fwhm;
    deriv->d_eta = 0.0f;
  } else {
    const double la = g.n * (minus_two_over_pi * fp.real() * hh / 2.0 + 2.0 * omega_l / (a * a) + lp * d);
    const double lb = g.n * (minus_two_over_pi * fq.real() * hh / 2.0 + 2.0 * omega_l / (b * b) - lq * d);
    const double ld = g.n * (a * lp - b * lq);
    const double lh = (g.n / 2.0) * minus_two_over_pi * (a * fp.real() + b * fq.real());
    deriv->d_alpha = static_cast<float>(et * la + (1.0 - et) * gd.d_alpha);
    deriv->d_beta = static_cast<float>(et * lb + (1.0 - et) * gd.d_beta);
    deriv->d_dt = static_cast<float>(et * ld + (1.0 - et) * gd.d_dt);
    d_fwhm = et * lh + (1.0 - et) * g_fwhm;
    deriv->d_eta = static_cast<float>(omega_l - g.omega);
  }
  deriv->d_fwhm = static_cast<float>(d_fwhm);
  deriv->d_sigma2 = static_cast<float>(double(deriv->d_fwhm) / (dsigma2_dfwhm_per_h * hh));
}

}  // namespace klvr_tof_profiles
