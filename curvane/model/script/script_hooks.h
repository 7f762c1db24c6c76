// The routines of other parts of Curvane that the command line and the
// command files call: the exports of a pattern (XY, free format), of the
// plot (bitmap, PostScript), the constant-time normalisation of
// multi-scan data, the single-peak fits, the readers of profile results,
// microstructure, plot-description and multicolumn files, and what the
// screens give (the main window, the redraw and the message loop, the
// reset with its windows, the toolbars). The screens and the parts that
// own each routine set them; a keyword whose routine is still empty does
// nothing but say so in the log (" => ... is not available"), and a
// reader left empty reads nothing (Lecture_ok false).
#pragma once

#include <functional>
#include <string_view>

namespace curvane {

struct Script_Hooks {
  // save_as_xy_file(origin, mode, factor) and save_as_instrm_0_file(origin):
  // the command-file route has origin "CMD" (mode "SUBSTRACT" for the
  // difference file).
  std::function<void(std::string_view origin, std::string_view mode, float factor)> save_as_xy_file;
  std::function<void(std::string_view origin)> save_as_instrm_0_file;
  // The plot written as a bitmap and as PostScript, named after the data
  // file in the mode "CMD".
  std::function<void(std::string_view mode)> create_bmp_file, create_postscript_file;
  // Multi-scan data normalised to a constant counting time ("CMD": written
  // to <data file>_INSTRM10.dat and read again).
  std::function<void(std::string_view mode)> constant_time_normalization;
  // The automatic fit of one peak ("CMD") or of a K-alpha doublet
  // ("CMD_CU", "CMD_MO", "CMD_CO", "CMD_FE") between zoom_Xmin and zoom_Xmax.
  std::function<void(std::string_view mode)> fit_single_peak_procedure;
  // Readers of current_file_name beside the pattern readers: profile
  // results (format 100 to 106), microstructure files (201 to 204), the
  // plot description (mode "PGF") and the multicolumn XYY file; each sets
  // Lecture_ok.
  std::function<void()> lecture_rietveld_file, lecture_mic_file, lecture_fichier_xyy;
  std::function<void(std::string_view mode)> lecture_fichier_pgf;
  // The main window built (rw_main: it enters the loop itself only when
  // run_Curvane_by_command_line is false) and the window layer's message
  // loop, which returns when the main window is gone.
  std::function<void()> rw_main, panelo_loop;
  // The full reset with the program's windows (the model's reset_state
  // alone while empty).
  std::function<void()> reinitialisation;
  // A message of a command file's line while no user is there to answer
  // it (the screens write it on the standard error): the box's text with
  // the place of the line, its caption and style; the answer taken (OK, or
  // Yes to a question). The box itself while empty.
  std::function<int(std::string_view text, std::string_view caption, int style)> unattended_box;
  // The profile buttons: the previous and next buttons of a powder CIF of
  // several patterns (shown, its first pattern the one browsed), or the
  // list of the folder's profile files for a refinement profile.
  std::function<void()> multi_profile_buttons, dir_prf_files;
};
inline Script_Hooks script_hooks;

}  // namespace curvane
