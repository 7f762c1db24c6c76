// The grid dialogs of the pattern and phase pages of the refinement-
// information dialog other than the atoms: background points and
// coefficients, further parameters, hkl shifts, size and strain, profile,
// instrument and integrated intensities.
//
// Each dialog is built in two halves. The model side (this header, plain
// functions without widgets) says, for the model as it stands, which value
// cells each grid holds and which model field is behind every cell
// (Grid_Place), how the grids are shaped (Grid_Layout), how the term tables
// of the Laue classes label them, and checks what OK is about to store. The
// dialogs put those places into their grids when they open and read them
// back on OK.
//
// Place map of the model as the control-file reader keeps it: the global
// parameters of a pattern hold Zero at 1, SyCos / Dtt1 / StE1 at 2, SySin /
// Dtt2 / StE2 at 3, the crossover Zerot, Dtt1t, Dtt2t, x-cross, Width at 4
// to 8, Lambda at 9, and background coefficient or height k at 13 + k; the
// bank angle of a time-of-flight or energy pattern is
// pattern_blocks.bank_two_theta. The phase parameters of a phase in a
// pattern use the places listed with the profile grid (profile_places).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dossel {

// ---- cells and layouts

// One value cell and the model field behind it.
struct Grid_Place {
  Grid_Place() = default;
  Grid_Place(int g, int c, int r, float* v, float* k, std::string_view f, int gr = 0)
      : grid(g), column(c), row(r), value(v), code(k), format(f), group(gr) {}
  int grid = 0;    // control number
  int column = 0;  // the value column; its refine box, when code is set, is column + 1
  int row = 1;
  float* value = nullptr;
  float* code = nullptr;  // null: a plain cell without refine box
  std::string_view format;
  int group = 0;  // the group OK reads it with (0 when the dialog has one)
};

// The shape of one grid: its column count, the labels given to columns, the
// cells locked, whether it is enabled at all.
struct Grid_Layout {
  Grid_Layout() = default;
  Grid_Layout(int g, int c, int r = 1) : grid(g), columns(c), rows(r) {}
  int grid = 0;
  int columns = 0;
  int rows = 1;
  bool enabled = true;
  std::vector<std::pair<int, std::string>> labels;  // (column, label)
  std::vector<std::pair<int, int>> read_only;       // (column, row); row 0 locks the whole column
};

// The layout of grid in the list, or null.
const Grid_Layout* find_layout(const std::vector<Grid_Layout>& layouts, int grid);

// ---- global parameter places

inline constexpr int background_first_slot = 14;  // background coefficient or height 1
float& background_height(int k, int pattern);
float& background_height_code(int k, int pattern);
float& background_position(int k, int pattern);

// ---- the Laue-class term tables

// The terms of a Laue class in grid order: labels of value columns 1, 3,
// 5 ..., and the grid's column count (locked blank pairs included).
struct Class_Terms {
  std::vector<std::string_view> labels;
  int columns = 0;
};

// Quartic-form strain terms of Strain-Model code (1, 2, -2, 3 .. 14); empty
// for any other code.
Class_Terms strain_quartic_terms(int code);
// Strain-Model code of option 1 .. 15 of the quartic Laue-class box; 0 for
// another option. The option of a code: the first that gives it, 0 none.
int strain_class_code(int option);
int strain_class_option(int code);

