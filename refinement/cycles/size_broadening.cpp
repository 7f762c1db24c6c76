// Anisotropic size broadening and hkl-dependent peak shifts of one
// reflection.
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>

#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_pattern_state.h"

namespace tessaro {

namespace {

namespace mh = microstructure_harmonics;

// Nearest integer, halves away from zero.
int nint(float x) { return static_cast<int>(std::lround(x)); }
bool odd(int n) { return (n & 1) != 0; }

float pp(int phase, int slot, int pattern) { return phase_pattern_parameters.value(phase, slot, pattern); }

// IHKL and FHASEN of a reflection; a reflection the arrays do not (yet)
// hold (the builders ask before they store it) reads as 0.
bool stored(const rt::Array2<float>& a, int reflection, int pattern) {
  return a.allocated() && reflection >= 1 && reflection <= a.rows() && pattern >= 1 && pattern <= a.cols();
}
int vector_index(int reflection, int pattern) {
  if (!(ihkl.allocated() && reflection >= 1 && reflection <= ihkl.rows() && pattern >= 1 && pattern <= ihkl.cols()))
    return 0;
  return ihkl(reflection, pattern);
}
float phase_factor(int reflection, int pattern) {
  return stored(fhasen, reflection, pattern) ? fhasen(reflection, pattern) : 0.0f;
}

struct Deriv_Writer {
  std::optional<rt::View1<float>> d;
  void clear() const {
    if (!d) return;
    assert(d->size() >= 21);
    for (int i = 1; i <= 21; ++i) (*d)(i) = 0.0f;
  }
  void set(int i, float v) const {
    if (d) (*d)(i) = v;
  }
};

// Scratch of the size and shift monomials of the last reflection, per
// thread (the reflection quantities of a sweep run on every core).
thread_local std::array<float, 21> size_scratch{}, shift_scratch{};

float size_factor(int pattern, int w) {
  switch (pattern_control.uni(pattern)) {
    case 0: return (w == 2 ? pattern_control.lambda2(pattern) : pattern_control.lambda1(pattern)) * 0.036475625f;
    case 1: return pattern_blocks.dtt1_total(pattern) * 6.3661975e-4f;
    case 2: return pattern_parameters.value(2, pattern) * 6.3661975e-4f;
    default: return 0.0f;
  }
}

float shift_factor(int pattern, float x, float q) {
  switch (pattern_control.uni(pattern)) {
    case 0: return 0.02f * x / q;
    case 1: return -0.01f * x * pattern_blocks.dtt1_total(pattern) / q;
    case 2: return 0.005f * pattern_parameters.value(2, pattern) / x;
    default: return 0.0f;
  }
}

// cos phi between (h, k, l) and the axis s whose squared length is s[3].
float axis_cosine(const std::array<float, 4>& s, float h, float k, float l, float q, const rt::Mat3<float>& qf) {
  const float hv[3] = {h, k, l};
  float sum = 0.0f;
  for (int i = 1; i <= 3; ++i)
    for (int j = i; j <= 3; ++j) sum += qf(i, j) * (hv[j - 1] * s[i - 1] + s[j - 1] * hv[i - 1]) * 0.5f;
  return std::fabs(sum) / std::sqrt(q * s[3]);
}

float sine_of(float cosphi) { return std::sqrt(std::fabs(1.0f - cosphi * cosphi)); }

// Does index n meet the filter t of a size condition row?
bool filter_passes(int n, int t) {
  if (t == 0) return true;
  if (t > 0) return n == t;
  return n % std::abs(t) == 0;
}

// A condition row n1 h + n2 k + n3 l = n4 n + n5 holds for some integer n:
// m - n5 a multiple of n4 (m = n5 when n4 = 0), m = 0 as any other m. The
// size and the shift rows alike.
bool condition_row_holds(const std::array<std::int32_t, 5>& n, float h, float k, float l) {
  const int m = nint(static_cast<float>(n[0]) * h + static_cast<float>(n[1]) * k + static_cast<float>(n[2]) * l);
  const int d = m - n[4];
  return n[3] == 0 ? d == 0 : d % n[3] == 0;
}

// Hexagonal or tetragonal unit vectors taken directly from Q.
mh::Unit_Vector q_unit_vector(bool hexagonal, float h, float k, float l, float q, const rt::Mat3<float>& qf) {
  const float s = std::sqrt(q);
  if (hexagonal)
    return {std::sqrt(qf(1, 1)) * (h + k * 0.5f) / s, std::sqrt(qf(2, 2)) * 0.8660254f * k / s,
            std::sqrt(qf(3, 3)) * l / s};
  return {std::sqrt(qf(1, 1)) * h / s, std::sqrt(qf(2, 2)) * k / s, std::sqrt(qf(3, 3)) * l / s};
}

// The harmonic values of size model 15 .. 22: those of its Laue class, at
// the unit vector of the model.
int size_harmonics(int model, int phase, float h, float k, float l, float q, const rt::Mat3<float>& qf, float* y) {
  mh::Unit_Vector u;
  switch (model) {
    case 19:
    case 20: u = q_unit_vector(true, h, k, l, q, qf); break;
    case 21: u = q_unit_vector(false, h, k, l, q, qf); break;
    default: u = mh::cartesian_unit_vector(phase, h, k, l, q); break;
  }
  return mh::laue_harmonic_values(mh::size_model_laue(model), u, y);
}

// Is (nh, nk, nl) broadened by the selective models 2 .. 14 and -14?
bool selective_broadening(int model, int pattern, int reflection, int nh, int nk, int nl) {
  switch (model) {
    case 2: return nh == 0 && nk == 0 && nl != 0;
    case 3: return nh == 0 && nk != 0 && nl == 0;
    case 4: return nh != 0 && nk == 0 && nl == 0;
    case 5: return nh != 0 && nk != 0 && nl == 0;
    case 6: return nh != 0 && nk == 0 && nl != 0;
    case 7: return nh == 0 && nk != 0 && nl != 0;
    case 8: return vector_index(reflection, pattern) != 0;
    case 9: return odd(nh) && odd(nk);
    case 10: return nk == 0 && !odd(nh + nl);
    case 11: return nh != nk;
    case 12: return odd(nh);
    case 13: return !odd(nh) && odd(nk);
    case 14: return (odd(nh) || odd(nk)) && odd(nl);
    case -14: return !(odd(nh) == odd(nk) && odd(nk) == odd(nl));
    default: return false;
  }
}

// The Laue code of a shift model of the forms of a Laue class (101 .. 114
// and -102), 0 for another model.
int shift_form_laue(int mods) {
  if (mods >= 101 && mods <= 114) return mods - 100;
  return mods == -102 ? -2 : 0;
}

// The quadratic and quartic shift monomials of Laue code `laue`, in slot
// order: the quadratic ones into t2 (count n2), the quartic ones into t4.
bool shift_monomials(int laue, float h, float k, float l, float* t2, int& n2, float* t4, int& n4) {
  const float h2 = h * h, k2 = k * k, l2 = l * l;
  if (laue == 1 || laue == 2 || laue == -2 || laue == 3) {
    t2[0] = h2;
    t2[1] = k2;
    t2[2] = l2;
    n2 = 3;
    if (laue == 1) {
      t2[3] = k * l;
      t2[4] = h * l;
      t2[5] = h * k;
      n2 = 6;
    } else if (laue != 3) {
      t2[3] = laue == 2 ? h * l : h * k;
      n2 = 4;
    }
  } else if (laue == 4 || laue == 5) {
    t2[0] = h2 + k2;
    t2[1] = l2;
    n2 = 2;
  } else if (laue >= 6 && laue <= 12) {
    t2[0] = h2 + h * k + k2;
    t2[1] = l2;
    n2 = 2;
  } else if (laue == 13 || laue == 14) {
    // The cubic quadratic invariant is h^2 + k^2 + l^2: the mixed terms
    // hk + hl + kl change sign under the cubic operations.
    t2[0] = h2 + k2 + l2;
    n2 = 1;
  } else {
    return false;
  }
  n4 = laue_quartic_monomials(laue, h, k, l, t4);
  return true;
}

}  // namespace

void anisotropic_size_broadening(int pattern, int reflection, int w, float h, float k, float l, int phase, float& value,
                                 float q, const rt::Mat3<float>& qf, std::optional<rt::View1<float>> deriv) {
  const Deriv_Writer d{deriv};
  value = 0.0f;
  d.clear();
  const float fs = size_factor(pattern, w);
  const int model = phase_pattern_state.size_model(phase);
  const int str = phase_control.str(phase);
  auto p = [&](int i) { return pp(phase, 50 + i, pattern); };
  if (str == 2 || str == 3 || model == 30) {
    float* t = size_scratch.data();
    t[0] = h * h;
    t[1] = k * k;
    t[2] = l * l;
    t[3] = 2.0f * k * l;
    t[4] = 2.0f * h * l;
    t[5] = 2.0f * h * k;
    const float g = fs / q;
    float s = 0.0f;
    for (int i = 0; i < 6; ++i) s += p(i + 1) * t[i];
    value = g * s;
    for (int i = 0; i < 6; ++i) d.set(i + 1, g * t[i]);
    return;
  }
  if (model == 0) return;
  if (model < -14 || model > 22) {
    value = fs * p(1);
    d.set(1, fs);
    return;
  }
  const int nh = nint(h), nk = nint(k), nl = nint(l);
  if (model == 1 || model == -1) {
    const float c = axis_cosine(phase_pattern_state.size_axis(phase), h, k, l, q, qf);
    const float t = model == 1 ? c : sine_of(c);
    value = fs * p(1) * t;
    d.set(1, fs * t);
    return;
  }
  if (model >= -13 && model <= -10) {
    value = fs * p(1);
    d.set(1, fs);
    return;
  }
  if (model >= -9 && model <= -2) {
    const auto& ms = phase_model_state;
    const int rows = -model - ms.size_cond_any_count(phase);
    for (int r = 1; r <= rows && r <= 10; ++r) {
      const auto& t = ms.size_cond_hkl(phase)[r - 1];
      if (!(filter_passes(nh, t[0]) && filter_passes(nk, t[1]) && filter_passes(nl, t[2]))) continue;
      if (condition_row_holds(ms.size_cond_n(phase)[r - 1], h, k, l)) {
        value = fs * p(r);
        d.set(r, fs);
        return;
      }
    }
    return;
  }
  if (model >= 15) {
    float* y = size_scratch.data();
    const int n = size_harmonics(model, phase, h, k, l, q, qf, y);
    if (n == 0) return;
    float s = 0.0f;
    for (int i = 0; i < n; ++i) s += p(i + 1) * y[i];
    value = fs * s;
    for (int i = 0; i < n; ++i) d.set(i + 1, fs * y[i]);
    return;
  }
  if (selective_broadening(model, pattern, reflection, nh, nk, nl)) {
    value = fs * p(1);
    d.set(1, fs);
  }
}

void anisotropic_peak_shift(int pattern, int reflection, int w, float h, float k, float l, int phase, float x,
                            float& value, float q, const rt::Mat3<float>& qf, std::optional<rt::View1<float>> deriv) {
  const Deriv_Writer d{deriv};
  value = 0.0f;
  d.clear();
  const int mods = phase_model_state.mods(phase);
  if (mods == 0) return;
  const float shift1 = pp(phase, 38, pattern);
  if (const int laue = shift_form_laue(mods); laue != 0) {
    float* t2 = shift_scratch.data();
    float* t4 = shift_scratch.data() + 6;
    int n2 = 0, n4 = 0;
    if (!shift_monomials(laue, h, k, l, t2, n2, t4, n4)) return;
    const float fh = shift_factor(pattern, x, q);
    float s = 0.0f;
    for (int i = 0; i < n2; ++i) s += pp(phase, 64 + i, pattern) * t2[i];
    for (int i = 0; i < n4; ++i) s += pp(phase, 70 + i, pattern) * t4[i];
    value = fh * s;
    for (int i = 0; i < n2; ++i) d.set(i + 1, fh * t2[i]);
    for (int i = 0; i < n4; ++i) d.set(n2 + i + 1, fh * t4[i]);
    return;
  }
  if (mods >= -10 && mods <= -2) {
    const auto& rows_n = phase_model_state.shift_cond_n(phase);
    int any = 0;
    for (int r = 1; r <= -mods; ++r) {
      const auto& n = rows_n[r - 1];
      if (n[0] == 0 && n[1] == 0 && n[2] == 0) ++any;
    }
    const float fh = shift_factor(pattern, x, q);
    for (int r = 1; r <= -mods - any; ++r) {
      if (condition_row_holds(rows_n[r - 1], h, k, l)) {
        value = fh * pp(phase, 63 + r, pattern);
        d.set(r, fh);
        return;
      }
    }
    return;
  }
  if (mods == 1 || mods == -1) {
    const float c = axis_cosine(phase_pattern_state.shift_axis(phase), h, k, l, q, qf);
    const float t = mods == 1 ? c : sine_of(c);
    value = shift1 * t;
    d.set(1, t);
    return;
  }
  if (mods == 2) {
    const float lam = w == 2 ? pattern_control.lambda2(pattern) : pattern_control.lambda1(pattern);
    const float s = lam * lam * q / 4.0f;
    const float tant = std::sqrt(std::fabs(s / (1.0f - s)));
    const float f = phase_factor(reflection, pattern);
    value = shift1 * tant * f;
    d.set(1, tant * f);
  }
}

int peak_shift_slot(int mods, int entry) {
  if (entry < 1 || entry > 21) return 0;
  if (mods == 1 || mods == -1 || mods == 2) return entry == 1 ? 38 : 0;
  if (mods >= -10 && mods <= -2) return entry <= -mods ? 63 + entry : 0;
  const int laue = shift_form_laue(mods);
  if (laue == 0) return 0;
  // The counts of the class's coefficients, from its monomials anywhere.
  std::array<float, 21> t{};
  int n2 = 0, n4 = 0;
  shift_monomials(laue, 1.0f, 1.0f, 1.0f, t.data(), n2, t.data() + 6, n4);
  if (entry <= n2) return 63 + entry;
  return entry <= n2 + n4 ? 69 + entry - n2 : 0;
}

void add_peak_shift_rows(const cycle_rows::Row& row, float c, const float* deriv) {
  const int mods = phase_model_state.mods(row.phase);
  if (mods == 0) return;
  for (int i = 1; i <= 21; ++i)
    if (const int s = peak_shift_slot(mods, i); s != 0) row.slot(s, c * deriv[i - 1]);
}

}  // namespace tessaro
