// Curvane's exports: the loaded patterns, the picked point lists and the
// inputs of the peak fits written back as text files (the free columns
// XY, the counts of the free format, single scans, the multicolumn XYN and
// XYY files, the .PIC, .BGR, .APS and .PRN lists, the .pik fit inputs), and
// the names and size of the plot's bitmap. The dialogs they ask through
// are the screens' (export_hooks); the model writes the files.
//
// Every file is written beside its name (name + ".tmp") and renamed over
// it when complete; a point list that is appended to is copied into the
// temporary first, so a failed save keeps the earlier blocks. A file that
// cannot be written is said in a box naming it, and nothing is left.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curvane/model/shell/curvane_params.h"
#include "platform/runtime/array.h"

namespace curvane {

// ---------------------------------------------------------------- state

// Theta_ini, Theta_fin, Theta_step (the X range and step of the file to
// write), experiment_date and the peak search's position_pic,
// intensite_pic, background_pic are the shared state's (curvane_params.h).
// The peak writer writes a .PRN file (no header).
inline bool save_as_PRN = false;
// The header of a sequential refinement's results.
inline std::string SEQ_dat_code, SEQ_first_datafile, SEQ_last_datafile;
inline int SEQ_nb_datafile = 0;

// The constant-wavelength peak fit's settings written into its input
// file: the two wavelengths, the interpolation flag, the job type, the
// continuation flag and the number of cycles (the fit's c.icyc).
inline float rla1 = 1.54056f, rla2 = 1.54439f;
inline int inter = 0, jobtyp = 0, icont = 0;
struct fit_cycles_t {
  int icyc = 0;
};
inline fit_cycles_t cwl_cycles;

// The time-of-flight peak fit: its refinement vector (values and codes),
// range, background points, d-to-time-of-flight coefficient and settings.
struct tof_fit_t {
  std::vector<float> pv_values = std::vector<float>(1500, 0.0f);
  std::vector<int> code_values = std::vector<int>(1500, 0);
  float& pv(int k) { return pv_values.at(static_cast<std::size_t>(k - 1)); }
  int& code(int k) { return code_values.at(static_cast<std::size_t>(k - 1)); }
  float pv(int k) const { return pv_values.at(static_cast<std::size_t>(k - 1)); }
  int code(int k) const { return code_values.at(static_cast<std::size_t>(k - 1)); }
  float tof_init = 0.0f, tof_fin = 0.0f;
  int nbac = 0;
  std::vector<float> bac_pos;  // the background points' times of flight, 1 to nbac at [k - 1]
  float dtt = 0.0f;
  int ncyc = 0, jobt = 0, weight = 0, corr = 0, constr = 0;
  float percent = 0.0f;
};
inline tof_fit_t tof_fit;

// ---------------------------------------------------------------- dialogs

struct Export_Hooks {
  // The Save-as dialog: the proposed name (full path or bare), the title
  // ("" none), the initial folder and the filter (description, pattern).
  // The full name chosen; nothing when cancelled.
  std::function<std::optional<std::string>(std::string_view name, std::string_view title,
                                           std::string_view folder, std::string_view description,
                                           std::string_view pattern)>
      save_file_name;
  // The range dialogs of the XY and free-format files: set Theta_ini,
  // Theta_fin (and Theta_step), the header switch (1 on) and click_on_ok.
  std::function<void(int& header)> dialog_box_2theta_limits_xy, dialog_box_2theta_limits;
  // The column dialogs of the multicolumn files (element k - 1 pattern k);
  // set click_on_ok.
  std::function<void(std::vector<bool>& x, std::vector<bool>& y)> save_colonnes_dialog_box;
  std::function<void(std::vector<bool>& y)> save_colonnes_yy_dialog_box;
  // The file opened in the text editor of the settings.
  std::function<void(const std::string& file)> edition_fichier;
};
inline Export_Hooks export_hooks;

// ---------------------------------------------------------------- writing

// Writes the lines (each ended by a line feed) to name + ".tmp" beside the
// file, after the file's present content when appending, and renames it
// over the file. False after "! Error opening the <name> file !" (caption
// "Curvane message:"), the file as it was.
bool write_export_file(const std::string& name, const std::vector<std::string>& lines, bool append = false);
// False, with a message naming the file and the point, when a line of an
// export holds a value its field cannot (asterisks) or one that is not a
// number: the file is not written rather than written wrong (point 0: a
// line of the header).
bool export_line_written(const std::string& name, const std::string& line, int point);

// ---------------------------------------------------------------- point lists

void save_peak_search_results();
void save_background_points();
void save_selected_points();
// The columns of one .PIC line after the point number (the table of the
// X spaces and kinds of data); none when the kind writes no line.
std::optional<std::vector<float>> pic_columns(float x, float intensity, float lambda, float c);
// The heading of that table (128 characters, trailing blanks included);
// "" when the kind writes none.
std::string pic_heading(float lambda, float c);

// ---------------------------------------------------------------- patterns

// The Y field of the XY file for a factor: width and decimals, and its
// text ("F18.8" ... "F10.0").
struct Y_Format {
  int width = 18, decimals = 8;
  std::string text = "F18.8";
};
Y_Format get_yformat(float factor);
// The edit of a column of values 1 to `points` that an export writes
// (every X, Y and sigma column of the XY, supplementary, multicolumn and
// single-scan files): the fewest decimals, from `least` on, that give
// every value back to the last digits a float holds (an abscissa of
// sin(theta)/lambda or of d keeps the digits that tell its points apart,
// a normalised intensity its own), in a field at least `narrowest` wide
// and wider where a value needs it (a time of flight past 99,999.9999
// microseconds), a blank always before it: every value the readers take
// is written whole. The text "Fw.d"; values that are not finite are not
// looked at.
std::string column_edit(int points, const std::function<float(int)>& value, int least, int narrowest = 10);
// The width w of an edit "Fw.d".
int edit_width(std::string_view edit);
void save_as_xy_file(std::string_view origin, std::string_view mode, float factor);
void save_as_sup_file(int n);
void save_as_instrm_0_file(std::string_view origin);
void save_as_single_scans();
// The name of an export made from a data file's name: up to the last "."
// of its file-name part, then the text after that "." joined by "_"
// (an XY file: "scan1.dat" gives "scan1_dat"); a name without "." gives
// "_" and the name. The folder is kept.
std::string base_and_extension(std::string_view name);

// ---------------------------------------------------------------- fit inputs

void save_as_pekra_cwl_file();
void save_as_pekra_tof_file();
// The lines of a time-of-flight fit-input job: "TITLE: " + title, the
// columns (npeaks, the instrument code, Cont), the coefficient, the six
// global lines, the background and the peaks.
std::vector<std::string> pekra_tof_lines(const std::string& title, const tof_fit_t& f, int npeaks, int inst, int cont);
// The W value of the constant-wavelength file: the mean over the peaks of
// the resolution width at each peak plus its width shift; 0 without peak.
float pekra_mean_width(int peaks);

// ---------------------------------------------------------------- multicolumn

void save_as_multi_file();
void save_as_xyy_file();

// ---------------------------------------------------------------- bitmap

// The bitmap's size: height 768, width 1024 cadre.largeur / cadre.hauteur
// (integer part).
struct Bitmap_Size {
  int width = 1024, height = 768;
};
Bitmap_Size bitmap_size();
// The name of the command file's bitmap: the data file's name up to the
// last "." of its file-name part, then ".BMP"; "curvane_bmp.BMP" for a
// name without ".".
std::string cmd_bitmap_name(std::string_view data_file_name);
// The name chosen in the dialog with ".BMP" added when its file-name part
// holds no ".".
std::string chosen_bitmap_name(std::string_view chosen);

}  // namespace curvane
