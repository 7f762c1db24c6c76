// Where the atoms of a phase stand in the atom table.
#include "refinement/refinable_families.h"

namespace tessaro {

int first_atom(int phase) {
  int first = 1;
  for (int p = 1; p < phase && p <= limits::npht; ++p) first += std::max(phase_control.nat(p), 0);
  return first;
}

int atom_count(int phase) {
  return std::clamp(phase_control.nat(phase), 0, std::max(0, limits::nats - first_atom(phase) + 1));
}

}  // namespace tessaro
