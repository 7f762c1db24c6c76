// The cell and propagation rows of the general reflection quantities (see
// reflection_start.h).
#include "refinement/cycles/reflection_start.h"

namespace tessaro {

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
    const float sigma = propagation_vectors.value(k, r.kv, r.phase) < 0.0f ? -1.0f : 1.0f;
    r.row.number(propagation_vectors.number(k, r.kv, r.phase), g(k) * sigma * f);
  }
}

}  // namespace tessaro
