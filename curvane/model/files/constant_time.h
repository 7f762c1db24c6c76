// The constant-time normalisation of a multi-scan file (UXD format 56,
// XRDML format 58): every scan rescaled to the mean counting time per
// point, the scans merged into one list sorted by 2theta (coinciding
// abscissae averaged), written as "<base>_INSTRM10.dat" beside the data
// file, summarised in a text window and loaded in place of the scans.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// mode beginning with "CMD" (a command file): the file written, no
// message, no window, the scans left loaded.
void constant_time_normalization(std::string_view mode);
// The menu's command: logged ("> Constant time normalization of data"),
// then the normalisation with its message and reload.
void constant_time_normalization_command();

// What a normalisation wrote: the file's path, its lines, and the lines of
// the summary window (for the screens and the tests).
struct Normalisation_Result {
  std::string file;
  std::vector<std::string> lines, window_lines;
  std::string window_title;
};
inline Normalisation_Result last_normalisation;

}  // namespace curvane
