// The plot state (.CVQ): what the plot shows and the list of the data
// files to reload, written by save_as_cvq and read by lecture_fichier_cvq.
#pragma once

#include <string>
#include <vector>

namespace curvane {

// The kind code of the last save (repeated when no data kind is set).
inline int cvq_last_kind = 0;

// The save dialog, then the file; boxes for the refusals and the result.
void save_as_cvq();
// The lines of the plot state of the patterns in the drawing order.
std::vector<std::string> cvq_lines();

// current_file_name read into the state; Lecture_ok the outcome and
// message_line the line read when it failed. The data files are not read.
void lecture_fichier_cvq();

}  // namespace curvane
