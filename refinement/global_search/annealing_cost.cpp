// The cost of a configuration: R(F^2) or reduced chi-squared of the
// integrated intensities (single reflections and clusters), or the profile
// agreement of the points of a profile-intensity file.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/parallel.h"

#include "refinement/cycles/intensity_refinement.h"
#include "refinement/global_search/global_search.h"
#include "refinement/refinement_arrays.h"
#include "refinement/rigid_bodies/rigid_bodies.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/tail_state.h"
#include "refinement/structure_factors/structure_factor_magnetic.h"

namespace tessaro {

namespace {

// The scale-factor slots of a phase named by the scale codes 1 .. 24.
constexpr int scale_slots[] = {1,  2,  3,  4,  5,  12, 20, 21, 22, 23, 24, 25,
                               26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};

// One warning per phase of a search for a cost that cannot be formed.
bool warned = false;

float undefined_cost(const char* why) {
  if (!warned) {
    window_message_writer(std::string(" => W A R N I N G: cost not defined (") + why + "), taken as 9.9999E+34");
    warned = true;
  }
  return search_limits::no_cost;
}

// Weight of schemes 1, 2 and plain sigma^2 (scheme 3 is formed where its
// coefficients are at hand).
float weight(int iwg, float sigma2, float fo, float fc, float mean_variance) {
  switch (iwg) {
    case 1: return mean_variance;
    case 2: {
      const float pp = (fo + 2.0f * fc) / 3.0f;
      return sigma2 + 0.04f * pp * pp;
    }
    default: return sigma2;
  }
}

float& magnetic_slot(int r, int p) { return bk(r + run_dimensions.maxpoint - run_dimensions.maxreflx, p); }

// The magnetic part M of reflection r of phase g: the helical, basis or
// general kernel, mixed by the chiral fraction, or summed over the
// magnetic domains with their populations. A twin record turns the kind of
// domain to 'T' for the rest of the call.
float magnetic_value(int p, int last, int r, int g, int nsym, int nat, int offset, int cen, const rt::Vec3<float>& h,
                     float s2, char& twin) {
  const auto kernel = [&](const Magnetic_Options& opt) {
    float k = 0.0f;
    if (phase_control.hel(g) == 2) structure_factor_helical<float>(p, r, g, nsym, nat, offset, cen, h, s2, k, opt);
    else if (phase_control.isy(g) == -2)
      structure_factor_magnetic_basis_value<float>(p, last, r, g, nsym, nat, offset, cen, h, s2, k, opt);
    else
      structure_factor_magnetic_value<float>(p, last, r, g, nsym, nat, offset, cen, h, s2, k, opt);
    return k;
  };
  const int set = phase_control.magdom_index(g);
  if (set < 1 || set > static_cast<int>(magdom.size()) || set > phase_limits::magdom_records) {
    if (!phase_model_state.chiral_fraction_on(g)) return kernel({});
    Magnetic_Options other;
    other.other_chirality = true;
    const float eta = phase_pattern_parameters.value(g, 39, p);
    return (1.0f - eta) * kernel({}) + eta * kernel(other);
  }
  const Magdom_Type& md = magdom(set);
  const Magdom_Extra& ex = phase_state.magdom_extra[static_cast<std::size_t>(set - 1)];
  if (ex.twin) twin = 'T';
  float sum = 0.0f;
  for (int d = 1; d <= std::min(md.count, limits::max_domains); ++d) {
    const auto kd = static_cast<std::size_t>(d - 1);
    Magnetic_Options opt;
    rt::Mat3<std::int32_t> mat;
    for (int col = 1; col <= 3; ++col)
      for (int row = 1; row <= 3; ++row) mat(row, col) = ex.dmat[kd][static_cast<std::size_t>(3 * (col - 1) + row - 1)];
    opt.matrix = mat;
    opt.kind = twin;
    if (ex.trans) opt.translation = rt::Vec3<float>(ex.dt[kd][0], ex.dt[kd][1], ex.dt[kd][2]);
    sum += md.pop[kd][0] * kernel(opt);
    if (md.two_components) {
      opt.other_chirality = true;
      sum += md.pop[kd][1] * kernel(opt);
    }
  }
  return sum;
}

}  // namespace

void reset_cost_warning() { warned = false; }

float annealing_cost(int p, int g, int offset, int last, int first, float observed_sum, bool plot) {
  invalidate_mode_positions(g);
  // The magnetic kernels prepare the phase's moments again from the
  // configuration of this call.
  sf::mag::first_call_flag(g) = 0;
  char twin = 'N';
  const int nat = phase_control.nat(g), nsym = phase_control.nsym(g), cen = phase_control.cen(g);
  const int jbt = phase_control.jbt(g);
  // The value of reflection r into FF (and its magnetic part into BK).
  const auto value_of = [&](int r) {
    const int m = std::abs(irefs(r, p));
    rt::Vec3<float> h(static_cast<float>(((m >> 16) & 255) - 128), static_cast<float>(((m >> 8) & 255) - 128),
                      static_cast<float>((m & 255) - 128));
    const int c = ihkl(r, p);
    if (c > 0 && c <= limits::n_eq)
      for (int k = 1; k <= 3; ++k) h(k) += propagation_vectors.value(k, c, g);
    const float s = refs_at(r, 4, p);
    const float s2 = s * s;
    float v = 0.0f;
    switch (std::abs(jbt)) {
      case 0: structure_factor_nuclear_value(p, last, r, g, nsym, nat, offset, cen, h, s2, v); break;
      case 4: structure_factor_rigid_body_value(p, r, g, nsym, nat, offset, cen, h, s2, v); break;
      case 6: structure_factor_modes_value(p, last, r, g, nsym, nat, offset, cen, h, s2, v); break;
      case 1:
        v = magnetic_value(p, last, r, g, nsym, nat, offset, cen, h, s2, twin);
        magnetic_slot(r, p) = v;
        break;
      case 5: {
        const rt::Vec3<std::int32_t> hkl(((m >> 16) & 255) - 128, ((m >> 8) & 255) - 128, (m & 255) - 128);
        structure_factor_conical<float>(p, r, g, nsym, nat, offset, cen, hkl, h, s2, v);
        magnetic_slot(r, p) = v;
        break;
      }
      case 10:
        if (reflection_phases.itypdata(g)(p) == 2) {
          need_routine(intensity_kernel_hooks.structure_factor_multipolar, "structure_factor_multipolar")(
              p, r, g, nsym, nat, offset, cen, h, s2, v);
        } else if (c != 0) {
          v = magnetic_value(p, last, r, g, nsym, nat, offset, cen, h, s2, twin);
          magnetic_slot(r, p) = v;
        } else {
          structure_factor_nuclear_value(p, last, r, g, nsym, nat, offset, cen, h, s2, v);
          if ((phase_control.magmat(g) > 0 && phase_control.nvk(g) == 0) || phase_state.mag_sym_below(g) == 1) {
            const float mv = magnetic_value(p, last, r, g, nsym, nat, offset, cen, h, s2, twin);
            magnetic_slot(r, p) = mv;
            v += mv;
          }
        }
        break;
      default: break;  // no value form for this kind of phase
    }
    ff(r, p) = v;
  };
  // Crystal-structure and mode phases: each reflection's value depends on
  // the configuration alone, so the reflections go to the threads in
  // blocks of about annealing_block_terms atom-operator terms, each value the
  // same as on one thread. The magnetic kernels prepare shared moments on
  // their first call and stay on one thread.
  const int kind = std::abs(jbt);
  const long n_ref = last - first + 1;
  const long terms = n_ref * std::max(nat, 1) * std::max(nsym, 1);
  const int blocks =
      (kind == 0 || kind == 6)
          ? static_cast<int>(std::clamp(terms / std::max(1L, annealing_block_terms), 1L, std::max(1L, n_ref / 8)))
          : 1;
  if (blocks > 1) {
    if (kind == 6) prepare_mode_positions(g, nat, offset);
    rt::parallel_blocks(blocks, [&](int b) {
      const long hi = last - b * n_ref / blocks, lo = last - (b + 1) * n_ref / blocks + 1;
      for (long r = hi; r >= lo; --r) value_of(static_cast<int>(r));
    });
  } else {
    for (int r = last; r >= first; --r) value_of(r);
  }

  const bool chi2 = tail_state.accept_negative;
  const int iwg = pattern_control.iwg(p);
  const int ipr = pattern_control.ipr(p);
  if (ipr == -1 || ipr == -2) {
    float& scale = phase_pattern_parameters.value(g, 1, p);
    const auto ycal_of = [&](const Profile_Point_Type& pt) {
      float y = 0.0f;
      const int n = pt.n_contrib;
      const int j0 = pt.ref1_from_end;
      for (int k = 1; k <= n && k <= static_cast<int>(pt.contrib.size()); ++k)
        y += pt.contrib[static_cast<std::size_t>(k - 1)] * scale * ff(j0 + n - k, p);
      return y;
    };
    if (tail_state.nscalef != 0) {
      float t = 0.0f;
      for (const auto& pt : profile_points) t += ycal_of(pt);
      if (t == 0.0f) return undefined_cost("calculated sum 0");
      scale *= sum_yobs / t;
    }
    float num = 0.0f;
    if (plot) {
      // The points of the file as observed and calculated, for the plot.
      const int n = std::min(static_cast<int>(profile_points.size()), y.rows());
      for (int i = 1; i <= n; ++i) {
        const Profile_Point_Type& pt = profile_points[static_cast<std::size_t>(i - 1)];
        y(i, p) = pt.yobs;
        yc(i, p) = ycal_of(pt);
        txv(i, p) = pt.x_value;
      }
      pattern_input.npts(p) = n;
    }
    for (auto& pt : profile_points) {
      pt.ycal = ycal_of(pt);
      const float d = pt.yobs - pt.ycal;
      if (!chi2) {
        num += std::abs(d);
        continue;
      }
      const float w = weight(iwg, pt.sigma2, pt.yobs, pt.ycal, mean_sigma2);
      if (iwg == 3) {
        const Wght_Type& wg = wght(p);
        const float pp = wg.f * pt.yobs + (1.0f - wg.f) * pt.ycal;
        const float w3 = pt.sigma2 + (wg.a * pp) * (wg.a * pp) + wg.b * pp + wg.d;
        if (w3 <= 0.0f) return undefined_cost("weight 0");
        num += d * d / w3;
      } else {
        if (w <= 0.0f) return undefined_cost("weight 0");
        num += d * d / w;
      }
    }
    if (!chi2) {
      if (sum_yobs <= 0.0f) return undefined_cost("observed sum 0");
      return 100.0f * num / sum_yobs;
    }
    const int dof = static_cast<int>(profile_points.size()) - run_control.nre;
    if (dof <= 0) return undefined_cost("points - Nre <= 0");
    return num / static_cast<float>(dof);
  }

  const auto calculated = [&](int r) {
    return corr(r, p) * ff(r, p) * phase_pattern_parameters.value(g, scale_code_slot(std::abs(icod(r, p))), p);
  };
  if (tail_state.nscalef != 0) {
    float t = 0.0f;
    for (int r = last; r >= first; --r)
      if (icod(r, p) != 0) t += calculated(r);
    if (t == 0.0f || observed_sum <= 0.0f) return undefined_cost("scale sum 0");
    const float f = observed_sum / t;
    for (int s : scale_slots) phase_pattern_parameters.value(g, s, p) *= f;
  }
  const float mean_variance = reflection_phases.stats(g)(p).variance;
  float num = 0.0f, acc = 0.0f;
  int m = 0;
  for (int r = last; r >= first; --r) {
    if (icod(r, p) == 0) continue;
    acc += calculated(r);
    if (fobs(r, p) < 0.0f) continue;
    const float fo = fobs(r, p), d = fo - acc;
    if (plot && m < y.rows()) {
      ++m;
      y(m, p) = fo;
      yc(m, p) = acc;
      txv(m, p) = refs_at(r, 4, p);
    }
    if (!chi2) {
      num += std::abs(d);
    } else {
      float q = 1.0f;
      float w;
      if (iwg == 3) {
        const Wght_Type& wg = wght(p);
        const float s = refs_at(r, 4, p);
        const float pp = wg.f * fo + (1.0f - wg.f) * acc;
        if (wg.c > 0.0001f) q = std::exp(wg.c * s * s);
        else if (wg.c < -0.0001f)
          q = 1.0f - std::exp(wg.c * s * s);
        w = sigm(r, p) * sigm(r, p) + (wg.a * pp) * (wg.a * pp) + wg.b * pp + wg.d + wg.e * s;
      } else {
        w = weight(iwg, sigm(r, p) * sigm(r, p), fo, acc, mean_variance);
      }
      if (w <= 0.0f) return undefined_cost("weight 0");
      num += q * d * d / w;
    }
    acc = 0.0f;
  }
  // The plot shows one point per cluster.
  if (plot) pattern_input.npts(p) = m;
  if (!chi2) {
    if (observed_sum <= 0.0f) return undefined_cost("observed sum 0");
    return 100.0f * num / observed_sum;
  }
  const int dof = reflection_phases.nobs(g)(p) - run_control.nref_par;
  if (dof <= 0) return undefined_cost("observations - parameters <= 0");
  return num / static_cast<float>(dof);
}

}  // namespace tessaro
