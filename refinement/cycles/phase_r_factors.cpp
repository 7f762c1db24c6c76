// Agreement factors of each phase: the observed net profile shared out
// among the reflections in proportion to their calculated contributions,
// and from these the Bragg R-factor and the RF-factor of every phase in
// every refined pattern.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "library/math/math_general.h"
#include "platform/runtime/array.h"
#include "platform/runtime/format.h"
#include "platform/runtime/saturate.h"
#include "refinement/cycles/lsq_cycles.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/profile_state.h"
#include "refinement/state/reflection_state.h"

namespace tessaro {

namespace {

constexpr int out_unit = 7;
constexpr float rad = 0.017453292f;
// Factor on the window extents around the excluded regions.
constexpr float excl_margin = 1.0f;

float pp(int phase, int slot, int p) { return phase_pattern_parameters.value(phase, slot, p); }
// The point of abscissa v by the mapping of the reflection windows.
int point_of(int p, float v) {
  const int npts = pattern_input.npts(p);
  if (pattern_input.const_step(p) != 0) {
    // Beyond the int range: beyond the ends; not a number: no point.
    return rt::saturated_int((v - pattern_control.thmin(p)) / pattern_control.step(p) + 1.5f);
  }
  return klvr_math_general::locate_r(rt::View1<const float>(&txv(1, p), npts), npts, v);
}

// Width of point i; the last point takes the step before it.
float point_width(int i, int p) {
  const int npts = pattern_input.npts(p);
  if (npts < 2) return 1.0f;
  if (i < npts) return txv(i + 1, p) - txv(i, p);
  return txv(npts, p) - txv(npts - 1, p);
}

void report_line(bool listing, const std::string& f, const rt::OutList& items) {
  if (listing) rt::write_formatted(out_unit, f, items);
}

}  // namespace

void phase_r_factors(bool listing, int cycle) {
  Peak_State& ps = peak_state;
  const int maxreflx = run_dimensions.maxreflx;
  for (int p = 1; p <= run_dimensions.npatt; ++p) {
    if (run_dimensions.w_pat(p) == 0) continue;
    report_line(listing, "(/a,i3)", rt::OutList(" => ---------> Pattern#", p));
    message_with_values(" => ---------> Pattern#", p, 0.0f, 1);
    int n_all = 0;
    for (int phi = 1; phi <= run_control.nph; ++phi) n_all += reflection_phases.nrefl(phi)(p);
    const float threshold = 1.0e-6f * pattern_input.ymax(p);
    const int npts = pattern_input.npts(p);
    const int uni = pattern_control.uni(p);
    const float w = pattern_control.wdt(p);
    const float zero = pattern_parameters.value(1, p), sycos = pattern_parameters.value(2, p),
                sysin = pattern_parameters.value(3, p);
    const bool cos2 = reflection_patterns.displacement_model(p) != 0;
    // The profiles of this cycle's sweep, where it kept them: each
    // reflection's share of the calculated and of the observed counts.
    const Sweep_Profiles& kept = sweep_profiles(p);
    const bool from_sweep = kept.valid;
    std::vector<float> kept_c, kept_o;
    if (from_sweep) {
      kept_c.assign(static_cast<std::size_t>(n_all) + 1, 0.0f);
      kept_o.assign(static_cast<std::size_t>(n_all) + 1, 0.0f);
      const bool held = !kept.reflection.empty();
      for (std::size_t v = 0; v < kept.point.size(); ++v) {
        const int first = kept.first[v], last = std::min(kept.last[v], n_all);
        if (first == 0) continue;
        const int i = kept.point[v];
        const float width = point_width(i, p);
        const float yc_i = yc(i, p);
        const bool ratio = std::fabs(yc_i) > threshold;
        const float net = ratio ? y(i, p) - background_at_point(i, p) : 0.0f;
        // The reflections held for the point (its candidates, in increasing
        // order), or its whole window.
        const std::size_t q0 = kept.offset[v];
        const std::size_t q1 = held ? (v + 1 < kept.point.size() ? kept.offset[v + 1] : kept.reflection.size())
                                    : q0 + static_cast<std::size_t>(std::max(0, last - first + 1));
        const float* value = kept.value.data();
        const float* asymmetry = kept.asymmetry.data();
        const std::int32_t* reflection = kept.reflection.data();
        float* c_of = kept_c.data();
        float* o_of = kept_o.data();
        for (std::size_t q = q0; q < q1; ++q) {
          const int k = held ? reflection[q] : first + static_cast<int>(q - q0);
          if (k > last) break;
          if (value[q] == 0.0f) continue;
          const float yv = width * asymmetry[q] * value[q];
          c_of[k] += yv;
          if (ratio) o_of[k] += yv * net / yc_i;
          else
            o_of[k] += yv;
        }
      }
    }
    for (int phi = 1; phi <= run_control.nph; ++phi) {
      ps.iph = phi;
      const bool contributes = phase_control.ph_contr(phi)(p) != 0;
      if ((std::abs(phase_control.irf(phi)(p)) == 4 && contributes) || run_control.cry == 4) {
        // Laue and single-crystal patterns have their own agreement routine.
        const bool laue = uni == 10;
        const auto routine = laue ? cycle_hooks.laue_agreement_factors : cycle_hooks.intensity_agreement_factors;
        if (routine == nullptr) routine_not_available(laue ? "laue_agreement_factors" : "intensity_agreement_factors");
        routine(p, phi, 0, cycle);
        continue;
      }
      if (!contributes) continue;
      const int n = phase_npr(phi, p);
      const float scale = pp(phi, 1, p);
      float so = 0.0f, sd = 0.0f, sfo = 0.0f, sfd = 0.0f;
      for (int k = 1; k <= n_all; ++k) {
        const Unpacked_Reflection u = unpack_reflection(irefs(k, p));
        if (u.phase != phi) continue;
        const float h = refs_at(k, 1, p), xk = refs_at(k, 2, p);
        ps.fwhm = h;
        ps.asym_on = xk <= pattern_control.asylim(p);
        float left = w * h, right = w * h;
        float& shape1 = profile_shapes.shape1(phi)(p);
        float& shape2 = profile_shapes.shape2(phi)(p);
        if (n == 11) {
          shape2 = pp(phi, 50, p) * xk + pp(phi, 49, p);
          ps.fwhm_right = halfl(k, p);
          right = w * halfl(k, p);
        } else if (n == 7 || n == 12) {
          ps.sl = sl_i(k, p) + pp(phi, 41, p);
          ps.dl = dl_i(k, p) + pp(phi, 42, p);
        }
        float x_peak = xk;
        if (uni == 0) {
          const float c1 = cos2 ? std::cos(xk * rad) : std::cos(0.5f * xk * rad);
          x_peak = xk + zero + pp(phi, 95, p) + (sysin + pp(phi, 97, p)) * std::sin(xk * rad) +
                   (sycos + pp(phi, 96, p)) * c1;
        } else if (uni == 1) {
          const float d = refs_at(k, 4, p), alpha = refs_at(k, 5, p), beta = refs_at(k, 6, p);
          ps.tof_d = d;
          ps.tof_eta = gam(k, p);
          ps.tof_alpha = alpha;
          ps.tof_beta = beta;
          ps.tof_extra = pp(phi, 37, p);
          ps.tof_fwhm = h;
          ps.asym_on = false;
          if (n != 10) x_peak = xk + zero + d2_zero(p) + d2_total(p) * d * d;
          if (n != 7) {
            left = w * (h + 1.3862944f / alpha);
            right = w * (h + 1.3862944f / beta);
          }
        } else if (uni == 2) {
          ps.asym_on = false;
          ps.tof_d = 1.0f / refs_at(k, 4, p);
          x_peak = xk + zero + d2_total(p) * ps.tof_d * ps.tof_d;
        }
        ps.x_peak = x_peak;
        bool excluded = false;
        for (int j = 1; j <= pattern_control.nex(p) && !excluded; ++j)
          excluded = control_file_head.exc_low(j, p) - left * excl_margin <= x_peak &&
                     x_peak <= control_file_head.exc_high(j, p) + right * excl_margin;
        if (excluded) continue;
        int b = point_of(p, x_peak - left), c = point_of(p, x_peak + right);
        if (b < 2) b = 1;
        b = std::min(b, npts);
        c = std::min(c, npts);
        if (n == 5 || n == 11 || n == 12) shape1 = pp(phi, 15, p) * xk + pp(phi, 17, p) + pp(phi, 33, p) * h;
        if (n == 6) {
          shape1 = pp(phi, 17, p) + pp(phi, 15, p) * 100.0f / xk + pp(phi, 16, p) * 10000.0f / (xk * xk);
          pearson_vii_profile(p);
        }
        if (n == 7) shape1 = gam(k, p);
        const float cprime = ff(k, p) * corr(k, p) * scale * refs_at(k, 3, p);
        float tau1 = 1.0f, tau2 = 1.0f;
        if (uni == 0) {
          tau1 = std::tan(0.5f * xk * rad);
          tau2 = std::tan(xk * rad);
          if (n == 4) {
            ps.wt_m = pp(phi, 42, p) * tau1 + pp(phi, 16, p);
            ps.split = pp(phi, 41, p) * 57.29578f * tau1;
            ps.wt_a = pp(phi, 15, p);
            shape1 = pp(phi, 17, p);
          }
        }
        float sum_c = 0.0f, sum_o = 0.0f;
        if (from_sweep) {
          sum_c = kept_c[static_cast<std::size_t>(k)];
          sum_o = kept_o[static_cast<std::size_t>(k)];
          b = c + 1;
        }
        for (int i = b; i <= c; ++i) {
          const std::int32_t kw = kr(i, p);
          if (kw == 0 || kw == maxreflx) continue;
          ps.x_point = txv(i, p);
          const float delta = txv(i, p) - x_peak;
          ps.delta = delta;
          const float hs = (n == 11 && delta > 0.0f) ? halfl(k, p) : h;
          const float x2 = delta * delta / (hs * hs);
          if (x2 > w * w) continue;
          float a = 1.0f;
          if (ps.asym_on) {
            float fa = 0.0f, fb = 0.0f;
            asymmetry_functions(delta / h, fa, fb);
            a = 1.0f - (pp(phi, 14, p) * fa + pp(phi, 35, p) * fb) / tau1 -
                (pp(phi, 36, p) * fa + pp(phi, 37, p) * fb) / tau2;
            if (a <= 0.0f) a = 1.0e-4f;
          }
          const float yv = point_width(i, p) * a * profile_function_value(p, n, x2, x_peak);
          sum_c += yv;
          if (std::fabs(yc(i, p)) > threshold) sum_o += yv * (y(i, p) - background_at_point(i, p)) / yc(i, p);
          else
            sum_o += yv;
        }
        float ic = cprime * sum_c;
        const float io = std::max(cprime * sum_o, 1.0e-8f);
        float rho = 1.0f;
        if (ic > 1.0e-8f) rho = io / ic;
        else
          ic = 1.0e-8f;
        so += io;
        sd += std::fabs(io - ic);
        const float lm = refs_at(k, 3, p) * scale;
        // Without a Lorentz factor times scale there is no structure
        // factor: such a reflection adds nothing to the F sums.
        if (lm != 0.0f) {
          const float fo = std::sqrt(std::fabs(io / lm)), fc = std::sqrt(std::fabs(ic / lm));
          sfo += fo;
          sfd += std::fabs(fo - fc);
        }
        if (std::abs(phase_control.jbt(phi)) == 2) {
          bool twin = false;
          if (uni == 0 && u.component > 1) {
            for (int j = k - 1; j >= 1; --j) {
              const Unpacked_Reflection v = unpack_reflection(irefs(j, p));
              if (v.phase == phi && v.h == u.h && v.k == u.k && v.l == u.l && ihkl(j, p) == ihkl(k, p)) {
                ff(k, p) = ff(j, p);
                twin = true;
                break;
              }
            }
          }
          if (!twin) ff(k, p) = rho * ff(k, p);
        }
      }
      const float rb = 100.0f * sd / std::max(1.0f, so);
      const float rf = 100.0f * sfd / std::max(1.0f, sfo);
      phase_pattern_state.r_bragg(phi)(p) = rb;
      const int jbt = std::abs(phase_control.jbt(phi));
      report_line(listing, "(a,i3)", rt::OutList(" => Phase:", phi));
      message_with_values(" => Phase:", phi, 0.0f, 1);
      if (jbt == 1 || jbt == 5) {
        report_line(listing, "(a,f10.3)", rt::OutList(" => Magnetic R-factor:", rb));
        message_with_values(" => Magnetic R-factor:", 0, rb, 2);
      } else {
        report_line(listing, "(a,f10.3)", rt::OutList(" =>    Bragg R-factor:", rb));
        report_line(listing, "(a,f10.3)", rt::OutList(" =>    RF-factor     :", rf));
        message_with_values(" =>    Bragg R-factor:", 0, rb, 2);
        message_with_values(" =>    RF-factor     :", 0, rf, 2);
      }
    }
  }
}

}  // namespace tessaro
