// Placeholder until the further layouts are built.
#include "refinement/patterns/pattern_layouts.h"

namespace tessaro {

// The readers here have empty bodies: a call returns at once, leaves the pattern's arrays, limits
// and point count as they were, and reports nothing to its caller.
void read_two_axis_counts_pattern(int) {}
void read_two_axis_fixed_pattern(int) {}
void read_two_axis_run_pattern(int) {}
void read_two_axis_multicolumn_pattern(int) {}
void read_synchrotron_pattern(int) {}
void read_synchrotron_sets_pattern(int) {}
void read_variable_time_pattern(int) {}
void read_multibank_tof_pattern(int) {}
void read_high_resolution_pattern(int) {}
void read_triplet_pattern(int) {}
void read_hrpt_dmc_pattern(int) {}
void read_uxd_pattern(int) {}
void read_gsas_pattern(int) {}
void read_panalytical_pattern(int) {}

}  // namespace tessaro
