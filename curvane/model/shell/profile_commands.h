// The commands that read a result or a fit's data file again: "&Reload
// data file" of the fits (a clean state for a new fit of the same data,
// its wavelengths, resolution file and excluded ranges kept), "&Reload
// Rietveld file", and the toolbar's previous, next and open profile-file
// buttons (a numbered family "name_1.prf" ... "name_12.prf", the patterns
// of a powder CIF, or the profile files of the folder). The readers and
// the clearing of the plot are reached through profile_hooks, the dialogs,
// the reset, the redraw and the menus through command_hooks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace curvane {

struct Profile_Hooks {
  // The result reader: current_file_name as Num_file_format; Lecture_ok.
  std::function<void()> lecture_rietveld_file;
  // Pattern index_prf of the powder CIF current_file_name; Lecture_ok.
  std::function<void()> lecture_fichier_cif_profile;
  // The first-pattern snapshot taken by the last pattern read restored as
  // the only pattern.
  std::function<void()> fetcha_file_features;
  // The plot of the main window cleared.
  std::function<void()> clear_plot;
  // The resolution file scroll_name.irf read again, without a plot.
  std::function<void()> read_irf_file;
};
inline Profile_Hooks profile_hooks;

// Set while "&Reload Rietveld file" reads the file again: the reader
// keeps the X window shown.
inline bool reload_PRF = false;

// The data file named by a fit-result file's header: the text after the
// first ":" of its second line, and the number after the first ":" of its
// third line. Nothing, with the line that does not read, when the file
// cannot be opened or its header is short or not a number.
struct Fit_Data_File {
  std::string name;
  int format = 0;
};
struct Fit_Header_Read {
  std::optional<Fit_Data_File> file;
  int bad_line = 0;  // 0: the file could not be opened
};
Fit_Header_Read read_fit_header(std::string_view path);

// "&Reload data file" (613).
void reload_data_file();
// "&Reload Rietveld file" (703).
void reload_rietveld_file();
// The previous (step -1, 2015) or next (+1, 2016) profile file.
void profile_file_step(int step);
// "Open a .PRF file" (2017).
void open_prf_file();

}  // namespace curvane
