// Axial-divergence asymmetry profile: symmetric shapes, the normalisation
// integrals and the quadrature over the sampling angles.
#include "library/tables/powder_profiles_finger.h"

#include <algorithm>
#include <cmath>

#include "library/math/constants.h"
#include "library/tables/generated/prof_val_rows.h"

namespace klvr_powderprofiles_finger {

void gaussian(float twoth, float twoth0, float gamma, float& dg_dtwoth0, float& dg_dgamma, float& g) {
  const float x = twoth - twoth0;
  if (std::fabs(x) / gamma > 6.0f) {
    dg_dtwoth0 = 0.0f;
    dg_dgamma = 0.0f;
    g = 0.0f;
    return;
  }
  const float t = 1.6651093f * x / gamma;
  const float b = t * t;
  g = std::exp(-b) * 0.93943727f / gamma;
  dg_dgamma = (2.0f * b - 1.0f) * g / gamma;
  dg_dtwoth0 = 5.545178f * x * g / (gamma * gamma);
}

void lorentzian(float twoth, float twoth0, float gamma, float& dl_dtwoth0, float& dl_dgamma, float& l) {
  const float x = twoth - twoth0;
  const float q = 4.0f * x * x + gamma * gamma;
  l = 0.63661975f * gamma / q;
  dl_dtwoth0 = 5.092958f * gamma * x / (q * q);
  dl_dgamma = 0.63661975f * (4.0f * x * x - gamma * gamma) / (q * q);
}

void psvoigtian(float twoth, float twoth0, float eta, float gamma, float& dpv_dtwoth0, float& dpv_dgamma,
                float& dpv_deta, float& pv) {
  float dgt, dgg, g, dlt, dlg, l;
  gaussian(twoth, twoth0, gamma, dgt, dgg, g);
  lorentzian(twoth, twoth0, gamma, dlt, dlg, l);
  pv = (1.0f - eta) * g + eta * l;
  dpv_dtwoth0 = (1.0f - eta) * dgt + eta * dlt;
  dpv_dgamma = (1.0f - eta) * dgg + eta * dlg;
  dpv_deta = l - g;
}

float dfunc_int(float twopsi, float twoth0) {
  if (std::fabs(twopsi - twoth0) < 1.0e-5f) return klvr_constants::half_pi_sp;
  const float s = std::sin(twopsi);
  const float s0 = std::sin(twoth0);
  const float r1 = std::asin(std::min(1.0f, (s - s0 * s0) / std::fabs((s - 1.0f) * s0)));
  const float r2 = std::asin(std::max(-1.0f, -(s0 * s0 + s) / std::fabs((s + 1.0f) * s0)));
  return (r1 - r2) / 2.0f;
}

float extra_int(float twopsi) {
  const float s = std::sin(twopsi);
  return 0.25f * (std::log(std::fabs(1.0f + s)) - std::log(std::fabs(s - 1.0f)));
}

void init_prof_val() {
  static_assert(generated::prof_val_abscissas.size() == prof_val_table_size);
  static_assert(generated::prof_val_weights.size() == prof_val_table_size);
  prof_val_abscissas = generated::prof_val_abscissas;
  prof_val_weights = generated::prof_val_weights;
  prof_val_tables_ready = true;
}

namespace {

// Steps of the set-up that depend only on the peak position and the
// asymmetry parameters.
void new_setup(float asym1, float asym2, float twoth0, bool use_hps) {
  Prof_Val_Setup& st = prof_val_setup;
  st.key_twoth0 = twoth0;
  st.key_asym1 = asym1;
  st.key_asym2 = asym2;

  const double t0d = static_cast<double>(twoth0) * klvr_constants::to_rad;
  const float t0 = static_cast<float>(t0d);
  const float c0 = static_cast<float>(std::cos(t0d));
  st.cos_twoth0 = c0;

  float s = asym1, d = asym2;
  if (use_hps) {
    s = (asym1 - asym2) / 2.0f;
    d = (asym1 + asym2) / 2.0f;
  }
  st.s = s;
  st.d = d;
  st.s_plus_d = s + d;

  // Inflection angle, in radians and degrees; where it is the peak position
  // the degrees are 2theta0 as given, not a conversion back from radians.
  float infl = t0;
  float infl_deg = twoth0;
  float cos_infl = c0;
  const float u = std::sqrt(1.0f + (s - d) * (s - d)) * c0;
  if (std::fabs(u) <= 1.0f && std::fabs(c0) < std::fabs(u)) {
    infl = std::acos(u);
    infl_deg = static_cast<float>(static_cast<double>(infl) * klvr_constants::to_deg);
    cos_infl = static_cast<float>(std::cos(static_cast<double>(infl)));
  }
  // Lowest angle.
  const float v = std::sqrt(1.0f + (s + d) * (s + d)) * c0;
  if (s == 0.0f || d == 0.0f || std::fabs(s - d) < 1.0e-5f) {
    infl = t0;
    infl_deg = twoth0;
  }
  float tmin;
  if (std::fabs(v) <= 1.0f) {
    tmin = std::acos(v);
  } else if (v > 1.0f) {
    tmin = 0.0f;
  } else {
    tmin = klvr_constants::pi_sp;
  }
  st.twophi_infl = infl_deg;
  st.cos_infl = cos_infl;
  st.twophi_min = static_cast<float>(static_cast<double>(tmin) * klvr_constants::to_deg);

  // Normalisation f = k*F with k = 1/(2D), and its S and D derivatives.
  // Without a detector height (D = 0) k is infinite, but the weight function
  // is not: the tail still reaches down to 2phi_min. The ratios f_S/f and
  // f_D/f + 1/D that the derivatives need are then finite, F_S/F and F_D/F,
  // so for D = 0 the set-up keeps F and its derivatives instead of f (the
  // flag no_detector tells the derivative step); for D != 0 the arithmetic
  // is the usual one.
  const float am = dfunc_int(tmin, t0);
  const float ai = dfunc_int(infl, t0);
  const float em = extra_int(tmin);
  const float ei = extra_int(infl);
  st.no_detector = d == 0.0f;
  if (!st.no_detector) {
    const float k = 1.0f / (2.0f * d);
    const float f =
        (s + d) * k * (ai - am) - 2.0f * k * (ei - em) + (std::min(s, d) / d) * (klvr_constants::half_pi_sp - ai);
    st.f = f;
    if (s > d) {
      st.df_ds = k * (ai - am);
      st.df_dd = k * (klvr_constants::pi_sp - am - ai) - 2.0f * k * f;
    } else {
      st.df_ds = k * (klvr_constants::pi_sp - am - ai);
      st.df_dd = k * (ai - am) - 2.0f * k * f;
    }
  } else {
    st.f = s * (ai - am) - 2.0f * (ei - em) + 2.0f * std::min(s, d) * (klvr_constants::half_pi_sp - ai);
    if (s > d) {
      st.df_ds = ai - am;
      st.df_dd = klvr_constants::pi_sp - am - ai;
    } else {
      st.df_ds = klvr_constants::pi_sp - am - ai;
      st.df_dd = ai - am;
    }
  }

  // Rule: one point per millidegree of the tail, up to the next rule.
  const int m = static_cast<int>(1000.0f * (twoth0 - st.twophi_min));
  int i = 13;
  if (m <= 800) {
    i = 0;
    while (prof_val_points[static_cast<std::size_t>(i)] < m) ++i;
  }
  st.n_points = prof_val_points[static_cast<std::size_t>(i)];
  st.n_half = st.n_points / 2;
  st.offset = prof_val_offsets[static_cast<std::size_t>(i)];
}

}  // namespace

void prof_val(float eta, float gamma, float asym1, float asym2, float twoth, float twoth0, float& dprdt, float& dprdg,
              float& dprde, float& dprds, float& dprdd, float& profval, bool use_asym, bool use_hps) {
  if (!use_asym) {
    psvoigtian(twoth, twoth0, eta, gamma, dprdt, dprdg, dprde, profval);
    dprds = 0.0f;
    dprdd = 0.0f;
    return;
  }
  Prof_Val_Setup& st = prof_val_setup;
  if (std::fabs(twoth0 - st.key_twoth0) > 1.0e-6f || std::fabs(asym1 - st.key_asym1) > 1.0e-6f ||
      std::fabs(asym2 - st.key_asym2) > 1.0e-6f) {
    new_setup(asym1, asym2, twoth0, use_hps);
  }
  if (st.s == 0.0f && st.d == 0.0f) {
    // No sample and no detector height: no tail; the profile is the
    // symmetric one, and it changes only to second order in S and D.
    psvoigtian(twoth, twoth0, eta, gamma, dprdt, dprdg, dprde, profval);
    dprds = 0.0f;
    dprdd = 0.0f;
    return;
  }

  const float s = st.s, d = st.d, spd = st.s_plus_d;
  const float c0abs = std::fabs(st.cos_twoth0);
  const float min_sd = std::min(s, d);
  const float mid = (twoth0 + st.twophi_min) / 2.0f;
  const float half = (twoth0 - st.twophi_min) / 2.0f;
  const float infl_range = std::fabs(st.twophi_infl - st.twophi_min);
  const float test_cos = std::fabs(st.cos_infl);

  float sum_w = 0.0f, sum_p = 0.0f, sum_t = 0.0f, sum_g = 0.0f, sum_e = 0.0f, sum_s = 0.0f, sum_d = 0.0f;
  for (int j = 1; j <= st.n_half; ++j) {
    const float xj = prof_val_abscissas[static_cast<std::size_t>(st.offset + j - 1)];
    const float wj = prof_val_weights[static_cast<std::size_t>(st.offset + j - 1)];
    for (int side = 0; side < 2; ++side) {
      const float delta = side == 0 ? mid + half * xj : mid - half * xj;
      float c = static_cast<float>(std::cos(static_cast<double>(delta) * klvr_constants::to_rad));
      if (std::fabs(c) < 1.0e-15f) c = 1.0e-15f;
      const float cabs = std::fabs(c);
      const float diff = c * c - c0abs * c0abs;
      const float h = diff > 0.0f ? c0abs / std::sqrt(diff) : 0.0f;
      const float inv_c = std::fabs(1.0f / c);
      float w;
      if (std::fabs(delta - st.twophi_min) <= infl_range) {
        w = (spd * h - 1.0f) * inv_c;
      } else {
        w = 2.0f * min_sd * h * inv_c;
      }
      const float omega = w * wj;
      sum_w += omega;
      float dpt, dpg, dpe, pv;
      psvoigtian(twoth, delta, eta, gamma, dpt, dpg, dpe, pv);
      sum_p += omega * pv;
      sum_t += omega * dpt;
      sum_g += omega * dpg;
      sum_e += omega * dpe;
      if (cabs > test_cos) {
        const float t = wj * inv_c * h * pv;
        sum_s += t;
        sum_d += t;
      } else {
        const float t = 2.0f * wj * inv_c * h * pv;
        if (d <= s) {
          sum_d += t;
        } else {
          sum_s += t;
        }
      }
    }
  }
  if (sum_w == 0.0f) sum_w = 1.0f;
  profval = sum_p / sum_w;
  dprdt = sum_t / sum_w;
  dprdg = sum_g / sum_w;
  dprde = sum_e / sum_w;

  if (st.f <= 0.0f) st.f = 1.0f;
  const float ps = sum_s / sum_w - profval * st.df_ds / st.f;
  const float pd = st.no_detector ? sum_d / sum_w - profval * st.df_dd / st.f
                                  : sum_d / sum_w - profval / d - profval * st.df_dd / st.f;
  if (use_hps) {
    dprds = (ps + pd) / 2.0f;
    dprdd = (pd - ps) / 2.0f;
  } else {
    dprds = ps;
    dprdd = pd;
  }
}

}  // namespace klvr_powderprofiles_finger
