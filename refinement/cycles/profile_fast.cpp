// The fast profile path of constant-wavelength patterns whose phases are
// all nuclear and of one radiation kind (calculation modes 1 and 5):
// reflections prepared with the plain Caglioti widths and the nuclear
// kernel, points summed for the pseudo-Voigt (code 5), the
// Thompson-Cox-Hastings shape with axial divergence (code 7) and the
// pseudo-Voigt with axial divergence (code 12).
//
// Code 7 takes its width, position and mixing derivatives from the
// axial-divergence profile itself, as the pseudo-Voigt path does: the
// plain pseudo-Voigt ratio does not describe that shape, and a zero ratio
// would leave the zero, displacement, wavelength and cell rows without a
// derivative.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/profile_paths.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/structure_factors.h"

namespace tessaro {

namespace {

constexpr std::size_t ix(int i) { return static_cast<std::size_t>(i - 1); }
constexpr float rad = 0.017453292f;

int phase_of(std::int32_t word) {
  const int q = word / 134217728;
  return q >= 0 ? q : 8 - q;
}
float pp(int phase, int slot, int p) { return phase_pattern_parameters.value(phase, slot, p); }

using cycle_rows::Row;

void negative_width_line(const char* text, float two_theta, int phase, const char* tail) {
  rt::write_formatted(7, "(a,f8.3,a,i4,a)", rt::OutList(text, two_theta, " for phase no. ", phase, tail));
}

}  // namespace

float nuclear_intensity_simple(int p, int k, int phase, const rt::Vec3<float>& h, float ss) {
  // The fast nuclear kernel: isotropic and anisotropic displacements, f and
  // f'' of the species, the Friedel average unless the list is of single
  // reflections, and the atom derivatives of the squared modulus.
  constexpr float two_pi = 6.2831855f;
  const auto kph = ix(phase), kp = ix(p);
  const int nsym = phase_control.nsym(kph + 1), nat = std::max(phase_control.nat(kph + 1), 0);
  const bool acentric = phase_control.cen(kph + 1) == 1;
  const int offset = atoms_before(phase);
  const float c_amp = sf::centring_amplitude<float>(phase);
  const float c_sq = static_cast<float>(sf::centring_square(phase));
  const bool gate =
      run_control.nref_par > 0 && std::abs(run_control.cry) != 2 && nat > 0 && !phase_atoms_fixed(kph + 1);

  static sf::Phase_Operators<float> ops;
  sf::load_phase_operators<float>(phase, nsym, ops);
  std::array<rt::Vec3<float>, phase_limits::operators> hs{};
  std::array<float, phase_limits::operators> tau{};
  for (int s = 0; s < ops.count; ++s) {
    const auto q = static_cast<std::size_t>(s);
    sf::rotate_row(h, ops.rotation[q], hs[q]);
    const rt::Vec3<float>& t = ops.translation[q];
    tau[q] = h(1) * t(1) + h(2) * t(2) + h(3) * t(3);
  }

  // Per atom: g, f, f'' and the sums Aj, Bj with their partial derivatives
  // (0-2 the coordinates, 3-8 the betas).
  struct Atom_Sums {
    float g = 0.0f, f = 0.0f, fpp = 0.0f, tiso = 0.0f, aj = 0.0f, bj = 0.0f;
    bool betas = false;
    std::array<float, 9> da{}, db{};
  };
  static std::vector<Atom_Sums> atoms;
  if (static_cast<int>(atoms.size()) < nat) atoms.resize(static_cast<std::size_t>(nat));
  float ar = 0.0f, ai = 0.0f, br = 0.0f, bi = 0.0f;
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    Atom_Sums& at = atoms[ix(j)];
    at = Atom_Sums{};
    at.tiso = std::exp(-ss * sf::atom_value<float>(a, slots::atom_biso));
    sf::species_scattering_factor<float>(p, phase, scattering_tables.nuclear(a, p), ss, at.f, at.fpp);
    at.g = sf::atom_value<float>(a, slots::atom_occ) * at.tiso;
    at.betas = atom_texts.n_t[ix(a)] >= 2;
    const rt::Vec3<float> x(sf::atom_value<float>(a, 1), sf::atom_value<float>(a, 2), sf::atom_value<float>(a, 3));
    std::array<float, 6> beta{};
    if (at.betas)
      for (int q = 0; q < 6; ++q) beta[static_cast<std::size_t>(q)] = sf::atom_value<float>(a, slots::atom_beta11 + q);
    for (int s = 0; s < ops.count; ++s) {
      const rt::Vec3<float>& hv = hs[static_cast<std::size_t>(s)];
      const float phi = two_pi * (hv(1) * x(1) + hv(2) * x(2) + hv(3) * x(3) + tau[static_cast<std::size_t>(s)]);
      const std::array<float, 6> quad = {hv(1) * hv(1),        hv(2) * hv(2),        hv(3) * hv(3),
                                         2.0f * hv(1) * hv(2), 2.0f * hv(1) * hv(3), 2.0f * hv(2) * hv(3)};
      float t = 1.0f;
      if (at.betas) {
        float e = 0.0f;
        for (int q = 0; q < 6; ++q) e += beta[static_cast<std::size_t>(q)] * quad[static_cast<std::size_t>(q)];
        t = std::exp(-e);
      }
      const float c = t * std::cos(phi), sn = t * std::sin(phi);
      at.aj += c;
      if (acentric) at.bj += sn;
      if (!gate) continue;
      for (int m = 0; m < 3; ++m) {
        const float hm = two_pi * hv(m + 1);
        at.da[static_cast<std::size_t>(m)] -= hm * sn;
        if (acentric) at.db[static_cast<std::size_t>(m)] += hm * c;
      }
      if (at.betas)
        for (int q = 0; q < 6; ++q) {
          at.da[static_cast<std::size_t>(3 + q)] -= quad[static_cast<std::size_t>(q)] * c;
          if (acentric) at.db[static_cast<std::size_t>(3 + q)] -= quad[static_cast<std::size_t>(q)] * sn;
        }
    }
    ar += at.g * at.f * at.aj;
    ai += at.g * at.fpp * at.aj;
    br += at.g * at.f * at.bj;
    bi += at.g * at.fpp * at.bj;
  }

