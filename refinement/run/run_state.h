// The reset of the run state before a control file is read.
#pragma once

namespace tessaro {

// Clears what the last run left in the blocks of the cycles and of the
// end-of-run output (agreement values, sums, volumes, fractions, shift
// records, search counts) and the pattern suffix of the file names: the
// next job starts as in a fresh process.
void reset_run_state();

}  // namespace tessaro
