// The Lorentz-absorption factor of a reflection at the cycle's values and
// the cell and propagation rows of the general reflection quantities (see
// reflection_start.h).
#include "refinement/cycles/reflection_start.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "refinement/state/cycle_state.h"

namespace tessaro {

void follow_lorentz_factor(int k, int p, const Reflection_Start& r, float q, float sinth, float costh,
                           float position) {
  std::vector<Lorentz_Basis>& bases = lorentz_bases(p);
  // A reflection with no entry in the bases keeps its REFS(k, 3) unchanged.
  if (k < 1 || static_cast<std::size_t>(k) > bases.size()) return;
  Lorentz_Basis& b = bases[static_cast<std::size_t>(k - 1)];
  // The comparison is exact, and a NaN q equals nothing, so an entry not yet filled always goes
  // on.
  if (b.q == q && b.position == position) return;
  if (std::isnan(b.q) && cycle_state.current_cycle <= 1) {
    b.q = q;
    b.position = position;
    return;
  }
  // The weight is divided out once, before REFS(k, 3) is overwritten below, and then kept: 6 with
  // a set-up factor of 1.5 gives 4, and a later factor of 2 gives 8.
  if (std::isnan(b.weight)) {
    if (b.setup_factor != 0.0f && std::isfinite(b.setup_factor))
      b.weight = refs_at(k, 3, p) / b.setup_factor;
    else if (std::isfinite(b.list_weight))
      b.weight = b.list_weight * static_cast<float>(mlt(k, p));
    else
      return;
  }
  float l = 0.0f;
  lorentz_absorption_factor(r.phase, p, q, sinth, costh, position, l, r.w);
  refs_at(k, 3, p) = b.weight * l;
  // Stored only after the product is formed; the return without a weight leaves the old values, so
  // the next call tries again.
  b.q = q;
  b.position = position;
}

// The cross terms of 1/d^2 carry no factor 2, so each derivative is the bare index product; slots
// 9, 10 and 11 are the 23, 13 and 12 terms.
void cell_rows(const Reflection_Start& r, float f) {
  const rt::Vec3<float>& x = r.x;
  r.row.slot(6, x(1) * x(1) * f);
  r.row.slot(7, x(2) * x(2) * f);
  r.row.slot(8, x(3) * x(3) * f);
  r.row.slot(9, x(2) * x(3) * f);
  r.row.slot(10, x(1) * x(3) * f);
  r.row.slot(11, x(1) * x(2) * f);
}

void propagation_rows(const Reflection_Start& r, float f) {
  if (r.kv < 1 || r.kv > limits::n_eq) return;
  const rt::Vec3<float>& x = r.x;
  const rt::Mat3<float>& q = r.mq;
  // The gradient of 1/d^2 by the real indices.
  const rt::Fixed1<float, 3> g{q(1, 3) * x(3) + q(1, 2) * x(2) + 2.0f * q(1, 1) * x(1),
                               q(2, 3) * x(3) + 2.0f * q(2, 2) * x(2) + q(1, 2) * x(1),
                               2.0f * q(3, 3) * x(3) + q(2, 3) * x(2) + q(1, 3) * x(1)};
  for (int k = 1; k <= 3; ++k) {
    // A component of -0.25 flips the sign of its row; zero counts as positive.
    const float sigma = propagation_vectors.value(k, r.kv, r.phase) < 0.0f ? -1.0f : 1.0f;
    r.row.number(propagation_vectors.number(k, r.kv, r.phase), propagation_vectors.code(k, r.kv, r.phase) * g(k) * sigma * f);
  }
}

}  // namespace tessaro
