// Sievra's model: the settings of a selection run, the keyword file, the
// inspection of a reflection file, the checks of the dialog's fields and
// the selection run with its listing. Nothing here touches a window: each
// routine returns the message box it wants shown (kind and text) and the
// lines for the information window, and the screens show them.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sievra {

// A message box the screens show: the error, warning and stop boxes of the
// library (none: nothing to show).
struct Box {
  enum class Kind { none, error, warning, stop };
  Kind kind = Kind::none;
  std::string text;
  bool shown() const { return kind != Kind::none; }
};

// The program's settings, alive while it runs.
struct Selection_Settings {
  std::string code;             // 40
  std::string title;            // 80
  std::string reflection_file;  // 256
  std::string keyword_file;     // 256
  char system = 'M';            // M O T R H C, or blank
  char centring = 'Y';          // Y or N
  bool centred = true;          // centred lattices tried
  int format_kind = 0;          // 0 SHELX columns, 1 free form, 2 CIF
  bool powder = false;
  bool cif = false;
  float threshold = 3.0f;   // percent of the largest intensity
  float nsigma = 3.0f;      // I > n sigma
  float max_angle = 40.0f;  // 2 theta, degrees
  float dfwh = 1.5f;        // FWHMs between neighbours
  float wavelength = 0.0f;
  std::array<float, 6> cell{};  // a, b, c, alpha, beta, gamma
  bool input_error = false;
};

// The entries of the dialog's lists.
inline constexpr std::array<std::string_view, 7> system_entries = {
    "Monoclinic", "Orthorhombic", "Tetragonal", "Trigonal/Rombohedral", "Hexagonal", "Cubic", " "};
inline constexpr std::string_view system_letters = "MOTRHC";
inline constexpr std::array<std::string_view, 4> format_entries = {
    "Single Crystal (Shelx Format)", "Single Crystal (Free Format)", "Single Crystal (CIF format)",
    "Integrated Intensities (Powder data)"};

// Entry 1..6 of the system list for a letter (either case), 0 for another.
int system_entry(char letter);
// Entry 1..4 of the format list for the settings.
int format_entry(const Selection_Settings& s);

// The command-line argument: the keyword file name and the code. Returns
// the directory to change to (up to and including the last separator),
// blank when the argument names none.
std::string take_argument(std::string_view argument, Selection_Settings& s);

// Reads the keyword file named in the settings; on failure sets the input
// error switch and returns the box to show. A file without a SYST line
// keeps the system letter of the settings (M at the start) and returns
// the warning that names the system assumed.
Box read_keyword_file(Selection_Settings& s);

// The texts the dialog shows for the cell (blank when no length exceeds
// 0.1) and the wavelength (blank unless it exceeds 0.05).
std::string cell_field_text(const Selection_Settings& s);
std::string wavelength_field_text(float wavelength, int decimals = 4);

// What "Browse..." found in a file: the fields to write (absent: left as
// they are). The settings are updated as the dialog's run reads them back.
struct Inspection {
  std::optional<int> format_entry;     // list 1024
  std::optional<std::string> cell;     // field 1020
  std::optional<int> system_entry;     // list 1005
  std::optional<std::string> lambda;   // field 1022
  std::optional<std::string> code;     // field 1008, when it was blank
  bool thresholds = false;             // 1012 and the fields of the kind get their values
};
// path: the chosen file (its directory is the current one); code_field: the
// text of field 1008.
Inspection inspect_reflection_file(const std::string& path, std::string_view code_field, Selection_Settings& s);

// The dialog's fields as "Run" reads them (entries 1-based).
struct Run_Fields {
  std::string code, title, cell, wavelength;
  bool centred = true;
  int system_entry = 1;
  std::string reflection_file, threshold;
  int format_entry = 1;
  std::string nsigma, max_angle, dfwh;
};
// Reads the fields into the settings; a box when "Run" must not go on.
Box take_run_fields(const Run_Fields& f, Selection_Settings& s);

// One accepted group of a run.
struct Accepted_Group {
  int row = 0;        // row of the space-group table
  int number = 0;     // International Tables number
  std::string hm;     // 12 characters, as listed
  std::string hall;         // the table's Hall symbol, trimmed
  std::string listed_hall;  // its first 15 characters, as listed
  int absences = 0;
  int positions = 0;  // powder: distinct positions P
  float merit = 0.0f;
};

// The outcome of one selection run.
struct Run_Result {
  Box box;
  bool program_ends = false;               // too few good reflections
  std::vector<std::string> window_lines;   // for the information window, trimmed
  std::vector<Accepted_Group> groups;      // in the order listed
  std::string listing_name;                // code + ".spg" (blank when none was written)
};

// One selection run on the settings (a powder file's first line becomes
// the title; the threshold stays the percentage given). Writes the listing
// file <code>.spg in the current directory.
Run_Result select_space_groups(Selection_Settings& s);

// The three closing lines of the information window after Exit.
inline constexpr std::array<std::string_view, 3> finished_lines = {"   ", " Program finished OK!", "   "};

}  // namespace sievra