  const int irf = phase_control.irf(kph + 1)(kp + 1);
  if (irf == 3 || irf == -4) {
    ar += asfa(k, p) / c_amp;
    br += bsfa(k, p) / c_amp;
  } else {
    asfa(k, p) = (ar - bi) * c_amp;
    bsfa(k, p) = (ai + br) * c_amp;
  }
  const bool single = std::abs(irf) == 4 && std::abs(reflection_phases.ipow(kph + 1)(kp + 1)) < 2;
  float f2 = ar * ar + ai * ai + br * br + bi * bi;
  if (single) f2 += 2.0f * (ai * br - bi * ar);
  if (pattern_control.fou(kp + 1) != 0 || run_control.nli == -1) {
    const float w = ar * ar + ai * ai + br * br + bi * bi + 2.0f * (ai * br - bi * ar);
    float e = std::fabs(w) < 1.0e-5f ? 0.0f : (ai + br) / std::sqrt(w);
    e = std::clamp(e, -1.0f, 1.0f);
    float delta = std::fabs(w) >= 1.0e-7f ? std::asin(e) : 0.0f;
    if (ar - bi < 0.0f) delta = 3.1415927f - delta;
    if (delta < 0.0f) delta += two_pi;
    fhasen(k, p) = delta;
  }
  if (gate) {
    float g_ar = 2.0f * ar, g_ai = 2.0f * ai, g_br = 2.0f * br, g_bi = 2.0f * bi;
    if (single) {
      g_ar -= 2.0f * bi;
      g_ai += 2.0f * br;
      g_br += 2.0f * ai;
      g_bi -= 2.0f * ar;
    }
    for (int j = 1; j <= nat; ++j) {
      const int a = offset + j;
      const Atom_Sums& at = atoms[ix(j)];
      const float ga = at.g * (at.f * g_ar + at.fpp * g_ai), gb = at.g * (at.f * g_br + at.fpp * g_bi);
      const auto add = [&](int slot, float v) {
        const int n = sf::atom_number(a, slot);
        if (n != 0) sf::add_derivative<float>(n, sf::multiplier_sign<float>(sf::atom_multiplier(a, slot)) * c_sq * v);
      };
      for (int m = 0; m < 3; ++m)
        add(m + 1, ga * at.da[static_cast<std::size_t>(m)] + gb * at.db[static_cast<std::size_t>(m)]);
      const float dg = at.f * (g_ar * at.aj + g_br * at.bj) + at.fpp * (g_ai * at.aj + g_bi * at.bj);
      add(slots::atom_biso, -ss * at.g * dg);
      add(slots::atom_occ, at.tiso * dg);
      if (at.betas)
        for (int q = 0; q < 6; ++q)
          add(slots::atom_beta11 + q,
              ga * at.da[static_cast<std::size_t>(3 + q)] + gb * at.db[static_cast<std::size_t>(3 + q)]);
    }
  }
  return c_sq * f2;
}

