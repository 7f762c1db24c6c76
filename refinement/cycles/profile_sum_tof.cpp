// The time-of-flight point sum: back-to-back exponentials or the moderator
// shape convoluted with a pseudo-Voigt, or the symmetric pseudo-Voigt,
// the calculated intensity and the derivatives of the profile by parameter
// kind, closed by the point tail.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/tables/powder_profiles_finger.h"
#include "library/tables/tof_profiles.h"
#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/profile_sums_tof_ed.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {

int phase_of(std::int32_t word) {
  const int q = word / 134217728;
  return q >= 0 ? q : 8 - q;
}
float pp(int phase, int slot, int p) { return phase_pattern_parameters.value(phase, slot, p); }

using Rules = cycle_rows::Point_Factors;

// Whether a refined parameter takes the derivative by the Lorentzian width
// (lg of the rules below): the Lorentzian slots and the reflection's own
// width, and where the strain broadening is on, the mixing of Gaussian and
// Lorentzian strain (fxi) and, with that mixing not 0, the strain terms
// (fstr). What depends on the phase alone is looked up once for each phase
// that has a reflection at a point, and kept by the thread for the rest of
// the stretch of the sweep, not looked up for every reflection.
bool refined_in(int phase, int p, int n_refined, int first, int last) {
  for (int s = first; s <= last; ++s) {
    const int k = phase_pattern_parameters.number(phase, s, p);
    if (k > 0 && k <= n_refined) return true;
  }
  return false;
}

class Lorentzian_Width_Refined {
 public:
  // The test for pattern p and n_refined parameters at a point of the
  // sweep's stretch (or outside a sweep: then formed afresh at each point).
  static Lorentzian_Width_Refined& at_point(int p, int n_refined) {
    thread_local Lorentzian_Width_Refined kept;
    if (sweep_stretch == 0 || kept.stretch_ != sweep_stretch || kept.p_ != p || kept.n_refined_ != n_refined) {
      kept.stretch_ = sweep_stretch;
      kept.p_ = p;
      kept.n_refined_ = n_refined;
      kept.phases_.fill({});
    }
    return kept;
  }

  // A reflection of the phase, in ring slot s, with its own width's code c
  // (0: none).
  bool operator()(int phase, int c, int s) {
    Phase_Slots& f = phases_[static_cast<std::size_t>(phase)];
    if (!f.known) {
      f.widths = refined_in(phase, p_, n_refined_, 46, 49) || refined_in(phase, p_, n_refined_, 51, 59);
      f.strain_mixing = refined_in(phase, p_, n_refined_, 33, 33);
      f.strain_terms = refined_in(phase, p_, n_refined_, 18, 32);
      f.known = true;
    }
    if (f.widths || (c != 0 && refined_in(phase, p_, n_refined_, c + 1, c + 1))) return true;
    if (!f.strain_mixing && !f.strain_terms) return false;
    return hss(s) >= 1.0e-10f && (f.strain_mixing || (pp(phase, 33, p_) != 0.0f && f.strain_terms));
  }

 private:
  struct Phase_Slots {
    bool known = false, widths = false, strain_mixing = false, strain_terms = false;
  };
  std::uint64_t stretch_ = 0;
  int p_ = 0, n_refined_ = 0;
  std::array<Phase_Slots, limits::npht + 1> phases_{};
};

}  // namespace

