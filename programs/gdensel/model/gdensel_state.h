// The records GDensel keeps for its whole run: the front end's state and
// flags, the input fields of the map model with the file names of the job,
// and the level styles and colour sets that the settings file carries.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"

namespace gdensel {

// Shown by the About box and the start screen; also the version tag of
// the binary maps the program converts.
inline constexpr const char* version_text = "04.06";
inline constexpr const char* date_text = "March - 2007";
inline constexpr const char* default_map_title = "****---- GDensel Program ----****";
inline constexpr const char* default_input_title = " !****  Fourier Maps Calculations Program ****!";
inline constexpr int max_input_atoms = 800;
inline constexpr int max_levels = 20;

struct Front_End_State {
  std::string system_name = "UNIX";  // "WIND" or "UNIX"
  char separator = '/';
  std::string suite_dir;  // TESSARO: holds the help files
  std::string browser;    // UNIX only
  int listing_window = 0;
  // packed red + 256 green + 65536 blue; black and white until the
  // settings file gives others
  int32_t background_rgb = 0, foreground_rgb = 255 + 256 * 255 + 65536 * 255;
  bool settings_changed = false;
  bool fourier_done = false;
  bool error_flag = false;
  bool modified_flag = false;
  bool cancel_flag = false;
};

// Kind of the current source file.
enum Map_Source : int { source_input = 0, source_binary = 1, source_ascii = 2, source_map_text = 3 };

// The input fields of the map model (what the Fourier input file carries)
// with the names of the job's files. Texts are kept without padding.
struct Fourier_Map_Type {
  // Files of the job.
  std::string work_dir, code_file, input_file, output_file, bin_file, text_map_file;
  std::string wmf_file, ps_file;
  int map_source = source_input;
  // Input fields.
  std::string title;
  std::array<float, 3> cell_lengths{}, cell_angles{};
  std::string spg_symbol;  // upper case, whole
  klvr_atom_lists::Atom_Site_List_Type atoms;  // the input's, as the user gave them
  int synthesis = 1;  // 1 fobs, 2 fcalc, 3 difference, 4 fosq, 5 fcsq Patterson, 6 A, B given
  std::array<int32_t, 3> ngrid{};
  float f000 = 0.0f, scale = 1.0f;
  std::array<float, 2> s_range{};
  float sigma_cut = 0.0f;
  std::string fou_file, atom_file;
  std::array<int32_t, 9> columns{};  // h, k, l, Fo, Fc, sigma, phase, A, B
  int list_mode = 0;                 // 0 none, 1 atoms, 2 distances, 3 both
  std::array<float, 3> list_dist{};  // dmin, dmax for distances, dmax for angles
  int32_t n_peaks = 0;
  bool binary_flag = false;
  bool scan_peaks = false;
  // The map read from the binary file.
  std::string version;
  // The atoms of the map file, or its peaks when the run searched for some
  // (what the viewer draws and the environment file numbers); never the
  // input's, which File > Save writes.
  klvr_atom_lists::Atom_Site_List_Type map_atoms;
  klvr_crystal_metrics::Cell_Type cell;
  klvr_crystallographic_symmetry::Spg_Type spg;
  float rho_min = 0.0f, rho_max = 0.0f, rho_mean = 0.0f, rho_sigma = 0.0f;
  std::array<std::array<float, 2>, 3> limits{};  // lower, upper along x, y, z
  std::array<float, 3> step{};
  // The cell's density, x fastest: rho(i, j, k) at ((i-1)/nx, (j-1)/ny, (k-1)/nz).
  std::vector<float> rho;
  std::array<int32_t, 3> rho_extent{};
  // The region's points, x fastest: (xmin + (i-1) step_x, ...).
  std::vector<float> rho_region;
  std::array<int32_t, 3> region_extent{};
  std::array<bool, 3> oblique{};  // sections normal to z, x, y not rectangular
};

struct Level_Style_Type {
  int32_t colour = 0, line_type = 0, width = 1;
};

// The contour levels: how many and between which limits (computed anew at
// every drawing, map_levels.h), and the styles and colour sets the
// settings file keeps.
struct Contour_Levels_Type {
  int32_t n_levels = 20;  // 1..20
  bool sigma_levels = false;  // the user's limits were given in sigmas
  bool user_levels = false;   // the limits are the user's, not the map's extremes
  std::array<float, 2> density_limits{};
  std::array<float, 2> sigma_limits{};  // kept multiplied by rho_sigma
  std::array<float, max_levels> level_values{};
  std::array<std::string, max_levels> level_labels{};  // 15 characters each
  int32_t colour_set = 1;  // 1 set #1, 2 set #2, 3 the user's
  std::array<std::array<int32_t, 3>, max_levels> user_rgb{};
  bool user_colours_defined = false;
  std::array<Level_Style_Type, max_levels> level_style = default_styles();

  static std::array<Level_Style_Type, max_levels> default_styles() {
    std::array<Level_Style_Type, max_levels> s{};
    for (int i = 0; i < max_levels; ++i) s[static_cast<std::size_t>(i)] = {197 + i, 0, 1};
    return s;
  }
};

// The input fields and names as init_front_end leaves them.
void init_front_end(Front_End_State& state, Fourier_Map_Type& map);

}  // namespace gdensel
