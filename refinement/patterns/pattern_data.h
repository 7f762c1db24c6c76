// The pattern data input: read_pattern_data and its layouts.
#pragma once

namespace tessaro {

// Reads the data of pattern p (1 .. NPATT) in the layout of its INSTR
// into column p of the point arrays; stops the run on failure.
void read_pattern_data(int p);

}  // namespace tessaro
