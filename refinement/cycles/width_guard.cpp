// The Gaussian widths kept physical by the shifts of a cycle (width_guard.h).
#include "refinement/cycles/width_guard.h"

#include <cmath>

#include "platform/runtime/format.h"
#include "platform/runtime/units.h"
#include "refinement/refinement_arrays.h"
#include "refinement/state/global_state.h"
#include "refinement/state/pattern_input_state.h"
#include "refinement/state/phase_state.h"

namespace tessaro {

namespace {

constexpr int out_unit = 7;
constexpr int max_halvings = 8;

// Slot s of phase phi in pattern p with the shift of this cycle times factor
// (as the profile shifts add it: R_pr times the multiplier times VX).
double shifted(int phi, int s, int p, float factor) {
  auto& pp = phase_pattern_parameters;
  const double v = pp.value(phi, s, p);
  const int n = pp.number(phi, s, p);
  if (n <= 0 || n > run_control.nref_par || factor == 0.0f) return v;
  return v + static_cast<double>(factor) * run_control.r_pr * pp.code(phi, s, p) * vx(n);
}

bool guarded(int p, int phi) {
  if (run_dimensions.w_pat(p) == 0 || control_file_head.int_flag(p)) return false;
  if (pattern_control.uni(p) != 0 || std::abs(pattern_control.job(p)) > 1) return false;
  if (phase_control.ph_contr(phi)(p) == 0) return false;
  const int npr = phase_npr(phi, p);
  return npr == 5 || npr == 7 || npr == 12;
}

}  // namespace

float smallest_gaussian_width_square(int p, int phi, float factor, float& at_2theta) {
  const double u = shifted(phi, 3, p, factor), v = shifted(phi, 4, p, factor), w = shifted(phi, 5, p, factor);
  const double ig = shifted(phi, 34, p, factor);
  double least = HUGE_VAL;
  at_2theta = 0.0f;
  for (int i = 1; i <= pattern_input.npts(p); ++i) {
    const double th = 0.5 * static_cast<double>(txv(i, p)) * 0.017453292519943295;
    const double t = std::tan(th), c = std::cos(th);
    const double h2 = (u * t + v) * t + w + ig / (c * c);
    if (h2 < least) {
      least = h2;
      at_2theta = txv(i, p);
    }
  }
  return static_cast<float>(least);
}

int halve_shifts_for_physical_widths(int cycle, int n_refined) {
  int halvings = 0;
  for (;;) {
    int bad_p = 0, bad_phi = 0;
    float where = 0.0f;
    for (int p = 1; p <= run_dimensions.npatt && bad_p == 0; ++p)
      for (int phi = 1; phi <= run_control.nph && bad_p == 0; ++phi) {
        if (!guarded(p, phi)) continue;
        float start_at = 0.0f;
        if (!(smallest_gaussian_width_square(p, phi, 0.0f, start_at) > 0.0f)) continue;  // unphysical start
        if (!(smallest_gaussian_width_square(p, phi, 1.0f, where) > 0.0f)) {
          bad_p = p;
          bad_phi = phi;
        }
      }
    if (bad_p == 0 || halvings == max_halvings) return halvings;
    for (int j = 1; j <= n_refined; ++j) vx(j) *= 0.5f;
    ++halvings;
    rt::write_formatted(out_unit, "(a,i3,a,i2,a,i4,a,i2,a,f8.3)",
                        rt::OutList(" => Cycle ", cycle, ": shifts halved (", halvings,
                                    "): the square of the Gaussian FWHM of phase no. ", bad_phi, " in pattern ", bad_p,
                                    " would be <= 0 at 2theta: ", where));
  }
}

}  // namespace tessaro