void reflection_setup_simple(int k, int p, bool& gauss_negative, bool& lorentz_negative) {
  const int n_refined = run_control.nref_par;
  for (int j = 1; j <= deriv.size(); ++j) deriv(j) = 0.0f;
  const std::int32_t word = irefs(k, p);
  const int phase = phase_of(word);
  const int m = std::abs(word);
  const int w = (m >> 24) & 7;
  if (phase < 1 || phase > limits::npht || phase_control.ph_contr(phase)(p) == 0) return;
  const rt::Vec3<float> x{static_cast<float>(((m >> 16) & 255) - 128), static_cast<float>(((m >> 8) & 255) - 128),
                          static_cast<float>((m & 255) - 128)};
  const Row row{phase, p, n_refined};
  const int npr = phase_npr(phase, p);

  rt::Mat3<float> mq{};
  mq(1, 1) = pp(phase, 6, p);
  mq(2, 2) = pp(phase, 7, p);
  mq(3, 3) = pp(phase, 8, p);
  mq(2, 3) = pp(phase, 9, p);
  mq(1, 3) = pp(phase, 10, p);
  mq(1, 2) = pp(phase, 11, p);
  const float s2 = mq(1, 1) * x(1) * x(1) + mq(2, 2) * x(2) * x(2) + mq(3, 3) * x(3) * x(3) + mq(2, 3) * x(2) * x(3) +
                   mq(1, 3) * x(1) * x(3) + mq(1, 2) * x(1) * x(2);
  const float lambda = w == 2 ? pattern_control.lambda2(p) : pattern_control.lambda1(p);
  const float sin2 = 0.25f * lambda * lambda * s2;
  if (sin2 > 1.0f) return;
  const float cos2 = 1.0f - sin2;
  const float t = std::sqrt(sin2 / cos2);
  const float costh = std::sqrt(cos2);
  const float theta = std::atan(t);
  const int slot = (k % run_dimensions.maxoverl) + 1;
  tann(slot) = t;
  tann2(slot) = std::tan(2.0f * theta);
  hss(slot) = 0.0f;
  refs_at(k, 2, p) = 114.59155f * theta;
  refs_at(k, 4, p) = std::sqrt(1.0f / s2);
  const float cos2t = std::cos(2.0f * theta), sin2t = std::sin(2.0f * theta);
  const float pos = refs_at(k, 2, p);
  const bool asym = pos <= pattern_control.asylim(p);

  const int su = w == 2 && lambda2_uvw(p) ? 43 : 3;
  const float u = pp(phase, su, p), v = pp(phase, su + 1, p), wv = pp(phase, su + 2, p);
  const float g2 = (u * t + v) * t + wv + pp(phase, 34, p) / cos2;
  if (g2 < 0.0f) {
    halfg(k, p) = 1.0e-10f;
    gauss_negative = true;
    negative_width_line(" => Square of FWHM(G) < 0 at 2theta: ", pos, phase, "  Fixing to HG=1.0e-10");
  } else {
    halfg(k, p) = std::sqrt(g2);
  }
  float h = halfg(k, p);
  if (npr == 7) {
    float hl = pp(phase, 15, p) * t + cci(k, p) + pp(phase, 16, p) / costh;
    if (hl < 0.0f) {
      hl = 1.0e-10f;
      lorentz_negative = true;
      negative_width_line(" => Lorentzian FWHM <0 at 2theta: ", pos, phase, "  Fixing to HL=1.0e-10");
    }
    halfl(k, p) = hl;
    float q = 0.0f, eta = 0.0f;
    tch_fwhm_eta_by_mode(0, halfg(k, p), hl, h, q, &eta);
    gam(k, p) = eta;
  }
  refs_at(k, 1, p) = h;

  const int jbt = phase_control.jbt(phase);
  float c = 0.0f;
  if (jbt == 0) {
    c = nuclear_intensity_simple(p, k, phase, x, 0.25f * s2);
  } else if (std::abs(jbt) == 2 || std::abs(jbt) == 3) {
    c = ff(k, p);
  } else {
    // The set-up gives this path nuclear and profile-matching phases only.
    stop_warning_box(std::string(" Phase type not handled by the fast profile path: JBT = ") +
                         std::string(rt::trim(rt::adjustl(rt::fmt("(i6)", jbt)))),
                     1);
    return;
  }
  ff(k, p) = c;
  preferred_orientation_cw(p, w, k, phase, s2, 0.25f * s2, x, mq, std::sqrt(sin2), c, n_refined != 0 ? 1 : 0);
  if (n_refined == 0) return;

  const float scale = pp(phase, 1, p);
  if (scale != 0.0f) row.slot(1, c / scale);
  const float pf = 0.25f * lambda * lambda * 114.59155f * c / (std::sqrt(sin2) * costh);
  row.slot(6, pf * x(1) * x(1));
  row.slot(7, pf * x(2) * x(2));
  row.slot(8, pf * x(3) * x(3));
  row.slot(9, pf * x(2) * x(3));
  row.slot(10, pf * x(1) * x(3));
  row.slot(11, pf * x(1) * x(2));
  // Rows of the quantity each parameter enters (HG^2, HL, eta); the point
  // sum turns them into profile derivatives.
  row.slot(su, c * t * t);
  row.slot(su + 1, c * t);
  row.slot(su + 2, c);
  row.slot(34, c / cos2);
  if (npr == 7) {
    row.slot(15, c);
    row.slot(16, c / costh);
  } else {
    row.slot(15, c * pos);
    row.slot(17, c);
  }
  if (asym) {
    row.slot(41, c);
    row.slot(42, c);
    row.slot(14, -c / t);
    row.slot(35, -c / t);
    row.slot(36, -c / tann2(slot));
    row.slot(37, -c / tann2(slot));
  }
  row.global(1, c);
  row.global(2, c * (reflection_patterns.displacement_model(p) != 0 ? cos2t : costh));
  row.global(3, c * sin2t);
  row.global(9, c * 114.59155f * t / pattern_control.lambda1(p));
  cycle_rows::store_reflection_row(slot, n_refined);
}

