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

#include "platform/runtime/format.h"
#include "platform/runtime/ftext.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/profile_path_steps.h"
#include "refinement/cycles/profile_paths.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/refinable_families.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/structure_factors.h"

namespace tessaro {

namespace {
// Prepares single reflections and sums them at a measured point for the simplest
// constant-wavelength nuclear patterns. The set-up turns a reflection into a position, a width, an
// intensity and a row of factors that do not depend on the point, and stores them by reflection
// and ring slot. The point sum then multiplies each profile value by those stored quantities and
// turns the row into derivatives, so a reflection must be set up before a point that it reaches is
// summed. Both halves exchange values through the global arrays, and the profile helpers read the
// peak state that the sum fills just before calling them.
float pp(int phase, int slot, int p) { return phase_pattern_parameters.value(phase, slot, p); }

using cycle_rows::Row;

void negative_width_line(const char* text, float two_theta, int phase, const char* tail) {
  rt::write_formatted(7, "(a,f8.3,a,i4,a)", rt::OutList(text, two_theta, " for phase no. ", phase, tail));
}

}  // namespace

// Builds four real sums, A and B each weighted by f and by f'', so that F = (ar - bi) + i(ai +
// br). Intensity and derivatives both come from these sums: one atom loop accumulates them, and a
// second one, run only when atoms are refined, applies the chain rule once the totals are known.
float nuclear_intensity_simple(int p, int k, int phase, const rt::Vec3<float>& h, float ss) {
  // The fast nuclear kernel: isotropic and anisotropic displacements, f and
  // f'' of the species, the Friedel average unless the list is of single
  // reflections, and the atom derivatives of the squared modulus.
  constexpr float two_pi = 6.2831855f;
  const int nsym = phase_control.nsym(phase), nat = std::max(phase_control.nat(phase), 0);
  const bool acentric = phase_control.cen(phase) == 1;
  const int offset = atoms_before(phase);
  const float c_amp = sf::centring_amplitude<float>(phase);
  const float c_sq = static_cast<float>(sf::centring_square(phase));
  // Derivative work is skipped as a whole when nothing is refined, the mode excludes it, or the
  // phase has no free atoms. Single atom parameters are filtered later by their number.
  const bool gate = run_control.nref_par > 0 && std::abs(run_control.cry) != 2 && nat > 0 && !phase_atoms_fixed(phase);

  static sf::Phase_Operators<float> ops;
  sf::load_phase_operators<float>(phase, nsym, ops);
  std::array<rt::Vec3<float>, phase_limits::operators> hs{};
  std::array<float, phase_limits::operators> tau{};
  for (int s = 0; s < ops.count; ++s) {
    const auto q = static_cast<std::size_t>(s);
    sf::rotate_row(h, ops.rotation[q], hs[q]);
    const rt::Vec3<float>& t = ops.translation[q];
    // The operator's translation is folded into a phase term here, once per reflection, so the
    // atom loop needs only the rotated indices and tau.
    tau[q] = h(1) * t(1) + h(2) * t(2) + h(3) * t(3);
  }

  // Per atom: g, f, f'' and the sums Aj, Bj with their partial derivatives
  // (0-2 the coordinates, 3-8 the betas).
  struct Atom_Sums {
    float g = 0.0f, f = 0.0f, fpp = 0.0f, tiso = 0.0f, aj = 0.0f, bj = 0.0f;
    bool betas = false;
    std::array<float, 9> da{}, db{};
  };
  static rt::Array1<Atom_Sums> atoms;
  if (atoms.size() < nat) atoms.resize(nat);
  float ar = 0.0f, ai = 0.0f, br = 0.0f, bi = 0.0f;
  for (int j = 1; j <= nat; ++j) {
    const int a = offset + j;
    Atom_Sums& at = atoms(j);
    // The atom array is static and only grows, so it still holds the sums of an earlier
    // reflection; without this reset they would be added to the new ones.
    at = Atom_Sums{};
    at.tiso = std::exp(-ss * sf::atom_value<float>(a, slots::atom_biso));
    sf::species_scattering_factor<float>(p, phase, scattering_tables.nuclear(a, p), ss, at.f, at.fpp);
    at.g = sf::atom_value<float>(a, slots::atom_occ) * at.tiso;
    at.betas = atom_texts.n_t[a - 1] >= 2;
    const rt::Vec3<float> x(sf::atom_value<float>(a, 1), sf::atom_value<float>(a, 2), sf::atom_value<float>(a, 3));
    std::array<float, 6> beta{};
    if (at.betas)
      for (int q = 0; q < 6; ++q) beta[static_cast<std::size_t>(q)] = sf::atom_value<float>(a, slots::atom_beta11 + q);
    for (int s = 0; s < ops.count; ++s) {
      const rt::Vec3<float>& hv = hs[static_cast<std::size_t>(s)];
      const float phi = two_pi * (hv(1) * x(1) + hv(2) * x(2) + hv(3) * x(3) + tau[static_cast<std::size_t>(s)]);
      // The cross terms carry the factor 2 of the symmetric beta tensor. For rotated indices (1,
      // 2, 0) the six factors are 1, 4, 0, 4, 0, 0. The same factors serve below as the
      // derivatives of the exponent.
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
      // With a centre of symmetry the sine parts cancel, so Bj and its derivatives stay zero and
      // br and bi drop out of everything that follows.
      if (acentric) at.bj += sn;
      if (!gate) continue;
      for (int m = 0; m < 3; ++m) {
        const float hm = two_pi * hv(m + 1);
        // Here sn and c already include the anisotropic factor t, so these are the full
        // derivatives of t cos(phi) and t sin(phi) by the coordinate.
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

  const int irf = phase_control.irf(phase)(p);
  // For these list kinds ASFA and BSFA are input: a partial structure factor added to the atom
  // sums. It is divided by the centring amplitude because the result is multiplied by the centring
  // again at the end. Otherwise the two arrays are output and receive the real and imaginary
  // parts.
  if (irf == 3 || irf == -4) {
    ar += asfa(k, p) / c_amp;
    br += bsfa(k, p) / c_amp;
  } else {
    asfa(k, p) = (ar - bi) * c_amp;
    bsfa(k, p) = (ai + br) * c_amp;
  }
  const bool single = std::abs(irf) == 4 && std::abs(reflection_phases.ipow(phase)(p)) < 2;
  float f2 = ar * ar + ai * ai + br * br + bi * bi;
  // The cross terms distinguish a reflection from its Friedel mate and cancel in their average.
  // With ar = 3, ai = 1, br = 2, bi = 0 the average is 14; a single reflection adds 4 and gives 18
  // = (3 - 0)^2 + (1 + 2)^2.
  if (single) f2 += 2.0f * (ai * br - bi * ar);
  if (pattern_control.fou(p) != 0 || run_control.nli == -1) {
    const float w = ar * ar + ai * ai + br * br + bi * bi + 2.0f * (ai * br - bi * ar);
    float e = std::fabs(w) < 1.0e-5f ? 0.0f : (ai + br) / std::sqrt(w);
    // Rounding can push the sine slightly past 1, where asin would return NaN. As asin covers only
    // half the circle, the sign of the real part picks the other half: real -1 and imaginary 1
    // give asin 0.785, then pi - 0.785 = 2.356.
    e = std::clamp(e, -1.0f, 1.0f);
    float delta = std::fabs(w) >= 1.0e-7f ? std::asin(e) : 0.0f;
    if (ar - bi < 0.0f) delta = 3.1415927f - delta;
    if (delta < 0.0f) delta += two_pi;
    fhasen(k, p) = delta;
  }
  if (gate) {
    // Partial derivatives of f2 by the four sums. The extra terms for a single reflection must
    // match the cross terms added to f2 above, or the derivatives no longer belong to the returned
    // intensity.
    float g_ar = 2.0f * ar, g_ai = 2.0f * ai, g_br = 2.0f * br, g_bi = 2.0f * bi;
    if (single) {
      g_ar -= 2.0f * bi;
      g_ai += 2.0f * br;
      g_br += 2.0f * ai;
      g_bi -= 2.0f * ar;
    }
    for (int j = 1; j <= nat; ++j) {
      const int a = offset + j;
      const Atom_Sums& at = atoms(j);
      // Aj enters ar through g f and ai through g f'', and Bj enters br and bi likewise; ga and gb
      // are therefore the derivatives of f2 by Aj and Bj.
      const float ga = at.g * (at.f * g_ar + at.fpp * g_ai), gb = at.g * (at.f * g_br + at.fpp * g_bi);
      const auto add = [&](int slot, float v) {
        const int n = sf::atom_number(a, slot);
        if (n != 0) sf::add_derivative<float>(n, sf::full_multiplier<float>(sf::atom_multiplier(a, slot)) * c_sq * v);
      };
      for (int m = 0; m < 3; ++m)
        add(m + 1, ga * at.da[static_cast<std::size_t>(m)] + gb * at.db[static_cast<std::size_t>(m)]);
      // Derivative of f2 by the atom's weight g. The occupancy row multiplies it by tiso instead
      // of dividing g by the occupancy, so an atom with occupancy zero still gets a derivative.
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

// Fills the width, position and intensity arrays first and the derivative row afterwards, since
// the row factors need the final c. When the start is refused, the reflection's arrays are left as
// they were.
void reflection_setup_simple(int k, int p, bool& gauss_negative, bool& lorentz_negative) {
  Path_Reflection pr;
  if (!start_path_reflection(k, p, false, pr)) return;
  const Reflection_Start& r = pr.r;
  const int phase = r.phase, npr = r.npr;
  const float t = pr.a.t, costh = pr.a.costh;
  hss(r.slot) = 0.0f;
  // The factor is 2 * 180 / pi, from theta in radians to 2theta in degrees: theta = 0.5 gives
  // 57.296.
  refs_at(k, 2, p) = 114.59155f * pr.a.theta;
  // As sin^2(theta) = lambda^2 s2 / 4, s2 is 1/d^2 and the stored value is d: s2 = 0.25 gives 2.
  refs_at(k, 4, p) = std::sqrt(1.0f / r.s2);
  const float pos = refs_at(k, 2, p);
  follow_lorentz_factor(k, p, r, pr.sin2, std::sqrt(pr.sin2), costh, pos);
  follow_instrumental_values(p, r.w, k, pos, pr.a.tan2, t, costh, 0.0f);
  const bool asym = pos <= pattern_control.asylim(p);

  // With the resolution file's Gaussian width, as the general path takes it.
  const float u = pp(phase, pr.su, p), v = pp(phase, pr.su + 1, p), wv = pp(phase, pr.su + 2, p);
  const float g2 = (u * t + v) * t + wv + ggi(k, p) + pp(phase, 34, p) / pr.a.cos2;
  // A negative square would make the root NaN. The tiny positive width keeps later divisions by H
  // defined, and the flag tells the caller.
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
    // Only code 7 combines the two widths into a common H and a mixing eta. The other codes keep
    // the Gaussian width as H and form eta from parameters 17 and 15 at the point.
    float q = 0.0f, eta = 0.0f;
    tch_fwhm_eta_by_mode(0, halfg(k, p), hl, h, q, &eta);
    gam(k, p) = eta;
  }
  refs_at(k, 1, p) = h;

  const int jbt = phase_control.jbt(phase);
  float c = 0.0f;
  if (jbt == 0) {
    c = nuclear_intensity_simple(p, k, phase, r.x, 0.25f * r.s2);
  } else if (std::abs(jbt) == 2 || std::abs(jbt) == 3) {
    // Profile matching has no structure model, so the intensity already held for the reflection is
    // used.
    c = ff(k, p);
  } else {
    // The set-up gives this path nuclear and profile-matching phases only.
    stop_warning_box(std::string(" Phase type not handled by the fast profile path: JBT = ") +
                         std::string(rt::trim(rt::adjustl(rt::fmt("(i6)", jbt)))),
                     1);
    return;
  }
  if (!path_intensity(pr, k, p, c)) return;

  const float scale = pp(phase, 1, p);
  // The point sum multiplies by the scale again, so the row holds c without it. A zero scale would
  // divide by zero and writes no entry.
  if (scale != 0.0f) r.row.slot(1, c / scale);
  path_cell_rows(pr, c);
  // Rows of the quantity each parameter enters (HG^2, HL, eta); the point
  // sum turns them into profile derivatives.
  path_width_rows(pr, c);
  if (npr == 7) {
    r.row.slot(15, c);
    r.row.slot(16, c / costh);
  } else {
    // Outside code 7 eta is parameter 17 plus parameter 15 times 2theta, hence the factors c and c
    // * pos.
    r.row.slot(15, c * pos);
    r.row.slot(17, c);
  }
  if (asym) path_asymmetry_rows(pr, c);
  path_position_rows(pr, p, c);
}

void point_profile_simple(int& i, int p, float t) {
  Peak_State& ps = peak_state;
  const Path_Point pt = start_path_point(p, t);
  const int n_refined = pt.n_refined;
  float y = 0.0f;
  // A first index of 0 means that no reflection reaches the point; the loop body is then skipped,
  // but the point is still closed by the tail with y = 0.
  for (int k = (pt.first == 0 ? 1 : pt.first); pt.first != 0 && k <= pt.last; ++k) {
    const Path_Peak pk = path_peak(pt, k, p, t);
    const int phase = pk.phase, s = pk.s;
    const int npr = phase_npr(phase, p);
    const float h = pk.h, delta = pk.delta;
    // Must be stored before point_profile_value is called, which reads eta back from here for code
    // 5.
    profile_shapes.shape1(phase)(p) = npr == 7 ? gam(k, p) : pp(phase, 17, p) + pp(phase, 15, p) * pk.xk;
    const float x = delta * delta / (h * h);
    // Distances are compared as squares in units of H: with a range of 8 and H = 0.1 the peak
    // counts up to 0.8 degrees away. The negated test also rejects a NaN x.
    if (!(x <= pt.wdt2)) continue;
    const Path_Asymmetry as = path_asymmetry(p, pk);
    const float a = as.a, fa = as.fa, fb = as.fb, psum = as.psum;
    const float prof = point_profile_value(p, npr, x);
    keep_sweep_profile(k, a, prof);
    const float ck = a * refs_at(k, 3, p) * prof * pp(phase, 1, p);
    y += ff(k, p) * corr(k, p) * ck;
    if (!pt.derivatives) continue;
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
    // Chain rule to the squared width, the quantity whose derivatives the U, V, W and IG rows
    // hold. The -1 comes from the 1/H in the profile value: at the peak centre with H = 0.1 the
    // factor is -50.
    const float wf = (2.0f * r * x - 1.0f) / (2.0f * h * h);
    for (int sl : {3, 4, 5, 43, 44, 45, 34}) slot(sl, wf);
    // H * prof is the profile before its division by H, so this is the logarithmic derivative by
    // eta. A zero profile gives no contribution instead of a division by zero.
    const float ef = prof > 0.0f ? pv_normalised_deta(x) / (h * prof) : 0.0f;
    slot(15, ef);
    slot(17, ef);
    const float pf = (r + ap) * 2.0f * delta / (h * h);
    for (int g : {1, 2, 3, 9}) number(pattern_parameters.number(g, p), pf);
    // The cell rows were written with 114.59155, twice the degrees per radian that the derivative
    // of 2theta by 1/d^2 needs, so the position factor is halved here.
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

// Depends on the peak state: phase, H and, for codes 7 and 12, the peak position must be set for
// the current reflection. For code 5 it also leaves the logarithmic slope in dlog_dx, which the
// caller's derivative factors read right afterwards.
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
