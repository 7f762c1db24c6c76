// The sequential refinement command and the plots of its results: the run
// over a numbered series (its dialog, the count, the script, the run, the
// control file put back, the summaries gathered), the choice of a result
// file outside a run, and the readers that set the evolution curves up
// (the results file, a reflection, a distance) with their stepping.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "curvane/model/results/results_state.h"
#include "curvane/model/tools/seq_readers.h"

namespace curvane {

// The series values kept between commands (the next dialog's defaults).
inline int SEQ_first_numor = -1, SEQ_last_numor = -1;
inline std::string SEQ_dat_extension = ".dat";
inline bool SEQ_run_TSX = true, SEQ_create_script = false;
inline bool SEQ_skip_background = true;  // SEQ_file_order: results_state.h
// The distances of the last list and the one chosen.
struct SEQ_dis_t {
  int nb_dist = 0, selected_dist = 0;
  std::vector<std::string> dist;
};
inline SEQ_dis_t SEQ_dis;
// The reflection labels of the last list.
inline std::vector<std::string> TSXSEQ_labels;
// legend_file_order and legend_ref_numor are the result readers'
// (results_state.h).
inline const std::string legend_ext_parameter = "External parameter", legend_distance = "distance (\u00c5)",
                         legend_bragg_position = "Bragg position";

// The dialog "Sequential mode of Tessaro: ": the four save flags and the
// four plot choices (results, reflections, distances, microstructure);
// click_on_ok true only after OK with a control file and a data code. A
// first or last number that is not an integer of 1 to 9999 keeps its value.
struct Tsxseq_Arguments {
  std::array<char, 4> save{'n', 'n', 'n', 'n'};
  bool plot_seq = false, plot_hkl = false, plot_dist = false, plot_mic = false;
};
Tsxseq_Arguments get_tsxseq_arguments();
void run_tsx_seq();
void run_tsx_seq_command();
// kind "seq", "hkl", "dis" or "mic": the file chosen and read.
void select_tsxseq_file(std::string_view kind);

void lecture_seq_file();
void lecture_tsxseq_hkl_list(std::string_view text);
void lecture_seq_dist(std::string_view text);
void plot_following_hkl(int step);
void plot_next_dist(int step);

}  // namespace curvane
