// The normalised peak functions of the profile codes, the Pearson VII
// constants, the derivatives of the three-component pseudo-Voigt and the
// two asymmetry functions.
#include <cmath>
#include <cstddef>

#include "library/math/math_general.h"
#include "library/tables/powder_profiles_finger.h"
#include "library/tables/tof_profiles.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"

namespace tessaro {

namespace {

// Normalised pseudo-Voigt per unit FWHM at X = (delta/H)^2, its slope
// -dpV/dX and its derivative with respect to eta.
float pv(float eta, float x) { return pv_normalised(eta, x); }
float pv_slope(float eta, float x) { return pv_normalised_dx(eta, x); }
float pv_eta(float x) { return pv_normalised_deta(x); }

// Digamma by the recurrence up to 10 and the asymptotic series.
double digamma(double x) {
  // Each step uses digamma(x) = digamma(x + 1) - 1/x, so x = 0.1 is carried up to about 10 before
  // the series is used. x must be positive: 0 would divide by zero.
  double r = 0.0;
  while (x < 10.0) {
    r -= 1.0 / x;
    x += 1.0;
  }
  // The series runs in powers of 1/x^2, nested so that its signs alternate. It is accurate only
  // for large x, which the loop above ensures.
  const double f = 1.0 / (x * x);
  return r + std::log(x) - 0.5 / x -
         f * (1.0 / 12.0 - f * (1.0 / 120.0 - f * (1.0 / 252.0 - f * (1.0 / 240.0 - f / 132.0))));
}

// B(u) = Gamma(u)/Gamma(u - 1/2) and A(u) = dB/du at u_j = 0.58 + 0.02 j,
// j = 1 .. 52, in single precision.
struct Pearson_Tables {
  // Indexed from 1, so b(1) belongs to u = 0.60 and b(52) to u = 1.62. The smallest argument u -
  // 1/2 is then 0.1, clear of the pole of Gamma at 0.
  rt::Fixed1<float, 52> b{}, a{};
  Pearson_Tables() {
    for (int j = 1; j <= 52; ++j) {
      const double u = 0.58 + 0.02 * j;
      const double bj = std::tgamma(u) / std::tgamma(u - 0.5);
      b(j) = static_cast<float>(bj);
      // The logarithmic derivative of Gamma(u)/Gamma(u - 1/2) is the difference of the two
      // digammas; multiplying by B turns it into dB/du.
      a(j) = static_cast<float>(bj * (digamma(u) - digamma(u - 0.5)));
    }
  }
};
// Built on the first call and shared afterwards; nothing writes to it later.
const Pearson_Tables& pearson_tables() {
  static const Pearson_Tables t;
  return t;
}

// Returns a reference, so the same call reads a shape value or stores one. The phase index comes
// before the pattern index.
float& cell(Per_Phase_Pattern<float>& a, int phase, int p) { return a(phase)(p); }

// Interpolates the tabulated profile linearly in t = delta/FWHM and, with two or more positions,
// in peak position as well. The early returns leave dlog_dx at the 0 set by
// profile_function_value.
float numerical_value(int p, float x_peak) {
  const Numerical_Profile& tab = numerical_profiles(p);
  const float h = peak_state.fwhm;
  const float t = peak_state.delta / h;
  if (tab.n_t < 2 || tab.n_pos < 1) return 0.0f;
  int b = 1;
  float s = 0.0f;
  if (tab.n_pos >= 2) {
    b = klvr_math_general::locate_r(rt::View1<const float>(tab.positions.data(), tab.n_pos), tab.n_pos, x_peak);
    // Keeps both b and b + 1 inside the table. A peak beyond the first or last position gets s
    // below 0 or above 1, so the end interval is extrapolated. For positions 20 and 40, x_peak =
    // 25 gives s = 0.25.
    if (b == 0) b = 1;
    if (b >= tab.n_pos) b = tab.n_pos - 1;
    s = (x_peak - tab.positions[b - 1]) / (tab.positions[b] - tab.positions[b - 1]);
  }
  // 0 outside the table on both sides and at its ends (locate_r puts a t
  // below the first point in the first interval)
  if (!(t > tab.t[0] && t < tab.t[tab.n_t - 1])) return 0.0f;
  const int i = klvr_math_general::locate_r(rt::View1<const float>(tab.t.data(), tab.n_t), tab.n_t, t);
  if (i == 0 || i >= tab.n_t) return 0.0f;
  const float dt = tab.t[i] - tab.t[i - 1];
  float f, j;
  if (tab.n_pos < 2) {
    j = (tab.value(i + 1, 1) - tab.value(i, 1)) / dt;
    f = tab.value(i, 1) + (t - tab.t[i - 1]) * j;
  } else {
    const float f0 = (1.0f - s) * tab.value(i, b) + s * tab.value(i, b + 1);
    j = ((1.0f - s) * tab.value(i + 1, b) + s * tab.value(i + 1, b + 1) - f0) / dt;
    f = f0 + (t - tab.t[i - 1]) * j;
  }
  // With X = t^2, -d ln f/dX is -(df/dt) / (2 t f), j being df/dt. Near t = 0 or f = 0 the
  // quotient would blow up, so 0 is stored instead.
  peak_state.dlog_dx = (std::fabs(t) > 1.0e-5f && f > 1.0e-5f) ? -0.5f * j / (t * f) : 0.0f;
  return f / h;
}

}  // namespace

// x2 must be (delta/H)^2 for the same peak_state, because some codes use x2 and others go back to
// delta. Besides the value, the closed-form codes leave -d ln f/dX in dlog_dx; it is cleared first
// so that no value from an earlier peak survives.
float profile_function_value(int p, int code, float x2, float x_peak) {
  Peak_State& ps = peak_state;
  ps.dlog_dx = 0.0f;
  const int ph = ps.iph;
  const float h = ps.fwhm;
  const float eta = cell(profile_shapes.shape1, ph, p);
  switch (code) {
    // Codes 0 to 3 all fall to half their maximum at x2 = 0.25, that is at delta = H/2: code 1
    // gives 1/(1 + 1) there and code 2 gives 1/1.41421^2. The division by h makes the area 1 in
    // units of delta.
    case 0: ps.dlog_dx = 2.7725887f; return 0.93943727f * std::exp(-2.7725887f * x2) / h;
    case 1: ps.dlog_dx = 4.0f / (1.0f + 4.0f * x2); return 0.63661975f / (1.0f + 4.0f * x2) / h;
    case 2: {
      const float d = 1.0f + 1.6568543f * x2;
      ps.dlog_dx = 3.3137085f / d;
      return 0.81944966f / (d * d) / h;
    }
    case 3: {
      const float d = 1.0f + 2.3496041f * x2;
      ps.dlog_dx = 3.5244062f / d;
      return 0.76642096f / (d * std::sqrt(d)) / h;
    }
    case 4: {
      const float a = ps.wt_a, m = ps.wt_m, dl = ps.split;
      // The outer components are centred at delta = -dl and delta = +dl. The three weights sum to
      // 1, so the total keeps the area of one component.
      const float xp = ((ps.delta + dl) / h) * ((ps.delta + dl) / h);
      const float xm = ((ps.delta - dl) / h) * ((ps.delta - dl) / h);
      const float omega = a * pv(eta, xp) + (1.0f - a - m) * pv(eta, x2) + m * pv(eta, xm);
      if (omega != 0.0f)
        ps.dlog_dx = (a * pv_slope(eta, xp) + (1.0f - a - m) * pv_slope(eta, x2) + m * pv_slope(eta, xm)) / omega;
      return omega / h;
    }
    case 5: {
      const float v = pv(eta, x2);
      if (v != 0.0f) ps.dlog_dx = pv_slope(eta, x2) / v;
      return v / h;
    }
    case 6: {
      const float m = eta;
      const float v = std::pow(2.0f, 1.0f / m);
      const float w4 = 4.0f * (v - 1.0f);
      const float d = 1.0f + w4 * x2;
      // pv7_4mw2 and pv7_norm come from pearson_vii_profile, which must have run for this phase
      // and pattern with the current M. For M = 1 they are 4 and 2/pi, and the result is the
      // Lorentzian of code 1.
      ps.dlog_dx = cell(profile_shapes.pv7_4mw2, ph, p) / d;
      return cell(profile_shapes.pv7_norm, ph, p) / std::pow(d, m) / h;
    }
    case 7:
    case 12: {
      if (!klvr_powderprofiles_finger::prof_val_tables_ready) klvr_powderprofiles_finger::init_prof_val();
      float value = 0.0f;
      klvr_powderprofiles_finger::Prof_Val_Node_View kept;
      // Nodes already prepared for this reflection are used when asymmetry is on and they are
      // available; otherwise prof_val does the full calculation. Both paths put the derivatives in
      // the d_ fields and leave dlog_dx at 0. The width goes in as an argument, so value is not
      // divided by h here.
      if (ps.asym_on && prepared_reflection_nodes(ps.reflection, p, h, ps.sl, ps.dl, ps.x_peak, ps.hps_on, kept)) {
        klvr_powderprofiles_finger::prof_val_eval_view(kept, eta, h, ps.x_point, ps.d_pos, ps.d_fwhm, ps.d_eta, ps.d_sl,
                                                      ps.d_dl, value);
        return value;
      }
      klvr_powderprofiles_finger::prof_val(eta, h, ps.sl, ps.dl, ps.x_point, ps.x_peak, ps.d_pos, ps.d_fwhm, ps.d_eta,
                                           ps.d_sl, ps.d_dl, value, ps.asym_on, ps.hps_on);
      return value;
    }
    case 8: return numerical_value(p, x_peak);
    case 9:
    case 10: {
      float value = 0.0f;
      klvr_tof_profiles::tof_jorgensen_vondreele(ps.delta, ps.tof_alpha, ps.tof_beta, ps.tof_fwhm, ps.tof_eta, value);
      return value;
    }
    case 11: {
      // The side of the peak selects the mixing parameter. At delta = 0 both sides give den = 1,
      // so the two halves join without a step.
      const float eta_side = ps.delta <= 0.0f ? eta : cell(profile_shapes.shape2, ph, p);
      const float eta_l = eta, eta_r = cell(profile_shapes.shape2, ph, p);
      const float l = 1.0f / (1.0f + 4.0f * x2);
      const float g = std::exp(-2.7725887f * x2);
      // n is the sum of the two half-peak areas, each with its own eta and width, which is why
      // there is no division by h. With both etas 0 and equal widths it is 1.064467 H, whose
      // inverse is the 0.939437/H of code 0.
      const float n =
          0.25f * ((1.0126586f * eta_l + 2.128934f) * ps.fwhm + (1.0126586f * eta_r + 2.128934f) * ps.fwhm_right);
      const float den = eta_side * l + (1.0f - eta_side) * g;
      if (std::fabs(den) > 1.0e-6f) ps.dlog_dx = (4.0f * eta_side * l * l + 2.7725887f * (1.0f - eta_side) * g) / den;
      return den / n;
    }
    case 13: {
      float value = 0.0f;
      klvr_tof_profiles::tof_ikeda_carpenter(ps.delta, ps.tof_d, ps.tof_alpha, ps.tof_beta, ps.tof_fwhm, ps.tof_eta,
                                             ps.tof_extra, pattern_parameters.value(9, p), value);
      return value;
    }
    default: stop_warning_box(" Illegal profile function request", 1); return 0.0f;
  }
}

// The exponent varies with position x, which must not be 0. At x = 100 the three coefficients
// count equally; at x = 50 the second counts twice and the third four times.
float pearson_vii_exponent(int phase, int p, float x) {
  auto& pp = phase_pattern_parameters;
  return pp.value(phase, 17, p) + pp.value(phase, 15, p) * 100.0f / x + pp.value(phase, 16, p) * 10000.0f / (x * x);
}

// Returns the message for the first reflection whose M lies outside the limits, or an empty string
// when none does.
std::string pearson_exponent_out_of_range() {
  for (int p = 1; p <= run_dimensions.npatt && p <= limits::npatt; ++p) {
    if (pattern_control.uni(p) != 0 || !refs.allocated() || !irefs.allocated()) continue;
    int nref = 0;
    for (int phase = 1; phase <= run_control.nph && phase <= limits::npht; ++phase)
      nref += reflection_phases.nrefl(phase)(p);
    for (int k = 1; k <= nref; ++k) {
      // The list holds the reflections of all phases together, so the phase is unpacked from each
      // entry. Its range is tested before it is used as an index.
      const int phase = unpack_reflection(irefs(k, p)).phase;
      if (phase < 1 || phase > limits::npht || phase_control.ph_contr(phase)(p) == 0 || phase_npr(phase, p) != 6)
        continue;
      const float x = refs_at(k, 2, p);
      const float m = pearson_vii_exponent(phase, p, x);
      if (m >= pearson_m_low && m <= pearson_m_high) continue;
      return "Pearson VII exponent M =" + rt::fmt("(g14.6)", m) + " of phase" + rt::fmt("(i3)", phase) +
             " in pattern" + rt::fmt("(i3)", p) + " at 2theta" + rt::fmt("(f10.4)", x) + " outside 0.6 .. 1000";
    }
  }
  return {};
}

void pearson_vii_profile(int p) {
  const int ph = peak_state.iph;
  const float m = cell(profile_shapes.shape1, ph, p);
  // Written as a negated range test so that a NaN is refused too. On refusal the stored constants
  // keep their previous values.
  if (!(m >= pearson_m_low && m <= pearson_m_high)) {
    rt::write_record(
        7,
        rt::format_text("(a,f12.5)", rt::OutList(" => Unacceptable M value in calculating Pearson VII function", m)));
    stop_warning_box(" Pearson VII M-value unacceptable!", 1);
    return;
  }
  const Pearson_Tables& tab = pearson_tables();
  // M is split into n whole steps and a remainder u of about 0.6 to 1.6, which the table covers. M
  // = 2.5 gives n = 1, u = 1.5 and j = 46, exactly on a table point.
  const int n = static_cast<int>(m - 0.6f);
  const float u = m - static_cast<float>(n);
  int j = static_cast<int>((u - 0.6f) / 0.02f + 1.0001f);
  // Interpolation reads j + 1, so j may not pass 51.
  if (j > 51) j = 51;
  const float f = (u - 0.58f - 0.02f * static_cast<float>(j)) / 0.02f;
  float b = tab.b(j) + (tab.b(j + 1) - tab.b(j)) * f;
  float a = tab.a(j) + (tab.a(j + 1) - tab.a(j)) * f;
  for (int i = 0; i < n; ++i) {
    const float q = static_cast<float>(i) + u;
    const float qh = q - 0.5f;
    // Climbs back from u to M by B(q + 1) = B(q) q/(q - 1/2). The derivative needs the old b, so a
    // must be updated before b. For M = 2.5 the single step multiplies B(1.5) = 0.8862 by 1.5/1.
    a = a * q / qh - 0.5f * b / (qh * qh);
    b = b * q / qh;
  }
  const float v = std::pow(2.0f, 1.0f / m);
  const float w2 = v - 1.0f;
  const float w = std::sqrt(w2);
  const float ln2 = 0.6931472f;
  cell(profile_shapes.pv7_w, ph, p) = w;
  // This is the derivative of ln w by 1/M, not by M; the factor -1/M^2 is applied where pv7_dlnc
  // is formed.
  cell(profile_shapes.pv7_dlnw, ph, p) = ln2 * v / (2.0f * w2);
  cell(profile_shapes.pv7_c1, ph, p) = 4.0f * ln2 * v / m;
  cell(profile_shapes.pv7_4mw2, ph, p) = 4.0f * m * w2;
  cell(profile_shapes.pv7_dlnc, ph, p) = a / b - (ln2 * v / (2.0f * w2)) / (m * m);
  cell(profile_shapes.pv7_4w2, ph, p) = 4.0f * w2;
  // 1.7724538 is the square root of pi; this constant gives the profile unit area per unit FWHM.
  cell(profile_shapes.pv7_norm, ph, p) = 2.0f * b * w / 1.7724538f;
}

// Derivatives of the code 4 sum before its division by H: selector 1 by eta, 2 by weight a, 3 by
// weight m, 4 by the splitting. Another selector leaves result untouched.
void three_component_derivative(int p, int selector, float& result) {
  const Peak_State& ps = peak_state;
  const float h = ps.fwhm;
  const float eta = cell(profile_shapes.shape1, ps.iph, p);
  const float a = ps.wt_a, m = ps.wt_m;
  const float b = ps.delta / h;
  const float c = b + ps.split / h;
  const float f = b - ps.split / h;
  switch (selector) {
    case 1: result = a * pv_eta(c * c) + (1.0f - a - m) * pv_eta(b * b) + m * pv_eta(f * f); break;
    // Raising a lowers the central weight 1 - a - m by the same amount, hence the subtracted
    // central term; selector 3 works likewise.
    case 2: result = pv(eta, c * c) - pv(eta, b * b); break;
    case 3: result = pv(eta, f * f) - pv(eta, b * b); break;
    case 4: result = 2.0f * (-a * c * pv_slope(eta, c * c) + m * f * pv_slope(eta, f * f)) / h; break;
    default: break;
  }
}

// Both functions are odd in z, so they shift intensity from one side to the other without changing
// the area. z = 0.5 gives fa = 0.7788 and fb = -1.5576.
void asymmetry_functions(float z, float& fa, float& fb) {
  fa = 2.0f * z * std::exp(-z * z);
  fb = fa * (4.0f * z * z - 3.0f);
}

}  // namespace tessaro

namespace tessaro {

// Returns the shared profile state to its defaults, including the Pearson VII constants, so
// pearson_vii_profile must run again before code 6 is evaluated. The Gamma tables stay, as they
// depend on no input.
void reset_profile_state() {
  peak_state = Peak_State{};
  profile_shapes = Profile_Shapes{};
  for (auto& t : numerical_profiles) t = Numerical_Profile{};
  background_flags = Background_Flags{};
  sweep_state = Sweep_State{};
  profile_inputs = Profile_Inputs{};
}

}  // namespace tessaro
