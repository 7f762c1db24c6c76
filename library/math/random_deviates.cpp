// Random deviates of klvr_random_deviates. All arithmetic is single
// precision unless marked double.
#include "library/math/random_deviates.h"
#include "platform/runtime/quotient.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "library/math/constants.h"
#include "platform/runtime/error_state.h"
#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/listio.h"
#include "platform/runtime/random.h"
#include "platform/runtime/units.h"

namespace klvr_random_deviates {

namespace {

// Smallest normal single. Set-ups and draws are compared with it so that later divisions and
// logarithms stay finite.
constexpr float tiny = 1.17549435e-38f;
constexpr float huge = 3.40282347e38f;
constexpr double tinyd = 2.2250738585072014e-308;

// Uniforms come through this call, so adding, removing or reordering calls changes the sequence
// that a given seed produces.
float draw() { return rt::random_number(); }

void reject(std::string_view msg) { rt::set_error(err_deviates, err_deviates_mess, msg); }

// Truncation toward zero and rounding to nearest (halves away from zero),
// both kept inside the range of a 32-bit integer.
constexpr double int_lim = 2147483647.0;
int32_t trunc_i(double v) {
  // A NaN is the one value unequal to itself. It has to be caught before the cast, which is
  // undefined for NaN and for values outside the integer range.
  if (!(v == v)) return 0;
  if (v >= int_lim) return std::numeric_limits<int32_t>::max();
  if (v <= -int_lim) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}
int32_t nint_i(double v) {
  if (!(v == v)) return 0;
  // Shifting by one half away from zero gives 2.5 -> 3 and -2.5 -> -3; trunc_i then supplies the
  // saturation.
  return trunc_i(v >= 0.0 ? std::floor(v + 0.5) : std::ceil(v - 0.5));
}

// x**n for an integer n >= 0 (binary powers, as the language forms them).
float powi(float x, int32_t n) {
  // For n = 5 (binary 101), r becomes x, b grows to x^2 and x^4, and r ends as x^5. An n of zero
  // or less returns 1.
  float r = 1.0f;
  float b = x;
  while (n > 0) {
    if (n & 1) r *= b;
    n >>= 1;
    // Skipping the squaring after the last bit avoids a needless overflow or underflow of b.
    if (n > 0) b *= b;
  }
  return r;
}

// ---- Kept set-up constants ----
// A set is `ready` once a set-up succeeded; a call with first false before
// that sets up from its own parameters (kept values of nothing would loop
// for ever in some generators). A rejected set-up leaves the previous set.

struct GammaAbove {
  bool ready = false;
  // c is the mode s - 1 of the gamma density, b the scale of the proposal around it.
  float c = 0.0f, b = 0.0f;
} ga;

struct GammaBelow {
  bool ready = false;
  // a = 1 - s is where the envelope switches from a power law to an exponential, and p is the
  // share of uniforms sent to the power part. Below uf the power part would give a value under
  // tiny. c is 1/s and d is a ln a.
  float a = 0.0f, p = 0.0f, c = 0.0f, uf = 0.0f, d = 0.0f;
} gb;

struct BetaSet {
  bool ready = false;
  // Records that the two shapes were exchanged, so that the result can be turned back on return.
  bool swap = false;
  float d = 0.0f, f = 0.0f, h = 0.0f, t = 0.0f, c = 0.0f;
} bs;

struct ModalSet {
  bool ready = false;
  // Starting count of the search, with its probability p0 and the odds p/(1-p) that drive the
  // recurrences in both directions.
  int32_t r0 = 0;
  float p0 = 0.0f, odds = 0.0f;
} ms;

struct BinomialSet {
  bool ready = false;
  // r is the smaller of p and 1 - p, and nr = n*r. A set-up fills just the group below that nr
  // selects; later calls test the kept nr again and so read the group that was filled.
  float r = 0.0f, q = 1.0f, nr = 0.0f;
  // Inversion.
  float qn = 1.0f, g = 0.0f, gg = 0.0f;
  // BTPE.
  int32_t m = 0;
  float npq = 0.0f, p1 = 0.0f, xm = 0.0f, xl = 0.0f, xr = 0.0f, c = 0.0f, xll = 0.0f, xlr = 0.0f, p2 = 0.0f, p3 = 0.0f,
        p4 = 0.0f;
} bn;

struct InvGaussSet {
  bool ready = false;
  float a = 0.0f, d = 0.0f, c = 0.0f, f = 0.0f;
} ig;

struct StudentSet {
  // Zero can't equal an accepted m (at least 1), so the first valid call sets up.
  int32_t m = 0;  // no set-up yet
  float s = 0.0f, c = 0.0f, a = 0.0f, f = 0.0f, b = 0.0f;
} stu;

// Von Mises: the interval probabilities p[1..nk] and bounds th[0..nk]; a
// valid set-up (k = 0) until the first one.
struct VonMisesSet {
  int32_t nk = 1;
  // Entry 0 of p is unused; p[j] belongs to the interval from th[j-1] to th[j].
  float p[21] = {0.0f, 1.0f};
  float th[21] = {0.0f, klvr_constants::pi_sp};
} vm;

// ---- Gamma cores (no error-state clearing; shape checked by the callers) ----

float gamma_above_core(float s, bool first) {
  // The shape is read here and nowhere later, so with kept constants the argument s has no effect.
  if (first || !ga.ready) {
    ga.c = s - 1.0f;
    ga.b = std::sqrt(3.0f * s - 0.75f);
    ga.ready = true;
  }
  const float c = ga.c, b = ga.b;
  for (;;) {
    const float u = draw();
    const float w = u - u * u;
    // w = u(1-u) vanishes at u = 0 and u = 1, where the division by its root would fail.
    if (w <= 0.0f) continue;
    // Proposal symmetric about the mode: with s = 2, c = 1 and b = 2.29, so u = 0.5 gives y = 0
    // and x = 1.
    const float y = (u - 0.5f) * b / std::sqrt(w);
    const float x = c + y;
    if (x <= 0.0f) continue;
    const float v = draw();
    const float z = 64.0f * w * w * w * v * v;
    // v = 0 or underflow makes z zero. The logarithmic test would accept it anyway, so return
    // before taking ln 0.
    if (z <= 0.0f) return x;
    // Cheap sufficient condition that spares most of the logarithms; the next line is the exact
    // test.
    if (x - 2.0f * y * y > x * z) return x;
    if (std::log(z) < 2.0f * (c * std::log(x / c) - y)) return x;
  }
}

// Returns false (with the error set) when the set-up rejects the shape.
bool gamma_below_core(float s, bool first, float& result) {
  if (first || !gb.ready) {
    // Built in a local copy and stored at the end, so a rejected shape leaves gb untouched.
    GammaBelow n;
    n.a = 1.0f - s;
    n.p = n.a / (n.a + s * std::exp(-n.a));
    // Must come before 1/s, which can overflow for a shape below the normal range.
    if (s < tiny) {
      reject("Shape Parameter Value Too Small");
      return false;
    }
    n.c = 1.0f / s;
    // Solves a*(r/p)^(1/s) = tiny for r, the point where the power part starts to underflow.
    n.uf = n.p * std::pow(tiny / n.a, s);
    n.d = n.a * std::log(n.a);
    n.ready = true;
    gb = n;
  }
  const float a = gb.a, p = gb.p, c = gb.c, uf = gb.uf, d = gb.d;
  for (;;) {
    float r = draw();
    float x, w;
    if (r > p) {
      // Exponential tail beyond a, by inversion. The uniform that chose the part is reused,
      // rescaled by 1 - p. The acceptance probability is exp(-w) with w = a ln(x/a).
      x = a - std::log((1.0f - r) / (1.0f - p));
      w = a * std::log(x) - d;
    } else if (r > uf) {
      // Power part on (0, a], again reusing r. Here the acceptance probability is exp(-x), hence w
      // = x.
      x = a * std::pow(r / p, c);
      w = x;
    } else {
      result = 0.0f;
      return true;
    }
    r = draw();
    // Accept when r < exp(-w). Since exp(-w) >= 1 - w, a value with 1 - r > w passes at once;
    // since exp(-w) <= 1/(1+w), r(w+1) >= 1 fails at once. The logarithm decides the rest, and r =
    // 0 is accepted without it.
    if (1.0f - r <= w && r > 0.0f) {
      if (r * (w + 1.0f) >= 1.0f || -std::log(r) <= w) continue;
    }
    result = x;
    return true;
  }
}

float gamma_any(float s, bool first) {
  // Neither core covers a shape of exactly 1, where the gamma law is the exponential one. Callers
  // must have excluded shapes that are not positive or not a number.
  if (s > 1.0f) return gamma_above_core(s, first);
  if (s < 1.0f) {
    float x = 0.0f;
    // The returned flag isn't needed: on rejection the error is already set and x is still 0.
    gamma_below_core(s, first, x);
    return x;
  }
  return exponential_deviate();
}

}  // namespace

void init_err_deviates() { rt::clear_error(err_deviates, err_deviates_mess); }

// ---------------------------------------------------------------------------
// Normal, exponential, Weibull
// ---------------------------------------------------------------------------

float normal_deviate() {
  // s, t, a and b define a quadratic form q that follows the edge of the acceptance region; r1 and
  // r2 are its inner and outer limits.
  constexpr float s = 0.449871f, t = -0.386595f, a = 0.19600f, b = 0.25472f, r1 = 0.27597f, r2 = 0.27846f;
  for (;;) {
    const float u = draw();
    float v = draw();
    if (u <= 0.0f) continue;  // v/u would be infinite
    // Centres v and stretches it to a width just above 2 sqrt(2/e) = 1.71553, the full height of
    // the acceptance region.
    v = 1.7156f * (v - 0.5f);
    const float x = u - s;
    const float y = std::abs(v) - t;
    const float q = x * x + y * (a * y - b * x);
    // Inside the inner curve the ratio is accepted and outside the outer one it is refused; the
    // logarithm is needed just in the thin band between.
    if (q < r1) return v / u;
    if (q > r2) continue;
    if (v * v < -4.0f * u * u * std::log(u)) return v / u;
  }
}

void normal_deviate_by_method(int32_t method, float& z) {
  if (method == 2) {
    float u1, u2;
    do {  // u1 = 0 would give an infinite deviate
      u1 = draw();
      u2 = draw();
    } while (u1 <= 0.0f);
    // u1 sets the radius and u2 the angle. The sine partner is not kept, so each deviate costs two
    // uniforms.
    z = std::sqrt(-2.0f * std::log(u1)) * std::cos(klvr_constants::two_pi_sp * u2);
  } else if (method == 3) {
    for (;;) {
      const float u1 = draw();
      const float u2 = draw();
      if (u1 <= 0.0f) continue;
      const float v = (2.0f * u2 - 1.0f) * 0.8577639f;
      // Exact acceptance test x^2 <= -4 ln(u1) for x = v/u1, with v spread over plus or minus
      // sqrt(2/e).
      if (-std::log(u1) >= 0.25f * v * v / (u1 * u1)) {
        z = v / u1;
        return;
      }
    }
  }
}

float exponential_deviate() {
  float u;
  // A zero uniform would give an infinite deviate, so it is drawn again.
  do {
    u = draw();
  } while (u <= 0.0f);
  return -std::log(u);
}

float weibull_deviate(float a) {
  float u;
  do {
    u = draw();
  } while (u <= 0.0f);
  // An exponential deviate raised to 1/a; a = 1 leaves it exponential. The shape is not checked
  // here.
  return std::pow(-std::log(u), 1.0f / a);
}

// ---------------------------------------------------------------------------
// Gamma and chi-square
// ---------------------------------------------------------------------------

float gamma_deviate_above_one(float s, bool first) {
  init_err_deviates();
  if (!(s > 1.0f)) {  // also a shape that is not a number
    reject("Impermissible Shape Parameter Value");
    return 0.0f;
  }
  return gamma_above_core(s, first);
}

float gamma_deviate_below_one(float s, bool first) {
  init_err_deviates();
  if (!(s > 0.0f && s < 1.0f)) {
    reject("Shape Parameter Value Outside Permitted Range");
    return 0.0f;
  }
  float x = 0.0f;
  gamma_below_core(s, first, x);
  return x;
}

float gamma_deviate(float s, bool first) {
  init_err_deviates();
  // Written as a negation so that a NaN shape is rejected too.
  if (!(s > 0.0f)) {
    reject("Shape Parameter Value Must Be Positive");
    return 0.0f;
  }
  return gamma_any(s, first);
}

float chi_square_deviate(int32_t ndf, bool first) {
  init_err_deviates();
  // ndf = 1 gives shape 0.5 (below-one core), 2 gives 1 (exponential), 3 gives 1.5 (above-one
  // core).
  const float s = 0.5f * static_cast<float>(ndf);
  if (!(s > 0.0f)) {
    reject("Shape Parameter Value Must Be Positive");
    return 0.0f;
  }
  return 2.0f * gamma_any(s, first);
}

// ---------------------------------------------------------------------------
// Beta, Student's t, Cauchy, inverse Gaussian, multivariate normal
// ---------------------------------------------------------------------------

float beta_deviate(float aa, float bb, bool first) {
  init_err_deviates();
  if (!(aa > 0.0f) || !(bb > 0.0f)) {
    reject("Impermissible Shape Parameter Value(s)");
    return 0.0f;
  }
  if (first || !bs.ready) {
    bs.ready = true;
    // The larger shape is put first, so a >= b holds in all that follows.
    bs.swap = bb > aa;
    const float a = bs.swap ? bb : aa;
    const float b = bs.swap ? aa : bb;
    bs.d = a / b;
    bs.f = a + b;
    // With both shapes above 1 the bound t = 1 leaves the log-logistic proposal in charge.
    // Otherwise h = b may be small and exp(x) could overflow; t is the r at which y = d*exp(x)
    // reaches huge.
    if (b > 1.0f) {
      bs.h = std::sqrt((2.0f * a * b - bs.f) / (bs.f - 2.0f));
      bs.t = 1.0f;
    } else {
      bs.h = b;
      bs.t = 1.0f / (1.0f + std::pow(a / (huge * b), b));
    }
    bs.c = a + bs.h;
  }
  float value;
  for (;;) {
    const float r = draw();
    float x = draw();
    const float s = r * r * x;
    // Zero r or s would enter a logarithm below.
    if (r < tiny || s <= 0.0f) continue;
    if (r < bs.t) {
      x = std::log(r / (1.0f - r)) / bs.h;
      const float y = bs.d * std::exp(x);
      // y is log-logistic about a/b, and z is the log of the acceptance bound; 1.3862944 is ln 4.
      const float z = bs.c * x + bs.f * std::log((1.0f + bs.d) / (1.0f + y)) - 1.3862944f;
      // The exact test is ln s <= z. As ln s <= s - 1, s - 1 <= z accepts without it; as ln s >= 1
      // - 1/s, s - s*z > 1 refuses without it.
      if (s - 1.0f > z) {
        if (s - s * z > 1.0f || std::log(s) > z) continue;
      }
      value = y / (1.0f + y);
    } else {
      // Limit of the same test as y grows without bound: here c = f, the terms in x cancel, and
      // the ratio tends to 1.
      if (4.0f * s > std::pow(1.0f + 1.0f / bs.d, bs.f)) continue;
      value = 1.0f;
    }
    break;
  }
  // If X has shapes (bb, aa), 1 - X has shapes (aa, bb).
  return bs.swap ? 1.0f - value : value;
}

float student_t_deviate(int32_t m) {
  init_err_deviates();
  if (m < 1) {
    reject("Impermissible Degrees Of Freedom");
    return 0.0f;
  }
  // Constants depend on m alone. For m = 3: c = -1, a = 5.333, f = 3 and b = 0.866.
  if (m != stu.m) {
    const float s = static_cast<float>(m);
    stu.s = s;
    stu.c = -0.25f * (s + 1.0f);
    stu.a = 4.0f / std::pow(1.0f + 1.0f / s, stu.c);
    stu.f = 16.0f / stu.a;
    // One degree of freedom is set apart because s - 1 would be a zero divisor.
    stu.b = m > 1 ? std::sqrt(2.0f * s / (s - 1.0f)) * std::pow((s + 1.0f) / (s - 1.0f), stu.c) : 1.0f;
    stu.m = m;
  }
  for (;;) {
    float r;
    do {
      r = draw();
    } while (r <= 0.0f);
    float v = draw();
    const float x = (2.0f * v - 1.0f) * stu.b / r;
    v = x * x;
    // Quick acceptance: at or below this line the point surely lies in the region, and the power
    // is not evaluated.
    if (v > 5.0f - stu.a * r) {
      // The quick rejection r*(v+3) > f lies outside the acceptance region
      // only from 3 degrees of freedom on; below, it would reject points of
      // the region (near x = 0) and distort the law, so only the exact test
      // is made.
      if ((stu.m >= 3 && r * (v + 3.0f) > stu.f) || r > std::pow(1.0f + v / stu.s, stu.c)) continue;
    }
    return x;
  }
}

float cauchy_deviate() {
  for (;;) {
    const float u1 = draw();
    const float u2 = draw();
    const float c1 = 2.0f * (u1 - 0.5f);
    const float c2 = 2.0f * (u2 - 0.5f);
    // A point uniform in the unit disc has a uniform angle, so the ratio of its coordinates is
    // Cauchy. The first condition keeps the divisor from vanishing.
    if (std::abs(c2) >= tiny && c1 * c1 + c2 * c2 < 1.0f) return c1 / c2;
  }
}

// Ratio-of-uniforms generator: the set-up finds the mode and the bound on x, then pairs (r, v) are
// drawn until v*a/r passes the density test. As n is copied to ig last, each rejection keeps the
// earlier set.
float inverse_gaussian_deviate(float h, float b, bool first) {
  init_err_deviates();
  if (!(h >= 0.0f) || !(b > 0.0f)) {
    reject("Impermissible Distribution Parameter Values");
    return 0.0f;
  }
  if (first || !ig.ready) {
    if (h > 4.6116857e18f * b) {
      reject("The Ratio H:B Is Too Small");
      return 0.0f;
    }
    // 1/ym is the point where x times the root of the density is largest; it fixes the bound a
    // below.
    const float ym = (std::sqrt((h + 1.0f) * (h + 1.0f) + b * b) - (h + 1.0f)) / b;
    if (ym < tiny) {
      reject("The Value Of B Is Too Small");
      return 0.0f;
    }
    InvGaussSet n;
    n.d = (h - 1.0f) / 2.0f;
    n.c = -b / 4.0f;
    // Mode of the density. With h = 1 and b = 2, xm = 1, d = 0, c = -0.5 and f = 1, so at x = 1
    // the right side of the final test is 0 and any r below 1 passes.
    const float xm = (std::sqrt(b * b + (h - 1.0f) * (h - 1.0f)) + (h - 1.0f)) / b;
    n.a = std::pow(ym * xm, -h / 2.0f) * std::exp(-n.c * (1.0f / xm + xm - ym - 1.0f / ym)) * std::sqrt(xm / ym);
    // An overflowed (infinite or undefined) bound would never accept a draw.
    if (!(n.a >= tiny) || !std::isfinite(n.a)) {
      reject("The Value Of H Is Too Large");
      return 0.0f;
    }
    n.f = -n.d * std::log(xm) - n.c * (1.0f / xm + xm);
    n.ready = true;
    ig = n;
  }
  for (;;) {
    float r;
    do {
      r = draw();
    } while (r <= 0.0f);
    const float v = draw();
    const float x = v * ig.a / r;
    // v = 0 gives x = 0, where 1/x and ln x are undefined.
    if (x <= 0.0f) continue;
    if (std::log(r) < ig.c * (1.0f / x + x) + ig.f + ig.d * std::log(x)) return x;
  }
}

void multinormal_deviate(int32_t n, rt::View1<const float> means, rt::View1<const float> covariance,
                         rt::View1<float> factor, bool first, rt::View1<float> deviate, int32_t& status) {
  init_err_deviates();
  if (n < 1) {
    // This path returns before status is assigned, so callers have to look at the error flag as
    // well.
    reject("Size Of Vector Is Non Positive");
    return;
  }
  // Packed positions count from 1: covariance (2,3) sits at 3*2/2 + 2 = 5.
  auto cov = [&](int i, int j) { return covariance(j * (j - 1) / 2 + i); };                  // i <= j
  // For n = 3, factor (3,2) sits at 1*(6-2)/2 + 3 = 5. The position depends on n, so a kept factor
  // must be used with the n it was computed for.
  auto fac = [&](int i, int j) -> float& { return factor((j - 1) * (2 * n - j) / 2 + i); };  // i >= j
  status = 0;
  if (first) {
    if (cov(1, 1) < 0.0f) {
      status = 1;
      return;
    }
    fac(1, 1) = std::sqrt(cov(1, 1));
    // A zero pivot with columns still to divide leaves no usable factor.
    if (fac(1, 1) == 0.0f && n > 1) {
      status = 1;
      return;
    }
    for (int j = 2; j <= n; ++j) fac(j, 1) = cov(1, j) / fac(1, 1);
    for (int i = 2; i <= n; ++i) {
      float v = cov(i, i);
      for (int m = 1; m < i; ++m) v -= fac(i, m) * fac(i, m);
      // A zero pivot is tolerated in the last row, where nothing remains to be divided by it; that
      // component is then fixed by the others. A failure returns before deviate is written, but
      // part of factor may be.
      if (v < 0.0f || (v == 0.0f && i < n)) {
        status = 1;
        return;
      }
      fac(i, i) = std::sqrt(v);
      for (int j = i + 1; j <= n; ++j) {
        float w = cov(i, j);
        for (int m = 1; m < i; ++m) w -= fac(i, m) * fac(j, m);
        fac(j, i) = w / fac(i, i);
      }
    }
  }
  // Result is means + L*z with independent normals z. Each z is spread down its column, so no work
  // array is needed.
  for (int i = 1; i <= n; ++i) deviate(i) = means(i);
  for (int j = 1; j <= n; ++j) {
    const float z = normal_deviate();
    for (int i = j; i <= n; ++i) deviate(i) += fac(i, j) * z;
  }
}

// ---------------------------------------------------------------------------
// Discrete deviates
// ---------------------------------------------------------------------------

double log_gamma(double x) {
  if (x <= 0.0 && std::abs(x - std::trunc(x)) <= tinyd) return 0.0;
  // Negative arguments are worked out at 1 - x and reflected at the end.
  double arg = x < 0.0 ? 1.0 - x : x;
  double product = 1.0;
  // The series needs a large argument, so arg is stepped past 10 and the factors are divided out
  // afterwards. For x = 3 the product 3*4*...*10 is 1814400 and arg ends at 11.
  while (arg <= 10.0) {
    product *= arg;
    arg += 1.0;
  }
  arg -= 0.5;
  const double t = 1.0 / (arg * arg);
  constexpr double a1 = -0.041666666665544243, a2 = 0.0024305545113769539, a3 = -0.00076859280440643471,
                   a4 = 0.00056604784260143857;
  const double value =
      0.91893853320467267 - std::log(product) + arg * (std::log(arg) - 1.0 + (((a4 * t + a3) * t + a2) * t + a1) * t);
  // Reflection formula. The absolute value of the sine makes this ln |Gamma(x)|.
  if (x < 0.0) return std::log(klvr_constants::pi / std::abs(std::sin(klvr_constants::pi * x))) - value;
  return value;
}

float binomial_probability(int32_t n, float p, int32_t r) {
  // Certain outcomes: ln 0 would enter the sum.
  if (p == 0.0f) return r == 0 ? 1.0f : 0.0f;
  if (p == 1.0f) return r == n ? 1.0f : 0.0f;
  // Logarithms keep the factorials from overflowing, using ln k! = ln Gamma(k+1). For n = 4, r =
  // 2, p = 0.5 the result is 6/16 = 0.375.
  const double sum = log_gamma(n + 1.0) - log_gamma(r + 1.0) - log_gamma(static_cast<double>(n - r) + 1.0) +
                     static_cast<double>(r) * static_cast<double>(std::log(p)) +
                     static_cast<double>(n - r) * static_cast<double>(std::log(1.0f - p));
  return static_cast<float>(std::exp(sum));
}

int32_t binomial_deviate_modal(int32_t n, float p, bool first) {
  if (p != p) return 0;  // no probability to search with
  if (first || !ms.ready) {
    ms.ready = true;
    // Mode of the distribution: n = 10, p = 0.3 gives 3.3, so 3. The clamp matters at p = 1, where
    // the product is n + 1.
    ms.r0 = std::clamp(trunc_i(static_cast<float>(n + 1) * p), 0, std::max(n, 0));
    ms.p0 = binomial_probability(n, p, ms.r0);
    ms.odds = rt::quotient(p, 1.0f - p);  // infinite at p = 1
  }
  for (;;) {
    // The mode is tried first, then counts alternately below and above it, each taking its
    // probability off u. The one that makes u negative is returned, so likely counts are found
    // early.
    float u = draw() - ms.p0;
    if (u < 0.0f) return ms.r0;
    float pd = ms.p0, pu = ms.p0;
    int32_t rd = ms.r0, ru = ms.r0;
    // Both directions exhausted with u still >= 0 (rounding): a new draw.
    while (rd >= 0 || ru <= n) {
      --rd;
      if (rd >= 0) {
        // rd is already lowered, so rd + 1 is the count that pd still belongs to.
        pd = pd * static_cast<float>(rd + 1) / (ms.odds * static_cast<float>(n - rd));
        u -= pd;
        if (u < 0.0f) return rd;
      }
      ++ru;
      if (ru <= n) {
        // Upward recurrence: for n = 10, p = 0.3, P(4) = P(3)*7*0.4286/4 = 0.75*P(3).
        pu = pu * static_cast<float>(n - ru + 1) * ms.odds / static_cast<float>(ru);
        u -= pu;
        if (u < 0.0f) return ru;
      }
    }
  }
}

namespace {

float stirling_tail(float y) {
  // Correction terms of Stirling's series, 1/(12y) - 1/(360y^3) + ..., nested over the common
  // denominator 166320.
  const float y2 = y * y;
  return (13860.0f - (462.0f - (132.0f - (99.0f - 140.0f / y2) / y2) / y2) / y2) / y / 166320.0f;
}

int32_t btpe(int32_t n) {
  const float r = bn.r, q = bn.q, npq = bn.npq, xm = bn.xm, xl = bn.xl, xr = bn.xr, c = bn.c, xll = bn.xll,
              xlr = bn.xlr, p1 = bn.p1, p2 = bn.p2, p3 = bn.p3, p4 = bn.p4;
  const int32_t m = bn.m;
  for (;;) {
    float u = draw();
    float v = draw();
    // p1 to p4 are cumulative areas of the four envelope parts, so scaling u by p4 picks a part in
    // proportion to its area.
    u = u * p4;
    int32_t ix;
    if (u <= p1) {  // triangle
      // The triangle lies wholly under the scaled distribution, so no acceptance test is needed.
      return trunc_i(xm - p1 * v + u);
    }
    if (u <= p2) {  // parallelogram
      const float x = xl + (u - p1) / c;
      // Turns v into a height within the parallelogram; heights above 1 belong to no valid point.
      v = v * c + 1.0f - std::abs(xm - x) / p1;
      if (v > 1.0f || v <= 0.0f) continue;
      ix = trunc_i(x);
    } else if (u <= p3) {  // left tail
      // v = 0 makes the logarithm infinite; trunc_i saturates it to a negative count, which the
      // next line refuses.
      ix = trunc_i(xl + std::log(v) / xll);
      if (ix < 0) continue;
      // Scales v by the envelope height at this point, as the tests below compare v with
      // f(ix)/f(m).
      v = v * (u - p2) * xll;
    } else {  // right tail
      ix = trunc_i(xr - std::log(v) / xlr);
      if (ix > n) continue;
      v = v * (u - p3) * xlr;
    }
    const int32_t k = std::abs(ix - m);
    const float kf = static_cast<float>(k);
    // Near the mode the product is short, and far out the squeeze is not used; between the two,
    // bounds on the logarithm come first.
    if (kf <= 20.0f || kf >= npq / 2.0f - 1.0f) {
      // Explicit evaluation of f(ix)/f(m).
      const float g = r / q;
      const float gg = static_cast<float>(n + 1) * g;
      float f = 1.0f;
      if (m < ix) {
        // Ratio of neighbouring probabilities, f(i)/f(i-1) = (n+1-i)/i * r/q. The branch below
        // divides by the same ratios to go down from the mode.
        for (int32_t i = m + 1; i <= ix; ++i) f = f * (gg / static_cast<float>(i) - g);
      } else if (m > ix) {
        for (int32_t i = ix + 1; i <= m; ++i) f = f / (gg / static_cast<float>(i) - g);
      }
      if (v <= f) return ix;
      continue;
    }
    // Squeeze on ln f(ix)/f(m).
    const float alv = std::log(v);
    // Exponent of the normal approximation, with amaxp as its error margin. Outside the margin the
    // answer is settled; inside it the longer Stirling expression decides.
    const float ynorm = -(kf * kf) / (2.0f * npq);
    const float amaxp = (kf / npq) * ((kf * (kf / 3.0f + 0.625f) + 0.16666667f) / npq + 0.5f);
    if (alv < ynorm - amaxp) return ix;
    if (alv > ynorm + amaxp) continue;
    const float x1 = static_cast<float>(ix + 1);
    const float f1 = static_cast<float>(m + 1);
    const float z = static_cast<float>(n + 1 - m);
    const float w = static_cast<float>(n - ix + 1);
    const float bound = xm * std::log(f1 / x1) + (static_cast<float>(n - m) + 0.5f) * std::log(z / w) +
                        static_cast<float>(ix - m) * std::log(w * r / (x1 * q)) + stirling_tail(f1) + stirling_tail(z) +
                        stirling_tail(x1) + stirling_tail(w);
    if (alv <= bound) return ix;
  }
}

}  // namespace

int32_t binomial_deviate(int32_t n, float p, bool first) {
  if (p != p) return 0;  // the rejection steps would never accept
  if (first || !bn.ready) {
    bn.ready = true;
    // Working with the smaller probability keeps the mean low; the count is mirrored on return.
    bn.r = std::min(p, 1.0f - p);
    bn.q = 1.0f - bn.r;
    bn.nr = static_cast<float>(n) * bn.r;
    if (bn.nr <= 30.0f) {
      // q^n is the probability of zero successes, the start of the inversion search.
      bn.qn = powi(bn.q, n);
      bn.g = bn.r / bn.q;
      bn.gg = bn.g * static_cast<float>(n + 1);
    } else {
      const float ffm = bn.nr + bn.r;
      bn.m = trunc_i(ffm);
      bn.npq = bn.nr * bn.q;
      // Half width of the centre. For n = 100, p = 0.4: m = 40, npq = 24, 10.753 - 2.76 = 7.993
      // truncates to 7, so p1 = 7.5, xl = 33 and xr = 48.
      bn.p1 = static_cast<float>(trunc_i(2.195f * std::sqrt(bn.npq) - 4.6f * bn.q)) + 0.5f;
      bn.xm = static_cast<float>(bn.m) + 0.5f;
      bn.xl = bn.xm - bn.p1;
      bn.xr = bn.xm + bn.p1;
      bn.c = 0.134f + 20.5f / (15.3f + static_cast<float>(bn.m));
      float al = (ffm - bn.xl) / (ffm - bn.xl * bn.r);
      bn.xll = al * (1.0f + 0.5f * al);
      al = (bn.xr - ffm) / (bn.xr * bn.q);
      bn.xlr = al * (1.0f + 0.5f * al);
      bn.p2 = bn.p1 * (1.0f + 2.0f * bn.c);
      bn.p3 = bn.p2 + bn.c / bn.xll;
      bn.p4 = bn.p3 + bn.c / bn.xlr;
    }
  }
  int32_t x;
  if (bn.nr <= 30.0f) {
    for (;;) {
      int32_t ix = 0;
      float f = bn.qn;
      float u = draw();
      bool abandoned = false;
      while (u >= f) {
        u -= f;
        ++ix;
        // Rounding can leave u above the summed probabilities. With a mean of at most 30, counts
        // this high are negligible, so a fresh uniform is drawn.
        if (ix > 110) {
          abandoned = true;
          break;
        }
        f = f * (bn.gg / static_cast<float>(ix) - bn.g);
      }
      if (!abandoned) {
        x = ix;
        break;
      }
    }
  } else {
    x = btpe(n);
  }
  // Uses n and p of this call, not kept ones, so a call with first false has to pass the same
  // values as the set-up.
  return p > 0.5f ? n - x : x;
}

int32_t negative_binomial_deviate(float sk, float p) {
  init_err_deviates();
  if (!(sk > 0.0f) || !(p > 0.0f && p < 1.0f)) {
    reject("impermissible distribution parameter values");
    return 0;
  }
  const float q = 1.0f - p;
  float x = 0.0f;
  float st = sk;
  if (p > 0.7f) {
    // Integer part by the reproductive property: sums of geometric deviates.
    const int32_t terms = trunc_i(sk);
    // With p = 0.8 and sk = 2.5, two geometric deviates floor(ln r / ln p) are added to x and the
    // search below handles the remaining 0.5.
    const float lnp = std::log(p);
    for (int32_t i = 0; i < terms; ++i) {
      float r;
      do {
        r = draw();
      } while (r <= 0.0f);
      x += static_cast<float>(trunc_i(std::log(r) / lnp));
    }
    st = sk - static_cast<float>(terms);
  }
  // Keeps q^st above the smallest normal single; an underflowed start would spoil the search.
  if (st > -87.33655f / std::log(q)) {
    reject(" P Is Too Large For This Value Of Sk");
    return 0;
  }
  float y = std::pow(q, st);
  float g = st;
  float s = 0.0f;
  float r = draw();
  while (r >= y) {
    r -= y;
    s += 1.0f;
    // Next probability from the last: P(s) = P(s-1)*p*(st+s-1)/s, where g holds st + s - 1.
    y = y * p * g / s;
    g += 1.0f;
    if (!(y > 0.0f)) break;  // the tail underflowed: stop at this count
  }
  // x and s hold whole numbers, so the added half just guards the conversion.
  return trunc_i(x + s + 0.5f);
}

int32_t poisson_deviate_by_product(float mean) {
  const float l = std::exp(-mean);
  float p = draw();
  int32_t count = 0;
  // Counts the factors after the first until the product drops below exp(-mean). For mean 2 the
  // limit is 0.135; uniforms 0.5, 0.6, 0.4 give 0.5, 0.3, 0.12 and a count of 2.
  while (p >= l) {
    p *= draw();
    ++count;
  }
  return count;
}

int32_t poisson_deviate(float mean) {
  // A negative mean comes back truncated without a draw: -3.7 returns -3.
  if (mean < 0.0f) return trunc_i(mean);
  if (mean < 30.0f) {
    const double l = std::exp(-static_cast<double>(mean));
    float p = draw();
    int32_t count = 0;
    while (static_cast<double>(p) >= l) {
      p *= draw();
      ++count;
    }
    return count;
  }
  float z = 0.0f;
  // Both methods give a standard normal z. Moving a limit changes how many uniforms are used, and
  // so the sequence for a given seed.
  if (mean < 87.0f) {
    normal_deviate_by_method(2, z);
  } else if (mean < 500.0f) {
    normal_deviate_by_method(3, z);
  } else if (mean >= 500.0f) {
    normal_deviate_by_method(2, z);
    // Double precision, since single can't represent each integer above 2^24.
    const double d = static_cast<double>(mean) + std::sqrt(static_cast<double>(mean)) * static_cast<double>(z);
    return std::max(nint_i(d), 0);
  } else {
    return 0;  // not a number
  }
  // The root of a Poisson count is nearly normal with standard deviation 1/2. For mean 100, z = 1
  // gives 10.5^2 - 0.33 = 109.92, so 110.
  const float w = std::sqrt(mean) + 0.5f * z;
  return std::max(nint_i(w * w - 0.33f), 0);
}

int32_t poisson_deviate_from_normal(float mean, int32_t method, int32_t kind) {
  float z = 0.0f;
  // Done before kind is looked at, so an unsupported kind still uses up uniforms. With another
  // method z stays 0 and kind 0 returns the rounded mean.
  if (method == 2 || method == 3) normal_deviate_by_method(method, z);
  int32_t result;
  if (kind <= 0) {
    result = nint_i(mean + z * std::sqrt(mean));
  } else if (kind == 1) {
    const float w = std::sqrt(mean) + 0.5f * z;
    result = nint_i(w * w - 0.33f);
  } else {
    result = 0;
  }
  return std::max(result, 0);
}

void random_permutation(rt::View1<int32_t> order, int32_t n) {
  for (int32_t i = 1; i <= n; ++i) order(i) = i;
  for (int32_t i = n; i >= 2; --i) {
    // Picks a partner among the first i places: i = 5 and a draw of 0.37 give 2.85, so 2. If
    // rounding carries j past i, the test below skips the swap.
    const int32_t j = trunc_i(1.0f + static_cast<float>(i) * draw());
    if (j < i) std::swap(order(i), order(j));
  }
}

// ---------------------------------------------------------------------------
// Von Mises
// ---------------------------------------------------------------------------

float cos_exponential_integral(float a, float b, double k) {
  // The six nodes are symmetric about the midpoint, so three offsets and weights serve for both
  // sides.
  static constexpr double t[3] = {0.238619186083197, 0.661209386466265, 0.932469514203152};
  static constexpr double w[3] = {0.467913934572691, 0.360761573048139, 0.17132449237917};
  const double mid = (static_cast<double>(a) + static_cast<double>(b)) / 2.0;
  const double half = (static_cast<double>(b) - static_cast<double>(a)) / 2.0;
  double sum = 0.0;
  for (int i = 0; i < 3; ++i)
    sum += w[i] * (std::exp(k * std::cos(mid + half * t[i])) + std::exp(k * std::cos(mid - half * t[i])));
  return static_cast<float>(half * sum);
}

// Picks an interval of [0, pi] by its probability, accepts an angle in it by comparing uniforms,
// then gives it a sign. k enters the acceptance step too, so calls with first false must repeat
// the k of the set-up.
float random_von_Mises(float k, bool first) {
  init_err_deviates();
  if (first) {
    if (!(k >= 0.0f)) {
      reject("Error in argument k for random_von_Mises");
      return 0.0f;
    }
    // One interval for each unit of k(1 - cos x), which reaches 2k at pi. k = 9.9 gives 20, the
    // most the arrays hold; k = 10 gives 21 and is refused.
    const int32_t nk = trunc_i(k + k + 1.0f);
    if (nk > 20) {
      reject("Error in argument k for random_von_Mises");
      return 0.0f;
    }
    vm.nk = nk;
    vm.th[0] = 0.0f;
    if (k > 0.5f) {
      float sum = 0.0f;
      for (int j = 1; j <= nk; ++j) {
        // Bounds where k(1 - cos x) = j. For k = 1.2 there are three intervals, ending at 1.403,
        // 2.301 and pi.
        vm.th[j] = j < nk ? std::acos(1.0f - static_cast<float>(j) / k) : klvr_constants::pi_sp;
        vm.p[j] = cos_exponential_integral(vm.th[j - 1], vm.th[j], static_cast<double>(k));
        sum += vm.p[j];
      }
      for (int j = 1; j <= nk; ++j) vm.p[j] /= sum;
    } else {
      // k = 0.5 has made nk equal to 2, so it is set back to the single interval used here.
      vm.nk = 1;
      vm.p[1] = 1.0f;
      vm.th[1] = klvr_constants::pi_sp;
    }
  }
  // Choose the interval.
  float u = draw();
  int j = 1;
  for (; j <= vm.nk; ++j) {
    u -= vm.p[j];
    if (u < 0.0f) break;
  }
  // Rounding can leave u at or above zero after the last interval, which is then used.
  if (j > vm.nk) j = vm.nk;
  // What is left of u is uniform within the chosen interval and serves as the first position,
  // sparing a draw.
  float r = -u / vm.p[j];
  for (;;) {
    const float theta = vm.th[j - 1] + r * (vm.th[j] - vm.th[j - 1]);
    // Within interval j this lies between 0 and 1, as the comparison below requires.
    const float lambda = k - static_cast<float>(j) + 1.0f - k * std::cos(theta);
    float prev = lambda;
    float d;
    int n = 0;
    // Draws continue while they do not rise. The count n is odd with probability exp(-lambda), so
    // the acceptance needs no exponential.
    for (;;) {
      d = draw();
      ++n;
      if (d > prev) break;
      prev = d;
    }
    if (n % 2 == 0) {
      r = draw();
      continue;
    }
    // Given d > prev, the scaled excess is uniform on (0, 1], so it settles the sign without
    // another draw.
    return (d - prev) / (1.0f - prev) - 0.5f < 0.0f ? -theta : theta;
  }
}

// ---------------------------------------------------------------------------
// Seeds
// ---------------------------------------------------------------------------

int32_t ask_random_seeds(std::optional<int32_t> in_unit, std::optional<int32_t> out_unit) {
  const int k = rt::random_seed_size();
  const int lin = in_unit.value_or(5);
  const int lout = out_unit.value_or(6);
  // The prompt goes to unit 6 even when out_unit names another; the echo goes to lout.
  rt::write_record(6, rt::format_text("(a,i2,a)", rt::OutList(std::string_view(" Enter "), static_cast<int32_t>(k),
                                                              std::string_view(" integers for random no. seeds: "))));
  std::vector<int32_t> seeds(static_cast<std::size_t>(std::max(k, 0)), 0);
  rt::InList items;
  // items holds pointers into seeds, so the vector must not be resized before the read.
  for (int32_t& s : seeds) items.add(&s);
  const int ios = rt::list_read(lin, items);
  if (ios != 0) return ios;
  std::string rec = " Random no. seeds: ";
  // Seven seeds to a record, matching the format. The heading stands on the first record, as rec
  // is cleared after each write.
  for (std::size_t i = 0; i < seeds.size(); i += 7) {
    rt::OutList out;
    for (std::size_t j = i; j < std::min(seeds.size(), i + 7); ++j) out.add(seeds[j]);
    rec += rt::format_text("(7i10)", out);
    rt::write_record(lout, rec);
    rec.clear();
  }
  if (seeds.empty()) rt::write_record(lout, rec);
  rt::random_seed_put(seeds);
  return 0;
}

}  // namespace klvr_random_deviates
