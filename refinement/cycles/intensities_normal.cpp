// Normal equations of integrated-intensity patterns: every reflection of
// the phases that take part is calculated with its extinction factor and
// half-wavelength companion, reflections are gathered into observations
// (in grouped data, clusters of overlapped reflections close on the first
// reflection with an observed value), and each observation adds its weighted gradient to
// the normal vector and matrix. The flipping-ratio simulation runs the same
// loop without derivatives and returns the observed-to-calculated ratio.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "refinement/cycles/intensity_refinement.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/chain_multipliers.h"

namespace tessaro {

namespace {

// Slot 0, which scale_code_slot returns for a code without a slot, reads as value 0 and number 0,
// so such a code gives a zero scale and no derivative.
float pp(int phi, int slot, int p) { return slot == 0 ? 0.0f : phase_pattern_parameters.value(phi, slot, p); }
int pn(int phi, int slot, int p) { return slot == 0 ? 0 : phase_pattern_parameters.number(phi, slot, p); }

// Numbers count from 1. Both limits matter: n is the size of the gradient in use, and deriv may be
// shorter than that.
bool valid_row(int k, int n) { return k >= 1 && k <= n && k <= deriv.size(); }

// Twin domains of a phase: the fractions and their numbers.
struct Twin_Domains {
  int nd = 0;
  float scale1 = 0.0f;
  int scale1_number = 0;
  std::array<float, 25> fraction{};
  std::array<int, 25> number{};
};

Twin_Domains twin_domains(int phi, int p) {
  Twin_Domains t;
  t.nd = std::clamp(phase_control.n_domains(phi), 0, 24);
  t.scale1 = pp(phi, 1, p);
  t.scale1_number = pn(phi, 1, p);
  for (int d = 1; d <= 24; ++d) {
    // For d = 24 the code is 25, which has no slot, so that fraction reads as zero unless the
    // closing step below sets it.
    const int slot = scale_code_slot(d + 1);
    t.fraction[static_cast<std::size_t>(d)] = pp(phi, slot, p);
    t.number[static_cast<std::size_t>(d)] = pn(phi, slot, p);
  }
  if (t.nd > 0) {
    float s = 0.0f;
    for (int d = 1; d < t.nd; ++d) s += t.fraction[static_cast<std::size_t>(d)];
    // The last fraction is what the others leave: with three domains and 0.5 and 0.3 stored, it is
    // 0.2. Its number is cleared because it is not free; scale_derivatives passes its effect to
    // the other fractions.
    t.fraction[static_cast<std::size_t>(t.nd)] = 1.0f - s;
    t.number[static_cast<std::size_t>(t.nd)] = 0;
  }
  return t;
}

float twin_fraction(const Twin_Domains& t, int d) {
  return d >= 1 && d <= 24 ? t.fraction[static_cast<std::size_t>(d)] : 0.0f;
}

// Derivatives of the scale of a calculated value v (reflection or
// companion) after DERIV has been multiplied by the scale.
void scale_derivatives(bool twin, int phi, int p, int code, float v, const Twin_Domains& t, int npar) {
  if (!twin) {
    const int slot = scale_code_slot(code);
    const int n = pn(phi, slot, p);
    // Assigned, not added: whatever the kernel left under this number is replaced.
    if (valid_row(n, npar)) deriv(n) = slot_multiplier(phi, slot, p) * v;
    return;
  }
  // Each derivative times its quantity's multiplier.
  if (valid_row(t.scale1_number, npar))
    deriv(t.scale1_number) = slot_multiplier(phi, 1, p) * twin_fraction(t, code) * v;
  if (code < 1 || code > 24) return;
  if (code != t.nd) {
    const int n = t.number[static_cast<std::size_t>(code)];
    if (valid_row(n, npar)) deriv(n) += slot_multiplier(phi, scale_code_slot(code + 1), p) * t.scale1 * v;
  } else {
    // The last domain's fraction is one minus the others, so each free fraction lowers it and
    // takes the derivative with a minus sign.
    for (int j = 1; j < t.nd; ++j) {
      const int n = t.number[static_cast<std::size_t>(j)];
      if (valid_row(n, npar)) deriv(n) -= slot_multiplier(phi, scale_code_slot(j + 1), p) * t.scale1 * v;
    }
  }
}

// The code is read in two ways: in twins as a domain number, otherwise as the choice of one of
// several scales. A domain number outside 1 to 24 gives zero.
float scale_value(bool twin, int phi, int p, int code, const Twin_Domains& t) {
  if (twin) return t.scale1 * twin_fraction(t, code);
  return pp(phi, scale_code_slot(code), p);
}

// The pieces of one phase shared by the loops.
struct Phase_Frame {
  int offset = 0, nat = 0, nsym = 0, cen = 0;
  float qa = 0, qb = 0, qc = 0, qd = 0, qe = 0, qf = 0;
  float lambda = 0.0f;
  bool tof = false, half = false, flipping = false;
  float x_half = 0.0f;
  int x_half_number = 0;
  float s2(const rt::Vec3<float>& h) const {
    return (qa * h(1) * h(1) + qb * h(2) * h(2) + qc * h(3) * h(3) + qd * h(2) * h(3) + qe * h(1) * h(3) +
            qf * h(1) * h(2)) /
           4.0f;
  }
};

Phase_Frame phase_frame(int phi, int p, int offset) {
  Phase_Frame f;
  f.offset = offset;
  f.nat = phase_control.nat(phi);
  f.nsym = phase_control.nsym(phi);
  f.cen = phase_control.cen(phi);
  f.qa = pp(phi, 6, p);
  f.qb = pp(phi, 7, p);
  f.qc = pp(phi, 8, p);
  f.qd = pp(phi, 9, p);
  f.qe = pp(phi, 10, p);
  f.qf = pp(phi, 11, p);
  f.lambda = reflection_phases.lambda(phi)(p);
  f.tof = phase_control.job_phase(phi)(p) == -1;
  f.x_half = pp(phi, 35, p);
  f.x_half_number = pn(phi, 35, p);
  // A refined fraction counts even when its value is zero; otherwise no companion would be
  // calculated and its derivative could never move it from there.
  f.half = f.x_half_number != 0 || f.x_half > 0.0001f;
  f.flipping = std::abs(phase_control.jbt(phi)) == 10 && reflection_phases.itypdata(phi)(p) == 2;
  return f;
}

struct Reflection_Indices {
  rt::Vec3<int> hkl;
  rt::Vec3<float> h;
};

// The integer hkl stay unshifted, while h also takes the propagation vector when the reflection
// has one. Companion reflections double both.
Reflection_Indices reflection_indices(int r, int p, int phi) {
  Reflection_Indices ri;
  const int m = std::abs(irefs(r, p));
  ri.hkl = rt::Vec3<int>(((m >> 16) & 255) - 128, ((m >> 8) & 255) - 128, (m & 255) - 128);
  ri.h = rt::Vec3<float>(static_cast<float>(ri.hkl(1)), static_cast<float>(ri.hkl(2)), static_cast<float>(ri.hkl(3)));
  const int kv = ihkl(r, p);
  if (kv > 0 && kv <= limits::n_eq)
    for (int c = 1; c <= 3; ++c) ri.h(c) += propagation_vectors.value(c, kv, phi);
  return ri;
}

// extinction_correction leaves FF dCORR/de in the extinction entries: the
// gradient of S FF CORR needs FF dCORR/de without the factor CORR that the
// gradient applies to every entry, so those entries are divided by it.
void extinction_entries_per_corr(int phi, int p, int r, int npar) {
  const float y = corr(r, p);
  // Avoids a division by zero. The entries may stay as they are, since the gradient multiplies
  // them by this same zero.
  if (y == 0.0f) return;
  for (int slot = 13; slot <= 19; ++slot) {
    const int n = pn(phi, slot, p);
    // A number that several slots share (tied terms) is divided once.
    bool seen = false;
    // Example: when slots 13 and 15 carry the same number, deriv holds one entry for both; slot 13
    // divides it and slot 15 finds it seen.
    for (int before = 13; before < slot && !seen; ++before) seen = pn(phi, before, p) == n;
    if (valid_row(n, npar) && !seen) deriv(n) /= y;
  }
}

// The extinction factor y of a reflection is driven by its own FF: the
// structural derivatives the kernel left (saved in `kernel`, before the
// extinction entries were added) take the factor 1 + (FF / y) dy/dFF, so
// that with the gradient's factor y they are those of FF y(FF).
void structural_entries_through_extinction(const std::vector<float>& kernel, int npar) {
  const float slope = extinction_intensity_slope;
  if (slope == 0.0f) return;
  const int n = std::min(npar, deriv.size());
  for (int j = 1; j <= n; ++j) deriv(j) += slope * kernel[static_cast<std::size_t>(j)];
}

// Must run between the kernel and extinction_correction, while deriv still holds structural
// derivatives alone. The copy keeps the numbering from 1, so the buffer needs npar + 1 elements.
void save_row(std::vector<float>& kernel, int npar) {
  const int n = std::min(npar, deriv.size());
  for (int j = 1; j <= n; ++j) kernel[static_cast<std::size_t>(j)] = deriv(j);
}

bool takes_part(int phi, int p) { return std::abs(phase_control.irf(phi)(p)) == 4 || run_control.cry == 4; }

void clear_deriv(int npar) {
  const int n = std::min(npar, deriv.size());
  for (int j = 1; j <= n; ++j) deriv(j) = 0.0f;
}

// Each reflection builds its own row in deriv, which is scaled and added to g, while its value is
// added to ical. Both grow until an observation closes them; then vx and rjac receive the weighted
// sums. Those two are added to and not cleared here, so contributions of earlier calls remain.
void normal_equations(int p, int npar, bool twin) {
  const int maxreflx = run_dimensions.maxreflx;
  // One element more than npar, because parameters count from 1.
  std::vector<float> g(static_cast<std::size_t>(std::max(npar, 0)) + 1, 0.0f);
  std::vector<float> kernel(g.size(), 0.0f);
  const int iwg = pattern_control.iwg(p);
  // Without a stored record for this pattern the default weights are used.
  const Wght_Type wg = wght.allocated() && p <= wght.size() ? wght(p) : Wght_Type{};
  const float wpat = control_file_head.w_pat(p);
  for (int phi = 1; phi <= run_control.nph; ++phi) {
    const int this_offset = atoms_before(phi);
    if (!takes_part(phi, p)) continue;
    const Phase_Frame f = phase_frame(phi, p, this_offset);
    const Intensity_Block b = intensity_block(phi, p);
    const Twin_Domains td = twin ? twin_domains(phi, p) : Twin_Domains{};
    const float rmua = phase_state.rmua(phi)(p), rmub = phase_state.rmub(phi)(p), rmuc = phase_state.rmuc(phi)(p);
    const float chi2 = reflection_phases.correction_factor(phi)(p);
    const float mean_variance = reflection_phases.stats(phi)(p).variance;
    const bool grouped = reflection_phases.ipow(phi)(p) != 0;
    std::fill(g.begin(), g.end(), 0.0f);
    float ical = 0.0f;
    int companions = 0;
    // Goes from the highest row down, so the members of a cluster are met before the row that
    // closes it.
    for (int r = b.last; r >= b.first; --r) {
      const Reflection_Indices ri = reflection_indices(r, p, phi);
      const float s2 = f.s2(ri.h);
      const float wl = f.tof ? refs_at(r, 5, p) : f.lambda;
      clear_deriv(npar);
      float s = 0.0f;
      int scale_code = 0;
      bool companion = false;
      // A zero code means that the reflection itself adds nothing, but it may still have a
      // half-wavelength companion. The companion then takes its scale from iww.
      if (icod(r, p) == 0) {
        ff(r, p) = 0.0f;
        corr(r, p) = 1.0f;
        if (f.half) {
          scale_code = std::abs(iww(r, p));
          s = scale_value(twin, phi, p, scale_code, td);
          companion = iww(r, p) != 0;
        }
      } else {
        float v = 0.0f;
        calculated_intensity(p, r, phi, f.nsym, f.nat, f.offset, phase_control.cen(phi), ri.hkl, ri.h, s2, v);
        ff(r, p) = v;
        if (f.flipping) {
          corr(r, p) = 1.0f;
          // Flipping-ratio data are compared unscaled, so extinction and the scale derivatives are
          // left out too.
          s = 1.0f;
        } else {
          scale_code = std::abs(icod(r, p));
          s = scale_value(twin, phi, p, scale_code, td);
          save_row(kernel, npar);
          extinction_correction(p, r, phi, ri.h, s2, wl);
          extinction_entries_per_corr(phi, p, r, npar);
          structural_entries_through_extinction(kernel, npar);
          // The order matters: the extinction steps finish the derivatives of FF y without its
          // factor y, this line brings in the scale, and only then can the scale's own derivatives
          // be written.
          for (int j = 1; j <= std::min(npar, deriv.size()); ++j) deriv(j) *= s;
          scale_derivatives(twin, phi, p, scale_code, ff(r, p), td, npar);
        }
        for (int j = 1; j <= std::min(npar, deriv.size()); ++j) g[static_cast<std::size_t>(j)] += deriv(j) * corr(r, p);
        companion = f.half && iww(r, p) != 0;
      }
      float q = 0.0f;
      if (companion) {
        ++companions;
        // Companions use the rows below the blocks of all phases. With maxreflx 100 and 30
        // reflections in total, the first goes to row 69. When no row is left the companion is
        // skipped and q stays zero.
        const int r2 = maxreflx - b.total - companions;
        if (r2 >= 1) {
          // Radiation of half the wavelength is diffracted by (2h, 2k, 2l) at the same angle as
          // the main beam by (h, k, l). The extinction call below therefore receives half of wl.
          const rt::Vec3<float> h2(2.0f * ri.h(1), 2.0f * ri.h(2), 2.0f * ri.h(3));
          const rt::Vec3<int> hkl2(2 * ri.hkl(1), 2 * ri.hkl(2), 2 * ri.hkl(3));
          const float s2b = f.s2(h2);
          clear_deriv(npar);
          float v = 0.0f;
          calculated_intensity(p, r2, phi, f.nsym, f.nat, f.offset, f.cen, hkl2, h2, s2b, v);
          ff(r2, p) = v;
          save_row(kernel, npar);
          extinction_correction(p, r2, phi, h2, s2b, 0.5f * wl);
          extinction_entries_per_corr(phi, p, r2, npar);
          structural_entries_through_extinction(kernel, npar);
          for (int j = 1; j <= std::min(npar, deriv.size()); ++j) deriv(j) *= s;
          if (!f.flipping) scale_derivatives(twin, phi, p, scale_code, ff(r2, p), td, npar);
          for (int j = 1; j <= std::min(npar, deriv.size()); ++j)
            g[static_cast<std::size_t>(j)] += deriv(j) * corr(r2, p) * f.x_half;
          const int m = f.x_half_number;
          // The companion enters as x_half times s FF y, so the derivative by x_half is the
          // product without it.
          if (m >= 1 && (twin || m <= npar) && m < static_cast<int>(g.size()))
            g[static_cast<std::size_t>(m)] += ff(r2, p) * s * corr(r2, p);
          q = f.x_half * ff(r2, p) * corr(r2, p);
        }
      }
      // Example: with s = 2, FF = 50, y = 0.9 and a companion part q = 2, the reflection adds 2 *
      // (2 + 45) = 94.
      ical += s * (q + ff(r, p) * corr(r, p));

      // A negative value marks a member of a cluster closed further down
      // only in grouped data (iPow not 0), as in the agreement factors; in
      // single-crystal data it is a weak observation with its own sigma.
      const float fo = fobs(r, p), sigma = sigm(r, p);
      // Leaves g and ical as they are, so the next row continues the same cluster.
      if (fo < 0.0f && grouped) continue;
      // Cuts weak observations: with rmub = 2 and sigma = 2, a value of 3 is left out. The sums
      // are still reset after the test, so a rejected observation does not leak into the next.
      if (fo >= rmub * sigma) {
        const float d = fo - ical;
        float v = sigma * sigma, qf = 1.0f;
        switch (iwg) {
          case 1: v = mean_variance; break;
          case 2: {
            // The mean gives the calculated value twice the weight of the observed one, and a
            // tenth of it is added as an error: 90 calculated and 120 observed give t = 100 and
            // add 100 to the variance.
            const float t = (2.0f * ical + fo) / 3.0f;
            v = sigma * sigma + 0.01f * t * t;
            break;
          }
          case 3: {
            const float sl = refs_at(r, 4, p);
            const float pv = wg.f * fo + (1.0f - wg.f) * ical;
            v = sigma * sigma + wg.d + wg.e * sl + (wg.a * pv) * (wg.a * pv) + wg.b * pv;
            // A negative c lowers the weight of reflections with small sl, and a positive c raises
            // it as sl grows. Values within 0.0001 of zero leave qf at 1.
            if (wg.c < -0.0001f) qf = 1.0f - std::exp(wg.c * sl * sl);
            else if (wg.c > 0.0001f)
              qf = std::exp(wg.c * sl * sl);
            break;
          }
          default: break;
        }
        if (rmuc > 0.9f) v *= chi2;
        // Keeps the division below finite when sigma is zero.
        v = std::max(v, 1.0e-10f);
        const float w = qf * rmua * wpat / v;
        for (int i = 1; i <= npar; ++i) {
          const float gi = g[static_cast<std::size_t>(i)];
          vx(i) += d * w * gi;
          // Only the upper triangle, j from i on, is filled; the lower half has to be completed
          // elsewhere before the full matrix is used.
          for (int j = i; j <= npar; ++j) rjac(i, j) += w * gi * g[static_cast<std::size_t>(j)];
        }
      }
      // Reached by accepted and rejected observations alike, so the next cluster starts from zero.
      std::fill(g.begin(), g.end(), 0.0f);
      ical = 0.0f;
    }
  }
  if (reflection_warning_pending) window_message_writer(reflection_warning_line);
}

}  // namespace

// Codes select one of several scales here; in the twin form they name a domain.
void intensity_normal_equations(int p, int n_refined) { normal_equations(p, n_refined, false); }

void twin_intensity_normal_equations(int p, int n_refined) { normal_equations(p, n_refined, true); }

// Returns one ratio per phase; the entry of a phase that does not take part keeps its former
// value.
void simulate_flipping_ratios(int p, Per_Phase<float>& ratio) {
  const int maxreflx = run_dimensions.maxreflx;
  for (int phi = 1; phi <= run_control.nph; ++phi) {
    const int this_offset = atoms_before(phi);
    if (!takes_part(phi, p)) continue;
    const Phase_Frame f = phase_frame(phi, p, this_offset);
    const Intensity_Block b = intensity_block(phi, p);
    const float rmub = phase_state.rmub(phi)(p);
    float sum_obs = 0.0f, sum_calc = 0.0f, ical = 0.0f;
    int companions = 0;
    for (int r = b.last; r >= b.first; --r) {
      const Reflection_Indices ri = reflection_indices(r, p, phi);
      const float s2 = f.s2(ri.h);
      const float wl = f.tof ? refs_at(r, 5, p) : f.lambda;
      float s = 0.0f;
      bool companion = false;
      if (icod(r, p) == 0) {
        ff(r, p) = 0.0f;
        corr(r, p) = 1.0f;
        if (f.half) {
          s = pp(phi, scale_code_slot(std::abs(iww(r, p))), p);
          companion = iww(r, p) != 0;
        }
      } else {
        float v = 0.0f;
        calculated_intensity(p, r, phi, f.nsym, f.nat, f.offset, f.cen, ri.hkl, ri.h, s2, v);
        ff(r, p) = v;
        if (f.flipping) {
          corr(r, p) = 1.0f;
          s = 1.0f;
          // In pure simulation the calculated value takes the place of the observed one,
          // overwriting what fobs held.
          if (run_control.cry == 4) fobs(r, p) = v;
        } else {
          s = pp(phi, scale_code_slot(std::abs(icod(r, p))), p);
          extinction_correction(p, r, phi, ri.h, s2, wl);
        }
        companion = f.half && iww(r, p) != 0;
      }
      if (companion) {
        ++companions;
        const int r2 = maxreflx - b.total - companions;
        if (r2 >= 1) {
          const rt::Vec3<float> h2(2.0f * ri.h(1), 2.0f * ri.h(2), 2.0f * ri.h(3));
          const rt::Vec3<int> hkl2(2 * ri.hkl(1), 2 * ri.hkl(2), 2 * ri.hkl(3));
          const float s2b = f.s2(h2);
          float v = 0.0f;
          calculated_intensity(p, r2, phi, f.nsym, f.nat, f.offset, f.cen, hkl2, h2, s2b, v);
          ff(r2, p) = v;
          extinction_correction(p, r2, phi, h2, s2b, 0.5f * wl);
        }
      }
      ical += s * ff(r, p) * corr(r, p);
      const float fo = fobs(r, p);
      // Here a negative value keeps the cluster open whether or not the data are grouped, unlike
      // in the normal equations.
      if (fo < 0.0f) continue;
      if (fo >= rmub * sigm(r, p)) {
        sum_calc += ical;
        sum_obs += fo;
      }
      ical = 0.0f;
    }
    // Observed sums of 300 against calculated 150 give 2. A phase with no accepted observation, or
    // with a calculated sum that is not positive, gets 0 instead of a division by zero.
    ratio(phi) = sum_calc > 0.0f ? sum_obs / sum_calc : 0.0f;
  }
  if (reflection_warning_pending) window_message_writer(reflection_warning_line);
}

}  // namespace tessaro
