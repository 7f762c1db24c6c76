// Where the atoms of a phase stand in the atom table.
#include "refinement/refinable_families.h"

#include <algorithm>

namespace tessaro {

int first_atom(int phase) {
  // Each count is bounded before it is added: the counts of a control file
  // not yet checked (two of a billion) would overflow the sum. Past the
  // table's end every phase starts at its end.
  int first = 1;
  for (int p = 1; p < phase && p <= limits::npht; ++p)
    first += std::clamp(phase_control.nat(p), 0, limits::nats + 1 - first);
  return first;
}

int atom_count(int phase) {
  return std::clamp(phase_control.nat(phase), 0, std::max(0, limits::nats - first_atom(phase) + 1));
}

}  // namespace tessaro