// Spherical-harmonic size terms of Size-Model code 15 .. 22.
Class_Terms size_harmonic_terms(int code);
int size_class_code(int option);  // options 1 .. 11 of the size Laue-class box
int size_class_option(int code);
// The entries the size-strain dialog shows for a phase of formulation Str
// and its Strain-Model and Size-Model codes: the strain model (1 none or
// isotropic, 2 the code 7, 3 the general forms, 4 a Laue-class quartic
// form), the size model (1 none, 2 isotropic, 3 the rules on reflections,
// 4 spherical harmonics), and whether the generalised size page is open.
int strain_model_option(int str, int strain);
int size_model_option(int size);
bool generalised_size_formulation(int str);
// The grid of a Laue-class model: the terms' labels on columns 1, 3, 5 ...,
// the value columns the class leaves unused labelled blank and locked with
// their boxes.
Grid_Layout class_terms_layout(int grid, const Class_Terms& terms);
// The quartic strain grid 1402 and the harmonic size grid 1391 of a code.
Grid_Layout strain_class_layout(int code);
Grid_Layout size_class_layout(int code);
// On the microstructure dialog: grid 1402 labelled for a quartic-form
// strain code and its class selected in box 1392; grid 1391 labelled for a
// spherical-harmonic size code and its class selected in box 1393. A code
// of no class changes nothing.
void label_strain_terms(int code);
void label_size_harmonics(int code);

// The general shift formulation of ModS 101 .. 114 or -102: the labels,
// the column count (the cubic classes end in a locked blank pair) and the
// shift coefficient (1 .. 21) of each term.
struct Shift_Terms {
  std::vector<std::string_view> labels;
  std::vector<int> coefficients;
  int columns = 0;
};
Shift_Terms shift_general_terms(int mods);
// ModS stored by OK for entry 1 .. 15 of the Laue-class box; the code whose
// labels a change of the box shows; the entry of a stored ModS.
int shift_class_code(int entry);
int shift_class_representative(int entry);
int shift_class_entry(int mods);
// On the shift dialog: the columns of the general-formulation grid 1412
// typed, counted and labelled for a general ModS code; any other code
// changes nothing.
void set_shift_term_columns(int code);

// ---- background (the points and coefficient dialogs)

inline constexpr int dialog_background_points = 127;
inline constexpr int dialog_background_coefficients = 128;
// The dialog that edits a background of kind Nba (signed, as the editor
// shows it): 127 for linear points (2 or more) and cubic splines (-6 or
// less), 128 for the coefficient kinds 1, 0, -1, -3, -4 and the Chebyshev
// polynomial -5, 0 for the Fourier filter -2.
int background_dialog(int nba);
// The kind Nba of the pattern's background, signed as the editor shows it.
int background_kind(int pattern);
// Refusal of a point count for a method (empty when it may be stored):
// linear interpolation needs 2 points, cubic splines 6 (a count below would
// be read back as another kind of background), and a pattern holds at most
// 277.
std::string background_count_refusal(int count, bool cubic);
inline constexpr int minimum_linear_points = 2;
inline constexpr int minimum_spline_points = 6;
// The Nba stored for a point count and method (checked before), and the
// sign flag that goes with it.
void store_background_kind(int pattern, int nba);

// The value cells of the coefficient dialog for kind Nba: grids 1042,
// 1106, 1197, value of term j in column 2j - 1, format "(g12.5)"; the
// Chebyshev kind fills two rows of 1106 and 1197.
std::vector<Grid_Place> background_coefficient_places(int pattern, int nba);
std::vector<Grid_Layout> background_coefficient_layouts(int nba);
// The rows of the points grid 1201: position (column 1, plain) and height
// (column 2, its code in column 3 for linear interpolation).
std::vector<Grid_Place> background_point_places(int pattern, int count, bool cubic);

// One line of a background file that was not taken, with its reason.
struct Background_File_Note {
  int line = 0;
  std::string text;
};
// Reads a background point file into the pattern's positions, heights and
// codes (1, 2, ...): lines of 2 or 3 numbers (position, height, code), "!"
// and blank lines skipped, other lines skipped and noted. Returns 0, or
// non-zero when the file cannot be opened (the model untouched). count is
// the number of points, negative when a line carried a code. Points beyond
// the 277 that a pattern holds are noted and dropped.
int read_background_file(const std::string& file, int pattern, int& count,
                         std::vector<Background_File_Note>* notes = nullptr);
// The message of the notes: file and line of each, at most 10 listed.
std::string background_file_message(const std::string& file, const std::vector<Background_File_Note>& notes);

// ---- further parameters and shifts

