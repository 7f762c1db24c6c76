// The single-crystal scan files (format 57): one pattern a scan, the
// browsing of the scans (the one shown, the previous or next, the slide
// show with its Stop button), and in single-scan mode the stepping from a
// numbered file to the next (scan.009 to scan.010).
#pragma once

#include <string_view>

namespace curvane {

// The scan numbered num_file_on_screen becomes the one shown.
void get_num_file_on_screen_features();
// Another scan by step (-1, +1 or any offset); done when a single-scan
// file has no neighbour that way.
void plot_another_hkl(int step, bool& done);
// The scan of the label chosen in the list ("#c (h k l)"); nothing when
// cancelled (chosen empty).
void select_hkl_reflexion(std::string_view chosen);
// The slide show: "forward", "rewind" (a scan a second until the Stop
// button or, for single-scan files, the last file) or "stop".
void hklrama(std::string_view mode);
// The Stop button's action.
void proc_stop_hklrama();

}  // namespace curvane
