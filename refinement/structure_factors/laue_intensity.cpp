// The calculated intensity of one single-crystal observation: the kernel
// of the phase type, with the magnetic part summed over the domains of the
// phase's magnetic-domain set (or mixed between the two chiralities), and
// the observed-to-calculated ratio of each single-crystal phase.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/chain_multipliers.h"
#include "refinement/state/phase_model_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/structure_factors/laue_single_crystal.h"
#include "refinement/structure_factors/structure_factors.h"

namespace tessaro {

namespace {

constexpr int chiral_fraction_slot = 39;
// The listing is written only when this unit is already connected; nothing here opens it.
constexpr int domain_unit = 30;

// The arguments that every magnetic kernel takes, gathered once per observation. x is held by
// reference, so a Call must not outlive the vector it was built from.
struct Call {
  int p, i, phase, nsym, nat, offset, cen;
  const rt::Vec3<float>& x;
  float s2;
};

bool population_derivatives() { return run_control.nref_par != 0 && std::abs(run_control.cry) < 2; }

// The usable length of the derivative row, 0 when deriv is not allocated. Every direct access to
// the row here is bounded by it.
int row_length() { return std::min(run_control.nref_par, deriv.allocated() ? deriv.size() : 0); }

// The magnetic kernel of the phase.
float magnetic_kernel(const Call& c, const Magnetic_Options& opt) {
  float v = 0.0f;
  const int k = c.phase;
  // The helical test comes first, so a phase with hel 2 uses that kernel even when isy is -2.
  if (phase_control.hel(k) == 2)
    structure_factor_helical<float>(c.p, c.i, c.phase, c.nsym, c.nat, c.offset, c.cen, c.x, c.s2, v, opt);
  else if (phase_control.isy(k) == -2)
    structure_factor_magnetic_basis<float>(c.p, c.i, c.phase, c.nsym, c.nat, c.offset, c.cen, c.x, c.s2, v, opt);
  else
    structure_factor_magnetic<float>(c.p, c.i, c.phase, c.nsym, c.nat, c.offset, c.cen, c.x, c.s2, v, opt);
  return v;
}

// One kernel call whose derivatives enter the row weighted by w, since the
// value enters the magnetic part weighted by w.
float weighted_kernel(const Call& c, const Magnetic_Options& opt, float w) {
  // Kept between calls to spare an allocation per kernel call. A nested call would overwrite the
  // row saved here.
  static std::vector<float> saved;
  const int n = row_length();
  if (n <= 0) return magnetic_kernel(c, opt);
  // The row already holds terms of earlier kernel calls, which must not be scaled by w. It is set
  // aside, the kernel fills a zeroed row, and the two are joined: an entry of 2.0 with a kernel
  // term of 3.0 and w = 0.25 becomes 2.75.
  saved.assign(deriv.data(), deriv.data() + n);
  std::fill(deriv.data(), deriv.data() + n, 0.0f);
  const float v = magnetic_kernel(c, opt);
  for (int j = 0; j < n; ++j) deriv.data()[j] = saved[static_cast<std::size_t>(j)] + w * deriv.data()[j];
  return v;
}

// v is the derivative by the population, m its multiplier.
void add_population_derivative(float number, float m, float v) {
  const int n = static_cast<int>(number);
  if (n >= 1 && n <= row_length()) deriv(n) += m * v;
}

// The magnetic part c_M of the observation (kv: the kernels' vector).
float magnetic_part(const Call& c, int kv) {
  const int k = c.phase;
  Magnetic_Options base;
  base.kv = kv;
  const int set = phase_control.magdom_index(k);
  // Without a valid domain set the phase counts as one domain, split between the two chiralities
  // if the fraction is on.
  if (set < 1 || set > phase_limits::magdom_records) {
    if (!phase_model_state.chiral_fraction_on(k)) return magnetic_kernel(c, base);
    const float f = phase_pattern_parameters.value(c.phase, chiral_fraction_slot, c.p);
    // With f = 0.25, plus = 100 and minus = 60 the value is 75 + 15 = 90, and the derivative by f
    // is 60 - 100 = -40.
    const float plus = weighted_kernel(c, base, 1.0f - f);
    Magnetic_Options other = base;
    other.other_chirality = true;
    const float minus = weighted_kernel(c, other, f);
    if (population_derivatives())
      add_population_derivative(static_cast<float>(phase_pattern_parameters.number(c.phase, chiral_fraction_slot, c.p)),
                                slot_multiplier(c.phase, chiral_fraction_slot, c.p), minus - plus);
    return (1.0f - f) * plus + f * minus;
  }
  const Magdom_Type& md = magdom(set);
  const Magdom_Extra& ex = phase_state.magdom_extra[set - 1];
  const int nd = std::clamp(md.count, 0, limits::max_domains);
  const bool chiral = md.two_components;
  const bool plain_kernel = phase_control.hel(k) != 2 && phase_control.isy(k) != -2;
  std::array<float, limits::max_domains> cd{}, cc{};
  float cm = 0.0f;
  for (int d = 1; d <= nd; ++d) {
    Magnetic_Options opt = base;
    rt::Mat3<std::int32_t> m;
    const auto& dm = ex.dmat[d - 1];
    // dmat is stored column by column: element 7 (from 0) goes to row 2, column 3.
    for (int col = 1; col <= 3; ++col)
      for (int row = 1; row <= 3; ++row) m(row, col) = dm[static_cast<std::size_t>(3 * (col - 1) + row - 1)];
    opt.matrix = m;
    opt.kind = ex.twin ? 'T' : 'N';
    // Only the plain magnetic kernel is given the domain's translation; the helical and basis
    // kernels run without it.
    if (ex.trans && plain_kernel) {
      const auto& t = ex.dt[d - 1];
      opt.translation = rt::Vec3<float>(t[0], t[1], t[2]);
    }
    const float pp = md.pop[d - 1][0];
    // cd and cc keep the unweighted values, because the population derivatives below are
    // differences of these.
    cd[d - 1] = weighted_kernel(c, opt, pp);
    cm += pp * cd[d - 1];
    if (chiral) {
      opt.other_chirality = true;
      const float pm = md.pop[d - 1][1];
      cc[d - 1] = weighted_kernel(c, opt, pm);
      cm += pm * cc[d - 1];
    }
  }
  if (population_derivatives() && nd >= 1) {
    // The populations are taken to sum to 1, so the last one depends on the others and has no
    // derivative of its own. With domain values 80, 50 and 20 the first two derivatives are 60 and
    // 30.
    if (!chiral) {
      for (int d = 1; d < nd; ++d)
        add_population_derivative(md.number[d - 1][0], md.code[d - 1][0], cd[d - 1] - cd[nd - 1]);
    } else {
      for (int d = 1; d <= nd; ++d) {
        add_population_derivative(md.number[d - 1][0], md.code[d - 1][0], cd[d - 1] - cc[nd - 1]);
        // Here the dependent population is the second chirality of the last domain; at d = nd this
        // term is zero, so the loop need not stop early.
        add_population_derivative(md.number[d - 1][1], md.code[d - 1][1], cc[d - 1] - cc[nd - 1]);
      }
    }
  }
  if (laue_phase_switches.domain_listing && pattern_control.uni(c.p) == 10 && rt::unit_connected(domain_unit)) {
    rt::OutList items(c.x(1), c.x(2), c.x(3), cm);
    for (int d = 1; d <= nd; ++d) items.add(cd[d - 1]);
    if (chiral)
      for (int d = 1; d <= nd; ++d) items.add(cc[d - 1]);
    rt::write_formatted(domain_unit, "(3f7.2,48f10.4)", items);
  }
  return cm;
}

void store_magnetic(int p, int i, float v, float* magnetic) {
  // A caller that passes a pointer gets the value there, and bk stays untouched.
  if (magnetic != nullptr) {
    *magnetic = v;
    return;
  }
  if (!bk.allocated()) return;
  // The reflections occupy the last maxreflx rows of bk: with maxpoint 1000 and maxreflx 200, i =
  // 1 goes to row 801. A row or column outside the array is dropped silently.
  const int row = run_dimensions.maxpoint - run_dimensions.maxreflx + i;
  if (row >= 1 && row <= bk.rows() && p >= 1 && p <= bk.cols()) bk(row, p) = v;
}

}  // namespace

bool laue_magnetic_main(int phase) {
  const int ajbt = std::abs(phase_control.jbt(phase));
  if (ajbt == 1 || ajbt == 5) return true;
  return ajbt == 10 && ((phase_control.magmat(phase) >= 1 && phase_control.nvk(phase) == 0) ||
                        laue_phase_switches.force_magnetic_main(phase));
}

bool laue_phase_gives_satellites(int phase) {
  const int ajbt = std::abs(phase_control.jbt(phase));
  return phase_control.nvk(phase) != 0 && (ajbt == 1 || ajbt == 5 || ajbt == 10);
}

void laue_reflection_intensity(int p, int i, int phase, int nsym, int nat, int offset, int cen,
                               const rt::Vec3<std::int32_t>& hkl, const rt::Vec3<float>& x, float s2, float& f2, int kv,
                               float* magnetic) {
  const int jbt = phase_control.jbt(phase);
  const int ajbt = std::abs(jbt);
  // A main reflection of a phase with nvk above 0 is passed to the kernels as vector 1. The
  // nuclear part below is still decided by the caller's kv, so it is not lost.
  const int kernel_kv = kv != 0 ? kv : (phase_control.nvk(phase) > 0 ? 1 : 0);
  const Call c{p, i, phase, nsym, nat, offset, cen, x, s2};
  if (jbt == 0) {
    structure_factor_nuclear(p, i, phase, nsym, nat, offset, cen, x, s2, f2);
  } else if (ajbt == 4) {
    need_routine(laue_hooks.structure_factor_rigid_body, "structure_factor_rigid_body")(p, i, phase, nsym, nat, offset,
                                                                                        cen, x, s2, f2);
  } else if (ajbt == 6) {
    structure_factor_modes(p, i, phase, nsym, nat, offset, cen, x, s2, f2);
  } else if (ajbt == 5) {
    structure_factor_conical<float>(p, i, phase, nsym, nat, offset, cen, hkl, x, s2, f2, kernel_kv);
    store_magnetic(p, i, f2, magnetic);
  } else if (ajbt == 1) {
    f2 = magnetic_part(c, kernel_kv);
    store_magnetic(p, i, f2, magnetic);
  } else if (ajbt == 10) {
    if (kv == 0) {
      float cn = 0.0f, cm = 0.0f;
      structure_factor_nuclear(p, i, phase, nsym, nat, offset, cen, x, s2, cn);
      if (laue_magnetic_main(phase)) {
        cm = magnetic_part(c, kernel_kv);
        store_magnetic(p, i, cm, magnetic);
      }
      f2 = cn + cm;
    } else {
      // A satellite has no nuclear part, so the magnetic part is the whole intensity.
      f2 = magnetic_part(c, kernel_kv);
      store_magnetic(p, i, f2, magnetic);
    }
  }
}

// Sets ratio(f) to the observed sum over the calculated sum; entries of phases skipped below keep
// their previous value.
void laue_scale_ratio(int p, rt::View1<float> ratio) {
  for (int f = 1; f <= run_control.nph; ++f) {
    const int nat = phase_control.nat(f);
    const int this_offset = atoms_before(f);
    if (f > ratio.size()) continue;
    if (!(std::abs(phase_control.irf(f)(p)) == 4 || run_control.cry == 4)) continue;
    const float a = phase_pattern_parameters.value(f, 6, p), b = phase_pattern_parameters.value(f, 7, p),
                cc = phase_pattern_parameters.value(f, 8, p), d = phase_pattern_parameters.value(f, 9, p),
                e = phase_pattern_parameters.value(f, 10, p), ff6 = phase_pattern_parameters.value(f, 11, p);
    const float threshold = phase_state.rmub(f)(p);
    float so = 0.0f, sc = 0.0f, carry = 0.0f;
    const Observed_Block blk = laue_observed_block(p, f);
    // The block is walked from its last row down, and carry passes from one row to the next, so
    // the direction matters.
    for (int j = blk.last; j >= blk.first; --j) {
      // Three indices are packed one per byte with an offset of 128, and the sign of the word is
      // ignored: 8552320 holds the bytes 130, 127, 128, which give (2, -1, 0).
      const std::int32_t w = std::abs(irefs(j, p));
      const rt::Vec3<std::int32_t> hkl(((w >> 16) & 255) - 128, ((w >> 8) & 255) - 128, (w & 255) - 128);
      const int kv = ihkl(j, p);
      rt::Vec3<float> x(static_cast<float>(hkl(1)), static_cast<float>(hkl(2)), static_cast<float>(hkl(3)));
      if (kv >= 1 && kv <= limits::n_eq)
        for (int m = 1; m <= 3; ++m) x(m) += propagation_vectors.value(m, kv, f);
      // This is a quarter of 1/d squared, that is (sin theta / lambda) squared.
      const float s2 = (a * x(1) * x(1) + b * x(2) * x(2) + cc * x(3) * x(3) + d * x(2) * x(3) + e * x(1) * x(3) +
                        ff6 * x(1) * x(2)) /
                       4.0f;
      float calc = 0.0f;
      if (icod(j, p) == 0) {
        ff(j, p) = 0.0f;
        corr(j, p) = 1.0f;
      } else {
        const int n = row_length();
        // The magnetic path adds to the row, so terms of the previous observation must be cleared
        // first.
        if (n > 0) std::fill(deriv.data(), deriv.data() + n, 0.0f);
        float f2 = 0.0f;
        laue_reflection_intensity(p, j, f, phase_control.nsym(f), nat, this_offset, phase_control.cen(f), hkl, x, s2,
                                  f2, kv);
        ff(j, p) = f2;
        const int slot = laue_scale_slot(std::abs(icod(j, p)));
        const float scale = slot == 0 ? 0.0f : phase_pattern_parameters.value(f, slot, p);
        // The hook runs before corr is read, so that the product below uses the value it leaves
        // there.
        need_routine(laue_hooks.extinction_correction, "extinction_correction")(p, j, f, x, s2, refs_at(j, 5, p));
        calc = carry + scale * ff(j, p) * corr(j, p);
      }
      const float o = fobs(j, p);
      if (o < threshold * sigm(j, p)) {
        // A negative observed value marks a member of an overlapped group: its calculated
        // intensity is carried to the next row. Members of 30 and 50 give 80, compared with the
        // observation that closes the group. A weak but non-negative observation ends the group
        // and enters neither sum.
        carry = o < 0.0f ? calc : 0.0f;
      } else {
        so += o;
        sc += calc;
        carry = 0.0f;
      }
    }
    ratio(f) = sc > 0.0f ? so / sc : 0.0f;
  }
  // Each warning overwrites the line before it, so one message, the latest, is shown after all
  // phases.
  if (reflection_warning_pending) window_message_writer(reflection_warning_line);
}

}  // namespace tessaro
