// fourier: Fourier maps (density, difference density, Patterson function or
// a map of user coefficients) from a keyword input file and a reflections
// file, or a maximum-entropy map taken from a file; the map is listed,
// searched for peaks and written as a binary density map file.
//
// The whole run shares one state (Fourier_State). Each step clears the
// error flag on entry and sets it on failure; the main sequence stops at the
// first failed step and still runs the exports and the end report.
//
// Units: 21 input, 22 listing, 23 reflections, 24 atoms, 25 peaks, 26
// density map file, 27 maximum-entropy density file.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "library/atoms/atom_lists.h"
#include "library/symmetry/crystal_metrics.h"
#include "library/symmetry/crystallographic_symmetry.h"
#include "platform/runtime/array.h"

namespace fourier {

using Vec3f = rt::Vec3<float>;
using Vec3i = rt::Vec3<int32_t>;

inline constexpr int lun_input = 21;
inline constexpr int lun_listing = 22;
inline constexpr int lun_reflections = 23;
inline constexpr int lun_atoms = 24;
inline constexpr int lun_peaks = 25;
inline constexpr int lun_binary = 26;
inline constexpr int lun_mem = 27;

inline constexpr int max_atoms = 800;
// Bytes per grid point of a synthesis: the density, its complex work array
// and the FFT's own work array of two reals.
inline constexpr int fft_bytes_per_point = 5 * sizeof(float);
inline constexpr int max_reflections = 100000;

// Column slots of a reflection line.
enum Column { col_h, col_k, col_l, col_fo, col_fc, col_sigma, col_phase, col_a, col_b };

struct Fourier_Reflection {
  Vec3i h;
  int32_t multiplicity = 0;
  float fo = 0.0f, fc = 0.0f, sigma = 0.0f;
  float s = 0.0f;  // sin(theta)/lambda
  float weight = 1.0f;
  float phase = 0.0f;  // degrees in [0, 360)
  float a = 0.0f, b = 0.0f;
  std::complex<float> coefficient{};
};

struct Fourier_State {
  // File names (150 characters, kept trimmed here).
  std::string input_file, listing_file = "fourier.out", code, reflections_file, atoms_file, peaks_file, binary_file,
                          mem_file;
  std::string title;  // 80 characters at most
  std::string version = "(Version: Windows XP/Vista/7)   04.06";

  bool error = false;
  int has_title = 0, has_cell = 0, has_spg = 0, has_grid = 0, has_atoms = 0, has_type = 0, has_tran = 0, has_refl = 0,
      has_scan = 0, has_binary = 0, has_form = 0;
  int file_state = 0;  // 0 none, 1 reflections, 2 atoms, 3 both
  int list_mode = 0;
  float cpu_start = 0.0f, cpu_end = 0.0f;

  // Where the current input file and line are (for the messages).
  std::string reading_file;
  int reading_line = 0;

  klvr_crystal_metrics::Cell_Type cell;
  int cell_line = 0;  // of the input file
  klvr_crystallographic_symmetry::Spg_Type spg;
  klvr_atom_lists::Atom_Site_List_Type atoms;

  float f000 = 0.0f, scale = 1.0f;
  int synthesis_type = 1;
  bool msf = false, sflist = false, mem = false;
  std::array<std::array<float, 3>, 3> transformation{};
  float smin = 0.0f, smax = 0.0f, sigma_cut = 0.0f;
  bool smin_given = false, smax_given = false;  // by "refl"
  std::array<int, 3> grid{};
  std::array<int, 9> columns{};  // 1-based positions, 0 absent
  int peaks_wanted = 0, peaks_found = 0;
  float dist_min = 1.0f, dist_max = 2.5f, angle_max = 0.0f;

  std::vector<Fourier_Reflection> reflections;
  std::array<int, 3> index_max{}, index_min{};

  // Map: rho[(i-1) + nx*((j-1) + ny*(k-1))] is Rho(i, j, k).
  std::array<int, 3> n{};
  std::vector<float> rho;
  std::array<float, 6> limits{};  // x min, x max, y min, y max, z min, z max
  std::array<float, 3> step{};
  int reflections_used = 0, coefficients_placed = 0;
  float rho_max = 0.0f, rho_min = 0.0f, rho_mean = 0.0f, rho_sigma = 0.0f;

  // 5 values per peak: x, y, z, occupancy factor, density.
  std::vector<std::array<float, 5>> peaks;
};

inline Fourier_State state;

// Run state and command line.
void init_fourier_state();
// Input, listing and default file names from one or two names.
void set_fourier_names(const std::string& input, const std::string& listing);
void read_fourier_arguments();
void open_fourier_files();
void close_fourier_files();

// Messages: " => Message Error: " + text (error flag set) and " => " + text.
void fourier_error(const std::string& text, int unit = lun_listing);
void fourier_note(const std::string& text, int unit = lun_listing);

// Appends an atom (label, chemical symbol, coordinates) while the list holds
// fewer than 800; otherwise writes the note and returns false.
bool add_fourier_atom(const std::string& label, const Vec3f& x, const std::string& note);
void read_fourier_input();
void check_fourier_input();
// The grid rule: dims given by "grid" (or none), index maxima and cell.
std::array<int, 3> fourier_grid(bool given, const std::array<int, 3>& grid, const std::array<int, 3>& index_max,
                                const Vec3f& cell_lengths, bool* modified = nullptr);

// The coefficients of the stored reflections, expanded by the operators
// with their Friedel mates, on the reciprocal grid (nx*ny*nz, h fastest).
// A point that several images of one reflection reach takes their mean,
// so the map has the symmetry of its group; a later reflection of the
// list replaces what an earlier one placed there.
void place_fourier_coefficients(std::vector<std::complex<float>>& grid);
void calc_fourier_fft();
void read_mem_density();

void search_fourier_peaks();
void write_peak_list(int unit);
// The found peaks as the columns (x, y, z, density) of a table.
rt::Array2<float> peak_table();

void write_fourier_banner(int unit);
void write_fourier_listing(int unit);
void write_fourier_end(int unit);
void write_density_map_file();

// The whole run; returns the exit status (0, or 1 after a failed step).
int run_fourier();

}  // namespace fourier