void profile_sum_tof(int& i, int p, float x) {
  namespace tof = klvr_tof_profiles;
  Peak_State& ps = peak_state;
  const int n_refined = run_control.nref_par;
  for (int j = 1; j <= n_refined; ++j) deriv(j) = 0.0f;
  ps.x_point = x;
  float yc = 0.0f;
  const int first = sweep_state.sweep_first(p);
  const int last = sweep_state.sweep_last(p);
  const bool derivatives = std::abs(pattern_control.job(p)) <= 1 && n_refined > 0;
  const int ring = derivative_ring_slots();
  // The resolution file's zero comes in through d2_zero.
  const float zero = pattern_parameters.value(1, p);
  const float d2_total_p = d2_total(p), d2_zero_p = d2_zero(p);
  const float tof_2theta = pattern_parameters.value(9, p);
  const auto refined = [n_refined](int k) { return k > 0 && k <= n_refined; };
  const bool cross_over_refined = refined(pattern_parameters.number(7, p)) || refined(pattern_parameters.number(8, p));
  Lorentzian_Width_Refined& lorentzian_width_refined = Lorentzian_Width_Refined::at_point(p, n_refined);
  for (int k = (first == 0 ? 1 : first); first != 0 && k <= last; ++k) {
    const int phase = phase_of(irefs(k, p));
    if (phase < 1 || phase > limits::npht) continue;
    ps.iph = phase;
    const int s = ring_slot(k, ring);
    const int c = (spec_ref(k, p) & 1) != 0 ? icod(k, p) : 0;
    const int n = phase_npr(phase, p);
    if (n != 7 && n != 9 && n != 10 && n != 13) continue;  // no time-of-flight shape: nothing added
    const float tk = refs_at(k, 2, p), h = refs_at(k, 1, p), d = refs_at(k, 4, p);
    const float alpha = refs_at(k, 5, p), beta = refs_at(k, 6, p);
    const float var = halfg(k, p), gamma = halfl(k, p), eta = gam(k, p);
    const bool lorentz = tof::tof_takes_lorentzian(gamma);
    // At HL = 0 the profile is the Gaussian one, but a width refined from
    // there takes the derivatives' limit from HL > 0: the Lorentzian part
    // is formed at eta = 0, which leaves the value and the other
    // derivatives as they are and gives the mixing's derivative.
    const bool from_zero = derivatives && !lorentz && gamma == 0.0f && lorentzian_width_refined(phase, c, s);
    tof::tof_lorentzian_on = lorentz || from_zero;

    float dh_dhg = 1.0f, dh_dg = 0.0f, deta_dh = 0.0f, deta_dg = 0.0f;
    if (derivatives && (lorentz || from_zero)) {
      const float hg = std::sqrt(5.5451775f * var);
      const float r = gamma / h;
      const float h4 = h * h * h * h;
      const float g2 = gamma * gamma, g3 = g2 * gamma, g4 = g3 * gamma;
      const float hg2 = hg * hg, hg3 = hg2 * hg, hg4 = hg3 * hg;
      dh_dhg = 0.2f *
               (5.0f * hg4 + 4.0f * 2.69269f * hg3 * gamma + 3.0f * 2.42843f * hg2 * g2 + 2.0f * 4.47163f * hg * g3 +
                0.07842f * g4) /
               h4;
      dh_dg = 0.2f *
              (2.69269f * hg4 + 2.0f * 2.42843f * hg3 * gamma + 3.0f * 4.47163f * hg2 * g2 + 4.0f * 0.07842f * hg * g3 +
               5.0f * g4) /
              h4;
      const float e = 1.36603f - 2.0f * 0.47719f * r + 3.0f * 0.11116f * r * r;
      deta_dh = -e * r / h;
      deta_dg = (1.0f - r * dh_dg) * e / h;
    }

    tof::Tof_Derivatives_Type b{};
    float v = 0.0f;
    const float tp = zero + d2_zero_p + tk + d2_total_p * d * d;
    float kappa = 0.0f;
    switch (n) {
      case 10: tof::tof_jorgensen_vondreele(x - tk, alpha, beta, h, eta, v, &b); break;
      case 9: tof::tof_jorgensen_vondreele(x - tp, alpha, beta, h, eta, v, &b); break;
      case 13:
        kappa = pp(phase, 37, p);
        tof::tof_ikeda_carpenter(x - tp, d, alpha, beta, h, eta, kappa, tof_2theta, v, &b);
        break;
      case 7: {
        namespace pf = klvr_powderprofiles_finger;
        if (!pf::prof_val_tables_ready) pf::init_prof_val();
        float dpos = 0.0f, dfwhm = 0.0f, deta = 0.0f, ds = 0.0f, dd = 0.0f;
        pf::prof_val(eta, h, 0.0f, 0.0f, x, tp, dpos, dfwhm, deta, ds, dd, v, false, false);
        b.d_alpha = ds;
        b.d_beta = dd;
        b.d_dt = dpos;
        b.d_fwhm = dfwhm;
        b.d_eta = deta;
        break;
      }
      default: break;
    }
    const float ck = pp(phase, 1, p) * refs_at(k, 3, p) * v;
    yc += ff(k, p) * corr(k, p) * ck;
    if (!derivatives) continue;

    float la = 0.0f, lb = 0.0f, pt = 0.0f, kk = 0.0f, sg = 0.0f, lg = 0.0f, fstr = 0.0f, fxi = 0.0f;
    // The profile's factors are taken relative to vn, its value; from HL =
    // 0 out in the tails, where the Gaussian is gone and the Lorentzian
    // part still reaches, relative to that part (v + d_eta at eta = 0),
    // the intensity's own factor then v / vn.
    const float v_lorentz = v + b.d_eta;
    const bool tail_from_zero = from_zero && !(v > 1.0e-10f) && v_lorentz > 1.0e-10f;
    const float vn = tail_from_zero ? v_lorentz : v;
    if (vn > 1.0e-10f) {
      la = b.d_alpha / vn;
      lb = b.d_beta / vn;
      pt = b.d_dt / vn;
      kk = n == 13 ? b.d_kappa / vn : 0.0f;
      const float l5 = b.d_fwhm / vn, l6 = b.d_eta / vn;
      const float sigma = std::sqrt(var);
      sg = (1.17741f / sigma) * dh_dhg * (deta_dh * l6 + l5);
      lg = l6 * deta_dg + l5 * dh_dg;
      const float hs = hss(s);
      if (hs >= 1.0e-10f) {
        const float xi = pp(phase, 33, p);
        const float hs0 = hs / 2.35482f;
        fstr = xi * 2.7725887f * lg / hs + sg * (1.0f - xi) * (1.0f - xi) * d;
        fxi = hs * lg - 2.0f * (1.0f - xi) * sg * hs0 * hs0 * d;
      }
    }
    Rules r(phase, p, n_refined, s);
    r.reset(tail_from_zero ? v / vn : 1.0f);
    // From the least specific rule to the first of the list.
    r.slots(6, 11, pt);
    const int nvk = std::min(std::abs(phase_control.nvk(phase)), limits::n_eq);
    for (int m = 1; m <= nvk; ++m)
      for (int cc = 1; cc <= 3; ++cc) r.number(propagation_vectors.number(cc, m, phase), pt);
    if (shift_model(phase) != 0) r.slots(64, 84, pt);
    if (n == 10) {
      r.slot(60, la);
      r.slot(62, la);
      r.slot(61, lb);
      r.slot(63, lb);
      for (int g = 4; g <= 6; ++g) r.global(g, pt);
      // Xcross and Wcross: the derivative of the peak by the blend n of
      // the two branches (their rows hold dn by each), through its
      // position, alpha and beta.
      if (cross_over_refined) {
        const Tof_Cross_Over_Branches bn = tof_cross_over_branches(phase, p, d);
        const float by_n = -pt * (bn.tof_e - bn.tof_t) - la * alpha * alpha * (bn.alpha_e - bn.alpha_t) -
                           lb * beta * beta * (bn.beta_e - bn.beta_t);
        r.global(7, by_n);
        r.global(8, by_n);
      }
    }
    for (int g = 1; g <= 3; ++g) r.global(g, pt);
    r.slots(38, 40, pt);
    r.slot(14, la);
    r.slot(36, la);
    r.slot(35, lb);
    r.slot(37, n == 13 ? kk : lb);
    r.slots(18, 32, fstr);
    r.slot(34, sg);
    r.slots(46, 49, lg);
    r.slot(33, fxi);
    r.slots(51, 59, lg);
    if (c != 0) {
      r.slot(c, sg);
      r.slot(c + 1, lg);
      r.slot(c + 2, pt);
    }
    r.slots(3, 5, sg);
    r.apply(tail_from_zero ? pp(phase, 1, p) * refs_at(k, 3, p) * vn : ck);
  }
  point_tail(i, p, x, yc, sweep_cursor());
}

}  // namespace tessaro