void point_profile_simple(int& i, int p, float t) {
  Peak_State& ps = peak_state;
  const int n_refined = run_control.nref_par;
  for (int j = 1; j <= n_refined; ++j) deriv(j) = 0.0f;
  ps.x_point = t;
  ps.hps_on = false;
  float y = 0.0f;
  const int first = sweep_state.sweep_first(p), last = sweep_state.sweep_last(p);
  const bool derivatives = std::abs(pattern_control.job(p)) <= 1 && n_refined > 0;
  const float wdt2 = pattern_control.wdt(p) * pattern_control.wdt(p);
  const float zero = pattern_parameters.value(1, p), sycos = pattern_parameters.value(2, p),
              sysin = pattern_parameters.value(3, p);
  const bool cos2 = reflection_patterns.displacement_model(p) != 0;
  for (int k = (first == 0 ? 1 : first); first != 0 && k <= last; ++k) {
    const int phase = phase_of(irefs(k, p));
    ps.iph = phase;
    const int s = (k % run_dimensions.maxoverl) + 1;
    const int npr = phase_npr(phase, p);
    const float xk = refs_at(k, 2, p), h = refs_at(k, 1, p);
    ps.asym_on = xk <= pattern_control.asylim(p);
    ps.fwhm = h;
    const float c1 = cos2 ? std::cos(xk * rad) : std::cos(0.5f * xk * rad);
    const float peak = xk + zero + sycos * c1 + sysin * std::sin(xk * rad);
    ps.x_peak = peak;
    const float delta = t - peak;
    ps.delta = delta;
    float& eta_store = profile_shapes.shape1(phase)(p);
    const float eta = npr == 7 ? gam(k, p) : pp(phase, 17, p) + pp(phase, 15, p) * xk;
    eta_store = eta;
    ps.sl = sl_i(k, p) + pp(phase, 41, p);
    ps.dl = dl_i(k, p) + pp(phase, 42, p);
    const float x = delta * delta / (h * h);
    if (!(x <= wdt2)) continue;
    float a = 1.0f, fa = 0.0f, fb = 0.0f, psum = 0.0f;
    if (ps.asym_on) {
      asymmetry_functions(delta / h, fa, fb);
      psum = (pp(phase, 14, p) * fa + pp(phase, 35, p) * fb) / tann(s) +
             (pp(phase, 36, p) * fa + pp(phase, 37, p) * fb) / tann2(s);
      a = 1.0f - psum;
      if (a <= 0.0f) a = 1.0e-4f;
    }
    const float prof = point_profile_value(p, npr, x);
    keep_sweep_profile(k, a, prof);
    const float ck = a * refs_at(k, 3, p) * prof * pp(phase, 1, p);
    y += ff(k, p) * corr(k, p) * ck;
    if (!derivatives) continue;
    if (npr == 7) {
      tch_derivative_rules(p, k, s, 0, ck, prof, fa, fb, a, true);
      continue;
    }
    if (npr == 12) {
      pv_fcj_derivative_rules(p, s, 0, ck, prof, fa, fb, psum, a);
      continue;
    }
    // Code 5: factors of the plain pseudo-Voigt.
    cycle_rows::Point_Factors rules(phase, p, n_refined, s);
    rules.reset(1.0f);
    auto number = [&](int n, float v) { rules.number(n, v); };
    auto slot = [&](int sl, float v) { rules.slot(sl, v); };
    const float r = ps.dlog_dx;
    const float ap = ps.asym_on ? psum * h * h / a : 0.0f;
    const float wf = (2.0f * r * x - 1.0f) / (2.0f * h * h);
    for (int sl : {3, 4, 5, 43, 44, 45, 34}) slot(sl, wf);
    const float ef = prof > 0.0f ? pv_normalised_deta(x) / (h * prof) : 0.0f;
    slot(15, ef);
    slot(17, ef);
    const float pf = (r + ap) * 2.0f * delta / (h * h);
    for (int g : {1, 2, 3, 9}) number(pattern_parameters.number(g, p), pf);
    for (int sl = 6; sl <= 11; ++sl) slot(sl, 0.5f * pf);
    if (ps.asym_on) {
      slot(14, fa / a);
      slot(36, fa / a);
      slot(35, fb / a);
      slot(37, fb / a);
    }
    rules.apply(ck);
  }
  point_tail(i, p, t, y, sweep_cursor());
}

float point_profile_value(int p, int code, float x) {
  Peak_State& ps = peak_state;
  const int phase = ps.iph;
  switch (code) {
    case 5: {
      const float eta = profile_shapes.shape1(phase)(p);
      const float v = pv_normalised(eta, x);
      ps.dlog_dx = v != 0.0f ? pv_normalised_dx(eta, x) / v : 0.0f;
      return v / ps.fwhm;
    }
    case 7:
    case 12: return profile_function_value(p, code, x, ps.x_peak);
    default: stop_warning_box(" Illegal profile function request", 1); return 0.0f;
  }
}

}  // namespace tessaro
