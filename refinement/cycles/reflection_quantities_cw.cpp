// Everything the constant-wavelength point sum needs of one reflection:
// position, widths, squared structure factor (from the kernel of the
// phase type), corrections and the derivative row.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/phase_kernels.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/pseudo_voigt.h"
#include "refinement/cycles/reflection_start.h"
#include "refinement/patterns/resolution_file.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/reflections/reflection_lists.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_pattern_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/state/reflection_state.h"
#include "refinement/state/scattering_state.h"
#include "refinement/structure_factors/structure_factors.h"

namespace tessaro {

namespace {

// Work vectors kept between calls, per thread.
thread_local rt::Fixed1<float, 21> strain_buffer{}, size_buffer{}, shift_buffer{};

using cycle_rows::Row;

// While a held_width_lines list is set the line is appended to it and nothing goes to the listing
// here; otherwise it is written at once.
void negative_width_line(const char* text, float two_theta, int phase, const char* tail) {
  const Held_Width_Line line{text, two_theta, phase, tail};
  if (held_width_lines != nullptr) held_width_lines->push_back(line);
  else
    write_width_line(line);
}

// The squared structure factor of the reflection by phase type; a type
// without a kernel contributes nothing.
float kernel_value(int p, int i, int phase, const rt::Vec3<float>& x, const rt::Vec3<std::int32_t>& hkl, float ss) {
  float c = 0.0f;
  phase_kernel_value(p, i, phase, x, hkl, ss, true, c);
  return c;
}

}  // namespace

// The five items match the five fields of the format in order, so one cannot change without the
// other.
void write_width_line(const Held_Width_Line& line) {
  rt::write_formatted(7, "(a,f8.3,a,i4,a)",
                      rt::OutList(line.text, line.two_theta, " for phase no. ", line.phase, line.tail));
}

// True only if every phase that contributes to the pattern passes: jbt of 2 or 3 (either sign)
// passes at once, jbt 0 only if none of its atoms has a negative nuclear entry, and any other type
// fails the whole pattern.
bool reflection_kernels_on_threads(int p) {
  for (int phase = 1; phase <= run_control.nph && phase <= limits::npht; ++phase) {
    if (phase_control.ph_contr(phase)(p) == 0) continue;
    const int jbt = std::abs(phase_control.jbt(phase));
    if (jbt == 2 || jbt == 3) continue;
    if (jbt != 0) return false;
    // A phase's atoms follow those of the phases before it: with 5 atoms before and 3 of its own,
    // entries 6 to 8 are tested.
    const int offset = atoms_before(phase);
    for (int a = offset + 1; a <= offset + phase_control.nat(phase); ++a)
      if (scattering_tables.nuclear(a, p) < 0) return false;
  }
  return true;
}

// Works in a fixed order: position, widths, structure factor, then the derivative row and the
// nodes, each step reading what the earlier ones stored for reflection i. The row classes and
// nodes of the last cycle are dropped first, so that no early return leaves stale ones behind for
// the point sums.
void reflection_quantities_cw(int i, int p, bool& gauss_negative, bool& lorentz_negative) {
  cycle_rows::forget_row_classes(ring_slot(i));
  forget_reflection_nodes(i, p);
  Reflection_Start r;
  if (!start_reflection(i, p, {}, r)) return;
  const int phase = r.phase, w = r.w, npr = r.npr, n_refined = r.n_refined, slot = r.slot;
  const Row& row = r.row;
  const rt::Vec3<std::int32_t>& hkl = r.hkl;
  const rt::Vec3<float>& x = r.x;
  const rt::Mat3<float>& mq = r.mq;
  const float s2 = r.s2, ss = r.ss;
  const bool special = r.special;
  const int code = r.code;
  const float dg = r.dg, dlw = r.dlw, dpos = r.dpos;

  // Reflections of the second wavelength may have their own U, V, W at 43 to 45. The same su
  // places the derivatives below, so they reach the parameters the values came from.
  const bool second_uvw = w == 2 && lambda2_uvw(p);
  const int su = second_uvw ? 43 : 3;
  const float u = row.value(su), v = row.value(su + 1), wv = row.value(su + 2);
  const float ig = row.value(34);

  // The position relation of a wavelength: sin theta = lambda / (2 d).
  const float lambda = w == 2 ? pattern_control.lambda2(p) : pattern_control.lambda1(p);
  // s2 is 1/d^2. For lambda = 1.54 and d = 2 this is 0.25 x 2.3716 / 4 = 0.148, the square of
  // 0.385.
  const float sin2 = s2 * lambda * lambda / 4.0f;
  // With d below lambda / 2 no Bragg angle exists, and the reflection gets no position, width or
  // row.
  if (sin2 > 1.0f) return;
  const Cw_Angles angles = cw_angles(sin2, slot);
  const float cos2 = angles.cos2, tan2 = angles.tan2, t = angles.t, costh = angles.costh, tt = angles.tt,
              sin2t = angles.sin2t, cos2t = angles.cos2t;
  const float tl = lambda * 114.59155f * layer_fraction(phase, x, s2) / costh;

  float d2 = 0.0f, fs = 0.0f, shift = 0.0f;
  // The three work vectors filled from here on are read again by the derivative rows at the end,
  // so they must not be refilled for another reflection in between.
  strain_broadening_laue(p, i, x(1), x(2), x(3), phase, d2, s2, mq, rt::View1<float>(strain_buffer.data(), 21));
  anisotropic_size_broadening(p, i, w, x(1), x(2), x(3), phase, fs, s2, mq, rt::View1<float>(size_buffer.data(), 21));
  const float xi = row.value(33);
  float up = u + d2, xp = 0.0f, yp = 0.0f;
  // For npr 7, xi shares the strain between the two widths. With xi = 0.25 and d2 = 0.04, 0.5625 x
  // 0.04 = 0.0225 joins the Gaussian U and 0.25 x 0.2 = 0.05 the Lorentzian term in t. Other
  // profiles put all of d2 into U.
  if (npr == 7) {
    hss(slot) = std::sqrt(std::fabs(d2));
    up = u + (1.0f - xi) * (1.0f - xi) * d2;
    xp = row.value(15) + xi * std::sqrt(std::fabs(d2));
    yp = row.value(16) + fs;
  }
  anisotropic_peak_shift(p, i, w, x(1), x(2), x(3), phase, t, shift, s2, mq, rt::View1<float>(shift_buffer.data(), 21));
  const float tb = tt * 0.5f * 114.59155f;
  // Stored before the asymmetry test and the node preparation, which both work from this position.
  refs_at(i, 2, p) = dpos + shift + tb;
  refs_at(i, 4, p) = std::sqrt(1.0f / s2);
  const float pos = refs_at(i, 2, p);
  follow_lorentz_factor(i, p, r, sin2, std::sqrt(sin2), costh, pos);
  follow_instrumental_values(p, w, i, tb + shift, tan2, t, costh, 0.0f);
  // The same comparison as in reflection_node_inputs, so the asymmetry rows and the nodes agree on
  // which reflections are asymmetric.
  const bool asym = pos <= pattern_control.asylim(p);
  const float t2 = asym ? tann2(slot) : 0.0f;

  // A sum of squared widths; only the square root taken below is a FWHM.
  float g2 = wv + ggi(i, p) + dg + ig / cos2 + tl * tl + (v + up * t) * t;
  float two_c = 0.0f;
  const bool displ_cos2 = reflection_patterns.displacement_model(p) != 0;
  if (npr == 11) {
    const float c1 = displ_cos2 ? cos2t : costh;
    // The corrected angle decides which parameter acts: up to 90 degrees 41 widens g2, above it 42
    // widens r2.
    two_c = pos + pattern_parameters.value(2, p) * c1 + pattern_parameters.value(3, p) * sin2t;
    if (two_c <= 90.0f) g2 += row.value(41) / tan2;
  }
  // V and the other terms may be negative and outweigh the rest; a tiny width then replaces the
  // NaN a square root would give, and the caller's flag is raised.
  if (g2 < 0.0f) {
    halfg(i, p) = 1.0e-10f;
    gauss_negative = true;
    negative_width_line(" => Square of FWHM(G) < 0 at 2theta: ", pos, phase, " -> Fixing to HG=1.0e-10");
  } else {
    halfg(i, p) = std::sqrt(g2);
  }
  // Outside npr 7 the total width is the Gaussian one; npr 7 replaces it below by the combined
  // width.
  float h = halfg(i, p);
  if (npr == 7) {
    const float hl = dlw + cci(i, p) + t * xp + yp / costh;
    if (hl < 0.0f) {
      halfl(i, p) = 1.0e-10f;
      lorentz_negative = true;
      negative_width_line(" => Lorentzian FWHM < 0 at 2theta: ", pos, phase, " -> Fixing to HL=1.0e-10");
    } else {
      halfl(i, p) = hl;
    }
    float eta = 0.0f;
    tch_fwhm_eta(halfg(i, p), halfl(i, p), h, eta);
    gam(i, p) = eta;
  }
  if (npr == 11) {
    // For npr 11 halfl holds the second width of the split shape, with row values 46 to 48 in the
    // place of U, V, W.
    float r2 = ig / cos2 + ((d2 + row.value(46)) * t + row.value(47)) * t + row.value(48);
    if (two_c > 90.0f) r2 += row.value(42) / tan2;
    halfl(i, p) = r2 < 0.0f ? 1.0e-10f : std::sqrt(r2);
  }
  // The node preparation at the end reads this width as its gamma, so it must be stored first.
  refs_at(i, 1, p) = h;

  float c = kernel_value(p, i, phase, x, hkl, ss);
  // Keeps the kernel's value as it stands before the preferred orientation step; the rows use c as
  // it is after that step.
  ff(i, p) = c;
  preferred_orientation_cw(p, w, i, phase, s2, ss, x, mq, std::sqrt(sin2), c, n_refined != 0 ? 1 : 0);
  // Without refined parameters no row is needed. The nodes are not formed either, so
  // prepared_reflection_nodes reports none and kept_peak_position works the position out on
  // demand.
  if (n_refined == 0) return;

  const float cp = c;
  const float scale = row.value(1);
  // The intensity is proportional to the scale, so its derivative is the quotient: 50 / 0.02 =
  // 2500. A zero scale is skipped, as it cannot be divided by.
  if (scale != 0.0f) row.slot(1, cp / scale);
  add_peak_shift_rows(row, cp, shift_buffer.data());
  // lambda^2 / 4 over sin theta cos theta comes from differentiating sin^2 theta = s2 lambda^2 /
  // 4, since cell and propagation vector move the peak through s2.
  const float pf = cp * 114.59155f * (lambda * lambda / 4.0f) / (std::sqrt(sin2) * costh);
  cell_rows(r, pf);
  propagation_rows(r, pf);
  // Each slot is the intensity times the factor its parameter has in g2: tan2, t and 1.
  row.slot(su, cp * tan2);
  row.slot(su + 1, cp * t);
  row.slot(su + 2, cp);
  row.slot(34, cp / cos2);
  for (int k = 1; k <= 15; ++k)
    row.slot(17 + k, npr == 7 ? strain_buffer(k) * t * 0.5f * cp : strain_buffer(k) * cp * tan2);
  // For npr 7 this follows the Lorentzian share of the strain, xi sqrt|d2| t, whose slope in xi is
  // t times the root kept in hss.
  row.slot(33, npr == 7 ? t * cp * hss(slot) : refs_at(i, 1, p) * cp);
  switch (npr) {
    case 7:
      row.slot(15, cp);
      row.slot(16, cp / costh);
      break;
    case 4:
      row.slot(15, cp);
      row.slot(16, cp);
      break;
    case 5:
    case 11:  // the left eta of the split shape moves with 2theta as the others' eta
    case 12: row.slot(15, pos * cp); break;
    case 6:
      // The terms go as 100 / pos and its square: at pos = 50 they are 2 cp and 4 cp.
      row.slot(15, 100.0f * cp / pos);
      row.slot(16, 10000.0f * cp / (pos * pos));
      break;
    default: break;
  }
  if (npr == 7 &&
      (phase_pattern_state.size_model(phase) != 0 || phase_control.str(phase) == 2 || phase_control.str(phase) == 3))
    for (int k = 1; k <= 9; ++k) row.slot(50 + k, size_buffer(k) * cp / costh);
  if (npr == 4 || npr == 5 || npr == 6 || npr == 11 || npr == 12) row.slot(17, cp);
  if (npr == 11) {
    row.slot(46, cp * tan2);
    row.slot(47, cp * t);
    row.slot(48, cp);
    row.slot(49, cp);
    row.slot(50, pos * cp);  // X-Rght: the right eta is X-Rght 2theta + EtaRght0
  }
  // Slots 41 and 42 have two meanings: asymmetry or shape terms here, width terms in 1 / tan2 for
  // npr 11.
  if ((npr == 7 && asym) || npr == 4 || (npr == 12 && asym)) {
    row.slot(41, cp);
    row.slot(42, cp);
  } else if (npr == 11) {
    row.slot(41, cp / tan2);
    row.slot(42, cp / tan2);
  }
  if (special) {
    row.slot(code, cp);
    row.slot(code + 1, cp);
    row.slot(code + 2, cp);
  }
  // The same choice of cosine as in two_c, so that the derivative matches the displacement model
  // in use.
  const float sycos_factor = displ_cos2 ? cos2t : costh;
  row.global(1, cp);
  row.global(2, cp * sycos_factor);
  row.global(3, cp * sin2t);
  row.global(9, cp * 114.59155f * t / pattern_control.lambda1(p));
  if (phase_state.ph_shift(phase)(p) != 0) {
    row.slot(95, cp);
    row.slot(96, cp * sycos_factor);
    row.slot(97, cp * sin2t);
  }
  // t2 was read only for asymmetric reflections and is zero otherwise, so the divisions must stay
  // under this test.
  if (asym) {
    row.slot(14, -cp / t);
    row.slot(35, -cp / t);
    row.slot(36, -cp / t2);
    row.slot(37, -cp / t2);
  }
  // Stored once all slots are filled; a slot set after this call would come too late for the
  // stored row.
  cycle_rows::store_reflection_row(slot, n_refined);
  if (npr == 7) prepare_tch_classes(i, p);
  prepare_reflection_nodes(i, p);
}

}  // namespace tessaro
