// The reflection-list file: one reflection a line, its position and its
// label, shown as marks over the patterns. The positions go to the slot
// after the patterns (not counted), the labels to H_ref.
#pragma once

#include <string_view>

namespace curvane {

// Reads current_file_name; Lecture_ok. A line whose position is not a
// number, or more reflections than MaxRefl or MaxPoints, or no slot after
// the patterns, refuses the file (the list shown before stays).
void read_reflections_file();
// The file chosen in the Open-file dialog (empty: cancelled): its name
// split into fichier_reduit and data_directory, read, and drawn.
void open_reflections_file(std::string_view chosen);

}  // namespace curvane
