// The job, pattern, phase, symmetry and output dialogs, on the model side:
// what each dialog shows when it opens (filled from the state blocks), what
// its OK stores back, the tables from positions to model codes and the
// checks with their messages. The widgets only show these values and hand
// back what the user left in them.
//
// A choice control keeps a stored code it cannot show: the code stays as it
// was unless the user picks an entry of the control.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dossel/model/job_tables.h"
#include "platform/gui/fields.h"

namespace dossel {

// ---- choices

// The layer's plain choice kit (platform/gui/choices.h).
using gui::Choice;
using gui::choice_position;
using gui::chosen_code;
using gui::show_choice;

// Typed reals and their refusals at OK are the window layer's plain
// routines (platform/gui/fields.h), shared with the other programs.
using gui::real_field_refusal;
using gui::Real_Range;
using gui::single_real;
using gui::typed_real;
std::optional<int> read_integer(std::string_view text);
// A real in a fixed format "(fW.D)".
std::string real_text(float v, int width, int decimals);

// ---- General Information (103) and the annealing options (146)

// The title as field 1023 shows it: leading blanks and a leading "COMM"
// (with the blanks after it) removed, at most 80 characters.
std::string shown_title(std::string_view title);
// The title stored from the field's text: "COMM " in front in the
// single-pattern layout.
std::string stored_title(std::string_view text, bool single_pattern_layout);

struct General_Information {
  std::string title;               // 1023
  Choice kind;                     // 1001 .. 1003
  bool optimise = false;           // 1038
  bool annealing_enabled = false;  // 1040
  std::string message;             // information shown when the dialog opens
};
General_Information open_general_information();
// What OK cannot store as a file the reader takes for the kind chosen
// (a search over more than one pattern or without the search settings the
// reader needs, a job on integrated intensities over a powder pattern);
// store refuses it, and stores nothing then.
std::string general_information_refusal(const General_Information& g);
std::string store_general_information(const General_Information& g);

struct Annealing_Options {
  Choice algorithm, initial_configuration;
  std::string accept_label;
  float t_ini = 0, anneal = 0, accept = 0;
  int num_temps = 0, ncyclm = 0, num_th_cyc = 0, nsolu = 0, num_ref = 0, seed = 0;
  bool scale_automatic = false;
  bool interchange = false;
  int iswap = 0;
  int switch_count = 0;
  // The switch list is the file's (written and read) only while phase 1
  // takes its moments from basis functions.
  bool switch_list_used = false;
  // The numbers of the coefficients switched, one a row shown, as the file
  // lists them; 0 for a row that held no whole number.
  std::vector<int> switches;
};
// The most coefficients the basis functions of a phase have: the numbers
// the switch list may hold run from 1 to this.
int switch_coefficient_limit();
// "Coefficient #k", the label of row k of the switch list.
std::string switch_row_label(int k);
// The most coefficients the model keeps in the real/imaginary switch list.
int switch_list_size();
Annealing_Options open_annealing_options();
// Empty when stored; the message of a refusal otherwise (nothing stored).
std::string store_annealing_options(const Annealing_Options& a);

// ---- Patterns (107) and their data-file (300) and geometry (302) dialogs

struct Data_File_Name {
  std::string name;
  std::string extension;
};
// The name of field 1099 split at its last "." (extension dot included, at
// most 6 characters); without a dot the old extension stays, and a blank
// text clears the name.
Data_File_Name split_data_file_name(std::string_view text, std::string_view old_extension);
// The first of code + ".dat", ".csv", ".xrdml" that exists; blank when none.
std::string found_data_extension(std::string_view code);
// Entry of combo 1207 for Lambda1: Ni when within 0.0001, else the last
// matching anode in the table's order, else 1 (User Defined).
int anode_entry(float lambda1);
// Ka1 and Ka2 of the anode of entry 2 .. 8.
std::array<float, 2> anode_wavelengths(int entry);

// Count changes of dialog 107; c is the current pattern. Empty when done,
// the message of the refusal otherwise.
std::string add_pattern(int& c);
std::string delete_pattern_at(int& c);
inline constexpr std::string_view too_many_patterns = "The maximum number of patterns (50) is already defined";

// What dialog 107 shows for pattern c (0: none): the label "Pattern: c/n",
// the weight, and which controls are open: the walk back and forward, the
// removal, the sub-dialogs, the background (closed for a single crystal
// when the dialog opens and, after a change, while it holds more than one
// pattern) and the weight (closed for a single pattern in the
// single-pattern layout).
struct Pattern_Walk {
  int count = 0;  // NPATT
  std::string label;
  bool has_weight = false;
  float weight = 0;
  bool back = false, forward = false, remove = false, sub_dialogs = false, background = false, weight_open = false;
};
Pattern_Walk pattern_walk(int c, bool opening);
// The weight typed for pattern c (none for c 0), kept within 0 .. 1.
void store_pattern_weight(int c, float weight);
// OK of dialog 107: more or fewer than one pattern ends the single-pattern
// layout.
void close_patterns();

struct Pattern_Data {
  int pattern = 0;
  std::string file;  // 1099
  Choice format;     // Ins
  Choice job;        // Job
  bool wavelengths_enabled = false;
  int anode = 1;
  float lambda1 = 0, lambda2 = 0, ratio = 0;
  Choice peak_shape;  // Npr
  Choice variable;    // Uni
  float thmin = 0, thmax = 0, step = 0, wdt = 0, psd = 0;
  std::array<std::string_view, 2> range_labels{};
  bool powder = true;  // Cry 0: the wavelengths (for 2theta) and Wdt open
};
Pattern_Data open_pattern_data(int c);
void store_pattern_data(const Pattern_Data& d);

struct Pattern_Geometry {
  int pattern = 0;
  Choice geometry;    // Ilo
  Choice resolution;  // Res
  std::string irf_name;
  Choice correction, orientation, absorption;
  float sent0 = 0, cthm = 0, mur = 0, asylim = 0;
  std::optional<float> rpolarz;  // blank when the field is not filled
  // What is open: the powder corrections (Cry 0), Sent0 and not the
  // absorption of time of flight and energy (Uni 0), the resolution kinds 7
  // and 8 (not for Npr 10 and 9), and the polarisation label of a
  // synchrotron (Ilo 3).
  bool powder = true, angle_dispersive = true, resolution_7 = false, resolution_8 = false, synchrotron = false;
};
Pattern_Geometry open_pattern_geometry(int c);
inline constexpr std::string_view irf_name_missing = "Filename for IRF is neccessary";
// Empty when stored; the message when OK is refused (the geometry and the
// resolution choice are stored before the check, as the dialog does).
std::string store_pattern_geometry(const Pattern_Geometry& g, bool new_model);

// ---- Background (118), excluded regions (119), scattering sets (122)

// Position of Nba among the background kinds (every Nba has one).
int background_position(int nba);
// Nba stored for a position: the interpolated kinds keep the number of
// points of a pattern already of that kind and start with 10 otherwise.
int background_code(int position, int old_nba);
// Stores kind, origin and (Fourier filtering only) the window of pattern c,
// with the reader's sign flag kept in step with the signed Nba.
void store_background(int c, int position, float bkpos, float window);
// What dialog 118 shows of pattern c: the origin, the kind's position and,
// for the Fourier filter only, its window.
struct Background_Kind {
  float origin = 0;
  int position = 1;
  std::optional<float> fourier_window;
};
Background_Kind open_background_kind(int c);

inline constexpr int excluded_region_rows = 30;
// The low and high limits of the regions of pattern c dialog 119 shows (at
// most excluded_region_rows).
std::vector<std::array<float, 2>> open_excluded_regions(int c);
inline constexpr std::string_view cells_undefined = "Cells are undefined. Please check it!";
// Stores Nex and the limits of the regions typed (low and high per row);
// the message of a refusal otherwise (Nex is stored first, then column 1,
// as the dialog does).
std::string store_excluded_regions(int c, int count, const std::vector<std::array<std::string, 2>>& rows);

inline constexpr std::string_view format_incompatible = "Format is incompatible";
inline constexpr std::string_view input_incorrect = "Input values are incorrect";
inline constexpr std::string_view coefficients_with_tables =
    "Sets with form-factor coefficients cannot be given together with tabulated sets";
struct Scattering_Grids {
  std::vector<std::array<std::string, 12>> analytic;  // grid 1193, one set a row
  std::vector<std::array<std::string, 5>> tabulated;  // grid 1194, a set over several rows
  int analytic_count = 0, tabulated_count = 0;
  int total = 0;  // |Nsc|, shown
};
Scattering_Grids open_scattering_sets(int c);
// The messages shown, empty when stored. Any message keeps the dialog
// open: "Format is incompatible" once per faulty analytic row (the rows
// read before stay stored, Nsc unchanged), "Input values are incorrect"
// for a table without points, and the limits of the pattern's sets (then
// nothing is stored).
std::vector<std::string> store_scattering_sets(int c, const Scattering_Grids& g);
std::string too_many_sets();
std::string too_many_points(int set);

// ---- Phases (101) and the pattern contributions (168)

inline constexpr std::string_view too_many_phases = "The maximum number of phases (16) is already defined";
std::string add_phase(int& c);
std::string delete_phase_at(int& c);

struct Phase_Information {
  int phase = 0;
  std::string name;
  Choice kind;  // Jbt
  bool atz_by_user = false;
  std::string atz_text;  // 1268
};
// The coefficient shown for a phase: "Provided by user" when |ATZ| > 0.001.
bool atz_given(float atz);
Phase_Information show_phase(int c, bool atz_by_user);
Phase_Information open_phases();  // phase 1, with the first-pattern contribution rule
// What OK says of the phase shown before it is stored: "" or the refusal
// of a kind that does not take the phase's symmetry form (as the reader
// refuses it), or of an ATZ given by the user that is no number or outside
// 0 to 1e16.
std::string phase_refusal(const Phase_Information& p);
void store_phase(const Phase_Information& p);
// What dialog 101 opens for phase c of NPHT: the walk back and forward,
// the removal, the phase's own fields and the contributions (only with a
// pattern).
struct Phase_Walk {
  int count = 0;  // NPHT
  bool back = false, forward = false, remove = false, phase_fields = false, contributions = false;
};
Phase_Walk phase_walk(int c);
// The coefficient field when the radio changes: the phase's own ATZ when
// given by the user (and a phase is shown), else zero.
std::string atz_shown(int c, bool by_user);
// The coefficient typed as OK reads it: a field left as it was filled
// (the phase's ATZ left-adjusted) is the stored text in full.
std::string atz_typed(int c, const std::string& text);
// The pattern pages of dialog 168 (at most seven).
int contribution_page_count();

struct Contribution_Page {
  bool contributes = false;
  Choice kind, peak_shape, reflections;
  bool special = false;  // 1568: More
  float brind = 0, rmua = 0, rmub = 0, rmuc = 0;
};
Contribution_Page fill_contribution(int p, int k);
// What the reflection-list entry (position, from 1) of a page of phase p
// enables and labels: the factor field (1313) with More ticked, and the
// labels of 1317 and 1318 (blank: left as they stand).
struct Reflection_Rule {
  bool factor_enabled = false;
  std::string_view factor_label, weight_label;
};
Reflection_Rule reflection_rule(int p, int reflection_position, bool special);
// The peak shape's own values (1286, 1288) of a page: only on a page in use
// with entry 5 of the peak shapes.
bool peak_shape_values_enabled(bool page_on, int peak_shape_position);
// What OK says of a page before it is read back: "" or the refusal of a
// Gaussian chosen for a phase in a pattern of another shape (a phase's
// Npr 0 takes its pattern's shape: the file cannot hold it).
std::string contribution_refusal(int k, const Contribution_Page& page);
// The page into the model; the peak shape the pattern's (Npr 0 kept) while
// it is the one chosen.
void read_back_contribution(int p, int k, const Contribution_Page& page);

// ---- Phase symmetry (148)

struct Symbol_Group {
  std::string message;  // the library's message when the symbol cannot be read
  int laue = 0;
  bool centric = false;
  int multiplicity = 0;
  int reduced = 0;
  int centre_code = 0;
  std::vector<std::string> operators;  // one per rotation, in the order the refinement reads their signs
};
Symbol_Group group_from_symbol(std::string_view symbol);

struct Symmetry_Edit {
  std::string symbol;
  std::string symbol_at_opening;
  Choice source;  // Isy
  int laue = 0;
  bool centric = false;
  int nsym = 0, magmat = 0, depmat = 0, ireps = 0, n_bas = 0;
  bool complex_basis = false;
  std::vector<std::string> operators;                       // grid 1237, one per operator
  std::vector<std::pair<std::string, float>> magnetic;      // grid 1241
  std::vector<std::pair<std::string, float>> displacement;  // grid 1242
  std::vector<std::string> basis;                           // grid 1243, Real and Imag rows in turn
  // The Phase cells of grids 1241 and 1242 as typed, row by row, when the
  // pages were read (none when the phases above are the stored ones): a
  // cell that holds no real refuses OK, by its page, row and column.
  std::vector<std::string> magnetic_phase_texts, displacement_phase_texts;
  std::vector<int> ci_types;                                // grid 1244
  std::vector<bool> time_reversal;                          // TR cells
  bool inversion_time_reversal = false;                     // 1248
};
Symmetry_Edit open_phase_symmetry(int p, int jbt);
// The kinds whose phases the reader gives magnetic matrices: for the others
// it takes "MSYM" lines for further operators.
bool magnetic_kind(int jbt);
// Whether phase p of kind jbt shows the time reversal of its operators.
bool magnetic_time_reversal(int p, int jbt);
// Whether the symbol typed differs (case and blanks aside) from the one at
// opening.
bool symbol_changed(const Symmetry_Edit& e, std::string_view text);
// The operators of a symbol as user operators of a magnetic phase, each
// with its magnetic matrix: the time reversal of e (per operator and of
// the inversion) written into the matrices' signs, a centre with time
// reversal given as operators of its own (the phase then acentric).
void user_operators_from_symbol(Symmetry_Edit& e, std::string_view symbol, int jbt);
// Entry i of a grid's column; the type's empty value past its rows.
template <class T>
T nth(const std::vector<T>& v, int i) {
  return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : T{};
}
// The refusal of an operator or matrix cell left blank or not read; the
// store names the cell after it (": page ..., row r, column ...").
inline constexpr std::string_view operators_undefined = "Symmetry Operators undefined";
inline constexpr std::string_view too_many_operators = "At most 48 symmetry operators can be given";
// The counts of the symmetry pages, as their fields are labelled.
inline constexpr std::string_view magnetic_matrices_field =
    "Number of Magnetic Rotation Matrices for each symmetry operator";
inline constexpr std::string_view displacement_matrices_field =
    "Number of Atomic Displacement rotation matrices for each symmetry operator";
inline constexpr std::string_view irreps_field = "Number of Irreducible Representations";
// Empty when stored; the message of a refusal (the symbol and counts of the
// phase are then those of before).
std::string store_phase_symmetry(int p, int jbt, const Symmetry_Edit& e);

// ---- Output options (326)

struct Output_Options {
  Choice pcr, matrix;
  bool single_layout = false, single_layout_enabled = false;
  bool rpa_summary = false, rpa_cif = false, sym = false, sho = false;
  bool dum = false;
  // Pattern grids, [pattern-1][row-1] (seven patterns shown).
  std::vector<std::array<bool, 6>> listings;  // grid 1514
  std::vector<bool> analysis;                 // grid 1516
  std::vector<std::array<bool, 2>> ppl;       // grid 1517
  std::vector<std::array<bool, 4>> fou;       // grid 1518
  std::vector<std::array<bool, 5>> hkl;       // grid 1519
  std::vector<std::array<bool, 5>> prf;       // grid 1520
  std::vector<std::array<bool, 2>> ipr;       // grid 1521
  bool list_reflections = false;              // grid 1525
  std::vector<bool> plot_on_screen;           // grid 1526
  std::vector<std::array<float, 2>> limits;
  // Kept codes the grids cannot show, per pattern: stored back unless the
  // user set a row of the grid.
  std::vector<int> ppl_code, fou_code, hkl_code, prf_code;
  std::vector<std::array<bool, 4>> touched;  // Ppl, Fou, Hkl, Prf grids changed
  // Phase grids, [phase-1].
  std::vector<std::array<bool, 2>> jvi;  // grid 1523
  std::vector<bool> overlapped;          // grid 1513
  std::vector<bool> gc, bvs;             // grid 1524
  std::vector<std::array<float, 2>> distances;
  std::vector<int> n_cations, n_anions;
  std::vector<float> tolerance;
  std::vector<std::vector<std::string>> cations, anions;
  std::vector<std::array<bool, 3>> atom_files;  // grid 1522
  // What is open: the simulation box of a calculated pattern (|Job| 2 or
  // more, [pattern-1]), the atom files of a phase without geometric or
  // bond-valence calculations ([phase-1]), the integrated-intensity page
  // when a phase is of that kind (|Jbt| 2).
  std::vector<bool> calculated, atom_files_open;
  bool integrated_intensity_phases = false;
};
inline constexpr int output_pattern_columns = 7;
// The phases the dialog shows, and whether any of them holds atoms.
int output_phases();
bool output_any_atoms();
Output_Options open_output_options();
// Stores o, or refuses a count the reader does not take (the cell named,
// with the limit) and stores nothing.
std::string output_count_refusal(const Output_Options& o);
std::string store_output_options(const Output_Options& o);
// The title after check box 1299 is set or cleared.
std::string title_for_layout(std::string_view title, bool single_layout);

}  // namespace dossel
