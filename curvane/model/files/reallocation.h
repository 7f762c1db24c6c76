// The new array dimensions some files need before they are read: the
// multi-counter raw files and the files of several single-crystal scans
// free the pattern arrays, allocate them again at their own sizes, read
// the settings again and set the curve features and the initial state,
// keeping the file being read; the time-of-flight banks give each pattern
// its own sigma column.
#pragma once

namespace curvane {

// The arrays at courbes patterns of points points, the settings read
// again, the colours and the initial state set; current_file_name,
// Num_file_format, the command-line flag and num_file_on_screen kept.
void reallocate_patterns(int courbes, int points);

// Raw data of `needed` patterns: when MaxCourbes is below it, the arrays
// are made courbes by points. False when they cannot be made.
bool resize_for_raw_data(int needed, int courbes, int points);

// sigma_arrays set and sigY made of MaxCourbes columns; the sigmas held
// so far kept: the one column's, the pattern read last's, go to its
// column. The patterns before it have no sigmas any more (the one column
// no longer held theirs; the snapshot of the first holds them as read,
// not as a multiplication or normalisation since left its intensities).
void own_sigma_columns();

}  // namespace curvane
