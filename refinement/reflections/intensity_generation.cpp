// Generation of the reflections of an integrated-intensity pattern (the
// first pattern of the run) instead of reading them from a file.
//
// The list is built at rows 1 .. n, ordered, and moved to the top of the
// arrays below the lists of the phases before it, so that two phases never
// share rows; the packed words follow the sign rule of every other list.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/format.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"

namespace tessaro {

namespace {

namespace kr = klvr_reflections_utilities;
constexpr int listing = 7;

}  // namespace

// Works on pattern 1 (n = 1) in three stages: hkl_gen lists the primary reflections, the two loops
// store them and their satellites at rows 1 .. count, then the rows are sorted and copied upward.
// The phases before this one must already have their nrefl_int, because the target rows are
// counted from it. A null ub is allowed and leaves gam at 1.
void generate_reflections_intensity(int max_reflx, int phase, const std::array<float, 9>* ub) {
  const int n = 1, ip = 0, p = phase, ph = p - 1;
  auto& rph = reflection_phases;
  const auto& pc = pattern_control;
  const int cap = std::min(max_reflx, irefs.rows());
  const float lam = rph.lambda(ph + 1)(ip + 1);
  const float dlim = phase_parameters.dlim(ph + 1)(ip + 1);
  const auto& cell = phase_cells(ph + 1);

  // Limits.
  float smin = std::sin(pc.thmin(ip + 1) / 2.0f * 0.017453292f) / lam;
  // thmin and thmax are 2-theta in degrees, halved and turned into sin(theta)/lambda: with lam =
  // 1.54, a thmax of 60 gives 0.5 / 1.54 = 0.325.
  float smax = std::sin(pc.thmax(ip + 1) / 2.0f * 0.017453292f) / lam;
  // The floor keeps dmax = 0.5 / smin finite when the pattern starts at zero angle; 0.001
  // corresponds to d = 500.
  if (smin < 0.001f) smin = 0.001f;
  if (dlim > 0.001f) {
    rt::write_formatted(listing, "(a,f14.6,a)",
                        rt::OutList(" => Generation of reflections limited by user to d > dmin: ", dlim, " Angstroms"));
    // As s = 1 / (2d), a dlim of 0.8 gives 0.625; the min lets the user limit narrow the range but
    // not widen it.
    smax = std::min(smax, 0.5f / dlim);
  }
  const float dmax = 0.5f / smin, dmin = 0.5f / smax;

  // Group.
  klvr_crystallographic_symmetry::Spg_Type group;
  if (phase_control.isy(ph + 1) == 0) {
    group = phase_space_groups(ph + 1);
  } else {
    klvr_crystallographic_symmetry::set_spacegroup(phase_state.sg_symbol(ph + 1).view(), group);
  }
  rt::write_formatted(
      listing, "(/,a,a,a,i3)",
      rt::OutList(" => Laue symmetry ", group.laue_class.view(), " will be used to generate HKL for pattern# ", n));

  std::vector<kr::Hkl_Entry_Type> list(static_cast<std::size_t>(std::max(cap, 1)));
  int g = 0;
  kr::hkl_gen(cell, group, true, smin, smax, g, rt::View1<kr::Hkl_Entry_Type>(list.data(), std::max(cap, 1)));
  rt::write_formatted(listing, "(a,f8.4,a,f8.4,a)",
                      rt::OutList(" => Reflections generated between S(1/d)min:", 1.0f / dmax,
                                  " A-1 and S(1/d)max:", 1.0f / dmin, " A-1"));
  rt::write_formatted(
      listing, "(a,f8.4,a,f8.4,a)",
      rt::OutList(" =>                                    dmax:", dmax, " A   and      dmin:", dmin, " A"));
  rt::write_formatted(listing, "(a,i6)", rt::OutList(" => The number of primary reflections generated is: ", g));
  rt::write_formatted(listing, "(a,f10.4)", rt::OutList(" => The maximum sinTheta/Lambda (gen.ref.) is: ", smax));
  rt::write_formatted(listing, "(a,f10.4)", rt::OutList(" => The wavelength used for getting limits is: ", lam));

  // Rows taken from the top by the phases before this one.
  int offset = 0;
  for (int f = 1; f <= ph; ++f) offset += rph.nrefl_int(f)(ip + 1);
  // Halving keeps the sources and targets of the final move apart. With cap - offset = 100 the
  // limit is 48, the loops stop at count = 49, and rows 1 .. 49 go to 100 .. 52; a longer list
  // would overwrite rows not yet copied.
  const int limit = (cap - offset) / 2 - 2;

  const int nvk = phase_control.nvk(ph + 1);
  const int irf = phase_control.irf(ph + 1)(ip + 1);
  // Full vectors (hkl plus k) of the stored rows, kept for the equivalence test and therefore
  // filled only when nvk > 0.
  std::vector<rt::Vec3<float>> stored;
  int count = 0;
  auto kvec = [&](int j) {
    return rt::Vec3<float>(propagation_vectors.value(1, j, p), propagation_vectors.value(2, j, p),
                           propagation_vectors.value(3, j, p));
  };
  auto store = [&](const rt::Vec3<float>& v, int h, int k, int l, int mult, int kv) {
    if (nvk > 0) {
      if (static_cast<int>(stored.size()) >= cap) {
        message_with_values(" Too many reflections", max_reflx, 0.0f, 1);
        stop_warning_box(" Too many reflections ", 1);
        std::abort();  // not reached
      }
      stored.push_back(v);
    }
    ++count;
    std::int32_t word = 0;
    pack_reflection(h, k, l, 1, p, word);
    irefs(count, n) = word;
    mlt(count, n) = mult;
    ihkl(count, n) = kv;
    const float s = kr::hs_r(v, cell);
    refs_at(count, 4, n) = s;
    // Capped at 1 because asin of a larger value is not a number; such a reflection is placed at
    // 180 degrees.
    const float sl = std::min(1.0f, lam * s);
    refs_at(count, 2, n) = 2.0f * std::asin(sl) * 57.29577951f;
    // Squared sine of the angle between the vector turned by ub (stored by columns) and the third
    // axis: u = (1, 0, 1) gives 1 - 1/2 = 0.5.
    float q2 = 1.0f;
    if (ub != nullptr) {
      float u[3];
      for (int i = 0; i < 3; ++i)
        u[i] = (*ub)[static_cast<std::size_t>(i)] * v(1) + (*ub)[static_cast<std::size_t>(i + 3)] * v(2) +
               (*ub)[static_cast<std::size_t>(i + 6)] * v(3);
      const float uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
      if (uu > 0.0f) q2 = 1.0f - u[2] * u[2] / uu;
    }
    gam(count, n) = q2;
  };

  // Satellites of the origin come first, with indices 0 0 0, so that equivalents met in the main
  // loop are dropped in their favour. A zero propagation vector is skipped, as it would add the
  // reflection 0 0 0 itself.
  if (g > 0 && nvk > 0) {
    for (int j = 1; j <= nvk; ++j) {
      const auto kv = kvec(j);
      if (std::fabs(kv(1)) + std::fabs(kv(2)) + std::fabs(kv(3)) < 1.0e-5f) continue;
      if (count > limit) break;
      store(kv, 0, 0, 0, phase_control.pm_k(ph + 1) == 'Y' ? 1 : 2, j);
    }
  }
  for (int i = 1; i <= g; ++i) {
    if (count > limit) break;
    const auto& item = list[static_cast<std::size_t>(i - 1)];
    const int h = item.indices(1), k = item.indices(2), l = item.indices(3);
    if (h < -128 || h > 127 || k < -128 || k > 127 || l < -128 || l > 127) continue;
    const bool zero_index = h == 0 || k == 0 || l == 0;
    // The pass with m = -1 adds satellites of -h -k -l, and starts at j = 2 so that the
    // fundamental is not repeated. With one propagation vector k, 1 0 0 yields the candidates (1 0
    // 0), (1 0 0) + k and (-1 0 0) + k.
    for (int m : {1, -1}) {
      if (m == -1 && !(zero_index && nvk > 0)) continue;
      for (int j = (m == 1 ? 1 : 2); j <= nvk + 1; ++j) {
        rt::Vec3<float> v(static_cast<float>(m * h), static_cast<float>(m * k), static_cast<float>(m * l));
        if (j >= 2) {
          const auto kv = kvec(j - 1);
          for (int c = 1; c <= 3; ++c) v(c) += kv(c);
        }
        // The range is tested again because adding k can carry a satellite out of the limits its
        // fundamental satisfies.
        const float s = kr::hs_r(v, cell);
        if (s < smin || s > smax) continue;
        if (nvk > 0) {
          bool equivalent = false;
          for (const auto& u : stored)
            if (kr::hkl_equivr(v, u, group, false)) {
              equivalent = true;
              break;
            }
          if (equivalent) continue;
        }
        if (count > limit) break;
        // With irf = -1 only satellites are kept; the fundamental is left out of the stored
        // vectors too.
        if (irf == -1 && j < 2) continue;
        store(v, m * h, m * k, m * l, item.multiplicity, j - 1);
      }
    }
  }

  // Order the rows 1 .. count as the run of this phase alone.
  Per_Phase<std::int32_t> saved{};
  for (int f = 1; f <= limits::npht; ++f) saved(f) = rph.nrefl(f)(ip + 1);
  // The counts of the earlier phases are zeroed for the sort, as this list starts at row 1 and not
  // after their rows; all counts are put back afterwards.
  for (int f = 1; f <= ph; ++f) rph.nrefl(f)(ip + 1) = 0;
  rph.nrefl(ph + 1)(ip + 1) = count;
  sort_reflections(n, max_reflx, p);
  for (int f = 1; f <= limits::npht; ++f) rph.nrefl(f)(ip + 1) = saved(f);

  // Move to the top, below the phases before this one.
  for (int j = 0; j < count; ++j) {
    // Row 1 goes to the highest free row and the rest follow downward: with cap = 1000, offset =
    // 200 and count = 3, rows 1, 2, 3 become 800, 799, 798.
    const int from = j + 1, to = cap - offset - j;
    irefs(to, n) = irefs(from, n);
    for (int row = 1; row <= 4; ++row) refs_at(to, row, n) = refs_at(from, row, n);
    ihkl(to, n) = ihkl(from, n);
    gam(to, n) = gam(from, n);
    mlt(to, n) = mlt(from, n);
    icod(to, n) = 1;
    sigm(to, n) = 0.1f;
  }
  rt::write_formatted(listing, "(a,i6)", rt::OutList(" => The final number of reflections is: ", count));
  // The next phase adds this count to its offset, so phases have to be generated in ascending
  // order.
  rph.nrefl_int(ph + 1)(ip + 1) = count;
  rph.gen_count(ph + 1)(ip + 1) = count;
  rph.nobs(ph + 1)(ip + 1) = count;
  rph.sumf(ph + 1)(ip + 1) = rph.sumf2(ph + 1)(ip + 1) = rph.sumf2w(ph + 1)(ip + 1) = 1.0f;
}

}  // namespace tessaro
