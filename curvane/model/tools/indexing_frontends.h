// The front ends of the outside indexing programs DICVOL06, TREOR90, ITO15
// and McMaille: from the current peak list and the values of a parameter
// dialog they write the program's input file (named after the pattern's
// legend, in the current folder), then offer to edit it and to start the
// program, which runs unwaited. The dialogs are the screens'
// (indexing_hooks): the model opens them on its field texts and reads back
// what the user typed, in free format; a field that is not a number ends
// the command silently.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace curvane {

// ---------------------------------------------------------------- state

// The mode of the last peak search is peak_search_jobtyp (curvane_params.h),
// the K-alpha pairs of its doublet modes doublet_wavelengths (peak_search.h).

// The DICVOL parameters kept between uses for the whole run.
struct Dicvol_Parameters {
  bool first_use = true;
  int N = 0, ITYPE = 0;
  std::array<int, 6> J{};  // JC, JT, JH, JO, JM, JTR
  float AMAX = 25.0f, BMAX = 25.0f, CMAX = 25.0f, VOLMIN = 0.0f, VOLMAX = 2500.0f, BEMIN = 90.0f, BEMAX = 125.0f;
  float WAVE = 1.540598f, POIMOL = 0.0f, DENS = 0.0f, DELDEN = 0.0f, EPS = 0.0f, FOM = 10.0f;
  int N_IMP = 0, ZERO_search = 0, ZERO_refinement = 0, DV06_option = 0;
};
inline Dicvol_Parameters dicvol_parameters;
// TREOR's spacing code (kept for the run; 0 at the first use).
inline int treor_choice = 0;
// The zero shifts of the ITO15 and McMaille dialogs (kept for the run).
inline float ito_zero_shift = 0.0f, mcmaille_zero_shift = 0.0f;

// ---------------------------------------------------------------- dialogs

// A dialog's values as the user left them: the edit fields' texts in the
// order of the dialog's table, the selected radio button (0 none) and the
// check boxes.
struct Indexing_Fields {
  std::vector<std::string> texts;
  int radio = 0;
  std::vector<bool> checks;
};

struct Indexing_Hooks {
  // The parameter dialogs, opened on the fields; nothing when cancelled.
  std::function<std::optional<Indexing_Fields>(const Indexing_Fields&)> dialog_box_dicvol06, dialog_box_treor,
      dialog_box_ito, dialog_box_mcmaille;
  // The Open-file dialog: title, folder, filter (description, pattern);
  // the chosen path, nothing when cancelled.
  std::function<std::optional<std::string>(std::string_view title, std::string_view folder,
                                           std::string_view description, std::string_view pattern)>
      open_file_name;
  // The clock of the DICVOL file's second line (the system's when empty).
  std::function<std::array<int, 6>()> clock;  // day, month, year, hour, minute, second
  // The input guide of "DICVOL06" or "TREOR" shown beside its dialog, and
  // closed when it is open.
  std::function<void(std::string_view program)> show_guide, close_guide;
};
inline Indexing_Hooks indexing_hooks;

// ---------------------------------------------------------------- the frame

// The current peak list: its kind (1 positions of a list whose display was
// cancelled, 2 the automatic search's list, 3 points selected with the
// mouse) and its rows (position; intensity and background for kind 2,
// intensity for kind 3).
struct Indexing_Peaks {
  int kind = 1;
  std::vector<std::vector<float>> rows;
};
Indexing_Peaks indexing_current_peaks();
// The points selected with the mouse, n at most, as (X, Y) rows.
std::vector<std::vector<float>> indexing_selected_points(int n);
// The automatic search's list, n at most, as (position, intensity,
// background) rows.
std::vector<std::vector<float>> indexing_automatic_peaks(int n);

// The input file's name: the current pattern's legend up to its first "."
// (the whole trimmed legend without one) and the ending.
std::string indexing_file_name(std::string_view ending);
// The title of the file: the trimmed field, or the front end's default
// without its trailing blank.
std::string indexing_title(std::string_view field, std::string_view fallback);
// The "! WAVE: " line of a peak-search mode; none for another mode.
std::optional<std::string> indexing_wave_line(int mode, float wave);
// The peak lines: 2X, F12.5 per value.
std::vector<std::string> indexing_peak_lines(const Indexing_Peaks& peaks);
// The entry checks of a front end's command ("DICVOL06", "TREOR", "ITO",
// "McMaille"): false after the box that refuses it.
bool indexing_entry_checks(std::string_view program);
// The program of a row of the table started on a file (none: no
// argument) in the folder given (Curvane's own, where the front ends write,
// when none); when it is not found, a box naming it and its configured path
// and nothing started.
void indexing_start(std::string_view label, int row, std::string_view program, std::string_view file,
                    std::string_view directory = {});

// ---------------------------------------------------------------- file contents

// The local date and time as the DICVOL file's clock: day, month, year,
// hour, minute, second.
std::array<int, 6> local_clock();

std::vector<std::string> dicvol_file_lines(const Dicvol_Parameters& p, std::string_view title,
                                           const Indexing_Peaks& peaks, const std::array<int, 6>& clock);
struct Treor_Values {
  float VOL = 1500.0f, MONO = 125.0f, CEM = 20.0f, zero_shift = 0.0f, MERIT = 10.0f;
};
std::vector<std::string> treor_file_lines(const Treor_Values& v, int choice, float wave, std::string_view title,
                                          const Indexing_Peaks& peaks);
std::vector<std::string> ito_file_lines(float wave, float zero_shift, std::string_view title,
                                        const Indexing_Peaks& peaks);
std::vector<std::string> mcmaille_file_lines(float wave, float zero_shift, std::string_view title,
                                             const Indexing_Peaks& peaks);

// ---------------------------------------------------------------- commands

// The menu commands: the log line, the entry checks, the front end.
void save_points_for_dicvol06();
void save_points_for_treor();
void save_points_for_ito();
void save_points_for_mcmaille();
void dialog_box_dicvol06();
void dialog_box_treor();
void dialog_box_ito();
void dialog_box_mcmaille();
void calcul_dicvol();
void calcul_treor();
void calcul_ito();
// Lecture_ok true when the seven reflection files of McMaille are in the
// working directory; else the box naming the first missing one.
void test_mcmaille_files();
void mcmaille_hkl_exist(std::string_view full_name, bool exists);

}  // namespace curvane
