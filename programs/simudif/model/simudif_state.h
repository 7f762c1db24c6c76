// Simudif's program state and its model routines: the calculation record,
// the structure, the supercell settings and the results of the last
// calculation; reading and writing the keyword file (simudif_keywords.cpp),
// the pattern calculation with its supercell (simudif_calculation.cpp), the
// calculated profile (simudif_profile.cpp) and the two output files
// (simudif_output.cpp). No routine here shows anything: a failure returns
// its message and leaves the state flag at 1, the screens show the box.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "library/atoms/atom_lists.h"
#include "library/patterns/pattern_files.h"
#include "library/reflections/reflections_utilities.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/ftext.h"

namespace simudif {

using klvr_atom_lists::Atom_Site_List_Type;
using klvr_crystal_metrics::Cell_Type;
using klvr_crystallographic_symmetry::Spg_Type;
using klvr_pattern_files::Diffraction_Pattern;
using klvr_reflections_utilities::Reflist_Type;

// The calculation parameters, in the order the profile receives them.
struct Calc_Parameters {
  rt::FixedText<140> title;
  int32_t radiation = 1;  // 0 X-rays, 1 neutrons
  float lambda = 1.56f;   // angstrom
  float u = 0.02f, v = -0.02f, w = 0.12f;  // Caglioti coefficients (deg^2)
  float x = 0.0015f;                       // Lorentzian tan(theta) coefficient (deg)
  float lorentzian_size = 4900.0f;         // angstrom
  float gaussian_size = 4900.0f;
  float thmin = 1.0f, thmax = 140.0f, step = 0.05f;  // 2 theta, degrees
  float scale = 0.0f;                                // reciprocal cell volume
  float background = 20.0f;                          // counts
  float stlmax = 0.0f;                               // sin(theta)/lambda limit of the reflections
};

struct Simudif_State {
  // 0 the last step succeeded, 1 it failed and was reported, -1 end.
  int flag = 0;
  std::string file_name;    // current structure file, without directory
  std::string code;         // stem of the output names
  std::string output_file;  // pattern file name
  std::string work_dir;
  Calc_Parameters params;
  bool supercell = false;
  bool save_atoms = false;
  bool save_reflections = false;
  int32_t n1 = 1, n2 = 1, n3 = 1;
  float box = 0.0f;  // side of the displacement box, angstrom
  Cell_Type cell;
  Spg_Type spg;
  Atom_Site_List_Type atoms;       // the asymmetric unit
  Atom_Site_List_Type calc_atoms;  // the atoms the last calculation diffracted
  Reflist_Type reflections;
  Diffraction_Pattern pattern;
  Cell_Type super_cell;
  Spg_Type super_spg;
  std::string os_word = "UNIX";
  char separator = '/';
};

// The program's one state.
Simudif_State& state();

// The defaults of start-up and New; file name, code, output name and work
// directory blank.
void set_default_parameters(Simudif_State& s);
// The calculation's defaults alone (the parameters, the supercell off with
// its multipliers 1 and no displacement, no lists saved): what a file
// opened starts from before its keywords are read.
void set_default_calculation(Simudif_State& s);
// sin(min(90, (10 + 2theta max) / 2)) / lambda.
float max_stl(float thmax, float lambda);
// The output data file name from the form's text: blank gives code +
// "_simfa"; ".dat" is appended when the name holds it nowhere.
std::string output_data_name(std::string_view typed, std::string_view code);
// The text before the last "." (the whole trimmed name without one).
std::string code_of(std::string_view file_name);
// The part after the last "/" or "\" (the whole path without one).
std::string base_name(std::string_view path);

// A free unit opened on file to replace it (-1 and message when it cannot
// be), and its closing ("" or the message of a file not written whole).
int open_output(const std::string& file, std::string& message);
std::string close_output(int unit, const std::string& file);

// ---- keyword file (simudif_keywords.cpp)

// Reads s.file_name (a .qzf or .cif, or a stem with one of them beside
// it) into the state. Returns "" on success (flag 0); the message of the
// failure (flag 1); "" with flag -1 for a blank name.
std::string read_input_file(Simudif_State& s);
// Writes the state as a keyword file of that name. Returns "" or the
// message of a file that cannot be written.
std::string save_keyword_file(const Simudif_State& s, const std::string& file);
// Writes the SrTiO3 example with the state's numbers; sets the file name,
// code and output data file from the chosen name.
std::string write_template_file(Simudif_State& s, const std::string& path);

// ---- calculation (simudif_calculation.cpp, simudif_profile.cpp)

// The whole Pattern Calculation: atoms, reflections, structure factors,
// profile and both files. "" on success, else the message (flag 1,
// nothing written).
std::string calculate_powder_pattern(Simudif_State& s);
// The atoms of an N1 x N2 x N3 supercell: for every cell (i, j, k) and
// every atom l of the expanded cell, position (i + d + pos(l)) / N with d
// drawn uniformly in [-half, half) per axis (fractions of the subcell),
// label symbol_iijjkk, chemical occupancy occ(l).
struct Cell_Atom {
  std::string symbol;
  float x[3];
  float biso;
  float occupancy;  // chemical occupancy of the site (1 for a full site)
};
void generate_supercell_atoms(const std::vector<Cell_Atom>& cell_atoms, int32_t n1, int32_t n2, int32_t n3,
                              const float half[3], Atom_Site_List_Type& list);
// Every atom of the cell of an asymmetric unit, by the orbits of the
// group, with the chemical occupancy (the library's occupancy times the
// general multiplicity over the site's).
std::vector<Cell_Atom> expand_cell_atoms(const Atom_Site_List_Type& atoms, const Spg_Type& spg);
// The profile of the reflection list on the 2theta grid of the record
// (no background).
void calculate_profile(const Calc_Parameters& p, const Reflist_Type& list, Diffraction_Pattern& pat);

// ---- outputs (simudif_output.cpp)

std::string write_pattern_file(const Simudif_State& s, const std::string& file);
std::string write_listing(const Simudif_State& s, const std::string& file);

}  // namespace simudif
