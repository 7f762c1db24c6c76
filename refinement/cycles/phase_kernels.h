// The squared structure factor of one reflection by the phase's type, as
// the reflection routines of every pattern kind take it.
#pragma once

#include <cstdint>

#include "platform/runtime/array.h"

namespace tessaro {

// Calls the kernel of phase type |JBT| for reflection i of pattern p
// (x: the indices with the propagation vector, hkl: the integer indices,
// ss = (sin theta / lambda)^2) and leaves its value in c: 0 nuclear, 1
// magnetic (helical, basis-function or operator kernel), 2 and 3 the
// intensity held in FF, 5 conical, 6 symmetry modes, 10 nuclear and
// magnetic (the magnetic part of a main reflection kept in the point
// tail), 15 modulated when with_modulated; 4 stops by name (the rigid-body
// kernel is not built). Returns false, c = 0, for a type without a kernel.
bool phase_kernel_value(int p, int i, int phase, const rt::Vec3<float>& x, const rt::Vec3<std::int32_t>& hkl, float ss,
                        bool with_modulated, float& c);

}  // namespace tessaro
