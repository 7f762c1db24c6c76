// The state of the result readers beside curvane_params: the folder
// listing of the previous/next profile buttons, the browsing of a file of
// several patterns, the layout of the profile file read last, the fitted
// peaks of the program's own fit result, and the hooks through which the
// readers reach the screens (the single-crystal plot-kind dialog and the
// toolbar's profile buttons). A hook left empty answers as from the
// command line: the plot kind held in the flags, the buttons untouched.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "curvane/model/shell/curvane_params.h"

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

// One record per fitted peak of the program's own fit result:
// Profile_parameter (curvane_params.h).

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
  // The save dialog of a microstructure curve: its one filter (name and
  // pattern), starting in data_directory, asking before a file is
  // replaced; the path chosen, nothing when cancelled.
  std::function<std::optional<std::string>(std::string_view filter_name, std::string_view pattern)> save_file_name;
  // "Select reflexion to plot:" of a sequential microstructure file: on OK
  // TSXSEQ.selected_hkl, TSXSEQ.mode, legend_X.text and click_on_ok set.
  std::function<void(std::string_view phase)> mic_hkl_list_dialog_box;
  // "- Select microstructural plot -": on OK the plot kind (WHP_plot or
  // ASS_plot) and click_on_ok, refused when it would mix the two kinds.
  std::function<void()> tsxmic_dialog_box;
};
inline Results_Hooks results_hooks;

}  // namespace curvane

namespace curvane {
// The axis titles of the single-crystal flipping-ratio plot.
inline const std::string legend_ref_numor = "reflection number", legend_flipping_ratio = "Flipping ratio I+/I-";
}  // namespace curvane

namespace curvane {
// The microstructure plots (hkl_indices, the points of the file read
// last carry reflection indices, is curvane_params.h's): the stock axis
// titles of the Williamson-Hall and average size-strain plots and of the
// sequential plots; the X of a sequential curve is the bare order of its
// data files.
inline bool SEQ_file_order = false;
inline const std::string WHP_X_legende = "d* (A-1)", WHP_Y_legende = "Beta* x1000 (A-1)",
                         ASS_X_legende = "beta* / d*2 (A)", ASS_Y_legende = "(beta* / d*)2 ";
inline const std::string legend_size = "size (\u00c5)", legend_strain = "strain (%% x10000)",
                         legend_file_order = "File order";
}  // namespace curvane
