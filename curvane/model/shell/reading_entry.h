// Where the commands reach the reading dispatcher of the pattern files
// and its buffer-file companion. Until those readers are part of the
// program, the calls go through these two hooks (tests set them); with
// them in, each function calls the reader itself.
#pragma once

#include <functional>

#include "curvane/model/shell/curvane_params.h"

namespace curvane {

// lecture_fichier: current_file_name in the format Num_file_format;
// sets Lecture_ok.
inline std::function<void()> lecture_fichier_hook;
// lecture_fichier_tampon: the buffer file current_file_name; fills
// data_file(1..n).name, nb_pattern_to_plot = n, legend_buf_text; sets
// Lecture_ok.
inline std::function<void()> lecture_fichier_tampon_hook;

inline void read_pattern_file() {
  Lecture_ok = false;
  if (lecture_fichier_hook) lecture_fichier_hook();
}
inline void read_buffer_file() {
  Lecture_ok = false;
  if (lecture_fichier_tampon_hook) lecture_fichier_tampon_hook();
}

}  // namespace curvane
