/*
 * Evaluates two peak models, pseudo-Voigt peaks at constant wavelength and time-of-flight peaks,
 * as a linear background plus a sum of peaks, with derivatives on request. The call for point 1
 * rebuilds the full parameter vector and stores each peak's derived values; calls for other points
 * reuse them, so each sweep with new parameters must start at point 1. Derivatives gather in a
 * full list and are then packed down to the free parameters. The sub-profile functions reuse the
 * last prepared state. Both models share the vector but keep their own prepared peaks, so a change
 * of model also needs a call for point 1.
 */
#include "library/profile_fit/peak_fit_models.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/tables/powder_profiles_finger.h"
#include "library/tables/tof_profiles.h"

namespace klvr_profile_fit {

namespace {

namespace pf = klvr_powderprofiles_finger;
namespace tp = klvr_tof_profiles;

// The full parameter vector P(1..np) from the fixed values and the free
// ones, and the derivative list D(1..np); element j is [j - 1].
std::vector<float> full_p, full_d;

// Walks the refinement codes and takes the next free value wherever the code is not zero: codes 0,
// 1, 0, 1 put a(1) into P(2) and a(2) into P(4).
void rebuild_full(rt::View1<const float> a) {
  const int np = fitparams.n_par;
  full_p.assign(static_cast<std::size_t>(np), 0.0f);
  full_d.assign(static_cast<std::size_t>(np), 0.0f);
  int n = 0;
  for (int j = 0; j < np; ++j) full_p[j] = fitparams.refine_code[j] == 0 ? fitparams.value[j] : a(++n);
}

// Must walk the codes just as rebuild_full does: der(n) then belongs to the same parameter as
// a(n).
void pack_der(rt::View1<float> der) {
  int n = 0;
  for (int j = 0; j < fitparams.n_par; ++j)
    if (fitparams.refine_code[j] != 0) der(++n) = full_d[j];
}

// Background interval k (1-based) holding x, else the first, and the
// fraction f along it.
void background_interval(float x, int& k, float& f) {
  // With knots at 10, 20 and 30, x = 25 gives k = 2 and f = 0.5. An x outside all intervals keeps
  // k = 1 with f below 0 or above 1, which extends the first line.
  k = 1;
  for (int m = 1; m <= fit_nbkg - 1; ++m)
    if (fit_bx[m - 1] <= x && x <= fit_bx[m]) {
      k = m;
      break;
    }
  const float width = fit_bx[k] - fit_bx[k - 1];
  f = width != 0.0f ? (x - fit_bx[k - 1]) / width : 0.0f;
}

void blank_names() {
  for (auto& name : fitparams.par_name) name = " ";
}

void put_name(int j, const std::string& text) { fitparams.par_name[j - 1] = text; }

}  // namespace

// Number of the first interval whose two knots coincide, counted from 1, or 0 when there is none.
// On such an interval background_interval sets f to 0, so the right-hand knot has no influence.
int zero_width_background_interval() {
  for (int k = 1; k <= fit_nbkg - 1; ++k)
    if (fit_bx[k - 1] == fit_bx[k]) return k;
  return 0;
}

namespace cw_diffraction_pv {

namespace {

// Half the usual factor, as it takes 2theta in degrees straight to theta in radians: 60 becomes
// 0.5236.
constexpr float to_rad = 0.5f / 57.29578f;

// One component's width and mixing at 2theta t2 (degrees) and their
// partial derivatives.
struct Width {
  float h = 0, eta = 0, dh_du = 0, dh_dv = 0, dh_dw = 0, dh_dz = 0, deta_dx = 0;
};

// With t = tan(theta), the width is sqrt(U t^2 + V t + W) + Z / cos(theta) + shift, and the mixing
// is Eta0 + X 2theta + shift. The vector p supplies U, V, W and Z at 3 to 6, Eta0 at 7 and X at 8.
Width component_width(float t2, float shift_h, float shift_eta, const std::vector<float>& p) {
  const float th = t2 * to_rad;
  const float t = std::tan(th), c = std::cos(th);
  const float u = p[3], v = p[4], w = p[5], z = p[6];
  // An argument below zero (a step to unsuitable U, V, W) gives no
  // Caglioti width instead of a NaN: the step then fails on its chi2. A
  // zero argument is no Caglioti term at all: the width is Z and the shift.
  const float s = std::sqrt(std::max((u * t + v) * t + w, 0.0f));
  Width r;
  r.eta = p[7] + p[8] * t2 + shift_eta;
  r.h = s + z / c + shift_h;
  // The derivatives divide by the root; near zero they would grow without bound, so they keep
  // their initial 0.
  if (s > 0.0001f) {
    r.dh_du = t * t / (2.0f * s);
    r.dh_dv = t / (2.0f * s);
    r.dh_dw = 1.0f / (2.0f * s);
  }
  // At a Z of 1.0e-6 or less the derivative is 0, so the fit sees no slope along Z there.
  r.dh_dz = z <= 1.0e-6f ? 0.0f : 1.0f / c;
  r.deta_dx = t2;
  return r;
}

// What one peak needs at every x: the intensities i1 and i2 of its two components, their widths,
// the second component's position and the derivative of that position by the first one's.
struct Peak_Prep {
  float i1, i2;
  Width k1, k2;
  float pos2, dpos2;
};
std::vector<Peak_Prep> prep;
float q_ratio = 1.0f;
bool prepared = false;

}  // namespace

// The names fix the layout that the sums index: nine shared parameters, the background values from
// 10 on, then four per peak. With two background values, peak 1 takes 12 to 15 and peak 2 starts
// at 16.
void set_nampar(int nbkg, int npeaks) {
  blank_names();
  static const char* const global[] = {"Ka2/Ka1-ratio", "Asym-1(S_L)", "Asym-2(D_L)", "U-Caglioti", "V-Caglioti",
                                       "W-Caglioti",    "Z-parameter", "Eta0-PV",     "X-PV"};
  for (int j = 1; j <= 9; ++j) put_name(j, global[j - 1]);
  for (int k = 1; k <= nbkg; ++k) put_name(9 + k, "background_" + std::to_string(k));
  for (int m = 1; m <= npeaks; ++m) {
    const int j = nbkg + 10 + 4 * (m - 1);
    const std::string n = std::to_string(m);
    put_name(j, "Bragg_Pos_" + n);
    put_name(j + 1, "Intensity_" + n);
    put_name(j + 2, "Shf_Gamma_" + n);
    put_name(j + 3, "Shf_EtaPV_" + n);
  }
}

// Returns the first peak, counted from 1, at which U, V and W give a negative squared width at
// either component's angle, or 0. It reads the values in fitparams, not those of a running fit,
// and so needs no prepared state.
int negative_caglioti_peak(int npeaks) {
  const float u = fitparams.value[3], v = fitparams.value[4], w = fitparams.value[5];
  const float r = wave_ratio;
  for (int m = 1; m <= npeaks; ++m) {
    const float th = fitparams.value[fit_nbkg + 9 + 4 * (m - 1)] * to_rad;
    // Keeps the arcsine defined where the longer wavelength has no reflection angle.
    const float s2 = std::clamp(r * std::sin(th), -1.0f, 1.0f);
    for (float t : {std::tan(th), std::tan(std::asin(s2))})
      if ((u * t + v) * t + w < 0.0f) return m;
  }
  return 0;
}

void sum_pv_peaks(int32_t i, float x, float& ycalc, rt::View1<const float> a, std::optional<rt::View1<float>> der) {
  const int nbkg = fit_nbkg;
  const int j0 = nbkg + 10;
  // The peak count follows from the layout: 21 parameters with 4 background values leave 8, hence
  // 2 peaks.
  const int npeaks = (fitparams.n_par - nbkg - 9) / 4;
  if (i == 1 || !prepared) {
    rebuild_full(a);
    const std::vector<float>& p = full_p;
    // Divides the intensity between the components so that both add up to the refined value: a
    // ratio of 0.5 gives the first 2/3 and the second 1/3.
    q_ratio = 1.0f / (1.0f + p[0]);
    prep.resize(static_cast<std::size_t>(npeaks));
    for (int k = 0; k < npeaks; ++k) {
      const int j = j0 + 4 * k - 1;  // 0-based index of the position
      Peak_Prep& pk = prep[k];
      pk.i1 = p[j + 1] * q_ratio;
      pk.k1 = component_width(p[j], p[j + 2], p[j + 3], p);
      // The K-alpha2 position in double, rounded once: single-precision
      // sine and arcsine would move it by up to an ulp of 2theta.
      const double th = static_cast<double>(p[j]) * (0.5 / 57.29577951308232);
      const double sin2 = static_cast<double>(wave_ratio) * std::sin(th);
      pk.pos2 = static_cast<float>(114.59155902616465 * std::asin(sin2));
      // Moving the first position by a small amount moves the second by ratio cos(theta1) /
      // cos(theta2) times as much; the root is cos(theta2).
      pk.dpos2 = static_cast<float>(wave_ratio * std::cos(th) / std::sqrt(1.0 - sin2 * sin2));
      pk.i2 = pk.i1 * p[0];
      pk.k2 = component_width(pk.pos2, p[j + 2], p[j + 3], p);
      // Only these per-peak arrays have a fixed size; peaks beyond it still count in the sum.
      if (k < max_model_peaks) {
        fwhm1[k] = pk.k1.h;
        eta1[k] = pk.k1.eta;
        der_u[k] = pk.k1.dh_du;
        der_v[k] = pk.k1.dh_dv;
        der_w[k] = pk.k1.dh_dw;
        der_z[k] = pk.k1.dh_dz;
        der_x[k] = pk.k1.deta_dx;
      }
    }
    prepared = true;
  }
  const std::vector<float>& p = full_p;
  std::vector<float>& d = full_d;
  const bool want = der.has_value();
  // The peak terms are added up, so what the last point left has to be cleared first.
  if (want) std::fill(d.begin(), d.end(), 0.0f);
  if (use_asym && !pf::prof_val_tables_ready) pf::init_prof_val();

  int kb = 1;
  float f = 0;
  background_interval(x, kb, f);
  // Background value k sits at index 8 + k, so kb and kb + 1 are the two ends of the line.
  const float b = p[8 + kb] + f * (p[9 + kb] - p[8 + kb]);
  const float sl = p[1], dl = p[2];
  float sum = 0.0f, sum_i1_v2 = 0.0f;
  float s_sl = 0, s_dl = 0, s_u = 0, s_v = 0, s_w = 0, s_z = 0, s_eta0 = 0, s_x = 0;
  for (int k = 0; k < npeaks; ++k) {
    const Peak_Prep& pk = prep[k];
    const int j = j0 + 4 * k - 1;
    float dpos, dh, deta, dsl, ddl, v;
    // The sums of a component: its derivative terms through the globals.
    const auto globals = [&](const Width& w, float ii, float pos) {
      const float gh = ii * dh, ge = ii * deta;
      s_sl += ii * dsl;
      s_dl += ii * ddl;
      s_u += w.dh_du * gh;
      s_v += w.dh_dv * gh;
      s_w += w.dh_dw * gh;
      s_z += w.dh_dz * gh;
      s_eta0 += ge;
      s_x += pos * ge;
    };
    // The peak is cut off 40 full widths from its position, which spares the profile call for
    // distant points.
    if (std::fabs(2.0f * (x - p[j]) / pk.k1.h) < 80.0f) {
      pf::prof_val(std::max(pk.k1.eta, 1.0e-6f), pk.k1.h, sl, dl, x, p[j], dpos, dh, deta, dsl, ddl, v, use_asym,
                   use_hps);
      sum += pk.i1 * v;
      if (want) {
        d[j] += pk.i1 * dpos;
        // The refined intensity reaches this component as i1 = intensity q_ratio, hence the
        // factor.
        d[j + 1] += q_ratio * v;
        d[j + 2] += pk.i1 * dh;
        d[j + 3] += pk.i1 * deta;
        globals(pk.k1, pk.i1, p[j]);
      }
    }
    if (doublet() && std::fabs(2.0f * (x - pk.pos2) / pk.k2.h) <= 80.0f) {
      pf::prof_val(pk.k2.eta, pk.k2.h, sl, dl, x, pk.pos2, dpos, dh, deta, dsl, ddl, v, use_asym, use_hps);
      sum += pk.i2 * v;
      if (want) {
        // The second component has no position of its own: its slope passes to the first position
        // through dpos2.
        d[j] += pk.i2 * dpos * pk.dpos2;
        d[j + 1] += q_ratio * p[0] * v;
        d[j + 2] += pk.i2 * dh;
        d[j + 3] += pk.i2 * deta;
        globals(pk.k2, pk.i2, pk.pos2);
        // d(I1 R v')/dR at fixed I1 is I1 v': summed directly, so that a
        // ratio of 0 keeps a finite derivative.
        sum_i1_v2 += pk.i1 * v;
      }
    }
  }
  ycalc = b + sum;
  if (!want) return;
  d[8 + kb] = 1.0f - f;
  d[9 + kb] = f;
  // The ratio R acts twice, directly on the second component and through q = 1 / (1 + R) on both.
  // As dq/dR = -q^2, the second part is -q times the whole peak sum.
  d[0] = sum_i1_v2 - q_ratio * (ycalc - b);
  d[1] = s_sl;
  d[2] = s_dl;
  d[3] = s_u;
  d[4] = s_v;
  d[5] = s_w;
  d[6] = s_z;
  d[7] = s_eta0;
  d[8] = s_x;
  pack_der(*der);
}

// Writes the background plus one single peak into each column of sub, from the state left by the
// last sum_pv_peaks. Without such a state it returns and leaves sub as it was, as it does for
// columns beyond the prepared peaks.
void cwl_sub_profile(int n, rt::View1<const float> x, int npeaks, rt::View2<float> sub) {
  const std::vector<float>& p = full_p;
  if (!prepared || p.empty()) return;
  const int j0 = fit_nbkg + 10;
  const int used = std::min<int>(npeaks, static_cast<int>(prep.size()));
  float dpos, dh, deta, dsl, ddl, v;
  for (int i = 1; i <= n; ++i) {
    int kb = 1;
    float f = 0;
    background_interval(x(i), kb, f);
    const float b = p[8 + kb] + f * (p[9 + kb] - p[8 + kb]);
    for (int k = 0; k < used; ++k) {
      const Peak_Prep& pk = prep[k];
      const float pos = p[j0 + 4 * k - 1];
      float s = b;
      // The reach is shorter than in the sum: 12.5 full widths, beyond which the column shows the
      // background alone.
      if (std::fabs(2.0f * (x(i) - pos) / pk.k1.h) < 25.0f) {
        pf::prof_val(std::max(pk.k1.eta, 1.0e-6f), pk.k1.h, p[1], p[2], x(i), pos, dpos, dh, deta, dsl, ddl, v,
                     use_asym, use_hps);
        s += pk.i1 * v;
      }
      if (doublet() && std::fabs(2.0f * (x(i) - pk.pos2) / pk.k2.h) < 25.0f) {
        pf::prof_val(pk.k2.eta, pk.k2.h, p[1], p[2], x(i), pk.pos2, dpos, dh, deta, dsl, ddl, v, use_asym, use_hps);
        s += pk.i2 * v;
      }
      sub(i, k + 1) = s;
    }
  }
}

}  // namespace cw_diffraction_pv

namespace tof_diffraction {

namespace {

// sigma2 is the variance before the peak's own shift; ds2, ds1 and ds0 are its derivatives by the
// three shared Sig parameters, and dpos the one by the position.
struct Peak_Prep {
  float intensity, sigma2, ds2, ds1, ds0, dpos;
};
std::vector<Peak_Prep> prep;
bool prepared = false;

}  // namespace

// Six shared parameters, then the background values from 7 on, then six per peak: with three
// background values, peak 1 takes 10 to 15 and peak 2 starts at 16.
void set_nampar(int nbkg, int npeaks) {
  blank_names();
  static const char* const global[] = {"Global-alpha", "Global-beta",  "Global-Sig-2",
                                       "Global-Sig-1", "Global-Sig-0", "Global-eta"};
  for (int j = 1; j <= 6; ++j) put_name(j, global[j - 1]);
  for (int k = 1; k <= nbkg; ++k) put_name(6 + k, "background_" + std::to_string(k));
  for (int m = 1; m <= npeaks; ++m) {
    const int j = nbkg + 7 + 6 * (m - 1);
    const std::string n = std::to_string(m);
    put_name(j, "TOF___Pos_" + n);
    put_name(j + 1, "Intensity_" + n);
    put_name(j + 2, "Shf_Sigma_" + n);
    put_name(j + 3, "Shf_Alpha_" + n);
    put_name(j + 4, "Shf__Beta_" + n);
    put_name(j + 5, "Shf___Eta_" + n);
  }
}

namespace {

// Peak k's (from 0) normalised profile at x from the prepared values and
// its variance with the shift; false beyond its reach, 15 (ln 4 / alpha +
// H) before the position and 15 (ln 4 / beta + H) after it.
bool peak_profile(int k, float x, float& v, float& s2, tp::Tof_Derivatives_Type* td) {
  const std::vector<float>& p = full_p;
  const int j = fit_nbkg + 6 + 6 * k;
  const float dt = x - p[j];
  const float alpha = p[0] + p[j + 3], beta = p[1] + p[j + 4];
  s2 = prep[k].sigma2 + p[j + 2];
  // The variance turns into a full width at half maximum. The absolute value keeps the root real
  // when a negative shift outweighs the variance; the caller corrects the sign of the derivative.
  const float hg = 2.35482f * std::sqrt(std::fabs(s2));
  const float lam = dt > 0.0f ? beta : alpha;
  // The decay constant is that of the side x lies on. With alpha = 0.1 and a width of 6, the reach
  // before the position is 15 (13.86 + 6), about 298. The negated test also turns away a NaN.
  if (!(std::fabs(dt) <= 15.0f * (1.3862944f / lam + hg))) return false;
  tp::tof_jorgensen_vondreele(dt, alpha, beta, hg, p[5] + p[j + 5], v, td);
  return true;
}

}  // namespace

void sum_jorgensen_vondreele_peaks(int32_t i, float x, float& ycalc, rt::View1<const float> a,
                                   std::optional<rt::View1<float>> der) {
  const int nbkg = fit_nbkg;
  const int j0 = nbkg + 7;
  const int npeaks = (fitparams.n_par - nbkg - 6) / 6;
  const bool want = der.has_value();
  if (i == 1 || !prepared) {
    // Decided anew at each preparation: the Lorentzian part is on as soon as the shared eta or one
    // peak's shift is nonzero or refined, and then for all peaks. A refined eta of 0 needs it too,
    // for its derivative.
    tp::tof_lorentzian_on = std::fabs(fitparams.value[5]) > 1.0e-5f || fitparams.refine_code[5] == 1;
    rebuild_full(a);
    const std::vector<float>& p = full_p;
    prep.resize(static_cast<std::size_t>(npeaks));
    for (int k = 0; k < npeaks; ++k) {
      const int j = j0 + 6 * k - 1;
      Peak_Prep& pk = prep[k];
      pk.intensity = p[j + 1];
      if (std::fabs(p[j + 5]) > 1.0e-5f || fitparams.refine_code[j + 5] == 1) tp::tof_lorentzian_on = true;
      const float dd = p[j] / dtt1, d2 = dd * dd;
      // With d = position / dtt1, the variance is Sig-2 d^4 + Sig-1 d^2 + Sig-0: values 0, 4 and 1
      // at d = 2 give 17.
      pk.sigma2 = (p[2] * d2 + p[3]) * d2 + p[4];
      // At a variance this small or negative, the shared Sig parameters and the position get no
      // derivative through the width.
      const bool flat = pk.sigma2 <= 0.0001f;
      pk.ds2 = flat ? 0.0f : d2 * d2;
      pk.ds1 = flat ? 0.0f : d2;
      pk.ds0 = flat ? 0.0f : 1.0f;
      // The variance follows the position through d: its derivative joins
      // that of the position.
      pk.dpos = flat ? 0.0f : (4.0f * p[2] * d2 + 2.0f * p[3]) * dd / dtt1;
    }
    prepared = true;
  }
  const std::vector<float>& p = full_p;
  std::vector<float>& d = full_d;
  if (want) std::fill(d.begin(), d.end(), 0.0f);
  int kb = 1;
  float f = 0;
  background_interval(x, kb, f);
  const float b = p[5 + kb] + f * (p[6 + kb] - p[5 + kb]);
  float sum = 0.0f;
  tp::Tof_Derivatives_Type td;
  for (int k = 0; k < npeaks; ++k) {
    const Peak_Prep& pk = prep[k];
    const int j = j0 + 6 * k - 1;
    float v = 0.0f, s2 = 0.0f;
    // A peak out of reach adds nothing to the sum or the derivatives; td is then not filled and
    // must not be read.
    if (!peak_profile(k, x, v, s2, want ? &td : nullptr)) continue;
    sum += pk.intensity * v;
    if (!want) continue;
    const float ii = pk.intensity;
    // The width follows |sigma^2 + shift|: its derivative takes the sign.
    const float dv_ds2 = s2 < 0.0f ? -td.d_sigma2 : td.d_sigma2;
    d[0] += ii * td.d_alpha;
    d[1] += ii * td.d_beta;
    d[2] += pk.ds2 * ii * dv_ds2;
    d[3] += pk.ds1 * ii * dv_ds2;
    d[4] += pk.ds0 * ii * dv_ds2;
    d[5] += ii * td.d_eta;
    // The profile depends on x minus the position, so the slope by the position carries the
    // opposite sign of d_dt.
    d[j] += pk.dpos * ii * dv_ds2 - ii * td.d_dt;
    d[j + 1] += v;
    d[j + 2] += ii * dv_ds2;
    d[j + 3] += ii * td.d_alpha;
    d[j + 4] += ii * td.d_beta;
    d[j + 5] += ii * td.d_eta;
  }
  ycalc = b + sum;
  if (!want) return;
  // The background ends get their weights: f = 0.25 gives the left value 0.75 and the right one
  // 0.25.
  d[5 + kb] = 1.0f - f;
  d[6 + kb] = f;
  pack_der(*der);
}

// The single peaks of the last prepared model: sub(i, j) the background at
// x(i) plus peak j's profile.
void tof_sub_profile_jorgensen_vondreele(int n, rt::View1<const float> x, int npeaks, rt::View2<float> sub) {
  const std::vector<float>& p = full_p;
  if (!prepared || p.empty()) return;
  // Only peaks that were prepared are drawn; further columns of sub stay untouched.
  const int used = std::min<int>(npeaks, static_cast<int>(prep.size()));
  for (int i = 1; i <= n; ++i) {
    int kb = 1;
    float f = 0;
    background_interval(x(i), kb, f);
    const float b = p[5 + kb] + f * (p[6 + kb] - p[5 + kb]);
    for (int k = 0; k < used; ++k) {
      float v = 0.0f, s2 = 0.0f;
      sub(i, k + 1) = b + (peak_profile(k, x(i), v, s2, nullptr) ? prep[k].intensity * v : 0.0f);
    }
  }
}

}  // namespace tof_diffraction

}  // namespace klvr_profile_fit
