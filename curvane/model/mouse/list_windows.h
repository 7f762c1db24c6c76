// The lines of the list windows the picking modes and the peak search
// fill: background points (rebuilt on each call), peak-search results and
// selected points (appended, so successive lists accumulate), and the
// no-data warning.
#pragma once

#include <string>
#include <vector>

namespace curvane {

inline constexpr char background_window_title[] = "Background points:";
inline constexpr char peaks_window_title[] = "Automatic peaks search results:";
inline constexpr char selected_points_window_title[] = "Points selection:";

// Background points 1 ... n (BG_num set to n); none while peak-search
// results are shown (the window is then left alone).
std::vector<std::string> write_background_window(int n);
std::vector<std::string> write_peaks_window(int n);
std::vector<std::string> write_selected_points_window(int n);

// The file-information window: its title by the X space and the data
// kind, and its lines (the header, a blank, one line per loaded curve).
struct file_infos_t {
  std::string title;
  std::vector<std::string> lines;
};
file_infos_t display_file_infos_lines();

// "! No data on screen!" in a box captioned "CURVANE WARNING !", logged.
void warning_no_file();

}  // namespace curvane
