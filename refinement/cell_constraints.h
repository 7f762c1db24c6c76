// Cell constraints of the phase's Laue class on working_cell and the six
// cell codewords of a phase in a pattern.
#pragma once

#include <cstdint>

namespace tessaro {

// With a counter: the cell codewords are numbered from it (new numbers
// 10 * counter + 1) and the routine ends after the constraints. Without:
// the cell record of working_cell is built, working_metric filled and the
// phase's record in phase_cells set when it is not set yet.
void cell_constraints_by_system(std::int32_t phase, std::int32_t pattern, std::int32_t* counter = nullptr);

}  // namespace tessaro