// Further parameter i of phase in pattern: slot 97 + i.
std::vector<Grid_Place> further_parameter_places(int phase, int pattern, int count);
// Shift1 .. Shift3 in grid 1259; the axis (1260), the rules' shift values
// (1277 column 6) and the general terms (1412) for ModS.
std::vector<Grid_Place> shift_parameter_places(int phase, int pattern);
std::vector<Grid_Place> shift_model_places(int phase, int pattern, int mods);
std::vector<Grid_Layout> shift_general_layout(int mods);

// The further parameters of a phase as dialog 172 shows them: the name of
// each (trimmed), their count the list's size.
std::vector<std::string> further_parameter_names(int phase);
// Refusal of the names typed (empty when they may be stored): the control
// file reads a name as one word of at most nine characters before the
// value, another name would spoil the file.
std::string further_names_refusal(const std::vector<std::string>& names);
// The file keeps further parameters for a rigid-body phase (|Jbt| 4), as
// its TLS lines, and for a symmetry-mode phase (6), as its amplitudes: a
// count for a phase of another kind is refused ("" when it is taken).
std::string further_count_refusal(int phase, int count);
// OK's store: the count (Furth and the last refined slot with it) and the
// names as typed.
void store_further_parameters(int phase, const std::vector<std::string>& names);

// What dialog 199 shows of a phase's shift model: whether shifts are in
// use (Sol 1), the page of its ModS (the axis for +-1, the rules for -2 ..
// -n with their rows, the general formulation with its Laue-class entry),
// and whether the dialog knows the model (a ModS in use of none of these
// closes the pages).
enum class Shift_Page { axis, rules, general };
struct Shift_Switches {
  bool in_use = false;
  int mods = 0;
  Shift_Page page = Shift_Page::axis;
  std::vector<std::array<int, 5>> rules;
  int class_entry = 0;
  bool known_model = true;
};
Shift_Switches shift_switches(int phase);
// OK's stores: Sol; rule r's indices (its shift and code are places of
// shift_model_places); the count of complete rules (at least 2, else the
// refusal and ModS unchanged); the ModS of the axis or general page.
void store_shift_use(int phase, bool in_use);
void store_shift_rule(int phase, int rule, const std::array<int, 5>& n);
std::string store_shift_rule_count(int phase, int complete);
void store_shift_model(int phase, int mods);
// The ModS the axis page stores for the model it was opened on: the axis
// model keeps its sign (1 Shift1 cos, -1 Shift1 sin); any other model
// becomes -1.
int shift_axis_model(int mods);

// ---- size and strain (dialog 198)

