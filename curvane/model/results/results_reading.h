// The reading of refinement and fit results: the dispatcher
// lecture_rietveld_file, which reads current_file_name as the result
// format Num_file_format (100 the program's own fit result, 101 the
// refinement program's profile file, 102 Jana, 103 Rietan, 104 Debvin,
// 105 powder CIF, 106 XND) into the fixed slots (1 observed, 2
// calculated, 3 difference, 4 reflection marks or background, 5 the fit
// result's marks), and the folder listing of the previous/next profile
// buttons.
//
// A result read whole replaces what was loaded (the program is reset
// first when patterns are loaded); a file refused leaves the loaded
// patterns, their counts and titles as they were, after a box naming the
// file and the line.
#pragma once

namespace curvane {

// Reads current_file_name as Num_file_format; sets Lecture_ok. Does not
// redraw: the caller does on success.
void lecture_rietveld_file();

// The "*.prf" files of the folder of current_file_name into prf_file_name;
// with two or more, index_prf the position of the file shown and the
// previous/next buttons switched.
void dir_prf_files();

// The previous/next pattern of a powder CIF of several patterns: pattern
// index_prf (from 1) of current_file_name read in place of the one shown.
void lecture_fichier_cif_profile();

// A time-of-flight powder CIF shown against its d-spacings (the marks
// shown), and back against its times of flight (the marks hidden).
void passage_tof_d_cif();
void passage_d_tof_cif();

// "! Erroneous format!" in a box naming the file; Lecture_ok false.
void info_erroneous_format();

}  // namespace curvane
