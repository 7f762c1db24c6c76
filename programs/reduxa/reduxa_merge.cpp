// Ordering of the observations, merging of equivalents and the agreement
// statistics.
#include <algorithm>
#include <cmath>
#include <string>

#include "library/math/math_general.h"
#include "library/reflections/kvector_group.h"
#include "library/reflections/reflections_utilities.h"
#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "programs/reduxa/reduxa.h"

namespace reduxa {

namespace {

// Both texts are 22 characters long, so a line of the listing keeps its length whether flagged or
// not.
constexpr const char* dubious_text = " <- Dubious reflection";
constexpr const char* no_dubious_text = "                      ";

// Rounds instead of cutting, since indices read or transformed as reals can fall just short:
// 1.9999 gives 2 and -0.9998 gives -1.
Vec3i nearest(const Vec3f& h) {
  return Vec3i(int32_t(std::lround(h(1))), int32_t(std::lround(h(2))), int32_t(std::lround(h(3))));
}
Vec3f as_real(const Vec3i& h) { return Vec3f(float(h(1)), float(h(2)), float(h(3))); }

// b is the index in obs after ordering. Only propagation-vector mode uses knum and hint; otherwise
// the indices are rounded from the observation itself.
void member_line(int b, bool kmode, int32_t knum, const Vec3i& hint) {
  const Observation_Type& o = obs[b];
  if (kmode) {
    put(unit_out, rt::fmt("(i8,3f8.4,a,2f12.3,a,3i4,i5,i12,f10.4)", b, o.h(1), o.h(2), o.h(3), std::string(18, ' '),
                          o.intensity, o.sigma, "   ", hint(1), hint(2), hint(3), knum, o.numor, o.angles[0]));
  } else {
    const Vec3i h = nearest(o.h);
    put(unit_out, rt::fmt("(i8,3i4,a,2f12.3,i12,f10.4)", b, h(1), h(2), h(3), std::string(18, ' '), o.intensity,
                          o.sigma, o.numor, o.angles[0]));
  }
}

}  // namespace

const char* dubious_label(int32_t flag) { return flag != 0 ? dubious_text : no_dubious_text; }

// Takes the first arm k for which h - k is integral. With arm 1 = (0.5,0,0), h = (1.5,0,2) gives
// knum 1 and hint (1,0,2). Arms are numbered from 1, which leaves 0 to mean that none fits; hint
// is then h rounded.
void kvector_label(const Vec3f& h, int32_t& knum, Vec3i& hint) {
  for (int l = 1; l <= gk.n_arms; ++l) {
    const Vec3f& k = gk.arms[l - 1];
    const Vec3f d(h(1) - k(1), h(2) - k(2), h(3) - k(3));
    if (klvr_math_general::zbelongv(d)) {
      knum = l;
      hint = nearest(d);
      return;
    }
  }
  knum = 0;
  hint = nearest(h);
}

// Must run before merge_equivalents, whose search stops at the first key too far away, and not
// after it, because owner, first and last are indices into this order. The sort yields 1-based
// indices: keys 30, 10, 20 give 2, 3, 1.
void order_observations() {
  const int n = nobs();
  std::vector<float> key(n);
  std::vector<int32_t> indx(n);
  for (int i = 1; i <= n; ++i) key[i - 1] = obs[i].angles[0];
  klvr_math_general::sort_r(rt::View1<const float>(key.data(), n), n, rt::View1<int32_t>(indx.data(), n));
  std::vector<Observation_Type> sorted(n + 1);
  for (int i = 1; i <= n; ++i) sorted[i] = obs[indx[i - 1]];
  obs.swap(sorted);
}

// Each observation without an owner founds a group and collects its equivalents from those after
// it, always compared with the founder. Groups can interleave: if 4 and 6 are equivalent and 5 is
// not, the group has first 4, last 6 and count 2, so loops from first to last must test the owner.
// Owners are not reset here and have to be 0 on entry.
void merge_equivalents() {
  using klvr_reflections_utilities::hkl_absentr;
  using klvr_reflections_utilities::hkl_equivr;
  const int n = nobs();
  const bool kmode = settings.kvec_given;
  const bool laue = settings.input_code == 7;
  const int progress = std::max(100, n / 60);
  indep.assign(1, Independent_Reflection_Type{});
  stats.rejected = 0;
  stats.sum_sigma = 0.0;
  for (int b = 1; b <= n; ++b) {
    if (b % progress == 0) screen(rt::fmt("(a,i10)", "=> Reflection:", b));
    Observation_Type& ob = obs[b];
    if (ob.owner != 0) continue;
    Independent_Reflection_Type g;
    Vec3i hint = nearest(ob.h);
    int32_t knum = 0;
    if (kmode) {
      kvector_label(ob.h, knum, hint);
    } else if (hkl_absentr(as_real(hint), spg)) {
      put(unit_rej, rt::fmt("(3i4,2f12.3,4f8.2,i12)", hint(1), hint(2), hint(3), ob.intensity, ob.sigma, ob.angles[0],
                            ob.angles[1], ob.angles[2], ob.angles[3], ob.numor));
      // The rejected observation keeps owner 0, so the sums of a group whose range spans it leave
      // it out.
      ++stats.rejected;
      continue;
    }
    g.first = g.last = b;
    g.count = 1;
    g.knum = knum;
    g.hint = hint;
    ob.owner = b;
    double w_sum = 1.0 / (double(ob.sigma) * ob.sigma);
    member_line(b, kmode, knum, hint);
    for (int c = b + 1; c <= n; ++c) {
      Observation_Type& oc = obs[c];
      // The keys ascend, so nothing later can be nearer. The window is measured from the founder:
      // with keys 10.0, 10.15 and 10.25 the third is out of reach of the first.
      if (std::abs(oc.angles[0] - ob.angles[0]) > 0.2f) break;
      if (oc.owner != 0) continue;
      // Passes on instead of stopping, because the order follows the angle and not the wavelength.
      if (laue && std::abs(oc.lambda - ob.lambda) > 0.1f) continue;
      bool equivalent = false;
      int32_t kc = 0;
      Vec3i hc;
      if (kmode) {
        kvector_label(oc.h, kc, hc);
        // Different k numbers are never merged. When both are 0 the space group decides instead of
        // the k-vector group.
        if (kc == knum) {
          equivalent = knum >= 1 ? klvr_kvector_group::kvector_equivalent(ob.h, oc.h, gk, settings.friedel)
                                 : hkl_equivr(ob.h, oc.h, spg, settings.friedel);
        }
      } else {
        equivalent = hkl_equivr(as_real(hint), oc.h, spg, settings.friedel);
      }
      if (!equivalent) continue;
      ++g.count;
      oc.owner = b;
      w_sum += 1.0 / (double(oc.sigma) * oc.sigma);
      g.last = c;
      member_line(c, kmode, kc, hc);
    }
    // Mean, spread and the sigmas over the members only.
    double mean = 0.0;
    // Weights are 1/sigma² over their sum. Intensities 100 and 110 with sigmas 1 and 2 weigh 0.8
    // and 0.2, giving a mean of 102 and a spread of 4.
    for (int k = g.first; k <= g.last; ++k)
      if (obs[k].owner == b) mean += (1.0 / (double(obs[k].sigma) * obs[k].sigma)) / w_sum * obs[k].intensity;
    double spread = 0.0, var_sum = 0.0, sig_sum = 0.0;
    for (int k = g.first; k <= g.last; ++k) {
      if (obs[k].owner != b) continue;
      const Observation_Type& o = obs[k];
      const double w = (1.0 / (double(o.sigma) * o.sigma)) / w_sum;
      // The flag only marks the group; the member stays in the mean. With warn 0.25 and a mean of
      // 100, an intensity of 126 sets it and 125 does not.
      if (std::abs(mean - o.intensity) / mean > settings.warn) g.dubious = 1;
      spread += w * (o.intensity - mean) * (o.intensity - mean);
      var_sum += double(o.sigma) * o.sigma;
      sig_sum += o.sigma;
    }
    g.mean = float(mean);
    g.spread = float(std::sqrt(spread));
    g.propagated = float(std::sqrt(var_sum) / g.count);
    const float average = float(sig_sum / g.count);
    // For sigmas 1 and 2 with a spread of 4, the propagated value is sqrt(5)/2 = 1.118, while the
    // other choice takes the larger of 1.5 and 4.
    g.sigma = settings.statistics ? g.propagated : std::max(average, g.spread);
    stats.sum_sigma += g.sigma;
    if (kmode) {
      put(unit_out, rt::fmt("(a,3f8.4,3i7,2f12.3,a)", "   =>", ob.h(1), ob.h(2), ob.h(3), g.count, g.first, g.last,
                            g.mean, g.sigma, dubious_label(g.dubious)));
    } else {
      put(unit_out, rt::fmt("(a,3i4,i4,2i7,2f12.3,a)", "   =>   ", hint(1), hint(2), hint(3), g.count, g.first, g.last,
                            g.mean, g.sigma, dubious_label(g.dubious)));
    }
    put(unit_out, "");
    indep.push_back(g);
  }
}

// Needs the groups and sum_sigma left by merge_equivalents. Groups of one say nothing about
// agreement and are skipped, and with_equivalents counts observations, not groups.
void compute_statistics() {
  double si = 0.0, sd = 0.0, sw = 0.0, swd = 0.0;
  int32_t members = 0;
  for (int j = 1; j <= nindep(); ++j) {
    const Independent_Reflection_Type& g = indep[j];
    if (g.count < 2) continue;
    const int b = g.first;
    double inv = 0.0;
    for (int k = g.first; k <= g.last; ++k)
      if (obs[k].owner == b) inv += 1.0 / (double(obs[k].sigma) * obs[k].sigma);
    // Scales the weights of a group to add up to 1, so a group with small sigmas does not dominate
    // the weighted sums.
    const double c = 1.0 / inv;
    for (int k = g.first; k <= g.last; ++k) {
      if (obs[k].owner != b) continue;
      const double ik = obs[k].intensity, sk = obs[k].sigma;
      si += ik;
      sd += std::abs(g.mean - ik);
      sw += c * (ik / sk) * (ik / sk);
      swd += c * (g.mean - ik) * (g.mean - ik) / (sk * sk);
      ++members;
    }
  }
  stats.with_equivalents = members;
  // The floor of 1 gives 0 instead of a division by zero when no group has two members.
  // Intensities 100 and 110 about a mean of 102 give 100 * 10 / 210 = 4.76.
  stats.r_internal = float(100.0 * sd / std::max(si, 1.0));
  stats.r_weighted = float(100.0 * std::sqrt(swd / std::max(sw, 1.0)));
  // Averages over all independent reflections, those measured once included.
  stats.average_sigma = nindep() > 0 ? float(stats.sum_sigma / nindep()) : 0.0f;
}

}  // namespace reduxa