std::vector<Grid_Place> size_strain_places(int phase, int pattern);
std::vector<Grid_Layout> size_strain_layouts(int phase, int pattern);
// The formulation box's options 1 .. 5 and their Str (0, 1, 2, -1, 3); an
// Str of none of them shows option 1.
int formulation_option(int str);
int formulation_str(int option);
// What dialog 198 shows of a phase's models when it opens: the entries of
// the formulation, strain and size boxes and of the two Laue-class boxes
// (0: none selected), whether the general strain terms are shown but not
// opened (Str +-3), the rows of the size rules (Size-Model -2 .. -9),
// whether the generalised size page is open, and whether the dialog offers
// the size model at all (one it does not, the quadratic form of code 30,
// is kept unless the user chooses another).
struct Size_Strain_Switches {
  int formulation = 1;
  int strain = 1;
  int strain_class = 0;
  bool general_strain_shown = false;
  int size = 1;
  int size_model = 0;  // the Size-Model opened on
  int size_class = 0;
  std::vector<std::array<int, 5>> size_rules;
  bool general_size = false;
  bool size_known = true;
};
Size_Strain_Switches size_strain_switches(int phase);
// OK's stores, in the dialog's order. The Strain-Model of the strain box's
// choice: 1 none, 2 the axial code 7, 3 the general forms (9 for Str 0, else
// 0), 4 the quartic class's code.
int strain_model_of_choice(int choice, int str, int class_code);
// The formulation options (1 .. 5) under which the refinement reads what
// a choice of the strain box (1 .. 4) or of the size box (1 .. 4) stores.
std::vector<int> formulations_reading_strain(int choice);
std::vector<int> formulations_reading_size(int choice);
void store_formulation(int phase, int str);
void store_strain_model(int phase, int strain);
// The isotropic strain Str1 .. Str3 as read before the formulation is
// known: values 0 and the model's codes, then the cells read into them;
// stored when the formulation and strain model take them.
std::array<float, 6> isotropic_strain_held(int phase, int pattern);
void store_isotropic_strain(int phase, int pattern, const std::array<float, 6>& held);
// The Lorentzian strain mixing (grid 1414) and the shifts of the size
// rules (grid 1387, column 6, rows 1 .. 9), whatever the model.
std::vector<Grid_Place> lorentzian_strain_places(int phase, int pattern);
std::vector<Grid_Place> size_rule_places(int phase, int pattern);
void store_size_model(int phase, int size);
// The Size-Model the platelet page stores for the model it was opened on:
// the vector model keeps its sign (1 platelets, -1 needles); any other
// model becomes 1.
int size_vector_model(int size);
void store_size_rule(int phase, int rule, const std::array<int, 5>& n);
// Size-Model -complete, and the refusal when fewer than 2 rules are
// complete (stored all the same, as the dialog always did).
std::string store_size_rule_count(int phase, int complete);

// ---- profile (dialog 200)

// Groups of the profile dialog's OK, in reading order.
enum Profile_Group { factors_group = 1, cell_group, shape_page_group, asymmetry_page_group, orientation_page_group };
std::vector<Grid_Place> profile_places(int phase, int pattern);
std::vector<Grid_Layout> profile_layouts(int phase, int pattern);
// The message of a profile group whose cells did not all read.
std::string_view profile_group_message(int group);
// The switches of the profile dialog beside its grids, as the model
// stands: the second-wavelength box (checked when the ratio is negative;
// time of flight has none), the axis and step spins of the preferred
// orientation (open for Nor 2 and above, the steps for Nor 3), and the help
// topic of the pattern's kind.
struct Profile_Switches {
  bool second_wavelength = false;
  bool second_wavelength_enabled = true;
  int axes = 1;
  bool axes_enabled = false;
  int steps = 0;
  bool steps_enabled = false;
  std::string_view help_topic;
};
Profile_Switches profile_switches(int phase, int pattern);
// OK's stores of the switches, before the group's cells that follow them
// are read: the ratio's sign; the axes (Nor 2 and above) and the steps
// (Nor 3).
void store_second_wavelength(int pattern, bool on);
void store_orientation_axes(int phase, int pattern, int axes, int steps);
// Whether the phase's profile in the pattern is given by integrated
// intensities (|Irf| 4): the intensity dialog, not the profile dialog.
bool integrated_intensity_profile(int phase, int pattern);

// ---- instrument (dialog 131) and integrated intensities (dialog 194)

std::vector<Grid_Place> instrument_places(int pattern);
std::vector<Grid_Layout> instrument_layouts(int pattern);
// The group title of grid 1415's group 1345 by pattern kind; the format.
std::string instrument_group_title(int pattern);
// Whether the group is titled (constant wavelength, time of flight and
// energy), and the help topic of the pattern's kind.
bool instrument_group_titled(int pattern);
std::string_view instrument_help_topic(int pattern);
std::string_view instrument_format(int pattern);
bool instrument_crossover(int pattern);

enum Intensity_Group { cell_values_group = 1, scale_factors_group, extinction_group };
std::vector<Grid_Place> intensity_places(int phase, int pattern);

// ---- captions

// "Pattern " and the number: one digit and a blank, or two digits.
std::string pattern_caption(int pattern);
// "Phase " and the number right-aligned in two characters.
std::string phase_caption(int phase);

}  // namespace dossel
