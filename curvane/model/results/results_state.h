// The state of the result readers beside curvane_params: the folder
// listing of the previous/next profile buttons, the browsing of a file of
// several patterns, the layout of the profile file read last, the fitted
// peaks of the program's own fit result, and the hooks through which the
// readers reach the screens (the single-crystal plot-kind dialog and the
// toolbar's profile buttons). A hook left empty answers as from the
// command line: the plot kind held in the flags, the buttons untouched.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace curvane {

// The "*.prf" files of the current folder, sorted by name; the position
// of the file shown (1-based, 0 when it is not among them).
inline std::vector<std::string> prf_file_name;
inline int nb_prf_in_folder = 0, index_prf = 0;

// A file of several patterns browsed one at a time: their number, and
// the profile loops met since the file was last read from its start.
inline int multi_NPAT = 0, multi_pat = 0;

// The layout of the profile file read last: 1 compact, 3 and -3 the
// tab-separated ones, 2 the IGOR text.
inline int TSX_PRF_format = 0;

// One record per fitted peak of the program's own fit result.
struct profile_parameter_t {
  float intensite = 0.0f, fwhm = 0.0f, eta = 0.0f;
};
inline std::vector<profile_parameter_t> Profile_parameter;

struct Results_Hooks {
  // "Select your plot type:": sets F2calc_F2obs_plot, sintheta_plot,
  // Flipping_ratio_plot and sort_X_values; false when cancelled.
  std::function<bool()> select_plot_type;
  // The toolbar's previous/next profile buttons switched (modif_toolbar
  // with "prf").
  std::function<void()> toggle_prf_buttons;
  // The result-format dialog: Num_file_format (0 when cancelled), the
  // format's flag, file_filter and click_on_ok.
  std::function<void()> select_rietveld_format;
};
inline Results_Hooks results_hooks;

}  // namespace curvane

namespace curvane {
// The axis titles of the single-crystal flipping-ratio plot.
inline const std::string legend_ref_numor = "reflection number", legend_flipping_ratio = "Flipping ratio I+/I-";
}  // namespace curvane
