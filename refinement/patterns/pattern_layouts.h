// The layout readers of the pattern data, one per instrument code group.
// Each reads the data of pattern p from the open data file, positioned at
// the layout's first record, and fills what its layout fills; the common
// tail of read_pattern_data does the rest.
#pragma once

#include <string_view>

namespace tessaro {

// INSTR 0 and 10.
void read_free_format_pattern(int p);
void read_xy_sigma_pattern(int p);
// --- further layouts ---
// INSTR 1, 2, 3, 5: two-axis instruments.
void read_two_axis_counts_pattern(int p);
void read_two_axis_fixed_pattern(int p);
void read_two_axis_run_pattern(int p);
void read_two_axis_multicolumn_pattern(int p);
// INSTR 4 and -4: synchrotron scans.
void read_synchrotron_pattern(int p);
void read_synchrotron_sets_pattern(int p);
// INSTR 11 and -11: variable counting time.
void read_variable_time_pattern(int p);
// INSTR 14 and -14: multi-bank time of flight.
void read_multibank_tof_pattern(int p);
// INSTR 6, 7, 8.
void read_high_resolution_pattern(int p);
void read_triplet_pattern(int p);
void read_hrpt_dmc_pattern(int p);
// INSTR 9: UXD files.
void read_uxd_pattern(int p);
// The words of a 132-character text after its leading blanks (1 for a
// blank line); only blanks separate words.
void count_words(std::string_view text, int& n);
// INSTR 12: GSAS files.
void read_gsas_pattern(int p);
// INSTR 13: PANalytical files by extension (.csv, .xrdml, .udf, .jcp).
void read_panalytical_pattern(int p);
void read_csv_pattern(int p);
void read_xrdml_pattern(int p);
void read_udf_pattern(int p);
void read_jcp_pattern(int p);

}  // namespace tessaro
