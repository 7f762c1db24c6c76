// curvane_params: the one module of Curvane's shared state. The array
// dimensions and the program's paths (read_dimensions at start-up), the
// pattern slots and their per-pattern arrays with their allocation and
// release, the file records, the plot options and the flags the commands
// exchange. Every part of the program reads and writes it directly; the
// initial values are init_param's (init_param.h).
//
// Texts are held trimmed (std::string without its padding); paths use "/"
// and a folder ends with "/". The per-pattern arrays are 1-based
// (rt::Array1, rt::Array2 with column p the slot p).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "library/profile_fit/peak_fit_models.h"
#include "platform/runtime/array.h"

namespace curvane {

// ---------------------------------------------------------------- dimensions

inline constexpr int default_max_courbes = 15;
inline constexpr int default_max_points = 50000;
inline constexpr int default_max_points_without_settings = 15000;
inline constexpr int default_max_refl = 6000;

inline int MaxCourbes = default_max_courbes;
inline int MaxPoints = default_max_points_without_settings;
inline int MaxRefl = default_max_refl;

// ---------------------------------------------------------------- paths

// The environment message: shown when neither CURVANE nor TESSARO is set,
// and the text that stands in for a path no environment gives.
inline constexpr char environment_message[] =
    " The CURVANE/TESSARO environment variable has not been set or activated (Close Curvane and re-open it / "
    "Close your Windows and re-open it)";
inline constexpr char message_caption[] = "Curvane message: ";

inline std::string tessaro_path_name;  // TESSARO, without a final separator
inline bool tessaro_getenv = false;
inline std::string curvane_path_name;  // the program folder (see read_dimensions)
inline bool curvane_getenv = false;
inline std::string curvane_dir;        // the last-folder file, HOME/.tsxs/curvane.dir
inline std::string data_directory;     // the current data folder, ending with "/"
inline std::string start_folder;       // the folder the program was started in
inline std::string curvane_file_setup;  // the settings file
// The settings files of the indexing programs DICVOL and TREOR, by name
// and where they were found.
inline constexpr char dicvol_ini_name[] = "dicvol.ini";
inline constexpr char treor_ini_name[] = "treor.ini";
inline std::string dicvol_ini_file, treor_ini_file;

// ---------------------------------------------------------------- records

struct data_file_t {
  int format = 0;
  std::string name, title, comment;
};
struct feature_t {
  int color = 0;
  int type = 0;
  float size = 0.0f;
  int style = 0;
  int pen_width = 0;
  friend bool operator==(const feature_t&, const feature_t&) = default;
};
// What the plot files and the exports can store of a curve's features: a
// marker size of 0 to under 100 (F6.1 in the .PGF, F5.2 in the .cvq) and a
// pen width of 0 to 99 (the PostScript line width 0.5 x pen in F4.1). A
// reader refuses a line that gives more.
inline bool marker_size_storable(float size) { return size >= 0.0f && size < 99.995f; }
inline bool pen_width_storable(int width) { return width >= 0 && width <= 99; }
struct file_kind_t {
  std::string extension, type;
};
struct reflection_t {
  int code = 0, i_vk = 0, i_phase = 0, i_wave = 0;
  float wave = 0.0f;
  std::string hkl;
  int h = 0, k = 0, l = 0;
  float F2_obs = 0.0f, F2_calc = 0.0f, F_phase = 0.0f;
};

// The last file name used for each kind of file.
struct scroll_name_t {
  std::string selected, pattern, rietveld, raw, mic, WHP, ASS, IPC, INSTRM14, pdf, ps, hgl, cif, cvq, pgf, buf, bmp,
      irf, background, APS, PIC, SUP, XYN, XYY, TSXSEQ_seq, TSXSEQ_hkl, TSXSEQ_dist, TSXSEQ_mic, TPL;
};
struct file_name_t {
  std::string PCR, NEW, DIC, SAT, TREOR, ITO, MCMY, PIK, QVX, XYY;
};
struct scale_Y_t {
  bool linear = true, SQRT = false, LOG = false, Y_Q2 = false;
};
struct file_type_t {
  bool RIETVELD = false, MIC = false, RAW = false, MPD = false, COUNTERS = false, PKR = false, UXD = false,
       PAN = false, XRDML = false, DQL = false, GSAS = false, multicolonnes = false, ESRF_multi_anal = false,
       PEKRA = false, INSTRM14 = false, SXTAL_SCANS = false, multi_scans = false, Old_Philips_multi = false,
       XYY = false, TSXSEQ_SEQ = false, TSXSEQ_hkl = false, TSXSEQ_dist = false, TSXSEQ_mic = false;
};
struct PAN_file_t {
  bool UDF = false, CSV = false, JCP = false, XRDML = false;
};
struct prof_fit_type_t {
  bool PEKRA = false, Tessaro = false, Rietan2000 = false, Debvin = false, GSAS_bin = false, JANA2000_2006 = false,
       CIF = false, XND = false;
};
struct file_format_t {
  int XYY = -2, SEQ = -10, pgf = -1, XY = 1, INSTRM_0 = 2, BAXS = 9, GSAS = 11, CPI = 12, PAN = 13, ISIS = 14,
      RIGAKU = 15, DIFFAX = 16, COUNTERS = 52, MPD = 53, DETEC_MOVE = 54, UXD_multi = 56, SXTAL_SCANS = 57,
      XRDML_multi = 58, PAT_start = 1, PAT_end = 16, RAW_start = 51, RAW_end = 58, PROF_start = 100, PROF_end = 106,
      MIC_start = 201, MIC_end = 204;
};
struct MIC_format_t {
  int TSXMIC = 201, WHP = 202, ASS = 203, IPC = 204;
};
struct unit_cell_t {
  std::array<float, 6> param{}, param_ESD{}, rec_param{};
  float volume = 0.0f;
};
struct window_fractions_t {
  float x = 0.1f, y = 0.1f, width = 0.8f, height = 0.8f;
};
struct TSXSEQ_t {
  int nb_ref = 0, selected_hkl = 0;
  std::string mode;
};

// ---------------------------------------------------------------- state

inline int Npat = 0, nb_pattern_to_plot = 0, num_file_on_screen = 0, sup = 0;
inline bool sup_file = false, sigma_arrays = false;
inline int X_space = 1;
inline int Num_file_format = 1;
inline std::string current_file_name, fichier_reduit, current_file;
inline bool Lecture_ok = false;
inline int ier = 0;
inline int info_box = 0;
inline std::string info_text;
inline float THmin = 0, THmax = 0, step = 0;
inline int npts = 0;
inline float Xmini = 1.0e9f, Xmaxi = -1.0e9f, Ymini = 1.0e9f, Ymaxi = -1.0e9f;
inline float zoom_Xmin = 1.0e9f, zoom_Xmax = -1.0e9f, zoom_Ymin = 1.0e9f, zoom_Ymax = -1.0e9f;
inline int npeak = 0, BG_num = 0, selected_points_number = 0;
inline int nombre_de_regions_exclues = 0;
// The curves of a fit's final plot (slots 1 to it; 0 none): they lie in
// the fitted range, which the fit made an excluded region for the data,
// and are drawn in their own colours.
inline int fit_plot_curves = 0;
// The excluded regions from fit_regions_first on (0: none) are ranges a fit
// excluded: they apply to the fitted curves 1 to fit_regions_curves only.
inline int fit_regions_first = 0, fit_regions_curves = 0;
inline bool click_on_ok = false;
inline float eps = 1.0e-6f;
inline bool data_2theta = true, data_tof = false, data_energy = false, data_single_crystal = false;
inline bool log_file = false;
inline std::string log_file_name;
inline std::string log_texte;
inline bool help_files = false, skip_exit_message = false, follow_sbr_folder = false;
inline bool PCR_history = false, locked_cursor = false, peak_search_write_d = false, write_position = false;
inline bool run_Curvane_by_command_line = false, run_curvane_by_command_file = false;
inline bool powder_toolbar_enabled = false, hkl_buttons = false, PRF_buttons = false, dist_buttons = false;

// What is shown and how the commands left it (the menu state and the
// command dispatcher read them; init_param clears them).
inline bool peak_search = false, background_search = false, pekra_calcul = false, reflexion_file = false;
inline bool WHP_plot = false, ASS_plot = false, caglioti_IRF = false, NPROF7_IRF = false;
inline bool format_correct = false, multi_pattern = false;
inline bool fichier_tampon = false, fichier_cvq = false, fichier_pgf = false, fichier_pgf_comm = false;
inline bool impression = false;
// The open dialog's filter (description, pattern) and the title a buffer
// file gives.
inline std::array<std::string, 2> file_filter;
inline std::string legend_buf_text;
// The shown window's width and height at the last redraw, whether a zoom
// holds it (focus: X only, with the plot dialogs), and the end graduations to recompute.
inline float delta_x = 0.0f, delta_y = 0.0f;
inline bool zoom = false;
inline bool auto_first_grad_X = true, auto_last_grad_X = true, auto_first_grad_Y = true, auto_last_grad_Y = true;
// The single selected bank set aside for the fitting commands: its file.
inline std::string tmp_file_name, tmp_fichier_reduit;

inline scroll_name_t scroll_name;
inline file_name_t file_name;
inline scale_Y_t scale_Y;
inline file_type_t file_type;
inline prof_fit_type_t prof_fit_type;
inline PAN_file_t PAN_file;
inline file_format_t file_format;
inline MIC_format_t MIC_format;
inline unit_cell_t unit_cell;
inline window_fractions_t cvq_window;
inline TSXSEQ_t TSXSEQ;

// Colours (R + 256 G + 65536 B) of the main window and the plot.
inline int back_screen_color = 166 + 256 * 202 + 65536 * 240;
inline int back_text_color = 65536 * 255;
inline int back_plot_color = 255 + 256 * 255 + 65536 * 255;
inline int frame_color = 0;

// ---------------------------------------------------------------- settings
// What the settings file curvane.set sets (settings_file.h reads and
// writes it); the values here are those of a reading without the file.

// A font as the settings and plot files keep it: its face, size in points,
// four style flags and rotation in degrees. The screens make the window
// layer's font from it.
struct font_t {
  std::string face;
  int size = 12;
  bool italic = false, underline = false, strikeout = false, bold = false;
  float rotation = 0.0f;
  friend bool operator==(const font_t&, const font_t&) = default;
};
// A plot text: position as fractions of the drawing area (a negative
// position_X centres it), rotation in degrees, colour, font, written or not.
struct legend_t {
  float position_X = 0.0f, position_Y = 0.0f, rotation = 0.0f;
  std::string text;
  int color = 0;
  font_t font;
  bool write = true;
};
// The graduations of an axis and the reflection indices.
struct grad_t {
  int color = 0;
  font_t font;
  float rotation = 0.0f;
  int nb = 0;
  bool write = true;
};
// The most intervals, major or minor, an axis is divided into: more than
// a frame can show. A file that asks for more is refused at its line; the
// redraw holds every count to it, whatever set it.
inline constexpr int max_graduation_intervals = 100;
inline bool graduation_counts_shown(int major_x, int major_y, int minor_x, int minor_y) {
  for (int n : {major_x, major_y, minor_x, minor_y})
    if (n < 0 || n > max_graduation_intervals) return false;
  return true;
}
struct frame_t {
  float gauche = 0.15f, droite = 0.85f, haut = 0.15f, bas = 0.85f, largeur = 0.7f, hauteur = 0.7f, largeur_tmp = 0.7f;
};
struct tics_t {
  int thickness = 0, length = 0;
};

inline std::string winhelp = "winhlp32";
inline float shift_x = 0.0f, shift_y = 0.0f, common_offset_X = 0.0f, common_offset_Y = 0.0f;
inline std::array<float, 2> tics_space{20.0f, 1.0f};
inline float prf_diff_shift = 0.1875f;
inline float peak_critere = 0.02f, shoulder_critere = 2.0f, background_critere = 0.05f;
inline bool write_neg_grad = true, exclude_CELL_from_title = false, colored_tics = false;

inline legend_t legend_X, legend_Y, legend_main, legend_filename, legend_PRF_filename;
inline grad_t grad_X, grad_Y, indices_hkl;
inline font_t symbol_font, dialog_box_font, bold_font;

// The program table: the commands of the suite's and helper programs, each
// with its entry of version / nb_dos_arg (standard entries 1 to
// max_program_entries, user program k at entry max_program_entries + k).
inline constexpr int max_program_entries = 20;
inline std::string Tessaro = "wtessarun", Tsx_console = "tessarun", my_editor, dicvol = "dicvol",
                   cellmult = "cellmult", treor = "treor", ito = "ito", dossel = "dossel", gvalsum = "gvalsum",
                   gdensel = "gdensel";
inline int nb_progs = 0, num_tessaro = 0, num_tsx_console = 0, num_edit = 0, num_dicvol = 0, num_cellmult = 0,
           num_treor = 0, num_ito = 0, num_dossel = 0, num_gvalsum = 0, num_gdensel = 0;
inline int nb_user_progr = 0;
inline std::string system_browser, system_PS_viewer, system_PDF_reader, system_BMP_viewer, system_HGL_viewer,
    system_CIF_viewer;
inline int nb_web_sites = 0;
inline bool plot_prf = true, edit_pcr = false, edit_new = false, edit_dossel = false, draw_qvx = false;

inline int nb_user_files = 0;
inline int my_default_format = 1;
inline int my_PAT_default_format = 1, my_RAW_data_default_format = 56, my_PROF_default_format = 101;
inline int my_cmd_line_default_format_dat = 1, my_cmd_line_default_format_uxd = 56,
           my_cmd_line_default_format_prf = 101;
inline int my_cmd_line_default_SINGLE_PRF = 1, my_cmd_line_default_MIC_PLOT = 1;
inline bool F2calc_F2obs_plot = true, sintheta_plot = false, Flipping_ratio_plot = false, sort_X_values = false;
inline int excluded_region_color = 192 + 256 * 192 + 65536 * 192;
inline float my_U = 0, my_V = 0, my_W = 0, my_X = 0, my_Y = 0, my_Z = 0;
inline int IRESO = 0;
inline bool IRF_known = false, create_IPC_file = false;
inline float alpha1 = 1.54060f, alpha2 = 1.54439f, ratio_I = 0.5f, CTHM = 0.0f;
inline frame_t cadre;
inline int frame_line_thickness = 3;
inline tics_t major_X_tics{3, 4}, major_Y_tics{3, 4}, minor_X_tics{1, 3}, minor_Y_tics{1, 3};
inline bool grad_auto_X = true, grad_auto_Y = true;
inline int X_tics_number = 5, Y_tics_number = 5;
inline bool grille_X = false, grille_Y = false;

// Secondary windows of the program (0: closed).
inline int log_file_window = 0, reading_data_box = 0, tmp_window = 0, tmp_window_2 = 0;

// ---------------------------------------------------------------- plot dialogs
// What the plot's dialogs (curvane/model/plot/) read and set beside the
// settings above: the zero-shift terms, the shifts and offsets between
// curves, the X-space titles and conversions, the pseudo-3-D view, the
// frame's data limits, the feature flags, the selections, the treatments'
// parameters and the instrumental resolution of the peak fits.

// The stock X titles of the three measured spaces.
// The stock X titles of the derived spaces (the X-space change copies one
// into legend_X.text; other parts recognise the space by this very text;
// legend_stl is with the readers' titles below).
inline const std::string legend_q = "Q (\u00c5-1)", legend_d = "d (\u00c5)", legend_s = "s=1/d (\u00c5-1)";
inline float GLB1 = 0.0f, GLB8 = 0.0f, GLB9 = 0.0f;
inline float total_shift_x = 0.0f, total_shift_y = 0.0f;
inline bool shift_X_input = false, shift_Y_input = false;
inline bool same_for_all = false, change_legende = false;
inline float selected_lambda = 0.0f;
inline bool wl = false, change_wl = false, coef_p1 = false;
inline bool TSX_Xtal = false;
inline std::string PRF_reduit;
inline float X_range = 0.0f, Y_range = 0.0f;
inline int lines3D_step = 0;
inline bool lines_3d = false, hidden_part = true, orientation_paysage = true, focus = false;
inline bool plot_in_positive_order = true;
// The frame's data limits and scales, as the last redraw left them.
inline float first_X = 0.0f, last_X = 1.0f, first_y = 0.0f, last_y = 1.0f, coef_gr_X = 1.0f, coef_gr_Y = 1.0f;
inline bool modif_pattern_style = false, modif_pattern_pen_width = false, modif_pattern_color = false,
            modif_pattern_marker = false;
inline int common_color = 0, common_pen_width = 1;
inline bool X_line_down = true, X_line_up = true, Y_line_left = true, Y_line_right = true;
inline bool select_files = false;
inline int nb_section_to_plot = 0, num_section_to_plot = 1;
inline int nb_item = 0, temp_nb_item = 0, nb_item_multi = 0;
inline bool plot_in_excluded_regions = false;
inline int nb_iter = 3, peak_search_jobtyp = 1;
inline float X_line_value = 0.0f, Y_line_value = 0.0f;
inline bool draw_vert_line = false, draw_horiz_line = false;
// The constant-wavelength peak model's parameters (U, V, W, Z are pv(4)
// to pv(7)) and their refinement codes: the fit's own record, which the
// fits, the peak picking and the resolution dialogs share; ain, afin the
// 2theta range of the last fit.
struct peak_vector_t {
  float& pv(int i) { return klvr_profile_fit::fitparams.value[static_cast<std::size_t>(i - 1)]; }
  int& code(int i) { return klvr_profile_fit::fitparams.refine_code[static_cast<std::size_t>(i - 1)]; }
  static constexpr int size() { return klvr_optimization_lsq::max_lsq_params; }
  // A fit has set the model up: its widths U, V, W, Z are the fit's.
  static bool holds_widths() { return klvr_profile_fit::fitparams.n_par >= 7; }
};
inline peak_vector_t vs;
inline float ain = 0.0f, afin = 0.0f;

// ---------------------------------------------------------------- arrays

inline rt::Array1<data_file_t> data_file;
inline rt::Array1<file_kind_t> curvane_data_file, curvane_raw_data_file, prof_fit_file, MIC_file;
inline rt::Array1<int> MIC_Format_Fichier, TSX_format, nombre_de_points;
inline rt::Array2<float> X, Y;
inline rt::Array1<float> coef_mult_X, coef_mult_Y, total_coef_mult_X, total_coef_mult_Y;
inline rt::Array1<float> offset_X, offset_Y, total_offset_X, total_offset_Y;
inline rt::Array1<char> fit_point;  // logical
inline rt::Array1<int> code;
inline rt::Array1<float> Xmin, Xmax, Ymin, Ymax;
inline rt::Array1<int> my_diffracto;
inline rt::Array1<float> Moniteur, step_size, longueur_d_onde, p1, p2, temperature;
inline rt::Array1<feature_t> pattern, set_pattern, PRF_pattern, set_PRF_pattern, PKR_pattern, set_PKR_pattern,
    MIC_pattern, set_MIC_pattern;
inline rt::Array1<char> trace_pattern, trace_section;  // logical
inline rt::Array1<reflection_t> H_ref;
inline rt::Array1<float> ALOW, AHIGH;
inline rt::Array2<std::string> vecteur_k;
inline rt::Array1<char> write_indices_reflexion, write_position_reflexion, write_d_reflexion;  // logical
inline rt::Array1<std::string> version;
inline rt::Array1<int> nb_dos_arg;
inline rt::Array1<char> tessaro_progr;  // logical
inline rt::Array1<std::string> user_progr_name, user_progr, user_progr_help;
inline rt::Array1<std::string> web_site_name, web_site_address, web_site_comment;
inline rt::Array1<std::string> user_file_extension, user_file_name;

// Allocated on first need (sigY with one column, or MaxCourbes columns
// while sigma_arrays is on).
inline rt::Array2<float> sigY;
inline rt::Array1<char> sigma, raw_sigma;  // logical

// The supplementary curve's comment line (written by the calculations,
// exported with the curve and copied to the log).
inline std::string sup_comment;
// The user's Y zoom limits (the normalisation resets them to the data's).

// The temporary work arrays.
inline rt::Array1<float> tmp_ALOW, tmp_AHIGH, tmp_X, tempo_X, tmp_Y, tempo_Y, tmp_sigY;
inline rt::Array1<int> tmp_int;

// ---------------------------------------------------------------- readers
// The state the pattern readers set and the plot reads (the readers are
// curvane/model/files/).

// Axis titles.
inline const std::string legend_2theta = "2 Theta (deg.)", legend_tof = "t.o.f. (microsec.)",
                         legend_energy = "Energy (Kev)", legend_stl = "sinTheta / lambda (Å-1)",
                         legend_F2obs = "F2obs", legend_F2calc = "F2calc", legend_omega = "Omega (deg.)",
                         legend_neutron = "Neutrons count (a.u.)", legend_fwhm = "FWHM (°)";
// The Y title of linear intensities (the scales build theirs from it).
inline std::string legend_intensity = "Intensity (arb. units)";
// (The flags of the axis titles, single-crystal data, resolution plots and
// buffer files, and the dialog's item count, are with the commands' state.)

// Mean number of detectors per point of the last format-3 or format-7 file.
inline float nb_det_moy = 0.0f;

// Extension flags of the file being read (at most one is true).
struct RIGAKU_file_t {
  bool TXT = false, ASC = false;
};
struct BAXS_file_t {
  bool UXD = false, DQL = false;
};
inline RIGAKU_file_t RIGAKU_file;
inline BAXS_file_t BAXS_file;

// The first-pattern snapshot (the arrays are tmp_X, tmp_Y, tmp_sigY).
inline int tmp_npts = 0, tmp_file_format = 0;
inline bool tmp_data_2theta = true, tmp_data_tof = false, tmp_logical_var = false;
inline std::string tmp_legende_principale;

// Single-crystal scans: h, k, l of each scan's reflection (3 by
// MaxCourbes), the slide show's stop request, the colours changed for the
// scan shown.
inline rt::Array2<float> qhc_pat;
inline bool stop_HKLrama = false;

// The kind of the GSAS data of the plot: 0 not yet known, 1 constant
// wavelength, -1 time of flight (cleared with the plot state).
inline int gsas_type = 0;

// ---------------------------------------------------------------- routines

// Reads TESSARO and CURVANE, finds the program folder, the last data
// folder (first line of curvane.dir) and the settings file, then the
// dimensions. Shows the environment message when neither variable is set;
// stops when curvane.dir exists but cannot be opened.
void read_dimensions();
// MaxCourbes, MaxPoints, MaxRefl from the settings file's section
// "DIMENSIONS OF ARRAYS" (three lines by position, the value after "="
// up to "!"); a missing or bad value its default.
void get_dimensions_arrays();
// Every array of the first table, freed first when allocated (X and Y 0,
// the user-program texts blank); a failure stops through write_err.
void allocate_arrays();
void allocate_tmp_arrays();
// Frees the first table and the arrays allocated on need (not the
// temporary ones).
void deallocate_arrays();
// (Re)allocates sigY (one column, or MaxCourbes with sigma_arrays), sigma
// and raw_sigma.
void allocate_sigma_arrays();
// "! Problem to allocate memory for "name" array: Program will be stop!",
// then the arrays freed and the program stopped.
[[noreturn]] void write_err(std::string_view name);

// The program's path rule: a folder or file path with "\" read as "/"
// and the final separator removed.
std::string without_final_separator(std::string_view path);
// State several parts share (each once, here): the range and step of the
// last pattern export or command file's FILE line; the date of the
// measurement of a raw file; the automatic peak search's list (position,
// intensity and the background under each peak); the fitted peaks of the
// program's own fit result; the points of the microstructure file read
// last carry reflection indices.
inline float Theta_ini = 0.0f, Theta_fin = 0.0f, Theta_step = 0.0f;
inline std::string experiment_date;
inline rt::Array1<float> position_pic, intensite_pic, background_pic;
// The background points (count BG_num once selected), in list order; they
// come from the automatic search (else the mouse); a background selection
// that ends in the crystallinity rate.
inline rt::Array1<float> background_X, background_Y;
inline bool auto_background_search = false, calcul_crystallinity_rate = false;
struct profile_parameter_t {
  float intensite = 0.0f, fwhm = 0.0f, eta = 0.0f;
};
inline std::vector<profile_parameter_t> Profile_parameter;
inline bool hkl_indices = false;

// The folder as data_directory holds it: ending with "/" (blank stays
// blank).
std::string with_final_separator(std::string_view folder);

}  // namespace curvane
