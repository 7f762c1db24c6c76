// Where the atoms of a phase stand in the atom table.
#include "refinement/refinable_families.h"

#include <algorithm>
#include <cstdint>

namespace tessaro {

int first_atom(int phase) {
  // Summed in 64 bits and saturated: the counts of a control file not yet
  // checked (two of a billion) would overflow the sum; a start past the
  // table's end is what the reader's check of the counts looks for.
  std::int64_t first = 1;
  for (int p = 1; p < phase && p <= limits::npht; ++p)
    first = std::min<std::int64_t>(first + std::max(phase_control.nat(p), 0), INT32_MAX);
  return static_cast<int>(first);
}

int atom_count(int phase) {
  return std::clamp(phase_control.nat(phase), 0, std::max(0, limits::nats - first_atom(phase) + 1));
}

}  // namespace tessaro
