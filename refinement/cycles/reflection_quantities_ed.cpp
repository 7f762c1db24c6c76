// Everything the energy-dispersive point sum needs of one reflection:
// position in energy, widths, squared structure factor and the derivative
// row (non-magnetic phase types only). A special reflection adds its own
// Gaussian (squared) and Lorentzian widths and position shift, as at
// constant wavelength and in time of flight.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/runtime/format.h"
#include "refinement/cycles/derivative_row.h"
#include "refinement/cycles/intensity_refinement.h"
#include "refinement/cycles/microstructure.h"
#include "refinement/cycles/profile_sums.h"
#include "refinement/cycles/profile_sums_tof_ed.h"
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
#include "refinement/structure_factors/structure_factors.h"

namespace tessaro {

namespace {

// Work vectors kept between calls, per thread (the quantities of a
// pattern's reflections run in blocks on the threads).
thread_local rt::Fixed1<float, 21> strain_buffer{}, size_buffer{}, shift_buffer{};

using cycle_rows::Row;

// Inside a block of the threads the line goes to the calling thread, which
// writes it after the blocks, in reflection order.
void negative_width_line(const char* text, float position, int phase, const char* tail) {
  rt::write_formatted(7, "(a,f8.3,a,i4,a)", rt::OutList(text, position, " for phase no. ", phase, tail));
}

}  // namespace

void reflection_quantities_ed(int i, int p, bool& gauss_negative, bool& lorentz_negative) {
  Reflection_Start r;
  if (!start_reflection(i, p, {}, r)) return;
  const int phase = r.phase, w = r.w, npr = r.npr, n_refined = r.n_refined, slot = r.slot;
  const Row& row = r.row;
  const rt::Vec3<float>& x = r.x;
  const float s2 = r.s2;

  // The position relation of energy: E = dtt1 / d, with the pattern's
  // constants in effect (the control file's plus the resolution file's), as
  // the reflection lists place the reflection.
  if (!(s2 > 0.0f)) return;
  const float s = std::sqrt(s2);
  const float dtt1 = pattern_blocks.dtt1_total(p), dtt2 = pattern_blocks.dtt2_total(p);
  const float eb = dtt1 * s;
  tann(slot) = eb;

  float d2 = 0.0f, fs = 0.0f, shift = 0.0f;
  strain_broadening_laue(p, i, x(1), x(2), x(3), phase, d2, s2, r.mq, rt::View1<float>(strain_buffer.data(), 21));
  anisotropic_size_broadening(p, i, w, x(1), x(2), x(3), phase, fs, s2, r.mq, rt::View1<float>(size_buffer.data(), 21));
  anisotropic_peak_shift(p, i, w, x(1), x(2), x(3), phase, s, shift, s2, r.mq, rt::View1<float>(shift_buffer.data(), 21));
  const float xi = row.value(33);
  float dp = d2, xp = 0.0f, yp = 0.0f;
  if (npr == 7) {
    hss(slot) = std::sqrt(std::fabs(d2));
    dp = (1.0f - xi) * (1.0f - xi) * d2;
    xp = xi * std::sqrt(std::fabs(d2)) + row.value(15);
    yp = fs + row.value(16);
  }
  refs_at(i, 2, p) = r.dpos + shift + eb;
  refs_at(i, 4, p) = 1.0f / s;
  const float pos = refs_at(i, 2, p);
  follow_lorentz_factor(i, p, r, 1.0f / s, 0.0f, 0.0f, pos);
  follow_instrumental_values(p, w, i, eb, 0.0f, 0.0f, 1.0f, 1.0f / s);

  const float u = row.value(3), v = row.value(4), wv = row.value(5), ig = row.value(34);
  const float g2 = r.dg + ggi(i, p) + wv + ig + v * eb + (u + dp) * eb * eb;
  if (g2 < 0.0f) {
    halfg(i, p) = 1.0e-10f;
    gauss_negative = true;
    negative_width_line(" => Square of FWHM(G) < 0 at 2theta: ", pos, phase, " -> Fixing to HG=1.0e-10");
  } else {
    halfg(i, p) = std::sqrt(g2);
  }
  float h = halfg(i, p);
  if (npr == 7) {
    const float hl = r.dlw + xp * eb + cci(i, p) + yp;
    if (hl < 0.0f) {
      halfl(i, p) = 1.0e-10f;
      lorentz_negative = true;
      negative_width_line(" => Lorentzian FWHM < 0 at Energy: ", pos, phase, " -> Fixing to HL=1.0e-10");
    } else {
      halfl(i, p) = hl;
    }
    float eta = 0.0f;
    tch_fwhm_eta(halfg(i, p), halfl(i, p), h, eta);
    gam(i, p) = eta;
  }
  refs_at(i, 1, p) = h;

  float c = 0.0f;
  switch (phase_control.jbt(phase)) {
    case 0: {
      structure_factor_nuclear(p, i, phase, phase_control.nsym(phase), phase_control.nat(phase), atoms_before(phase),
                               phase_control.cen(phase), x, r.ss, c);
      break;
    }
    case 4:
    case -4:
      need_routine(intensity_kernel_hooks.structure_factor_rigid_body, "structure_factor_rigid_body")(
          p, i, phase, phase_control.nsym(phase), phase_control.nat(phase), atoms_before(phase),
          phase_control.cen(phase), x, r.ss, c);
      break;
    case 2:
    case -2:
    case 3:
    case -3: c = ff(i, p); break;
    default: c = 0.0f; break;  // no energy-dispersive kernel for this phase type
  }
  ff(i, p) = c;
  preferred_orientation_ed(p, i, phase, s2, r.ss, x, r.mq, c, n_refined != 0 ? 1 : 0);
  if (n_refined == 0) return;

  const float cp = c;
  const float scale = row.value(1);
  if (scale != 0.0f) row.slot(1, cp / scale);
  if (r.special) {
    row.slot(r.code, cp);
    row.slot(r.code + 1, cp);
    row.slot(r.code + 2, cp);
  }
  add_peak_shift_rows(row, cp, shift_buffer.data());
  row.slot(3, cp * eb * eb);
  row.slot(4, cp * eb);
  row.slot(5, cp);
  row.slot(34, cp);
  for (int k = 1; k <= 15; ++k)
    row.slot(17 + k, npr == 7 ? strain_buffer(k) * eb * 0.5f * cp : strain_buffer(k) * eb * eb * cp);
  if (npr == 7) {
    row.slot(33, hss(slot) * eb * cp);
    row.slot(15, cp);
    row.slot(16, cp);
    if (phase_pattern_state.size_model(phase) != 0 || phase_control.str(phase) == 2 || phase_control.str(phase) == 3)
      for (int k = 1; k <= 9; ++k) row.slot(50 + k, size_buffer(k) * cp);
  } else {
    // Y acts on the Lorentzian width of code 7 only.
    row.slot(17, cp);
    row.slot(15, eb * cp);
  }
  row.global(1, cp);
  row.global(2, cp * s);
  row.global(3, cp * s2);
  const float pe = cp * (0.5f * dtt1 / s + dtt2);
  // A satellite's position moves with the cell as well as with its
  // propagation vector: it has the rows of both (as in the other kinds).
  cell_rows(r, pe);
  propagation_rows(r, pe);
  cycle_rows::store_reflection_row(slot, n_refined);
}

}  // namespace tessaro
