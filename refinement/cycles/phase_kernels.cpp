/*
 * Computes the intensity contribution of one reflection by choosing the structure factor routine
 * that matches the phase's type code. Nuclear and magnetic parts are computed separately where a
 * phase has both, then added. The magnetic part is also stored in bk for later use, so a call can
 * change shared state as well as its result.
 */
#include "refinement/cycles/phase_kernels.h"

#include <cstddef>
#include <cstdlib>

#include "refinement/cycles/intensity_refinement.h"
#include "refinement/refinable_families.h"
#include "refinement/refinement_arrays.h"
#include "refinement/sinks.h"
#include "refinement/state/global_state.h"
#include "refinement/state/phase_state.h"
#include "refinement/structure_factors/structure_factors.h"

namespace tessaro {

namespace {}  // namespace

// Returns true when c holds a value; false means the type is not handled here and c is 0. The sign
// of jbt is ignored.
bool phase_kernel_value(int p, int i, int phase, const rt::Vec3<float>& x, const rt::Vec3<std::int32_t>& hkl, float ss,
                        bool with_modulated, float& c) {
  const int nsym = phase_control.nsym(phase), nat = phase_control.nat(phase), cen = phase_control.cen(phase);
  const int offset = atoms_before(phase);
  auto magnetic = [&](float& v) {
    // The helical test comes first, so it wins over isy = -2.
    if (phase_control.hel(phase) == 2) structure_factor_helical<float>(p, i, phase, nsym, nat, offset, cen, x, ss, v);
    else if (phase_control.isy(phase) == -2)
      structure_factor_magnetic_basis<float>(p, i, phase, nsym, nat, offset, cen, x, ss, v);
    else
      structure_factor_magnetic<float>(p, i, phase, nsym, nat, offset, cen, x, ss, v);
  };
  // The magnetic part of a main reflection is kept in the point tail.
  const int tail = run_dimensions.maxpoint - run_dimensions.maxreflx + i;
  c = 0.0f;
  switch (std::abs(phase_control.jbt(phase))) {
    case 0: structure_factor_nuclear(p, i, phase, nsym, nat, offset, cen, x, ss, c); return true;
    case 1: magnetic(c); return true;
    case 2:
    // Nothing is calculated: the value already stored in ff for this reflection is taken over.
    case 3: c = ff(i, p); return true;
    case 4:
      need_routine(intensity_kernel_hooks.structure_factor_rigid_body, "structure_factor_rigid_body")(
          p, i, phase, nsym, nat, offset, cen, x, ss, c);
      return true;
    case 5: structure_factor_conical<float>(p, i, phase, nsym, nat, offset, cen, hkl, x, ss, c); return true;
    case 6: structure_factor_modes(p, i, phase, nsym, nat, offset, cen, x, ss, c); return true;
    case 10: {
      // A nonzero ihkl marks a reflection with a magnetic part only, so the nuclear sum is skipped
      // and bk is not written.
      if (ihkl(i, p) != 0) {
        magnetic(c);
        return true;
      }
      float cn = 0.0f, cm = 0.0f;
      structure_factor_nuclear(p, i, phase, nsym, nat, offset, cen, x, ss, cn);
      if (phase_control.magmat(phase) >= 1 && phase_control.nvk(phase) == 0) {
        if (phase_control.isy(phase) == -2)
          structure_factor_magnetic_basis<float>(p, i, phase, nsym, nat, offset, cen, x, ss, cm);
        else
          structure_factor_magnetic<float>(p, i, phase, nsym, nat, offset, cen, x, ss, cm);
        // The slots fill the last maxreflx places of the column: with maxpoint 1000 and maxreflx
        // 200, reflection 1 goes to 801 and reflection 200 to 1000. Without a magnetic part the
        // slot keeps its old content.
        bk(tail, p) = cm;
      }
      c = cn + cm;
      return true;
    }
    case 15: {
      // Lets a caller decline modulated phases; it gets false before any structure factor is
      // computed.
      if (!with_modulated) return false;
      float cn = 0.0f, cm = 0.0f;
      const int n = ihkl(i, p);
      if (sf::modulated_nuclear_part(phase, n))
        structure_factor_modulated(p, i, phase, nsym, nat, offset, cen, x, ss, cn);
      // The range of n is tested before it indexes kvec_magnetic, so the order of these conditions
      // matters. n = 0 never gets a magnetic part here.
      if (n >= 1 && n <= limits::n_eq && phase_state.kvec_magnetic(phase)[static_cast<std::size_t>(n)] == 1 &&
          phase_control.magmat(phase) >= 1) {
        structure_factor_magnetic<float>(p, i, phase, nsym, nat, offset, cen, x, ss, cm);
        bk(tail, p) = cm;
      }
      // Either part may have been skipped and then adds 0; the result still counts as handled.
      c = cn + cm;
      return true;
    }
    default: return false;
  }
}

}  // namespace tessaro
